#!/usr/bin/env python3
"""Writes the binary seeds of the fuzz targets (a tiny PNG, a short WAV) into CORPUS/<target>/."""
import struct
import sys
import zlib
from pathlib import Path


def png_2x2() -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\x00" + bytes([255, 0, 0, 255, 0, 255, 0, 128]) for _ in range(2))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def silent_wav(frames: int) -> bytes:
    data = b"\x00\x00" * frames
    fmt = struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16)  # PCM, mono, 8 kHz, 16-bit
    return b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + fmt + b"data" + \
        struct.pack("<I", len(data)) + data


def main() -> None:
    corpus = Path(sys.argv[1])
    for target, name, data in [("picture_fuzz", "2x2.png", png_2x2()),
                               ("clip_fuzz", "silence.wav", silent_wav(100))]:
        (corpus / target).mkdir(parents=True, exist_ok=True)
        (corpus / target / name).write_bytes(data)


if __name__ == "__main__":
    main()
