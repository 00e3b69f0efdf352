#include "activities/dataOleOffice.h"

#include "core/dataGlobal.h"
#include "platform/Shell.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace zv {

namespace {

// A text value of an iCalendar property: backslash, semicolon, comma and
// line breaks escaped; other control characters, which the format does not
// allow, left out.
QString kalenderText(const QString& text)
{
    QString aus;
    aus.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\\':
            aus += QLatin1String("\\\\");
            break;
        case u';':
            aus += QLatin1String("\\;");
            break;
        case u',':
            aus += QLatin1String("\\,");
            break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            aus += QLatin1String("\\n");
            break;
        case u'\n':
            aus += QLatin1String("\\n");
            break;
        default:
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
                break;
            aus += c;
        }
    }
    return aus;
}

// One content line with CRLF, folded so that no line is longer than 75
// octets; a continuation line starts with a blank, and a character's UTF-8
// sequence is never split.
QByteArray kalenderZeile(const QString& name, const QString& wert)
{
    const QByteArray u = (name + u':' + wert).toUtf8();
    QByteArray aus;
    aus.reserve(u.size() + u.size() / 70 * 3 + 2);
    int laenge = 0;
    for (qsizetype i = 0; i < u.size();) {
        const auto b = static_cast<unsigned char>(u[i]);
        const int zeichen = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (laenge + zeichen > 75) {
            aus += "\r\n ";
            laenge = 1;
        }
        aus += u.mid(i, zeichen);
        laenge += zeichen;
        i += zeichen;
    }
    aus += "\r\n";
    return aus;
}

QString utcZeit(const QDateTime& zeit)
{
    return zeit.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// One VEVENT with its own id; throws when the start is missing.
QByteArray kalenderEintrag(const QString& Betreff, const QString& Ort, const QString& Text, const QDateTime& Beginn,
                           const QDateTime& Ende, bool Erinnern)
{
    if (!Beginn.isValid())
        throw std::runtime_error("Der Termin hat keinen gültigen Beginn.");
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray ics;
    ics += kalenderZeile(QStringLiteral("BEGIN"), QStringLiteral("VEVENT"));
    ics += kalenderZeile(QStringLiteral("UID"), uid + QStringLiteral("@zelvaris"));
    ics += kalenderZeile(QStringLiteral("DTSTAMP"), utcZeit(QDateTime::currentDateTimeUtc()));
    ics += kalenderZeile(QStringLiteral("DTSTART"), utcZeit(Beginn));
    // An end must lie after the start; without one the entry ends where
    // it starts.
    if (Ende.isValid() && Ende > Beginn)
        ics += kalenderZeile(QStringLiteral("DTEND"), utcZeit(Ende));
    ics += kalenderZeile(QStringLiteral("SUMMARY"), kalenderText(Betreff));
    if (!Text.isEmpty())
        ics += kalenderZeile(QStringLiteral("DESCRIPTION"), kalenderText(Text));
    if (!Ort.isEmpty())
        ics += kalenderZeile(QStringLiteral("LOCATION"), kalenderText(Ort));
    ics += kalenderZeile(QStringLiteral("CATEGORIES"), QStringLiteral("Zelvaris-Termin"));
    if (Erinnern) {
        ics += kalenderZeile(QStringLiteral("BEGIN"), QStringLiteral("VALARM"));
        ics += kalenderZeile(QStringLiteral("ACTION"), QStringLiteral("DISPLAY"));
        ics += kalenderZeile(QStringLiteral("DESCRIPTION"),
                             kalenderText(Betreff.isEmpty() ? QStringLiteral("Erinnerung") : Betreff));
        ics += kalenderZeile(QStringLiteral("TRIGGER"), QStringLiteral("-PT1M"));
        ics += kalenderZeile(QStringLiteral("END"), QStringLiteral("VALARM"));
    }
    ics += kalenderZeile(QStringLiteral("END"), QStringLiteral("VEVENT"));
    return ics;
}

// Writes the entries as one calendar file named Name + "_" + a short id into
// the appointments' folder; its path. Written to a temporary file and renamed
// at the end, so a file of that name is always complete. Throws on failure.
QString kalenderSchreiben(const QList<QByteArray>& eintraege, const QString& name)
{
    QByteArray ics;
    ics += kalenderZeile(QStringLiteral("BEGIN"), QStringLiteral("VCALENDAR"));
    ics += kalenderZeile(QStringLiteral("VERSION"), QStringLiteral("2.0"));
    ics += kalenderZeile(QStringLiteral("PRODID"), QStringLiteral("-//Zelvaris//Termin//DE"));
    ics += kalenderZeile(QStringLiteral("CALSCALE"), QStringLiteral("GREGORIAN"));
    ics += kalenderZeile(QStringLiteral("METHOD"), QStringLiteral("PUBLISH"));
    for (const QByteArray& e : eintraege)
        ics += e;
    ics += kalenderZeile(QStringLiteral("END"), QStringLiteral("VCALENDAR"));

    const QString ordner = T_dataOleOffice::_Termin_Ordner();
    if (!QDir().mkpath(ordner))
        throw std::runtime_error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner).toStdString());
    const QString pfad = QDir(ordner).filePath(
        QStringLiteral("%1_%2.ics").arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces).left(8)));
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(ics) != ics.size() || !datei.commit())
        throw std::runtime_error(
            QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(pfad, datei.errorString()).toStdString());
    return pfad;
}

} // namespace

QString T_dataOleOffice::_Termin_Ordner()
{
    QString basis = _dataGlobal ? _dataGlobal->AusgangsdokumentePfad : QString();
    if (basis.trimmed().isEmpty())
        basis = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Zelvaris"));
    return QDir(basis).filePath(QStringLiteral("Termine"));
}

bool T_dataOleOffice::_Outlook_MakeTermin(const QString& Betreff, const QString& Ort, const QString& Text,
                                          const QDateTime& Beginn, const QDateTime& Ende, bool Erinnern)
{
    QString pfad;
    try {
        QByteArray eintrag = kalenderEintrag(Betreff, Ort, Text, Beginn, Ende, Erinnern);
        if (m_lauf) {
            m_lauf->append(std::move(eintrag));
            return true;
        }
        pfad = kalenderSchreiben({eintrag}, QStringLiteral("Termin_") + Beginn.toString(QStringLiteral("yyyyMMdd_HHmm")));
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataOleOffice._Outlook_MakeTermin"),
                                          QStringLiteral("Fehler beim Erstellen von Outloook-Termin!"), Betreff, &e);
        return false;
    }
    // The entry is made; the calendar takes it over from the file.
    shell().oeffnen(QUrl::fromLocalFile(pfad));
    return true;
}

void T_dataOleOffice::_Outlook_Verbinden()
{
    m_lauf.emplace();
}

QString T_dataOleOffice::_Outlook_Trennen()
{
    if (!m_lauf)
        return {};
    const QList<QByteArray> eintraege = std::move(*m_lauf);
    m_lauf.reset();
    if (eintraege.isEmpty())
        return {};
    const QString pfad = kalenderSchreiben(
        eintraege, QStringLiteral("Termine_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    shell().oeffnen(QUrl::fromLocalFile(pfad));
    return pfad;
}

void T_dataOleOffice::_Outlook_Verwerfen()
{
    m_lauf.reset();
}

} // namespace zv
