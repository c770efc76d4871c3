#!/usr/bin/env python3
"""Draws the login panel's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

_spec = importlib.util.spec_from_file_location(
    'chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'draw-chat-images.py'))
ci = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ci)
Canvas, rrect, circle, ring, poly, line, hexc = ci.Canvas, ci.rrect, ci.circle, ci.ring, ci.poly, ci.line, ci.hexc
WHITE = (1, 1, 1, 1)

def main():
    c = Canvas(11, 11)
    c.shape(line(1.5, 1.5, 9.5, 9.5, 1.4), hexc('#999999')); c.shape(line(9.5, 1.5, 1.5, 9.5, 1.4), hexc('#999999'))
    c.save('register_btn_close')
    c = Canvas(20, 20)
    c.shape(circle(10, 10, 10), hexc('#3cb034'))
    c.shape(line(5.5, 10, 8.8, 13.3, 2), WHITE); c.shape(line(8.8, 13.3, 14.5, 6.8, 2), WHITE)
    c.save('login3rd_icon_authsucceed')
    c = Canvas(75, 75)
    c.shape(rrect(0, 0, 75, 75, 16), hexc('#ff7700'))
    c.shape(ring(37.5, 33, 16, 5), WHITE)
    c.shape(line(47, 43, 58, 56, 6), WHITE)
    c.save('login_img_logo')
    c = Canvas(16, 16)
    c.shape(poly([(3, 5), (13, 5), (8, 11)]), hexc('#aaaaaa'))
    c.save('login_gray_arrow')
    c = Canvas(16, 16)
    c.shape(ring(8, 8, 7, 1.2), hexc('#bbbbbb'))
    c.save('login_checkbox_nml')
    c = Canvas(16, 16)
    c.shape(circle(8, 8, 7), hexc('#ff7700'))
    c.shape(line(4.5, 8, 7, 10.5, 1.6), WHITE); c.shape(line(7, 10.5, 11.5, 5.5, 1.6), WHITE)
    c.save('login_checkbox_hl')
    for name, colour in (('qq', '#2eb0f0'), ('weixin', '#3cb034'), ('weibo', '#e6162d')):
        c = Canvas(50, 50)
        c.shape(circle(25, 25, 25), hexc(colour))
        c.shape(ring(25, 25, 13, 3), WHITE)
        c.save('login3rd_icon_' + name)

if __name__ == '__main__':
    main()
