"""Small anti-aliased raster toolkit for the artwork generator.

Shapes are described by signed distance functions evaluated at pixel
centres; coverage is derived from the distance, which gives clean
anti-aliased edges without supersampling. Colours are floats in 0..1 and
the canvas stores premultiplied colour plus alpha.
"""

import os
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def rgb(hexstr):
    hexstr = hexstr.lstrip("#")
    return tuple(int(hexstr[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0), alpha=1.0):
        self.w, self.h = w, h
        self.a = np.full((h, w), float(alpha))
        self.c = np.empty((h, w, 3))
        self.c[...] = np.array(color, dtype=float) * alpha

    # -- region helpers ---------------------------------------------------
    def grid(self, bbox):
        """Slices and pixel-centre coordinates for a clipped bounding box."""
        x0, y0, x1, y1 = bbox
        x0 = max(0, int(np.floor(x0)))
        y0 = max(0, int(np.floor(y0)))
        x1 = min(self.w, int(np.ceil(x1)))
        y1 = min(self.h, int(np.ceil(y1)))
        if x1 <= x0 or y1 <= y0:
            return None
        ys, xs = np.mgrid[y0:y1, x0:x1]
        return (slice(y0, y1), slice(x0, x1)), xs + 0.5, ys + 0.5

    def blend(self, sl, mask, color, opacity=1.0):
        """Paint colour (tuple or HxWx3 array) through a coverage mask."""
        m = np.clip(mask, 0.0, 1.0) * opacity
        col = np.asarray(color, dtype=float)
        if col.ndim == 1:
            col = col.reshape(1, 1, 3)
        c = self.c[sl]
        c *= (1.0 - m)[..., None]
        c += col * m[..., None]
        a = self.a[sl]
        a *= (1.0 - m)
        a += m

    def shade(self, sl, mask, amount):
        """Lighten (amount > 0) or darken (amount < 0) what is already there,
        keeping alpha; used for bevels, texture and lighting."""
        m = np.clip(mask, 0.0, 1.0) * abs(amount)
        c = self.c[sl]
        if amount >= 0:
            c += (self.a[sl][..., None] - c) * m[..., None]
        else:
            c *= (1.0 - m)[..., None]

    # -- shapes --------------------------------------------------------------
    def shape(self, sdf, bbox, color, opacity=1.0, soft=1.0, inside=True):
        g = self.grid(bbox)
        if g is None:
            return
        sl, X, Y = g
        d = sdf(X, Y)
        mask = coverage(d if inside else -d, soft)
        col = color(X, Y) if callable(color) else color
        self.blend(sl, mask, col, opacity)

    def shade_shape(self, sdf, bbox, amount, soft=1.0, weight=None):
        g = self.grid(bbox)
        if g is None:
            return
        sl, X, Y = g
        mask = coverage(sdf(X, Y), soft)
        if weight is not None:
            mask = mask * weight(X, Y)
        self.shade(sl, mask, amount)

    def paste(self, other, x, y):
        """Composite another canvas over this one at integer offset."""
        sl = (slice(y, y + other.h), slice(x, x + other.w))
        a = other.a
        self.c[sl] = other.c + self.c[sl] * (1.0 - a)[..., None]
        self.a[sl] = a + self.a[sl] * (1.0 - a)

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        out.c = self.c[y:y + h, x:x + w].copy()
        out.a = self.a[y:y + h, x:x + w].copy()
        return out

    def copy(self):
        out = Canvas(1, 1)
        out.w, out.h = self.w, self.h
        out.c = self.c.copy()
        out.a = self.a.copy()
        return out

    # -- text ----------------------------------------------------------------
    def text(self, s, cx, cy, size, color, font="DejaVuSans-Bold.ttf",
             tracking=0.0, opacity=1.0, anchor="c", blur=0):
        mask, ox, oy = text_mask(s, size, font, tracking, anchor, cx, cy, blur)
        self._mask_at(mask, ox, oy, color, opacity)

    def _mask_at(self, mask, ox, oy, color, opacity):
        h, w = mask.shape
        g = self.grid((ox, oy, ox + w, oy + h))
        if g is None:
            return
        sl, _, _ = g
        my = slice(sl[0].start - oy, sl[0].stop - oy)
        mx = slice(sl[1].start - ox, sl[1].stop - ox)
        self.blend(sl, mask[my, mx], color, opacity)

    # -- output --------------------------------------------------------------
    def to_bytes(self, with_alpha):
        a = np.clip(self.a, 0.0, 1.0)
        if with_alpha:
            safe = np.where(a > 1e-6, a, 1.0)
            c = self.c / safe[..., None]
        else:
            c = self.c
        c8 = np.clip(np.round(c * 255.0), 0, 255).astype(np.uint8)
        if not with_alpha:
            return c8
        a8 = np.clip(np.round(a * 255.0), 0, 255).astype(np.uint8)
        out = np.dstack([c8, a8])
        out[a8 == 0, :3] = 0
        return out


def coverage(d, soft=1.0):
    """Fraction of a pixel inside a shape whose signed distance is d."""
    return np.clip(0.5 - d / soft, 0.0, 1.0)


# -- signed distance functions --------------------------------------------------

def sd_circle(cx, cy, r):
    return lambda X, Y: np.hypot(X - cx, Y - cy) - r


def sd_ring(cx, cy, r0, r1):
    def f(X, Y):
        d = np.hypot(X - cx, Y - cy)
        return np.maximum(r0 - d, d - r1)
    return f


def sd_rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def f(X, Y):
        qx = np.abs(X - cx) - hx
        qy = np.abs(Y - cy) - hy
        outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
        inside = np.minimum(np.maximum(qx, qy), 0)
        return outside + inside - r
    return f


def sd_segment(ax, ay, bx, by, half_width):
    def f(X, Y):
        px, py = X - ax, Y - ay
        vx, vy = bx - ax, by - ay
        t = np.clip((px * vx + py * vy) / (vx * vx + vy * vy), 0.0, 1.0)
        return np.hypot(px - vx * t, py - vy * t) - half_width
    return f


def sd_arc(cx, cy, r, a0, a1, half_width):
    """Arc of radius r between angles a0..a1 (radians, clockwise from up),
    round caps."""
    ends = [(cx + r * np.sin(a), cy - r * np.cos(a)) for a in (a0, a1)]

    def f(X, Y):
        ang = np.arctan2(X - cx, -(Y - cy))
        d_ring = np.abs(np.hypot(X - cx, Y - cy) - r) - half_width
        d_end = np.minimum(np.hypot(X - ends[0][0], Y - ends[0][1]),
                           np.hypot(X - ends[1][0], Y - ends[1][1])) - half_width
        return np.where((ang >= a0) & (ang <= a1), d_ring, d_end)
    return f


def sd_polygon(pts):
    """Signed distance to a simple polygon (negative inside)."""
    pts = [(float(x), float(y)) for x, y in pts]

    def f(X, Y):
        d = np.full(X.shape, np.inf)
        sign = np.ones(X.shape)
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = X - ax, Y - ay
            t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0, 1)
            d = np.minimum(d, np.hypot(wx - ex * t, wy - ey * t))
            c1 = Y >= ay
            c2 = Y < by
            c3 = ex * wy > ey * wx
            flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
            sign = np.where(flip, -sign, sign)
        return sign * d
    return f


def sd_union(*fs):
    return lambda X, Y: np.minimum.reduce([f(X, Y) for f in fs])


def sd_subtract(a, b):
    return lambda X, Y: np.maximum(a(X, Y), -b(X, Y))


def sd_offset(f, dx, dy):
    return lambda X, Y: f(X - dx, Y - dy)


# -- text -------------------------------------------------------------------------

_font_cache = {}


def get_font(name, size):
    key = (name, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(os.path.join(FONT_DIR, name), size)
    return _font_cache[key]


def text_mask(s, size, font, tracking, anchor, x, y, blur=0):
    """Render text into a float mask. Text is drawn at 4x and reduced, which
    keeps sub-pixel placement and gives even anti-aliasing. Returns the mask
    and its integer top-left position for anchor 'c' (centre), 'l' (left
    edge at x) or 'r' (right edge at x); y is the cap-height centre."""
    ss = 4
    f = get_font(font, int(round(size * ss)))
    adv = []
    for ch in s:
        adv.append(f.getlength(ch) + tracking * ss)
    width = sum(adv) - (tracking * ss if s else 0)
    cap_top, cap_bottom = f.getbbox("H")[1], f.getbbox("H")[3]
    pad = 8 * ss + blur * ss * 3
    W = int(width + 2 * pad)
    H = int(f.size * 1.6 + 2 * pad)
    img = Image.new("L", (W, H), 0)
    dr = ImageDraw.Draw(img)
    pen = pad
    for ch, a in zip(s, adv):
        dr.text((pen, pad), ch, font=f, fill=255)
        pen += a
    # where the mask's reference point sits, in supersampled pixels
    ref_y = pad + (cap_top + cap_bottom) / 2.0
    if anchor == "c":
        ref_x = pad + width / 2.0
    elif anchor == "l":
        ref_x = pad
    else:
        ref_x = pad + width
    # shift so that the reference lands on (x, y) with sub-pixel accuracy
    fx = x - ref_x / ss
    fy = y - ref_y / ss
    ox, oy = int(np.floor(fx)), int(np.floor(fy))
    sx = int(round((fx - ox) * ss))
    sy = int(round((fy - oy) * ss))
    big = Image.new("L", (W + ss * 2, H + ss * 2), 0)
    big.paste(img, (sx, sy))
    bw = (big.width // ss) * ss
    bh = (big.height // ss) * ss
    big = big.crop((0, 0, bw, bh))
    arr = np.asarray(big, dtype=float) / 255.0
    arr = arr.reshape(bh // ss, ss, bw // ss, ss).mean(axis=(1, 3))
    if blur > 0:
        arr = blur2d(arr, blur)
    return arr, ox, oy


# -- filters ------------------------------------------------------------------------

def box1d(a, r, axis):
    """Box blur of radius r along one axis (edges clamped)."""
    if r <= 0:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="edge")
    cs = np.cumsum(p, axis=axis)
    n = a.shape[axis]
    hi = np.take(cs, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(cs, np.arange(0, n), axis=axis)
    return (hi - lo) / (2 * r + 1)


def blur2d(a, radius):
    """Approximate gaussian blur: three box passes per axis."""
    r = max(1, int(round(radius / 1.7)))
    for _ in range(3):
        a = box1d(a, r, 0)
        a = box1d(a, r, 1)
    return a


# -- PNG output -----------------------------------------------------------------

def save_png(canvas, path, with_alpha):
    """Write the canvas as an 8-bit, non-interlaced PNG: colour type 6 (RGBA)
    when with_alpha, else colour type 2 (RGB)."""
    px = canvas.to_bytes(with_alpha)
    Image.fromarray(px, "RGBA" if with_alpha else "RGB").save(path, optimize=True)
