// The password change dialog and the administrator mode dialog, driven
// through their widgets.

#include "core/Admin.h"
#include "core/ChangePasswort.h"
#include "core/dataAdmin.h"
#include "platform/PasswordHash.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zv;

class TstBenutzerdialoge : public QObject
{
    Q_OBJECT

private slots:
    // Steps "N:text" type into the new password, "K:text" into the
    // confirmation; after them "&Ok" is enabled or not.
    void passwortFolgen_data()
    {
        QTest::addColumn<QStringList>("schritte");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nichts") << QStringList{} << false;
        QTest::newRow("nur neu") << QStringList{"N:Mond-88"} << false;
        QTest::newRow("beide gleich") << QStringList{"N:Mond-88", "K:Mond-88"} << true;
        QTest::newRow("Bestätigung danach geändert") << QStringList{"N:Mond-88", "K:Mond-88", "K:Mond-89"} << false;
        QTest::newRow("Groß/klein zählt") << QStringList{"N:Mond-88", "K:mond-88"} << false;
        QTest::newRow("neues danach geändert") << QStringList{"N:Mond-88", "K:Mond-88", "N:Mond-8"} << false;
        QTest::newRow("neues wieder passend") << QStringList{"N:Mond-8", "K:Mond-88", "N:Mond-88"} << true;
        QTest::newRow("beide geleert") << QStringList{"N:a", "K:a", "K:", "N:"} << false;
    }

    void passwortFolgen()
    {
        QFETCH(QStringList, schritte);
        QFETCH(bool, ok);
        TfChangePasswort dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Passwort Änderung"));
        QCOMPARE(dlg.EdNeuesPasswort->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.edKontrolle->echoMode(), QLineEdit::Password);
        QVERIFY(dlg.btsave->isDefault());
        for (const QString& schritt : std::as_const(schritte))
            (schritt.startsWith(u'N') ? dlg.EdNeuesPasswort : dlg.edKontrolle)->setText(schritt.mid(2));
        QCOMPARE(dlg.btsave->isEnabled(), ok);
        dlg.btsave->click();
        QCOMPARE(dlg.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dlg.NeuesPasswort, ok ? QStringLiteral("Mond-88") : QString());
    }

    // The confirmation is not reached before a new password was typed.
    void bestaetigungErstNachNeuemPasswort()
    {
        TfChangePasswort dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.edKontrolle->setFocus();
        QTRY_VERIFY(dlg.EdNeuesPasswort->hasFocus());
        dlg.EdNeuesPasswort->setText(QStringLiteral("x"));
        dlg.edKontrolle->setFocus();
        QTest::qWait(20);
        QVERIFY(dlg.edKontrolle->hasFocus());
    }

    void adminPasswort_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("frei");
        QTest::newRow("genau") << "Start!1" << true;
        QTest::newRow("klein") << "start!1" << false;
        QTest::newRow("zu kurz") << "Start!" << false;
        QTest::newRow("Leerzeichen dahinter") << "Start!1 " << false;
        QTest::newRow("leer") << "" << false;
    }

    // Off: the button opens only at the exact password and switches on.
    void adminPasswort()
    {
        QFETCH(QString, eingabe);
        QFETCH(bool, frei);
        T_dataAdmin admin;
        admin.AdminPasswort = PasswordHash::create(QStringLiteral("Start!1"));
        TFAdmin dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Administrator-Formular"));
        QCOMPARE(dlg.lblStatus->text(), QStringLiteral("Der Administrator-Modus ist nicht aktiv."));
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("Admin-Modus einschalten"));
        QVERIFY(!dlg.btnOK->isEnabled());
        QVERIFY(!dlg.edPasswort->isHidden());
        QCOMPARE(dlg.edPasswort->echoMode(), QLineEdit::Password);
        dlg.edPasswort->setText(eingabe);
        QCOMPARE(dlg.btnOK->isEnabled(), frei);
        dlg.btnOK->click();
        QCOMPARE(admin.AdminModus, frei);
        QCOMPARE(dlg.result(), frei ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // On: no password asked; the button switches off, cancel keeps the mode.
    void adminAusschalten()
    {
        T_dataAdmin admin;
        admin.AdminPasswort = PasswordHash::create(QStringLiteral("Start!1"));
        admin.AdminModus = true;
        {
            TFAdmin dlg;
            QCOMPARE(dlg.lblStatus->text(), QStringLiteral("Der Administrator-Modus ist aktiv."));
            QVERIFY(dlg.edPasswort->isHidden());
            QVERIFY(dlg.lblPasswort->isHidden());
            QCOMPARE(dlg.btnOK->text(), QStringLiteral("Admin-Modus auschalten"));
            dlg.btnAbbrechen->click();
            QVERIFY(admin.AdminModus);
        }
        TFAdmin dlg;
        QVERIFY(dlg.btnOK->isEnabled());
        dlg.btnOK->click();
        QVERIFY(!admin.AdminModus);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TstBenutzerdialoge)
#include "tst_benutzerdialoge.moc"
