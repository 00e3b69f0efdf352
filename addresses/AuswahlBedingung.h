#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace zv {

// The rows of a user's selection list that a run covers: a condition over
// ADRESSEN (alias L) with its bound values, and the list's order. The list the
// window shows and every run over it use the same condition, so a run covers
// exactly the rows shown.
struct AuswahlBedingung
{
    QString where;   // e.g. "L.USERNR = :USERNR and …", never empty
    QString order;   // e.g. "L.NAME, L.NUMMER"
    QList<QPair<QString, QVariant>> parameter;

    // Binds every value to a query or data set (anything with setParam).
    template <typename Ziel>
    void binden(Ziel& ziel) const
    {
        for (const auto& [name, wert] : parameter)
            ziel.setParam(name, wert);
    }
};

// Values that a finished serial letter or mail run hands to the action page,
// so the user can book the letter as an action of every address.
struct AktionVorbelegung
{
    int aktArtNr = 0;          // AKTART.NUMMER of the letter's type
    QString thema;             // subject, cut to the width of AKTION.THEMA
    QString bemerkungIntern;   // "Serienbrief" or "Serienmail"
    QString internesDokument;  // rich text of the internal letter
    QString emailText;
    QString datei;             // file of a word-processor letter
};

// What the serial letter page asks of the evaluation window it sits on.
class IAuswertListe
{
public:
    virtual ~IAuswertListe() = default;
    // The rows shown now.
    virtual AuswahlBedingung auswahl() const = 0;
    // Shows the action page, sets today as its date and fills it from the
    // values; false when the action type is not in its list.
    virtual bool aktionVorbelegen(const AktionVorbelegung& werte) = 0;
};

} // namespace zv
