#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zv {

// The error window: a short view with the message and a detail view with
// everything a support request needs. Filled by the error loggers.
class TFFehler : public QDialog
{
    Q_OBJECT

public:
    explicit TFFehler(QWidget* parent = nullptr);

    QWidget* panOben;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPlainTextEdit* memFehler;
    QWidget* panDetail;
    QTabWidget* pageControl;
    QPlainTextEdit* memVorgang;
    QCheckBox* cbSchonGemeldet;
    QCheckBox* cbBildBeilage;
    QLineEdit* edFormular;
    QComboBox* cbDringlichkeit;
    QLabel* ImageAnhang;
    QLineEdit* edForm;
    QLineEdit* edKunde;
    QLineEdit* edBenutzer;
    QLineEdit* edRoutine;
    QLineEdit* edVersion;
    QPlainTextEdit* memFehlertext;
    QPlainTextEdit* memMessage;
    QPlainTextEdit* memQuery;
    QPushButton* btnMelden;

    void BitBtn4Click();
    void cbBildBeilageClick();
    // Sends the report with the remark, the details and (when ticked) the
    // screenshot to the support address, then closes the window.
    void btnMeldenClick();

    // The parts of the report mail.
    QString Betreff() const;
    QString Nachricht() const;
    // Where the screenshot of a report made at the given time is saved:
    // "FehlerBilder/Zelvaris<number>.jpg" below the program folder, or the
    // program folder itself when that folder cannot be created.
    static QString BildDatei(const QDateTime& zeitpunkt);
    const QPixmap& Bildschirmfoto() const { return m_bildschirm; }
    // For tests: the screenshot as if the screen could not be grabbed.
    void BildschirmfotoVerwerfen() { m_bildschirm = QPixmap(); }
    // The line the report gets when the picture is missing.
    static QString BildFehltText();
    // The notice when the report went to the user's mail program.
    static QString EditorText();

protected:
    void done(int r) override;

private:
    void hoeheAnpassen();
    void bildschirmFotografieren();

    QPixmap m_bildschirm;
};

} // namespace zv
