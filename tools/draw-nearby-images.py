#!/usr/bin/env python3
"""Draws the nearby talents page's part-marked box and flying logo (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, line, hexc = d.Canvas, d.circle, d.ring, d.line, d.hexc

def main():
    # the orange ring with a bar: some rows marked, not all
    c = Canvas(18, 18)
    c.shape(ring(9, 9, 8, 1.2), hexc('#ff7700'))
    c.shape(line(5, 9, 13, 9, 1.6), hexc('#ff7700'))
    c.save('job_icon_checkpark')
    # an orange disc with a white person: the talent that flies to the grabbed list
    c = Canvas(30, 30)
    c.shape(circle(15, 15, 14), hexc('#ff7700'))
    c.shape(circle(15, 11, 4.5), hexc('#ffffff'))
    c.shape(line(9, 22, 21, 22, 4), hexc('#ffffff'))
    c.save('jobinvitetalent_animation_logo')

if __name__ == '__main__':
    main()
