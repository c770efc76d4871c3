#!/usr/bin/env python3
"""Draws the about screen's lettering, the app's name "QVKESTROW" in orange capitals (our own
simple artwork), into resources/images/logoFont@2x.png."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, line, rrect, hexc = d.Canvas, d.line, d.rrect, d.hexc

ORANGE = hexc('#ff7700')
T = 2.6               # stroke
W, H = 10.4, 19.5     # a letter's box, in points
GAP, TOP = 2.3, 5.2


def outline(x0, y0, x1, y1, r):
    # A rounded rectangle's ring, the stroke wide.
    outer, inner = rrect(x0, y0, x1, y1, r), rrect(x0 + T, y0 + T, x1 - T, y1 - T, max(0.1, r - T))
    return lambda x, y: outer(x, y) and not inner(x, y)


# Each letter: strokes in the unit box (0..1 across, 0..1 down), polylines or rounded rings.
LETTERS = {
    'Q': [('ring', 0, 0, 1, 1, 3.2), ('path', (0.55, 0.7), (1, 1))],
    'V': [('path', (0, 0), (0.5, 1), (1, 0))],
    'K': [('path', (0, 0), (0, 1)), ('path', (1, 0), (0, 0.58)), ('path', (0.32, 0.42), (1, 1))],
    'E': [('path', (1, 0), (0, 0), (0, 1), (1, 1)), ('path', (0, 0.5), (0.85, 0.5))],
    'S': [('path', (1, 0), (0, 0), (0, 0.5), (1, 0.5), (1, 1), (0, 1))],
    'T': [('path', (0, 0), (1, 0)), ('path', (0.5, 0), (0.5, 1))],
    'R': [('path', (0, 1), (0, 0), (1, 0), (1, 0.52), (0, 0.52)), ('path', (0.45, 0.52), (1, 1))],
    'O': [('ring', 0, 0, 1, 1, 3.2)],
    'W': [('path', (0, 0), (0.22, 1), (0.5, 0.3), (0.78, 1), (1, 0))],
}


def letter(c, ch, left):
    # Strokes keep within the box: their centres lie half a stroke inside it.
    def at(p):
        return left + T / 2 + p[0] * (W - T), TOP + T / 2 + p[1] * (H - T)
    for stroke in LETTERS[ch]:
        if stroke[0] == 'ring':
            _, x0, y0, x1, y1, r = stroke
            c.shape(outline(left + x0 * W, TOP + y0 * H, left + x1 * W, TOP + y1 * H, r), ORANGE)
            continue
        points = [at(p) for p in stroke[1:]]
        for a, b in zip(points, points[1:]):
            c.shape(line(a[0], a[1], b[0], b[1], T), ORANGE)


def main():
    name = 'QVKESTROW'
    c = Canvas(120, 30)
    width = len(name) * W + (len(name) - 1) * GAP
    left = (120 - width) / 2
    for i, ch in enumerate(name):
        letter(c, ch, left + i * (W + GAP))
    c.save('logoFont')


if __name__ == '__main__':
    main()
