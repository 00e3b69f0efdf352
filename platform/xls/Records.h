#pragma once

// Our own pass over an .xls file for zelvaris-xls: the workbook stream taken
// from its compound file (the OLE2 container), then its records (BIFF5 and
// BIFF8): sheets, number formats, cell styles and every cell that holds a
// value. Texts of text cells are left to the library; everything else is read
// here. Every length and position is checked against what is there, every
// chain of sectors against loops, so a damaged file ends with a reason.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace xls {

struct Blatt
{
    std::uint32_t position = 0; // of its first record in the stream
    bool arbeitsblatt = false;
};

struct Mappe
{
    std::vector<std::uint8_t> strom; // the workbook stream
    int biff = 8;                    // 5 or 8
    bool system1904 = false;
    std::uint16_t codepage = 1252; // of BIFF5 texts
    std::vector<std::pair<std::uint16_t, std::string>> formate; // number and code (UTF-8)
    std::vector<std::uint16_t> stilFormate;                     // the number format of each cell style
    std::vector<Blatt> alleBlaetter;
    std::vector<Blatt> arbeitsblaetter;
};

struct Zelle
{
    enum class Art { Zahl, Text, Formeltext, Wahrheitswert, Fehlerwert, Unlesbar };
    Art art = Art::Zahl;
    std::uint16_t zeile = 0; // from 0
    std::uint16_t spalte = 0;
    std::uint16_t stil = 0;
    double zahl = 0;
    std::string text; // Formeltext, Fehlerwert; the reason for Unlesbar
};

// Reads the file's workbook stream and its global records; false with the
// reason in German.
bool mappeLesen(const char* pfad, Mappe& mappe, std::string& grund);

// Hands every cell of the sheet that holds a value to `zelle`, in the order
// of the records; false with the reason in German.
bool zellenLesen(const Mappe& mappe, const Blatt& blatt, const std::function<void(const Zelle&)>& zelle,
                 std::string& grund);

} // namespace xls
