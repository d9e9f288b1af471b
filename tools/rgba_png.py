"""The one PNG writer of the picture tools: 8-bit RGBA, no filtering, best compression, so the
same picture always gives the same bytes."""

import struct
import zlib


def rgba_png(width, height, rows):
    """PNG bytes of `rows`: `height` rows of `width` * 4 RGBA bytes each, top row first."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))
