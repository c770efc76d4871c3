#!/usr/bin/env python3
"""Draws the small posting icons (our own art) into resources/images as @2x PNGs."""
import math

from icon_png import cover, png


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


def glyph(kind):
    grey = (150, 150, 150)

    def seg(x, y, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - t * vx, y - ay - t * vy)

    def shade(x, y):
        c = 18
        r = math.hypot(x - c, y - c)
        if kind == "update":
            d = abs(r - 11) - 1.8
            if x > c and y < c - 4:
                d = max(d, 1)
            d = min(d, seg(x, y, 29, 8, 29, 15) - 1.8, seg(x, y, 29, 15, 22, 15) - 1.8)
        elif kind == "look":
            d = min(abs(math.hypot((x - c) / 1.5, y - c) - 7) - 1.5, r - 3.5)
        elif kind == "share":
            d = min(seg(x, y, c, 7, c, 25) - 1.8, seg(x, y, c, 7, c - 6, 13) - 1.8, seg(x, y, c, 7, c + 6, 13) - 1.8,
                    seg(x, y, 8, 22, 8, 29) - 1.8, seg(x, y, 8, 29, 28, 29) - 1.8, seg(x, y, 28, 29, 28, 22) - 1.8)
        elif kind == "close":
            d = min(seg(x, y, 9, 9, 27, 27), seg(x, y, 27, 9, 9, 27)) - 1.8
        else:  # modify: a pencil
            d = min(seg(x, y, 10, 26, 26, 10) - 2.5, seg(x, y, 8, 28, 12, 28) - 1.5)
        return grey + (cover(d),)
    return shade


for name in ("update", "look", "share", "close", "modify"):
    png("desk_msg_%s_48" % name, 36, 36, glyph(name))
png("publish_localization_ico", 24, 24, pin)
png("refreshYellow_btn", 36, 36, ring)
png("accurate", 35, 30, badge((67, 168, 253)))
png("stickie", 35, 30, badge((255, 120, 0)))
png("intelligent", 35, 30, badge((76, 190, 110)))
