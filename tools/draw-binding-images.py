#!/usr/bin/env python3
"""Draws the phone-binding cards' pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, arc, poly, line, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.arc, d.poly, d.line, d.hexc, d.WHITE


def main():
    # The picture-code field's delete button: a grey disc with a white cross.
    c = Canvas(8, 8)
    c.shape(circle(4, 4, 4), hexc('#bbbbbb'))
    c.shape(line(2.4, 2.4, 5.6, 5.6, 0.9), WHITE)
    c.shape(line(5.6, 2.4, 2.4, 5.6, 0.9), WHITE)
    c.save('job_closeBtn')
    # The picture code before (or without) a picture: a light box with a turning arrow, to tap.
    c = Canvas(55, 30)
    c.shape(rrect(0, 0, 55, 30, 3), hexc('#e6e7e8'))
    c.shape(arc(27.5, 15, 7, 1.8, -150, 150), hexc('#9a9b9c'))
    c.shape(poly([(31.5, 7.5), (36.5, 11.5), (30, 13)]), hexc('#9a9b9c'))
    c.save('imagecode_placeholder')


if __name__ == '__main__':
    main()
