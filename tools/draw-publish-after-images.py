#!/usr/bin/env python3
"""Draws the success page's picture (our own simple artwork) into resources/images as an @2x PNG."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, line, hexc = d.Canvas, d.circle, d.line, d.hexc

def main():
    # an orange disc with a white tick
    c = Canvas(44, 44)
    c.shape(circle(22, 22, 21), hexc('#ff8a00'))
    c.shape(line(12, 23, 19, 30, 3.2), hexc('#ffffff'))
    c.shape(line(19, 30, 32, 15, 3.2), hexc('#ffffff'))
    c.save('Job_publish_success')

if __name__ == '__main__':
    main()
