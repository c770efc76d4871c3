#!/usr/bin/env python3
"""Draws the phone bar's button pictures (our own simple artwork) into resources/images as @2x
PNGs: 20 points, so that the picture (10 points from the top) clears the caption below it in the
50-point bar."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, rrect, poly, line, hexc = d.Canvas, d.circle, d.ring, d.rrect, d.poly, d.line, d.hexc

ORANGE, GREY = hexc('#ff7700'), hexc('#a5a6a7')
SIZE = 20


def icon(name, colour, draw):
    c = Canvas(SIZE, SIZE)
    c.shape(ring(SIZE / 2, SIZE / 2, SIZE / 2, 1.2), colour)
    draw(c, colour)
    c.save(name)


def handset(c, colour):
    c.shape(line(6, 6, 7.6, 7.6, 2.2), colour)
    c.shape(line(12.4, 12.4, 14, 14, 2.2), colour)
    c.shape(line(6.8, 7.2, 12.8, 13.2, 1.4), colour)


def envelope(c, colour):
    body = rrect(5, 6.5, 15, 13.5, 1)
    inner = rrect(6, 7.5, 14, 12.5, 0.4)
    c.shape(lambda x, y: body(x, y) and not inner(x, y), colour)
    c.shape(line(6, 7.5, 10, 10.5, 1), colour)
    c.shape(line(14, 7.5, 10, 10.5, 1), colour)


def bubble(c, colour):
    c.shape(rrect(5, 6, 15, 12.5, 2.5), colour)
    c.shape(poly([(7, 12), (10, 12), (6.5, 15)]), colour)
    for x in (7.5, 10, 12.5):
        c.shape(circle(x, 9.25, 0.9), (1, 1, 1, 1))


def main():
    icon('job_phone_icon', ORANGE, handset)
    icon('job_chat_icon', GREY, envelope)
    icon('job_sms_icon', GREY, bubble)


if __name__ == '__main__':
    main()
