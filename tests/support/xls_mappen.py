#!/usr/bin/python3
"""Writes the sources of the .xls fixtures of the workbook tests into FOLDER.

xls_mappen.py FOLDER writes
  lo.fods    a spreadsheet that LibreOffice turns into lo.xls: formulas
             (numbers, booleans, errors =1/0 and =NA(), a text), boolean
             constants, the date 31.12.9999, a date with time, a fraction and
             a text of 320 characters; the formulas carry no results, so that
             LibreOffice computes them before it writes the .xls;
  xlwt.xls   the same kinds written by python3-xlwt, which stores no formula
             results, with a text of 18,000 characters;
  xlwt_kurz.xls  xlwt.xls without its long text.
Every data row holds other values, so that first and last differ.
"""
import datetime
import sys

import xlwt

ordner = sys.argv[1]
lang = " ".join("Wort%03d" % i for i in range(64))  # 511 characters
sehr_lang = " ".join("Lang%04d" % i for i in range(2000))  # 17,999 characters

KOPF = ["Name", "Summe", "Wahr", "Fehler", "NV", "Datum", "Lang", "Textformel", "Bruch", "Falsch", "Zeitpunkt"]
ZEILEN = [
    # name, summand, fraction, date, text
    ("Müller", 40, 3.25, datetime.date(9999, 12, 31), lang),
    ("Schulz", 7, -0.5, datetime.date(1900, 3, 1), "kurz"),
    ("Zimmermann & Söhne", 1000, 12345.75, datetime.date(2100, 3, 1), lang[::-1]),
]


def fods():
    def text(t):
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % (
            t.replace("&", "&amp;").replace("<", "&lt;"))

    def formel(f):
        return '<table:table-cell table:formula="of:=%s"/>' % f.replace("&", "&amp;").replace('"', "&quot;")

    zeilen = ["<table:table-row>" + "".join(text(k) for k in KOPF) + "</table:table-row>"]
    for nr, (name, summand, bruch, datum, langtext) in enumerate(ZEILEN, start=2):
        zellen = [
            text(name),
            formel("%d+2" % summand),
            formel("[.I%d]>0" % nr),
            formel("1/0") if nr % 2 == 0 else formel("[.B%d]*2" % nr),
            formel("NA()"),
            '<table:table-cell table:style-name="datum" office:value-type="date" office:date-value="%s"/>'
            % datum.isoformat(),
            text(langtext),
            formel('"ab"&"%s"' % name[:3]),
            '<table:table-cell office:value-type="float" office:value="%r"/>' % bruch,
            '<table:table-cell office:value-type="boolean" office:boolean-value="%s"/>'
            % ("false" if nr % 2 == 0 else "true"),
            '<table:table-cell table:style-name="zeit" office:value-type="date" office:date-value="2024-01-0%dT12:30:00"/>'
            % nr,
        ]
        zeilen.append("<table:table-row>" + "".join(zellen) + "</table:table-row>")
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="D"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
  <number:date-style style:name="DZ"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
  <style:style style:name="datum" style:family="table-cell" style:data-style-name="D"/>
  <style:style style:name="zeit" style:family="table-cell" style:data-style-name="DZ"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="Adressen">
%s
 </table:table></office:spreadsheet></office:body>
</office:document>
""" % "\n".join(zeilen)


def xlwt_mappe(pfad, sehr_langer_text):
    mappe = xlwt.Workbook(encoding="utf-8")
    blatt = mappe.add_sheet("Adressen")
    datum = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    zeit = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")
    for spalte, k in enumerate(KOPF):
        blatt.write(0, spalte, k)
    for z, (name, summand, bruch, tag, langtext) in enumerate(ZEILEN, start=1):
        blatt.write(z, 0, name)
        blatt.write(z, 1, xlwt.Formula("%d+2" % summand))
        blatt.write(z, 7, xlwt.Formula('"ab"&"%s"' % name[:3]))
        blatt.write(z, 2, bruch > 0)
        blatt.row(z).set_cell_error(3, 0x07 if z % 2 else 0x0F)  # #DIV/0!, #VALUE!
        blatt.row(z).set_cell_error(4, 0x2A)  # #N/A
        blatt.write(z, 5, tag, datum)
        blatt.write(z, 6, sehr_lang if sehr_langer_text and z == 1 else langtext)
        blatt.write(z, 8, bruch)
        blatt.write(z, 9, z % 2 == 0)
        blatt.write(z, 10, datetime.datetime(2024, 1, z + 1, 12, 30), zeit)
    mappe.save(pfad)


with open(ordner + "/lo.fods", "w", encoding="utf-8") as f:
    f.write(fods())
xlwt_mappe(ordner + "/xlwt.xls", True)
xlwt_mappe(ordner + "/xlwt_kurz.xls", False)
