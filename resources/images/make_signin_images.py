#!/usr/bin/env python3
"""Draws the pictures of the registration and outside-account sign-in screens: the nickname and
city field icons, the gender switch and the WeChat, Weibo and QQ buttons (the row arrow is the
wallet's, make_wallet_images.cpp).

Drawn here from simple shapes, nothing copied. Run from anywhere to rewrite the files:
    python3 resources/images/make_signin_images.py
"""
import math

from make_account_images import GREEN, GREY, WHITE, disc, rounded_outline, rounded_rect, write_layers
from make_images import polyline, ring, union

WECHAT = (0x2D, 0xB8, 0x4C)
WEIBO = (0xE6, 0x4B, 0x3C)
QQ = (0x1E, 0x9B, 0xF0)
DARK = (0x33, 0x33, 0x33)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: 1.0 if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else 0.0


def field_icons():
    w, h = 48, 51  # 16 × 17 points
    # The nickname: a pencil across the field icon.
    pencil = union(polyline([(0.22 * w, 0.80 * h), (0.74 * w, 0.26 * h)], 0.16 * w),
                   polyline([(0.16 * w, 0.88 * h), (0.22 * w, 0.80 * h)], 0.08 * w))
    write_layers("登录注册icon4@3x.png", w, h, [(GREEN, pencil)])

    # The city: a map pin with a hole.
    def pin(x, y):
        cx, cy, r = 0.5 * w, 0.38 * h, 0.30 * w
        if math.hypot(x - cx, y - cy) <= r:
            return 1.0
        if cy <= y <= 0.95 * h:
            half = r * (0.95 * h - y) / (0.95 * h - cy)
            return 1.0 if abs(x - cx) <= half else 0.0
        return 0.0

    write_layers("登录注册icon5@3x.png", w, h, [(GREEN, pin), (WHITE, disc(0.5 * w, 0.38 * h, 0.12 * w))])


def male(cx, cy, r, width):
    arrow = polyline([(cx + 0.7 * r, cy - 0.7 * r), (cx + 1.6 * r, cy - 1.6 * r)], width)
    head = union(polyline([(cx + 1.0 * r, cy - 1.6 * r), (cx + 1.6 * r, cy - 1.6 * r)], width),
                 polyline([(cx + 1.6 * r, cy - 1.6 * r), (cx + 1.6 * r, cy - 1.0 * r)], width))
    return union(ring(cx, cy, r, width), arrow, head)


def female(cx, cy, r, width):
    stem = polyline([(cx, cy + r), (cx, cy + 2.0 * r)], width)
    bar = polyline([(cx - 0.55 * r, cy + 1.5 * r), (cx + 0.55 * r, cy + 1.5 * r)], width)
    return union(ring(cx, cy, r, width), stem, bar)


def gender_switch():
    w, h = 112, 52  # 56 × 26 points
    r = h / 2 - 2
    left = lambda x, y: rounded_rect(2, 2, w - 2, h - 2, r)(x, y) if x <= w / 2 else 0.0
    right = lambda x, y: rounded_rect(2, 2, w - 2, h - 2, r)(x, y) if x > w / 2 else 0.0
    outline = rounded_outline(2, 2, w - 2, h - 2, r, 3)
    sym_m = male(0.25 * w, 0.57 * h, 0.16 * h, 3.2)
    sym_f = female(0.75 * w, 0.36 * h, 0.16 * h, 3.2)
    # Male chosen: the left half filled; female chosen: the right half.
    write_layers("男女tab1@2x.png", w, h,
                 [(WHITE, right), (GREEN, left), (GREEN, outline), (WHITE, sym_m), (GREY, sym_f)])
    write_layers("男女tab2@2x.png", w, h,
                 [(WHITE, left), (GREEN, right), (GREEN, outline), (GREY, sym_m), (WHITE, sym_f)])


def services():
    s = 110  # 55 points
    c = s / 2
    # WeChat: two speech bubbles, the smaller in front.
    big = union(ellipse(0.42 * s, 0.42 * s, 0.26 * s, 0.21 * s),
                polyline([(0.30 * s, 0.58 * s), (0.25 * s, 0.68 * s)], 0.06 * s))
    small = union(ellipse(0.62 * s, 0.60 * s, 0.20 * s, 0.16 * s),
                  polyline([(0.72 * s, 0.72 * s), (0.76 * s, 0.80 * s)], 0.05 * s))
    small_edge = ellipse(0.62 * s, 0.60 * s, 0.23 * s, 0.19 * s)
    eyes = union(disc(0.34 * s, 0.38 * s, 0.03 * s), disc(0.50 * s, 0.38 * s, 0.03 * s))
    eyes_small = union(disc(0.56 * s, 0.58 * s, 0.022 * s), disc(0.68 * s, 0.58 * s, 0.022 * s))
    write_layers("微信@2x.png", s, s,
                 [(WECHAT, disc(c, c, 0.48 * s)), (WHITE, big), (WECHAT, small_edge),
                  (WHITE, small), (WECHAT, union(eyes, eyes_small))])

    # Weibo: an eye-like shape with its pupil and two signal arcs.
    eye = ellipse(0.46 * s, 0.58 * s, 0.28 * s, 0.19 * s)
    pupil = ellipse(0.44 * s, 0.60 * s, 0.12 * s, 0.09 * s)

    def arc(r):
        base = ring(0.70 * s, 0.32 * s, r, 0.035 * s)
        return lambda x, y: base(x, y) if x >= 0.70 * s and y <= 0.32 * s else 0.0

    write_layers("微博@2x.png", s, s,
                 [(WEIBO, disc(c, c, 0.48 * s)), (WHITE, union(eye, arc(0.08 * s), arc(0.15 * s))),
                  (DARK, pupil), (WHITE, disc(0.47 * s, 0.58 * s, 0.025 * s))])

    # QQ: a round little figure with a scarf.
    body = union(ellipse(c, 0.62 * s, 0.20 * s, 0.22 * s), disc(c, 0.36 * s, 0.17 * s))
    scarf = polyline([(0.36 * s, 0.52 * s), (0.64 * s, 0.52 * s)], 0.05 * s)
    eyes = union(ellipse(0.44 * s, 0.34 * s, 0.03 * s, 0.045 * s),
                 ellipse(0.56 * s, 0.34 * s, 0.03 * s, 0.045 * s))
    write_layers("qq@2x.png", s, s,
                 [(QQ, disc(c, c, 0.48 * s)), (WHITE, body), (WEIBO, scarf), (DARK, eyes)])


if __name__ == "__main__":
    field_icons()
    gender_switch()
    services()
