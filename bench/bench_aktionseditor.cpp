// bench_aktionseditor: time to open the action editor on the generated
// database of 100,000 addresses, for a new action and for a stored action of
// an address far down the address lookup (row 90,000 of the list by search
// name), and the peak memory.
//
//   bench_aktionseditor [--datei FILE] [--runden R] [--zeile N]
//
// "open" runs from the opener's call until the editor is shown and drawn
// once; the editor is then closed with "Abbrechen". Goal: under 0.5 s. At
// the end the stored action is opened once more and its address list opened
// (read on to the address): what a user waits for there.

#include "activities/Vorgang.h"
#include "activities/dataAktRea.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchProgramm.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

struct Ziel
{
    int adresse = 0;
    int aktion = 0;
};

// The address at a row of the lookup's order and one of its actions.
Ziel zielSuchen(const QString& datei, int zeile)
{
    Ziel z;
    db::Connection c;
    bench::verbinden(c, datei, kPasswort);
    db::Transaction t(&c);
    t.start();
    db::Query q(&c, &t);
    q.setSql(QStringLiteral("select NUMMER from ADRESS order by SUCHNAME, NUMMER offset :ZEILE rows fetch next 1 rows only"));
    q.setParam(QStringLiteral("ZEILE"), zeile - 1);
    q.exec();
    z.adresse = q.next() ? q.value(0).toInt() : 0;
    q.close();
    q.setSql(QStringLiteral("select min(NUMMER) from AKTION where ADRESSNR = :NR"));
    q.setParam(QStringLiteral("NR"), z.adresse);
    q.exec();
    z.aktion = q.next() ? q.value(0).toInt() : 0;
    q.close();
    t.commit();
    c.close();
    return z;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::programmBenchOptionen(p, QStringLiteral("5"));
    p.addOption({QStringLiteral("zeile"), QStringLiteral("Zeile der Adresse in der Auswahlliste"), QStringLiteral("n"),
                 QStringLiteral("90000")});
    p.process(app);
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    const int zeile = bench::positiveZahl(p, QStringLiteral("zeile"));
    if (runden < 0 || zeile < 0)
        return 2;
    bench::sperrordnerSetzen();

    QTemporaryDir ordner;
    bench::programmordnerEinrichten(ordner.path(), p.value(QStringLiteral("datei")), kPasswort);
    const Ziel ziel = zielSuchen(ordner.filePath(QStringLiteral("Daten/Zelvaris.fdb")), zeile);
    Programm::setOrdner(ordner.path());
    ScriptedPrompts antworten;

    Programmblock programm({QStringLiteral("/UAdmin")});
    if (!programm.starten())
        return 1;
    QTextStream& out = konsoleAus();
    out << "bench_aktionseditor: " << p.value(QStringLiteral("datei")) << " (" << ZV_BUILD_TYPE << "), Adresse " << ziel.adresse
        << " in Zeile " << zeile << ", Aktion " << ziel.aktion << Qt::endl;
    out << "case              round  open [s]  rows read  peak RSS [MB]  shown" << Qt::endl;

    // The editor comes to the prompt service instead of running modally:
    // shown, drawn once, timed, then cancelled.
    QElapsedTimer uhr;
    double geoeffnet = 0;
    int gelesen = 0;
    QString gezeigt;
    bool listeOeffnen = false;
    double liste = 0;
    antworten.onDialog = [&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        geoeffnet = bench::sekunden(uhr);
        if (auto* f = qobject_cast<TFVorgang*>(&d)) {
            gelesen = f->ibAdress->fetchedCount();
            gezeigt = f->LCAdress->anzeigeText();
            if (listeOeffnen) {
                // What the user waits for when he opens the list: it is read
                // on to the shown address.
                QElapsedTimer u;
                u.start();
                f->LCAdress->showPopup();
                QApplication::processEvents();
                liste = bench::sekunden(u);
                gelesen = f->ibAdress->fetchedCount();
                f->LCAdress->hidePopup();
            }
            f->BtAbbruch->click();
        }
        d.hide();
        return int(QDialog::Rejected);
    };
    const QList<std::pair<QString, std::function<void()>>> faelle = {
        {QStringLiteral("neue Aktion"), [&] { _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), ziel.adresse, QString()); }},
        {QStringLiteral("gespeicherte"), [&] { _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), ziel.aktion); }},
    };
    bool erreicht = true;
    for (const auto& [name, oeffnen] : faelle) {
        QVector<double> zeiten;
        for (int r = 0; r <= runden; ++r) {
            uhr.start();
            oeffnen();
            QApplication::processEvents();
            const qint64 hwm = bench::statusKb("VmHWM");
            out << QStringLiteral("%1 %2 %3 %4 %5  %6")
                       .arg(name, -17)
                       .arg(r == 0 ? QStringLiteral("warm") : QString::number(r), -6)
                       .arg(geoeffnet, 9, 'f', 3)
                       .arg(gelesen, 10)
                       .arg(hwm / 1024.0, 14, 'f', 1)
                       .arg(gezeigt)
                << Qt::endl;
            if (r > 0) // the first run warms the caches
                zeiten << geoeffnet;
        }
        const double m = bench::median(zeiten);
        erreicht = erreicht && m < 0.5;
        out << name << ": median " << QString::number(m, 'f', 3) << " s" << Qt::endl;
    }
    // Once more, the address list opened in the editor.
    listeOeffnen = true;
    uhr.start();
    _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), ziel.aktion);
    QApplication::processEvents();
    out << "Liste geöffnet: " << QString::number(liste, 'f', 3) << " s, " << gelesen << " Zeilen gelesen, Spitzenspeicher "
        << bench::statusKb("VmHWM") / 1024 << " MB" << Qt::endl;
    const qint64 mb = bench::statusKb("VmHWM") / 1024;
    out << "Spitzenspeicher: " << mb << " MB; Ziel < 0,5 s: " << (erreicht ? "erreicht" : "verfehlt") << Qt::endl;
    programm.beenden();
    return 0;
}
