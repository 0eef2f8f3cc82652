#!/usr/bin/env python3
"""Draws the toolkit's own pictures (HUD icons, back arrow, loading animation, the pressed face of
a list button).

Every picture here is drawn by this script from simple shapes; nothing is copied from
elsewhere. Run it from anywhere to rewrite the files:  python3 resources/images/make_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.join(os.path.dirname(HERE), "bundle")
SS = 4  # supersampling per axis for smooth edges


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(w, h, coverage):
    """coverage(x, y) -> 0..1 at a sample point; returns rows of alpha 0..255."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            acc = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    acc += coverage(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
            row.append(int(round(255 * acc / (SS * SS))))
        rows.append(row)
    return rows


def write_png(path, w, h, alpha, rgb=(255, 255, 255)):
    raw = b"".join(b"\x00" + bytes(v for a in row for v in (*rgb, a)) for row in alpha)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def polyline(points, width):
    def cov(x, y):
        d = min(seg_dist(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
        return 1.0 if d <= width / 2 else 0.0
    return cov


def ring(cx, cy, r, width):
    def cov(x, y):
        return 1.0 if abs(math.hypot(x - cx, y - cy) - r) <= width / 2 else 0.0
    return cov


def union(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def hud_icons():
    s = 74  # the HUD's 37-point pictures at twice the resolution
    c = s / 2
    check = polyline([(0.27 * s, 0.52 * s), (0.43 * s, 0.68 * s), (0.74 * s, 0.34 * s)], 0.08 * s)
    write_png(os.path.join(HERE, "success@2x.png"), s, s,
              render(s, s, union(ring(c, c, 0.44 * s, 0.06 * s), check)))
    cross = union(polyline([(0.33 * s, 0.33 * s), (0.67 * s, 0.67 * s)], 0.08 * s),
                  polyline([(0.67 * s, 0.33 * s), (0.33 * s, 0.67 * s)], 0.08 * s))
    write_png(os.path.join(HERE, "error@2x.png"), s, s,
              render(s, s, union(ring(c, c, 0.44 * s, 0.06 * s), cross)))
    big = polyline([(0.14 * s, 0.54 * s), (0.38 * s, 0.78 * s), (0.88 * s, 0.24 * s)], 0.11 * s)
    write_png(os.path.join(HERE, "37x-Checkmark@2x.png"), s, s, render(s, s, big))


def back_arrow():
    w, h = 72, 63  # 24 × 21 points at three times the resolution
    arrow = polyline([(0.62 * w, 0.12 * h), (0.28 * w, 0.5 * h), (0.62 * w, 0.88 * h)], 7.5)
    write_png(os.path.join(HERE, "icon_back@3x.png"), w, h, render(w, h, arrow))


def lzw_uncompressed(indices):
    """GIF image data without real compression: a clear code before the table would widen."""
    clear, eoi = 256, 257
    codes = []
    for i, v in enumerate(indices):
        if i % 250 == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(eoi)
    bits, nbits, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks + b"\x00")


def loading_gif():
    size, frames, dots = 90, 12, 12
    green = (0x50, 0xC2, 0x91)
    levels = 64
    palette = bytearray(b"\xff\xff\xff")  # 0: transparent
    for q in range(1, 256):
        a = min(q, levels) / levels
        palette += bytes(int(round(255 * (1 - a) + g * a)) for g in green)
    c, r_orbit, r_dot = size / 2, size * 0.3, size * 0.065
    gif = bytearray(b"GIF89a" + struct.pack("<HH", size, size) + bytes([0xF7, 0, 0]) + palette)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for f in range(frames):
        centres = []
        for i in range(dots):
            ang = 2 * math.pi * i / dots - math.pi / 2
            shade = 0.25 + 0.75 * (((i - f) % dots) / (dots - 1))
            centres.append((c + r_orbit * math.cos(ang), c + r_orbit * math.sin(ang), shade))

        def cov(x, y):
            best = 0.0
            for (dx, dy, shade) in centres:
                if math.hypot(x - dx, y - dy) <= r_dot:
                    best = max(best, shade)
            return best

        alpha = render(size, size, cov)
        idx = [0 if a == 0 else max(1, min(levels, int(round(a / 255 * levels))))
               for row in alpha for a in row]
        gif += b"\x21\xF9\x04\x09" + struct.pack("<H", 6) + b"\x00\x00"  # 60 ms, index 0 clear
        gif += b"\x2C" + struct.pack("<HHHH", 0, 0, size, size) + b"\x00"
        gif += lzw_uncompressed(idx)
    gif += b"\x3B"
    os.makedirs(BUNDLE, exist_ok=True)
    with open(os.path.join(BUNDLE, "loading.gif"), "wb") as fh:
        fh.write(gif)


def list_button_pressed():
    """The face of a list button while it is held: a light grey, stretched over the button."""
    s = 8
    write_png(os.path.join(HERE, "listBtnBg@2x.png"), s, s, [[255] * s for _ in range(s)],
              rgb=(0xD9, 0xD9, 0xD9))


if __name__ == "__main__":
    hud_icons()
    back_arrow()
    loading_gif()
    list_button_pressed()
