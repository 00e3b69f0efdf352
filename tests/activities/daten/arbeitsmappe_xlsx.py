#!/usr/bin/env python3
"""Writes the .xlsx workbook of the workbook reader's tests (Arbeitsmappe.xlsx).

Run once by hand; the result is checked in. Only the standard library is used.
Sheets stand in the order "Kunden", "Adressen", while their files and
relation ids run the other way round, so the order must come from the
workbook part. "Kunden" holds one cell of every kind in row 3; "Adressen"
holds rows for the heading search (rows 2 and 4 tie, row 5 holds blanks only).
"""
import os
import sys
import zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
NS_R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>"""

ROOT_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

WORKBOOK = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook {NS} {NS_R}>
<workbookPr/>
<sheets>
<sheet name="Kunden" sheetId="2" r:id="rId2"/>
<sheet name="Adressen" sheetId="1" r:id="rId1"/>
</sheets>
</workbook>"""

WORKBOOK_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="{REL}/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="{REL}/styles" Target="styles.xml"/>
</Relationships>"""

# Styles: 0 general, 1 built-in date (14), 2 custom date and time,
# 3 custom currency (a number), 4 built-in time (20), 5 elapsed hours (a number).
STYLES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet {NS}>
<numFmts count="3">
<numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/>
<numFmt numFmtId="165" formatCode="#,##0.00\\ &quot;€&quot;;[Red]\\-#,##0.00\\ &quot;€&quot;"/>
<numFmt numFmtId="166" formatCode="[h]:mm"/>
</numFmts>
<cellXfs count="6">
<xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/>
<xf numFmtId="165" applyNumberFormat="1"/><xf numFmtId="20" applyNumberFormat="1"/><xf numFmtId="166" applyNumberFormat="1"/>
</cellXfs>
</styleSheet>"""

# 0 Name, 1 Ort, 2 rich text with a phonetic run that is not part of the
# text, 3 blanks, 4 Ende, 5 Liste, 6 Meier, 7 Bonn, 8 Schulz, 9 Köln,
# 10 a line break written as an escape.
SHARED = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst {NS} count="11" uniqueCount="11">
<si><t>Name</t></si>
<si><t>Ort</t></si>
<si><r><rPr><b/></rPr><t>Müller</t></r><r><t xml:space="preserve"> &amp; Söhne</t></r><rPh sb="0" eb="1"><t>ミュラー</t></rPh></si>
<si><t xml:space="preserve">   </t></si>
<si><t>Ende</t></si>
<si><t>Liste</t></si>
<si><t>Meier</t></si>
<si><t>Bonn</t></si>
<si><t>Schulz</t></si>
<si><t>Köln</t></si>
<si><t>Zeile 1_x000D_
Zeile 2</t></si>
</sst>"""


def sheet(rows):
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet {NS} {NS_R}><sheetData>{rows}</sheetData></worksheet>"""


KUNDEN = sheet(
    '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>1</v></c>'
    '<c r="C2" t="inlineStr"><is><t>Plz</t></is></c></row>'
    '<row r="3">'
    '<c r="A3" t="s"><v>2</v></c>'
    '<c r="B3"><v>42</v></c>'
    '<c r="C3" t="b"><v>1</v></c>'
    '<c r="D3" s="1"><v>45292</v></c>'
    '<c r="E3"><f>B3*2</f><v>84</v></c>'
    '<c r="F3" t="s"><v>3</v></c>'
    '<c r="G3" s="2"><v>45292.5</v></c>'
    '<c r="H3" t="str"><f>"A"&amp;"b"</f><v>Ab</v></c>'
    '<c r="I3" s="3"><v>1234.5</v></c>'
    '<c r="J3" s="4"><v>0.75</v></c>'
    '<c r="K3" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
    '<c r="L3" t="inlineStr"><is><r><t xml:space="preserve">Inline </t></r><r><rPr><i/></rPr><t>kursiv</t></r></is></c>'
    '<c><v>7</v></c>'
    '<c r="N3" s="5"><v>1.5</v></c>'
    '<c r="O3" t="s"><v>10</v></c>'
    '<c r="P3"><f>Q3</f></c>'
    '<c r="Z3" t="s"><v>4</v></c>'
    '<c r="AA3" t="inlineStr"><is><t>jenseits</t></is></c>'
    '</row>'
    '<row r="4"><c r="A4" t="inlineStr"><is><t>x</t></is></c><c r="B4" t="inlineStr"><is><t>y</t></is></c>'
    '<c r="C4" t="inlineStr"><is><t>z</t></is></c></row>')

ADRESSEN = sheet(
    '<row r="1"><c r="A1" t="s"><v>5</v></c></row>'
    '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>1</v></c>'
    '<c r="C2" t="inlineStr"><is><t>Plz</t></is></c></row>'
    '<row r="3"><c r="A3" t="s"><v>6</v></c><c r="B3" t="s"><v>7</v></c></row>'
    '<row r="4"><c r="A4" t="s"><v>8</v></c><c r="B4" t="s"><v>9</v></c><c r="C4"><v>50667</v></c></row>'
    '<row r="5"><c r="A5" t="s"><v>3</v></c><c r="B5" t="s"><v>3</v></c><c r="C5" t="s"><v>3</v></c>'
    '<c r="D5" t="inlineStr"><is><t xml:space="preserve">  </t></is></c></row>')


def main():
    ziel = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "Arbeitsmappe.xlsx")
    with zipfile.ZipFile(ziel, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in (("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
                           ("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
                           ("xl/styles.xml", STYLES), ("xl/sharedStrings.xml", SHARED),
                           ("xl/worksheets/sheet1.xml", ADRESSEN), ("xl/worksheets/sheet2.xml", KUNDEN)):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    main()
