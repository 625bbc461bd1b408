"""Reads the window dumps that xwd writes (ZPixmap, 24 or 32 bits a pixel) and writes PNG files, so
that a test can look at the pixels of an X display and leave pictures for a person."""
import struct
import zlib


class Image:
    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # one bytes object of RGB triples a row

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x:3 * x + 3])

    def is_black(self, x0, y0, x1, y1):
        """Whether every pixel in [x0, x1) x [y0, y1) is black."""
        for y in range(y0, y1):
            row = self.rows[y]
            if any(row[3 * x0:3 * x1]):
                return False
        return True

    def save_png(self, path):
        raw = b"".join(b"\0" + row for row in self.rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format = fields[0], fields[1], fields[2]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"unsupported window dump (format {pixmap_format}, {bits_per_pixel} bits)")
    offset = header_size + 12 * colours
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        out = bytearray(3 * width)
        for x in range(width):
            chunk = line[x * step:(x + 1) * step]
            value = struct.unpack(order + "I", chunk if step == 4 else
                                  (chunk + b"\0" if order == "<" else b"\0" + chunk))[0]
            out[3 * x] = (value & masks[0]) >> shifts[0]
            out[3 * x + 1] = (value & masks[1]) >> shifts[1]
            out[3 * x + 2] = (value & masks[2]) >> shifts[2]
        rows.append(bytes(out))
    return Image(width, height, rows)
