#!/usr/bin/env python3
"""Draws the client's skin images and program icon (standard library only) and writes them to
client/skin/ and client/res/. Run it again after changing a drawing; the outputs are kept in
the repository so a build needs no image tools.

    python3 client/art/make_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "skin")
RES = os.path.join(HERE, "..", "res")

BRAND = (0xD6, 0x72, 0x49)       # the title bar colour of the pop-up
BRAND_DARK = (0xB8, 0x55, 0x30)
BRAND_LIGHT = (0xF2, 0x9A, 0x62)


# --- drawing on RGBA float canvases --------------------------------------------------------

class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a = min(1.0, a)
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shape(self, inside, rgb, alpha=1.0, ss=4):
        """inside(x, y) -> True for points in the shape; supersampled coverage."""
        for y in range(self.h):
            for x in range(self.w):
                n = 0
                for j in range(ss):
                    for i in range(ss):
                        if inside(x + (i + 0.5) / ss, y + (j + 0.5) / ss):
                            n += 1
                if n:
                    self.blend(x, y, rgb, alpha * n / (ss * ss))

    def gradient(self, top, bottom, inside=None):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            rgb = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))
            for x in range(self.w):
                if inside is None or inside(x + 0.5, y + 0.5):
                    self.blend(x, y, rgb, 1.0)

    def rgba_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row += bytes([int(round(max(0, min(255, r)))), int(round(max(0, min(255, g)))),
                              int(round(max(0, min(255, b)))), int(round(max(0, min(1, a)) * 255))])
            rows.append(bytes(row))
        return rows


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def ring_arc(cx, cy, r, width, start_deg, end_deg):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start_deg <= ang <= end_deg if start_deg <= end_deg else (ang >= start_deg or ang <= end_deg)
    return inside


def triangle(p0, p1, p2):
    def inside(x, y):
        def side(a, b):
            return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
        s0, s1, s2 = side(p0, p1), side(p1, p2), side(p2, p0)
        return (s0 >= 0 and s1 >= 0 and s2 >= 0) or (s0 <= 0 and s1 <= 0 and s2 <= 0)
    return inside


# --- file formats ----------------------------------------------------------------------------

def png_bytes(canvas):
    raw = b"".join(b"\x00" + row for row in canvas.rgba_rows())

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(canvases):
    """32-bit DIB icon entries (colour plane with alpha, plus the AND mask)."""
    images = []
    for c in canvases:
        rows = c.rgba_rows()
        xor = b"".join(bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i], row[i + 3]))
                       for row in reversed(rows))
        mask_stride = ((c.w + 31) // 32) * 4
        and_mask = bytes(mask_stride * c.h)
        header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
        images.append(header + xor + and_mask)
    out = struct.pack("<HHH", 0, 1, len(canvases))
    offset = 6 + 16 * len(canvases)
    for c, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


# Baseline JPEG (YCbCr 4:4:4, the example tables of ITU-T T.81, annex K).
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
Q_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17,
          22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78,
          87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
Q_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66,
            99, 99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "0001020311040521310612415107617113223281081442" "91a1b1c109233352f0156272d10a162434e125f11718191a"
    "262728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a8283848586"
    "8788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9"
    "dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def flush(self):
        while self.n:
            self.write(1, 1)


def jpeg_bytes(canvas, quality=90):
    scale = 5000 / quality if quality < 50 else 200 - quality * 2
    ql = [max(1, min(255, (q * scale + 50) // 100)) for q in Q_LUMA]
    qc = [max(1, min(255, (q * scale + 50) // 100)) for q in Q_CHROMA]
    rows = canvas.rgba_rows()
    w, h = canvas.w, canvas.h

    def pixel(x, y):
        row = rows[min(y, h - 1)]
        i = min(x, w - 1) * 4
        a = row[i + 3] / 255.0
        r, g, b = (row[i + k] * a + 255 * (1 - a) for k in range(3))  # flatten on white
        return (0.299 * r + 0.587 * g + 0.114 * b,
                -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                0.5 * r - 0.418688 * g - 0.081312 * b + 128)

    cos = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]

    def dct(block):
        out = [0.0] * 64
        for v in range(8):
            for u in range(8):
                s = 0.0
                for y in range(8):
                    for x in range(8):
                        s += block[y * 8 + x] * cos[u][x] * cos[v][y]
                cu = 1 / math.sqrt(2) if u == 0 else 1
                cv = 1 / math.sqrt(2) if v == 0 else 1
                out[v * 8 + u] = 0.25 * cu * cv * s
        return out

    codes = {"dcl": huffman_codes(DC_LUMA), "acl": huffman_codes(AC_LUMA),
             "dcc": huffman_codes(DC_CHROMA), "acc": huffman_codes(AC_CHROMA)}
    bits = BitWriter()
    prev = [0, 0, 0]

    def category(v):
        return 0 if v == 0 else abs(v).bit_length()

    def amplitude(v, n):
        return v if v >= 0 else v + (1 << n) - 1

    def encode(block, q, comp, dc, ac):
        coeffs = dct([p - 128 for p in block])
        zz = [int(round(coeffs[ZIGZAG[i]] / q[ZIGZAG[i]])) for i in range(64)]
        diff = zz[0] - prev[comp]
        prev[comp] = zz[0]
        n = category(diff)
        bits.write(*dc[n])
        if n:
            bits.write(amplitude(diff, n), n)
        run = 0
        for i in range(1, 64):
            if zz[i] == 0:
                run += 1
                continue
            while run > 15:
                bits.write(*ac[0xF0])
                run -= 16
            n = category(zz[i])
            bits.write(*ac[(run << 4) | n])
            bits.write(amplitude(zz[i], n), n)
            run = 0
        if run:
            bits.write(*ac[0x00])

    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            blocks = [[], [], []]
            for y in range(8):
                for x in range(8):
                    for c, val in enumerate(pixel(bx + x, by + y)):
                        blocks[c].append(val)
            encode(blocks[0], ql, 0, codes["dcl"], codes["acl"])
            encode(blocks[1], qc, 1, codes["dcc"], codes["acc"])
            encode(blocks[2], qc, 2, codes["dcc"], codes["acc"])
    bits.flush()

    def segment_bytes(marker, payload):
        return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload

    def dht(cls, ident, table):
        counts, symbols = table
        return bytes([(cls << 4) | ident]) + bytes(counts) + bytes(symbols)
    out = b"\xFF\xD8"
    out += segment_bytes(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment_bytes(0xDB, b"\x00" + bytes(ql[ZIGZAG[i]] for i in range(64)))
    out += segment_bytes(0xDB, b"\x01" + bytes(qc[ZIGZAG[i]] for i in range(64)))
    out += segment_bytes(0xC0, struct.pack(">BHHB", 8, h, w, 3) + b"\x01\x11\x00\x02\x11\x01\x03\x11\x01")
    out += segment_bytes(0xC4, dht(0, 0, DC_LUMA) + dht(1, 0, AC_LUMA) + dht(0, 1, DC_CHROMA) + dht(1, 1, AC_CHROMA))
    out += segment_bytes(0xDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00")
    return out + bytes(bits.out) + b"\xFF\xD9"


# --- the drawings ----------------------------------------------------------------------------

def logo(size):
    c = Canvas(size, size)
    s = size / 32.0
    body = rounded_rect(1 * s, 1 * s, 31 * s, 31 * s, 7 * s)
    c.gradient(BRAND_LIGHT, BRAND_DARK, body)
    # a white game pad: rounded body, cross on the left, two buttons on the right
    c.shape(rounded_rect(5 * s, 10 * s, 27 * s, 23 * s, 5.5 * s), (255, 255, 255))
    c.shape(union(rounded_rect(8.5 * s, 15.5 * s, 14.5 * s, 17.5 * s, 0.6 * s),
                  rounded_rect(10.5 * s, 13.5 * s, 12.5 * s, 19.5 * s, 0.6 * s)), BRAND_DARK)
    c.shape(lambda x, y: (x - 21 * s) ** 2 + (y - 14.8 * s) ** 2 <= (1.5 * s) ** 2, BRAND)
    c.shape(lambda x, y: (x - 23.5 * s) ** 2 + (y - 18.2 * s) ** 2 <= (1.5 * s) ** 2, BRAND_DARK)
    return c


def title_button(kind, state, fg=(255, 255, 255)):
    """26x26 buttons for the orange title bar: 0 normal, 1 hot, 2 pushed."""
    c = Canvas(26, 26)
    if state:
        c.shape(rounded_rect(1, 1, 25, 25, 3), (255, 255, 255), 0.18 if state == 1 else 0.30)
    if kind == "close":
        c.shape(union(segment(8.5, 8.5, 17.5, 17.5, 2.0), segment(17.5, 8.5, 8.5, 17.5, 2.0)), fg)
    elif kind == "min":
        c.shape(segment(8, 16, 18, 16, 2.0), fg)
    elif kind == "refresh":
        c.shape(ring_arc(13, 13, 5.5, 2.0, 40, 330), fg)
        c.shape(triangle((18.8, 5.8), (19.6, 12.2), (13.6, 10.2)), fg)
    return c


def shadow_frame():
    """Nine-grid shadow: 30x30, transparent centre, soft dark edge."""
    c = Canvas(30, 30)
    for y in range(30):
        for x in range(30):
            dx = max(0, 10 - x, x - 19)
            dy = max(0, 10 - y, y - 19)
            d = math.hypot(dx, dy)
            if 0 < d <= 10:
                c.blend(x, y, (0, 0, 0), 0.22 * (1 - d / 10) ** 2)
    return c


def network_error_background():
    w, h = 310, 433
    c = Canvas(w, h)
    c.gradient((0xFB, 0xF6, 0xF2), (0xF1, 0xE6, 0xDE))
    # header band with soft circles
    c.gradient(BRAND_LIGHT, BRAND, lambda x, y: y < 155)
    for cx, cy, r, a in ((60, 40, 70, 0.10), (260, 120, 90, 0.08), (200, 10, 40, 0.12)):
        c.shape(lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and y < 155,
                (255, 255, 255), a, ss=1)
    # brand mark in the header
    mark = logo(48)
    for y in range(48):
        for x in range(48):
            r, g, b, a = mark.px[y * 48 + x]
            c.blend(131 + x, 40 + y, (r, g, b), a)
    # a broken network symbol in the body: monitor with a crossed cable
    grey = (0xA8, 0xA0, 0x9A)
    c.shape(rounded_rect(115, 185, 195, 240, 5), grey, ss=2)
    c.shape(rounded_rect(120, 190, 190, 235, 3), (0xFB, 0xF8, 0xF5), ss=2)
    c.shape(union(segment(155, 240, 155, 252, 4), segment(140, 253, 170, 253, 4)), grey, ss=2)
    c.shape(lambda x, y: (x - 188) ** 2 + (y - 232) ** 2 <= 13 ** 2, (0xE0, 0x5A, 0x3C), ss=2)
    c.shape(union(segment(183, 227, 193, 237, 2.6), segment(193, 227, 183, 237, 2.6)), (255, 255, 255), ss=3)
    # separator line above the message
    c.shape(lambda x, y: 40 <= x <= 270 and 262 <= y <= 263, (0xE4, 0xD6, 0xCC), ss=1)
    return c


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.relpath(path), len(data)))


def main():
    os.makedirs(os.path.join(SKIN, "login"), exist_ok=True)
    os.makedirs(RES, exist_ok=True)
    write(os.path.join(RES, "logo.ico"), ico_bytes([logo(16), logo(32), logo(48)]))
    write(os.path.join(SKIN, "shadow_frame.png"), png_bytes(shadow_frame()))
    for kind in ("close", "min", "refresh"):
        for state, name in enumerate(("normal", "hot", "pushed")):
            write(os.path.join(SKIN, "login", "%s_%s.png" % (kind, name)), png_bytes(title_button(kind, state)))
    write(os.path.join(SKIN, "loginbk.jpg"), jpeg_bytes(network_error_background(), quality=88))


if __name__ == "__main__":
    main()
