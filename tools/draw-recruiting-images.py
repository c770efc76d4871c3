#!/usr/bin/env python3
"""Draws the recruiting lists' pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, poly, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.poly, d.hexc, d.WHITE

def main():
    # the call button of the resume rows: an orange disc with a white handset
    c = Canvas(30, 30)
    c.shape(circle(15, 15, 14), hexc('#ff7700'))
    c.shape(lambda x, y: rrect(8, 7, 13, 13, 2)(x, y) or rrect(17, 17, 23, 22, 2)(x, y), WHITE)
    c.shape(poly([(9, 11), (12, 11), (20, 19), (19, 21)]), WHITE)
    c.save('job_callphone_normal')

if __name__ == '__main__':
    main()
