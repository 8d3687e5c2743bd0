#!/usr/bin/env python3
"""Checks the artwork in res/ against the tables of tools/gen_art.py.

Run from the repository root:  python3 tools/check_art.py
Prints every mismatch and exits with status 1 if there is one.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_art as art                                    # noqa: E402
from PIL import Image                                    # noqa: E402

PNG_SIG = b'\x89PNG\r\n\x1a\n'
COLOUR_TYPE = {art.RGB: 2, art.RGBA: 6, art.PAL: 3}


def read(rel):
    with open(os.path.join(art.RES, rel), 'rb') as f:
        return f.read()


def png_chunks(data):
    pos = len(PNG_SIG)
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def check_png(rid, size, mode):
    rel = art.png_path(rid)
    try:
        data = read(rel)
    except OSError as e:
        return ['%s: %s' % (rel, e.strerror)]
    if not data.startswith(PNG_SIG):
        return ['%s: not a PNG file' % rel]
    chunks = dict(png_chunks(data))
    if b'IHDR' not in chunks:
        return ['%s: no IHDR chunk' % rel]
    w, h, depth, ctype = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
    errs = []
    if (w, h) != size:
        errs.append('%s: %d x %d, expected %d x %d' % (rel, w, h, size[0], size[1]))
    if (depth, ctype) != (8, COLOUR_TYPE[mode]):
        errs.append('%s: bit depth %d colour type %d, expected 8 and %d'
                    % (rel, depth, ctype, COLOUR_TYPE[mode]))
    if (b'tRNS' in chunks) != (mode == art.PAL):
        errs.append('%s: tRNS chunk %s' % (rel, 'missing' if mode == art.PAL else 'unexpected'))
    if b'tIME' in chunks:
        errs.append('%s: carries a timestamp' % rel)
    return errs


def pixels(rid):
    img = Image.open(os.path.join(art.RES, art.png_path(rid)))
    return img.tobytes(), img.getpalette(), img.info.get('transparency')


def check_rules():
    errs = []
    for ids, _, _, copies, what in art.PNG_TABLE:
        if copies is None:
            continue
        source = ids[0] if copies == 'normal' else ids[1]
        if ids[2] != source and pixels(ids[2]) != pixels(source):
            errs.append('%d (%s, pressed) differs from %d' % (ids[2], what, source))
    tint = Image.open(os.path.join(art.RES, art.png_path(275))).convert('RGBA').getpixel((0, 0))
    if tint != art.TINT_PIXEL:
        errs.append('275: pixel %s, expected %s' % (tint, art.TINT_PIXEL))
    # the strip's pieces meet the tiled middle column without a seam
    mid = Image.open(os.path.join(art.RES, art.png_path(172))).convert('RGB')
    for rid, x in ((203, -1), (206, 0)):
        piece = Image.open(os.path.join(art.RES, art.png_path(rid))).convert('RGB')
        col = piece.crop((x % piece.width, 0, x % piece.width + 1, piece.height))
        if col.tobytes() != mid.tobytes():
            errs.append('%d: edge column does not match 172' % rid)
    return errs


def ico_entries(data):
    reserved, kind, count = struct.unpack('<HHH', data[:6])
    if (reserved, kind) != (0, 1):
        raise ValueError('not an icon file')
    for i in range(count):
        w, h, _, _, planes, bits, length, offset = struct.unpack(
            '<BBBBHHII', data[6 + 16 * i:22 + 16 * i])
        if offset + length > len(data):
            raise ValueError('entry %d runs past the end' % i)
        yield (w or 256, h or 256, bits, data[offset:offset + length])


def check_icons():
    errs = []
    for rid, rel, sizes in art.ICONS:
        try:
            got = sorted((w, h, bits) for w, h, bits, _ in ico_entries(read(rel)))
        except (OSError, ValueError, struct.error) as e:
            errs.append('%s: %s' % (rel, e))
            continue
        if got != [(s, s, 32) for s in sizes]:
            errs.append('%s: images %s, expected 32-bit %s' % (rel, got, list(sizes)))
    rel, length = art.UNINSTALL_ICO
    data = read(rel)
    if len(data) != length:
        errs.append('%s: %d bytes, expected %d' % (rel, len(data), length))
    else:
        entries = list(ico_entries(data))
        if [(w, h, bits) for w, h, bits, _ in entries] != [(16, 16, 32)] or \
                struct.unpack('<IiiHH', entries[0][3][:16]) != (40, 16, 32, 1, 32):
            errs.append('%s: not one 16 x 16 32-bit DIB image' % rel)
    return errs


def main():
    errs = []
    wanted = list(art.png_resources())
    if len(wanted) != art.PNG_COUNT:
        errs.append('PNG_TABLE lists %d ids, expected %d' % (len(wanted), art.PNG_COUNT))
    for rid, size, mode in wanted:
        errs += check_png(rid, size, mode)
    names = {os.path.basename(art.png_path(rid)) for rid, _, _ in wanted}
    extra = sorted(set(os.listdir(os.path.join(art.RES, 'png'))) - names)
    if extra:
        errs.append('res/png: files not in the table: %s' % ', '.join(extra))
    if not errs:
        errs += check_rules()
    errs += check_icons()
    if read(art.RC_FRAGMENT) != art.rc_fragment():
        errs.append('%s: differs from what gen_art.py writes' % art.RC_FRAGMENT)
    for e in errs:
        print('check_art:', e)
    print('check_art: %d PNG resources, %s' % (len(wanted), 'FAILED' if errs else 'ok'))
    return 1 if errs else 0


if __name__ == '__main__':
    sys.exit(main())
