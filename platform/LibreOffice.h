#pragma once

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

namespace zv {

// The LibreOffice program: `programm` as a path or a name looked up in PATH;
// empty looks for "soffice", then "libreoffice". Empty when not installed.
QString libreOfficeFinden(const QString& programm = {});

// How long LibreOffice may take for one conversion or print job before it is
// ended.
constexpr int kLibreOfficeZeitlimitMs = 5 * 60 * 1000;

// Runs LibreOffice headless with the profile folder `profilOrdner`, so that
// it neither meets a running instance of the user nor the user's settings.
ProgrammLauf libreOfficeAusfuehren(const QString& programm, const QString& profilOrdner, const QStringList& argumente,
                                   int zeitlimitMs = kLibreOfficeZeitlimitMs);

// Converts `datei` into `ausOrdner` (`ziel` as for --convert-to: "docx",
// "rtf", "txt:Text"), read with the filter `eingabefilter` when it is given
// ("MS Excel 97"). The new file's path, empty on failure; `lauf` gets how the
// program ended.
QString libreOfficeUmwandeln(const QString& programm, const QString& profilOrdner, const QString& datei,
                             const QString& ziel, const QString& ausOrdner, int zeitlimitMs = kLibreOfficeZeitlimitMs,
                             ProgrammLauf* lauf = nullptr, const QString& eingabefilter = {});

// Why `wofuer` ("das Drucken") is not possible: LibreOffice is missing.
QString libreOfficeFehltText(const QString& wofuer);
// Why a LibreOffice run for `wofuer` did not give its result.
QString libreOfficeFehlerText(const ProgrammLauf& lauf, const QString& wofuer);

} // namespace zv
