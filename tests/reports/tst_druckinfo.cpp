// The progress window of a print run and the settings window's file dialog.

#include "platform/Prompt.h"
#include "reports/RaveDruckInfo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace zv;

class TstDruckInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void ohneFensterNichts();
    void fensterUndZaehler();
    void fokusBleibt();
    void schliessenVergisst();
    void dateidialog_data();
    void dateidialog();
};

void TstDruckInfo::cleanup()
{
    _destroy_DruckInfo();
}

void TstDruckInfo::ohneFensterNichts()
{
    // As in a preview started from the settings window: no window, no log.
    TRavePrintDialog dialog;
    _Show_DruckInfo_Text1(QStringLiteral("a"));
    _Show_DruckInfo_Text2(QStringLiteral("b"));
    _Show_AnzahlReporte(2, 5);
    _destroy_DruckInfo();
    _Create_DruckInfo(nullptr);
    QVERIFY(!druckInfoFenster());
    QVERIFY(dialog.ProtokollListe().isEmpty());
}

void TstDruckInfo::fensterUndZaehler()
{
    TRavePrintDialog dialog;
    // The component's progress window is this one unless a test sets another.
    QVERIFY(dynamic_cast<RaveDruckInfo*>(&dialog.Info()));
    dialog.Info().erzeugen(dialog);
    TfrmDruckinfo* f = druckInfoFenster();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Dokumentenausgabe ..."));
    QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    const QRect schirm = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(f->geometry().size(), QSize(474, 134));
    QCOMPARE(f->y(), schirm.height() - 134 - 100);
    QCOMPARE(f->x(), (schirm.width() - 474) / 2);
    QVERIFY(f->Lbl_InfoText_1->text().isEmpty() && f->Lbl_AnzahlReporte->text().isEmpty());

    // A second create keeps the window.
    _Create_DruckInfo(&dialog);
    QCOMPARE(druckInfoFenster(), f);

    _Show_DruckInfo_Text1(QStringLiteral("Ausgabe auf Drucker ..."));
    _Show_DruckInfo_Text2(QStringLiteral("Prüfe Projektdaten ..."));
    dialog.Info().zaehlerZeigen(2, 5);
    QCOMPARE(f->Lbl_InfoText_1->text(), QStringLiteral("Ausgabe auf Drucker ..."));
    QCOMPARE(f->Lbl_InfoText_2->text(), QStringLiteral("Prüfe Projektdaten ..."));
    QCOMPARE(f->Lbl_AnzahlReporte->text(), QStringLiteral("2 / 5"));
    QVERIFY(dialog.ProtokollListe().contains(QStringLiteral("RaveDruckInfo._Show_AnzahlReporte(): Begin: ")));
    QVERIFY(dialog.ProtokollListe().contains(QStringLiteral("RaveDruckInfo._Show_AnzahlReporte(): Ende: ")));

    QPointer<TfrmDruckinfo> weg = f;
    dialog.Info().zerstoeren();
    QVERIFY(!weg);
    QVERIFY(!druckInfoFenster());
}

void TstDruckInfo::fokusBleibt()
{
    QWidget einstellungen;
    auto* edit = new QLineEdit(&einstellungen);
    auto* layout = new QVBoxLayout(&einstellungen);
    layout->addWidget(edit);
    einstellungen.show();
    einstellungen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&einstellungen));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    TRavePrintDialog dialog;
    _Create_DruckInfo(&dialog);
    _Show_DruckInfo_Text1(QStringLiteral("Ausgabe ..."));
    _Show_AnzahlReporte(1, 3);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), &einstellungen);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TstDruckInfo::schliessenVergisst()
{
    TRavePrintDialog dialog;
    _Create_DruckInfo(&dialog);
    QVERIFY(druckInfoFenster());
    druckInfoFenster()->close();
    QTRY_VERIFY(!druckInfoFenster());
    _Show_DruckInfo_Text1(QStringLiteral("danach"));
    // A new run gets a new window.
    _Create_DruckInfo(&dialog);
    QVERIFY(druckInfoFenster());
}

void TstDruckInfo::dateidialog_data()
{
    QTest::addColumn<bool>("oeffnen");
    QTest::addColumn<bool>("ueberschreibfrage");
    QTest::addColumn<QString>("antwort"); // empty: cancelled
    QTest::addColumn<QString>("defExt");
    QTest::addColumn<QString>("ergebnis"); // FileName afterwards

    QTest::newRow("speichern") << false << false << "/tmp/a/Umsatz.pdf" << "*.*" << "/tmp/a/Umsatz.pdf";
    QTest::newRow("speichern mit Frage") << false << true << "/tmp/a/b" << "pdf" << "/tmp/a/b.pdf";
    QTest::newRow("abgebrochen") << false << false << "" << "*.*" << "/tmp/vorher.pdf";
    QTest::newRow("öffnen") << true << false << "/tmp/x.rav" << "" << "/tmp/x.rav";
}

void TstDruckInfo::dateidialog()
{
    QFETCH(bool, oeffnen);
    QFETCH(bool, ueberschreibfrage);
    QFETCH(QString, antwort);
    QFETCH(QString, defExt);
    QFETCH(QString, ergebnis);
    ScriptedPrompts prompts;
    prompts.answerFile(antwort);
    QString datei = QStringLiteral("/tmp/vorher.pdf");
    const bool gut = _OpenSaveFileDialog(defExt, QStringLiteral("Alle Dateien|*.*"), QStringLiteral("/tmp"),
                                         QStringLiteral("Zielverzeichnis & Datei auswählen"), datei, false,
                                         ueberschreibfrage, false, oeffnen);
    QCOMPARE(gut, !antwort.isEmpty());
    QCOMPARE(datei, ergebnis);
    QCOMPARE(prompts.shown.size(), 1);
    const PromptRecord& r = prompts.shown.first();
    QCOMPARE(r.type, oeffnen ? PromptType::OpenFile : PromptType::SaveFile);
    QCOMPARE(r.title, QStringLiteral("Zielverzeichnis & Datei auswählen"));
    QCOMPARE(r.dir, QStringLiteral("/tmp/vorher.pdf"));
    QCOMPARE(r.filter, qtFileFilter(QStringLiteral("Alle Dateien|*.*")));
    if (!oeffnen)
        QCOMPARE(r.confirmOverwrite, ueberschreibfrage);
}

QTEST_MAIN(TstDruckInfo)
#include "tst_druckinfo.moc"
