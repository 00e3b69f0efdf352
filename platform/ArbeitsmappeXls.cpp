#include "platform/Arbeitsmappe.h"
#include "platform/ArbeitsmappeIntern.h"
#include "platform/LibreOffice.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <sys/resource.h>

namespace zv {

using namespace mappe;

namespace {

// The reader of .xls files: beside the program, else where the build put it.
QString xlsLeser()
{
    const QString daneben = QCoreApplication::applicationDirPath() + QStringLiteral("/zelvaris-xls");
    if (QFileInfo(daneben).isExecutable())
        return daneben;
#ifdef ZV_XLS_HELFER
    return QStringLiteral(ZV_XLS_HELFER);
#else
    return daneben;
#endif
}

// Backslash escapes of the reader's output undone.
QString xlsText(QByteArrayView roh)
{
    if (!roh.contains('\\'))
        return QString::fromUtf8(roh);
    QByteArray aus;
    aus.reserve(roh.size());
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] != '\\' || i + 1 == roh.size()) {
            aus += roh[i];
            continue;
        }
        const char c = roh[++i];
        aus += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return QString::fromUtf8(aus);
}

// The whole workbook is read at opening by zelvaris-xls in a process of its
// own (the library may crash on a damaged file); its lines fill the sheets.
class XlsMappe final : public Arbeitsmappe
{
public:
    explicit XlsMappe(const QString& pfad)
        : Arbeitsmappe(pfad)
    {
        QProcess leser;
        leser.setProgram(xlsLeser());
        leser.setArguments({pfad});
        leser.setStandardInputFile(QProcess::nullDevice());
        // A crash on a damaged file is expected here: it leaves no core file.
        leser.setChildProcessModifier([] {
            const rlimit keinKern{0, 0};
            ::setrlimit(RLIMIT_CORE, &keinKern);
        });
        leser.start();
        if (!leser.waitForStarted(30000))
            throw fehler(QStringLiteral("Das Leseprogramm für .xls-Dateien (zelvaris-xls) startet nicht."));
        QByteArray puffer;
        QElapsedTimer uhr;
        uhr.start();
        auto verarbeiten = [&] {
            puffer += leser.readAllStandardOutput();
            qsizetype anfang = 0;
            for (qsizetype ende; (ende = puffer.indexOf('\n', anfang)) >= 0; anfang = ende + 1)
                zeileLesen(QByteArrayView(puffer).sliced(anfang, ende - anfang));
            puffer.remove(0, anfang);
        };
        while (leser.state() != QProcess::NotRunning) {
            leser.waitForReadyRead(1000);
            verarbeiten();
            if (uhr.elapsed() > 600000) {
                leser.kill();
                leser.waitForFinished();
                throw fehler(QStringLiteral("Das Lesen der Excel-Datei dauert zu lange."));
            }
        }
        verarbeiten();
        if (leser.exitStatus() != QProcess::NormalExit)
            throw fehler(QStringLiteral("Die Excel-Datei %1 ist nicht lesbar: Sie ist beschädigt.").arg(pfad));
        if (leser.exitCode() != 0 || !puffer.isEmpty()) {
            const QString grund = QString::fromUtf8(leser.readAllStandardError()).trimmed();
            throw fehler(QStringLiteral("Die Excel-Datei %1 ist nicht lesbar: %2")
                             .arg(pfad, grund.isEmpty() ? QStringLiteral("Sie ist beschädigt.") : grund));
        }
    }

protected:
    const Tabellenzeile* zeileLesen(int blatt, int zeile) override
    {
        const auto& zeilen = m_zeilen[std::size_t(blatt)];
        const auto it = zeilen.constFind(zeile);
        return it == zeilen.cend() ? nullptr : &it.value();
    }

private:
    void zeileLesen(QByteArrayView zeile)
    {
        const QList<QByteArrayView> teile = [&] {
            QList<QByteArrayView> t;
            qsizetype anfang = 0;
            for (qsizetype tab; (tab = zeile.indexOf('\t', anfang)) >= 0; anfang = tab + 1)
                t << zeile.sliced(anfang, tab - anfang);
            t << zeile.sliced(anfang);
            return t;
        }();
        const auto unerwartet = [] { return fehler(QStringLiteral("Unerwartete Ausgabe des Leseprogramms")); };
        if (teile.size() == 2 && teile[0] == "B") {
            Blatt blatt;
            blatt.name = xlsText(teile[1]);
            m_blaetter.push_back(std::move(blatt));
            m_zeilen.emplace_back();
            return;
        }
        if (teile.size() == 2 && teile[0] == "M") {
            m_system1904 = true;
            return;
        }
        if (teile.size() == 3 && teile[0] == "C") {
            m_formatCodes.insert(ganzzahl(teile[1]), xlsText(teile[2]));
            return;
        }
        if (teile.size() == 2 && teile[0] == "X") {
            const int format = ganzzahl(teile[1]);
            const auto code = m_formatCodes.constFind(format);
            m_stilFormate.push_back(code != m_formatCodes.cend() ? formatArt(*code) : eingebautesFormat(format));
            return;
        }
        const bool zelle = (teile.size() == 6 || teile.size() == 7) && teile[0] == "Z" && teile[4].size() == 1;
        const int blatt = zelle ? ganzzahl(teile[1]) : -1;
        const int zeilenNr = zelle ? ganzzahl(teile[2]) : -1;
        const int spalte = zelle ? ganzzahl(teile[3]) : -1;
        if (blatt < 0 || std::size_t(blatt) >= m_blaetter.size() || zeilenNr < 1 || spalte < 1)
            throw unerwartet();
        Tabellenzeile& z = m_zeilen[std::size_t(blatt)][zeilenNr];
        const QString text = xlsText(teile[5]);
        switch (teile[4][0]) {
        case 'n': {
            bool ok = false;
            const double zahl = text.toDouble(&ok);
            const int stil = teile.size() == 7 ? ganzzahl(teile[6]) : -1;
            if (!ok || stil < 0)
                throw unerwartet();
            z.setzen(spalte, std::size_t(stil) < m_stilFormate.size()
                                 ? datumswert(zahl, m_stilFormate[std::size_t(stil)], m_system1904)
                                 : QVariant(zahl));
            break;
        }
        case 't':
        case 'e':
            z.setzen(spalte, text);
            break;
        case 'b':
            z.setzen(spalte, text == u"1");
            break;
        case 'x':
            z.unlesbarSetzen(spalte, text + QStringLiteral("; ohne LibreOffice nicht lesbar"));
            break;
        default:
            throw unerwartet();
        }
    }

    bool m_system1904 = false;
    QHash<int, QString> m_formatCodes;
    std::vector<Zahlformat> m_stilFormate;
    std::vector<QHash<int, Tabellenzeile>> m_zeilen; // by sheet
};

QString& libreOfficeProgramm()
{
    static QString programm;
    return programm;
}

// The last conversion, kept for the next opening of the same file: the
// import reads the heading rows, then all rows.
struct Umwandlung
{
    QString quelle;
    qint64 groesse = -1;
    QDateTime geaendert;
    QString xlsx;
    std::shared_ptr<QTemporaryDir> ordner;
};

Umwandlung& letzteUmwandlung()
{
    static Umwandlung umwandlung;
    return umwandlung;
}

// The .xls converted to .xlsx by LibreOffice; empty when LibreOffice did
// not give a result. The file is copied into a folder of its own first, so
// that LibreOffice reads one state of it under a plain name, and is read with
// the Excel filter only, so that a damaged file is not taken for text.
std::shared_ptr<const Umwandlung> umwandeln(const QString& programm, const QString& pfad)
{
    const QFileInfo info(pfad);
    const Umwandlung& letzte = letzteUmwandlung();
    if (letzte.quelle == pfad && letzte.groesse == info.size() && letzte.geaendert == info.lastModified()
        && QFileInfo::exists(letzte.xlsx))
        return std::make_shared<Umwandlung>(letzte);
    auto ordner = std::make_shared<QTemporaryDir>();
    if (!ordner->isValid())
        throw fehler(QStringLiteral("Für das Lesen der Excel-Datei %1 kann kein temporärer Ordner angelegt werden: %2")
                         .arg(pfad, ordner->errorString()));
    const QString kopie = ordner->filePath(QStringLiteral("mappe.xls"));
    if (!QFile::copy(pfad, kopie))
        throw fehler(QStringLiteral("Die Datei %1 ist nicht lesbar.").arg(pfad));
    const QString xlsx = libreOfficeUmwandeln(programm, ordner->filePath(QStringLiteral("profil")), kopie,
                                              QStringLiteral("xlsx"), ordner->filePath(QStringLiteral("aus")),
                                              kLibreOfficeZeitlimitMs, nullptr, QStringLiteral("MS Excel 97"));
    if (xlsx.isEmpty())
        return nullptr;
    Umwandlung neu{pfad, info.size(), info.lastModified(), xlsx, std::move(ordner)};
    letzteUmwandlung() = neu;
    return std::make_shared<Umwandlung>(std::move(neu));
}

} // namespace

QString xlsLibreOfficeSetzen(const QString& programm)
{
    QString vorher = libreOfficeProgramm();
    libreOfficeProgramm() = programm;
    letzteUmwandlung() = Umwandlung{};
    return vorher;
}

std::unique_ptr<Arbeitsmappe> mappe::xlsOeffnen(const QString& pfad)
{
    const QString programm = libreOfficeFinden(libreOfficeProgramm());
    if (!programm.isEmpty()) {
        if (const auto umwandlung = umwandeln(programm, pfad))
            return xlsxOeffnen(pfad, umwandlung->xlsx, umwandlung->ordner);
    }
    // Without LibreOffice, or when it could not convert the file.
    return std::make_unique<XlsMappe>(pfad);
}

} // namespace zv
