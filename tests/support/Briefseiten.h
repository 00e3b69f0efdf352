#pragma once

// What the pages of joined letters show when they are made from the templates
// with placeholders in their headers and footers
// (tests/platform/daten/kopfvorlagen_erzeugen.py), read by pdfSeiten().

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zv::test {

// One letter's values of #AName and #AOrt.
using Briefwerte = std::pair<QString, QString>;

// Checks the pages of the letters for `briefe`, in their order, made from the
// template `vorlage` (its file name): "kopfzeile.*" gives one page per letter,
// "ersteseite.*" two, the first with headers of its own. Every page shows its
// own letter's values in the header, the footer and (first page) the text,
// no other letter's name and no "#". Empty when all holds, else what failed.
inline QString briefseitenPruefen(const QStringList& seiten, const QString& vorlage, const QList<Briefwerte>& briefe)
{
    const bool ersteSeite = vorlage.startsWith(u"ersteseite");
    if (seiten.size() != briefe.size() * (ersteSeite ? 2 : 1))
        return QStringLiteral("%1: %2 Seiten für %3 Briefe").arg(vorlage).arg(seiten.size()).arg(briefe.size());
    for (qsizetype s = 0; s < seiten.size(); ++s) {
        const qsizetype b = ersteSeite ? s / 2 : s;
        const auto& [name, ort] = briefe[b];
        const bool erste = !ersteSeite || s % 2 == 0;
        QStringList erwartet;
        if (erste)
            erwartet << QStringLiteral("Sehr geehrte Damen und Herren von %1 in %2,").arg(name, ort);
        if (ersteSeite && erste)
            erwartet << QStringLiteral("Briefkopf für ") + name << QStringLiteral("Erste Seite an ") + name;
        else
            erwartet << (ersteSeite ? QStringLiteral("Folgeseite für ") : QStringLiteral("Kopf für ")) + name
                     << QStringLiteral("Fuß an %1 in %2").arg(name, ort);
        const QString wo = QStringLiteral("%1, Seite %2:\n%3").arg(vorlage).arg(s + 1).arg(seiten[s]);
        for (const QString& text : std::as_const(erwartet)) {
            if (!seiten[s].contains(text))
                return text + QStringLiteral(" fehlt in ") + wo;
        }
        for (qsizetype andere = 0; andere < briefe.size(); ++andere) {
            if (andere != b && seiten[s].contains(briefe[andere].first))
                return briefe[andere].first + QStringLiteral(" steht in ") + wo;
        }
        if (seiten[s].contains(u'#'))
            return QStringLiteral("Platzhalter in ") + wo;
    }
    return {};
}

} // namespace zv::test
