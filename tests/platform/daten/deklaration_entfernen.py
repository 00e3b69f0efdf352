#!/usr/bin/env python3
"""Copies a .docx or .odt package with the XML declaration taken off the start
of every XML part (the declaration is optional), the entries otherwise as they
were: deklaration_entfernen.py QUELLE ZIEL"""
import re
import sys
import zipfile

DEKLARATION = re.compile(rb'^\s*<\?xml[^>]*\?>\s*')

with zipfile.ZipFile(sys.argv[1]) as quelle, zipfile.ZipFile(sys.argv[2], 'w') as ziel:
    for info in quelle.infolist():
        daten = quelle.read(info)
        if info.filename.endswith(('.xml', '.rels')):
            daten = DEKLARATION.sub(b'', daten)
        ziel.writestr(info, daten)
