#!/usr/bin/env python3
"""Writes the large or hostile .xlsx workbooks of the workbook reader's tests.

Run by the tests into a temporary folder (the files are too large to check in):

  arbeitsmappen_erzeugen.py zeilen ZIEL N [KAPUTT]  N rows of five cells (inline and
                                                   shared texts, numbers); from row
                                                   KAPUTT on the XML is broken
  arbeitsmappen_erzeugen.py bombe ZIEL             a sheet inflating to 2.5 GB from
                                                   about 2.5 MB, its size told truly
  arbeitsmappen_erzeugen.py bombe-verdeckt ZIEL    the same, its size told as 1,000 bytes
  arbeitsmappen_erzeugen.py entitaeten ZIEL        a sheet with a DTD of nested entities
  arbeitsmappen_erzeugen.py texte ZIEL             shared texts of 270 MB, stored unpacked
  arbeitsmappen_erzeugen.py abgeschnitten ZIEL     a workbook cut off in the middle

Only the standard library is used; the zip is written by hand so that sizes
can be told falsely and a bomb is made without inflating it.
"""
import struct
import sys
import zlib

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

FESTE_TEILE = [
    ("_rels/.rels",
     f'<Relationships xmlns="{PKG}"><Relationship Id="r1" Type="{REL}/officeDocument" '
     'Target="xl/workbook.xml"/></Relationships>'),
    ("xl/workbook.xml",
     f'<workbook {NS} xmlns:r="{REL}"><sheets><sheet name="Adressen" sheetId="1" r:id="rB"/>'
     '</sheets></workbook>'),
    ("xl/_rels/workbook.xml.rels",
     f'<Relationships xmlns="{PKG}"><Relationship Id="rB" Type="{REL}/worksheet" '
     f'Target="worksheets/sheet1.xml"/><Relationship Id="rT" Type="{REL}/sharedStrings" '
     'Target="sharedStrings.xml"/></Relationships>'),
]


class Eintrag:
    """One zip entry: its packed pieces (an iterable of bytes), CRC and sizes."""

    def __init__(self, name, methode, stuecke, crc, gepackt, entpackt):
        self.name = name.encode()
        self.methode = methode
        self.stuecke = stuecke
        self.crc = crc
        self.gepackt = gepackt
        self.entpackt = entpackt


def gepackt(name, daten):
    if isinstance(daten, str):
        daten = daten.encode()
    z = zlib.compressobj(6, zlib.DEFLATED, -15)
    roh = z.compress(daten) + z.flush()
    return Eintrag(name, 8, [roh], zlib.crc32(daten), len(roh), len(daten))


def schreiben(ziel, eintraege, kuerzen_auf=None):
    verzeichnis = b""
    with open(ziel, "wb") as f:
        for e in eintraege:
            pos = f.tell()
            f.write(struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, e.methode, 0, 0x21, e.crc,
                                e.gepackt, e.entpackt, len(e.name), 0) + e.name)
            for s in e.stuecke:
                f.write(s)
            verzeichnis += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, e.methode, 0, 0x21,
                                       e.crc, e.gepackt, e.entpackt, len(e.name), 0, 0, 0, 0, 0,
                                       pos) + e.name
        anfang = f.tell()
        f.write(verzeichnis)
        f.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(eintraege), len(eintraege),
                            len(verzeichnis), anfang, 0))
        if kuerzen_auf is not None:
            f.truncate(int(f.tell() * kuerzen_auf))


def mappe(ziel, blatt, texte="<sst " + NS + "/>", kuerzen_auf=None):
    teile = [gepackt(n, t) for n, t in FESTE_TEILE]
    teile.append(texte if isinstance(texte, Eintrag) else gepackt("xl/sharedStrings.xml", texte))
    teile.append(blatt if isinstance(blatt, Eintrag) else gepackt("xl/worksheets/sheet1.xml", blatt))
    schreiben(ziel, teile, kuerzen_auf)


def zeilen(ziel, anzahl, kaputt_ab=None):
    texte = f'<sst {NS} count="3" uniqueCount="3"><si><t>Köln</t></si><si><t>Bonn</t></si>' \
            '<si><t>Düsseldorf</t></si></sst>'
    teile = [f"<worksheet {NS}><sheetData>"]
    for r in range(1, anzahl + 1):
        if kaputt_ab is not None and r >= kaputt_ab:
            teile.append(f'<row r="{r}"><c r="A{r}"><v>1</v></x>')
            break
        teile.append(f'<row r="{r}"><c r="A{r}" t="inlineStr"><is><t>Firma Nummer {r} GmbH &amp; Co. KG</t></is></c>'
                     f'<c r="B{r}" t="inlineStr"><is><t>Hauptstraße {r % 300 + 1}</t></is></c>'
                     f'<c r="C{r}" t="s"><v>{r % 3}</v></c><c r="D{r}"><v>{r}.5</v></c>'
                     f'<c r="E{r}" t="inlineStr"><is><t>Bemerkung zu Zeile {r}: Müller, Größe</t></is></c></row>')
    else:
        teile.append("</sheetData></worksheet>")
    mappe(ziel, "".join(teile), texte)


def bombe(ziel, verdeckt):
    """2,500 blocks of 1 MB of blanks between two rows, each block packed once
    and repeated: a flush before each makes them independent."""
    kopf = f'<worksheet {NS}><sheetData><row r="1"><c r="A1"><v>1</v></c></row>'.encode()
    block = b" " * (1 << 20)
    fuss = b'<row r="2"><c r="A2"><v>2</v></c></row></sheetData></worksheet>'
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    roh_kopf = z.compress(kopf) + z.flush(zlib.Z_FULL_FLUSH)
    roh_block = z.compress(block) + z.flush(zlib.Z_FULL_FLUSH)
    roh_fuss = z.compress(fuss) + z.flush()
    anzahl = 2500
    crc = zlib.crc32(kopf)
    for _ in range(anzahl):
        crc = zlib.crc32(block, crc)
    crc = zlib.crc32(fuss, crc)
    entpackt = len(kopf) + anzahl * len(block) + len(fuss)
    stuecke = [roh_kopf] + [roh_block] * anzahl + [roh_fuss]
    blatt = Eintrag("xl/worksheets/sheet1.xml", 8, stuecke, crc, sum(len(s) for s in stuecke),
                    1000 if verdeckt else entpackt)
    mappe(ziel, blatt)


def entitaeten(ziel):
    dtd = '<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">' + "".join(
        f'<!ENTITY {chr(98 + i)} "{("&" + chr(97 + i) + ";") * 10}">' for i in range(8)) + "]>"
    mappe(ziel, dtd + f'<worksheet {NS}><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&i;</t></is></c>'
                      '</row></sheetData></worksheet>')


def texte(ziel):
    """Distinct texts (no packing would help), stored as they are."""
    stuecke = [f'<sst {NS}>'.encode()]
    groesse = len(stuecke[0])
    i = 0
    while groesse < 270 << 20:
        stueck = "".join(f"<si><t>Text {j:09d} einer langen Liste</t></si>" for j in range(i, i + 10000)).encode()
        stuecke.append(stueck)
        groesse += len(stueck)
        i += 10000
    stuecke.append(b"</sst>")
    groesse += 6
    crc = 0
    for s in stuecke:
        crc = zlib.crc32(s, crc)
    mappe(ziel, f'<worksheet {NS}><sheetData/></worksheet>',
          Eintrag("xl/sharedStrings.xml", 0, stuecke, crc, groesse, groesse))


def main():
    art, ziel = sys.argv[1], sys.argv[2]
    if art == "zeilen":
        zeilen(ziel, int(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else None)
    elif art in ("bombe", "bombe-verdeckt"):
        bombe(ziel, art == "bombe-verdeckt")
    elif art == "entitaeten":
        entitaeten(ziel)
    elif art == "texte":
        texte(ziel)
    elif art == "abgeschnitten":
        mappe(ziel, f'<worksheet {NS}><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>',
              kuerzen_auf=0.6)
    else:
        sys.exit(f"unbekannte Art {art}")


if __name__ == "__main__":
    main()
