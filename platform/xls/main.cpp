// zelvaris-xls: reads an .xls workbook with freexl and writes its sheets and
// cells to standard output, one line each, for the workbook reader of the
// program. It runs as a process of its own because the library can crash on
// a damaged file; the program then reports the file as unreadable instead.
//
//   B<TAB>sheet name
//   Z<TAB>sheet<TAB>row<TAB>column<TAB>kind<TAB>value     (sheet from 0, row and column from 1)
//
// Kinds: n number, t text, d date (YYYY-MM-DD), z date and time
// (YYYY-MM-DD HH:MM:SS), u time (HH:MM:SS). Backslash, tab, CR and LF in
// texts are written as \\, \t, \r and \n. Exit code 0, 2 for a wrong call,
// 3 when the library refuses the file, its reason in German on standard
// error.

#include <freexl.h>

#include <cstdio>
#include <string>

namespace {

void textSchreiben(const char* text)
{
    std::string aus;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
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
            aus += *p;
        }
    }
    std::fputs(aus.c_str(), stdout);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: zelvaris-xls DATEI\n");
        return 2;
    }
    const void* handle = nullptr;
    int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK)
        return abbrechen(handle, rc);
    unsigned int geschuetzt = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &geschuetzt) == FREEXL_OK && geschuetzt == FREEXL_BIFF_OBFUSCATED) {
        std::fprintf(stderr, "Die Datei ist mit einem Kennwort geschützt.\n");
        freexl_close(handle);
        return 3;
    }
    unsigned int blaetter = 0;
    rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &blaetter);
    if (rc != FREEXL_OK)
        return abbrechen(handle, rc);
    for (unsigned int b = 0; b < blaetter && b <= 0xFFFF; ++b) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(handle, static_cast<unsigned short>(b), &name);
        if (rc != FREEXL_OK)
            return abbrechen(handle, rc);
        std::fputs("B\t", stdout);
        textSchreiben(name ? name : "");
        std::fputc('\n', stdout);
    }
    for (unsigned int b = 0; b < blaetter && b <= 0xFFFF; ++b) {
        unsigned int zeilen = 0;
        unsigned short spalten = 0;
        rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(b));
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle, &zeilen, &spalten);
        if (rc != FREEXL_OK)
            return abbrechen(handle, rc);
        for (unsigned int z = 0; z < zeilen; ++z) {
            for (unsigned short s = 0; s < spalten; ++s) {
                FreeXL_CellValue zelle;
                if (freexl_get_cell_value(handle, z, s, &zelle) != FREEXL_OK)
                    continue;
                char art = 0;
                switch (zelle.type) {
                case FREEXL_CELL_INT:
                case FREEXL_CELL_DOUBLE:
                    art = 'n';
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    art = 't';
                    break;
                case FREEXL_CELL_DATE:
                    art = 'd';
                    break;
                case FREEXL_CELL_DATETIME:
                    art = 'z';
                    break;
                case FREEXL_CELL_TIME:
                    art = 'u';
                    break;
                default:
                    continue;
                }
                std::printf("Z\t%u\t%u\t%u\t%c\t", b, z + 1, unsigned(s) + 1, art);
                if (zelle.type == FREEXL_CELL_INT)
                    std::printf("%d", zelle.value.int_value);
                else if (zelle.type == FREEXL_CELL_DOUBLE)
                    std::printf("%.17g", zelle.value.double_value);
                else
                    textSchreiben(zelle.value.text_value ? zelle.value.text_value : "");
                std::fputc('\n', stdout);
            }
        }
    }
    freexl_close(handle);
    return std::fflush(stdout) == 0 ? 0 : 3;
}
