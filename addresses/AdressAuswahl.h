#pragma once

#include <QMimeData>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace zv {

class TFAdressen;

// What the address window asks of the address evaluation window it opens.
class IAuswertAdress
{
public:
    virtual ~IAuswertAdress() = default;
    // The window itself, shown without waiting.
    virtual QWidget* fenster() = 0;
    // Hides the six function pages, shows the named ones and makes the
    // start page the active one.
    virtual void seitenEinstellen(const QStringList& sichtbar, const QString& startseite) = 0;
    virtual void _Auswahl_Loeschen(int UserNr) = 0;
    virtual void _Adressen_Einstellen() = 0;
    // Rows of its selection list, and the count label.
    virtual int anzahl() const = 0;
    virtual void anzahlSetzen(const QString& text) = 0;
};

// The function pages of the evaluation window for a function of the address
// window, the start page first; empty for an unknown function.
QStringList auswertungsSeiten(const QString& Modus);

// How far right of the address window the evaluation window opens.
constexpr int kAuswertungVersatz = 180;

// Marked rows of an address list being dragged: the format names the source
// window, which the data hold as a guarded pointer, so a drop reaches the
// window the rows came from, or nothing when it has closed since.
class AdressAuswahlDaten : public QMimeData
{
    Q_OBJECT

public:
    static const QString kFormat;

    AdressAuswahlDaten(TFAdressen* quelle, const QList<int>& nummern);
    QPointer<TFAdressen> quelle;
    bool mehrere = false; // two or more rows: the multi-row cursor
};

} // namespace zv
