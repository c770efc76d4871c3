#!/usr/bin/env python3
"""Draws the mine tab's and my information's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, poly, rrect, hexc = d.Canvas, d.circle, d.ring, d.line, d.poly, d.rrect, d.hexc

def row_icon(name, colour, draw):
    c = Canvas(17, 17)
    c.shape(rrect(0, 0, 17, 17, 3.5), hexc(colour))
    draw(c, hexc('#ffffff'))
    c.save(name)

def main():
    white, grey, orange = hexc('#ffffff'), hexc('#c8cacc'), hexc('#ff7700')
    # the disclosure arrow at a row's right end
    c = Canvas(8, 13)
    c.shape(line(1.5, 1.5, 6.5, 6.5, 1.4), hexc('#c7c7cc'))
    c.shape(line(6.5, 6.5, 1.5, 11.5, 1.4), hexc('#c7c7cc'))
    c.save('publish_arrowicon')
    # row icons: funds (a coin), settings (a gear), fast hire (a bolt), micro-recruiting (a page),
    # sharing (a gift), the operation entry (a flag)
    row_icon('mineFundOptionIcon', '#f5a623', lambda c, w: (c.shape(ring(8.5, 8.5, 5.5, 1.3), w),
                                                           c.shape(rrect(7.8, 5.5, 9.2, 11.5, 0), w)))
    def gear(c, w):
        for i in range(4):
            c.shape(rrect(7.3, 2.5, 9.7, 14.5, 0.5) if i % 2 == 0 else rrect(2.5, 7.3, 14.5, 9.7, 0.5), w)
        c.shape(circle(8.5, 8.5, 4.2), w)
        c.shape(circle(8.5, 8.5, 1.8), hexc('#7f8c8d'))
    row_icon('mineSettingOptionIcon', '#7f8c8d', gear)
    row_icon('mineFastHireIcon', '#e74c3c', lambda c, w: c.shape(poly([(10, 2.5), (4.5, 9.5), (8.3, 9.5), (7, 14.5),
                                                                        (12.5, 7.5), (8.7, 7.5)]), w))
    row_icon('job_setting_small', '#3498db', lambda c, w: (c.shape(rrect(4.5, 3, 12.5, 14, 1), w),
                                                          c.shape(rrect(6, 6, 11, 6.9, 0), hexc('#3498db')),
                                                          c.shape(rrect(6, 8.5, 11, 9.4, 0), hexc('#3498db')),
                                                          c.shape(rrect(6, 11, 9.5, 11.9, 0), hexc('#3498db'))))
    row_icon('job_setting_operation', '#e91e63', lambda c, w: (c.shape(rrect(3.5, 7, 13.5, 14, 0.8), w),
                                                              c.shape(rrect(3, 5, 14, 7.5, 0.8), w),
                                                              c.shape(rrect(7.8, 5, 9.2, 14, 0), hexc('#e91e63'))))
    row_icon('imSettingOperation', '#9b59b6', lambda c, w: (c.shape(rrect(4, 3, 5.3, 14.5, 0), w),
                                                           c.shape(poly([(5.3, 3.5), (13.5, 6), (5.3, 8.8)]), w)))
    # the company logos: a building on light grey
    for name, (wd, ht) in (('company_logo', (80, 60)), ('companyImg_logo', (60, 60))):
        c = Canvas(wd, ht)
        c.shape(rrect(0, 0, wd, ht, 4), hexc('#edeff1'))
        cx = wd / 2
        c.shape(rrect(cx - 14, ht / 2 - 16, cx + 14, ht / 2 + 18, 1.5), hexc('#b0b6bc'))
        for r in range(3):
            for k in range(3):
                x, y = cx - 10 + k * 8, ht / 2 - 12 + r * 9
                c.shape(rrect(x, y, x + 4.5, y + 5, 0.5), white)
        c.save(name)
    # the default avatar: a person on orange
    c = Canvas(75, 75)
    c.shape(rrect(0, 0, 75, 75, 10), orange)
    c.shape(circle(37.5, 29, 12), white)
    c.shape(poly([(15, 66), (20, 50), (30, 44), (45, 44), (55, 50), (60, 66)]), white)
    c.save('Icon')
    # the picture view's backdrop: soft hills under a sun
    c = Canvas(160, 120)
    c.shape(rrect(0, 0, 160, 120, 0), hexc('#edeff1'))
    c.shape(circle(120, 35, 12), grey)
    c.shape(poly([(0, 120), (0, 85), (45, 55), (90, 95), (115, 75), (160, 105), (160, 120)]), grey)
    c.save('myself_topbg')

if __name__ == '__main__':
    main()
