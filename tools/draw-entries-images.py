#!/usr/bin/env python3
"""Draws the message tab's entry icons and the free call's pictures (our own simple artwork) into
resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, rrect, poly, line, hexc, WHITE = d.Canvas, d.circle, d.ring, d.rrect, d.poly, d.line, d.hexc, d.WHITE


def handset(c, colour, x, y, s):
    # a telephone handset, s points across, its top-left corner at (x, y)
    k = s / 12.0
    c.shape(line(x + 2 * k, y + 2 * k, x + 4 * k, y + 4 * k, 2.4 * k), colour)
    c.shape(line(x + 8 * k, y + 8 * k, x + 10 * k, y + 10 * k, 2.4 * k), colour)
    c.shape(line(x + 3 * k, y + 3.5 * k, x + 8.5 * k, y + 9 * k, 1.6 * k), colour)


def disc(name, colour, draw, size=50):
    c = Canvas(size, size)
    c.shape(circle(size / 2, size / 2, size / 2), hexc(colour))
    draw(c)
    c.save(name)


def main():
    disc('job_msg_phone_icon', '#43a8fd', lambda c: handset(c, WHITE, 13, 13, 24))

    def people(c):
        c.shape(circle(19, 19, 5), WHITE)
        c.shape(circle(31, 19, 5), WHITE)
        c.shape(rrect(11, 26, 27, 36, 5), WHITE)
        c.shape(rrect(23, 26, 39, 36, 5), WHITE)
    disc('job_msg_circle_icon', '#35c279', people)

    def star(c):
        import math
        pts = []
        for i in range(10):
            r = 14 if i % 2 == 0 else 6
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((25 + r * math.cos(a), 26 + r * math.sin(a)))
        c.shape(poly(pts), WHITE)
    disc('job_jingxuan_iocn', '#ff5845', star)

    def bolt(c):
        c.shape(poly([(27, 10), (15, 27), (24, 27), (21, 40), (35, 22), (26, 22)]), WHITE)
    disc('job_msg_fastHire_icon', '#ff7700', bolt)

    # the small mark beside the interview entry's title
    c = Canvas(30, 14)
    c.shape(rrect(0, 0, 30, 14, 3), hexc('#ff7700'))
    c.shape(poly([(8, 3), (22, 3), (22, 5), (11, 11), (22, 11), (22, 12), (8, 12), (8, 10), (19, 4), (8, 4)]), WHITE)
    c.save('job_msg_fastHire_zvell')

    # the free call: an orange backdrop, rings round the phone, the phone, and the provider's mark
    c = Canvas(320, 504)
    c.shape(lambda x, y: True, hexc('#ff8a24'))
    c.shape(lambda x, y: y > 252, hexc('#ff7700'))
    c.save('zv_fpbg')
    c = Canvas(240, 240)
    c.shape(ring(120, 120, 120, 3), (1, 1, 1, 0.35))
    c.shape(ring(120, 120, 96, 3), (1, 1, 1, 0.55))
    c.shape(circle(120, 120, 72), (1, 1, 1, 0.9))
    c.save('zv_fpcl')
    c = Canvas(64, 64)
    handset(c, hexc('#ff7700'), 6, 6, 52)
    c.save('zv_fpp')
    c = Canvas(16, 16)
    c.shape(circle(8, 8, 8), hexc('#43a8fd'))
    handset(c, WHITE, 3, 3, 10)
    c.save('zv_ldicon')


if __name__ == '__main__':
    main()
