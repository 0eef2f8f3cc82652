#!/usr/bin/env python3
"""Draws the sign-in screens' pictures: the logo, the field icons, the tick box and the place of the
picture code.

Drawn here from simple shapes, nothing copied. Run from anywhere to rewrite the files:
    python3 resources/images/make_account_images.py
"""
import math
import os
import struct
import zlib

from make_images import HERE, SS, polyline, ring, seg_dist, union  # noqa: F401

GREEN = (0x50, 0xC2, 0x91)
GREY = (0xB4, 0xB4, 0xB4)
WHITE = (0xFF, 0xFF, 0xFF)


def write_layers(path, w, h, layers):
    """layers: [(rgb, coverage(x, y))], bottom first; each painted over the ones below."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r = g = b = a = 0.0
            for rgb, cov in layers:
                acc = 0.0
                for sy in range(SS):
                    for sx in range(SS):
                        acc += cov(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                c = acc / (SS * SS)
                if c <= 0:
                    continue
                na = c + a * (1 - c)
                r = (rgb[0] * c + r * a * (1 - c)) / na
                g = (rgb[1] * c + g * a * (1 - c)) / na
                b = (rgb[2] * c + b * a * (1 - c)) / na
                a = na
            raw += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(255 * a))))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(png)


def rounded_rect(x0, y0, x1, y1, r):
    def cov(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return 1.0 if math.hypot(x - cx, y - cy) <= r else 0.0
    return cov


def rounded_outline(x0, y0, x1, y1, r, width):
    outer = rounded_rect(x0, y0, x1, y1, r)
    inner = rounded_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 0.1))
    return lambda x, y: outer(x, y) * (1.0 - inner(x, y))


def disc(cx, cy, r):
    return lambda x, y: 1.0 if math.hypot(x - cx, y - cy) <= r else 0.0


def logo():
    s = 309  # 103 points at three times the resolution
    c = s / 2
    # An open book under a mortarboard, white on a green disc.
    book = union(
        polyline([(0.24 * s, 0.50 * s), (0.50 * s, 0.58 * s), (0.76 * s, 0.50 * s)], 0.035 * s),
        polyline([(0.24 * s, 0.50 * s), (0.24 * s, 0.70 * s), (0.50 * s, 0.78 * s),
                  (0.76 * s, 0.70 * s), (0.76 * s, 0.50 * s)], 0.035 * s),
        polyline([(0.50 * s, 0.58 * s), (0.50 * s, 0.78 * s)], 0.03 * s),
    )

    def cap(x, y):
        # A flat diamond above the book.
        return 1.0 if abs(x - c) / (0.26 * s) + abs(y - 0.36 * s) / (0.09 * s) <= 1 else 0.0

    tassel = polyline([(0.72 * s, 0.37 * s), (0.72 * s, 0.47 * s)], 0.02 * s)
    write_layers("logo@3x.png", s, s,
                 [(GREEN, disc(c, c, 0.48 * s)), (WHITE, union(book, cap, tassel))])


def field_icons():
    w, h = 48, 51  # 16 × 17 points
    lock = union(rounded_rect(0.12 * w, 0.44 * h, 0.88 * w, 0.94 * h, 0.08 * w),
                 lambda x, y: 1.0 if (abs(math.hypot(x - 0.5 * w, y - 0.40 * h) - 0.24 * w)
                                      <= 0.05 * w and y <= 0.46 * h) else 0.0)
    keyhole = disc(0.5 * w, 0.66 * h, 0.07 * w)
    write_layers("登录注册icon1@3x.png", w, h, [(GREEN, lock), (WHITE, keyhole)])

    def shoulders(x, y):
        dx = (x - 0.5 * w) / (0.42 * w)
        dy = (y - 0.98 * h) / (0.42 * h)
        return 1.0 if dx * dx + dy * dy <= 1 and y <= 0.96 * h else 0.0

    person = union(disc(0.5 * w, 0.28 * h, 0.2 * w), shoulders)
    write_layers("登录注册icon2@3x.png", w, h, [(GREEN, person)])


def code_icon():
    w, h = 48, 51  # 16 × 17 points
    # A shield with a tick: the code that proves the phone.
    def shield(x, y):
        u = (x - 0.5 * w) / (0.42 * w)
        if y < 0.08 * h or y > 0.96 * h or abs(u) > 1:
            return 0.0
        if y <= 0.55 * h:
            return 1.0
        t = (y - 0.55 * h) / (0.41 * h)
        return 1.0 if abs(u) <= math.sqrt(max(0.0, 1 - t * t)) else 0.0

    tick = polyline([(0.30 * w, 0.50 * h), (0.45 * w, 0.64 * h), (0.71 * w, 0.36 * h)], 0.07 * w)
    write_layers("登录注册icon3@3x.png", w, h, [(GREEN, shield), (WHITE, tick)])


def tick_boxes():
    s = 60  # 20 points
    write_layers("多选2@3x.png", s, s, [(GREY, rounded_outline(3, 3, s - 3, s - 3, 8, 3.5))])
    check = polyline([(0.26 * s, 0.52 * s), (0.43 * s, 0.69 * s), (0.75 * s, 0.34 * s)], 0.09 * s)
    write_layers("多选1@3x.png", s, s,
                 [(GREEN, rounded_rect(3, 3, s - 3, s - 3, 8)), (WHITE, check)])


def captcha_place():
    """The place of the picture code until it arrives: a light grey face in a thin outline, with
    four grey dots where the characters will stand."""
    w, h = 160, 72  # 80 by 36 points
    light = (0xF2, 0xF2, 0xF2)
    line = (0xEA, 0xEA, 0xEA)
    dots = union(*(disc(w * (0.26 + 0.16 * i), h / 2, 5) for i in range(4)))
    write_layers("btnselectecolor@2x.png", w, h,
                 [(light, rounded_rect(0, 0, w, h, 6)),
                  (line, rounded_outline(0, 0, w, h, 6, 2)),
                  (GREY, dots)])


if __name__ == "__main__":
    logo()
    field_icons()
    code_icon()
    tick_boxes()
    captcha_place()
