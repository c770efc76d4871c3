#!/usr/bin/env python3
"""Draws the desk pictures' artwork (our own simple pictures) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, rrect, circle, poly, line, hexc = d.Canvas, d.rrect, d.circle, d.poly, d.line, d.hexc

WHITE = (1, 1, 1, 1)
BORDER, GREY, ORANGE = hexc('#e1e2e3'), hexc('#c8c3bd'), hexc('#ff7700')

def bubble():
    # White card with a tail on the left in the top cap; stretched between insets 25/15/40/190.
    c = Canvas(210, 66)
    body, tail = rrect(7, 1, 209, 65, 6), poly([(8, 8), (1, 13), (8, 18)])
    c.shape(lambda x, y: body(x, y) or tail(x, y), BORDER, ss=2)
    inner, itail = rrect(7.7, 1.7, 208.3, 64.3, 5.3), poly([(8.7, 8.9), (2.2, 13), (8.7, 17.1)])
    c.shape(lambda x, y: inner(x, y) or itail(x, y), WHITE, ss=2)
    c.save('customer_meg_show_view_bg')

def marks():
    ok = Canvas(20, 20)
    ok.shape(circle(10, 10, 9), hexc('#3cb95a'))
    tick1, tick2 = line(5.5, 10.5, 8.7, 13.6, 2), line(8.7, 13.6, 14.5, 6.8, 2)
    ok.shape(lambda x, y: tick1(x, y) or tick2(x, y), WHITE)
    ok.save('im_desk_sendSuccess')
    bad = Canvas(20, 20)
    bad.shape(circle(10, 10, 9), hexc('#ff5845'))
    bad.shape(rrect(9, 4.5, 11, 12, 1), WHITE)
    bad.shape(circle(10, 14.8, 1.2), WHITE)
    bad.save('im_desk_sendimageFailure')

def empty():
    # A photo frame with hills and a sun, and an orange arrow going up beside it.
    c = Canvas(268, 100)
    c.shape(rrect(84, 14, 164, 86, 6), GREY, ss=2)
    c.shape(rrect(88, 18, 160, 82, 3), WHITE, ss=2)
    c.shape(poly([(92, 78), (112, 50), (126, 66), (138, 54), (156, 78)]), GREY, ss=2)
    c.shape(circle(142, 32, 6), hexc('#ffc48c'), ss=2)
    c.shape(poly([(184, 40), (196, 26), (208, 40)]), ORANGE, ss=2)
    c.shape(rrect(193, 38, 199, 66, 1.5), ORANGE, ss=2)
    c.save('showDeskSendImg')

if __name__ == '__main__':
    bubble()
    marks()
    empty()
