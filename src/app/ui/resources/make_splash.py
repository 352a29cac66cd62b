#!/usr/bin/env python3
"""Draws the splash picture splash.png: a rounded badge with a chequered band and a racing stripe
on the key colour RGB(24, 28, 30), which the splash window cuts out. Standard library only."""
import struct
import zlib

W, H = 360, 200
KEY = (24, 28, 30)
RADIUS = 28


def inside(x, y):
    # A rounded rectangle with a margin of 8 pixels.
    left, top, right, bottom = 8, 8, W - 9, H - 9
    cx = min(max(x, left + RADIUS), right - RADIUS)
    cy = min(max(y, top + RADIUS), bottom - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2 and left <= x <= right and top <= y <= bottom


def pixel(x, y):
    if not inside(x, y):
        return KEY
    # A deep blue that brightens towards the top.
    shade = int(40 + 60 * (1 - y / H))
    colour = (20, 40 + shade // 2, 90 + shade)
    if 120 <= y < 152:  # chequered band
        colour = (235, 235, 235) if ((x // 16) + ((y - 120) // 16)) % 2 == 0 else (20, 20, 20)
    elif 30 <= y < 100 and 0 <= (x - y) % 90 < 18:  # slanted racing stripes
        colour = (220, 40, 40)
    if colour == KEY:  # never the key colour inside the badge
        colour = (KEY[0], KEY[1], KEY[2] + 1)
    return colour


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + bytes(c for x in range(W) for c in pixel(x, y)) for y in range(H))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open("splash.png", "wb") as f:
    f.write(png)
