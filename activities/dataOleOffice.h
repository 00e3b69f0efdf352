#pragma once

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

namespace zv {

class WordDokument;

class T_dataOleOffice;
inline T_dataOleOffice* _dataOleOffice = nullptr;

// Office documents, calendar entries and workbooks.
// Created once at start in its fixed place in the order of the data modules.
class T_dataOleOffice : public Datenmodul<T_dataOleOffice>
{
    Q_OBJECT

public:
    explicit T_dataOleOffice(QObject* parent = nullptr);

    // --- Word: letters filled from templates ---------------------------------

    // The format of the last document looked at ("docx", "odt", "doc", "rtf").
    QString WordVersion;

    // Sets one value by the mode (upper-cased): "ALLE" sets the form field and
    // replaces "#" + name (result of the replace), "TEXTFELDER" only the form
    // field, "SUCHENERSETZEN" only the replace; any other mode does nothing
    // and gives false. Never raises.
    bool _Word_Felder_Setzen(const QString& Modus, WordDokument* WordApp, const QString& Feldname,
                             const QString& Wert);
    // The form field named Feldname gets Wert; false, silently, when absent.
    bool _Word_Textfeld_Setzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert);
    // Every "#" + Feldname (whole word, any letter case) becomes Wert.
    bool _Word_Suchen_Ersetzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert);
    // Remembers and returns the document's format.
    QString _Word_Version_Ermitteln(WordDokument* WordApp, QString& Version);
};

} // namespace zv
