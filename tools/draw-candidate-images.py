#!/usr/bin/env python3
"""Draws the interview candidate list's pictures (our own simple artwork) into resources/images as @2x PNGs:
the head strip's notice mark and the candidates' avatar placeholder."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, line, poly, rrect, hexc = d.Canvas, d.circle, d.line, d.poly, d.rrect, d.hexc

def main():
    white, orange = hexc('#ffffff'), hexc('#ff7700')
    # the head strip's mark: a white "!" on an orange disc
    c = Canvas(10, 10)
    c.shape(circle(5, 5, 5), orange)
    c.shape(line(5, 2.2, 5, 5.8, 1.3), white)
    c.shape(circle(5, 7.7, 0.75), white)
    c.save('zvell_tz')
    # the avatar placeholder (the row clips it to a circle): a white person on light grey
    c = Canvas(60, 60)
    c.shape(rrect(0, 0, 60, 60, 0.01), hexc('#dcdddf'))
    c.shape(circle(30, 23, 10), white)
    c.shape(lambda x, y: circle(30, 56, 20)(x, y) and y <= 60, white)
    c.save('zvell_userimg')

if __name__ == '__main__':
    main()
