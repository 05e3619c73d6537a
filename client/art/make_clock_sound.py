#!/usr/bin/env python3
"""Makes the alarm pop-up's sound, client/res/clock.wav (standard library only): a short two-note
chime, played once when an alarm with sound pops up. The build copies it beside Lantrel.exe. The
output is kept in the repository, so a build needs no sound tools; run this again after changing
the chime. The same script always writes the same bytes.

    python3 client/art/make_clock_sound.py
"""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "res")

RATE = 22050          # samples per second, 16-bit mono PCM: every system plays it
LENGTH = 1.4          # seconds
PEAK = 0.6            # of full scale, so the chime never sounds harsh

# (start in seconds, fundamental in Hz): a high "ding" and a lower "dong".
NOTES = ((0.0, 1318.51), (0.32, 1046.50))
# A bell's partials: (multiple of the fundamental, weight, decay time in seconds).
PARTIALS = ((1.0, 1.0, 0.45), (2.0, 0.35, 0.25), (3.01, 0.12, 0.15))
ATTACK = 0.004        # seconds of fade-in, so a note starts without a click
FADE_OUT = 0.08       # seconds of fade-out at the end, so the sound ends in silence


def sample(t):
    value = 0.0
    for start, frequency in NOTES:
        local = t - start
        if local < 0:
            continue
        rise = min(1.0, local / ATTACK)
        for multiple, weight, decay in PARTIALS:
            value += rise * weight * math.exp(-local / decay) * math.sin(2 * math.pi * frequency * multiple * local)
    remaining = LENGTH - t
    if remaining < FADE_OUT:
        value *= max(0.0, remaining / FADE_OUT)
    return value


def main():
    count = int(RATE * LENGTH)
    values = [sample(i / RATE) for i in range(count)]
    scale = PEAK * 32767 / max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in values)
    os.makedirs(RES, exist_ok=True)
    path = os.path.join(RES, "clock.wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print("wrote %s (%d bytes, %.2f s)" % (os.path.relpath(path), os.path.getsize(path), count / RATE))


if __name__ == "__main__":
    main()
