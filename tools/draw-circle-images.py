#!/usr/bin/env python3
"""Draws the employer circle's pictures (our own simple artwork) into resources/images as @2x PNGs.
The guide's words are set with pango-view in the shipped CJK font (fonts-noto-cjk)."""
import importlib.util, os

here = os.path.dirname(os.path.abspath(__file__))
def load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(here, file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
d = load('chatimages', 'draw-chat-images.py')
text = load('paymentimages', 'draw-payment-images.py').text
Canvas, circle, rrect, poly, line, ring, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.poly, d.line, d.ring, d.hexc, d.WHITE

GREY, ORANGE = hexc('#999999'), hexc('#ff7700')

def heart(cx, cy, s):
    return lambda x, y: circle(cx - s * .5, cy - s * .2, s * .55)(x, y) or circle(cx + s * .5, cy - s * .2, s * .55)(x, y) \
        or poly([(cx - s * 1.02, cy), (cx + s * 1.02, cy), (cx, cy + s * 1.1)])(x, y)

def main():
    c = Canvas(16, 14); c.shape(heart(8, 6, 6), GREY); c.shape(heart(8, 6.3, 4.4), WHITE); c.save('JobCircle_unLike')
    c = Canvas(16, 14); c.shape(heart(8, 6, 6), ORANGE); c.save('JobCircle_silike')
    c = Canvas(12, 10); c.shape(heart(6, 4.2, 4.2), ORANGE); c.save('JobCircle_Praise')
    c = Canvas(16, 14); c.shape(rrect(1, 1, 15, 10, 2.5), GREY); c.shape(rrect(2.4, 2.4, 13.6, 8.6, 1.5), WHITE)
    c.shape(poly([(4, 9), (8, 9), (4, 13)]), GREY); c.save('JobCircle_Comment')
    # A handset: the grip bends round the lower left from the earpiece (top left) to the mouthpiece
    # (bottom right), each end wider than the grip.
    c = Canvas(14, 14)
    c.shape(lambda x, y: ring(12.6, 1.4, 9.4, 2.4)(x, y) and x <= 12.6 and y >= 1.4, GREY)
    c.shape(rrect(0.6, 0.6, 7.6, 4.4, 1.9), GREY); c.shape(rrect(9.6, 6.4, 13.4, 13.4, 1.9), GREY); c.save('JobCircle_Phone')
    c = Canvas(9, 9); c.shape(rrect(1, 0.5, 2.2, 9, 0.5), GREY); c.shape(poly([(2, 1), (8.5, 2.5), (2, 5)]), ORANGE)
    c.save('topicFlag')
    c = Canvas(11, 15); c.shape(circle(5.5, 5.5, 5), ORANGE); c.shape(poly([(1.2, 7.5), (9.8, 7.5), (5.5, 15)]), ORANGE)
    c.shape(circle(5.5, 5.5, 2), WHITE); c.save('jobCircleLocation')
    c = Canvas(10, 7); c.shape(poly([(1, 1), (9, 1), (5, 6)]), hexc('#808080')); c.save('JobCircle_TopSelectArrow')
    c = Canvas(122, 72); c.shape(rrect(0, 8, 122, 72, 4), hexc('#ffffff')); c.shape(poly([(55, 8.5), (67, 8.5), (61, 1)]), WHITE)
    c.shape(lambda x, y: rrect(0, 8, 122, 72, 4)(x, y) and not rrect(0.8, 8.8, 121.2, 71.2, 3.4)(x, y), hexc('#dcdcdc'))
    c.save('JobCircle_TopSelect_BGView')
    c = Canvas(10, 12); c.shape(line(2, 1.5, 8, 6, 1.6), hexc('#c4c7cc')); c.shape(line(8, 6, 2, 10.5, 1.6), hexc('#c4c7cc'))
    c.save('RightArrow')
    c = Canvas(45, 45); c.shape(circle(22.5, 22.5, 22.5), hexc('#c9ced6'))
    c.shape(circle(22.5, 17, 7.5), WHITE); c.shape(lambda x, y: circle(22.5, 41, 15)(x, y) and y < 37, WHITE)
    c.save('bossDefault')
    c = Canvas(40, 40); c.shape(rrect(0, 0, 40, 40, 2), hexc('#e7e7e7')); c.shape(circle(20, 20, 11), hexc('#cfcfcf'))
    c.shape(circle(16, 17, 1.6), WHITE); c.shape(circle(24, 17, 1.6), WHITE)
    c.shape(lambda x, y: ring(20, 20, 6.5, 1.6)(x, y) and y > 21.5, WHITE); c.save('jobgrab_alert_smilingface')
    guides()
    publishing()

def publishing():
    # The topic tag's delete badge and the topic row's arrow.
    c = Canvas(15, 15); c.shape(circle(7.5, 7.5, 7), hexc('#b2b2b2'))
    c.shape(line(4.8, 4.8, 10.2, 10.2, 1.4), WHITE); c.shape(line(10.2, 4.8, 4.8, 10.2, 1.4), WHITE); c.save('deleteBtnBg')
    c = Canvas(8, 13); c.shape(line(1.5, 1.5, 6.5, 6.5, 1.6), ORANGE); c.shape(line(6.5, 6.5, 1.5, 11.5, 1.6), ORANGE)
    c.save('RightOrangeArrow')

# What the guide's two cards say, in two lines each; JobCircleGuideView gives the same words as
# the cards' accessibility labels (joined by "，"), so change both together.
TOP_WORDS = ('点击标题', '切换全部动态和我的动态')
BOTTOM_WORDS = ('点击下方', '发布一条新动态')

def guides():
    # The list guide's four strips: pointers at the title and at the publish bar, with a speech card.
    card = hexc('#ffffff')
    c = Canvas(320, 44); c.shape(rrect(100, 6, 220, 38, 16), (1, 1, 1, 0.25)); c.shape(ring(160, 22, 15, 1.5), card)
    c.save('JobCircleGuide1Top1')
    c = Canvas(320, 70); c.shape(line(160, 0, 160, 22, 2), card); c.shape(rrect(70, 22, 250, 64, 8), card)
    text(c, TOP_WORDS[0], 13, '#ff7700', centre=(160, 33.5))
    text(c, TOP_WORDS[1], 12, '#333333', bold=False, centre=(160, 52.5))
    c.save('JobCircleGuide1Top2')
    c = Canvas(320, 44); c.shape(rrect(4, 3, 316, 41, 6), (1, 1, 1, 0.25)); c.shape(rrect(4, 3, 316, 41, 6), (1, .47, 0, .35))
    c.save('JobCircleGuide1bottom1')
    c = Canvas(320, 70); c.shape(rrect(70, 4, 250, 46, 8), card); c.shape(line(160, 46, 160, 70, 2), card)
    text(c, BOTTOM_WORDS[0], 13, '#ff7700', centre=(160, 15.5))
    text(c, BOTTOM_WORDS[1], 12, '#333333', bold=False, centre=(160, 34.5))
    c.save('JobCircleGuide1bottom2')

if __name__ == '__main__':
    main()
