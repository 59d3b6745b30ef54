#!/usr/bin/python3
"""Whether a screenshot of KOPARU3 shows its sprites composited through the mask.

Where the sprites lie depends on the tick count and the window handle, so a screenshot cannot be
compared with a frame computed elsewhere. What can be checked is the mark that drawing without
the mask leaves: a sprite copied whole brings its black ground along, an 82 x 103 black box that
blots out every sprite below it except where its own figure is. Through the mask, the ground is
transparent and a sprite below stays visible around the upper one's outline.

1. Find the sprites on the screen. The figure's rare colours (the face: eyes, mouth, highlights)
   vote: each screen pixel of such a colour votes for every placement that would put one of the
   sprite's pixels of that colour there. A placement is kept when most of its rare pixels on the
   screen match exactly (the figure is symmetric: shifted by the distance between its eyes, one
   eye still matches) and no better placement lies within a few pixels of it (a figure looks much
   like itself shifted by a pixel or two). Sprites mostly hidden are not found; that only leaves
   fewer pixels to look at.
2. For every two sprites A and B found whose rectangles overlap, look at the pixels where A's
   figure has a colour other than black and B has ground (its mask is black), leaving out every
   pixel that a third sprite found might cover. Through the mask these pixels show A, whichever
   of the two was drawn last. Without it, when B was drawn last, they are black.
3. The check passes when such pixels exist in number (the screen really shows sprites over one
   another's ground) and hardly any of them is black. A few black ones are allowed for sprites
   too hidden to be found.

  mask_check.py --self-test SCR   composes fields from SCR's sprite and mask, once through the
                                  mask and once without it, and checks that only the first passes
"""

import random
import sys
from collections import Counter

RARE_LIMIT = 60        # a colour is rare when the figure has at most this many pixels of it
MIN_SCORE = 14         # exact rare-pixel matches a kept placement needs,
MIN_SHARE = 0.6        # and this share of its rare pixels that lie on the screen
NEIGHBOURHOOD = 8      # a placement this close to a better one is that one, shifted
MIN_EVIDENCE = 200     # pixels of a sprite under another's ground that the screen must show
MAX_BLACK_SHARE = 0.03


def rgb_int(colour):
    return (colour[0] << 16) | (colour[1] << 8) | colour[2]


class Report:
    def __init__(self, placements, exposed, shown, black):
        self.placements, self.exposed, self.shown, self.black = placements, exposed, shown, black

    def passed(self):
        return self.shown >= MIN_EVIDENCE and self.black <= MAX_BLACK_SHARE * self.exposed

    def summary(self):
        return ("%d sprites found; of %d pixels where one sprite's figure lies under another's ground, "
                "%d show the lower sprite and %d are black" % (len(self.placements), self.exposed,
                                                               self.shown, self.black))


def check(rgb, width, height, sprite, mask):
    """`rgb`: the screen as 8-bit RGB bytes, rows top-down; `sprite` and `mask`: rows of (r, g, b)."""
    screen = [(rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2] for i in range(0, width * height * 3, 3)]
    sh, sw = len(sprite), len(sprite[0])
    colour = [[rgb_int(c) for c in row] for row in sprite]
    figure = [[c == (255, 255, 255) for c in row] for row in mask]

    counts = Counter(colour[y][x] for y in range(sh) for x in range(sw) if figure[y][x])
    rare = {c for c, n in counts.items() if c != 0 and n <= RARE_LIMIT}
    offsets = {}
    for y in range(sh):
        for x in range(sw):
            if figure[y][x] and colour[y][x] in rare:
                offsets.setdefault(colour[y][x], []).append((x, y))
    rare_pixels = [(x, y, colour[y][x]) for c in offsets for (x, y) in offsets[c]]

    votes = Counter()
    for y in range(height):
        row = screen[y * width:(y + 1) * width]
        for x, c in enumerate(row):
            for dx, dy in offsets.get(c, ()):
                votes[(x - dx, y - dy)] += 1

    def score(px, py):
        on_screen = [(x, y, c) for x, y, c in rare_pixels if 0 <= px + x < width and 0 <= py + y < height]
        matches = sum(1 for x, y, c in on_screen if screen[(py + y) * width + px + x] == c)
        return matches if matches >= MIN_SCORE and matches >= MIN_SHARE * len(on_screen) else 0

    scored = sorted(((score(px, py), (px, py)) for (px, py), v in votes.items() if v >= MIN_SCORE), reverse=True)
    placements = []
    for s, (px, py) in scored:
        if s == 0:
            break
        if all(abs(px - qx) > NEIGHBOURHOOD or abs(py - qy) > NEIGHBOURHOOD for qx, qy in placements):
            placements.append((px, py))

    # How many of the placements found cover each pixel: a pixel under a third one is left out.
    cover = [0] * (width * height)
    for px, py in placements:
        for y in range(max(py, 0), min(py + sh, height)):
            for x in range(max(px, 0), min(px + sw, width)):
                cover[y * width + x] += 1

    exposed = shown = black = 0
    for a in placements:
        for b in placements:
            if a == b or abs(a[0] - b[0]) >= sw or abs(a[1] - b[1]) >= sh:
                continue
            for y in range(max(a[1], b[1], 0), min(a[1], b[1], height - sh) + sh):
                for x in range(max(a[0], b[0], 0), min(a[0], b[0], width - sw) + sw):
                    ax, ay, bx, by = x - a[0], y - a[1], x - b[0], y - b[1]
                    if not figure[ay][ax] or colour[ay][ax] == 0 or figure[by][bx]:
                        continue
                    if cover[y * width + x] > 2:
                        continue
                    exposed += 1
                    pixel = screen[y * width + x]
                    shown += pixel == colour[ay][ax]
                    black += pixel == 0
    return Report(placements, exposed, shown, black)


def compose(width, height, sprite, mask, places, masked):
    """A field as the saver draws it, through the mask or (as the fault looks) without it."""
    screen = [0] * (width * height)
    for px, py in places:
        for y in range(len(sprite)):
            if not 0 <= py + y < height:
                continue
            for x in range(len(sprite[0])):
                if 0 <= px + x < width and (not masked or mask[y][x] == (255, 255, 255)):
                    screen[(py + y) * width + px + x] = rgb_int(sprite[y][x])
    return bytes(b for p in screen for b in ((p >> 16) & 255, (p >> 8) & 255, p & 255))


def self_test(scr):
    import pe_resources
    sprite, mask = pe_resources.sprite_and_mask(scr)
    width, height = 640, 480
    failures = 0
    for seed in (1, 2, 3):
        rng = random.Random(seed)
        places = [(rng.randrange(-40, width), rng.randrange(-50, height)) for _ in range(45)]
        for masked in (True, False):
            report = check(compose(width, height, sprite, mask, places, masked), width, height, sprite, mask)
            right = report.passed() == masked
            failures += not right
            print("%s field %d, %s: %s -> %s" % ("masked" if masked else "unmasked", seed,
                                                 "right" if right else "WRONG", report.summary(),
                                                 "passes" if report.passed() else "fails"))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        sys.exit(self_test(sys.argv[2]))
    print(__doc__.strip())
    sys.exit(2)
