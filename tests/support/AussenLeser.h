#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace zv::test {

// Outside readers that tests use to read back what the program wrote
// (LibreOffice headless, pdftotext, python3): the program's path, empty when
// it is not installed.
QString leserSuchen(const QString& programm);
// Why the test cannot run, with the package that brings the reader.
QString leserFehltText(const QString& programm, const QString& paket);
// True under the CI run (environment variable CI): a missing reader is a
// failure there, not a skip.
bool imCi();

// Converts a file with LibreOffice headless into `ausOrdner`; `ziel` is the
// --convert-to argument ("fods", "csv:..."), `eingabefilter` an optional
// --infilter value. The profile lies in the folder that holds `ausOrdner`
// (the test's temporary folder), so that tests running side by side never
// share one, while the conversions of one test reuse it. Returns the path of
// the converted file, empty on failure.
QString libreOfficeUmwandeln(const QString& soffice, const QString& datei, const QString& ziel, const QString& ausOrdner,
                             const QString& eingabefilter = {});
// The same for several files in one LibreOffice run (their names must differ
// apart from the folder); the converted paths in their order, each empty
// where that file failed.
QStringList libreOfficeUmwandeln(const QString& soffice, const QStringList& dateien, const QString& ziel,
                                 const QString& ausOrdner, const QString& eingabefilter = {});

// The rows and cells of a CSV text as LibreOffice writes it: comma, double
// quotes around cells with a comma, quote or line break, quotes doubled.
QList<QStringList> csvZeilen(const QString& text);

// The text of a PDF by pages, read with `pdftotext -layout`; each line has
// its runs of blanks and tabs made one blank (the PDF writer may place a tab
// for a blank). Empty when the reader fails.
QStringList pdfSeiten(const QString& pdftotext, const QString& datei);

// The text of a PDF as Ghostscript's text device writes it; empty when the
// reader fails.
QString ghostscriptText(const QString& gs, const QString& datei);

} // namespace zv::test

// Finds an outside reader or ends the test: a skip, under CI a failure.
#define ZV_AUSSENLESER(variable, programm, paket)                                                                      \
    const QString variable = zv::test::leserSuchen(QStringLiteral(programm));                                         \
    if (variable.isEmpty()) {                                                                                          \
        const QString zvGrund = zv::test::leserFehltText(QStringLiteral(programm), QStringLiteral(paket));            \
        if (zv::test::imCi())                                                                                          \
            QFAIL(qPrintable(zvGrund));                                                                                \
        QSKIP(qPrintable(zvGrund));                                                                                    \
    }
