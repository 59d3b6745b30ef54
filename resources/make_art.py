#!/usr/bin/env python3
"""Draws the shared art from its text descriptions.

    python3 resources/make_art.py [--check]

reads koparu_sprite.txt and koparu_icon.txt beside this file and writes, beside them:
  koparu_sprite.bmp  KOPARUDIB, the sprite (82 x 103, 4 bits per pixel, BI_RGB)
  koparu_mask.bmp    KOPARUMSK, its mask: white over the figure, black over the ground
  koparu.ico         icon image 1, with the face (icon group 100)
  koparu_plain.ico   icon image 2, one pixel lower and without the face (groups 101 and 104)
  koparu.png         a preview for the README: the sprite and both icons, scaled up 4 times
  koparu_icon_N.png  icon image 1 as the desktop's application icon, N x N pixels for N in
                     ICON_THEME_SIZES, transparent where the icon is
With --check it writes nothing and fails, naming them, when committed outputs differ from what
the descriptions give. It refuses to write anything when a description breaks the rules the savers rely on (sizes,
pixel counts, the rows the figure fills). Standard library only; the outputs are committed, so
this runs only when the art changes.
"""
import collections
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour palette as red, green, blue.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

SPRITE_W, SPRITE_H = 82, 103
SPRITE_COUNTS = {0: 4397, 1: 130, 3: 123, 4: 3210, 5: 216, 6: 248, 9: 2, 10: 30, 11: 10, 14: 44, 15: 36}
GROUND_PIXELS = 4279
FIGURE_ROWS = (3, 92)
ICON_SIZE = 32
ICON_TRANSPARENT = 596
ICON_FACE = {'k': 0, 'e': 14, 'f': 15}
ICON_BODY_BLUE = 12
# The icon theme's sizes for an application icon; 48 is the one every theme must have.
ICON_THEME_SIZES = (32, 48, 64, 128)


def fail(message):
    sys.exit('make_art: ' + message)


def read_picture(name, width, height, alphabet):
    rows = []
    with open(os.path.join(HERE, name), encoding='ascii') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith(';'):
                continue
            rows.append(line)
    if len(rows) != height or any(len(r) != width for r in rows):
        fail('%s is not %d x %d' % (name, width, height))
    for r in rows:
        for ch in r:
            if ch not in alphabet:
                fail('%s: unexpected character %r' % (name, ch))
    return rows


def info_header(width, height, image_size):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, image_size, 0, 0, 0, 0)


def colour_table():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)


def pack_4bit(indices, width):
    """Bottom-up rows, two pixels a byte (left in the high nibble), each row padded to 4 bytes."""
    stride = ((width * 4 + 31) // 32) * 4
    out = bytearray()
    for row in reversed(indices):
        line = bytearray(stride)
        for x, v in enumerate(row):
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
        out += line
    return bytes(out)


def pack_1bit(bits, width):
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(bits):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if v:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def bmp_file(indices, width, height):
    bits = pack_4bit(indices, width)
    dib = info_header(width, height, len(bits)) + colour_table() + bits
    return struct.pack('<2sIHHI', b'BM', 14 + len(dib), 0, 0, 14 + 40 + 64) + dib


def ico_file(indices, transparent):
    xor = pack_4bit(indices, ICON_SIZE)
    and_mask = pack_1bit(transparent, ICON_SIZE)
    image = info_header(ICON_SIZE, ICON_SIZE * 2, len(xor) + len(and_mask)) + colour_table() + xor + and_mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', ICON_SIZE, ICON_SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image, len(image)


def png_file(pixels, width, height):
    """RGBA rows to a PNG."""
    raw = b''.join(b'\0' + bytes(c for px in pixels[y] for c in px) for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def scaled_icon_png(picture, indices, size):
    """The icon picture at size x size, each pixel the nearest one of the 32 x 32 picture."""
    rows = []
    for y in range(size):
        sy = y * ICON_SIZE // size
        rows.append([(0, 0, 0, 0) if picture[sy][sx] == '.' else PALETTE[indices[sy][sx]] + (255,)
                     for sx in (x * ICON_SIZE // size for x in range(size))])
    return png_file(rows, size, size)


def check_sprite(rows, sprite):
    counts = collections.Counter(v for r in sprite for v in r)
    if dict(counts) != SPRITE_COUNTS:
        fail('sprite pixel counts %s, want %s' % (dict(sorted(counts.items())), SPRITE_COUNTS))
    ground = sum(r.count('.') for r in rows)
    if ground != GROUND_PIXELS:
        fail('%d ground pixels, want %d' % (ground, GROUND_PIXELS))
    figure_rows = [y for y, r in enumerate(rows) if r.strip('.')]
    if (figure_rows[0], figure_rows[-1]) != FIGURE_ROWS:
        fail('the figure fills rows %d to %d' % (figure_rows[0], figure_rows[-1]))
    if not any(r[0] != '.' for r in rows) or not any(r[-1] != '.' for r in rows):
        fail('the figure must touch the left and right edges')


def check_icon(indices, transparent, used):
    if sum(map(sum, transparent)) != ICON_TRANSPARENT:
        fail('%d transparent icon pixels, want %d' % (sum(map(sum, transparent)), ICON_TRANSPARENT))
    seen = {v for r in indices for v in r}
    if seen != used:
        fail('icon indices %s, want %s' % (sorted(seen), sorted(used)))


def main():
    rows = read_picture('koparu_sprite.txt', SPRITE_W, SPRITE_H, set('.0123456789abcdef'))
    sprite = [[0 if ch == '.' else int(ch, 16) for ch in r] for r in rows]
    mask = [[0 if ch == '.' else 15 for ch in r] for r in rows]
    check_sprite(rows, sprite)

    icon = read_picture('koparu_icon.txt', ICON_SIZE, ICON_SIZE, set('.014acefk'))
    if icon[-1].strip('.'):
        fail('the icon figure must leave its bottom row free to move one pixel lower')
    with_face = [[ICON_FACE[ch] if ch in ICON_FACE else 0 if ch == '.' else int(ch, 16) for ch in r] for r in icon]
    moved = ['.' * ICON_SIZE] + icon[:-1]
    plain = [[ICON_BODY_BLUE if ch in ICON_FACE else 0 if ch == '.' else int(ch, 16) for ch in r] for r in moved]
    face_pixels = sum(ch in ICON_FACE for r in icon for ch in r)
    if face_pixels != 30:
        fail('%d face pixels, want 30' % face_pixels)
    check_icon(with_face, [[ch == '.' for ch in r] for r in icon], {0, 1, 4, 10, 12, 14, 15})
    check_icon(plain, [[ch == '.' for ch in r] for r in moved], {0, 1, 4, 10, 12})

    outputs = {
        'koparu_sprite.bmp': bmp_file(sprite, SPRITE_W, SPRITE_H),
        'koparu_mask.bmp': bmp_file(mask, SPRITE_W, SPRITE_H),
    }
    for name, picture, indices in (('koparu.ico', icon, with_face), ('koparu_plain.ico', moved, plain)):
        data, image_size = ico_file(indices, [[ch == '.' for ch in r] for r in picture])
        if image_size != 744:
            fail('icon image of %d bytes' % image_size)
        outputs[name] = data

    # Preview: the sprite on its black ground, the two icons to its right on a clear ground.
    scale, gap = 4, 8
    width = SPRITE_W * scale + gap + ICON_SIZE * scale
    height = SPRITE_H * scale
    canvas = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for y in range(height):
        for x in range(SPRITE_W * scale):
            canvas[y][x] = PALETTE[sprite[y // scale][x // scale]] + (255,)
    for n, (picture, indices) in enumerate(((icon, with_face), (moved, plain))):
        top = n * (ICON_SIZE * scale + gap)
        for y in range(ICON_SIZE * scale):
            for x in range(ICON_SIZE * scale):
                if picture[y // scale][x // scale] != '.':
                    canvas[top + y][SPRITE_W * scale + gap + x] = PALETTE[indices[y // scale][x // scale]] + (255,)
    outputs['koparu.png'] = png_file(canvas, width, height)
    for size in ICON_THEME_SIZES:
        outputs['koparu_icon_%d.png' % size] = scaled_icon_png(icon, with_face, size)

    if '--check' in sys.argv[1:]:
        stale = []
        for name, data in outputs.items():
            try:
                with open(os.path.join(HERE, name), 'rb') as f:
                    current = f.read() == data
            except OSError:
                current = False
            if not current:
                stale.append(name)
        if stale:
            fail('out of date with the descriptions (run resources/make_art.py): ' + ' '.join(stale))
        return
    for name, data in outputs.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
