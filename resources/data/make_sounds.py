#!/usr/bin/env python3
"""Makes the client's own short sounds (no third-party recordings): the new-message reminder
"in.wav", two soft rising tones of 0.12 s each, 16 kHz mono 16-bit PCM."""
import math
import struct
import sys
from pathlib import Path

RATE = 16000


def tone(freq, seconds, volume=0.35):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade) * math.exp(-3.0 * i / n)
        out.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    Path(path).write_bytes(header + data)


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "bundle")
    write_wav(out / "in.wav", tone(880, 0.12) + tone(1320, 0.12))
