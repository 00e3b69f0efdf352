#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;

namespace zv {

// "E-Mail versenden": an e-mail an event reaction prepared. Not modal, so
// several can be open; it frees itself when it closes. "Senden" hands the
// mail to the user's mail composer; nothing is mailed without the user.
class TFEMail : public QDialog
{
    Q_OBJECT

public:
    explicit TFEMail(QWidget* parent = nullptr);

    // Fills the window: event name, recipient, subject, text and one
    // attachment path per line.
    void vorbelegen(const QString& Ereignis, const QString& Empfaenger, const QString& Betreff, const QString& Text,
                    const QStringList& Anhang);

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lEreignis;
    QLabel* Label26;
    QLineEdit* edEmpfaenger;
    QLabel* Label27;
    QLineEdit* edBetreff;
    QLabel* Label28;
    QTextEdit* edRichtEdit;
    QLabel* Label20;
    QListWidget* lbAnhang;
    QMenu* mnuAnhang;
    QAction* mnuAnhangHinzu;
    QAction* mnuAnhangEntfernen;
    QPushButton* btnAbbruch;
    QPushButton* btnSenden;

    void btnSendenClick();
    void btnAbbruchClick();
    void mnuAnhangPopup();
    void mnuAnhangHinzuClick();
    void mnuAnhangEntfernenClick();
};

} // namespace zv
