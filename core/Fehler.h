#pragma once

#include <QDialog>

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

private:
    void hoeheAnpassen();
};

} // namespace zv
