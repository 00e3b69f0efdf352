// The guides and the welcome window: pages and their buttons, the diagram's
// page jumps, closing frees each window, and the welcome window's one ini key.

#include "core/Assistenten.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace zv;

namespace {

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

using Fabrik = std::function<TFAssistent*(QWidget*)>;

} // namespace

Q_DECLARE_METATYPE(Fabrik)

class TstAssistenten : public QObject
{
    Q_OBJECT

private slots:
    // Each guide: caption, pages, the three buttons, centred on its owner and
    // on top; "beenden" closes and frees it.
    void fuenfAssistenten_data()
    {
        QTest::addColumn<Fabrik>("fabrik");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("seiten");
        QTest::newRow("Einführung") << Fabrik([](QWidget* o) { return new TFAssiEinfuehrung(o); }) << "Einführung" << 6;
        QTest::newRow("Adresse suchen") << Fabrik([](QWidget* o) { return new TFAssiAdresseSuchen(o); }) << "Beispiel Adresse suchen" << 1;
        QTest::newRow("Brief intern") << Fabrik([](QWidget* o) { return new TFAssiBriefIntern(o); })
                                      << "Beispiel: Brief schreiben mit internem Texteditor:" << 1;
        QTest::newRow("Brief Word") << Fabrik([](QWidget* o) { return new TFAssiBriefWord(o); }) << "Beispiel: Brief mit \"Word\" schreiben"
                                    << 1;
        QTest::newRow("Vorgänge verknüpfen") << Fabrik([](QWidget* o) { return new TFAssiVorgangVerknuepfen(o); })
                                             << "Beispiel: Vorgänge mit Dokumente verknüpfen" << 1;
    }

    void fuenfAssistenten()
    {
        QFETCH(Fabrik, fabrik);
        QFETCH(QString, titel);
        QFETCH(int, seiten);
        QWidget owner;
        owner.setGeometry(100, 80, 1200, 900);
        owner.show();
        QPointer<TFAssistent> a = fabrik(&owner);
        a->show();
        QVERIFY(QTest::qWaitForWindowExposed(a));
        QCOMPARE(a->windowTitle(), titel);
        QVERIFY(a->isWindow());
        QVERIFY(a->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY((a->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() < 4);
        QCOMPARE(a->seitenAnzahl(), seiten);
        QCOMPARE(QStringList({a->btnZurueck->text(), a->btnVor->text(), a->btnBeenden->text()}),
                 (QStringList{"<- zurück", "vor ->", "beenden"}));
        // Forward to the last page and back again.
        QStringList gang;
        for (;;) {
            gang << QStringLiteral("%1%2%3").arg(a->seite() + 1).arg(a->btnZurueck->isEnabled() ? "<" : "").arg(a->btnVor->isEnabled() ? ">" : "");
            if (!a->btnVor->isEnabled())
                break;
            a->btnVor->click();
        }
        QCOMPARE(gang.size(), seiten);
        QCOMPARE(gang.first(), seiten > 1 ? QStringLiteral("1>") : QStringLiteral("1"));
        if (seiten > 1) {
            QCOMPARE(gang.last(), QStringLiteral("%1<").arg(seiten));
            a->btnZurueck->click();
            QCOMPARE(a->seite(), seiten - 2);
        }
        a->btnBeenden->click();
        QVERIFY(!a || !a->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!a);
    }

    // The diagram of the introduction's first page: five boxes lead to the
    // pages 2 to 6, the others do nothing.
    void diagramm_data()
    {
        QTest::addColumn<QString>("kasten");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seite"); // 1 = the first page
        QTest::newRow("Adresse") << "LMDShapeLabel1" << "Adresse" << 2;
        QTest::newRow("Ansprechpartner") << "LMDShapeLabel2" << "Ansprechpartner" << 3;
        QTest::newRow("Termine") << "LMDShapeLabel15" << "Termine" << 4;
        QTest::newRow("Vorgänge") << "LMDShapeLabel3" << "Vorgänge" << 5;
        QTest::newRow("Aktionen") << "LMDShapeLabel5" << "Aktionen" << 6;
        QTest::newRow("Reaktionen") << "LMDShapeLabel4" << "Reaktionen" << 1;
        QTest::newRow("Beispiel Brief") << "LMDShapeLabel7" << "Brief" << 1;
        QTest::newRow("Beispiel Absage") << "LMDShapeLabel13" << "Absage" << 1;
    }

    void diagramm()
    {
        QFETCH(QString, kasten);
        QFETCH(QString, text);
        QFETCH(int, seite);
        TFAssiEinfuehrung a;
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        auto* k = a.findChild<TShapeLabel*>(kasten);
        QVERIFY(k);
        QCOMPARE(k->text(), text);
        QTest::mouseClick(k, Qt::LeftButton);
        QCOMPARE(a.seite() + 1, seite);
        QCOMPARE(a.btnZurueck->isEnabled(), seite > 1);
    }

    // "Ende": the box not ticked leaves the ini file as it is; ticked, it
    // writes Willkommen=0 into [Hauptfenster] and keeps every other line,
    // the line ends and the encoding; a file that cannot be written gives a
    // message. The window closes and frees itself in every case.
    void willkommenEnde_data()
    {
        QTest::addColumn<bool>("angehakt");
        QTest::addColumn<QByteArray>("vorher");
        QTest::addColumn<QByteArray>("nachher");
        // Windows-1252 "ü" and CR LF line ends.
        const QByteArray ini = "; Gr\xfc\xdf" "e\r\n[Hauptfenster]\r\nKdNr=4711\r\n\r\n[Pfade]\r\nLokalDaten=C:\\Daten\\\r\n";
        QTest::newRow("nicht angehakt") << false << ini << ini;
        QTest::newRow("angehakt")
            << true << ini
            << QByteArray("; Gr\xfc\xdf" "e\r\n[Hauptfenster]\r\nKdNr=4711\r\nWillkommen=0\r\n\r\n[Pfade]\r\nLokalDaten=C:\\Daten\\\r\n");
        QTest::newRow("angehakt, Schlüssel vorhanden") << true << QByteArray("[Hauptfenster]\nWillkommen=1\nKdNr=1\n")
                                                       << QByteArray("[Hauptfenster]\nWillkommen=0\nKdNr=1\n");
        QTest::newRow("angehakt, nicht schreibbar") << true << QByteArray() << QByteArray();
    }

    void willkommenEnde()
    {
        QFETCH(bool, angehakt);
        QFETCH(QByteArray, vorher);
        QFETCH(QByteArray, nachher);
        QTemporaryDir ordner;
        QString pfad = ordner.filePath(QStringLiteral("Zelvaris.ini"));
        if (vorher.isEmpty()) {
            // Below a file instead of a folder: no file can be made there.
            schreiben(ordner.filePath(QStringLiteral("Datei")), "x");
            pfad = ordner.filePath(QStringLiteral("Datei/Zelvaris.ini"));
        } else {
            schreiben(pfad, vorher);
        }
        ScriptedPrompts antworten;
        QPointer<TFWillkommen> w = new TFWillkommen(pfad);
        w->show();
        QCOMPARE(w->cbNichtAnzeigen->text(), QStringLiteral("dieses Fenster nicht mehr anzeigen."));
        QVERIFY(!w->cbNichtAnzeigen->isChecked());
        QCOMPARE(w->BtEnde->text(), QStringLiteral("Ende"));
        w->cbNichtAnzeigen->setChecked(angehakt);
        w->BtEnde->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        if (vorher.isEmpty()) {
            QCOMPARE(antworten.messages().size(), 1);
            QVERIFY2(antworten.messages().first().startsWith(
                         QStringLiteral("Die Einstellung \"dieses Fenster nicht mehr anzeigen\" konnte nicht in der Datei\n") + pfad),
                     qPrintable(antworten.messages().first()));
            QCOMPARE(antworten.shown.first().kind, PromptKind::Error);
        } else {
            QCOMPARE(lesen(pfad), nachher);
            QVERIFY(antworten.messages().isEmpty());
            QCOMPARE(TFWillkommen::anzeigen(pfad), !angehakt);
        }
    }
};

QTEST_MAIN(TstAssistenten)
#include "tst_assistenten.moc"
