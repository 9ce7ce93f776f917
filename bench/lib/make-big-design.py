#!/usr/bin/env python3
"""Writes one large ANSI design for the converter's bound: rows of block art in many colours,
every run of glyphs with its own SGR, until the file holds SIZE bytes (default 1.4 MB).

    bench/lib/make-big-design.py FILE [SIZE]

The same arguments always give the same bytes."""
import sys

path = sys.argv[1]
size = int(sys.argv[2]) if len(sys.argv) > 2 else 1_400_000
glyphs = b"\xdb\xdb\xb0\xb1\xb2\xdc\xdf "
state = 12345
out = bytearray(b"\x1b[2J")
while len(out) < size:
    column = 0
    while column < 80:
        state = (state * 1103515245 + 12345) % 2**32
        run = 1 + (state >> 16) % 6
        bold = "1;" if (state >> 8) % 3 == 0 else ""
        out += f"\x1b[0;{bold}3{(state >> 4) % 8};4{(state >> 12) % 8}m".encode()
        glyph = glyphs[(state >> 20) % len(glyphs)]
        for _ in range(min(run, 80 - column)):
            out.append(glyph)
            column += 1
out += b"\x1b[0m"
with open(path, "wb") as f:
    f.write(out[: max(size, 0)] if len(out) > size + 64 else out)
