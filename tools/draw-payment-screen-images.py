#!/usr/bin/env python3
"""Draws the payment and recharge screens' pictures (our own simple artwork) into resources/PayQv.bundle as @2x PNGs."""
import importlib.util, os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('chatimages', os.path.join(HERE, 'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
d.OUT = os.path.join(HERE, '..', 'resources', 'PayQv.bundle')
Canvas, circle, ring, line, poly, rrect, hexc = d.Canvas, d.circle, d.ring, d.line, d.poly, d.rrect, d.hexc

def tick(c, x0, y0, s, t, colour):
    c.shape(line(x0, y0 + s * 0.5, x0 + s * 0.38, y0 + s * 0.85, t), colour)
    c.shape(line(x0 + s * 0.38, y0 + s * 0.85, x0 + s, y0 + s * 0.1, t), colour)

def main():
    os.makedirs(d.OUT, exist_ok=True)
    white, orange, grey, border = hexc('#ffffff'), hexc('#ff7700'), hexc('#b5b5b5'), hexc('#dcdcdc')
    # a card: white with a light rim, stretched between 10-point caps
    c = Canvas(30, 30)
    c.shape(rrect(0, 0, 30, 30, 4), border)
    c.shape(rrect(0.5, 0.5, 29.5, 29.5, 3.5), white)
    c.save('bg')
    # the pay button: orange, stretched between 10-point caps
    c = Canvas(30, 30)
    c.shape(rrect(0, 0, 30, 30, 4), orange)
    c.save('pay_button_new')
    # WeChat Pay: two speech bubbles on green
    c = Canvas(29, 29)
    c.shape(rrect(0, 0, 29, 29, 6), hexc('#2aae67'))
    c.shape(lambda x, y: ((x - 11.5) / 7.5) ** 2 + ((y - 12) / 6) ** 2 <= 1, white)
    c.shape(poly([(8, 16), (6.5, 20.5), (11.5, 17)]), white)
    c.shape(lambda x, y: ((x - 18.5) / 6) ** 2 + ((y - 17) / 4.8) ** 2 <= 1, hexc('#2aae67'))
    c.shape(lambda x, y: ((x - 18.5) / 5.2) ** 2 + ((y - 17) / 4.1) ** 2 <= 1, white)
    c.shape(poly([(21, 20), (22.5, 23.5), (18.5, 21)]), white)
    for cx, cy in ((9, 11), (14, 11)):
        c.shape(circle(cx, cy, 0.9), hexc('#2aae67'))
    # Alipay app: a white wave and bar on blue
    c.save('weixin')
    c = Canvas(29, 29)
    c.shape(rrect(0, 0, 29, 29, 6), hexc('#1a8fe0'))
    c.shape(rrect(7, 7.5, 22, 9.5, 0.5), white)
    c.shape(rrect(13.5, 5, 15.5, 13, 0.5), white)
    c.shape(rrect(8.5, 12, 20.5, 14, 0.5), white)
    c.shape(line(19.5, 13, 9, 23, 2.2), white)
    c.shape(line(12, 16, 23, 22.5, 2.2), white)
    c.save('zhifubao_app')
    # the channel radios
    c = Canvas(25, 25)
    c.shape(ring(12.5, 12.5, 10.5, 1.2), grey)
    c.save('unselected_l')
    c = Canvas(25, 25)
    c.shape(circle(12.5, 12.5, 10.5), orange)
    tick(c, 7.5, 8, 10, 2, white)
    c.save('selected_l')
    # the balance check box
    c = Canvas(17, 15)
    c.shape(rrect(1.5, 0.5, 15.5, 14.5, 2), grey)
    c.shape(rrect(2.5, 1.5, 14.5, 13.5, 1.2), white)
    c.save('checkbox_l')
    c = Canvas(17, 15)
    c.shape(rrect(1.5, 0.5, 15.5, 14.5, 2), orange)
    tick(c, 4.5, 3.5, 8, 1.8, white)
    c.save('checkedbox_l')

if __name__ == '__main__':
    main()
