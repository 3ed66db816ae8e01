#!/usr/bin/env python3
"""Exit 0 when two PNG files hold the same pixels (their encodings may differ)."""
import sys
import zlib
import struct


def pixels(path):
    data = open(path, "rb").read()
    pos, size, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return size, zlib.decompress(idat)


sys.exit(0 if pixels(sys.argv[1]) == pixels(sys.argv[2]) else 1)
