#!/usr/bin/env python3
"""Draws the single picture slot's camera placeholder (our own simple artwork) into resources/images as a @2x PNG."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, rrect, circle, hexc = d.Canvas, d.rrect, d.circle, d.hexc

def main():
    # a white camera in the middle of the slot's 100-point square; the slot's grey shows around it
    c = Canvas(100, 100)
    white = hexc('#ffffff', 0.95)
    c.shape(rrect(40, 35, 54, 42, 2), white)
    c.shape(rrect(31, 39, 69, 66, 5), white)
    c.shape(circle(50, 52.5, 9.5), hexc('#b4b4b4'))
    c.shape(circle(50, 52.5, 6), white)
    c.shape(circle(62.5, 44, 1.8), hexc('#b4b4b4'))
    c.save('OvCameral_normalIcon')

if __name__ == '__main__':
    main()
