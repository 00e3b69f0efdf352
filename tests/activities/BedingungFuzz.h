#pragma once

// Condition texts for the fuzz test and its bench: the table's conditions,
// mutated by a seeded generator (cuts, brackets, quotes, "#", umlauts, control
// characters, operators, long texts of 10 kB and 1 MB), and values that hold what once
// re-split a condition (" = ", "(x)", "#").

#include "activities/Bedingung.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <utility>

namespace zv::test {

inline const QStringList& bedingungsVorlagen()
{
    static const QStringList v = {
        QStringLiteral("[Menge] > 6"),
        QStringLiteral("[Name] = \"Holz%\""),
        QStringLiteral("[Name] = \"%inger\""),
        QStringLiteral("[Code] = \"%AB\""),
        QStringLiteral("[Ereignis-Datum] > #tDateTime03.03.03#"),
        QStringLiteral("[Termin] <= #tDateTime03-MAR-2003 07:15:23#"),
        QStringLiteral("((3 + 5) - 3) = 5"),
        QStringLiteral("(3 + 5 - 3) = 5"),
        QStringLiteral("((2 * 3) * (1 + 1)) = 12"),
        QStringLiteral("(10 / 0) = 0"),
        QStringLiteral("(-5 + 3) = -2"),
        QStringLiteral("[Name] <> \"x\""),
        QStringLiteral("[Name] = \"a > b\""),
        QStringLiteral("[Menge] >= 10"),
        QStringLiteral("([Menge]) => ([Preis])"),
        QStringLiteral("(\"ab\" + [Name]) = #tStringABHOLZINGER#"),
        QStringLiteral("[Notiz] = \"x = y\""),
        QStringLiteral("[Klammer] >< \"(x)\""),
        QStringLiteral("([Preis] * 2,5) < 1000000"),
    };
    return v;
}

// The values the references stand for; some hold what once broke the text.
// Names are compared in place, as the event engine's resolver does.
inline bedingung::Aufloeser fuzzAufloeser()
{
    return [](QStringView name) -> std::optional<bedingung::Wert> {
        static const std::pair<QString, bedingung::Wert> kWerte[] = {
            {QStringLiteral("Menge"), {bedingung::TypGanzzahl, QStringLiteral("10")}},
            {QStringLiteral("Preis"), {bedingung::TypFliesskomma, QStringLiteral("1234,50")}},
            {QStringLiteral("Name"), {bedingung::TypText, QStringLiteral("holzinger")}},
            {QStringLiteral("Code"), {bedingung::TypText, QStringLiteral("ABAB")}},
            {QStringLiteral("Notiz"), {bedingung::TypText, QStringLiteral("x = y # (z)")}},
            {QStringLiteral("Klammer"), {bedingung::TypSonstiges, QStringLiteral("(x) > #tDateTime#")}},
            {QStringLiteral("Termin"), {bedingung::TypDatum, QStringLiteral("03-MAR-2003 07:15:23")}},
            {QStringLiteral("Ereignis-Datum"), {bedingung::TypDatum, QStringLiteral("18.12.2026")}},
        };
        for (const auto& [n, w] : kWerte)
            if (name.compare(n, Qt::CaseInsensitive) == 0)
                return w;
        return std::nullopt;
    };
}

class BedingungsMutator
{
public:
    static constexpr qsizetype kMegabyte = 1024 * 1024;

    explicit BedingungsMutator(quint32 seed)
        : m_zufall(seed)
    {
    }

    QString naechste()
    {
        const QStringList& v = bedingungsVorlagen();
        QString s = v.at(int(m_zufall.bounded(v.size())));
        const int schritte = 1 + int(m_zufall.bounded(4));
        for (int i = 0; i < schritte; ++i)
            s = mutieren(s);
        return s;
    }

private:
    QString mutieren(const QString& s)
    {
        static const QStringList stuecke = {
            QStringLiteral("("), QStringLiteral(")"), QStringLiteral("\""), QStringLiteral("#"), QStringLiteral("ä"),
            QStringLiteral("Ü"), QStringLiteral("ß"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"),
            QString(QChar(0)), QString(QChar(1)), QStringLiteral(" > "), QStringLiteral(" = "), QStringLiteral(" >= "),
            QStringLiteral(" <> "), QStringLiteral("%"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("-"),
            QStringLiteral(" + "), QStringLiteral(" * "), QStringLiteral(" / "), QStringLiteral(","),
            QStringLiteral("#tDateTime"), QStringLiteral("#tString"), QStringLiteral("[Menge]"), QStringLiteral("[Notiz]"),
            QStringLiteral("[Klammer]"), QStringLiteral("99999999999999999999"), QStringLiteral("1e308"),
            QStringLiteral("31.02.2024"), QStringLiteral("-")};
        const qsizetype pos = s.isEmpty() ? 0 : qsizetype(m_zufall.bounded(int(s.size()) + 1));
        switch (m_zufall.bounded(6)) {
        case 0: // cut
            return m_zufall.bounded(2) ? s.left(pos) : s.mid(pos);
        case 1:
        case 2: { // insert a piece
            QString t = s;
            t.insert(pos, stuecke.at(int(m_zufall.bounded(stuecke.size()))));
            return t;
        }
        case 3: { // drop a character
            QString t = s;
            if (pos < t.size())
                t.remove(pos, 1);
            return t;
        }
        case 4: // nest in brackets
            return QStringLiteral("(") + s + QStringLiteral(")");
        default: { // long texts: 10 kB, one in 400 of them 1 MB
            if (m_zufall.bounded(10) != 0 || s.isEmpty())
                return s;
            const qsizetype laenge = m_zufall.bounded(400) == 0 ? kMegabyte : 10240;
            switch (m_zufall.bounded(4)) {
            case 0: { // the text repeated
                QString t;
                t.reserve(laenge + s.size());
                while (t.size() < laenge)
                    t += s;
                return t.left(laenge);
            }
            case 1: { // a deep nesting
                const QString auf(laenge * 3 / 10, QLatin1Char('('));
                const QString zu(laenge * 3 / 10, QLatin1Char(')'));
                return auf + s + zu + QStringLiteral(" = (1 + 2)");
            }
            case 2: // many "[" before the text, each reaching its first "]"
                return QString(laenge, QLatin1Char('[')) + s;
            default: // many "[" after it, without a "]"
                return s + QString(laenge, QLatin1Char('['));
            }
        }
        }
    }

    QRandomGenerator m_zufall;
};

} // namespace zv::test
