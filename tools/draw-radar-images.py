#!/usr/bin/env python3
"""Draws the talent radar's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, ring, rrect, line, hexc, WHITE = d.Canvas, d.circle, d.ring, d.rrect, d.line, d.hexc, d.WHITE

def radar():
    # a blue disc with three lighter rings and a cross, for the white sweep to turn over
    c = Canvas(102, 102)
    c.shape(circle(51, 51, 51), hexc('#43a8fd'))
    for r in (17, 34, 50):
        c.shape(ring(51, 51, r, 0.8), hexc('#ffffff', 0.45))
    c.shape(line(51, 2, 51, 100, 0.6), hexc('#ffffff', 0.3))
    c.shape(line(2, 51, 100, 51, 0.6), hexc('#ffffff', 0.3))
    c.save('job_radar')

def talent_frames():
    # a handset whose waves grow one by one over four frames
    for i, name in enumerate('abcd'):
        c = Canvas(66, 44)
        c.shape(rrect(14, 10, 34, 36, 5), hexc('#ff7700'))
        c.shape(rrect(18, 14, 30, 28, 2), WHITE)
        for w in range(i):
            c.shape(d.arc(30, 22, 10 + 7 * w, 2, -40, 40), hexc('#ff7700', 1 - 0.2 * w))
        c.save('job_talentSelection_tel' + name)

def main():
    radar()
    talent_frames()

if __name__ == '__main__':
    main()
