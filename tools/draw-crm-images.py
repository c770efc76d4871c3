#!/usr/bin/env python3
"""Draws the customer tab's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, rrect, line, arc, poly, hexc, WHITE = (d.Canvas, d.circle, d.ring, d.rrect, d.line, d.arc, d.poly,
                                                             d.hexc, d.WHITE)

BROWN, ORANGE, GREEN = hexc('#87807a'), hexc('#ff7700'), hexc('#2ecc71')

def person(c, cx, top, color, scale=1.0):
    c.shape(circle(cx, top + 4 * scale, 3.6 * scale), color)
    c.shape(rrect(cx - 6.5 * scale, top + 9 * scale, cx + 6.5 * scale, top + 16 * scale, 4 * scale), color)

def envelope(c, color):
    c.shape(rrect(6, 9, 24, 21, 2), color)
    c.shape(line(7.5, 10.5, 15, 16, 1.4), WHITE)
    c.shape(line(22.5, 10.5, 15, 16, 1.4), WHITE)

def main():
    # the header bar's add button: a person with a plus, in the search button's brown
    c = Canvas(14, 14)
    person(c, 5.5, 1.5, BROWN, 0.75)
    c.shape(line(11, 5, 11, 11, 1.4), BROWN)
    c.shape(line(8, 8, 14, 8, 1.4), BROWN)
    c.save('addCostomerMiddle')
    # a contact row's button: add as a card (orange plus in a ring) ...
    c = Canvas(22, 22)
    c.shape(ring(11, 11, 10, 1.5), ORANGE)
    c.shape(line(6, 11, 16, 11, 1.8), ORANGE)
    c.shape(line(11, 6, 11, 16, 1.8), ORANGE)
    c.save('addCoutomerYellow_44')
    # ... or open its card (a green card with a person)
    c = Canvas(22, 22)
    c.shape(rrect(1, 4, 21, 18, 2.5), GREEN)
    person(c, 7, 6.5, WHITE, 0.55)
    c.shape(line(12, 9, 18, 9, 1.3), WHITE)
    c.shape(line(12, 13, 17, 13, 1.3), WHITE)
    c.save('customerInfo')
    # a card row's message button, plain and pressed
    for name, color in (('sendMsgImage', '#ff9a3c'), ('sendMsgImageHl', '#c45b00')):
        c = Canvas(30, 30)
        c.shape(circle(15, 15, 14), hexc(color))
        envelope(c, WHITE)
        c.shape(rrect(8.2, 10.8, 21.8, 19.2, 1), hexc(color))
        c.shape(line(8.2, 11, 15, 15.8, 1.4), WHITE)
        c.shape(line(21.8, 11, 15, 15.8, 1.4), WHITE)
        c.save(name)

if __name__ == '__main__':
    main()
