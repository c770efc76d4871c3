#!/usr/bin/env python3
"""Draws the follow-up rows' pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, line, hexc, WHITE = d.Canvas, d.circle, d.line, d.hexc, d.WHITE

def main():
    # a red disc with a white bar over the bubble's top right corner, in a 57 x 67 button
    c = Canvas(57, 67)
    c.shape(circle(34, 17, 10), hexc('#ff5845'))
    c.shape(line(29, 17, 39, 17, 2.4), WHITE)
    c.save('delBtnIcon')

if __name__ == '__main__':
    main()
