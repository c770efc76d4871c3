#!/usr/bin/env python3
"""Draws the message tab's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, poly, line, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.poly, d.line, d.hexc, d.WHITE

def handset(c, colour):
    # a telephone handset in a ring
    c.shape(line(9, 10, 12, 13, 3.2), colour)
    c.shape(line(17, 18, 20, 21, 3.2), colour)
    c.shape(line(10.5, 12, 17, 19.5, 2.0), colour)

def call(name, ring, fill):
    c = Canvas(30, 30)
    c.shape(circle(15, 15, 14), hexc(ring))
    c.shape(circle(15, 15, 12.5), hexc(fill))
    handset(c, hexc(ring))
    c.save(name)

def main():
    call('job_callphone_normal', '#ff7700', '#ffffff')
    call('job_callphone_pressed', '#c45b00', '#ffe3c8')
    # the company prompt's close cross, white on the dark bar
    c = Canvas(16, 16)
    c.shape(line(4, 4, 12, 12, 1.6), WHITE)
    c.shape(line(12, 4, 4, 12, 1.6), WHITE)
    c.save('jobgrab_close')

if __name__ == '__main__':
    main()
