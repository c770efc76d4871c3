#!/usr/bin/env python3
"""Draws the app shell's launch backgrounds and operation close buttons (our own simple artwork)
into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
circle, rrect, ring, line, hexc, WHITE = d.circle, d.rrect, d.ring, d.line, d.hexc, d.WHITE


class Canvas(d.Canvas):
    """The chat script's canvas, drawing each shape only inside its box (the backgrounds are large)."""

    def fill(self, rgba):
        for i in range(0, len(self.px), 4):
            self.px[i:i + 4] = list(rgba)

    def shape_in(self, box, inside, rgba, ss=3):
        x0, y0, x1, y1 = box
        full_w, full_h, px = self.w, self.h, self.px
        sub = d.Canvas(1, 1)
        sub.w, sub.h = int((x1 - x0) * 2), int((y1 - y0) * 2)
        sub.px = [0.0] * (sub.w * sub.h * 4)
        for y in range(sub.h):
            for x in range(sub.w):
                i, j = (y * sub.w + x) * 4, ((y + int(y0 * 2)) * full_w + x + int(x0 * 2)) * 4
                sub.px[i:i + 4] = px[j:j + 4]
        sub.shape(lambda x, y: inside(x + x0, y + y0), rgba, ss)
        for y in range(sub.h):
            for x in range(sub.w):
                i, j = (y * sub.w + x) * 4, ((y + int(y0 * 2)) * full_w + x + int(x0 * 2)) * 4
                px[j:j + 4] = sub.px[i:i + 4]


def cross(c, cx, cy, half, width, colour):
    c.shape(line(cx - half, cy - half, cx + half, cy + half, width), colour)
    c.shape(line(cx + half, cy - half, cx - half, cy + half, width), colour)


def launch_background(name, height):
    # White, with the app's mark low on the screen, below the launch picture.
    c = Canvas(320, height)
    c.fill(WHITE)
    top = height - 78
    box = (135, top, 185, top + 50)
    c.shape_in(box, rrect(135, top, 185, top + 50, 11), hexc('#ff7700'))
    c.shape_in(box, ring(160, top + 22, 10.5, 3.5), WHITE)
    c.shape_in(box, line(166.5, top + 28.5, 174, top + 37, 4), WHITE)
    c.save(name)


def main():
    launch_background('launchBG169', 568)
    launch_background('launchBG43', 480)
    # The operation pop-up's close button: on the dimmed screen, a white ring and cross.
    c = Canvas(30, 30)
    c.shape(circle(15, 15, 13), hexc('#000000', 0.35))
    c.shape(ring(15, 15, 13, 1.5), WHITE)
    cross(c, 15, 15, 5, 1.6, WHITE)
    c.save('gift_close')
    # The desk banner's close button: a small dark disc with a cross, in a 45-point touch area.
    c = Canvas(45, 45)
    c.shape(circle(22.5, 22.5, 9), hexc('#000000', 0.4))
    cross(c, 22.5, 22.5, 3.5, 1.4, WHITE)
    c.save('pageTitle_close')


if __name__ == '__main__':
    main()
