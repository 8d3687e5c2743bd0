#!/usr/bin/env python3
"""Draws all of the client's artwork into res/.

Run it from the repository root:

    python3 tools/gen_art.py

It needs Python 3 with Pillow and the WenQuanYi Micro Hei and Liberation fonts
(Debian packages python3-pil, fonts-wqy-microhei, fonts-liberation).  Every
run writes the same bytes.  The output is committed, so building the client
needs neither this script nor its packages; run it again only after changing
the artwork here, then run tools/check_art.py and commit both together.

Written:
  res/png/<id>.png      the PNG resources listed in PNG_TABLE
  res/icons/180.ico     application icon
  res/icons/273.ico     tray icon
  res/zip/uninstall.ico icon of the uninstall shortcut (16 x 16, 32-bit)
  res/art.rc            resource lines for all of the above but the last
"""

import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, 'res')

RGB, RGBA, PAL = 'RGB', 'RGBA', 'P'

# Every PNG resource: identifiers, size in pixels, PNG colour type (Pillow
# mode; 'P' carries a tRNS chunk), which face the third image copies pixel for
# pixel ('normal' or 'hover', for three-state buttons), and what it is.  For
# buttons the identifiers are normal, hover, pressed; a repeated identifier is
# one file.
PNG_TABLE = (
    ((203,), (203, 30), RGB, None, 'title strip, left piece'),
    ((172,), (1, 30), RGB, None, 'title strip, middle piece, tiled'),
    ((206,), (91, 30), RGB, None, 'title strip, right piece'),
    ((207, 208, 227), (26, 24), RGBA, 'normal', 'frame button close'),
    ((220, 213, 228), (26, 24), RGBA, 'normal', 'frame button maximise'),
    ((221, 217, 229), (26, 24), RGBA, 'normal', 'frame button restore'),
    ((209, 210, 230), (26, 24), RGBA, 'normal', 'frame button minimise'),
    ((211, 212, 231), (59, 24), RGBA, 'normal', 'frame button server choice'),
    ((223, 215, 233), (97, 24), RGBA, 'normal', 'frame button boss key'),
    ((224, 214, 234), (86, 24), RGBA, 'normal', 'frame button full screen'),
    ((226, 219, 236), (78, 24), RGBA, 'normal', 'frame button refresh'),
    ((252, 253, 261), (78, 24), RGBA, 'normal', 'frame button clear cache'),
    ((341, 342, 343), (59, 24), RGBA, 'normal', 'frame button sound, sound on'),
    ((344, 345, 346), (59, 24), RGBA, 'normal', 'frame button sound, sound off'),
    ((275,), (1, 1), RGBA, None, 'cover panel tint tile'),
    ((276, 277, 278, 279), (23, 23), RGBA, None, 'cover panel spinner frames 1-4'),
    ((304,), (256, 112), RGBA, None, 'question box background'),
    ((314, 313, 313), (74, 26), RGB, 'hover', 'question box OK'),
    ((312, 311, 311), (74, 26), RGB, 'hover', 'question box Cancel'),
    ((316, 316, 316), (9, 9), RGBA, 'hover', 'question box close cross'),
    ((319,), (1351, 747), RGBA, None, 'login window picture'),
    ((320, 321, 322), (34, 35), PAL, 'hover', 'login popup minimise'),
    ((323, 324, 325), (42, 44), PAL, 'hover', 'login popup close'),
)

PNG_COUNT = 54                     # distinct ids above

TINT_PIXEL = (0, 0, 0, 230)        # the one pixel of 275

ICONS = (
    (180, 'icons/180.ico', (16, 24, 32, 48, 256)),
    (273, 'icons/273.ico', (16, 24, 32, 48)),
)
UNINSTALL_ICO = ('zip/uninstall.ico', 1150)          # path, exact byte count
RC_FRAGMENT = 'art.rc'


def png_resources():
    """(id, (width, height), mode) for every distinct PNG id, in table order."""
    seen = set()
    for ids, size, mode, _, _ in PNG_TABLE:
        for rid in ids:
            if rid not in seen:
                seen.add(rid)
                yield rid, size, mode


def png_path(rid):
    return 'png/%d.png' % rid


# --------------------------------------------------------------------------
# Fonts and small drawing helpers

FONT_CJK = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'
FONT_SERIF_BOLD = '/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf'

_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size,
                                         layout_engine=ImageFont.Layout.BASIC)
    return _fonts[key]


SS = 4  # supersampling factor of vector shapes


class Shape:
    """A coverage mask drawn at SS times the size and reduced with a box filter,
    so that edges come out anti-aliased.  Coordinates are in final pixels,
    where pixel (x, y) covers the square x..x+1, y..y+1."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new('L', (w * SS, h * SS), 0)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _p(pts):
        return [(x * SS, y * SS) for x, y in pts]

    def line(self, pts, width, fill=255):
        pts = self._p(pts)
        wd = max(1, round(width * SS))
        self.d.line(pts, fill=fill, width=wd, joint='curve')
        r = wd / 2.0
        for x, y in (pts[0], pts[-1]):            # round caps
            self.d.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def polygon(self, pts, fill=255):
        self.d.polygon(self._p(pts), fill=fill)

    def rect(self, x0, y0, x1, y1, fill=255, radius=0):
        box = (x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1)
        if radius:
            self.d.rounded_rectangle(box, radius=radius * SS, fill=fill)
        else:
            self.d.rectangle(box, fill=fill)

    def frame(self, x0, y0, x1, y1, width, fill=255, radius=0):
        box = (x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1)
        self.d.rounded_rectangle(box, radius=radius * SS, outline=fill,
                                 width=round(width * SS))

    def disc(self, cx, cy, r, fill=255):
        self.d.ellipse(((cx - r) * SS, (cy - r) * SS,
                        (cx + r) * SS, (cy + r) * SS), fill=fill)

    def ring(self, cx, cy, r, width, fill=255):
        """Ring whose outer radius is r."""
        self.d.ellipse(((cx - r) * SS, (cy - r) * SS,
                        (cx + r) * SS, (cy + r) * SS),
                       outline=fill, width=round(width * SS))

    def arc(self, cx, cy, r, start, end, width, fill=255):
        self.d.arc(((cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS),
                   start, end, fill=fill, width=round(width * SS))

    def mask(self):
        return self.img.reduce(SS)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def ramp(stops, t):
    """Colour at t (0..1) on a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0)
    return stops[-1][1]


def vgradient(w, h, stops, mode='RGB', y0=0, y1=None):
    """Vertical gradient; stops' positions run from row y0 (0) to y1 (1)."""
    y1 = h - 1 if y1 is None else y1
    col = Image.new(mode, (1, h))
    for y in range(h):
        t = (y - y0) / float(max(1, y1 - y0))
        col.putpixel((0, y), ramp(stops, min(1.0, max(0.0, t))))
    return col.resize((w, h), Image.Resampling.NEAREST)


def radial(w, h, cx, cy, rx, ry, stops, mode='RGBA'):
    """Radial gradient (elliptic), computed at a quarter size and enlarged."""
    q = 4 if w * h > 20000 else 1
    sw, sh = max(1, (w + q - 1) // q), max(1, (h + q - 1) // q)
    img = Image.new(mode, (sw, sh))
    px = img.load()
    for y in range(sh):
        dy = ((y + 0.5) * q - cy) / ry
        for x in range(sw):
            dx = ((x + 0.5) * q - cx) / rx
            px[x, y] = ramp(stops, min(1.0, math.sqrt(dx * dx + dy * dy)))
    if q > 1:
        img = img.resize((sw * q, sh * q), Image.Resampling.BICUBIC).crop((0, 0, w, h))
    return img


def solid(w, h, colour):
    return Image.new('RGBA', (w, h), colour)


def paint(mask, fill):
    """RGBA layer: fill (an RGB(A) image or colour) shown through mask."""
    w, h = mask.size
    if isinstance(fill, tuple):
        layer = Image.new('RGBA', (w, h), fill[:3] + (255,))
        a = fill[3] if len(fill) > 3 else 255
    else:
        layer = fill.convert('RGBA')
        a = 255
    if a != 255:
        mask = mask.point(lambda v: v * a // 255)
    alpha = ImageChops.multiply(layer.getchannel('A'), mask)
    layer.putalpha(alpha)
    return layer


def shifted(mask, dx, dy):
    out = Image.new('L', mask.size, 0)
    out.paste(mask, (dx, dy))
    return out


def over(base, layer, pos=(0, 0)):
    """base with layer composited on top (both RGBA); returns base."""
    if layer.size != base.size or pos != (0, 0):
        full = Image.new('RGBA', base.size, (0, 0, 0, 0))
        full.paste(layer, pos)
        layer = full
    return Image.alpha_composite(base, layer)


def text_mask(w, h, text, fnt, x, y=None, stroke=0):
    """Mask of text at x; vertically centred on its own ink when y is None."""
    m = Image.new('L', (w, h), 0)
    d = ImageDraw.Draw(m)
    l, t, r, b = d.textbbox((0, 0), text, font=fnt, stroke_width=stroke)
    if y is None:
        y = (h - (b - t)) / 2.0 - t
    d.text((x, round(y)), text, font=fnt, fill=255, stroke_width=stroke)
    return m


def text_width(text, fnt):
    l, t, r, b = fnt.getbbox(text)
    return r - l


def hfade(w, h, x0, x1):
    """Mask that is opaque up to x0 and falls to nothing at x1."""
    col = Image.new('L', (w, 1), 0)
    for x in range(w):
        t = (x - x0) / float(x1 - x0)
        col.putpixel((x, 0), int(round(255 * (1 - min(1.0, max(0.0, t))) ** 0.8)))
    return col.resize((w, h), Image.Resampling.NEAREST)


def lighter(a, b):
    return ImageChops.lighter(a, b)


# --------------------------------------------------------------------------
# Palette shared by the pieces

GOLD_HI = (255, 232, 160)
GOLD = (214, 176, 96)
GOLD_MID = (170, 128, 58)
GOLD_DK = (96, 66, 28)
ICE_TOP = (222, 243, 255)
ICE_BOT = (124, 188, 246)
CAPTION = (218, 194, 157)           # text colour the question box draws

# The lacquer of the title strip, one colour per row: the middle piece is this
# column and both end pieces return to it at the edges that meet it.
STRIP_H = 30


def strip_column():
    rows = []
    for y in range(STRIP_H):
        if y == 0:
            c = (62, 66, 84)
        elif y <= 26:
            c = ramp([(0, (36, 41, 57)), (0.45, (24, 28, 40)), (1, (15, 17, 26))],
                     (y - 1) / 25.0)
        elif y == 27:
            c = GOLD_DK
        elif y == 28:
            c = GOLD
        else:
            c = (30, 22, 12)
        rows.append(c)
    return rows


def strip_base(w):
    col = Image.new('RGB', (1, STRIP_H))
    for y, c in enumerate(strip_column()):
        col.putpixel((0, y), c)
    return col.resize((w, STRIP_H), Image.Resampling.NEAREST).convert('RGBA')


def emblem(size, detail=True):
    """Round gold-and-blue emblem: gold rim, deep blue field, gold star with
    an ice-blue jewel.  Drawn at 4x and reduced."""
    k = 4
    S = size * k
    c = S / 2.0
    img = Image.new('RGBA', (S, S), (0, 0, 0, 0))

    def disc_mask(r):
        m = Image.new('L', (S, S), 0)
        ImageDraw.Draw(m).ellipse((c - r, c - r, c + r, c + r), fill=255)
        return m

    R = S / 2.0 - k * 0.3
    rim_w = max(k * 1.2, S * 0.085)
    img = over(img, paint(disc_mask(R), (40, 26, 8)))
    rim = vgradient(S, S, [(0, GOLD_HI), (0.5, GOLD), (1, GOLD_DK)])
    img = over(img, paint(disc_mask(R - k * 0.6), rim))
    field = radial(S, S, c, c * 0.8, R, R,
                   [(0, (70, 140, 230)), (0.55, (26, 64, 150)), (1, (10, 24, 70))])
    img = over(img, paint(disc_mask(R - rim_w), field))
    if detail and size >= 32:
        ring = Image.new('L', (S, S), 0)
        r2 = R - rim_w - S * 0.045
        ImageDraw.Draw(ring).ellipse((c - r2, c - r2, c + r2, c + r2),
                                     outline=255, width=max(1, round(S * 0.012)))
        img = over(img, paint(ring, GOLD + (150,)))
    # eight-point star: long cardinal points, short diagonals
    star = Image.new('L', (S, S), 0)
    sd = ImageDraw.Draw(star)
    rl, rs, rw = (R - rim_w) * 0.86, (R - rim_w) * 0.5, (R - rim_w) * 0.17
    for i, rr in ((0, rl), (1, rs), (2, rl), (3, rs), (4, rl), (5, rs), (6, rl), (7, rs)):
        a = i * math.pi / 4 - math.pi / 2
        pa, pb = a + math.pi / 2, a - math.pi / 2
        sd.polygon([(c + rr * math.cos(a), c + rr * math.sin(a)),
                    (c + rw * math.cos(pa), c + rw * math.sin(pa)),
                    (c, c),
                    (c + rw * math.cos(pb), c + rw * math.sin(pb))], fill=255)
    img = over(img, paint(shifted(star, 0, k), (8, 14, 40, 150)))
    img = over(img, paint(star, vgradient(S, S, [(0, GOLD_HI), (0.55, GOLD), (1, GOLD_MID)])))
    jr = (R - rim_w) * (0.2 if size >= 32 else 0.26)
    img = over(img, paint(disc_mask(jr), radial(S, S, c - jr * 0.3, c - jr * 0.3, jr * 1.4, jr * 1.4,
                                                [(0, (240, 252, 255)), (0.5, (140, 205, 255)), (1, (40, 110, 210))])))
    return img.resize((size, size), Image.Resampling.LANCZOS if size >= 32 else Image.Resampling.BOX)


# --------------------------------------------------------------------------
# Title strip

def title_left():
    w = 203
    img = strip_base(w)
    em = emblem(22)
    img = over(img, em, (6, 3))
    f = font(FONT_SERIF_BOLD, 18)
    m = text_mask(w, STRIP_H, 'Orvane', f, 34, 4)
    img = over(img, paint(shifted(m, 0, 1), (0, 0, 0, 200)))
    img = over(img, paint(m, vgradient(w, STRIP_H, [(0, GOLD_HI), (1, GOLD_MID)], y0=7, y1=20)))
    # a gold rule with a lozenge that thins out before the seam
    x0 = 34 + text_width('Orvane', f) + 10
    sh = Shape(w, STRIP_H)
    sh.polygon([(x0, 13.5), (x0 + 4, 11), (x0 + 8, 13.5), (x0 + 4, 16)])
    sh.rect(x0 + 9, 13, 190, 14)
    rule = sh.mask()
    img = over(img, paint(ImageChops.multiply(rule, hfade(w, STRIP_H, x0, 190)), GOLD + (220,)))
    return img.convert('RGB')


def title_mid():
    return strip_base(1).convert('RGB')


def title_right():
    w = 91
    img = strip_base(w)
    # a recessed plate behind the window buttons; its slanted gold edge falls
    # in the gap between the full-screen button's label and the minimise glyph
    plate = Shape(w, STRIP_H)
    plate.polygon([(9, 0), (w, 0), (w, 27), (5, 27)])
    img = over(img, paint(plate.mask(), vgradient(w, STRIP_H, [(0, (14, 16, 24)), (1, (8, 9, 14))])))
    edge = Shape(w, STRIP_H)
    edge.line([(9.5, 0), (5.5, 27)], 1.3)
    img = over(img, paint(edge.mask(), GOLD_MID + (255,)))
    hi = Shape(w, STRIP_H)
    hi.line([(8, 0), (4, 27)], 0.8)
    img = over(img, paint(hi.mask(), (255, 240, 200, 70)))
    top = Shape(w, STRIP_H)
    top.rect(10, 0, w, 1)
    img = over(img, paint(top.mask(), (70, 74, 92, 255)))
    return img.convert('RGB')


# --------------------------------------------------------------------------
# Frame buttons: light-blue glyph (and label) on a transparent ground; hover
# puts it on a dark rounded plate.  Glyphs are drawn in a 26 x 24 box or, for
# labelled buttons, in a 16 x 16 box at (x, 4).

def g_close(s, x, y):
    s.line([(x + 8.5, y + 7.5), (x + 17.5, y + 16.5)], 2)
    s.line([(x + 17.5, y + 7.5), (x + 8.5, y + 16.5)], 2)


def g_max(s, x, y):
    s.frame(x + 7.5, y + 6.5, x + 18.5, y + 17.5, 1.5, radius=1)
    s.rect(x + 7.5, y + 6.5, x + 18.5, y + 9)


def g_restore(s, x, y):
    s.frame(x + 10, y + 5, x + 19.5, y + 14.5, 1.4, radius=1)
    s.rect(x + 10, y + 5, x + 19.5, y + 7)
    s.rect(x + 6, y + 9, x + 16, y + 19, 0, radius=1)        # knock the back one out
    s.frame(x + 6.5, y + 9.5, x + 15.5, y + 18.5, 1.4, radius=1)
    s.rect(x + 6.5, y + 9.5, x + 15.5, y + 11.5)


def g_min(s, x, y):
    s.rect(x + 8, y + 14, x + 18, y + 16, radius=0.5)


def g_globe(s, x, y):
    cx, cy, r = x + 8, y + 8, 7
    s.ring(cx, cy, r, 1.5)
    s.d.ellipse(((cx - 3) * SS, (cy - r + 0.3) * SS, (cx + 3) * SS, (cy + r - 0.3) * SS),
                outline=255, width=round(1.2 * SS))
    s.line([(cx - r + 0.8, cy), (cx + r - 0.8, cy)], 1.1)
    s.line([(cx - 5.6, cy - 3.6), (cx + 5.6, cy - 3.6)], 1.0)
    s.line([(cx - 5.6, cy + 3.6), (cx + 5.6, cy + 3.6)], 1.0)


def g_key(s, x, y):
    s.ring(x + 5, y + 8, 4.2, 2)
    s.line([(x + 9, y + 8), (x + 16, y + 8)], 2)
    s.line([(x + 13.5, y + 8), (x + 13.5, y + 11.5)], 1.8)
    s.line([(x + 16, y + 8), (x + 16, y + 12)], 1.8)


def g_fullscreen(s, x, y):
    a, w = 5, 1.8
    x0, y0, x1, y1 = x + 1.5, y + 1.5, x + 14.5, y + 14.5
    s.line([(x0, y0 + a), (x0, y0), (x0 + a, y0)], w)
    s.line([(x1 - a, y0), (x1, y0), (x1, y0 + a)], w)
    s.line([(x0, y1 - a), (x0, y1), (x0 + a, y1)], w)
    s.line([(x1 - a, y1), (x1, y1), (x1, y1 - a)], w)


def g_refresh(s, x, y):
    cx, cy, r = x + 8, y + 8.3, 6.2
    s.arc(cx, cy, r, -30, 250, 2)
    # arrow head at the arc's start, pointing along the turn
    a = math.radians(-30)
    ex, ey = cx + (r - 1) * math.cos(a), cy + (r - 1) * math.sin(a)
    s.polygon([(ex - 4.6, ey - 2.2), (ex + 2.6, ey - 3.4), (ex + 0.6, ey + 3.6)])


def g_trash(s, x, y):
    s.rect(x + 1.5, y + 3, x + 14.5, y + 4.8, radius=0.6)
    s.frame(x + 6, y + 0.5, x + 10, y + 3.5, 1.2, radius=0.8)
    s.polygon([(x + 3, y + 6), (x + 13, y + 6), (x + 12, y + 15.5), (x + 4, y + 15.5)])
    for gx in (5.8, 8, 10.2):
        s.rect(x + gx, y + 7.5, x + gx + 0.9, y + 14, fill=0)


def speaker(s, x, y):
    s.polygon([(x + 1.5, y + 5.5), (x + 4.5, y + 5.5), (x + 8.5, y + 1.8),
               (x + 8.5, y + 14.2), (x + 4.5, y + 10.5), (x + 1.5, y + 10.5)])


def g_sound_on(s, x, y):
    speaker(s, x, y)
    s.arc(x + 8.5, y + 8, 3.4, -50, 50, 1.4)
    s.arc(x + 8.5, y + 8, 6.2, -55, 55, 1.4)


def g_sound_off(s, x, y):
    speaker(s, x, y)
    s.line([(x + 10.8, y + 5.3), (x + 15.2, y + 10.7)], 1.6)
    s.line([(x + 15.2, y + 5.3), (x + 10.8, y + 10.7)], 1.6)


FRAME_BUTTONS = {
    # normal id: (glyph, label)
    207: (g_close, None),
    220: (g_max, None),
    221: (g_restore, None),
    209: (g_min, None),
    211: (g_globe, '选服'),
    223: (g_key, '老板键 F10'),
    224: (g_fullscreen, '全屏 F11'),
    226: (g_refresh, '刷新 F5'),
    252: (g_trash, '清除缓存'),
    341: (g_sound_on, '声音'),
    344: (g_sound_off, '静音'),
}


def frame_button(w, h, glyph, label):
    s = Shape(w, h)
    if label is None:
        glyph(s, 0, 0)
        mask = s.mask()
    else:
        f = font(FONT_CJK, 13)
        tw = text_width(label, f)
        total = 16 + 4 + tw
        x = (w - total) // 2
        glyph(s, x, 4)
        mask = lighter(s.mask(), text_mask(w, h, label, f, x + 20, None))
    colour = vgradient(w, h, [(0, ICE_TOP), (1, ICE_BOT)], y0=4, y1=19)
    shadow = paint(shifted(mask, 0, 1), (0, 10, 30, 190))
    halo = paint(mask.filter(ImageFilter.GaussianBlur(1.2)), (70, 150, 255, 60))
    icon = over(over(halo, shadow), paint(mask, colour))
    normal = icon
    plate = Shape(w, h)
    plate.rect(0, 0, w, h, radius=4)
    inner = Shape(w, h)
    inner.rect(1, 1, w - 1, h - 1, radius=3)
    hover = paint(plate.mask(), (110, 165, 225, 120))               # border
    hover = over(hover, paint(inner.mask(), vgradient(w, h, [(0, (30, 44, 66)), (0.5, (12, 18, 30)), (1, (6, 9, 16))])))
    gloss = Shape(w, h)
    gloss.rect(1, 1, w - 1, 2)
    hover = over(hover, paint(ImageChops.multiply(gloss.mask(), inner.mask()), (160, 200, 255, 60)))
    hover = over(hover, icon)
    return normal, hover


# --------------------------------------------------------------------------
# Cover panel

def spinner_frame(lit):
    """2 x 2 squares on a pale round ground; square lit in turn: bottom right,
    bottom left, top left, top right (the frames turn clockwise)."""
    n = 23
    img = solid(n, n, (0, 0, 0, 0))
    g = Shape(n, n)
    g.disc(11.5, 11.5, 11.2)
    img = over(img, paint(g.mask(), radial(n, n, 9, 8, 14, 14, [(0, (252, 248, 236, 245)), (1, (214, 204, 180, 235))])))
    cells = {'tl': (5, 5), 'tr': (12, 5), 'bl': (5, 12), 'br': (12, 12)}
    for name, (x, y) in cells.items():
        c = Shape(n, n)
        c.rect(x, y, x + 6, y + 6, radius=1.2)
        m = c.mask()
        if name == lit:
            glow = m.filter(ImageFilter.GaussianBlur(1.5))
            img = over(img, paint(glow, (255, 170, 40, 200)))
            img = over(img, paint(m, vgradient(n, n, [(0, (255, 226, 130)), (1, (236, 140, 30))], y0=y, y1=y + 6)))
        else:
            img = over(img, paint(m, (58, 54, 66, 255)))
    return img


# --------------------------------------------------------------------------
# Question box

QBOX_VISIBLE_H = 109          # the box's window is this tall; the rest is bleed


def question_box():
    w, h = 256, 112
    vh = QBOX_VISIBLE_H
    img = solid(w, h, (0, 0, 0, 0))
    outer = Shape(w, h)
    outer.rect(0, 0, w, vh, radius=5)
    outer.rect(0, 10, w, h)                      # bleed below the visible part
    bg = vgradient(w, h, [(0, (30, 35, 50)), (0.4, (20, 24, 35)), (1, (12, 14, 21))], y0=32, y1=vh)
    img = over(img, paint(outer.mask(), (8, 7, 6, 255)))
    body = Shape(w, h)
    body.rect(1, 1, w - 1, vh - 1, radius=4)
    body.rect(1, 10, w - 1, h)
    img = over(img, paint(body.mask(), bg))
    # title band
    band = Shape(w, h)
    band.rect(4, 4, w - 4, 31, radius=2)
    img = over(img, paint(band.mask(), vgradient(w, h, [(0, (64, 44, 30)), (0.55, (38, 26, 18)), (1, (26, 18, 13))], y0=4, y1=31)))
    glow = radial(w, h, 135, 4, 90, 26, [(0, (255, 214, 140, 70)), (1, (255, 214, 140, 0))])
    img = over(img, paint(band.mask(), glow))
    # gold rule under the band with lozenges at its ends
    rule = Shape(w, h)
    rule.rect(14, 31, w - 14, 32)
    for cx in (12, w - 12):
        rule.polygon([(cx - 3.5, 31.5), (cx, 28), (cx + 3.5, 31.5), (cx, 35)])
    img = over(img, paint(rule.mask(), GOLD + (255,)))
    shade = Shape(w, h)
    shade.rect(16, 32, w - 16, 33)
    img = over(img, paint(shade.mask(), (0, 0, 0, 140)))
    # small flourishes either side of the caption (its box spans x 85..185)
    fl = Shape(w, h)
    for x0, x1 in ((48, 80), (190, 222)):           # the close cross sits at 231
        fl.rect(x0, 17, x1, 18)
    for cx in (82.5, 187.5):
        fl.polygon([(cx - 2.5, 17.5), (cx, 15), (cx + 2.5, 17.5), (cx, 20)])
    img = over(img, paint(fl.mask(), GOLD_MID + (170,)))
    # double gold border round the visible face
    b1 = Shape(w, h)
    b1.frame(1, 1, w - 1, vh - 1, 1.2, radius=4)
    img = over(img, paint(b1.mask(), vgradient(w, h, [(0, GOLD_HI), (0.5, GOLD), (1, GOLD_MID)], y0=0, y1=vh)))
    b2 = Shape(w, h)
    b2.frame(3, 3, w - 3, vh - 3, 1, radius=3)
    img = over(img, paint(b2.mask(), GOLD_DK + (200,)))
    # corner studs
    for cx, cy in ((3.5, 3.5), (w - 3.5, 3.5), (3.5, vh - 3.5), (w - 3.5, vh - 3.5)):
        st = Shape(w, h)
        st.disc(cx, cy, 2.2)
        img = over(img, paint(st.mask(), GOLD_HI + (255,)))
    return img


def qbox_button(panel, x, y, label, plate):
    """Parchment plate with a white label, 74 x 26, over the box's own pixels
    at (x, y) so that its rounded corners match the panel."""
    w, h = 74, 26
    img = panel.crop((x, y, x + w, y + h))
    o = Shape(w, h)
    o.rect(0, 0, w, h, radius=4)
    img = over(img, paint(o.mask(), (44, 28, 12, 255)))
    i = Shape(w, h)
    i.rect(1, 1, w - 1, h - 1, radius=3)
    img = over(img, paint(i.mask(), vgradient(w, h, plate, y0=1, y1=h - 2)))
    hl = Shape(w, h)
    hl.rect(3, 1.5, w - 3, 2.5)
    img = over(img, paint(hl.mask(), (255, 250, 230, 120)))
    f = font(FONT_CJK, 14)
    tm = text_mask(w, h, label, f, (w - text_width(label, f)) // 2 - 1, None)
    outline = tm.filter(ImageFilter.MaxFilter(3))
    img = over(img, paint(outline, (70, 44, 16, 150)))
    img = over(img, paint(shifted(tm, 0, 1), (60, 36, 10, 220)))
    img = over(img, paint(tm, (255, 255, 255, 255)))
    return img.convert('RGB')


PARCHMENT = [(0, (226, 200, 146)), (0.5, (196, 158, 94)), (1, (156, 112, 56))]
PARCHMENT_LIT = [(0, (236, 212, 156)), (0.5, (210, 170, 100)), (1, (172, 122, 56))]

QBOX_BUTTONS = (      # normal id, hover id, x, y (where the box places it), label
    (314, 313, 45, 109 - 45, '确定'),
    (312, 311, 137, 109 - 45, '取消'),
)


def close_cross():
    s = Shape(9, 9)
    s.line([(1.5, 1.5), (7.5, 7.5)], 1.6)
    s.line([(7.5, 1.5), (1.5, 7.5)], 1.6)
    return paint(s.mask(), CAPTION + (255,))


# --------------------------------------------------------------------------
# Login popup medallions (palette images with one fully transparent index; the
# popup's colour key shows through it, so every pixel is either fully opaque
# or fully transparent, and the outer edge is anti-aliased towards a dark rim)

def medallion(w, h, cx, cy, r, glyph, red):
    s = Shape(w, h)
    s.disc(cx, cy, r)
    cover = s.mask()
    img = solid(w, h, (34, 20, 8, 255))            # the rim colour edges blend to
    ring = vgradient(w, h, [(0, GOLD_HI), (0.45, GOLD), (1, GOLD_DK)], y0=round(cy - r), y1=round(cy + r))
    rm = Shape(w, h)
    rm.disc(cx, cy, r - 1)
    img = over(img, paint(rm.mask(), ring))
    inner_r = r - 3.2
    if red:
        field = radial(w, h, cx - r * 0.3, cy - r * 0.4, r * 1.3, r * 1.3,
                       [(0, (250, 120, 90)), (0.45, (196, 36, 28)), (1, (96, 10, 12))])
        glyph_col = (255, 246, 226)
        glyph_sh = (70, 0, 0, 200)
    else:
        field = radial(w, h, cx - r * 0.3, cy - r * 0.4, r * 1.3, r * 1.3,
                       [(0, (255, 226, 140)), (0.45, (204, 150, 60)), (1, (122, 78, 24))])
        glyph_col = (74, 40, 10)
        glyph_sh = (255, 240, 200, 150)
    bezel = Shape(w, h)
    bezel.disc(cx, cy, inner_r + 0.6)
    img = over(img, paint(bezel.mask(), (70, 42, 12, 255)))
    fm = Shape(w, h)
    fm.disc(cx, cy, inner_r)
    img = over(img, paint(fm.mask(), field))
    gl = Shape(w, h)
    gl.d.ellipse(((cx - inner_r * 0.7) * SS, (cy - inner_r * 0.92) * SS,
                  (cx + inner_r * 0.7) * SS, (cy - inner_r * 0.05) * SS), fill=255)
    img = over(img, paint(ImageChops.multiply(gl.mask(), fm.mask()), (255, 255, 255, 55)))
    g = Shape(w, h)
    glyph(g, cx, cy, r)
    gm = g.mask()
    img = over(img, paint(shifted(gm, 0, 1), glyph_sh))
    img = over(img, paint(gm, glyph_col + (255,)))
    # binary transparency: keep what the disc covers at least half
    solid_mask = cover.point(lambda v: 255 if v >= 128 else 0)
    return img.convert('RGB'), solid_mask


def m_minus(s, cx, cy, r):
    s.rect(cx - r * 0.45, cy - 1.3, cx + r * 0.45, cy + 1.3, radius=0.8)


def m_cross(s, cx, cy, r):
    d = r * 0.34
    s.line([(cx - d, cy - d), (cx + d, cy + d)], 2.8)
    s.line([(cx + d, cy - d), (cx - d, cy + d)], 2.8)


def to_palette(rgb, solid_mask):
    """Mode 'P' image: colours of rgb where solid_mask is set, transparent
    index 255 elsewhere."""
    q = rgb.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[:255 * 3]
    pal += [0] * (255 * 3 - len(pal))
    pal += [0, 255, 0]                 # the transparent entry
    px = q.load()
    m = solid_mask.load()
    w, h = q.size
    for y in range(h):
        for x in range(w):
            if not m[x, y]:
                px[x, y] = 255
    q.putpalette(pal)
    q.info['transparency'] = 255
    return q


MEDALLIONS = (   # ids (normal, hover, pressed), size, centre, radius, glyph
    ((320, 321, 322), (34, 35), (16, 17), 15.3, m_minus),   # the button is 32 x 34
    ((323, 324, 325), (42, 44), (21, 22), 19.5, m_cross),
)


# --------------------------------------------------------------------------
# Login picture: a dusk landscape behind the login page, with the page's frame
# and a header plaque; the scene fades out to full transparency at the edges.

LOGIN_W, LOGIN_H = 1351, 747
PAGE_BOX = (240, 120, 1128, 654)      # where the login page shows
PLAQUE_BOX = (226, 44, 1198, 118)     # header; the popup's buttons sit on its right
POPUP_BUTTONS_AT = ((1125, 86), (1147, 58))   # minimise, close, in picture pixels


def ridge(rng, w, profile, amp, rough):
    """Mountain ridge: y for x = 0..w, midpoint displacement around a profile
    given as (x, y) points."""
    n = 1
    while n < w:
        n *= 2
    ys = [0.0] * (n + 1)
    ys[0], ys[n] = rng.uniform(-amp, amp), rng.uniform(-amp, amp)
    step, a = n, amp
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            ys[i] = (ys[i - half] + ys[i + half]) / 2 + rng.uniform(-a, a)
        step, a = half, a * rough
    def base(x):
        for (xa, ya), (xb, yb) in zip(profile, profile[1:]):
            if x <= xb:
                t = (x - xa) / float(xb - xa)
                return lerp(ya, yb, t)
        return profile[-1][1]
    return [base(x) + ys[x * n // w] for x in range(w + 1)]


def ridge_mask(w, h, ys, floor):
    m = Image.new('L', (w, h), 0)
    pts = [(x, ys[x]) for x in range(0, w + 1, 2)] + [(w, floor), (0, floor)]
    ImageDraw.Draw(m).polygon(pts, fill=255)
    return m.filter(ImageFilter.GaussianBlur(0.7))


def login_picture():
    W, H = LOGIN_W, LOGIN_H
    rng = random.Random(20240613)
    horizon = 560
    img = vgradient(W, H, [(0, (8, 12, 34)), (0.3, (28, 34, 84)), (0.55, (92, 66, 120)),
                           (0.72, (206, 118, 96)), (0.86, (246, 184, 112)), (1, (252, 222, 160))],
                    mode='RGB', y0=0, y1=horizon).convert('RGBA')
    # moon and its glow, upper right, beside the page
    mx, my, mr = 1236, 178, 44
    img = over(img, radial(W, H, mx, my + 20, 430, 340,
                           [(0, (255, 226, 170, 150)), (0.35, (240, 170, 140, 60)), (1, (200, 120, 140, 0))]))
    moon = Shape(W, H)
    moon.disc(mx, my, mr)
    mm = moon.mask()
    img = over(img, paint(mm.filter(ImageFilter.GaussianBlur(16)), (255, 236, 190, 190)))
    img = over(img, paint(mm, radial(W, H, mx - 14, my - 16, 70, 70, [(0, (255, 253, 240)), (1, (240, 212, 160))])))
    maria = Image.new('L', (W, H), 0)
    md = ImageDraw.Draw(maria)
    for dx, dy, rx, ry in ((-12, -8, 13, 10), (10, 10, 9, 7), (4, -18, 6, 5), (-16, 16, 7, 6), (20, -6, 5, 6)):
        md.ellipse((mx + dx - rx, my + dy - ry, mx + dx + rx, my + dy + ry), fill=255)
    maria = ImageChops.multiply(maria.filter(ImageFilter.GaussianBlur(4)), mm)
    img = over(img, paint(maria, (196, 160, 120, 60)))
    # stars, thinning out towards the horizon
    stars = Image.new('L', (W, H), 0)
    sd = ImageDraw.Draw(stars)
    for _ in range(240):
        x, y = rng.uniform(0, W), 320 * rng.random() ** 1.6
        r = rng.choice((0.7, 0.7, 0.9, 1.2))
        sd.ellipse((x - r, y - r, x + r, y + r), fill=rng.randint(110, 255))
    for _ in range(6):                               # a few bright ones with a glint
        x, y = rng.uniform(40, W - 40), rng.uniform(20, 200)
        sd.line((x - 5, y, x + 5, y), fill=200)
        sd.line((x, y - 5, x, y + 5), fill=200)
        sd.ellipse((x - 1.4, y - 1.4, x + 1.4, y + 1.4), fill=255)
    img = over(img, paint(stars, (255, 250, 230, 230)))
    # streaks of cloud lit from below
    clouds = Image.new('L', (W, H), 0)
    cdr = ImageDraw.Draw(clouds)
    for _ in range(30):
        cx, cy = rng.uniform(-100, W + 100), rng.uniform(240, 470)
        rx, ry = rng.uniform(90, 280), rng.uniform(4, 12)
        cdr.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=rng.randint(90, 200))
    clouds = clouds.filter(ImageFilter.GaussianBlur(8))
    img = over(img, paint(clouds, vgradient(W, H, [(0, (150, 110, 170)), (1, (255, 196, 150))],
                                              mode='RGB', y0=240, y1=470)))
    # a lake below the horizon that mirrors the sky, with the moon's path on it
    lake_top = 548
    lake = vgradient(W, H, [(0, (236, 168, 120)), (0.25, (120, 84, 120)), (1, (22, 22, 50))],
                     mode='RGB', y0=lake_top, y1=H)
    lm = Image.new('L', (W, H), 0)
    ImageDraw.Draw(lm).rectangle((0, lake_top, W, H), fill=255)
    img = over(img, paint(lm, lake))
    # mountain ranges, far to near, each darker and with a mist band at its foot
    layers = [
        ([(0, 400), (300, 330), (560, 420), (900, 300), (1150, 400), (1290, 300), (W, 380)],
         55, 0.7, (138, 108, 150), (255, 205, 175, 80)),
        ([(0, 470), (350, 500), (700, 420), (1000, 500), (1200, 430), (W, 470)],
         42, 0.7, (94, 72, 116), (250, 190, 160, 70)),
        ([(0, 545), (400, 520), (800, 540), (1150, 530), (1250, 505), (W, 540)],
         24, 0.68, (58, 46, 82), None),
    ]
    for i, (profile, amp, rough, colour, mist) in enumerate(layers):
        ys = ridge(random.Random(7 + i), W, profile, amp, rough)
        m = ridge_mask(W, H, ys, lake_top + 6)
        top = min(ys)
        img = over(img, paint(m, vgradient(W, H, [(0, mix(colour, (255, 230, 210), 0.12)),
                                                  (1, mix(colour, (0, 0, 0), 0.3))],
                                           mode='RGB', y0=int(top), y1=lake_top)))
        rim = ImageChops.subtract(m, shifted(m, -2, 2))          # moonlit edges
        img = over(img, paint(rim, (255, 222, 180, 70 + 30 * i)))
        # their reflection in the lake, dim and wavering
        refl = m.crop((0, 0, W, lake_top + 6)).transpose(Image.Transpose.FLIP_TOP_BOTTOM)
        rm = Image.new('L', (W, H), 0)
        rm.paste(refl, (0, lake_top - 6))
        rm = rm.filter(ImageFilter.BoxBlur(2)).point(lambda v: v * 45 // 100)
        img = over(img, paint(rm, mix(colour, (0, 0, 0), 0.4) + (255,)))
        if mist:
            band = Image.new('L', (W, H), 0)
            ImageDraw.Draw(band).rectangle((0, lake_top - 50, W, lake_top + 4), fill=mist[3] * 2)
            img = over(img, paint(band.filter(ImageFilter.GaussianBlur(22)), mist[:3] + (255,)))
    path = Image.new('L', (W, H), 0)
    pd = ImageDraw.Draw(path)
    y = lake_top + 4
    while y < H:
        spread = 10 + (y - lake_top) * 0.3
        for _ in range(3):
            c = mx + rng.gauss(0, spread * 0.5)
            half = rng.uniform(3, 10) + (y - lake_top) * 0.05
            pd.line((c - half, y, c + half, y), fill=rng.randint(90, 220), width=1)
        y += rng.uniform(2.5, 5)
    img = over(img, paint(path.filter(ImageFilter.GaussianBlur(0.9)), (255, 236, 190, 230)))
    img = crag(img, rng)
    # dark shores with pines in the lower corners
    for x0, x1, base, spread in ((-30, 250, 690, 1), (1100, W + 30, 680, -1)):
        shore = Shape(W, H)
        pts = [(x0, base - 30)]
        for k in range(13):
            x = lerp(x0, x1, k / 12.0)
            pts.append((x, base - 30 + 40 * ((k / 12.0) if spread > 0 else 1 - k / 12.0) + rng.uniform(-6, 6)))
        pts += [(x1, H), (x0, H)]
        shore.polygon(pts)
        x = x0 + 10
        while x < x1 - 6:
            t = (x - x0) / float(x1 - x0)
            t = 1 - t if spread > 0 else t
            th = rng.uniform(40, 70) + 70 * t
            tw = th * rng.uniform(0.26, 0.32)
            b = base - 22 + 40 * (1 - t) + rng.uniform(-6, 10)
            for k in range(5):
                yk = b - th * (k / 5.5)
                wk = tw * (1 - k / 5.8)
                shore.polygon([(x - wk, yk), (x + wk, yk), (x, yk - th * 0.36)])
            shore.rect(x - 1.2, b - 6, x + 1.2, b + 10)
            x += rng.uniform(12, 26)
        img = over(img, paint(shore.mask(), (12, 10, 22, 255)))
    # embers drifting up from the shores
    emb = Image.new('L', (W, H), 0)
    ed = ImageDraw.Draw(emb)
    for _ in range(80):
        x, y = rng.uniform(0, W), rng.uniform(420, 730)
        r = rng.uniform(0.9, 2.0)
        ed.ellipse((x - r, y - r, x + r, y + r), fill=rng.randint(140, 255))
    emb = lighter(emb.filter(ImageFilter.GaussianBlur(2.5)), emb)
    img = over(img, paint(emb, (255, 200, 110, 230)))

    # soft edges: the scene fades to nothing towards the borders
    fade = Image.new('L', (W, H), 0)
    ImageDraw.Draw(fade).rounded_rectangle((70, 56, W - 70, H - 56), radius=140, fill=255)
    fade = fade.filter(ImageFilter.GaussianBlur(36))
    img.putalpha(ImageChops.multiply(img.getchannel('A'), fade))
    return page_frame(img)


def crag(img, rng):
    """A rock spire on the left with a keep on its top and lit windows."""
    W, H = img.size
    base_y, top_y = 600, 318
    left = [(30, base_y), (62, 470), (84, 420), (96, 360), (116, top_y + 8), (124, top_y)]
    right = [(238, top_y), (246, top_y + 14), (258, 380), (280, 440), (300, 500), (338, base_y)]
    pts = left + right
    jag = []
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        for k in range(4):
            t = k / 4.0
            jag.append((lerp(xa, xb, t) + rng.uniform(-4, 4), lerp(ya, yb, t) + rng.uniform(-3, 3)))
    jag.append(pts[-1])
    rock = Shape(W, H)
    rock.polygon(jag + [(338, H), (30, H)])
    rm = rock.mask()
    img = over(img, paint(rm, vgradient(W, H, [(0, (70, 56, 92)), (1, (26, 20, 38))],
                                        mode='RGB', y0=top_y, y1=base_y)))
    # ledges catching the dusk light, and the cracks under them
    ledges = Shape(W, H)
    cracks = Shape(W, H)
    for k in range(9):
        y = top_y + 40 + k * 26 + rng.uniform(-6, 6)
        x = rng.uniform(50, 120)
        pts = [(x, y)]
        for _ in range(5):
            x += rng.uniform(16, 30)
            y += rng.uniform(1, 6)
            pts.append((x, y))
        ledges.line(pts, 1.2)
        cracks.line([(px + 1, py + 3) for px, py in pts], 3.5)
    cm = cracks.mask().filter(ImageFilter.GaussianBlur(1.5))
    img = over(img, paint(ImageChops.multiply(cm, rm), (14, 10, 22, 80)))
    img = over(img, paint(ImageChops.multiply(ledges.mask(), rm), (230, 170, 170, 40)))
    # glow of the sunset on its left-hand faces
    lit = ImageChops.subtract(rm, shifted(rm, 5, 0)).filter(ImageFilter.GaussianBlur(1.5))
    img = over(img, paint(lit, (255, 200, 170, 100)))
    cx, gy = 181, top_y + 2
    s = Shape(W, H)
    wins = []
    s.rect(cx - 60, gy - 30, cx + 60, gy + 4)                       # curtain wall
    for k in range(12):                                             # crenels
        s.rect(cx - 60 + k * 10, gy - 36, cx - 55 + k * 10, gy - 29)
    towers = [(-52, 56, 8), (-28, 88, 11), (0, 126, 15), (27, 92, 11), (52, 62, 8)]
    for dx, hgt, half in towers:
        tx = cx + dx
        top = gy - hgt
        s.rect(tx - half, top, tx + half, gy + 2)
        s.polygon([(tx - half - 3, top + 1), (tx + half + 3, top + 1), (tx, top - half * 2.3)])
        wins.append((tx, top + 9 + half * 0.5))
        if hgt > 80:
            wins.append((tx, top + 30 + half * 0.5))
    spire_top = gy - 126 - 15 * 2.3
    s.rect(cx - 0.7, spire_top - 12, cx + 0.7, spire_top + 1)
    img = over(img, paint(s.mask(), vgradient(W, H, [(0, (54, 44, 76)), (1, (34, 28, 50))],
                                              mode='RGB', y0=int(spire_top), y1=gy)))
    flag = Shape(W, H)
    flag.polygon([(cx + 0.7, spire_top - 12), (cx + 14, spire_top - 9), (cx + 0.7, spire_top - 6)])
    img = over(img, paint(flag.mask(), (220, 64, 48, 255)))
    lw = Shape(W, H)
    for wx, wy in wins:
        lw.rect(wx - 1.6, wy, wx + 1.6, wy + 5.5, radius=1.4)
    gate = Shape(W, H)
    gate.rect(cx - 6, gy - 14, cx + 6, gy + 2, radius=5)
    m = lighter(lw.mask(), gate.mask())
    img = over(img, paint(m.filter(ImageFilter.GaussianBlur(4)), (255, 180, 80, 210)))
    img = over(img, paint(m, (255, 228, 150, 255)))
    return img


def page_frame(img):
    W, H = img.size
    x0, y0, x1, y1 = PAGE_BOX
    # frosted glass behind the page: the scene blurred and darkened, with a
    # cool sheen at the top; opaque, so the page area never fades
    scene = Image.alpha_composite(solid(W, H, (10, 12, 22, 255)), img).crop((x0 - 20, y0 - 20, x1 + 20, y1 + 20))
    scene = scene.convert('RGB').filter(ImageFilter.GaussianBlur(7)).crop((20, 20, 20 + x1 - x0, 20 + y1 - y0))
    scene = Image.blend(scene, Image.new('RGB', scene.size, (10, 13, 28)), 0.58).convert('RGBA')
    glass = Shape(W, H)
    glass.rect(x0 - 8, y0 - 4, x1 + 8, y1 + 8, radius=6)
    gm = glass.mask()
    shadow = gm.filter(ImageFilter.GaussianBlur(12))
    img = over(img, paint(shifted(shadow, 0, 8), (0, 0, 0, 150)))
    img = over(img, paint(gm, (6, 8, 16, 255)))
    inner = Shape(W, H)
    inner.rect(x0, y0, x1, y1)
    page_mask = inner.mask()
    img.paste(scene, (x0, y0))
    sheen = radial(W, H, (x0 + x1) / 2, y0, (x1 - x0) * 0.6, 260,
                   [(0, (120, 160, 230, 40)), (1, (120, 160, 230, 0))])
    img = over(img, paint(page_mask, sheen))
    # the frame: dark lacquer band with gold lines either side
    band = Shape(W, H)
    band.frame(x0 - 8, y0 - 4, x1 + 8, y1 + 8, 8, radius=6)
    img = over(img, paint(band.mask(), vgradient(W, H, [(0, (46, 38, 34)), (1, (18, 14, 14))],
                                                mode='RGB', y0=y0, y1=y1)))
    gold = vgradient(W, H, [(0, GOLD_HI), (0.5, GOLD), (1, GOLD_MID)], mode='RGB', y0=y0, y1=y1)
    g1 = Shape(W, H)
    g1.frame(x0 - 8, y0 - 4, x1 + 8, y1 + 8, 1.6, radius=6)
    g1.frame(x0 - 2, y0 - 1, x1 + 2, y1 + 2, 1.2, radius=2)
    img = over(img, paint(g1.mask(), gold))
    # corner ornaments at the bottom corners
    orn = Shape(W, H)
    for cx in (x0 - 4, x1 + 4):
        cy = y1 + 4
        orn.polygon([(cx - 9, cy), (cx, cy - 9), (cx + 9, cy), (cx, cy + 9)])
    img = over(img, paint(orn.mask(), gold))
    orn2 = Shape(W, H)
    for cx in (x0 - 4, x1 + 4):
        orn2.disc(cx, y1 + 4, 3)
    img = over(img, paint(orn2.mask(), (40, 90, 170, 255)))
    img = plaque(img)
    return img


def plaque(img):
    W, H = img.size
    x0, y0, x1, y1 = PLAQUE_BOX
    s = Shape(W, H)
    s.rect(x0, y0, x1, y1, radius=10)
    m = s.mask()
    img = over(img, paint(shifted(m.filter(ImageFilter.GaussianBlur(8)), 0, 6), (0, 0, 0, 140)))
    img = over(img, paint(m, vgradient(W, H, [(0, (70, 50, 40)), (0.12, (48, 34, 28)), (1, (20, 14, 14))],
                                       mode='RGB', y0=y0, y1=y1)))
    glow = radial(W, H, x0 + 190, y0 + 36, 300, 60, [(0, (255, 200, 120, 70)), (1, (255, 200, 120, 0))])
    img = over(img, paint(m, glow))
    gold = vgradient(W, H, [(0, GOLD_HI), (0.5, GOLD), (1, GOLD_MID)], mode='RGB', y0=y0, y1=y1)
    b = Shape(W, H)
    b.frame(x0, y0, x1, y1, 2, radius=10)
    b.frame(x0 + 5, y0 + 5, x1 - 5, y1 - 5, 1, radius=6)
    img = over(img, paint(b.mask(), gold))
    # sockets under the popup's two medallion buttons
    for (bx, by), (ids, size, (cx, cy), r, _) in zip(POPUP_BUTTONS_AT, MEDALLIONS):
        so = Shape(W, H)
        so.disc(bx + cx, by + cy, r + 3.5)
        sm_ = so.mask()
        img = over(img, paint(sm_, (10, 7, 6, 255)))
        sr = Shape(W, H)
        sr.ring(bx + cx, by + cy, r + 3.5, 1.2)
        img = over(img, paint(sr.mask(), GOLD_MID + (255,)))
    # emblem and name
    em = emblem(56)
    img.alpha_composite(em, (x0 + 16, y0 + 9))
    f = font(FONT_SERIF_BOLD, 42)
    tx, ty = x0 + 84, y0 + 10
    tm = Image.new('L', (W, H), 0)
    ImageDraw.Draw(tm).text((tx, ty), 'ORVANE', font=f, fill=255)
    img = over(img, paint(tm.filter(ImageFilter.GaussianBlur(6)), (255, 180, 80, 110)))
    img = over(img, paint(shifted(tm, 0, 2), (20, 10, 0, 220)))
    l, t, r, bt = tm.getbbox()
    img = over(img, paint(tm, vgradient(W, H, [(0, (255, 246, 210)), (0.45, GOLD_HI), (0.55, GOLD),
                                               (1, GOLD_MID)], mode='RGB', y0=t, y1=bt)))
    fc = font(FONT_CJK, 16)
    sub = '微端登录器'
    sm = Image.new('L', (W, H), 0)
    ImageDraw.Draw(sm).text((r + 18, y0 + 34), sub, font=fc, fill=255)
    img = over(img, paint(shifted(sm, 0, 1), (0, 0, 0, 200)))
    img = over(img, paint(sm, (234, 214, 170, 255)))
    # a fading gold rule to the right of the name
    rx0 = r + 18 + text_width(sub, fc) + 16
    rule = Shape(W, H)
    rule.polygon([(rx0, y0 + 43.5), (rx0 + 5, y0 + 39), (rx0 + 10, y0 + 43.5), (rx0 + 5, y0 + 48)])
    rule.rect(rx0 + 12, y0 + 43, x1 - 150, y0 + 44)
    fade = hfade(W, H, rx0, x1 - 150)
    img = over(img, paint(ImageChops.multiply(rule.mask(), fade), GOLD + (255,)))
    return img


# --------------------------------------------------------------------------
# Files

def save_png(img, rid, expect_size, expect_mode):
    if img.size != expect_size or img.mode != expect_mode:
        raise SystemExit('gen_art: %d came out %s %s, wanted %s %s'
                         % (rid, img.size, img.mode, expect_size, expect_mode))
    path = os.path.join(RES, png_path(rid))
    kw = {'optimize': True}
    if expect_mode == PAL:
        kw['transparency'] = img.info['transparency']
    img.save(path, 'PNG', **kw)


def build_pngs():
    out = {}
    out[203] = title_left()
    out[172] = title_mid()
    out[206] = title_right()
    for ids, size, mode, _, _ in PNG_TABLE:
        if ids[0] in FRAME_BUTTONS:
            glyph, label = FRAME_BUTTONS[ids[0]]
            normal, hover = frame_button(size[0], size[1], glyph, label)
            out[ids[0]], out[ids[1]], out[ids[2]] = normal, hover, normal.copy()
    out[275] = solid(1, 1, TINT_PIXEL)
    for rid, lit in zip((276, 277, 278, 279), ('br', 'bl', 'tl', 'tr')):
        out[rid] = spinner_frame(lit)
    panel = question_box()
    out[304] = panel
    for normal_id, hover_id, x, y, label in QBOX_BUTTONS:
        out[normal_id] = qbox_button(panel, x, y, label, PARCHMENT)
        out[hover_id] = qbox_button(panel, x, y, label, PARCHMENT_LIT)
    out[316] = close_cross()
    out[319] = login_picture()
    for ids, size, centre, r, glyph in MEDALLIONS:
        gold = to_palette(*medallion(size[0], size[1], centre[0], centre[1], r, glyph, False))
        red = to_palette(*medallion(size[0], size[1], centre[0], centre[1], r, glyph, True))
        out[ids[0]], out[ids[1]], out[ids[2]] = gold, red, red.copy()
    return out


def dib_icon_image(img):
    """ICO image entry in DIB form: BITMAPINFOHEADER (double height), 32-bit
    BGRA rows bottom-up, then the 1-bit AND mask (set where fully transparent)."""
    w, h = img.size
    px = img.load()
    xor = bytearray()
    mask = bytearray()
    mask_row = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """ICO file of RGBA images; 256-pixel images are stored as PNG."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for img in images:
        w, h = img.size
        if w >= 256:
            from io import BytesIO
            buf = BytesIO()
            img.save(buf, 'PNG', optimize=True)
            data = buf.getvalue()
        else:
            data = dib_icon_image(img)
        entries.append(struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, 32, len(data), offset))
        blobs.append(data)
        offset += len(data)
    return struct.pack('<HHH', 0, 1, len(images)) + b''.join(entries) + b''.join(blobs)


def app_icon(size):
    img = emblem(size, detail=size >= 32)
    if size <= 24:                       # sharpen the tiny ones a little
        img = img.filter(ImageFilter.UnsharpMask(radius=0.8, percent=60, threshold=0))
    return img


def tray_icon(size):
    # the tray shows the emblem without its inner ring, slightly bolder
    return emblem(size, detail=False)


def uninstall_icon():
    img = emblem(16, detail=False)
    s = Shape(16, 16)
    s.disc(11.5, 11.5, 4.5)
    badge = s.mask()
    img = over(img, paint(badge, (150, 16, 16, 255)))
    x = Shape(16, 16)
    x.line([(9.9, 9.9), (13.1, 13.1)], 1.3)
    x.line([(13.1, 9.9), (9.9, 13.1)], 1.3)
    img = over(img, paint(x.mask(), (255, 244, 230, 255)))
    return img


def write(rel, data):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def rc_fragment():
    lines = ['// Artwork resources, written by tools/gen_art.py; do not edit.']
    for rid, _, _ in png_resources():
        lines.append('%d PNG "%s"' % (rid, png_path(rid)))
    for rid, rel, _ in ICONS:
        lines.append('%d ICON "%s"' % (rid, rel))
    return ('\n'.join(lines) + '\n').encode('utf-8')


def main():
    os.makedirs(os.path.join(RES, 'png'), exist_ok=True)
    images = build_pngs()
    wanted = list(png_resources())
    if sorted(images) != sorted(rid for rid, _, _ in wanted):
        raise SystemExit('gen_art: drawn ids differ from the table')
    for rid, size, mode in wanted:
        save_png(images[rid], rid, size, mode)
    write(ICONS[0][1], ico_bytes([app_icon(s) for s in ICONS[0][2]]))
    write(ICONS[1][1], ico_bytes([tray_icon(s) for s in ICONS[1][2]]))
    data = ico_bytes([uninstall_icon()])
    if len(data) != UNINSTALL_ICO[1]:
        raise SystemExit('gen_art: uninstall icon is %d bytes' % len(data))
    write(UNINSTALL_ICO[0], data)
    write(RC_FRAGMENT, rc_fragment())
    return 0


if __name__ == '__main__':
    sys.exit(main())
