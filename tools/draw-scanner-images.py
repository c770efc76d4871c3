#!/usr/bin/env python3
"""Draws the QR scanner's line (our own simple artwork) into resources/images as a @2x PNG."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, rrect, hexc = d.Canvas, d.rrect, d.hexc

def main():
    # a thin golden bar with rounded ends, stretched to the window's width
    c = Canvas(200, 2)
    c.shape(rrect(0, 0, 200, 2, 1), hexc('#c19307', 0.9))
    c.save('qrcode_scan_line')

if __name__ == '__main__':
    main()
