#!/usr/bin/env python3
"""Draws the account optimisation's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, hexc = d.Canvas, d.circle, d.ring, d.line, d.hexc

def main():
    # the percentage's dial: a white face in a pale ring, with ticks around it
    c = Canvas(155, 155)
    c.shape(circle(77.5, 77.5, 50), hexc('#ffffff'))
    c.shape(ring(77.5, 77.5, 56, 3), hexc('#ffffff', 0.6))
    import math
    for i in range(24):
        a = i * math.pi / 12
        x1, y1 = 77.5 + 62 * math.cos(a), 77.5 + 62 * math.sin(a)
        x2, y2 = 77.5 + 70 * math.cos(a), 77.5 + 70 * math.sin(a)
        c.shape(line(x1, y1, x2, y2, 2), hexc('#ffffff', 0.5))
    c.save('job_optimization')
    # the done tick
    c = Canvas(18, 18)
    c.shape(circle(9, 9, 8.5), hexc('#2ecc71'))
    c.shape(line(4.5, 9.5, 7.8, 12.6, 1.8), hexc('#ffffff'))
    c.shape(line(7.8, 12.6, 13.6, 6, 1.8), hexc('#ffffff'))
    c.save('item_selected')
    # the white back chevron of the course's clear bar
    c = Canvas(12, 22)
    c.shape(line(9.5, 4, 3, 11, 2.2), hexc('#ffffff'))
    c.shape(line(3, 11, 9.5, 18, 2.2), hexc('#ffffff'))
    c.save('navigationbar_back_white_icon')

if __name__ == '__main__':
    main()
