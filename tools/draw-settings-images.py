#!/usr/bin/env python3
"""Draws the icons of the settings and mine-tab rows, the profile row's logos and the rows' arrow
(our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, math, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, poly, rrect, arc, hexc = d.Canvas, d.circle, d.ring, d.line, d.poly, d.rrect, d.arc, d.hexc

WHITE = hexc('#ffffff')


def tile(name, colour, draw):
    # A 17-point rounded tile in the row's colour with a white sign on it.
    c = Canvas(17, 17)
    c.shape(rrect(0, 0, 17, 17, 4), hexc(colour))
    draw(c, hexc(colour))
    c.save(name)


def bell(c, bg):
    c.shape(circle(8.5, 7.5, 4), WHITE)
    c.shape(rrect(4.5, 7.5, 12.5, 11.5, 0), WHITE)
    c.shape(rrect(3, 11, 14, 12.5, 0.7), WHITE)
    c.shape(circle(8.5, 13.6, 1.5), WHITE)
    c.shape(circle(8.5, 3.2, 1), WHITE)


def bubble(c, bg):
    c.shape(rrect(2.5, 3, 14.5, 11.5, 2.5), WHITE)
    c.shape(poly([(4.5, 10.5), (8, 10.5), (4, 14.5)]), WHITE)
    for y in (5.8, 8.6):
        c.shape(line(5, y, 12, y, 1.1), bg)


def star(c, bg):
    pts = []
    for i in range(10):
        r = 6.3 if i % 2 == 0 else 2.7
        a = math.radians(-90 + 36 * i)
        pts.append((8.5 + r * math.cos(a), 9 + r * math.sin(a)))
    c.shape(poly(pts), WHITE)


def question(c, bg):
    c.shape(arc(8.5, 6.6, 2.9, 1.8, -200, 75), WHITE)
    c.shape(line(9.3, 9.3, 8.5, 10.6, 1.8), WHITE)
    c.shape(circle(8.5, 13.4, 1.1), WHITE)


def pencil(c, bg):
    c.shape(line(5.5, 11.5, 12, 5, 2.8), WHITE)
    c.shape(poly([(3.4, 13.6), (4.2, 10.4), (6.6, 12.8)]), WHITE)
    c.shape(line(11, 6, 12.5, 4.5, 2.8), hexc('#d8f3f0'))
    c.shape(line(3, 14.5, 14, 14.5, 0.9), WHITE)


def info(c, bg):
    c.shape(ring(8.5, 8.5, 6, 1.3), WHITE)
    c.shape(circle(8.5, 5.6, 1), WHITE)
    c.shape(rrect(7.7, 7.5, 9.3, 12.2, 0.4), WHITE)


def bolt(c, bg):
    c.shape(poly([(9.8, 2.5), (4.5, 9.5), (8.2, 9.5), (7, 14.5), (12.5, 7.3), (8.8, 7.3)]), WHITE)


def coin(c, bg):
    c.shape(circle(8.5, 8.5, 6), WHITE)
    c.shape(line(5.8, 4.8, 8.5, 8.3, 1.2), bg)
    c.shape(line(11.2, 4.8, 8.5, 8.3, 1.2), bg)
    c.shape(line(8.5, 8.3, 8.5, 12.6, 1.2), bg)
    c.shape(line(6.3, 9, 10.7, 9, 1), bg)
    c.shape(line(6.3, 10.9, 10.7, 10.9, 1), bg)


def briefcase(c, bg):
    c.shape(rrect(6, 2.8, 11, 6, 1.2), WHITE)
    c.shape(rrect(7.2, 4, 9.8, 6, 0.3), bg)
    c.shape(rrect(2.5, 5.5, 14.5, 13.5, 1.6), WHITE)
    c.shape(line(2.5, 8.8, 14.5, 8.8, 0.8), bg)
    c.shape(rrect(7.5, 8, 9.5, 10, 0.4), WHITE)


def share(c, bg):
    for a, b in (((5, 8.5), (12, 4.5)), ((5, 8.5), (12, 12.5))):
        c.shape(line(a[0], a[1], b[0], b[1], 1.2), WHITE)
    for x, y in ((5, 8.5), (12, 4.5), (12, 12.5)):
        c.shape(circle(x, y, 2.1), WHITE)


def gift(c, bg):
    c.shape(rrect(3, 6.5, 14, 9, 0.6), WHITE)
    c.shape(rrect(4, 9.5, 13, 14.5, 0.6), WHITE)
    c.shape(rrect(7.8, 6.5, 9.2, 14.5, 0), bg)
    c.shape(ring(6.6, 4.8, 1.8, 1), WHITE)
    c.shape(ring(10.4, 4.8, 1.8, 1), WHITE)


def gear(c, bg):
    for i in range(8):
        a = math.radians(45 * i)
        x0, y0 = 8.5 + 3.5 * math.cos(a), 8.5 + 3.5 * math.sin(a)
        x1, y1 = 8.5 + 6.3 * math.cos(a), 8.5 + 6.3 * math.sin(a)
        c.shape(line(x0, y0, x1, y1, 2.4), WHITE)
    c.shape(circle(8.5, 8.5, 4.8), WHITE)
    c.shape(circle(8.5, 8.5, 2), bg)


def building(name, background, body, windows):
    # The company's default logo: a building on a square.
    c = Canvas(65, 65)
    c.shape(rrect(0, 0, 65, 65, 3), hexc(background))
    c.shape(rrect(14, 18, 38, 52, 1.5), hexc(body))
    c.shape(rrect(38, 30, 52, 52, 1.5), hexc(body))
    for row in range(4):
        for col in range(3):
            x, y = 17.5 + col * 7, 22 + row * 7
            c.shape(rrect(x, y, x + 3.5, y + 3.5, 0.5), hexc(windows))
    for row in range(2):
        c.shape(rrect(42, 34 + row * 7, 48, 37.5 + row * 7, 0.5), hexc(windows))
    c.shape(rrect(23, 45, 29, 52, 0.5), hexc(windows))
    c.shape(rrect(10, 51.5, 56, 53, 0.5), hexc(body))
    c.save(name)


def main():
    tile('imSettingRemind', '#ff7a1a', bell)
    tile('imSettingBriefnews', '#35b36f', bubble)
    tile('imSettingAppraisal', '#f5b400', star)
    tile('imSettingProblem', '#3d8fe0', question)
    tile('imSettingFeedback', '#1fb0a2', pencil)
    tile('imSettingAbout', '#8a7fdc', info)
    tile('mineFastHireIcon', '#ff5a3c', bolt)
    tile('mineFundOptionIcon', '#f29b16', coin)
    tile('job_setting_small', '#2fa7d8', briefcase)
    tile('job_setting_operation', '#4f86e8', share)
    tile('imSettingOperation', '#e8508a', gift)
    tile('mineSettingOptionIcon', '#8e939b', gear)
    # The rows' arrow: a grey chevron.
    c = Canvas(8, 13)
    c.shape(line(1.5, 1.5, 6.3, 6.5, 1.5), hexc('#c4c6c9'))
    c.shape(line(6.3, 6.5, 1.5, 11.5, 1.5), hexc('#c4c6c9'))
    c.save('publish_arrowicon')
    building('company_logo', '#e7eaee', '#b3bcc6', '#e7eaee')
    building('companyImg_logo', '#fff0e3', '#ffb072', '#fff0e3')
    # The picture view's background while its picture loads: a faint landscape.
    c = Canvas(40, 30)
    c.shape(poly([(4, 26), (15, 12), (23, 21), (28, 16), (36, 26)]), hexc('#d6dade'))
    c.shape(circle(30, 8, 3), hexc('#d6dade'))
    c.save('myself_topbg')


if __name__ == '__main__':
    main()
