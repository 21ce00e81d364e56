#!/usr/bin/python3
"""Draws the Halvorek editor artwork and writes the five PNG files.

    /usr/bin/python3 tools/artwork/make_artwork.py [output-dir]

The output directory defaults to resources/images next to this tool's
repository root. Everything is drawn from code with fixed random seeds, so
running it again gives the same pixels.
"""

import math
import os
import sys

import numpy as np

from paint import (Canvas, rgb, coverage, sd_circle, sd_ring, sd_rrect,
                   sd_segment, sd_polygon, sd_union, text_mask, blur2d, box1d,
                   save_png)

# ---------------------------------------------------------------------------
# Editor geometry (pixels, editor coordinates)

EDITOR_W, EDITOR_H = 780, 500
LAMP = (26, 23, 34, 34)
PRESET_ROW = (17, 68, 741, 40)
PRESET_CELL = 123
PRESET_NAMES = ["Line Iron", "Line Nickel", "Mic In", "DI", "Vintage", "Saturator"]
LOGO = (635, 12, 120, 55)
COVER = (0, 111, 780, 389)
CLOSE = (608, 350, 130, 109)
COL_X = [24, 148, 272, 396, 520, 644]
CAPTION_Y = [124, 246, 368]
KNOB_Y = [144, 266, 388]
CELL_W, KNOB_H, CAPTION_H = 108, 86, 20
KNOB_COUNT = 17
FRAME = 52
FRAMES = 65
TRAVEL = math.radians(135.0)

# ---------------------------------------------------------------------------
# Palette

PLATE = rgb("26272a")
INK = rgb("d9d3c4")           # silk-screen legend colour
INK_DIM = rgb("8d887d")
AMBER = rgb("ffb04a")
AMBER_HOT = rgb("ffe2a8")

LEGEND_FONT = "DejaVuSansCondensed-Bold.ttf"
TITLE_FONT = "DejaVuSans-Bold.ttf"


# ---------------------------------------------------------------------------
# Shared pieces

def brushed(w, h, seed, streak=40, strength=1.0):
    """Horizontal brushed-metal noise, roughly unit variance."""
    rng = np.random.default_rng(seed)
    n = rng.normal(size=(h, w + 4 * streak))
    n = box1d(box1d(n, streak, 1), streak // 3, 1)[:, 2 * streak:2 * streak + w]
    n /= n.std() + 1e-9
    fine = rng.normal(size=(h, w))
    fine = box1d(fine, 3, 1)
    fine /= fine.std() + 1e-9
    grain = 0.7 * n + 0.3 * fine
    return grain * strength


def apply_plate(cv, base, seed, texture=0.045, top_light=0.10, bottom_dark=0.12):
    """Flat plate colour with brushing and a soft top-to-bottom light falloff."""
    h, w = cv.h, cv.w
    grain = brushed(w, h, seed)
    y = (np.arange(h)[:, None] + 0.5) / h
    x = (np.arange(w)[None, :] + 0.5) / w
    light = 1.0 + top_light * (1.0 - y) - bottom_dark * y
    light = light * (1.0 + 0.04 * np.cos((x - 0.35) * math.pi))
    col = np.array(base)[None, None, :] * (light * (1.0 + texture * grain))[..., None]
    cv.c[...] = col * cv.a[..., None]


def bevel_edges(cv, x0, y0, x1, y1, width=3, light=0.22, dark=0.45):
    """Raised edge: light on top and left, dark on bottom and right."""
    g = cv.grid((x0, y0, x1, y1))
    sl, X, Y = g
    dl = X - x0
    dt = Y - y0
    dr = x1 - X
    db = y1 - Y
    fall = lambda d: np.clip(1.0 - (d - 0.5) / width, 0, 1) ** 1.5
    cv.shade(sl, fall(dt) * (dt <= np.minimum(dr, db)), light)
    cv.shade(sl, fall(dl) * 0.7 * (dl < np.minimum(dt, db)), light)
    cv.shade(sl, fall(db) * (db < np.minimum(dl, dr)), -dark)
    cv.shade(sl, fall(dr) * 0.8 * (dr < np.minimum(dt, db)), -dark)
    # a hairline at the very edge closes the plate off
    edge = np.minimum.reduce([dl, dt, dr, db])
    cv.shade(sl, np.clip(1.0 - edge, 0, 1), -0.55)


def recess(cv, x0, y0, x1, y1, r, depth=0.25, fill=None, shadow=3.0, rim=0.10):
    """A pocket cut into the plate: darker inside, shadow under the top and
    left walls, a light rim on the lower edge."""
    body = sd_rrect(x0, y0, x1, y1, r)
    bb = (x0 - 2, y0 - 2, x1 + 2, y1 + 2)
    if fill is None:
        cv.shade_shape(body, bb, -depth)
    else:
        cv.shape(body, bb, fill)
    # inner shadow: inside the pocket, near the top/left walls
    shifted = sd_rrect(x0 + 1.0, y0 + 1.6, x1 + 1.0, y1 + 1.6, r)
    g = cv.grid(bb)
    sl, X, Y = g
    inside = coverage(body(X, Y))
    wall = np.clip(shifted(X, Y) / shadow + 1.0, 0, 1)
    cv.shade(sl, inside * wall, -0.55)
    # lower rim catches the light
    outside_rim = coverage(-body(X, Y)) * coverage(sd_rrect(x0, y0 + 1, x1, y1 + 1, r)(X, Y))
    cv.shade(sl, outside_rim * np.clip((Y - (y0 + y1) / 2) / ((y1 - y0) / 2), 0, 1), rim)


def screw(cv, cx, cy, r=5.5, angle=0.6):
    """Countersunk Phillips screw, lit from the top left."""
    bb = (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3)
    cv.shade_shape(sd_circle(cx + 0.4, cy + 0.8, r + 0.8), bb, -0.6, soft=2.0)
    cv.shade_shape(sd_circle(cx, cy, r + 0.9), bb, -0.35)

    def head(X, Y):
        dx, dy = X - cx, Y - cy
        t = np.clip((-(dx + dy) / (r * 1.9)) + 0.5, 0, 1)
        base = 0.30 + 0.38 * t
        ang = np.arctan2(dy, dx)
        aniso = 0.07 * np.cos(2 * (ang - 0.8))
        v = (base + aniso)[..., None]
        return v * np.array([0.97, 0.98, 1.0])[None, None, :]

    cv.shape(sd_circle(cx, cy, r), bb, head)
    ca, sa = math.cos(angle), math.sin(angle)
    L = r * 0.72
    for k in range(2):
        dx, dy = (ca, sa) if k == 0 else (-sa, ca)
        seg = sd_segment(cx - dx * L, cy - dy * L, cx + dx * L, cy + dy * L, 0.85)
        cv.shape(sd_segment(cx - dx * L + 0.5, cy - dy * L + 0.6,
                            cx + dx * L + 0.5, cy + dy * L + 0.6, 0.85), bb, (0.75, 0.75, 0.76), 0.35)
        cv.shape(seg, bb, (0.08, 0.08, 0.09), 0.9)
    cv.shade_shape(sd_ring(cx, cy, r - 0.8, r), bb, -0.3)


def legend(cv, s, x, y, size=9.0, color=INK, opacity=0.78, tracking=1.2,
           font=LEGEND_FONT, anchor="c"):
    """Silk-screened legend text with a faint dark edge under it."""
    cv.text(s, x + 0.3, y + 0.7, size, (0, 0, 0), font=font, tracking=tracking,
            opacity=opacity * 0.45, anchor=anchor)
    cv.text(s, x, y, size, color, font=font, tracking=tracking,
            opacity=opacity, anchor=anchor)


def power_symbol(cv, cx, cy, r, half_width, color, opacity=1.0):
    gap = math.radians(42)
    bb = (cx - r - 3, cy - r - 4, cx + r + 3, cy + r + 3)
    # a full ring with the top cut away, plus the vertical stroke
    def ring_cut(X, Y):
        ang = np.arctan2(X - cx, -(Y - cy))
        d = np.abs(np.hypot(X - cx, Y - cy) - r) - half_width
        ends = [(cx + r * math.sin(a), cy - r * math.cos(a)) for a in (gap, -gap)]
        dend = np.minimum(np.hypot(X - ends[0][0], Y - ends[0][1]),
                          np.hypot(X - ends[1][0], Y - ends[1][1])) - half_width
        return np.where(np.abs(ang) >= gap, d, dend)
    stroke = sd_segment(cx, cy - r - 1.3, cx, cy - r * 0.15, half_width)
    cv.shape(sd_union(ring_cut, stroke), bb, color, opacity)


# ---------------------------------------------------------------------------
# Power lamp

LAMP_C = (LAMP[0] + LAMP[2] / 2.0, LAMP[1] + LAMP[3] / 2.0)
LENS_R = 15.2


def lamp_bezel(cv):
    cx, cy = LAMP_C
    bb = (cx - 25, cy - 25, cx + 25, cy + 25)
    # shadow cast by the raised bezel
    cv.shade_shape(sd_circle(cx + 0.8, cy + 1.6, 20.5), bb, -0.55, soft=3.0)

    def chrome(X, Y):
        dx, dy = X - cx, Y - cy
        ang = np.arctan2(dy, dx)
        t = np.clip(-(dy) / 20.0 * 0.5 + 0.5, 0, 1)
        v = 0.25 + 0.45 * t + 0.10 * np.cos(2 * (ang + 0.7))
        return v[..., None] * np.array([1.0, 1.0, 1.02])[None, None, :]

    cv.shape(sd_circle(cx, cy, 20.0), bb, chrome)
    # inner chamfer, lit from below (it faces up-inward)
    def chamfer(X, Y):
        dy = Y - cy
        t = np.clip(dy / 18.0 * 0.5 + 0.5, 0, 1)
        v = 0.12 + 0.45 * t
        return v[..., None] * np.ones(3)[None, None, :]
    cv.shape(sd_circle(cx, cy, 17.6), bb, chamfer)
    cv.shape(sd_circle(cx, cy, 16.2), bb, (0.02, 0.02, 0.02))
    cv.shade_shape(sd_ring(cx, cy, 19.4, 20.0), bb, 0.15)


def lamp_lens(cv, cx, cy, lit):
    """The lamp's glass; unlit it is a dark ruby, lit it glows amber."""
    bb = (cx - LENS_R - 2, cy - LENS_R - 2, cx + LENS_R + 2, cy + LENS_R + 2)
    if lit:
        def glass(X, Y):
            d = np.hypot(X - cx, Y - cy - 1.0) / LENS_R
            inner = np.array(rgb("ffd27a"))
            mid = np.array(rgb("ff7a1c"))
            outer = np.array(rgb("a8240c"))
            t = np.clip(d, 0, 1)[..., None]
            c = np.where(t < 0.55, inner + (mid - inner) * (t / 0.55),
                         mid + (outer - mid) * ((t - 0.55) / 0.45))
            return c
    else:
        def glass(X, Y):
            d = np.hypot(X - cx, Y - cy) / LENS_R
            t = np.clip(d, 0, 1)[..., None]
            inner = np.array(rgb("3a1210"))
            outer = np.array(rgb("170706"))
            return inner + (outer - inner) * t
    cv.shape(sd_circle(cx, cy, LENS_R), bb, glass)
    # fresnel rings
    g = cv.grid(bb)
    sl, X, Y = g
    d = np.hypot(X - cx, Y - cy)
    inside = coverage(d - LENS_R)
    rings = 0.5 + 0.5 * np.cos(d * 2 * math.pi / 3.2)
    cv.shade(sl, inside * rings * (d > 3) * (0.06 if lit else 0.05), 0.5)
    if lit:
        # hot symbol, then a soft bloom around it
        glow = Canvas(cv.w, cv.h, alpha=0.0)
        power_symbol(glow, cx, cy + 0.5, 7.2, 1.5, AMBER_HOT)
        sl_all = (slice(None), slice(None))
        bloom = blur2d(glow.a, 2.5)
        cv.blend(sl_all, bloom * inside_full(cv, cx, cy), rgb("fff0c8"), 0.55)
        power_symbol(cv, cx, cy + 0.5, 7.2, 1.45, rgb("fff7e6"))
    else:
        power_symbol(cv, cx, cy + 0.5, 7.2, 1.45, rgb("5a2a24"), 0.85)
        power_symbol(cv, cx, cy + 1.2, 7.2, 1.1, rgb("000000"), 0.25)
    # specular highlight of the dome, top left
    def specular(X, Y):
        return np.hypot((X - (cx - 4.5)) / 1.25, Y - (cy - 6.5)) - 5.0
    cv.shape(specular, bb, (1, 1, 1), 0.30 if lit else 0.16, soft=6.0)
    cv.shade_shape(sd_ring(cx, cy, LENS_R - 1.4, LENS_R), bb, -0.35)


def inside_full(cv, cx, cy):
    ys, xs = np.mgrid[0:cv.h, 0:cv.w]
    return coverage(np.hypot(xs + 0.5 - cx, ys + 0.5 - cy) - LENS_R)


def build_lamp():
    cv = Canvas(LAMP[2], LAMP[3], alpha=0.0)
    lamp_lens(cv, LAMP[2] / 2.0, LAMP[3] / 2.0, lit=True)
    return cv


# ---------------------------------------------------------------------------
# Preset row

def preset_row(cv, lit=None):
    x0, y0, w, h = PRESET_ROW
    recess(cv, x0, y0, x0 + w, y0 + h, 4.0, fill=rgb("0b0b0c"), shadow=2.5, rim=0.12)
    for i, name in enumerate(PRESET_NAMES):
        preset_cell(cv, i, name, lit == i)


def preset_cell(cv, i, name, lit):
    bx = PRESET_ROW[0] + 2 + PRESET_CELL * i
    by = PRESET_ROW[1] + 2
    bw, bh = PRESET_CELL - 4, PRESET_ROW[3] - 4
    x1, y1 = bx + bw, by + bh
    bb = (bx - 1, by - 1, x1 + 1, y1 + 1)
    key = sd_rrect(bx, by, x1, y1, 3.0)
    if lit:
        top, bottom = rgb("4a2e12"), rgb("2a1a0b")
    else:
        top, bottom = rgb("2a2b2e"), rgb("1c1d1f")

    def face(X, Y):
        t = np.clip((Y - by) / bh, 0, 1)[..., None]
        return np.array(top) + (np.array(bottom) - np.array(top)) * t

    cv.shape(key, bb, face)
    g = cv.grid(bb)
    sl, X, Y = g
    inside = coverage(key(X, Y))
    if lit:
        # light spilling from behind the legend
        glow = np.exp(-(((X - (bx + bw / 2)) / (bw * 0.42)) ** 2 + ((Y - (by + bh / 2)) / (bh * 0.55)) ** 2))
        cv.blend(sl, inside * glow, rgb("ff8a2a"), 0.28)
    # top edge highlight and bottom edge shade of the key
    cv.shade(sl, inside * np.clip(1.2 - (Y - by), 0, 1), 0.22 if lit else 0.14)
    cv.shade(sl, inside * np.clip(1.2 - (y1 - Y), 0, 1), -0.4)
    cv.shade(sl, inside * np.clip(1.0 - (X - bx), 0, 1), 0.06)
    cv.shade(sl, inside * np.clip(1.0 - (x1 - X), 0, 1), -0.25)

    # indicator LED on the left of the key
    lx, ly = bx + 13.0, by + bh / 2.0
    led_bb = (lx - 9, ly - 9, lx + 9, ly + 9)
    cv.shape(sd_circle(lx, ly, 3.6), led_bb, (0.02, 0.02, 0.02))
    if lit:
        g2 = cv.grid(led_bb)
        sl2, X2, Y2 = g2
        halo = np.exp(-((np.hypot(X2 - lx, Y2 - ly)) / 4.0) ** 2)
        cv.blend(sl2, halo, AMBER, 0.55)
        cv.shape(sd_circle(lx, ly, 2.6), led_bb, rgb("ff9a30"))
        cv.shape(sd_circle(lx - 0.5, ly - 0.6, 1.3), led_bb, rgb("fff2d0"), 0.95, soft=1.5)
    else:
        cv.shape(sd_circle(lx, ly, 2.6), led_bb, rgb("3b2616"))
        cv.shape(sd_circle(lx - 0.7, ly - 0.8, 0.9), led_bb, (1, 1, 1), 0.18, soft=1.2)

    tx, ty = bx + bw / 2.0 + 7.0, by + bh / 2.0
    if lit:
        mask, ox, oy = text_mask(name, 12.5, LEGEND_FONT, 0.7, "c", tx, ty, blur=2.5)
        cv._mask_at(mask, ox, oy, rgb("ff8c28"), 0.85)
        cv.text(name, tx, ty, 12.5, rgb("ffd79a"), font=LEGEND_FONT, tracking=0.7)
    else:
        cv.text(name, tx, ty + 0.8, 12.5, (0, 0, 0), font=LEGEND_FONT, tracking=0.7, opacity=0.6)
        cv.text(name, tx, ty, 12.5, rgb("6c685f"), font=LEGEND_FONT, tracking=0.7)


# ---------------------------------------------------------------------------
# Knob cells

def knob_centre(col, row):
    return COL_X[col] + 54.0, KNOB_Y[row] + 28.0


def knob_cells():
    for i in range(KNOB_COUNT):
        yield i % 6, i // 6


def knob_cell(cv, col, row):
    x, cy0, ky = COL_X[col], CAPTION_Y[row], KNOB_Y[row]
    # the cell pocket
    recess(cv, x - 4, cy0 - 4, x + CELL_W + 4, ky + KNOB_H + 4, 6.0, depth=0.30, shadow=3.0, rim=0.09)
    # caption band
    cv.shape(sd_rrect(x + 1, cy0 + 1, x + CELL_W - 1, cy0 + CAPTION_H - 1, 3.0),
             (x, cy0, x + CELL_W, cy0 + CAPTION_H), (0, 0, 0), 0.22)
    # scale dots around the knob
    cx, cy = knob_centre(col, row)
    for k in range(11):
        a = -TRAVEL + 2 * TRAVEL * k / 10.0
        r = 29.6
        px, py = cx + r * math.sin(a), cy - r * math.cos(a)
        big = k in (0, 10)
        cv.shape(sd_circle(px, py, 1.25 if big else 0.85), (px - 3, py - 3, px + 3, py + 3),
                 INK, 0.75 if big else 0.42)
    # min / max marks
    for sgn, lab in ((-1, "-"), (1, "+")):
        a = sgn * TRAVEL
        px, py = cx + 31.5 * math.sin(a) + sgn * 5.5, cy - 31.5 * math.cos(a) + 3.5
        if sgn < 0:
            cv.shape(sd_segment(px - 2, py, px + 2, py, 0.6), (px - 4, py - 4, px + 4, py + 4), INK, 0.45)
        else:
            cv.shape(sd_union(sd_segment(px - 2, py, px + 2, py, 0.6),
                              sd_segment(px, py - 2, px, py + 2, 0.6)),
                     (px - 4, py - 4, px + 4, py + 4), INK, 0.45)
    # the knob's seat: a dark well it sits in
    cv.shade_shape(sd_circle(cx, cy + 0.5, 25.5), (cx - 30, cy - 30, cx + 30, cy + 30), -0.35, soft=3.0)
    # value read-out window
    recess(cv, x + 17, ky + 60, x + 91, ky + 82, 3.0, fill=rgb("0c0d0e"), shadow=2.0, rim=0.12)


def cover_return_plate(cv):
    """Engraved plate in the empty grid cell; a click there brings the cover back."""
    x0, y0, x1, y1 = 644, 366, 736, 456
    cx = (x0 + x1) / 2.0
    bb = (x0 - 5, y0 - 5, x1 + 6, y1 + 7)
    cv.shade_shape(sd_rrect(x0 + 1, y0 + 2, x1 + 1, y1 + 2, 6), bb, -0.5, soft=3.0)

    def face(X, Y):
        t = np.clip((Y - y0) / (y1 - y0), 0, 1)[..., None]
        return np.array(rgb("3a3b3f")) + (np.array(rgb("2a2b2e")) - np.array(rgb("3a3b3f"))) * t

    plate = sd_rrect(x0, y0, x1, y1, 6)
    cv.shape(plate, bb, face)
    g = cv.grid(bb)
    sl, X, Y = g
    inside = coverage(plate(X, Y))
    grain = brushed(X.shape[1], X.shape[0], 77, streak=12)
    cv.shade(sl, inside * np.clip(grain, 0, None), 0.035)
    cv.shade(sl, inside * np.clip(-grain, 0, None), -0.035)
    cv.shade(sl, inside * np.clip(1.5 - (Y - y0), 0, 1), 0.28)
    cv.shade(sl, inside * np.clip(1.5 - (y1 - Y), 0, 1), -0.5)
    # engraved border
    inner = sd_rrect(x0 + 5, y0 + 5, x1 - 5, y1 - 5, 3.5)
    ring = lambda X, Y: np.abs(inner(X, Y)) - 0.5
    cv.shape(lambda X, Y: ring(X - 0.5, Y - 0.8), bb, (1, 1, 1), 0.10)
    cv.shape(ring, bb, (0, 0, 0), 0.55)
    # rivets
    for rx, ry in ((x0 + 9, y0 + 9), (x1 - 9, y0 + 9), (x0 + 9, y1 - 9), (x1 - 9, y1 - 9)):
        cv.shape(sd_circle(rx, ry, 1.9), (rx - 3, ry - 3, rx + 3, ry + 3), rgb("1a1a1c"))
        cv.shape(sd_circle(rx - 0.4, ry - 0.5, 1.1), (rx - 3, ry - 3, rx + 3, ry + 3), rgb("8e9096"), 0.9)
    # icon: a lid coming down onto a box outline
    iy = y0 + 31
    lid = sd_rrect(cx - 19, iy - 8, cx + 19, iy - 4, 1.5)
    box = lambda X, Y: np.abs(sd_rrect(cx - 16, iy + 1, cx + 16, iy + 15, 2.0)(X, Y)) - 0.8
    arrow = sd_union(sd_segment(cx, iy - 23, cx, iy - 12, 0.9),
                     sd_segment(cx - 4, iy - 16, cx, iy - 12, 0.9),
                     sd_segment(cx + 4, iy - 16, cx, iy - 12, 0.9))
    icon = sd_union(lid, box, arrow)
    ibb = (cx - 24, iy - 28, cx + 24, iy + 20)
    cv.shape(lambda X, Y: icon(X - 0.4, Y - 0.8), ibb, (0, 0, 0), 0.5)
    cv.shape(icon, ibb, INK, 0.85)
    # three short knob-like lines inside the box: the controls it covers
    for k in (-9, 0, 9):
        cv.shape(sd_circle(cx + k, iy + 8, 2.4), (cx + k - 4, iy + 4, cx + k + 4, iy + 12), INK, 0.55)
    legend(cv, "COVER", cx, y0 + 60, size=11.0, tracking=2.4, opacity=0.88)
    legend(cv, "click to close", cx, y0 + 75, size=8.0, tracking=0.6, opacity=0.55,
           font="DejaVuSansCondensed.ttf")


# ---------------------------------------------------------------------------
# Logo

def logo(cv):
    lx, ly, lw, lh = LOGO
    cx = lx + lw / 2.0
    ty = ly + 20.0
    size = 19.0
    track = 1.1
    mask, ox, oy = text_mask("HALVOREK", size, TITLE_FONT, track, "c", cx, ty)
    h, w = mask.shape
    # embossed metal lettering: shadow, dark rim, gradient face
    cv._mask_at(blur2d(mask, 1.5), ox + 1, oy + 2, (0, 0, 0), 0.75)
    cv._mask_at(mask, ox, oy + 1, (0, 0, 0), 0.8)
    ys = oy + np.arange(h)[:, None] + 0.5
    t = np.clip((ys - (ty - 7.5)) / 15.0, 0, 1)
    top, bot = np.array(rgb("f4eee0")), np.array(rgb("a39d90"))
    col = top[None, None, :] + (bot - top)[None, None, :] * t[..., None]
    col = np.broadcast_to(col, (h, w, 3))
    g = cv.grid((ox, oy, ox + w, oy + h))
    sl, _, _ = g
    my = slice(sl[0].start - oy, sl[0].stop - oy)
    mx = slice(sl[1].start - ox, sl[1].stop - ox)
    cv.blend(sl, mask[my, mx], col[my, mx], 1.0)
    # amber rule and maker's name
    cv.shape(sd_segment(lx + 8, ly + 36.5, lx + lw - 8, ly + 36.5, 0.55),
             (lx, ly + 33, lx + lw, ly + 40), AMBER, 0.75)
    legend(cv, "QUELT-AUDIO", cx, ly + 45.5, size=8.0, tracking=2.6, opacity=0.8)


# ---------------------------------------------------------------------------
# Background

def build_faceplate():
    cv = Canvas(EDITOR_W, EDITOR_H, PLATE)
    apply_plate(cv, PLATE, seed=11)
    bevel_edges(cv, 0, 0, EDITOR_W, EDITOR_H, width=3)

    for sx, sy, a in ((11, 11, 0.5), (EDITOR_W - 11, 11, 1.1), (11, EDITOR_H - 11, 0.9),
                      (EDITOR_W - 11, EDITOR_H - 11, 0.2)):
        screw(cv, sx, sy, angle=a)

    lamp_bezel(cv)
    lamp_lens(cv, LAMP_C[0], LAMP_C[1], lit=False)
    legend(cv, "POWER", 71, LAMP_C[1], size=9.5, tracking=1.8, anchor="l")

    # centre of the header: what the unit is
    hx = 350
    legend(cv, "AUDIO TRANSFORMER", hx, 32, size=10.0, tracking=3.2, opacity=0.62)
    legend(cv, "IRON  \u00b7  WINDINGS  \u00b7  HYSTERESIS", hx, 48, size=7.5, tracking=1.6,
           color=INK_DIM, opacity=0.7)
    for sgn in (-1, 1):
        xa = hx + sgn * 100
        cv.shape(sd_segment(xa, 32, xa + sgn * 90, 32, 0.45), (min(xa, xa + sgn * 90) - 2, 29, max(xa, xa + sgn * 90) + 2, 35),
                 INK, 0.25)

    logo(cv)

    for col, row in knob_cells():
        knob_cell(cv, col, row)
    cover_return_plate(cv)

    legend(cv, "HALVOREK  \u00b7  TRANSFORMER COLOUR STAGE", EDITOR_W / 2.0, EDITOR_H - 11.5,
           size=7.0, tracking=1.8, color=INK_DIM, opacity=0.5)
    return cv


def build_background_and_strip(faceplate):
    bg = faceplate.copy()
    preset_row(bg, lit=None)
    x0, y0, w, h = PRESET_ROW
    strip = Canvas(w, h * len(PRESET_NAMES), alpha=0.0)
    for i in range(len(PRESET_NAMES)):
        variant = faceplate.copy()
        preset_row(variant, lit=i)
        strip.paste(variant.crop(x0, y0, w, h), 0, h * i)
    return bg, strip


# ---------------------------------------------------------------------------
# Knob filmstrip

def knob_frame(angle, ss=4):
    """One 52x52 frame; angle in radians clockwise from upright. Drawn at ss
    times the size and averaged down, which keeps the fine machining marks
    free of aliasing."""
    n = FRAME * ss
    cv = Canvas(n, n, alpha=0.0)
    sl = (slice(None), slice(None))
    ys, xs = np.mgrid[0:n, 0:n]
    X = (xs + 0.5) / ss
    Y = (ys + 0.5) / ss
    px = 1.0 / ss                        # one supersampled pixel, in frame units
    cov = lambda d, soft=1.0: coverage(d, soft * px if soft <= 1.0 else soft)
    c = FRAME / 2.0
    R_SKIRT, R_KNURL, R_CAP = 22.0, 19.2, 14.6
    dx, dy = X - c, Y - c
    d = np.hypot(dx, dy)
    phi = np.arctan2(dx, -dy)            # clockwise from up, screen space
    rot = phi - angle                    # the same angle in the knob's own frame
    lit_top = np.clip(-dy / R_SKIRT, -1, 1)

    # contact shadow
    cv.blend(sl, cov(np.hypot(dx - 0.6, dy - 1.6) - 21.9, 3.2), (0, 0, 0), 0.65)

    # knurled side band: darker steel, grooves turn with the knob
    groove = 0.5 + 0.5 * np.cos(rot * 40)
    side_v = 0.36 + 0.12 * lit_top + 0.05 * np.cos(2 * (phi + 0.55))
    side_v = side_v * (1.0 - 0.45 * groove)
    cv.blend(sl, cov(d - R_SKIRT), side_v[..., None] * np.array([0.96, 0.97, 1.0]))
    # outer lip of the band
    lip = np.clip(1.0 - np.abs(d - (R_SKIRT - 0.5)) / 0.6, 0, 1)
    cv.shade(sl, lip * np.clip(lit_top, 0, 1), 0.35)
    cv.shade(sl, lip * np.clip(-lit_top, 0, 1), -0.5)

    # cone face: spun aluminium, the conical sheen stays with the light
    sheen = 0.56 + 0.22 * np.cos(2 * (phi + 0.55)) + 0.10 * lit_top
    spun = 0.02 * np.cos(d * 2 * math.pi / 0.9)
    cone_v = np.clip(sheen + spun, 0, 1)
    cv.blend(sl, cov(d - R_KNURL), cone_v[..., None] * np.array([0.95, 0.965, 1.0]))
    edge = np.clip(1.0 - np.abs(d - (R_KNURL - 0.4)) / 0.5, 0, 1)
    cv.shade(sl, edge * np.clip(lit_top + 0.3, 0, 1), 0.5)

    # pointer notch engraved in the cone
    ux, uy = math.sin(angle), -math.cos(angle)
    notch = sd_segment(c + ux * 15.8, c + uy * 15.8, c + ux * 18.4, c + uy * 18.4, 0.75)
    cv.blend(sl, cov(notch(X, Y)), (0.08, 0.08, 0.09), 0.85)

    # cap shadow on the cone
    cv.blend(sl, cov(np.hypot(dx - 0.3, dy - 1.1) - R_CAP - 0.4, 2.2) * cov(d - R_KNURL), (0, 0, 0), 0.6)
    # cap: black anodised, slightly domed
    t = np.clip(d / R_CAP, 0, 1)
    cap_v = 0.155 - 0.075 * t ** 1.5 + 0.006 * np.cos(d * 2 * math.pi / 0.8)
    cap_v = cap_v + 0.04 * np.clip(lit_top, 0, 1)
    cv.blend(sl, cov(d - R_CAP), cap_v[..., None] * np.array([0.98, 0.99, 1.04]))
    hl = np.exp(-(((dx + 3.5) / 7.0) ** 2 + ((dy + 6.0) / 4.5) ** 2))
    cv.shade(sl, hl * cov(d - R_CAP + 0.5), 0.15)
    cap_lip = np.clip(1.0 - np.abs(d - (R_CAP - 0.5)) / 0.7, 0, 1)
    cv.shade(sl, cap_lip * np.clip(lit_top, 0, 1), 0.45)
    cv.shade(sl, cap_lip * np.clip(-lit_top, 0, 1), -0.4)

    # pointer line on the cap
    p0, p1 = 4.0, 12.6
    ptr = sd_segment(c + ux * p0, c + uy * p0, c + ux * p1, c + uy * p1, 1.15)
    cv.blend(sl, cov(ptr(X - 0.3, Y - 0.6), 1.4), (0, 0, 0), 0.6)
    cv.blend(sl, cov(ptr(X, Y)), rgb("f6efdc"))

    out = Canvas(FRAME, FRAME, alpha=0.0)
    out.c = cv.c.reshape(FRAME, ss, FRAME, ss, 3).mean(axis=(1, 3))
    out.a = cv.a.reshape(FRAME, ss, FRAME, ss).mean(axis=(1, 3))
    return out


def build_knobstrip():
    strip = Canvas(FRAME, FRAME * FRAMES, alpha=0.0)
    for k in range(FRAMES):
        angle = -TRAVEL + 2 * TRAVEL * k / (FRAMES - 1)
        strip.paste(knob_frame(angle), 0, FRAME * k)
    return strip


# ---------------------------------------------------------------------------
# Cover

def build_cover():
    W, H = COVER[2], COVER[3]
    cv = Canvas(W, H, rgb("2c2d31"))
    apply_plate(cv, rgb("2e2f33"), seed=23, texture=0.05, top_light=0.08, bottom_dark=0.14)
    # rounded lower corners let the faceplate show a little
    corner = sd_rrect(0, -20, W, H, 7.0)
    g = cv.grid((0, 0, W, H))
    sl, X, Y = g
    keep = coverage(corner(X, Y))
    cv.c *= keep[..., None]
    cv.a *= keep
    bevel_edges(cv, 0, 0, W, H, width=3, light=0.20, dark=0.5)
    # shadow line where the lid meets the header
    cv.shade(sl, np.clip(1.0 - Y / 4.0, 0, 1), -0.25)

    for sx, sy, a in ((12, 12, 0.3), (W - 12, 12, 1.2), (12, H - 12, 0.7), (W - 12, H - 12, 1.4)):
        screw(cv, sx, sy, angle=a)

    transformer_window(cv, 34, 26, 356, 362)
    cover_title(cv, 568)
    return cv


def transformer_window(cv, x0, y0, x1, y1):
    recess(cv, x0, y0, x1, y1, 8.0, fill=None, depth=0.45, shadow=4.0, rim=0.12)
    g = cv.grid((x0, y0, x1, y1))
    sl, X, Y = g
    inside = coverage(sd_rrect(x0, y0, x1, y1, 8.0)(X, Y))
    # a warm pool of light behind the part
    pool = np.exp(-(((X - (x0 + x1) / 2) / 150.0) ** 2 + ((Y - (y0 + y1) / 2 + 10) / 130.0) ** 2))
    cv.blend(sl, inside * pool, rgb("4a3a2a"), 0.35)

    # core geometry: E-I stack seen face on with an oblique top and side
    a = 32.0
    fx0 = x0 + 50.0
    fy0 = y0 + 106.0
    fx1, fy1 = fx0 + 6 * a, fy0 + 5 * a
    ox, oy = 44.0, -34.0

    # floor shadow
    shadow = lambda X, Y: np.hypot((X - (fx0 + fx1) / 2 - 22) / 1.0, (Y - fy1 - 4) * 3.2) - 120
    cv.shape(shadow, (x0, y0, x1, y1), (0, 0, 0), 0.55, soft=40.0)

    steel_front = rgb("5a5f68")
    steel_top = rgb("8d929b")
    steel_side = rgb("3b3f46")

    top_face = sd_polygon([(fx0, fy0), (fx1, fy0), (fx1 + ox, fy0 + oy), (fx0 + ox, fy0 + oy)])
    side_face = sd_polygon([(fx1, fy0), (fx1 + ox, fy0 + oy), (fx1 + ox, fy1 + oy), (fx1, fy1)])
    tbb = (fx0 - 2, fy0 + oy - 2, fx1 + ox + 2, fy0 + 2)
    sbb = (fx1 - 2, fy0 + oy - 2, fx1 + ox + 2, fy1 + 2)

    cv.shape(top_face, tbb, steel_top)
    cv.shape(side_face, sbb, steel_side)
    # lamination edges on the top and side faces
    n = 30
    for k in range(1, n):
        t = k / n
        alt = 0.22 if k % 2 else 0.12
        cv.shape(sd_segment(fx0 + ox * t, fy0 + oy * t, fx1 + ox * t, fy0 + oy * t, 0.35), tbb, (0, 0, 0), alt)
        cv.shape(sd_segment(fx1 + ox * t, fy0 + oy * t, fx1 + ox * t, fy1 + oy * t, 0.35), sbb, (0, 0, 0), alt + 0.1)
    # the E and I pieces alternate: short gaps show on the side face at the seam
    seam_y = fy0 + 4 * a
    for k in range(0, n, 2):
        t = (k + 0.5) / n
        cv.shape(sd_segment(fx1 + ox * t, seam_y + oy * t - 0.5, fx1 + ox * (t + 1.0 / n), seam_y + oy * (t + 1.0 / n) - 0.5, 0.5),
                 sbb, (0, 0, 0), 0.5)
    # clamp frame (angle brackets) on the top face edges
    cv.shape(sd_segment(fx0, fy0, fx1, fy0, 0.7), tbb, (1, 1, 1), 0.25)
    cv.shape(sd_segment(fx1, fy0, fx1 + ox, fy0 + oy, 0.6), tbb, (1, 1, 1), 0.2)

    # front face: the top lamination's E and I
    front = sd_rrect(fx0, fy0, fx1, fy1, 0.5)
    fbb = (fx0 - 2, fy0 - 2, fx1 + 2, fy1 + 2)

    def steel(X, Y):
        t = np.clip((Y - fy0) / (fy1 - fy0), 0, 1)
        u = np.clip((X - fx0) / (fx1 - fx0), 0, 1)
        v = 1.05 - 0.25 * t + 0.06 * np.cos(u * 3.0)
        return np.array(steel_front)[None, None, :] * v[..., None]

    cv.shape(front, fbb, steel)
    gsl, GX, GY = cv.grid(fbb)
    finside = coverage(front(GX, GY))
    grain = brushed(GX.shape[1], GX.shape[0], 51, streak=6)
    cv.shade(gsl, finside * np.clip(grain, 0, None), 0.05)
    cv.shade(gsl, finside * np.clip(-grain, 0, None), -0.05)
    # seam between E and I
    cv.shape(sd_segment(fx0, seam_y, fx1, seam_y, 0.55), fbb, (0, 0, 0), 0.75)
    cv.shape(sd_segment(fx0, seam_y + 1.2, fx1, seam_y + 1.2, 0.4), fbb, (1, 1, 1), 0.15)
    # E's windows (dark throat) seen just at the edges of the coil
    for wx in (fx0 + a, fx0 + 4 * a):
        cv.shape(sd_rrect(wx, fy0 + a, wx + a, fy0 + 4 * a, 1.0), fbb, rgb("111214"))
    # corner bolts
    for bx, by in ((fx0 + a / 2, fy0 + a / 2), (fx1 - a / 2, fy0 + a / 2),
                   (fx0 + a / 2, fy1 - a / 2), (fx1 - a / 2, fy1 - a / 2)):
        bolt(cv, bx, by)
    # edges of the front face
    cv.shape(lambda X, Y: np.abs(front(X, Y)) - 0.5, fbb, (0, 0, 0), 0.55)
    cv.shape(sd_segment(fx0 + 1, fy0 + 0.8, fx1 - 1, fy0 + 0.8, 0.5), fbb, (1, 1, 1), 0.25)

    # coil: copper winding on the centre leg, its end turns standing proud
    cx0, cx1 = fx0 + a - 7, fx0 + 5 * a + 7
    cy0, cy1 = fy0 + a + 2, fy0 + 4 * a - 2
    px, py = -9.0, 7.0                     # how far the end turns stand out
    c0x, c0y, c1x, c1y = cx0 + px, cy0 + py, cx1 + px, cy1 + py
    coil_top = sd_polygon([(c0x + 8, c0y), (c1x - 8, c0y), (cx1 - 8, cy0), (cx0 + 8, cy0)])
    coil_side = sd_polygon([(c1x, c0y + 8), (cx1, cy0 + 8), (cx1, cy1 - 8), (c1x, c1y - 8)])
    cbb = (c0x - 3, cy0 - 3, cx1 + 3, c1y + 3)
    cv.shape(coil_side, cbb, rgb("5a2e12"))
    cv.shape(coil_top, cbb, rgb("c87a3e"))
    coil = sd_rrect(c0x, c0y, c1x, c1y, 9.0)
    cw = c1x - c0x

    def copper(X, Y):
        u = np.clip((X - c0x) / cw, 0, 1)
        # round ends of the winding: shading across the width
        prof = np.sin(np.clip(u, 0.0, 1.0) * math.pi) ** 0.35
        hi = np.exp(-((u - 0.32) / 0.12) ** 2) * 0.35
        base = np.array(rgb("b0642c"))
        light = np.array(rgb("ffc58c"))
        v = (0.45 + 0.6 * prof)[..., None] * base[None, None, :] + hi[..., None] * light[None, None, :]
        return np.clip(v, 0, 1)

    cv.shape(coil, cbb, copper)
    csl, CX, CY = cv.grid(cbb)
    cin = coverage(coil(CX, CY))
    turns = 0.5 + 0.5 * np.cos((CY - c0y) * 2 * math.pi / 2.2)
    cv.shade(csl, cin * turns, -0.22)
    cv.shade(csl, cin * np.clip(1.0 - (CY - c0y) / 3.0, 0, 1), 0.25)
    cv.shade(csl, cin * np.clip(1.0 - (c1y - CY) / 4.0, 0, 1), -0.45)
    cv.shape(lambda X, Y: np.abs(coil(X, Y)) - 0.5, cbb, (0, 0, 0), 0.45)
    # insulating tape with a small label
    ty0, ty1 = (c0y + c1y) / 2 - 11, (c0y + c1y) / 2 + 11
    tape = sd_rrect(c0x + 3, ty0, c1x - 3, ty1, 2.0)

    def paper(X, Y):
        u = np.clip((X - c0x) / cw, 0, 1)
        prof = np.sin(u * math.pi) ** 0.35
        hi = np.exp(-((u - 0.32) / 0.14) ** 2) * 0.2
        base = np.array(rgb("c9a85e"))
        return np.clip((0.55 + 0.5 * prof + hi)[..., None] * base[None, None, :], 0, 1)

    cv.shape(tape, cbb, paper)
    cv.shape(lambda X, Y: np.abs(tape(X, Y)) - 0.4, cbb, (0, 0, 0), 0.3)
    cv.text("HVK-1   600 : 600", (c0x + c1x) / 2, (ty0 + ty1) / 2, 8.5, rgb("2b1e10"),
            font=LEGEND_FONT, tracking=0.8, opacity=0.85)

    # flying leads out of the coil to solder tags on a small board
    board_x0, board_y = fx0 + 30, fy0 + oy * 0.55 - 26
    for bxk in (board_x0 + 14, board_x0 + 136):
        # small angle brackets holding the tag board on the stack
        br = sd_rrect(bxk - 3, board_y + 14, bxk + 3, fy0 + oy * 0.55 + 1, 0.8)
        cv.shape(lambda X, Y: br(X - 1.5, Y - 1.0), (bxk - 5, board_y + 10, bxk + 7, fy0 + oy * 0.55 + 5),
                 (0, 0, 0), 0.45, soft=2.0)
        cv.shape(br, (bxk - 5, board_y + 10, bxk + 5, fy0 + oy * 0.55 + 4), rgb("4b4e55"))
        cv.shape(sd_segment(bxk - 2.2, board_y + 14, bxk - 2.2, fy0 + oy * 0.55, 0.5),
                 (bxk - 5, board_y + 10, bxk + 5, fy0 + oy * 0.55 + 4), (1, 1, 1), 0.3)
    tb = sd_rrect(board_x0, board_y, board_x0 + 150, board_y + 18, 2.0)
    cv.shape(lambda X, Y: tb(X - 2, Y - 3), (board_x0 - 4, board_y - 4, board_x0 + 158, board_y + 26), (0, 0, 0), 0.4, soft=3.0)
    cv.shape(tb, (board_x0 - 2, board_y - 2, board_x0 + 152, board_y + 20), rgb("3a2a1c"))
    cv.shape(sd_segment(board_x0 + 2, board_y + 1, board_x0 + 148, board_y + 1, 0.5),
             (board_x0, board_y - 2, board_x0 + 150, board_y + 4), (1, 1, 1), 0.15)
    lead_cols = [rgb("b5271f"), rgb("d9d2c2"), rgb("2a2a2a"), rgb("2f6a3a")]
    for k, lc in enumerate(lead_cols):
        tx = board_x0 + 22 + k * 36
        ty = board_y + 9
        sx = c0x + 26 + k * 34
        sy = c0y + 4
        pts = []
        for s in np.linspace(0, 1, 24):
            # quadratic curve from the coil top over the stack to the tag
            mx, my = (sx + tx) / 2 + 12, fy0 - 4
            bx = (1 - s) ** 2 * sx + 2 * (1 - s) * s * mx + s ** 2 * tx
            by = (1 - s) ** 2 * sy + 2 * (1 - s) * s * my + s ** 2 * ty
            pts.append((bx, by))
        lead(cv, pts, lc)
        # solder tag
        cv.shape(sd_circle(tx, ty, 3.4), (tx - 5, ty - 5, tx + 5, ty + 5), rgb("b9b3a2"))
        cv.shape(sd_circle(tx - 0.6, ty - 0.8, 1.6), (tx - 5, ty - 5, tx + 5, ty + 5), rgb("f0ece0"), 0.8)

    # caption under the part
    legend(cv, "E-I CORE  \u00b7  NICKEL / SILICON IRON", (x0 + x1) / 2, y1 - 22, size=8.0,
           tracking=1.4, color=INK_DIM, opacity=0.75)


def lead(cv, pts, color):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    bb = (min(xs) - 4, min(ys) - 4, max(xs) + 4, max(ys) + 4)
    segs = [sd_segment(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 1.7) for i in range(len(pts) - 1)]
    body = sd_union(*segs)
    cv.shape(lambda X, Y: body(X - 1.0, Y - 1.6), bb, (0, 0, 0), 0.45, soft=2.0)
    cv.shape(body, bb, color)
    hl = sd_union(*[sd_segment(pts[i][0] - 0.6, pts[i][1] - 0.7, pts[i + 1][0] - 0.6, pts[i + 1][1] - 0.7, 0.5)
                    for i in range(len(pts) - 1)])
    cv.shape(hl, bb, (1, 1, 1), 0.35)


def bolt(cv, x, y):
    bb = (x - 8, y - 8, x + 8, y + 8)
    cv.shape(sd_circle(x, y, 5.6), bb, rgb("16171a"))
    cv.shape(sd_circle(x + 0.6, y + 1.0, 4.6), bb, (0, 0, 0), 0.5, soft=2.0)
    hexagon = sd_polygon([(x + 4.3 * math.cos(k * math.pi / 3 + 0.3), y + 4.3 * math.sin(k * math.pi / 3 + 0.3))
                          for k in range(6)])

    def nut(X, Y):
        t = np.clip(-((X - x) + (Y - y)) / 8.0 + 0.5, 0, 1)
        return (0.35 + 0.4 * t)[..., None] * np.array([0.97, 0.98, 1.0])[None, None, :]

    cv.shape(hexagon, bb, nut)
    cv.shape(sd_circle(x, y, 1.8), bb, rgb("2a2b2e"))


def cover_title(cv, cx):
    # product name, large embossed lettering
    ty = 96.0
    size = 50.0
    track = 5.0
    mask, ox, oy = text_mask("HALVOREK", size, TITLE_FONT, track, "c", cx, ty)
    h, w = mask.shape
    cv._mask_at(blur2d(mask, 3.0), ox + 2, oy + 4, (0, 0, 0), 0.7)
    cv._mask_at(mask, ox, oy + 2, (0, 0, 0), 0.85)
    cv._mask_at(mask, ox, oy - 1, (1, 1, 1), 0.2)
    ys = oy + np.arange(h)[:, None] + 0.5
    t = np.clip((ys - (ty - 18)) / 36.0, 0, 1)
    top, bot = np.array(rgb("f7f1e3")), np.array(rgb("9c968a"))
    col = top[None, None, :] + (bot - top)[None, None, :] * t[..., None]
    band = np.exp(-((ys - (ty - 3)) / 3.0) ** 2) * 0.15
    col = np.clip(col + band[..., None], 0, 1)
    col = np.broadcast_to(col, (h, w, 3))
    g = cv.grid((ox, oy, ox + w, oy + h))
    sl, _, _ = g
    my = slice(sl[0].start - oy, sl[0].stop - oy)
    mx = slice(sl[1].start - ox, sl[1].stop - ox)
    cv.blend(sl, mask[my, mx], col[my, mx])

    legend(cv, "AUDIO TRANSFORMER COLOUR", cx, 140, size=11.5, tracking=4.0, opacity=0.78)
    cv.shape(sd_segment(cx - 150, 160.5, cx + 150, 160.5, 0.6), (cx - 155, 157, cx + 155, 164), AMBER, 0.7)
    legend(cv, "iron  \u00b7  windings  \u00b7  hysteresis", cx, 176, size=9.5, tracking=1.2,
           color=INK_DIM, opacity=0.8, font="DejaVuSansCondensed.ttf")

    # the call to action: an amber-lit pill
    bx0, by0, bx1, by1 = cx - 120, 222, cx + 120, 270
    pill = sd_rrect(bx0, by0, bx1, by1, 24.0)
    pbb = (bx0 - 14, by0 - 14, bx1 + 14, by1 + 16)
    sl, X, Y = cv.grid(pbb)
    d = pill(X, Y)
    cv.blend(sl, np.exp(-np.clip(d, 0, None) / 5.0) * (d > -1), rgb("ff9a3a"), 0.20)
    cv.shape(lambda X, Y: pill(X - 1, Y - 2.5), pbb, (0, 0, 0), 0.6, soft=3.0)

    def face(X, Y):
        t = np.clip((Y - by0) / (by1 - by0), 0, 1)[..., None]
        return np.array(rgb("3d2710")) + (np.array(rgb("1f1409")) - np.array(rgb("3d2710"))) * t

    cv.shape(pill, pbb, face)
    cv.shape(lambda X, Y: np.abs(pill(X, Y) + 1.0) - 0.9, pbb, AMBER, 0.85)
    cv.shape(lambda X, Y: np.abs(pill(X, Y) + 2.6) - 0.5, pbb, (1, 1, 1), 0.08)
    tmid = (by0 + by1) / 2.0
    mask, ox, oy = text_mask("CLICK TO OPEN", 15.0, TITLE_FONT, 2.6, "c", cx + 10, tmid, blur=2.5)
    cv._mask_at(mask, ox, oy, rgb("ff8c28"), 0.8)
    cv.text("CLICK TO OPEN", cx + 10, tmid, 15.0, rgb("ffd9a0"), font=TITLE_FONT, tracking=2.6)
    # lift-the-lid chevron
    ax = bx0 + 30
    chev = sd_union(sd_segment(ax - 7, tmid + 3.5, ax, tmid - 3.5, 1.4),
                    sd_segment(ax, tmid - 3.5, ax + 7, tmid + 3.5, 1.4))
    cv.shape(chev, (ax - 10, tmid - 8, ax + 10, tmid + 8), rgb("ffd9a0"))

    legend(cv, "the controls are under this cover", cx, 290, size=9.0, tracking=0.6,
           color=INK_DIM, opacity=0.75, font="DejaVuSansCondensed.ttf")
    legend(cv, "QUELT-AUDIO", cx, 350, size=10.0, tracking=3.6, opacity=0.7)


# ---------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "images")
    os.makedirs(out, exist_ok=True)

    face = build_faceplate()
    background, strip = build_background_and_strip(face)
    save_png(background, os.path.join(out, "background.png"), with_alpha=False)
    save_png(strip, os.path.join(out, "presetstrip.png"), with_alpha=True)
    save_png(build_lamp(), os.path.join(out, "lamp.png"), with_alpha=True)
    save_png(build_knobstrip(), os.path.join(out, "knobstrip.png"), with_alpha=True)
    save_png(build_cover(), os.path.join(out, "cover.png"), with_alpha=True)


if __name__ == "__main__":
    main()
