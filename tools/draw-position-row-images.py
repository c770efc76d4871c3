#!/usr/bin/env python3
"""Draws the position rows' marks and arrow (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, line, poly, hexc = d.Canvas, d.circle, d.rrect, d.line, d.poly, d.hexc

def main():
    # premium: an orange tag with a white diamond
    c = Canvas(18, 15)
    c.shape(rrect(0, 0, 18, 15, 2.5), hexc('#ff7700'))
    c.shape(poly([(9, 3), (13.25, 7.5), (9, 12), (4.75, 7.5)]), hexc('#ffffff'))
    c.save('job_checked')
    # the row's disclosure arrow
    c = Canvas(9, 16)
    c.shape(line(1.5, 1.5, 7, 8, 1.4), hexc('#c4c5c7'))
    c.shape(line(7, 8, 1.5, 14.5, 1.4), hexc('#c4c5c7'))
    c.save('jobposition_right_arrow')
    # the edit tip: a red dot with a white bar and point
    c = Canvas(20, 20)
    c.shape(circle(10, 10, 8), hexc('#ff5845'))
    c.shape(line(10, 5.5, 10, 11.5, 1.8), hexc('#ffffff'))
    c.shape(circle(10, 14.5, 1.1), hexc('#ffffff'))
    c.save('JobPostionEditTip')
    # the fast-hire mark: a green tag with a white lightning bolt
    c = Canvas(18, 15)
    c.shape(rrect(0, 0, 18, 15, 2.5), hexc('#2ecc71'))
    c.shape(poly([(10, 2), (5, 8.5), (8.5, 8.5), (7.5, 13), (13, 6.5), (9.5, 6.5)]), hexc('#ffffff'))
    c.save('vash')

if __name__ == '__main__':
    main()
