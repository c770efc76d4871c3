#!/usr/bin/env python3
"""Draws the job choice panel's radio marks (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, hexc = d.Canvas, d.circle, d.ring, d.hexc

def main():
    # an empty grey ring, and the orange ring with its dot
    c = Canvas(18, 18)
    c.shape(ring(9, 9, 8, 1.2), hexc('#bbbbbb'))
    c.save('job_icon_check')
    c = Canvas(18, 18)
    c.shape(ring(9, 9, 8, 1.2), hexc('#ff7700'))
    c.shape(circle(9, 9, 4.5), hexc('#ff7700'))
    c.save('job_icon_checked')

if __name__ == '__main__':
    main()
