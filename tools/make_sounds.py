#!/usr/bin/env python3
"""Synthesises the four typewriter sounds into resources/: RETURN.wav, SPACE.wav, CHIME.wav
and TAP.wav. Each is a bare RIFF WAVE image: a 16-byte "fmt " chunk (PCM, mono, 11127 Hz,
8-bit unsigned) and a "data" chunk of a fixed length, nothing else. TAP's odd data chunk ends
the file without a pad byte, its RIFF size counting none, as the program's readers expect.

The noise comes from a fixed seed, so a run writes the same bytes every time.
Usage: tools/make_sounds.py [output folder]   (default: resources/ of this checkout)
To look at one: sox resources/TAP.wav -n pad 0.02 spectrogram -X 3000 -o tap.png
"""

import math
import os
import random
import struct
import sys

RATE = 11127
SEED = 19970401

# Name -> number of samples (= data bytes).
LENGTHS = {"RETURN": 6228, "SPACE": 2026, "CHIME": 6318, "TAP": 1609}


# ---- building blocks ----------------------------------------------------------------------

def silence(n):
    return [0.0] * n


def mix_into(dst, src, at=0, gain=1.0):
    for i, v in enumerate(src):
        j = at + i
        if 0 <= j < len(dst):
            dst[j] += v * gain


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def decay(n, tau_ms, attack_ms=0.0):
    """An envelope: a short linear attack, then exponential decay with time constant tau."""
    tau = tau_ms * RATE / 1000.0
    att = attack_ms * RATE / 1000.0
    out = []
    for i in range(n):
        a = min(1.0, (i + 1) / att) if att > 0 else 1.0
        out.append(a * math.exp(-i / tau))
    return out


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def lowpass(x, cutoff):
    """One-pole low-pass."""
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += k * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def resonator(x, freq, q):
    """A two-pole band-pass (constant peak gain): rings at freq, longer for higher q."""
    w = 2.0 * math.pi * freq / RATE
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def tone(n, freq, tau_ms, phase=0.0):
    env = decay(n, tau_ms)
    w = 2.0 * math.pi * freq / RATE
    return [env[i] * math.sin(w * i + phase) for i in range(n)]


def ms(t):
    return int(round(t * RATE / 1000.0))


# ---- the parts of a typewriter -------------------------------------------------------------

def strike(rng, n, bright, body_hz, body_ms, ring, body=0.55):
    """A type bar hitting the platen: a click, the metal ringing, the body's thump.
    bright (0..1) sets how much of the click's top end is kept."""
    out = silence(n)
    click = times(noise(rng, ms(4)), decay(ms(4), 0.8))
    click = highpass(click, 900 + 1800 * bright)
    mix_into(out, click, 0, 1.6 + 1.2 * bright)
    # The bar and the carriage ring for a moment at a few metallic frequencies.
    excite = times(noise(rng, ms(6)), decay(ms(6), 1.2))
    for freq, q, g in ring:
        mix_into(out, resonator(excite, freq, q), 0, g)
    # The platen and the frame give the low thump.
    mix_into(out, tone(ms(body_ms * 5), body_hz, body_ms), 0, body)
    mix_into(out, tone(ms(body_ms * 4), body_hz * 2.37, body_ms * 0.6, 1.0), 0, body * 0.36)
    return out


def bell(n, f0, tau_ms, gain=1.0):
    """A struck bell: inharmonic partials, the higher ones dying sooner, a little beating."""
    partials = [(0.5, 0.35, 1.6), (1.0, 1.0, 1.0), (1.19, 0.45, 0.8), (1.5, 0.3, 0.55),
                (2.0, 0.5, 0.5), (2.74, 0.22, 0.35), (3.0, 0.15, 0.3)]
    out = silence(n)
    for ratio, amp, life in partials:
        f = f0 * ratio
        if f >= RATE / 2 * 0.9:
            continue
        mix_into(out, tone(n, f, tau_ms * life, ratio), 0, amp * gain)
        # A second, slightly detuned mode beats against the first.
        mix_into(out, tone(n, f * 1.0021, tau_ms * life, 0.3 + ratio), 0, 0.35 * amp * gain)
    return out


# ---- the four sounds ----------------------------------------------------------------------

def make_tap(rng, n):
    out = strike(rng, n, bright=1.0, body_hz=210, body_ms=9,
                 ring=[(2380, 18, 0.9), (3460, 22, 0.7), (4710, 25, 0.45), (1270, 12, 0.5)], body=0.25)
    # The key and the bar fall back: a second, softer click.
    mix_into(out, strike(rng, ms(60), bright=0.7, body_hz=260, body_ms=5,
                         ring=[(2900, 15, 0.5), (4100, 18, 0.3)]), ms(38), 0.32)
    return out


def make_space(rng, n):
    out = strike(rng, n, bright=0.0, body_hz=118, body_ms=22,
                 ring=[(640, 8, 0.9), (1020, 10, 0.6), (1750, 12, 0.35)], body=0.8)
    # Felt and a long bar: little of the click's top end gets through.
    out = lowpass(lowpass(lowpass(lowpass(out, 1300), 1300), 1800), 2400)
    # The long bar rattles on its stops: a dull second knock.
    knock = strike(rng, ms(90), bright=0.0, body_hz=96, body_ms=18, ring=[(520, 7, 0.7), (880, 9, 0.4)])
    mix_into(out, lowpass(knock, 1500), ms(62), 0.45)
    return out


def make_return(rng, n):
    out = silence(n)
    # The line-feed lever: a heavy click, then the ratchet clicking over its teeth while
    # the carriage slides back, quicker at first and slowing down, and a thump at the stop.
    mix_into(out, strike(rng, ms(120), bright=0.6, body_hz=150, body_ms=14,
                         ring=[(1900, 14, 0.6), (3100, 18, 0.5)]), 0, 1.0)
    t = 30.0
    gap = 13.0
    while t < 330.0:
        tick = strike(rng, ms(30), bright=0.9, body_hz=400, body_ms=3,
                      ring=[(3300 + rng.uniform(-120, 120), 20, 0.6), (2450, 16, 0.4)])
        mix_into(out, tick, ms(t), 0.42 + rng.uniform(-0.06, 0.06))
        t += gap + rng.uniform(-1.0, 1.0)
        gap *= 1.07
    slide = times(lowpass(highpass(noise(rng, ms(320)), 500), 2600), decay(ms(320), 400, 40))
    mix_into(out, slide, ms(25), 0.18)
    mix_into(out, strike(rng, ms(160), bright=0.3, body_hz=105, body_ms=25,
                         ring=[(760, 9, 0.7), (1500, 12, 0.4)]), ms(345), 1.1)
    # The margin bell, struck as the carriage sets off.
    mix_into(out, bell(n - ms(20), 2093.0, 170), ms(20), 0.55)
    return out


def make_chime(rng, n):
    out = silence(n)
    hit = times(highpass(noise(rng, ms(5)), 2500), decay(ms(5), 0.7))
    mix_into(out, hit, 0, 0.5)
    mix_into(out, bell(n, 1568.0, 260), 0, 1.0)
    return out


# ---- to 8-bit WAVE ------------------------------------------------------------------------

def finish(rng, x, peak=112.0):
    """Normalises, fades the last tenth to nothing and quantises with a little dither, so
    that the last samples are exactly the silence value 0x80."""
    n = len(x)
    top = max(abs(v) for v in x) or 1.0
    fade = max(1, n // 10)
    tail = 24
    out = bytearray()
    for i, v in enumerate(x):
        s = v / top * peak
        if i >= n - fade:
            u = (n - tail - i) / float(fade - tail)
            s *= 0.5 - 0.5 * math.cos(math.pi * max(0.0, min(1.0, u)))
        if i < n - tail:
            s += rng.uniform(-0.5, 0.5) + rng.uniform(-0.5, 0.5)
        else:
            s = 0.0
        out.append(max(0, min(255, 128 + int(round(s)))))
    return bytes(out)


def wave_image(samples):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    # No pad byte after an odd data chunk, and none counted.
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    makers = {"RETURN": make_return, "SPACE": make_space, "CHIME": make_chime, "TAP": make_tap}
    for index, (name, maker) in enumerate(makers.items()):
        rng = random.Random(SEED + index)
        n = LENGTHS[name]
        x = maker(rng, n)[:n]
        data = finish(rng, x + [0.0] * (n - len(x)))
        assert len(data) == n
        with open(os.path.join(folder, name + ".wav"), "wb") as f:
            f.write(wave_image(data))


if __name__ == "__main__":
    main()
