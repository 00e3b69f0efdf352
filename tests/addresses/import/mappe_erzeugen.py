#!/usr/bin/env python3
"""Writes the small workbooks of the address import tests.

mappe_erzeugen.py FOLDER writes FOLDER/adressen.xlsx (shared and inline
strings, numbers, a date, a cached formula, an empty row that ends the data)
and FOLDER/abgeschnitten.xlsx (the same, cut off in the middle).
"""
import datetime
import sys
import zipfile
from xml.sax.saxutils import escape

folder = sys.argv[1]
shared = ["Name", "Plz", "Betrag", "Datum", "Formel", "Notiz", "Holzbau", "müller", "Nach der Leerzeile"]


def s(ref, text):
    return '<c r="%s" t="s"><v>%d</v></c>' % (ref, shared.index(text))


def n(ref, value, style=None):
    st = ' s="%d"' % style if style is not None else ""
    return '<c r="%s"%s><v>%s</v></c>' % (ref, st, value)


serial = (datetime.date(2024, 3, 1) - datetime.date(1899, 12, 30)).days
rows = {
    1: [s("A1", "Name"), s("B1", "Plz"), s("C1", "Betrag"), s("D1", "Datum"), s("E1", "Formel"), s("F1", "Notiz")],
    2: [s("A2", "Holzbau"), n("B2", 904021), n("C2", 12.5), n("D2", serial, 1),
        '<c r="E2"><f>B2/2-447299.5</f><v>4711</v></c>',
        '<c r="F2" t="inlineStr"><is><t>inline &amp; gut</t></is></c>'],
    3: [s("A3", "müller"), n("B3", 4711)],
    5: [s("A5", "Nach der Leerzeile")],
}
sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
         '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         + "".join('<row r="%d">%s</row>' % (r, "".join(c)) for r, c in sorted(rows.items()))
         + "</sheetData></worksheet>")
parts = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Adressen" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
        '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
        '</Relationships>',
    "xl/sharedStrings.xml":
        '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
        % (len(shared), len(shared)) + "".join("<si><t>%s</t></si>" % escape(t) for t in shared) + "</sst>",
    "xl/styles.xml":
        '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>',
    "xl/worksheets/sheet1.xml": sheet,
}
path = folder + "/adressen.xlsx"
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text.encode("utf-8"))
data = open(path, "rb").read()
open(folder + "/abgeschnitten.xlsx", "wb").write(data[: len(data) // 2])
