#pragma once

// Condition texts for the fuzz test and its bench: the table's conditions,
// mutated by a seeded generator (cuts, brackets, quotes, "#", umlauts, control
// characters, operators, pieces of 10 kB), and values that hold what once
// re-split a condition (" = ", "(x)", "#").

#include "activities/Bedingung.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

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
inline bedingung::Aufloeser fuzzAufloeser()
{
    return [](const QString& name) -> std::optional<bedingung::Wert> {
        const QString n = name.toUpper();
        if (n == QLatin1String("MENGE"))
            return bedingung::Wert{bedingung::TypGanzzahl, QStringLiteral("10")};
        if (n == QLatin1String("PREIS"))
            return bedingung::Wert{bedingung::TypFliesskomma, QStringLiteral("1234,50")};
        if (n == QLatin1String("NAME"))
            return bedingung::Wert{bedingung::TypText, QStringLiteral("holzinger")};
        if (n == QLatin1String("CODE"))
            return bedingung::Wert{bedingung::TypText, QStringLiteral("ABAB")};
        if (n == QLatin1String("NOTIZ"))
            return bedingung::Wert{bedingung::TypText, QStringLiteral("x = y # (z)")};
        if (n == QLatin1String("KLAMMER"))
            return bedingung::Wert{bedingung::TypSonstiges, QStringLiteral("(x) > #tDateTime#")};
        if (n == QLatin1String("TERMIN"))
            return bedingung::Wert{bedingung::TypDatum, QStringLiteral("03-MAR-2003 07:15:23")};
        if (n == QLatin1String("EREIGNIS-DATUM"))
            return bedingung::Wert{bedingung::TypDatum, QStringLiteral("18.12.2026")};
        return std::nullopt;
    };
}

class BedingungsMutator
{
public:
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
        default: // 10 kB: repeat the text or a deep nesting
            if (m_zufall.bounded(10) != 0 || s.isEmpty())
                return s;
            if (m_zufall.bounded(2)) {
                QString t;
                while (t.size() < 10240)
                    t += s;
                return t.left(10240);
            }
            return QString(3000, QLatin1Char('(')) + s + QString(3000, QLatin1Char(')')) + QStringLiteral(" = (1 + 2)");
        }
    }

    QRandomGenerator m_zufall;
};

} // namespace zv::test
