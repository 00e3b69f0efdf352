#!/usr/bin/python3
"""Writes the .xls workbook of the workbook reader's tests (Arbeitsmappe.xls).

Run once by hand with Debian's python3-xlwt (apt-get install python3-xlwt);
the result is checked in, so neither is needed to build or test. Sheets
"Kunden" and "Adressen" as in Arbeitsmappe.xlsx, with the cell kinds that
the format can hold.

Beschaedigt.xls is the same file with one byte changed (offset 2183, inside
the workbook stream), a damage on which the reading library crashes.
"""
import datetime
import os
import sys

import xlwt


def main():
    ziel = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "Arbeitsmappe.xls")
    mappe = xlwt.Workbook(encoding="utf-8")
    datum = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    datum_zeit = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")

    kunden = mappe.add_sheet("Kunden")
    for spalte, text in enumerate(("Name", "Ort", "Plz")):
        kunden.write(1, spalte, text)
    kunden.write(2, 0, "Müller & Söhne")
    kunden.write(2, 1, 42)
    kunden.write(2, 2, True)
    kunden.write(2, 3, datetime.date(2024, 1, 1), datum)
    kunden.write(2, 4, datetime.datetime(2024, 1, 1, 12, 0), datum_zeit)
    kunden.write(2, 5, "   ")
    kunden.write(2, 6, 3.25)
    kunden.write(2, 25, "Ende")
    kunden.write(2, 26, "jenseits")

    adressen = mappe.add_sheet("Adressen")
    adressen.write(0, 0, "Liste (xls)")
    for zeile, werte in ((1, ("Name", "Ort", "Plz")), (2, ("Meier", "Bonn")), (3, ("Schulz", "Köln", 50667)),
                         (4, ("   ", "   ", "   ", "  "))):
        for spalte, wert in enumerate(werte):
            adressen.write(zeile, spalte, wert)
    mappe.save(ziel)

    with open(ziel, "rb") as f:
        daten = bytearray(f.read())
    daten[2183] = 198
    with open(os.path.join(os.path.dirname(ziel), "Beschaedigt.xls"), "wb") as f:
        f.write(daten)


if __name__ == "__main__":
    main()
