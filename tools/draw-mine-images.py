#!/usr/bin/env python3
"""Draws my information's default avatar (our own simple artwork) into resources/images as a @2x PNG;
the mine rows' pictures come from draw-settings-images.py."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, poly, rrect, hexc = d.Canvas, d.circle, d.ring, d.line, d.poly, d.rrect, d.hexc

def main():
    white, orange = hexc('#ffffff'), hexc('#ff7700')
    # the default avatar: a person on orange
    c = Canvas(75, 75)
    c.shape(rrect(0, 0, 75, 75, 10), orange)
    c.shape(circle(37.5, 29, 12), white)
    c.shape(poly([(15, 66), (20, 50), (30, 44), (45, 44), (55, 50), (60, 66)]), white)
    c.save('Icon')

if __name__ == '__main__':
    main()
