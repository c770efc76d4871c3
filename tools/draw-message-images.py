#!/usr/bin/env python3
"""Draws the message lists' pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, poly, line, ring, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.poly, d.line, d.ring, d.hexc, d.WHITE

def tile(name, colour, draw):
    c = Canvas(45, 45)
    c.shape(rrect(0, 0, 45, 45, 8), hexc(colour))
    draw(c)
    c.save(name)

def person(c, colour):
    c.shape(circle(22.5, 17, 7), colour)
    c.shape(lambda x, y: circle(22.5, 40, 14)(x, y) and y < 36, colour)

def main():
    # system notices: a bell
    tile('msgViewTableViewCell_system', '#4a90e2', lambda c: (
        c.shape(lambda x, y: circle(22.5, 22, 10)(x, y) and y < 28, WHITE),
        c.shape(rrect(10, 26, 35, 31, 2), WHITE), c.shape(circle(22.5, 34, 3), WHITE)))
    # team messages: a speech bubble
    tile('msgViewTableViewCell_tessel', '#ff7700', lambda c: (
        c.shape(rrect(9, 11, 36, 29, 5), WHITE), c.shape(poly([(14, 28), (22, 28), (13, 36)]), WHITE)))
    # visitors: footprints
    tile('msgViewTableViewCell_footprints', '#2bb673', lambda c: (
        c.shape(circle(17, 25, 5), WHITE), c.shape(circle(28, 19, 5), WHITE),
        c.shape(circle(15, 33, 2.5), WHITE), c.shape(circle(30, 27, 2.5), WHITE)))
    # recommendations: a star
    tile('userRecommend', '#f5a623', lambda c: c.shape(poly([(22.5, 8), (26.5, 18), (37, 18), (28.5, 24.5), (32, 35),
                                                              (22.5, 28.5), (13, 35), (16.5, 24.5), (8, 18), (18.5, 18)]), WHITE))
    # contacts, online and offline
    c = Canvas(45, 45); c.shape(circle(22.5, 22.5, 22.5), hexc('#5b9bd5')); person(c, WHITE); c.save('im_msg_resume_icon')
    c = Canvas(45, 45); c.shape(circle(22.5, 22.5, 22.5), hexc('#c4c7cc')); person(c, WHITE); c.save('im_msg_closeresume_icon')
    # a visitor's platform
    c = Canvas(14, 12); c.shape(rrect(0, 0, 14, 9, 1), hexc('#8a9099')); c.shape(rrect(1.5, 1.5, 12.5, 7.5, 0.5), WHITE)
    c.shape(rrect(4, 10, 10, 12, 0.5), hexc('#8a9099')); c.save('remind_msgfrom_pc')
    c = Canvas(8, 12); c.shape(rrect(0, 0, 8, 12, 1.5), hexc('#8a9099')); c.shape(rrect(1, 1.5, 7, 9.5, 0.5), WHITE)
    c.save('remind_msgfrom_mobile')
    # the list's arrow
    c = Canvas(8, 14); c.shape(line(1, 1, 7, 7, 1.6), hexc('#c4c7cc')); c.shape(line(7, 7, 1, 13, 1.6), hexc('#c4c7cc'))
    c.save('arrow_right')

def headers():
    # Base avatars: the background in pure blue and the figure in pure red, the two channels
    # the tints read.
    RED, BLUE = (1, 0, 0, 1), (0, 0, 1, 1)
    shapes = [
        lambda c: person(c, RED),
        lambda c: c.shape(circle(22.5, 22.5, 11), RED),
        lambda c: c.shape(rrect(11, 11, 34, 34, 4), RED),
        lambda c: c.shape(poly([(22.5, 9), (36, 34), (9, 34)]), RED),
        lambda c: (c.shape(circle(16, 22.5, 7), RED), c.shape(circle(29, 22.5, 7), RED)),
        lambda c: c.shape(ring(22.5, 22.5, 12, 5), RED),
        lambda c: c.shape(poly([(22.5, 8), (37, 22.5), (22.5, 37), (8, 22.5)]), RED),
        lambda c: (c.shape(line(10, 35, 35, 10, 6), RED), c.shape(line(10, 10, 35, 35, 6), RED)),
        lambda c: c.shape(rrect(9, 17, 36, 28, 5), RED),
    ]
    for i, draw in enumerate(shapes):
        c = Canvas(45, 45); c.shape(rrect(0, 0, 45, 45, 0.01), BLUE); draw(c); c.save('msg_header%d' % (i + 1))

if __name__ == '__main__':
    headers()
    main()
