#include "activities/dataOleOffice.h"

#include "platform/Textverarbeitung.h"

namespace zv {

T_dataOleOffice::T_dataOleOffice(QObject* parent)
    : Datenmodul(this, _dataOleOffice, QStringLiteral("_dataOleOffice"), parent)
{
}

bool T_dataOleOffice::_Word_Felder_Setzen(const QString& Modus, WordDokument* WordApp, const QString& Feldname,
                                          const QString& Wert)
{
    const QString modus = Modus.toUpper();
    if (modus == QLatin1String("ALLE")) {
        _Word_Textfeld_Setzen(WordApp, Feldname, Wert);
        return _Word_Suchen_Ersetzen(WordApp, Feldname, Wert);
    }
    if (modus == QLatin1String("TEXTFELDER"))
        return _Word_Textfeld_Setzen(WordApp, Feldname, Wert);
    if (modus == QLatin1String("SUCHENERSETZEN"))
        return _Word_Suchen_Ersetzen(WordApp, Feldname, Wert);
    return false;
}

bool T_dataOleOffice::_Word_Textfeld_Setzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert)
{
    if (!WordApp)
        return false;
    try {
        return WordApp->formularfeldSetzen(Feldname, Wert);
    } catch (...) {
        return false;
    }
}

bool T_dataOleOffice::_Word_Suchen_Ersetzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert)
{
    if (!WordApp)
        return false;
    try {
        return WordApp->suchenErsetzen(Feldname, Wert);
    } catch (...) {
        return false;
    }
}

QString T_dataOleOffice::_Word_Version_Ermitteln(WordDokument* WordApp, QString& Version)
{
    if (WordApp && !WordApp->format().isEmpty())
        WordVersion = WordApp->format();
    Version = WordVersion;
    return WordVersion;
}

} // namespace zv
