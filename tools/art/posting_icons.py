#!/usr/bin/env python3
"""Draws the small posting icons (our own art) into resources/images as @2x PNGs."""
import math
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


def pin(x, y):
    cx, cy, r = 12, 10, 8
    d_circle = math.hypot(x - cx, y - cy) - r
    # the point below the circle
    d_tip = max(abs(x - cx) - (22 - y) * 0.55, y - 22, 10 - y)
    d = min(d_circle, d_tip)
    hole = math.hypot(x - cx, y - cy) - 3
    d = max(d, -hole)
    return (255, 120, 0, cover(d))


def ring(x, y):
    cx = cy = 18
    dist = math.hypot(x - cx, y - cy)
    d = abs(dist - 11) - 2.5
    angle = math.degrees(math.atan2(y - cy, x - cx))
    if -60 < angle < -20:  # a gap in the ring where the arrow head sits
        d = max(d, 1)
    head = max(abs(x - 29) + abs(y - 9) - 6, 0)
    return (245, 175, 30, cover(min(d, head - 0.5 if head == 0 else head)))


def badge(color):
    def shade(x, y):
        w, h, r = 35, 30, 5
        qx = max(abs(x - w / 2) - (w / 2 - r), 0)
        qy = max(abs(y - h / 2) - (h / 2 - r), 0)
        return color + (cover(math.hypot(qx, qy) - r),)
    return shade


png("publish_localization_ico", 24, 24, pin)
png("refreshYellow_btn", 36, 36, ring)
png("accurate", 35, 30, badge((67, 168, 253)))
png("stickie", 35, 30, badge((255, 120, 0)))
png("intelligent", 35, 30, badge((76, 190, 110)))
