#!/usr/bin/env python3
"""Draws the batch job list's step picture (our own simple artwork) into resources/images as a @2x PNG."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, hexc = d.Canvas, d.circle, d.ring, d.line, d.hexc

def main():
    # three steps on a line: the first done, the second current (ringed), the third to come
    orange, grey = hexc('#ff7700'), hexc('#cccccc')
    c = Canvas(180, 24)
    c.shape(line(20, 12, 90, 12, 2), orange)
    c.shape(line(90, 12, 160, 12, 2), grey)
    c.shape(circle(20, 12, 6), orange)
    c.shape(ring(90, 12, 10, 2), orange)
    c.shape(circle(90, 12, 6), orange)
    c.shape(circle(160, 12, 6), grey)
    c.save('job_batch_2')

if __name__ == '__main__':
    main()
