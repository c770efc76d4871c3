#!/usr/bin/env python3
"""Draws the calculators' pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, line, hexc, WHITE = d.Canvas, d.circle, d.line, d.hexc, d.WHITE

def main():
    # a grey chevron for choice rows
    c = Canvas(14, 14)
    c.shape(line(5, 2.5, 10, 7, 1.6), hexc('#b4b0ac'))
    c.shape(line(10, 7, 5, 11.5, 1.6), hexc('#b4b0ac'))
    c.save('rightArrow')
    # an orange disc with a white tick for the chosen item
    c = Canvas(20, 20)
    c.shape(circle(10, 10, 9.5), hexc('#ff7700'))
    c.shape(line(5.5, 10.5, 8.7, 13.6, 2), WHITE)
    c.shape(line(8.7, 13.6, 14.8, 6.8, 2), WHITE)
    c.save('sendSuccess')

if __name__ == '__main__':
    main()
