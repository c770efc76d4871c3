#!/usr/bin/env python3
"""Draws the talent row's grabbed badge and result tick (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, line, hexc = d.Canvas, d.circle, d.rrect, d.line, d.hexc

def main():
    # an orange tag with two white bars, and a filled orange ring with a white tick
    c = Canvas(11, 25)
    c.shape(rrect(0, 0, 11, 25, 2), hexc('#ff7700'))
    c.shape(line(3, 7, 8, 7, 1.2), hexc('#ffffff'))
    c.shape(line(3, 17, 8, 17, 1.2), hexc('#ffffff'))
    c.save('jobgrab_text_got')
    c = Canvas(18, 18)
    c.shape(circle(9, 9, 8), hexc('#ff7700'))
    c.shape(line(5, 9, 8, 12, 1.5), hexc('#ffffff'))
    c.shape(line(8, 12, 13.5, 6, 1.5), hexc('#ffffff'))
    c.save('job_invited_resultchecked')

if __name__ == '__main__':
    main()
