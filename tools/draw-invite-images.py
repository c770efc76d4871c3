#!/usr/bin/env python3
"""Draws the job choice panel's radio marks and the invitation result screens' success marks (our own simple artwork)
into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, hexc = d.Canvas, d.circle, d.ring, d.line, d.hexc

def main():
    # an empty grey ring, and the orange ring with its dot
    c = Canvas(18, 18)
    c.shape(ring(9, 9, 8, 1.2), hexc('#bbbbbb'))
    c.save('job_icon_check')
    c = Canvas(18, 18)
    c.shape(ring(9, 9, 8, 1.2), hexc('#ff7700'))
    c.shape(circle(9, 9, 4.5), hexc('#ff7700'))
    c.save('job_icon_checked')
    # the success mark: a white tick on an orange disc
    c = Canvas(22, 22)
    c.shape(circle(11, 11, 11), hexc('#ff7700'))
    c.shape(line(6, 11.5, 9.5, 15, 1.8), hexc('#ffffff'))
    c.shape(line(9.5, 15, 16, 7.5, 1.8), hexc('#ffffff'))
    c.save('jobcompany_icon_checked')
    # the sent screen's larger mark
    c = Canvas(37, 37)
    c.shape(circle(18.5, 18.5, 18.5), hexc('#ff7700'))
    c.shape(line(10, 19.5, 16, 25.5, 2.8), hexc('#ffffff'))
    c.shape(line(16, 25.5, 27, 12.5, 2.8), hexc('#ffffff'))
    c.save('job_freeinvited_succeed_icon')

if __name__ == '__main__':
    main()
