#!/usr/bin/env python3
"""Draws the company editor's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, line, poly, rrect, hexc = d.Canvas, d.circle, d.line, d.poly, d.rrect, d.hexc

def main():
    orange, white, green = hexc('#ff7700'), hexc('#ffffff'), hexc('#3cb371')
    # the cover mark: an orange tab
    c = Canvas(28, 14)
    c.shape(rrect(0, 0, 28, 14, 3), orange)
    c.shape(rrect(5, 4, 23, 10, 1), white)
    c.shape(rrect(7, 5.5, 21, 8.5, 0.5), orange)
    c.save('firstImageSelectView_cover')
    # the status band's tick
    c = Canvas(16, 16)
    c.shape(circle(8, 8, 8), green)
    c.shape(line(4, 8.5, 7, 11.5, 1.6), white)
    c.shape(line(7, 11.5, 12, 5, 1.6), white)
    c.save('jobcompany_icon_checked')
    # three sample photos: a shop front, an office, people; drawn on a 90-point grid and shown at
    # 72 points, low enough that the photo sheet's captions clear its first button
    k = 72 / 90
    for i, colour in enumerate(('#f4a460', '#87ceeb', '#9acd32')):
        c = Canvas(72, 72)
        shape = c.shape
        c.shape = lambda inside, rgba, shape=shape: shape(lambda x, y: inside(x / k, y / k), rgba)
        c.shape(rrect(0, 0, 90, 90, 4), hexc(colour))
        if i == 0:
            c.shape(poly([(15, 40), (45, 15), (75, 40)]), white)
            c.shape(rrect(22, 40, 68, 78, 1), white)
            c.shape(rrect(38, 55, 52, 78, 1), hexc(colour))
        elif i == 1:
            c.shape(rrect(12, 50, 78, 56, 1), white)
            c.shape(rrect(30, 24, 60, 46, 2), white)
            c.shape(rrect(18, 56, 22, 78, 0), white)
            c.shape(rrect(68, 56, 72, 78, 0), white)
        else:
            for cx in (28, 45, 62):
                c.shape(circle(cx, 34, 8), white)
                c.shape(rrect(cx - 10, 46, cx + 10, 76, 6), white)
        c.save('companyOptionP%d' % (i + 1))

if __name__ == '__main__':
    main()
