#pragma once

#include <QString>

namespace zv::bench {

// Writes an address list as an .xlsx of `zeilen` rows x `spalten` columns
// (1 to 26) on the sheet "Adressen": texts (most of them different in every
// row, some repeated), postcodes and amounts as numbers, a date column. Every
// text is a shared string, as spreadsheet programs write them, a repeated one
// once. Column A holds "A Müßig-Straße <row>/0", C the postcode, D the town.
// False when the file could not be written.
bool adressMappeErzeugen(const QString& pfad, int zeilen, int spalten);

} // namespace zv::bench
