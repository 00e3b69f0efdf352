#!/usr/bin/env python3
"""Reads a .docx or .odt package for tst_textverarbeitung and prints JSON:
every entry (name, method, CRC, hash of the stored bytes), the text of each
paragraph per XML part, and the user field values of an .odt. Exits with 1
when an XML part is not well-formed."""
import hashlib
import json
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile

W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
TX = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
OF = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'


def roh(datei, info):
    """The bytes of an entry as stored (compressed) in the file."""
    datei.seek(info.header_offset)
    kopf = datei.read(30)
    namenlaenge, extralaenge = struct.unpack('<HH', kopf[26:30])
    datei.seek(info.header_offset + 30 + namenlaenge + extralaenge)
    return datei.read(info.compress_size)


def docx_text(el):
    teile = []
    for kind in el:
        if kind.tag == W + 'p':
            continue
        if kind.tag == W + 't':
            teile.append(kind.text or '')
        elif kind.tag == W + 'tab' and el.tag == W + 'r':
            teile.append('\t')
        elif kind.tag in (W + 'br', W + 'cr'):
            teile.append('\n')
        else:
            teile.append(docx_text(kind))
    return ''.join(teile)


def odt_text(el):
    teile = [el.text or '']
    for kind in el:
        if kind.tag in (TX + 'p', TX + 'h'):
            pass
        elif kind.tag == TX + 's':
            teile.append(' ' * int(kind.get(TX + 'c', '1')))
        elif kind.tag == TX + 'tab':
            teile.append('\t')
        elif kind.tag == TX + 'line-break':
            teile.append('\n')
        else:
            teile.append(odt_text(kind))
        teile.append(kind.tail or '')
    return ''.join(teile)


def main(pfad):
    ergebnis = {'eintraege': [], 'absaetze': {}, 'benutzerfelder': {}}
    with zipfile.ZipFile(pfad) as z, open(pfad, 'rb') as datei:
        for info in z.infolist():
            ergebnis['eintraege'].append({
                'name': info.filename, 'methode': info.compress_type, 'crc': info.CRC,
                'roh': hashlib.sha256(roh(datei, info)).hexdigest(),
                'inhalt': hashlib.sha256(z.read(info)).hexdigest()})
        odt = 'mimetype' in z.namelist()
        for name in z.namelist():
            if not re.fullmatch(r'(word/[^/]+|content|styles)\.xml', name):
                continue
            try:
                wurzel = ET.fromstring(z.read(name))
            except ET.ParseError as e:
                print(f'{name}: {e}', file=sys.stderr)
                return 1
            if odt:
                absaetze = [odt_text(p) for p in wurzel.iter() if p.tag in (TX + 'p', TX + 'h')]
                for feld in wurzel.iter(TX + 'user-field-decl'):
                    ergebnis['benutzerfelder'][feld.get(TX + 'name')] = feld.get(OF + 'string-value')
            else:
                absaetze = [docx_text(p) for p in wurzel.iter(W + 'p')]
            ergebnis['absaetze'][name] = absaetze
    print(json.dumps(ergebnis, ensure_ascii=False))
    return 0


sys.exit(main(sys.argv[1]))
