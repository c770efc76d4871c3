#!/usr/bin/env python3
"""Draws the workbench's pictures (our own simple artwork) into resources/images as @2x PNGs."""
import importlib.util, os

spec = importlib.util.spec_from_file_location('chatimages', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, rrect, circle, ring, poly, line, hexc, WHITE = d.Canvas, d.rrect, d.circle, d.ring, d.poly, d.line, d.hexc, d.WHITE

def tab(name, color):
    # a desk: a board on two legs with a small screen on it
    c = Canvas(30, 30)
    c.shape(rrect(3, 14, 27, 17, 1), color)
    c.shape(line(6, 17, 6, 27, 2), color)
    c.shape(line(24, 17, 24, 27, 2), color)
    c.shape(rrect(9, 4, 21, 12, 1.5), color)
    c.shape(rrect(11, 6, 19, 10, 0.5), WHITE)
    c.save(name)

def icon(name, fill, draw):
    c = Canvas(45, 45)
    c.shape(circle(22.5, 22.5, 22), hexc(fill))
    draw(c)
    c.save(name)

def main():
    tab('desk_normal', hexc('#a5a6a7'))
    tab('desk_selected', hexc('#ff7700'))

    # the header rows' speech bubble "customer_meg_show_view_bg" is drawn with the desk pictures' images

    def posts(c):  # a sheet with lines
        c.shape(rrect(14, 11, 31, 34, 2), WHITE)
        for y in (17, 22, 27):
            c.shape(line(17.5, y, 27.5, y, 1.6), hexc('#4a90d9'))
    icon('deskViewmessageMgr', '#4a90d9', posts)

    def tools(c):  # a wrench
        c.shape(line(15, 30, 27, 18, 3.5), WHITE)
        c.shape(ring(29, 16, 5.5, 2.6), WHITE)
    icon('CommonToolsIcon', '#ff9c31', tools)

    def picture(c):  # a framed landscape
        c.shape(rrect(12, 14, 33, 31, 2), WHITE)
        c.shape(poly([(14, 29), (20, 21), (25, 27), (28, 24), (31, 29)]), hexc('#3cb371'))
        c.shape(circle(27.5, 18.5, 2), hexc('#3cb371'))
    icon('imgAssistantIcon_desk', '#3cb371', picture)

    def tax(c):  # a receipt with a yen sign
        c.shape(rrect(14, 11, 31, 34, 2), WHITE)
        col = hexc('#e8564a')
        c.shape(line(19, 15, 22.5, 20, 1.6), col)
        c.shape(line(26, 15, 22.5, 20, 1.6), col)
        c.shape(line(22.5, 20, 22.5, 30, 1.6), col)
        c.shape(line(19, 22, 26, 22, 1.4), col)
        c.shape(line(19, 25.5, 26, 25.5, 1.4), col)
    icon('Tool_taxIcon_desk', '#e8564a', tax)

    def house(c):  # a house
        c.shape(poly([(11, 23), (22.5, 12), (34, 23)]), WHITE)
        c.shape(rrect(14, 22, 31, 33, 1), WHITE)
        c.shape(rrect(20, 26, 25, 33, 0.5), hexc('#8a63d2'))
    icon('Tool_mortgageIcon_desk', '#8a63d2', house)

if __name__ == '__main__':
    main()
