#!/usr/bin/env python3
"""Draws the customer card's and the function pages' pictures (our own simple artwork) into
resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, rrect, line, arc, poly, hexc, WHITE = (d.Canvas, d.circle, d.ring, d.rrect, d.line, d.arc, d.poly,
                                                             d.hexc, d.WHITE)

def handset(c, color):
    c.shape(arc(15, 15, 8, 3.2, 100, 260), color)
    c.shape(circle(12.2, 8.2, 2.6), color)
    c.shape(circle(12.2, 21.8, 2.6), color)

def banner(name, back, accent, draw):
    c = Canvas(292, 135)
    c.shape(rrect(0, 0, 292, 135, 8), hexc(back))
    c.shape(rrect(16, 16, 120, 119, 10), WHITE)
    draw(c, hexc(accent))
    c.shape(rrect(140, 40, 270, 52, 6), WHITE)
    c.shape(rrect(140, 64, 240, 74, 5), hexc('#ffffff', 0.7))
    c.shape(rrect(140, 86, 210, 96, 5), hexc('#ffffff', 0.7))
    c.save(name)

def main():
    # an orange plus in a ring, beside "添加跟进"
    c = Canvas(16, 16)
    c.shape(ring(8, 8, 7.5, 1.4), hexc('#ff7700'))
    c.shape(line(4.5, 8, 11.5, 8, 1.6), hexc('#ff7700'))
    c.shape(line(8, 4.5, 8, 11.5, 1.6), hexc('#ff7700'))
    c.save('addCoutomerYellow')
    # the call button, plain and pressed
    for name, color in (('callImage', '#4cb050'), ('callImageHl', '#35803a')):
        c = Canvas(30, 30)
        c.shape(circle(15, 15, 14), hexc(color))
        handset(c, WHITE)
        c.save(name)
    # three dots of the card menu in the navigation bar
    c = Canvas(24, 24)
    for x in (5, 12, 19):
        c.shape(circle(x, 12, 2.2), hexc('#ff7700'))
    c.save('morePoints')
    # the function list's rows
    banner('team_footprint', '#ff8a3d', '#ff7700',
           lambda c, a: [c.shape(poly([(48, 40), (60, 40), (64, 80), (44, 80)]), a),
                         c.shape(poly([(76, 56), (88, 56), (92, 96), (72, 96)]), a)])
    banner('team_recommend', '#4aa3df', '#2b7fc0',
           lambda c, a: [c.shape(circle(68, 58, 16), a), c.shape(rrect(44, 80, 92, 100, 10), a)])
    banner('team_registration', '#5cb85c', '#3d8b3d',
           lambda c, a: [c.shape(line(46, 68, 62, 86, 7), a), c.shape(line(62, 86, 94, 46, 7), a)])

if __name__ == '__main__':
    main()
