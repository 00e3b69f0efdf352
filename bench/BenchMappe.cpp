// The address workbook the benches read and import.

#include "bench/BenchMappe.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QHash>

#include <iterator>

namespace zv::bench {

namespace {

// Picked by row number modulo the list's length of 14, so a town returns every 14 rows: rows 1 and
// 15 both give Hamburg, row 14 gives Berlin.
const char* const kOrte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt", "Stuttgart", "Düsseldorf",
                             "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover", "Nürnberg"};

// toHtmlEscaped replaces the characters that would break the markup (<, >, & and the double
// quote). The UTF-8 bytes match the encoding named in the XML head.
QByteArray xml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// One letter for a column counted from 0, so 2 gives C and 25 gives Z. There is no second letter,
// which is where the limit of 26 columns comes from.
QByteArray spaltenName(int spalte)
{
    return QByteArray(1, char('A' + spalte));
}

// The entry is closed by the destructor when the function returns. That has to happen before the
// next part is opened, because a QuaZip has one open entry at a time.
bool teilSchreiben(QuaZip& zip, const QString& name, const QByteArray& inhalt)
{
    QuaZipFile datei(&zip);
    return datei.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) && datei.write(inhalt) == inhalt.size();
}

} // namespace

// The sheet is streamed row by row while its shared strings gather in memory. Their part is
// written last, since their number and text are known after the last row.
bool adressMappeErzeugen(const QString& pfad, int zeilen, int spalten)
{
    // Both strings are pasted into several parts: ns as a complete attribute with its quotes, rel
    // as the common start of the relationship types.
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QuaZip zip(pfad);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QByteArray typen = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";
    // The && chain stops at the first part that fails. The ids have to agree across parts: rId1 in
    // workbook.xml leads to the sheet through workbook.xml.rels. The second cellXfs entry has
    // index 1, which the date cells name as s="1".
    bool ok = teilSchreiben(zip, QStringLiteral("[Content_Types].xml"), typen)
              && teilSchreiben(zip, QStringLiteral("_rels/.rels"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                                   + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)")
              && teilSchreiben(zip, QStringLiteral("xl/workbook.xml"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><workbook )" + ns + R"( xmlns:r=")" + rel
                                   + R"("><sheets><sheet name="Adressen" sheetId="1" r:id="rId1"/></sheets></workbook>)")
              && teilSchreiben(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                                   + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + rel
                                   + R"(/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type=")" + rel
                                   + R"(/styles" Target="styles.xml"/></Relationships>)")
              && teilSchreiben(zip, QStringLiteral("xl/styles.xml"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet )" + ns
                                   + R"(><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)");
    if (!ok)
        return false;

    // A cell refers to a shared string by its position in this text. Appending an entry and
    // raising textNr therefore belong together; textNr is both the next index and the count so
    // far.
    QByteArray texte;
    int textNr = 0;
    QHash<QString, int> geteilt;
    {
        // This scope closes the sheet's entry before the shared strings open theirs.
        QuaZipFile blatt(&zip);
        if (!blatt.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml"))))
            return false;
        blatt.write(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )" + ns + "><sheetData>");
        // Rows collect here and go out once more than 1 MiB (1 << 20 bytes) has gathered, so
        // memory for the sheet stays bounded however many rows are asked for.
        QByteArray puffer;
        for (int z = 1; z <= zeilen; ++z) {
            puffer += "<row r=\"" + QByteArray::number(z) + "\">";
            for (int s = 0; s < spalten; ++s) {
                const QByteArray ref = spaltenName(s) + QByteArray::number(z);
                // Columns C, M and U hold plain numbers. C stays at five digits, from 10000 to
                // 99998; row 1 gives 10037. M and U run from 0 to 999.99; row 1 gives 0.13.
                if (s == 2 || s == 12 || s == 20) {
                    const double zahl = s == 2 ? 10000 + (z * 37) % 89999 : (z * 13 % 100000) / 100.0;
                    puffer += "<c r=\"" + ref + "\"><v>" + QByteArray::number(zahl, 'g', 10) + "</v></c>";
                    continue;
                }
                // Column J holds a day number from 40000 to 44999, which style 1 shows as a date.
                if (s == 9) {
                    puffer += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(40000 + z % 5000) + "</v></c>";
                    continue;
                }
                QString text;
                if (s == 3)
                    text = QString::fromUtf8(kOrte[z % std::size(kOrte)]);
                else if (s == 7)
                    text = z % 2 ? QStringLiteral("Herr") : QStringLiteral("Frau");
                else
                    text = QStringLiteral("%1 Müßig-Straße %2/%3").arg(spaltenName(s)).arg(z).arg(s);
                // Repeated texts (towns, salutations) are shared, as spreadsheet programs do.
                const bool wiederholt = s == 3 || s == 7;
                // Columns D and H are looked up in the hash; other texts get -1 and so a new
                // entry. With four columns, row 1 uses the indexes 0, 1 and 2 (Hamburg), and row
                // 15 points to 2 again.
                int nr = wiederholt ? geteilt.value(text, -1) : -1;
                if (nr < 0) {
                    texte += "<si><t>" + xml(text) + "</t></si>";
                    nr = textNr++;
                    if (wiederholt)
                        geteilt.insert(text, nr);
                }
                puffer += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(nr) + "</v></c>";
            }
            puffer += "</row>";
            if (puffer.size() > (1 << 20)) {
                blatt.write(puffer);
                puffer.clear();
            }
        }
        puffer += "</sheetData></worksheet>";
        if (blatt.write(puffer) != puffer.size())
            return false;
    }
    ok = teilSchreiben(zip, QStringLiteral("xl/sharedStrings.xml"),
                       R"(<?xml version="1.0" encoding="UTF-8"?><sst )" + ns + " count=\"" + QByteArray::number(textNr)
                           + "\" uniqueCount=\"" + QByteArray::number(textNr) + "\">" + texte + "</sst>");
    // Closing writes the archive's directory, so the error state is read after it.
    zip.close();
    return ok && zip.getZipError() == 0;
}

} // namespace zv::bench
