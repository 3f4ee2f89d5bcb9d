#!/usr/bin/env python3
"""xwd2png.py <in.xwd> <out.png>: the screen Xvfb keeps in its frame-buffer
file (-fbdir: an XWD image, TrueColor, 24 or 32 bits a pixel) as a PNG, with
nothing but the standard library. Exit status 1 with a message for a file
that is no such image."""
import struct
import sys
import zlib


def main(source, target):
    with open(source, "rb") as f:
        data = f.read()
    if len(data) < 100:
        sys.exit(f"xwd2png: {source} is too short for an XWD image")
    # The header: 25 big-endian 32-bit words (the file's own byte order is
    # given for the pixels only).
    header = struct.unpack(">25I", data[:100])
    header_size, version = header[0], header[1]
    width, height = header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    visual_class = header[13]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if version != 7 or visual_class not in (4, 5) or bits_per_pixel not in (24, 32):
        sys.exit(f"xwd2png: {source}: only TrueColor XWD images of 24 or 32 bits a pixel are read")
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift_of(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
    rows = bytearray()
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append(0)
        if order == "little" and all(s % 8 == 0 for s in shifts):
            # Whole bytes: each colour is every step-th byte from its own.
            out = bytearray(width * 3)
            for i, s in enumerate(shifts):
                out[i::3] = line[s // 8::step]
            rows += out
            continue
        for x in range(0, width * step, step):
            pixel = int.from_bytes(line[x:x + step], order)
            rows += bytes(((pixel >> s) & 0xFF) for s in shifts)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    with open(target, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: xwd2png.py <in.xwd> <out.png>")
    main(sys.argv[1], sys.argv[2])
