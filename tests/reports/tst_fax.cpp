// The fax render device: its properties, its setup dialog, the job it hands
// to the fax service (a recording double, as Linux has none) and its errors.

#include "platform/Prompt.h"
#include "reports/SSRenderFax.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

// A fax service that records the job and paints its pages into a PDF.
class AufzeichnenderFax final : public FaxDienst
{
public:
    AufzeichnenderFax()
        : m_installation(this)
    {
    }
    bool verfuegbar() const override { return true; }
    QStringList drucker() const override { return {QStringLiteral("Fax1"), QStringLiteral("Fax2")}; }
    QPagedPaintDevice* auftragBeginnen(const QString& Drucker, const FaxAuftrag& Auftrag) override
    {
        protokoll << QStringLiteral("beginnen ") + Drucker;
        auftrag = Auftrag;
        if (!nimmtAn)
            return nullptr;
        puffer.open(QIODevice::WriteOnly);
        pdf = std::make_unique<QPdfWriter>(&puffer);
        return pdf.get();
    }
    bool deckblattDrucken(const FaxAuftrag&) override
    {
        protokoll << QStringLiteral("deckblatt");
        return deckblattGeht;
    }
    int dpiX() const override { return dpi; }
    int dpiY() const override { return dpi; }
    void auftragBeenden() override { protokoll << QStringLiteral("beenden"); }

    QStringList protokoll;
    FaxAuftrag auftrag;
    bool nimmtAn = true;
    bool deckblattGeht = true;
    int dpi = 0;
    QBuffer puffer;
    std::unique_ptr<QPdfWriter> pdf;

private:
    Installation<FaxDienst> m_installation;
};

QString fehlerVon(const std::function<void()>& aufruf)
{
    try {
        aufruf();
    } catch (const EFaxFehler& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

class TstFax : public QObject
{
    Q_OBJECT

private slots:
    void eigenschaften();
    void fehler_data();
    void fehler();
    void einrichtungsdialog();
    void auftrag();
    void faxdrucker_data();
    void faxdrucker();
    void notiz_data();
    void notiz();
};

void TstFax::eigenschaften()
{
    // This platform has no fax service.
    QVERIFY(!TSSRenderFax::Available());
    TSSRenderFax fax;
    QCOMPARE(fax.DisplayName(), QStringLiteral("MS Fax Service"));
    QCOMPARE(fax.DocumentName, QStringLiteral("RAVE Faxed Report"));
    QVERIFY(fax.Active);
    QCOMPARE(fax.FaxPrinterIndex, -1);
    QCOMPARE(fax.CoverPageType, TCoverPageType::cptNone);
    QCOMPARE(fax.SetupInfo.SetupAction, TFaxSetupAction::saBlank);
    QCOMPARE(fax.SetupInfo.VisibleTabs.size(), 4);
    TFaxSetupForm& f = *fax.SetupForm();
    QCOMPARE(f.windowTitle(), QStringLiteral("Fax Setup"));
    QCOMPARE(f.pcMain->tabText(0), QStringLiteral("General"));
    QCOMPARE(f.pcMain->tabText(3), QStringLiteral("Cover Page (Sender)"));
    QCOMPARE(f.FaxPrinterCombo->itemText(0), QStringLiteral("Local Fax Printer"));
    QCOMPARE(f.Feldeditoren.size(), 22);
    QVERIFY(f.findChild<QLineEdit*>(QStringLiteral("RecStreetAddressEdit")));
    QVERIFY(f.findChild<QLineEdit*>(QStringLiteral("SdrOfficePhoneEdit")));
    // Without a cover page its sheets are hidden and its edits disabled.
    QVERIFY(!f.pcMain->isTabVisible(2) && !f.pcMain->isTabVisible(3));
    QVERIFY(!f.SubjectEdit->isEnabled());
    f.CoverPageTypeCombo->setCurrentIndex(2);
    QVERIFY(f.pcMain->isTabVisible(2) && f.pcMain->isTabVisible(3) && f.SubjectEdit->isEnabled());
}

void TstFax::fehler_data()
{
    QTest::addColumn<bool>("dienst");      // the recording service installed
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<int>("deckblatt");    // TCoverPageType
    QTest::addColumn<bool>("nimmtAn");
    QTest::addColumn<bool>("deckblattGeht");
    QTest::addColumn<QString>("fehler");

    QTest::newRow("kein Dienst") << false << "0711" << 0 << true << true << "\"WinFax.dll\" could not be found.";
    QTest::newRow("keine Nummer") << true << "" << 0 << true << true << "Fax number cannot be blank.";
    QTest::newRow("Deckblatt fehlt") << true << "0711" << 1 << true << true << "\"/gibt/es/nicht.cov\" could not be found.";
    QTest::newRow("Auftrag abgelehnt") << true << "0711" << 0 << false << true << "\"FaxStartPrintJob\" failed.";
    QTest::newRow("Deckblatt misslingt") << true << "0711" << 2 << true << false << "\"FaxPrintCoverPage\" failed.";
}

void TstFax::fehler()
{
    QFETCH(bool, dienst);
    QFETCH(QString, nummer);
    QFETCH(int, deckblatt);
    QFETCH(bool, nimmtAn);
    QFETCH(bool, deckblattGeht);
    QFETCH(QString, fehler);
    std::unique_ptr<AufzeichnenderFax> aufzeichnung;
    if (dienst) {
        aufzeichnung = std::make_unique<AufzeichnenderFax>();
        aufzeichnung->nimmtAn = nimmtAn;
        aufzeichnung->deckblattGeht = deckblattGeht;
    }
    ScriptedPrompts prompts;
    prompts.failOnUnexpected = true;
    TSSRenderFax fax;
    fax.SetupInfo.SetupAction = TFaxSetupAction::saNever;
    fax.RecipientInfo.FaxNumber = nummer;
    fax.CoverPageType = TCoverPageType(deckblatt);
    fax.CoverPageInfo.CoverPageName = QStringLiteral("/gibt/es/nicht.cov");
    QCOMPARE(fehlerVon([&] { fax.DocBegin(1); }), fehler);
    QVERIFY(!fax.Printing());
    QVERIFY(!prompts.sawUnexpected);
    // A refused job is closed again.
    if (aufzeichnung && !deckblattGeht)
        QCOMPARE(aufzeichnung->protokoll.last(), QStringLiteral("beenden"));

    // Calls that need a running job.
    QCOMPARE(fehlerVon([&] { fax.PageBegin(); }),
             QStringLiteral("Invalid method call.  Device is not printing.  Called from: PageBegin."));
    QCOMPARE(fehlerVon([&] { fax.GetYDPI(); }),
             QStringLiteral("Invalid method call.  Device is not printing.  Called from: GetYDPI."));
}

void TstFax::einrichtungsdialog()
{
    AufzeichnenderFax dienst;
    ScriptedPrompts prompts;
    TSSRenderFax fax;
    QStringList ereignisse;
    fax.BeforeSetupDlg = [&] { ereignisse << QStringLiteral("vorher"); };
    fax.AfterSetupDlg = [&] { ereignisse << QStringLiteral("nachher"); };

    // A number set by the route: no dialog.
    fax.RecipientInfo.FaxNumber = QStringLiteral("0711 123");
    fax.DocBegin(1);
    QVERIFY(prompts.shown.isEmpty());
    fax.DocEnd();

    // No number: the dialog; Cancel ends the output silently, no job starts.
    fax.RecipientInfo.FaxNumber.clear();
    dienst.protokoll.clear();
    bool abgebrochen = false;
    try {
        fax.DocBegin(1);
    } catch (const EFaxAbbruch&) {
        abgebrochen = true;
    }
    QVERIFY(abgebrochen);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.first().title, QStringLiteral("Fax Setup"));
    QVERIFY(dienst.protokoll.isEmpty());
    QCOMPARE(ereignisse, QStringList{QStringLiteral("vorher")});

    // OK: what the user typed goes into the job.
    prompts.onDialog = [](QDialog& d) {
        auto& f = static_cast<TFaxSetupForm&>(d);
        f.FaxNumberEdit->setText(QStringLiteral("+49 711 99"));
        f.RecipientNameEdit->setText(QStringLiteral("Müller & Co"));
        return int(QDialog::Accepted);
    };
    fax.DocBegin(1);
    QCOMPARE(dienst.auftrag.EmpfaengerNummer, QStringLiteral("+49 711 99"));
    QCOMPARE(dienst.auftrag.EmpfaengerName, QStringLiteral("Müller & Co"));
    QCOMPARE(ereignisse.count(QStringLiteral("nachher")), 1);
    QCOMPARE(fehlerVon([&] { fax.DocBegin(1); }),
             QStringLiteral("Invalid method call.  Device is printing.  Called from: DocBegin."));
    fax.DocEnd();
}

void TstFax::auftrag()
{
    AufzeichnenderFax dienst;
    ScriptedPrompts prompts;
    TSSRenderFax fax;
    fax.RecipientInfo = {QStringLiteral("Bäcker"), QStringLiteral("0711 5")};
    fax.SenderInfo = {QStringLiteral("Ich"), QStringLiteral("Firma"), QStringLiteral("Verkauf"), QStringLiteral("K7")};
    fax.DocumentName = QStringLiteral("Adressliste");
    fax.CoverPageType = TCoverPageType::cptServer;
    fax.CoverPageInfo.Subject = QStringLiteral("Angebot");
    fax.CoverPageInfo.Note = {QStringLiteral("Guten Tag,"), QStringLiteral("anbei die Liste.")};
    fax.CoverPageInfo.Felder.insert(QStringLiteral("RecCity"), QStringLiteral("Stuttgart"));
    QStringList ereignisse;
    fax.OnDocBegin = [&] { ereignisse << QStringLiteral("DocBegin"); };
    fax.OnDocEnd = [&] { ereignisse << QStringLiteral("DocEnd"); };

    fax.DocBegin(3);
    // A report of 3 pages with a cover page announces 4.
    QCOMPARE(dienst.auftrag.Seitenzahl, 4);
    QVERIFY(dienst.auftrag.ServerDeckblatt);
    QCOMPARE(dienst.auftrag.Dokumentname, QStringLiteral("Adressliste"));
    QCOMPARE(dienst.auftrag.AbsenderAbteilung, QStringLiteral("Verkauf"));
    QCOMPARE(dienst.auftrag.Abrechnungscode, QStringLiteral("K7"));
    QCOMPARE(dienst.auftrag.Betreff, QStringLiteral("Angebot"));
    QCOMPARE(dienst.auftrag.Notiz, QStringLiteral("Guten Tag, anbei die Liste."));
    QCOMPARE(dienst.auftrag.Deckblattfelder.value(QStringLiteral("RecCity")), QStringLiteral("Stuttgart"));
    QCOMPARE(dienst.protokoll, (QStringList{QStringLiteral("beginnen "), QStringLiteral("deckblatt")}));
    // A device that reports no resolution counts as 200 dpi.
    QCOMPARE(fax.GetXDPI(), 200);
    dienst.dpi = 300;
    QCOMPARE(fax.GetYDPI(), 300);
    for (int i = 0; i < 3; ++i) {
        fax.PageBegin();
        fax.Canvas()->drawText(100, 100, QStringLiteral("Seite %1").arg(i + 1));
        fax.PageEnd();
    }
    QCOMPARE(fax.Seiten(), 3);
    fax.DocEnd();
    QVERIFY(!fax.Printing());
    QCOMPARE(dienst.protokoll.last(), QStringLiteral("beenden"));
    QVERIFY(dienst.puffer.data().startsWith("%PDF"));
    QCOMPARE(dienst.puffer.data().count("/Type /Page\n") + dienst.puffer.data().count("/Type /Page "), 3);
    QCOMPARE(ereignisse, (QStringList{QStringLiteral("DocBegin"), QStringLiteral("DocEnd")}));
}

void TstFax::faxdrucker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("drucker"); // empty: the local fax printer

    QTest::newRow("lokal") << "" << -1 << "";
    QTest::newRow("nach Namen, Groß/klein egal") << "fax2" << 0 << "Fax2";
    QTest::newRow("unbekannter Name") << "Fax9" << 1 << "";
    QTest::newRow("nach Stelle") << "" << 0 << "Fax1";
    QTest::newRow("Stelle außerhalb") << "" << 2 << "";
}

void TstFax::faxdrucker()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, drucker);
    AufzeichnenderFax dienst;
    ScriptedPrompts prompts;
    TSSRenderFax fax;
    fax.RecipientInfo.FaxNumber = QStringLiteral("1");
    fax.FaxPrinterName = name;
    fax.FaxPrinterIndex = index;
    fax.DocBegin(1);
    QCOMPARE(dienst.protokoll.value(0), QStringLiteral("beginnen ") + drucker);
    fax.DocEnd();
}

void TstFax::notiz_data()
{
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<QString>("text");

    QTest::newRow("Blank dazwischen") << QStringList{"a", "b"} << "a b";
    QTest::newRow("Blank am Ende") << QStringList{"a ", "b"} << "a b";
    QTest::newRow("Blank am Anfang") << QStringList{"a", " b"} << "a b";
    QTest::newRow("leere Zeile") << QStringList{"a", "", "b"} << "a b";
    QTest::newRow("eine") << QStringList{"a"} << "a";
}

void TstFax::notiz()
{
    QFETCH(QStringList, zeilen);
    QFETCH(QString, text);
    QCOMPARE(notizVerbinden(zeilen), text);
}

QTEST_MAIN(TstFax)
#include "tst_fax.moc"
