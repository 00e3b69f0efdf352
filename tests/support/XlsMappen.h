#pragma once

// The .xls fixtures of the workbook tests, made by real programs: lo.xls by
// LibreOffice from tests/support/xls_mappen.py's lo.fods (formulas computed
// by LibreOffice), xlwt.xls and xlwt_kurz.xls by python3-xlwt (see the
// script's head), each with what LibreOffice shows of it, read from its own
// CSV conversion.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zv::test {

struct XlsMappen
{
    QString lo, xlwt, xlwtKurz;
    // By path: the first sheet's rows as LibreOffice shows their cells.
    QHash<QString, QList<QStringList>> gezeigt;
    QString fehler; // empty when everything was made
};

// A python3 that has xlwt; empty when there is none.
QString pythonMitXlwt();

// Makes the fixtures in `ordner` with LibreOffice `soffice`.
XlsMappen xlsMappenErzeugen(const QString& soffice, const QString& ordner);

// The cell (row and column from 1) as LibreOffice shows it; empty outside.
QString gezeigt(const XlsMappen& mappen, const QString& datei, int zeile, int spalte);

// Whether a value as the workbook reader gives it is what LibreOffice shows:
// numbers with a decimal point, dates as dd.MM.yyyy (with hh:mm), booleans as
// TRUE/FALSE or 1/0 as its number format says, error values as their text.
bool wieGezeigt(const QVariant& wert, const QString& gezeigt);

} // namespace zv::test
