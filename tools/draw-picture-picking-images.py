#!/usr/bin/env python3
"""Draws the picture picking screens' pictures (our own simple artwork) into resources/ as @2x PNGs:
the posting picture bar and its items, the saved-photos picker's tick and bottom bar, the album list's
row arrow, the preview's back arrow and the photo browser's save button."""
import importlib.util, os

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('chatimages', os.path.join(here, 'draw-chat-images.py'))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)
Canvas, circle, rrect, poly, line, ring, hexc, WHITE = d.Canvas, d.circle, d.rrect, d.poly, d.line, d.ring, d.hexc, d.WHITE
RESOURCES = os.path.join(here, '..', 'resources')

ORANGE, GREY, LIGHT = hexc('#ff7700'), hexc('#a5a6a7'), hexc('#e4e5e6')

def save_in(c, folder, name):
    os.makedirs(os.path.join(RESOURCES, folder), exist_ok=True)
    out = [max(0, min(255, int(round(v * 255)))) for v in c.px]
    d.png(os.path.join(RESOURCES, folder, name + '@2x.png'), c.w, c.h, out)

def camera(c, cx, cy, s, colour, hole):
    """A camera body s points wide, centred on (cx, cy)."""
    w, h = s, s * .7
    c.shape(rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, s * .12), colour)
    c.shape(rrect(cx - w * .18, cy - h / 2 - s * .12, cx + w * .18, cy - h / 2 + 1, s * .05), colour)
    c.shape(circle(cx, cy + s * .02, s * .22), hole)
    c.shape(circle(cx, cy + s * .02, s * .14), colour)

def picture_glyph(c, x0, y0, x1, y1, colour, back):
    """A small framed landscape: the sign of a picture slot."""
    c.shape(rrect(x0, y0, x1, y1, 2), colour)
    c.shape(rrect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, 1), back)
    w, h = x1 - x0, y1 - y0
    c.shape(poly([(x0 + 3, y1 - 3), (x0 + w * .38, y0 + h * .45), (x0 + w * .6, y1 - h * .3),
                  (x0 + w * .72, y0 + h * .55), (x1 - 3, y1 - 3)]), colour)
    c.shape(circle(x1 - w * .28, y0 + h * .3, min(w, h) * .1), colour)

def posting_bar():
    # The strip's add tile (52 x 52): a dashed rounded frame with a plus.
    c = Canvas(52, 52)
    c.shape(rrect(1, 1, 51, 51, 6), hexc('#ffffff', .25))
    frame = lambda x, y: rrect(1, 1, 51, 51, 6)(x, y) and not rrect(2.5, 2.5, 49.5, 49.5, 4.5)(x, y)
    c.shape(lambda x, y: frame(x, y) and (int((x + y) / 4) % 2 == 0), WHITE)
    c.shape(line(26, 15, 26, 37, 3), WHITE); c.shape(line(15, 26, 37, 26, 3), WHITE)
    c.save('AddImageIcon')
    # The empty bar's button (its title "添加照片" sits below): a white camera, 48 x 40.
    c = Canvas(48, 40)
    camera(c, 24, 21, 40, WHITE, hexc('#8a8b8c'))
    c.save('Publish_icon')
    # An item's frame and loading picture (52 x 52 in the bar): light grey with a picture sign.
    c = Canvas(52, 52)
    c.shape(rrect(0, 0, 52, 52, 6), LIGHT)
    picture_glyph(c, 14, 16, 38, 36, hexc('#c2c3c4'), LIGHT)
    c.save('OvPublishTabItemBg')
    # The delete button (25 x 25): a dark disc with a white cross.
    c = Canvas(25, 25)
    c.shape(circle(12.5, 12.5, 9.5), hexc('#000000', .6)); c.shape(ring(12.5, 12.5, 9.5, 1.2), WHITE)
    c.shape(line(9, 9, 16, 16, 1.8), WHITE); c.shape(line(16, 9, 9, 16, 1.8), WHITE)
    c.save('DelPhoto')
    # The state corner (33 x 33): a dark triangle in the bottom-right corner, under the flag.
    c = Canvas(33, 33)
    c.shape(poly([(33, 5), (33, 33), (5, 33)]), hexc('#000000', .55))
    c.save('OvPublishTri')
    # The state flags (12 x 13): a tick when uploaded, a cross when the upload failed.
    c = Canvas(12, 13)
    c.shape(line(1.5, 7, 4.5, 10.5, 2), WHITE); c.shape(line(4.5, 10.5, 10.5, 2.5, 2), WHITE)
    c.save('OvUpSuc')
    c = Canvas(12, 13)
    c.shape(line(2, 3, 10, 11, 2), hexc('#ff5a3c')); c.shape(line(10, 3, 2, 11, 2), hexc('#ff5a3c'))
    c.save('OvUpFail')

def saved_photos_picker():
    # The grid's tick (28 x 28): an orange disc with a white border and tick.
    c = Canvas(28, 28)
    c.shape(circle(14, 14, 13), WHITE); c.shape(circle(14, 14, 11.5), ORANGE)
    c.shape(line(8, 14.5, 12.5, 19, 2.4), WHITE); c.shape(line(12.5, 19, 20, 9.5, 2.4), WHITE)
    c.save('PqIPC-Checkmark-iPhone')
    # The bottom bar (stretched, caps of 3): light grey with a top rule.
    c = Canvas(8, 8)
    c.shape(rrect(0, 0, 8, 8, 0), hexc('#f7f7f7')); c.shape(rrect(0, 0, 8, 0.5, 0), hexc('#d0d0d0'))
    c.save('OvPAtabBg')
    # The done button (140 x 40): orange, a darker orange while pressed.
    for name, fill in (('OvLoginBg', ORANGE), ('OvLoginBgPressed', hexc('#d96500'))):
        c = Canvas(140, 40); c.shape(rrect(0, 0, 140, 40, 5), fill); c.save(name)
    # The count badge (20 x 20, caps of 8): a red disc.
    c = Canvas(20, 20); c.shape(circle(10, 10, 10), hexc('#ff3b30')); c.save('msgBGforUC')

def album_and_preview():
    # The album row's arrow (25 x 25).
    c = Canvas(25, 25)
    c.shape(line(10, 7, 15.5, 12.5, 1.6), hexc('#c4c7cc')); c.shape(line(15.5, 12.5, 10, 18, 1.6), hexc('#c4c7cc'))
    c.save('test.jpg')  # found as "test.jpg@2x.png"
    # The preview's back arrow (12 x 20), white on the dark bar, beside the title "Back".
    c = Canvas(12, 20)
    c.shape(line(9.5, 2.5, 2.5, 10, 2.2), WHITE); c.shape(line(2.5, 10, 9.5, 17.5, 2.2), WHITE)
    c.save('IMPhotoAlbumBrowser_BackButtonIcon')

def photo_browser():
    # The save button's picture (26 x 26), white on the black browser; grey while pressed.
    for name, colour in (('save_icon', WHITE), ('save_icon_highlighted', hexc('#8a8b8c'))):
        c = Canvas(26, 26)
        c.shape(line(13, 3, 13, 15, 2.2), colour)
        c.shape(poly([(7.5, 11), (18.5, 11), (13, 17.5)]), colour)
        c.shape(lambda x, y: rrect(3, 13, 23, 23, 2)(x, y) and not rrect(5, 13, 21, 21, 1)(x, y), colour)
        save_in(c, 'VzPhotoBrowser.bundle', name)

def main():
    os.makedirs(d.OUT, exist_ok=True)
    posting_bar()
    saved_photos_picker()
    album_and_preview()
    photo_browser()

if __name__ == '__main__':
    main()
