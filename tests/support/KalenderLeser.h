#pragma once

// A small reader of iCalendar text for the tests of the calendar entries:
// unfolds and unescapes the content lines and checks the format's rules.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zv::test {

struct Eigenschaft
{
    QString name;
    QString wert;
};

// The content lines of an iCalendar text, unfolded and unescaped. Checks on
// the way that every line ends with CRLF, is at most 75 octets long and is
// valid UTF-8 by itself (no character split by the folding), and that no
// text holds an unescaped ";" or ",".
inline QList<Eigenschaft> kalenderLesen(const QByteArray& daten, QStringList& probleme)
{
    if (!daten.endsWith("\r\n"))
        probleme << QStringLiteral("keine CRLF am Ende");
    QList<QByteArray> zeilen = daten.split('\n');
    zeilen.removeLast();
    QByteArray entfaltet;
    for (const QByteArray& z : zeilen) {
        if (!z.endsWith('\r'))
            probleme << QStringLiteral("Zeile ohne CR: ") + QString::fromUtf8(z);
        const QByteArray inhalt = z.chopped(1);
        if (inhalt.size() > 75)
            probleme << QStringLiteral("länger als 75 Oktette: ") + QString::fromUtf8(inhalt);
        if (QString::fromUtf8(inhalt).toUtf8() != inhalt)
            probleme << QStringLiteral("geteiltes Zeichen: ") + QString::fromUtf8(inhalt);
        if (inhalt.startsWith(' '))
            entfaltet += inhalt.mid(1);
        else
            entfaltet += '\n' + inhalt;
    }
    QList<Eigenschaft> ergebnis;
    for (const QByteArray& z : entfaltet.split('\n')) {
        if (z.isEmpty())
            continue;
        const QString zeile = QString::fromUtf8(z);
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        QString wert;
        const QString roh = zeile.mid(doppelpunkt + 1);
        for (qsizetype i = 0; i < roh.size(); ++i) {
            if (roh[i] == u'\\' && i + 1 < roh.size()) {
                const QChar n = roh[++i];
                wert += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
            } else {
                if (roh[i] == u';' || roh[i] == u',')
                    probleme << QStringLiteral("unmaskiert: ") + zeile;
                wert += roh[i];
            }
        }
        ergebnis.append({zeile.left(doppelpunkt), wert});
    }
    return ergebnis;
}

inline QStringList namen(const QList<Eigenschaft>& e)
{
    QStringList n;
    for (const auto& x : e)
        n << x.name;
    return n;
}

// The first value of the property, "<fehlt>" when there is none.
inline QString wert(const QList<Eigenschaft>& e, const QString& name)
{
    for (const auto& x : e) {
        if (x.name == name)
            return x.wert;
    }
    return QStringLiteral("<fehlt>");
}

// The properties of each VEVENT, alarms included, in the file's order.
inline QList<QList<Eigenschaft>> kalenderEintraege(const QList<Eigenschaft>& e)
{
    QList<QList<Eigenschaft>> eintraege;
    bool drin = false;
    for (const auto& x : e) {
        if (x.name == QLatin1String("BEGIN") && x.wert == QLatin1String("VEVENT")) {
            eintraege.append(QList<Eigenschaft>());
            drin = true;
        } else if (x.name == QLatin1String("END") && x.wert == QLatin1String("VEVENT")) {
            drin = false;
        } else if (drin) {
            eintraege.last().append(x);
        }
    }
    return eintraege;
}

} // namespace zv::test
