#!/usr/bin/env python3
"""Draws the hot-spot cursor: a 32x32 two-colour pointing hand, black outline filled with
white, index finger upright with its tip at the hot spot (13, 9). Writes an XPM to stdout."""

W = H = 32
inside = [[False] * W for _ in range(H)]


def box(x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            inside[y][x] = True


box(12, 9, 16, 23)    # index finger
box(16, 14, 20, 23)   # middle finger
box(20, 15, 24, 23)   # ring finger
box(24, 17, 27, 24)   # little finger
box(9, 21, 27, 28)    # palm
box(12, 28, 25, 31)   # cuff
for i in range(6):    # thumb, slanting up to the left
    box(6 + i, 17 + i, 10 + i, 20 + i)
for x, y in [(12, 9), (16, 9), (9, 28), (27, 28), (6, 17), (27, 17)]:
    inside[y][x] = False  # rounded corners

black = [[False] * W for _ in range(H)]
for y in range(H):
    for x in range(W):
        if not inside[y][x]:
            continue
        for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            nx, ny = x + dx, y + dy
            if not (0 <= nx < W and 0 <= ny < H) or not inside[ny][nx]:
                black[y][x] = True
# creases between the fingers and above the cuff
for x, y0, y1 in [(16, 14, 21), (20, 15, 21), (24, 17, 22)]:
    for y in range(y0, y1 + 1):
        black[y][x] = True
for x in range(13, 25):
    black[28][x] = True

rows = []
for y in range(H):
    rows.append("".join("#" if black[y][x] else ("." if inside[y][x] else " ") for x in range(W)))

print("/* XPM */")
print("static const char *hotspot_cursor[] = {")
print('"32 32 3 1 13 9",')
print('"  c None",')
print('". c #FFFFFF",')
print('"# c #000000",')
print(",\n".join('"%s"' % r for r in rows))
print("};")
