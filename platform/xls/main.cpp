// zelvaris-xls: reads an .xls workbook and writes its sheets and cells to
// standard output, one line each, for the workbook reader of the program,
// which uses it when LibreOffice is not there. It runs as a process of its
// own because the reading library can crash on a damaged file; the program
// then reports the file as unreadable instead.
//
// The library (freexl) checks the file and gives the sheet names and the
// texts. It leaves out formula results, booleans and error values and counts
// days after 1900 wrongly, so the cells themselves come from our own pass
// over the workbook's records (Records.h): every cell that holds a value is
// written, one that cannot be read as such, never left out.
//
//   B<TAB>sheet name
//   M<TAB>1904                         the workbook counts days from 1904
//   C<TAB>format<TAB>format code        a number format (format number from 0)
//   X<TAB>format                       the number format of the next cell style
//   Z<TAB>sheet<TAB>row<TAB>column<TAB>kind<TAB>value[<TAB>style]
//                                      (sheet from 0, row and column from 1)
//
// Kinds: t text; n number, its cell style (from 0) in the seventh field;
// b boolean (0 or 1); e error value ("#DIV/0!"); x a cell that cannot be
// read, the reason in German as its value. Backslash, tab, CR and LF in texts
// are written as \\, \t, \r and \n. Exit code 0, 2 for a wrong call, 3 when
// the file is refused, its reason in German on standard error.
//
// zelvaris-xls --nur-saetze DATEI runs our pass over the records alone and
// writes the number of cells (for the tests).

#include "Records.h"

#include <freexl.h>

#include <cstdio>
#include <string>

namespace {

std::string maskiert(const std::string& text)
{
    std::string aus;
    aus.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            aus += "\\\\";
            break;
        case '\t':
            aus += "\\t";
            break;
        case '\r':
            aus += "\\r";
            break;
        case '\n':
            aus += "\\n";
            break;
        default:
            aus += c;
        }
    }
    return aus;
}

// The library's error codes as the user reads them.
const char* fehlerText(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "Die Datei wurde nicht gefunden oder ist nicht lesbar.";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "Zum Lesen der Datei reicht der Arbeitsspeicher nicht.";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return "Die Datei ist keine Excel-Datei im alten Format (.xls) oder ihr Kopf ist beschädigt.";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return "Die Datei ist unvollständig.";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "Die Datei enthält keine Excel-Arbeitsmappe.";
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return "Die Datei enthält Texte in einer nicht lesbaren Zeichenkodierung.";
    case FREEXL_CRAFTED_FILE:
        return "Die Datei ist schwer beschädigt oder absichtlich manipuliert.";
    default:
        return "Die Datei ist beschädigt.";
    }
}

int abbrechen(const void* handle, int code)
{
    std::fprintf(stderr, "%s (Fehler %d)\n", fehlerText(code), code);
    if (handle)
        freexl_close(handle);
    return 3;
}

int ablehnen(const void* handle, const std::string& grund)
{
    std::fprintf(stderr, "%s\n", grund.c_str());
    if (handle)
        freexl_close(handle);
    return 3;
}

// The text of a text cell as the library reads it; false when it has none.
bool bibliotheksText(const void* handle, const xls::Zelle& z, std::string& text)
{
    FreeXL_CellValue wert;
    if (freexl_get_cell_value(handle, z.zeile, z.spalte, &wert) != FREEXL_OK)
        return false;
    if ((wert.type != FREEXL_CELL_TEXT && wert.type != FREEXL_CELL_SST_TEXT) || !wert.value.text_value)
        return false;
    text = wert.value.text_value;
    return true;
}

} // namespace

// Our own pass alone, without the library, over every sheet: for the tests,
// which feed it damaged files and require it to end with a reason, never to
// crash (the library may).
int nurSaetze(const char* pfad)
{
    xls::Mappe mappe;
    std::string grund;
    if (!xls::mappeLesen(pfad, mappe, grund))
        return ablehnen(nullptr, grund);
    unsigned long zellen = 0;
    for (const xls::Blatt& blatt : mappe.alleBlaetter) {
        if (!xls::zellenLesen(mappe, blatt, [&](const xls::Zelle&) { ++zellen; }, grund))
            return ablehnen(nullptr, grund);
    }
    std::printf("%lu\n", zellen);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--nur-saetze")
        return nurSaetze(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: zelvaris-xls DATEI\n");
        return 2;
    }
    const void* handle = nullptr;
    int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK)
        return abbrechen(handle, rc);
    unsigned int geschuetzt = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &geschuetzt) == FREEXL_OK && geschuetzt == FREEXL_BIFF_OBFUSCATED)
        return ablehnen(handle, "Die Datei ist mit einem Kennwort geschützt.");
    unsigned int blaetter = 0;
    rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &blaetter);
    if (rc != FREEXL_OK)
        return abbrechen(handle, rc);

    xls::Mappe mappe;
    std::string grund;
    if (!xls::mappeLesen(argv[1], mappe, grund))
        return ablehnen(handle, grund);
    // The library lists the sheets of the workbook in its order: every sheet,
    // or the worksheets alone.
    const std::vector<xls::Blatt>* blattListe = nullptr;
    if (blaetter == mappe.alleBlaetter.size())
        blattListe = &mappe.alleBlaetter;
    else if (blaetter == mappe.arbeitsblaetter.size())
        blattListe = &mappe.arbeitsblaetter;
    else
        return ablehnen(handle, "Die Datei ist beschädigt: ihre Blätter sind nicht eindeutig.");

    for (unsigned int b = 0; b < blaetter; ++b) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(handle, static_cast<unsigned short>(b), &name);
        if (rc != FREEXL_OK)
            return abbrechen(handle, rc);
        std::printf("B\t%s\n", maskiert(name ? name : "").c_str());
    }
    if (mappe.system1904)
        std::fputs("M\t1904\n", stdout);
    for (const auto& [nummer, code] : mappe.formate)
        std::printf("C\t%u\t%s\n", unsigned(nummer), maskiert(code).c_str());
    for (const std::uint16_t format : mappe.stilFormate)
        std::printf("X\t%u\n", unsigned(format));

    for (unsigned int b = 0; b < blaetter; ++b) {
        rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(b));
        if (rc != FREEXL_OK)
            return abbrechen(handle, rc);
        const auto schreiben = [&](const xls::Zelle& z) {
            std::printf("Z\t%u\t%u\t%u\t", b, unsigned(z.zeile) + 1, unsigned(z.spalte) + 1);
            std::string text;
            switch (z.art) {
            case xls::Zelle::Art::Zahl:
                std::printf("n\t%.17g\t%u\n", z.zahl, unsigned(z.stil));
                return;
            case xls::Zelle::Art::Wahrheitswert:
                std::printf("b\t%d\n", z.zahl != 0 ? 1 : 0);
                return;
            case xls::Zelle::Art::Fehlerwert:
                std::printf("e\t%s\n", maskiert(z.text).c_str());
                return;
            case xls::Zelle::Art::Unlesbar:
                std::printf("x\t%s\n", maskiert(z.text).c_str());
                return;
            case xls::Zelle::Art::Formeltext:
                std::printf("t\t%s\n", maskiert(z.text).c_str());
                return;
            case xls::Zelle::Art::Text:
                if (bibliotheksText(handle, z, text))
                    std::printf("t\t%s\n", maskiert(text).c_str());
                else
                    std::fputs("x\tText in einer nicht lesbaren Form\n", stdout);
                return;
            }
        };
        if (!xls::zellenLesen(mappe, (*blattListe)[b], schreiben, grund))
            return ablehnen(handle, grund);
    }
    freexl_close(handle);
    return std::fflush(stdout) == 0 ? 0 : 3;
}
