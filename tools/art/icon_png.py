"""Shared helpers of the icon scripts: writes a shaded RGBA picture as an @2x PNG into resources/images."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")


def png(name, w, h, shade):
    rows = b""
    for y in range(h):
        row = b"\x00"
        for x in range(w):
            r, g, b, a = shade(x + 0.5, y + 0.5)
            row += bytes((r, g, b, max(0, min(255, int(a)))))
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + "@2x.png"), "wb") as f:
        f.write(data)


def cover(d):  # signed distance (negative inside) to coverage
    return max(0.0, min(1.0, 0.5 - d)) * 255
