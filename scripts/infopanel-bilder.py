#!/usr/bin/env python3
"""Draws the four shared images of the information panels as 24-bit BMP
files: the help icon in two sizes and the open and close arrows of the
container box. Pure green (0x00FF00) is the transparent colour."""
import struct
import sys
from pathlib import Path

GRUEN = (0, 255, 0)
FRAGE = [  # 5 x 7 question mark
    ".###.",
    "#...#",
    "....#",
    "...#.",
    "..#..",
    ".....",
    "..#..",
]


def bmp(pfad, breite, hoehe, pixel):
    zeile = (breite * 3 + 3) & ~3
    daten = bytearray()
    for y in range(hoehe - 1, -1, -1):
        z = bytearray()
        for x in range(breite):
            r, g, b = pixel(x, y)
            z += bytes((b, g, r))
        z += b"\0" * (zeile - len(z))
        daten += z
    kopf = struct.pack("<2sIHHI", b"BM", 54 + len(daten), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, breite, hoehe, 1, 24, 0, len(daten), 2835, 2835, 0, 0)
    Path(pfad).write_bytes(kopf + info + daten)


def hilfe(breite, hoehe, skala):
    cx, cy = (breite - 1) / 2, (hoehe - 1) / 2
    radius = min(breite, hoehe) / 2 - 0.5
    gx0 = int(cx - 2.5 * skala + 0.5)
    gy0 = int(cy - 3.5 * skala + 0.5)

    def pixel(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return GRUEN
        gx, gy = (x - gx0) // skala, (y - gy0) // skala
        if 0 <= gx < 5 and 0 <= gy < 7 and x >= gx0 and y >= gy0 and FRAGE[gy][gx] == "#":
            return (255, 255, 255)
        if d > radius - 1.5:
            return (40, 70, 140)
        t = (x + y) / (breite + hoehe)
        return (int(70 + 60 * (1 - t)), int(110 + 70 * (1 - t)), int(190 + 50 * (1 - t)))

    return pixel


def pfeil(nach_links):
    def pixel(x, y):
        if x in (0, 15) or y in (0, 14):
            return (107, 86, 58)
        dx = x - 4 if not nach_links else 11 - x
        if 0 <= dx <= 6 and abs(y - 7) <= 6 - dx:
            return (255, 255, 255)
        return (184, 158, 124)

    return pixel


def main():
    ziel = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "components" / "infopanel")
    ziel.mkdir(parents=True, exist_ok=True)
    bmp(ziel / "IP_BITMAP_HILFE_2000_LARGE.bmp", 32, 32, hilfe(32, 32, 3))
    bmp(ziel / "IP_BITMAP_HILFE_2000_SMALL.bmp", 22, 20, hilfe(22, 20, 2))
    bmp(ziel / "IP_CONTAINER_BOX_2000_OPEN.bmp", 16, 15, pfeil(False))
    bmp(ziel / "IP_CONTAINER_BOX_2000_CLOSE.bmp", 16, 15, pfeil(True))


if __name__ == "__main__":
    main()
