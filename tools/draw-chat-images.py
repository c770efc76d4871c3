#!/usr/bin/env python3
"""Draws the chat's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import math, os, struct, zlib, sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images')

def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

class Canvas:
    def __init__(self, w, h):  # size in points; pixels are twice that
        self.w, self.h = w * 2, h * 2
        self.px = [0.0] * (self.w * self.h * 4)
    def shape(self, inside, rgba, ss=3):
        r, g, b, a = rgba
        for y in range(self.h):
            for x in range(self.w):
                cov = 0
                for sy in range(ss):
                    for sx in range(ss):
                        if inside((x + (sx + .5) / ss) / 2, (y + (sy + .5) / ss) / 2): cov += 1
                if not cov: continue
                al = a * cov / (ss * ss)
                i = (y * self.w + x) * 4
                da = self.px[i + 3]
                oa = al + da * (1 - al)
                for k, c in enumerate((r, g, b)):
                    self.px[i + k] = (c * al + self.px[i + k] * da * (1 - al)) / oa if oa else 0
                self.px[i + 3] = oa
    def save(self, name):
        out = [max(0, min(255, int(round(v * 255)))) for v in self.px]
        png(os.path.join(OUT, name + '@2x.png'), self.w, self.h, out)

def rrect(x0, y0, x1, y1, r):
    def f(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1: return False
        cx = min(max(x, x0 + r), x1 - r); cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return f

def circle(cx, cy, r): return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r
def ring(cx, cy, r, t): return lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r
def poly(pts):
    def f(x, y):
        inside = False
        for i in range(len(pts)):
            (x1, y1), (x2, y2) = pts[i], pts[i - 1]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1: inside = not inside
        return inside
    return f
def line(x1, y1, x2, y2, t):
    def f(x, y):
        dx, dy = x2 - x1, y2 - y1
        l = dx * dx + dy * dy
        u = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / l)) if l else 0
        return (x - x1 - u * dx) ** 2 + (y - y1 - u * dy) ** 2 <= (t / 2) ** 2
    return f
def arc(cx, cy, r, t, a0, a1):
    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > t / 2: return False
        a = math.degrees(math.atan2(y - cy, x - cx))
        return a0 <= a <= a1
    return f
def hexc(h, a=1.0): return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, a)

ORANGE, GREY, WHITE, DARK = hexc('#ff7700'), hexc('#a5a6a7'), (1, 1, 1, 1), hexc('#555555')

def bubble(name, fill, border, right):
    # The tail sits in the top half, above the middle row that is stretched.
    c = Canvas(40, 44)
    body = rrect(8, 1, 39, 43, 8) if not right else rrect(1, 1, 32, 43, 8)
    tail = poly([(9, 10), (1, 14), (9, 18)]) if not right else poly([(31, 10), (39, 14), (31, 18)])
    if border:
        c.shape(lambda x, y: body(x, y) or tail(x, y), border)
        inner = rrect(8.7, 1.7, 38.3, 42.3, 7.3) if not right else rrect(1.7, 1.7, 31.3, 42.3, 7.3)
        itail = poly([(9.7, 10.8), (2.4, 14), (9.7, 17.2)]) if not right else poly([(30.3, 10.8), (37.6, 14), (30.3, 17.2)])
        c.shape(lambda x, y: inner(x, y) or itail(x, y), fill)
    else:
        c.shape(lambda x, y: body(x, y) or tail(x, y), fill)
    c.save(name)

def sound(name, color, frames, right):
    c = Canvas(18, 18)
    sign = 1 if right else -1
    cx = 3 if right else 15
    c.shape(circle(cx, 9, 2), color)
    if frames >= 2:
        c.shape(arc(cx, 9, 6, 1.8, -50, 50) if right else arc(cx, 9, 6, 1.8, 130, 180) , color)
        if not right: c.shape(arc(cx, 9, 6, 1.8, -180, -130), color)
    if frames >= 3:
        c.shape(arc(cx, 9, 11, 1.8, -45, 45) if right else arc(cx, 9, 11, 1.8, 135, 180), color)
        if not right: c.shape(arc(cx, 9, 11, 1.8, -180, -135), color)
    c.save(name)

def mic(c, color):
    c.shape(rrect(30, 12, 46, 44, 8), color)
    c.shape(arc(38, 36, 14, 3, 0, 180), color)
    c.shape(line(38, 50, 38, 60, 3), color)
    c.shape(line(30, 61, 46, 61, 3), color)

def main():
    os.makedirs(OUT, exist_ok=True)
    if len(sys.argv) > 1 and sys.argv[1] == 'bubbles':
        bubble('chatto_bg_normal', WHITE, hexc('#d8d9da'), False)
        bubble('chatfrom_bg_normal', hexc('#ff8a2a'), None, True)
        return
    bubble('chatto_bg_normal', WHITE, hexc('#d8d9da'), False)
    bubble('chatfrom_bg_normal', hexc('#ff8a2a'), None, True)
    for i in range(1, 4):
        sound('chat_other_sound%d' % i, DARK, i, False)
        sound('sound_w_%d' % i, WHITE, i, True)
    c = Canvas(80, 80); c.shape(rrect(0, 0, 80, 80, 6), hexc('#e4e5e6'))
    c.shape(rrect(22, 26, 58, 54, 3), hexc('#c2c3c4')); c.shape(poly([(24, 52), (36, 38), (46, 48), (50, 44), (56, 52)]), hexc('#f4f5f6'))
    c.shape(circle(50, 33, 3), hexc('#f4f5f6')); c.save('pic_loading')
    c = Canvas(65, 55); c.shape(rrect(0, 0, 65, 55, 5), hexc('#fff1e5')); c.shape(circle(32.5, 27.5, 15), ORANGE)
    c.shape(ring(32.5, 27.5, 8, 3), WHITE); c.save('bell_Qvlogo')
    for lvl in range(1, 8):
        c = Canvas(76, 76); mic(c, WHITE)
        for b in range(lvl):
            c.shape(rrect(52, 50 - b * 6, 52 + 4 + b * 2, 53 - b * 6, 1), WHITE)
        c.save('voiceRecord%02d' % lvl)
    c = Canvas(76, 76); mic(c, WHITE); c.save('voiceRecordStart')
    c = Canvas(76, 76); c.shape(poly([(38, 8), (70, 66), (6, 66)]), WHITE)
    c.shape(line(38, 28, 38, 48, 5), hexc('#999999')); c.shape(circle(38, 57, 3), hexc('#999999')); c.save('voiceRecordWarning')
    # input row icons, 30 x 30
    c = Canvas(30, 30); c.shape(ring(15, 15, 14, 1.5), GREY); c.shape(circle(11, 15, 2), GREY)
    c.shape(arc(11, 15, 6, 1.8, -50, 50), GREY); c.shape(arc(11, 15, 10, 1.8, -45, 45), GREY); c.save('im_sounds_normal')
    c = Canvas(30, 30); c.shape(ring(15, 15, 14, 1.5), GREY)
    for r in range(3):
        for k in range(5): c.shape(rrect(6 + k * 4, 9 + r * 4, 8.5 + k * 4, 11.5 + r * 4, .5), GREY)
    c.shape(rrect(9, 21, 21, 23, .5), GREY); c.save('im_keyboard_normal')
    c = Canvas(30, 30); c.shape(ring(15, 15, 14, 1.5), GREY); c.shape(rrect(7, 8, 23, 19, 3), GREY)
    c.shape(poly([(10, 18), (10, 23), (15, 18)]), GREY)
    for k in range(3): c.shape(circle(11 + k * 4, 13.5, 1.2), WHITE)
    c.save('im_message_normal')
    c = Canvas(30, 30); c.shape(ring(15, 15, 14, 1.5), GREY); c.shape(line(15, 8, 15, 22, 2), GREY)
    c.shape(line(8, 15, 22, 15, 2), GREY); c.save('add_normal')
    # function panel, 45 x 45
    def panel(name, draw):
        for suffix, bg in (('', WHITE), ('_pressed', hexc('#eeeeee'))):
            c = Canvas(45, 45); c.shape(rrect(0, 0, 45, 45, 8), hexc('#dcdddf')); c.shape(rrect(.5, .5, 44.5, 44.5, 7.5), bg)
            draw(c); c.save(name + suffix)
    panel('im_job_list', lambda c: [c.shape(rrect(13, 12 + k * 8, 32, 14.5 + k * 8, 1), ORANGE) for k in range(3)])
    panel('im_job_interview', lambda c: (c.shape(rrect(12, 13, 33, 33, 2), ORANGE), c.shape(rrect(14, 18, 31, 31, 1), WHITE),
                                         c.shape(line(16, 24, 29, 24, 1.5), ORANGE), c.shape(line(16, 28, 25, 28, 1.5), ORANGE)))
    panel('im_chat_pic', lambda c: (c.shape(rrect(11, 13, 34, 32, 2), ORANGE), c.shape(poly([(13, 30), (20, 21), (25, 26), (28, 23), (32, 30)]), WHITE),
                                    c.shape(circle(28, 18, 2), WHITE)))
    panel('im_camera', lambda c: (c.shape(rrect(11, 16, 34, 32, 3), ORANGE), c.shape(rrect(17, 13, 27, 17, 1), ORANGE),
                                  c.shape(circle(22.5, 24, 5), WHITE), c.shape(circle(22.5, 24, 3), ORANGE)))
    # picture emoticons
    for i in range(16):
        c = Canvas(63, 63)
        c.shape(circle(31.5, 31.5, 28), hexc('#ffcc33')); c.shape(circle(22, 25, 3.5), DARK); c.shape(circle(41, 25, 3.5), DARK)
        mouth = [arc(31.5, 34, 12, 3, 20, 160), arc(31.5, 52, 10, 3, -160, -20), line(22, 43, 41, 43, 3), circle(31.5, 42, 5)][i % 4]
        c.shape(mouth, DARK); c.save('face%d' % (1001 + i))
    # picture chat
    c = Canvas(96, 20); c.shape(poly([(0, 0), (96, 0), (88, 10), (96, 20), (0, 20)]), ORANGE); c.save('job_recommend')
    c = Canvas(10, 14); c.shape(circle(5, 5, 5), ORANGE); c.shape(poly([(1, 7), (9, 7), (5, 14)]), ORANGE)
    c.shape(circle(5, 5, 2), WHITE); c.save('location-pin')
    c = Canvas(115, 115); c.shape(circle(57.5, 57.5, 57.5), hexc('#dfe3e8')); c.shape(circle(57.5, 45, 20), hexc('#aab3bd'))
    c.shape(lambda x, y: circle(57.5, 105, 38)(x, y) and circle(57.5, 57.5, 57.5)(x, y), hexc('#aab3bd')); c.save('im_male_icon')
    c = Canvas(110, 375); c.shape(line(20, 360, 90, 30, 3), WHITE); c.shape(poly([(90, 10), (100, 40), (78, 34)]), WHITE)
    c.save('chatted_remind')

main()
