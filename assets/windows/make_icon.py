#!/usr/bin/env python3
"""Makes orvane.ico from assets/images/app_icon.png with nothing but the standard library.

    python3 assets/windows/make_icon.py assets/images/app_icon.png assets/windows/orvane.ico

Sizes 16, 24, 32, 48, 64 and 128 are 32-bit BMP images (area-averaged with premultiplied
alpha, so the transparent corners do not bleed dark edges); 256 is the PNG itself, as
Windows expects for that size. Run it again only when the PNG changes, and commit the .ico.
"""

import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128)


def read_png_rgba(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path} is not a PNG file.")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit("Only 8-bit RGBA, non-interlaced PNG files are handled.")
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(line)
        prev = line
    return width, height, rows


def resize(width, height, rows, size):
    """Area average: each target pixel weighs the source pixels it covers by their overlap."""
    out = []
    sx, sy = width / size, height / size
    for ty in range(size):
        y0, y1 = ty * sy, (ty + 1) * sy
        line = []
        for tx in range(size):
            x0, x1 = tx * sx, (tx + 1) * sx
            acc = [0.0, 0.0, 0.0, 0.0]
            total = 0.0
            for y in range(int(y0), min(height, int(y1 + 0.999999))):
                wy = min(y + 1, y1) - max(y, y0)
                if wy <= 0:
                    continue
                row = rows[y]
                for x in range(int(x0), min(width, int(x1 + 0.999999))):
                    wx = min(x + 1, x1) - max(x, x0)
                    if wx <= 0:
                        continue
                    w = wx * wy
                    r, g, b, a = row[4 * x:4 * x + 4]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    total += w
            alpha = acc[3] / total
            if acc[3] > 0:
                rgb = [min(255, round(c / acc[3])) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            line.append((*rgb, min(255, round(alpha))))
        out.append(line)
    return out


def bmp_entry(pixels, size):
    # BITMAPINFOHEADER with twice the height (colour image plus AND mask), rows bottom-up.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for line in reversed(pixels) for (r, g, b, a) in line)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for line in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(line):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def main():
    if len(sys.argv) != 3:
        sys.exit("Usage: make_icon.py app_icon.png orvane.ico")
    png_path, ico_path = sys.argv[1:]
    width, height, rows = read_png_rgba(png_path)
    if (width, height) != (256, 256):
        sys.exit("The source icon must be 256 x 256 pixels.")
    images = [(size, bmp_entry(resize(width, height, rows, size), size)) for size in SIZES]
    images.append((256, open(png_path, "rb").read()))

    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    out += b"".join(blob for _, blob in images)
    open(ico_path, "wb").write(out)


if __name__ == "__main__":
    main()
