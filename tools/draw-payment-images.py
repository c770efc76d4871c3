#!/usr/bin/env python3
"""Draws the payment module's alert, back and title pictures (our own simple artwork) into
resources/PayQv.bundle as @2x PNGs. Texts are set with pango-view in the shipped CJK font."""
import importlib.util, os, struct, subprocess, tempfile, zlib

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('chatimages', os.path.join(here, 'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, line, rrect, hexc = d.Canvas, d.line, d.rrect, d.hexc
OUT = os.path.join(here, '..', 'resources', 'PayQv.bundle')

def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if t == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and ctype == 6, 'pango-view gives 8-bit RGBA'
        elif t == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line_ = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line_[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if f == 1: line_[i] = (line_[i] + a) & 255
            elif f == 2: line_[i] = (line_[i] + b) & 255
            elif f == 3: line_[i] = (line_[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line_[i] = (line_[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line_)
        prev = line_
    return w, h, rows

def text(c, s, size_pt, colour, bold=True, centre=None):
    """Sets the text centred on the canvas, or on `centre` (x, y in points; sizes in points; the
    canvas is @2x)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 't.png')
        font = 'Noto Sans CJK SC %s%d' % ('Bold ' if bold else '', size_pt * 2)
        subprocess.run(['pango-view', '--font=' + font, '--text=' + s, '--background=transparent',
                        '--foreground=' + colour, '--margin=0', '--pixels', '-q', '-o', out], check=True)
        w, h, rows = read_png(out)
    x0, y0 = (c.w - w) // 2, (c.h - h) // 2
    if centre: x0, y0 = int(round(centre[0] * 2 - w / 2)), int(round(centre[1] * 2 - h / 2))
    for y in range(h):
        for x in range(w):
            px, py = x0 + x, y0 + y
            if not (0 <= px < c.w and 0 <= py < c.h): continue
            r, g, b, a = (v / 255 for v in rows[y][x * 4:x * 4 + 4])
            if a == 0: continue
            i = (py * c.w + px) * 4
            da = c.px[i + 3]
            oa = a + da * (1 - a)
            for k, v in enumerate((r, g, b)):
                c.px[i + k] = (v * a + c.px[i + k] * da * (1 - a)) / oa
            c.px[i + 3] = oa

def save(c, name):
    out = [max(0, min(255, int(round(v * 255)))) for v in c.px]
    d.png(os.path.join(OUT, name + '@2x.png'), c.w, c.h, out)

def main():
    os.makedirs(OUT, exist_ok=True)
    white, orange, grey = hexc('#ffffff'), hexc('#ff7700'), hexc('#e2e2e2')
    # the card: white, rounded, a thin border
    c = Canvas(280, 233)
    c.shape(rrect(0, 0, 280, 233, 8), hexc('#d9d9d9'), ss=1)
    c.shape(rrect(0.5, 0.5, 279.5, 232.5, 7.5), white, ss=1)
    save(c, 'alert_bg')
    for name, w, h, fill, colour, label in (('close_button', 249, 45, orange, '#ffffff', '关闭'),
                                            ('cancel_button', 120, 42, grey, '#555555', '取消'),
                                            ('continue_button', 120, 42, orange, '#ffffff', '继续')):
        c = Canvas(w, h)
        c.shape(rrect(0, 0, w, h, 5), fill, ss=1)
        text(c, label, 15, colour)
        save(c, name)
    # the back chevron, white on the dark bar
    c = Canvas(10, 25)
    c.shape(line(8.5, 5, 2, 12.5, 2), white)
    c.shape(line(2, 12.5, 8.5, 20, 2), white)
    save(c, 'back')
    for name, w, h, label in (('title_view', 80, 18, 'Qv支付'), ('recharge_title', 62, 19, 'Qv充值')):
        c = Canvas(w, h)
        text(c, label, 13, '#ffffff')
        save(c, name)

if __name__ == '__main__':
    main()
