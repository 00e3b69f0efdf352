#include "platform/Druckerschicht.h"

#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zv {

namespace {

QString gefunden(const QStringList& liste, const QString& name)
{
    for (const QString& eintrag : liste)
        if (eintrag.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return eintrag;
    return {};
}

// Paints the job into a PDF file.
bool inPdfMalen(const QString& pdf, const QString& titel, const Druckerschicht::Malen& malen)
{
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    p.setDocName(titel);
    return malen(p);
}

} // namespace

Druckerschicht::~Druckerschicht() = default;

int Druckerschicht::schachtNummer(const QStringList& schaechte, const QString& schacht)
{
    const QString gesucht = schacht.trimmed();
    if (gesucht.isEmpty())
        return 0;
    for (int i = 0; i < schaechte.size(); ++i)
        if (schaechte[i].trimmed().compare(gesucht, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

Druckerschicht& druckerschicht()
{
    if (Druckerschicht* d = Druckerschicht::installed())
        return *d;
    static SystemDruckerschicht system;
    return system;
}

// --- System ---------------------------------------------------------------------

QStringList SystemDruckerschicht::drucker()
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemDruckerschicht::standardDrucker()
{
    return QPrinterInfo::defaultPrinterName();
}

QList<QPair<QString, QString>> SystemDruckerschicht::schaechteAusLpoptions(const QString& ausgabe)
{
    // "InputSlot/Media Source: *Auto Tray1 Tray2"
    QList<QPair<QString, QString>> liste;
    for (const QString& zeile : ausgabe.split(QLatin1Char('\n'))) {
        if (!zeile.startsWith(QLatin1String("InputSlot/")) && !zeile.startsWith(QLatin1String("InputSlot:")))
            continue;
        const qsizetype doppelpunkt = zeile.indexOf(QLatin1Char(':'));
        for (QString wahl : zeile.mid(doppelpunkt + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (wahl.startsWith(QLatin1Char('*')))
                wahl.remove(0, 1);
            liste << qMakePair(wahl, wahl);
        }
    }
    return liste;
}

QList<QPair<QString, QString>> SystemDruckerschicht::schaechteAusPpd(const QString& ppd)
{
    // *InputSlot Tray1/Fach 1: "..."
    static const QRegularExpression muster(QStringLiteral("^\\*InputSlot\\s+([^/:\\s]+)(?:/([^:]*))?:"),
                                           QRegularExpression::MultilineOption);
    QList<QPair<QString, QString>> liste;
    auto treffer = muster.globalMatch(ppd);
    while (treffer.hasNext()) {
        const auto m = treffer.next();
        const QString schluessel = m.captured(1);
        const QString name = m.captured(2).trimmed();
        liste << qMakePair(name.isEmpty() ? schluessel : name, schluessel);
    }
    return liste;
}

QList<QPair<QString, QString>> SystemDruckerschicht::schachtListe(const QString& drucker)
{
    // Only printers the system lists are ever named to a program or a path.
    const QString name = gefunden(QPrinterInfo::availablePrinterNames(), drucker);
    if (name.isEmpty())
        return {};
    QFile ppd(QStringLiteral("/etc/cups/ppd/") + name + QStringLiteral(".ppd"));
    if (!name.contains(QLatin1Char('/')) && ppd.open(QIODevice::ReadOnly)) {
        const auto liste = schaechteAusPpd(QString::fromUtf8(ppd.readAll()));
        if (!liste.isEmpty())
            return liste;
    }
    const QString lpoptions = QStandardPaths::findExecutable(QStringLiteral("lpoptions"));
    if (lpoptions.isEmpty())
        return {};
    QProcess p;
    p.start(lpoptions, {QStringLiteral("-p"), name, QStringLiteral("-l")});
    if (!p.waitForFinished(10000))
        return {};
    return schaechteAusLpoptions(QString::fromUtf8(p.readAllStandardOutput()));
}

QStringList SystemDruckerschicht::schaechte(const QString& drucker)
{
    QStringList namen;
    for (const auto& [name, schluessel] : schachtListe(drucker))
        namen << name;
    return namen;
}

bool SystemDruckerschicht::drucken(const DruckAuftrag& auftrag, const Malen& malen, QString* fehler)
{
    auto melden = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    QString name = auftrag.drucker.trimmed().isEmpty() ? standardDrucker()
                                                       : gefunden(drucker(), auftrag.drucker);
    if (name.isEmpty())
        return melden(auftrag.drucker.trimmed().isEmpty()
                          ? QStringLiteral("Auf diesem Rechner ist kein Drucker eingerichtet.")
                          : QStringLiteral("Den Drucker „%1“ gibt es auf diesem Rechner nicht.").arg(auftrag.drucker));
    const int kopien = qMax(1, auftrag.kopien);

    if (auftrag.schacht.trimmed().isEmpty()) {
        QPrinter p(QPrinter::HighResolution);
        p.setPrinterName(name);
        p.setDocName(auftrag.titel);
        p.setCopyCount(kopien);
        if (!malen(p))
            return melden(QStringLiteral("Der Bericht kann nicht auf „%1“ gedruckt werden.").arg(name));
        return true;
    }

    // Qt cannot choose a bin by name: the job goes as PDF to lp with the
    // PPD's InputSlot keyword.
    QString schluessel;
    for (const auto& [schachtName, wert] : schachtListe(name))
        if (schachtName.trimmed().compare(auftrag.schacht.trimmed(), Qt::CaseInsensitive) == 0)
            schluessel = wert;
    if (schluessel.isEmpty())
        return melden(QStringLiteral("Den Druckerschacht „%1“ kennt der Drucker „%2“ nicht.").arg(auftrag.schacht, name));
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return melden(QStringLiteral("Das Programm „lp“ zum Drucken ist nicht installiert."));
    QTemporaryDir ordner;
    if (!ordner.isValid())
        return melden(QStringLiteral("Der Druckauftrag kann nicht vorbereitet werden."));
    const QString pdf = ordner.filePath(QStringLiteral("auftrag.pdf"));
    if (!inPdfMalen(pdf, auftrag.titel, malen))
        return melden(QStringLiteral("Der Bericht kann nicht auf „%1“ gedruckt werden.").arg(name));
    const ProgrammLauf lauf =
        programmAusfuehren(lp, {QStringLiteral("-d"), name, QStringLiteral("-n"), QString::number(kopien),
                                QStringLiteral("-t"), auftrag.titel, QStringLiteral("-o"),
                                QStringLiteral("InputSlot=") + schluessel, pdf},
                           {}, {}, 60000);
    if (!lauf.erfolgreich())
        return melden(QStringLiteral("Der Druckauftrag konnte nicht an „%1“ übergeben werden.").arg(name));
    return true;
}

// --- Fake -----------------------------------------------------------------------

FakeDruckerschicht::FakeDruckerschicht(const QString& ordner)
    : m_ordner(ordner)
{
}

bool FakeDruckerschicht::drucken(const DruckAuftrag& auftrag, const Malen& malen, QString* fehler)
{
    auto melden = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const QString name = auftrag.drucker.trimmed().isEmpty() ? standard : gefunden(druckerListe, auftrag.drucker);
    if (name.isEmpty())
        return melden(QStringLiteral("Den Drucker „%1“ gibt es auf diesem Rechner nicht.").arg(auftrag.drucker));
    if (!auftrag.schacht.trimmed().isEmpty() && schachtNummer(schachtListen.value(name), auftrag.schacht) == 0)
        return melden(QStringLiteral("Den Druckerschacht „%1“ kennt der Drucker „%2“ nicht.").arg(auftrag.schacht, name));
    QDir().mkpath(m_ordner);
    const QString pdf = QDir(m_ordner).filePath(QStringLiteral("auftrag%1.pdf").arg(auftraege.size() + 1));
    if (!inPdfMalen(pdf, auftrag.titel, malen))
        return melden(QStringLiteral("Der Bericht kann nicht auf „%1“ gedruckt werden.").arg(name));
    DruckAuftrag aufgezeichnet = auftrag;
    aufgezeichnet.drucker = name;
    auftraege << Auftrag{aufgezeichnet, pdf};
    return true;
}

} // namespace zv
