#!/usr/bin/env python3
"""Writes the picture fixtures of the image tests: four small reference pictures
(as PNG) and the same pictures in every BMP, DIB, TGA, DDS, PNG and JPEG variant the
readers handle. BMP, TGA and DDS variants are written byte by byte here; PNG, JPEG
and the DXT files by ImageMagick. Every file is then decoded by ImageMagick and
checked against its reference, so the fixtures do not rest on our own readers.

Run from this folder: python3 make_fixtures.py   (needs ImageMagick's convert)
"""
import struct, subprocess, zlib

W, H = 7, 5  # odd width: rows need padding in BMP
LEVELS = [0, 8, 16, 24, 231, 239, 247, 255]  # exact in 5-, 6- and 8-bit channels
COLOURS = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (247, 8, 231),
           (16, 239, 24), (24, 16, 247), (231, 231, 8), (8, 247, 239), (239, 24, 16),
           (255, 255, 0), (0, 255, 255), (16, 16, 16)]


def opaque():  # 14 colours, black and white among them, in runs of two
    return [[COLOURS[(x // 2 + 3 * y) % 14] + (255,) for x in range(W)] for y in range(H)]


def alpha():  # one alpha per row, 0 to 255
    a = [0, 64, 128, 200, 255]
    return [[COLOURS[(x + 3 * y + 2) % 14] + (a[y],) for x in range(W)] for y in range(H)]


def mono():  # two colours, 9 wide so 1-bit rows end mid-byte
    return [[(255, 255, 255, 255) if (x * y + x) % 3 else (0, 0, 0, 255) for x in range(9)]
            for y in range(3)]


def grey():
    return [[(v, v, v, 255) for v in [(x * 37 + y * 51) % 256 for x in range(W)]] for y in range(H)]


def png(path, pic):
    h, w = len(pic), len(pic[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pic)
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)


def png_palette(path, pic):
    """A palette PNG whose entries carry alpha (a tRNS chunk)."""
    h, w = len(pic), len(pic[0])
    pal = []
    for row in pic:
        for p in row:
            if p not in pal:
                pal.append(p)
    raw = b''.join(b'\0' + bytes(pal.index(p) for p in row) for row in pic)
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0)) +
            chunk(b'PLTE', bytes(c for p in pal for c in p[:3])) +
            chunk(b'tRNS', bytes(p[3] for p in pal)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)


def palette_of(pic):
    pal = []
    for row in pic:
        for p in row:
            if p[:3] not in pal:
                pal.append(p[:3])
    return pal


def pad4(b):
    return b + b'\0' * (-len(b) % 4)


def bmp(path, pic, bits, top_down=False, header=40, compression=0, masks=None, file_header=True):
    h, w = len(pic), len(pic[0])
    pal = palette_of(pic) if bits <= 8 else []
    if bits <= 8:
        pal += [(0, 0, 0)] * ((1 << bits) - len(pal))
    rows = pic if top_down else pic[::-1]
    if compression == 1:
        data = rle(pic[::-1], pal, False)
    elif compression == 2:
        data = rle(pic[::-1], pal, True)
    else:
        data = b''
        for row in rows:
            if bits <= 8:
                idx = [pal.index(p[:3]) for p in row]
                per = 8 // bits
                line = bytearray((w * bits + 7) // 8)
                for i, v in enumerate(idx):
                    line[i // per] |= v << (8 - bits * (i % per + 1))
                data += pad4(bytes(line))
            elif bits == 24:
                data += pad4(bytes(c for p in row for c in (p[2], p[1], p[0])))
            else:
                r, g, b, a = masks
                words = []
                for p in row:
                    v = 0
                    for mask, c in ((r, p[0]), (g, p[1]), (b, p[2]), (a, p[3])):
                        if mask:
                            shift = (mask & -mask).bit_length() - 1
                            mx = mask >> shift
                            v |= (c * mx + 127) // 255 << shift
                    words.append(v)
                fmt = '<H' if bits == 16 else '<I'
                data += pad4(b''.join(struct.pack(fmt, v) for v in words))
    if header == 12:
        info = struct.pack('<IHHHH', 12, w, h, 1, bits)
        palbytes = b''.join(bytes((c[2], c[1], c[0])) for c in pal)
    else:
        info = struct.pack('<IiiHHIIiiII', header, w, -h if top_down else h, 1, bits, compression,
                           len(data), 2835, 2835, len(pal), 0)
        if header >= 52:
            info += struct.pack('<IIII', *masks)[:header - 40 if header < 56 else 16]
            info += b'\0' * (header - len(info))
        elif compression == 3:
            info += struct.pack('<III', *masks[:3])
        palbytes = b''.join(bytes((c[2], c[1], c[0], 0)) for c in pal)
    body = info + palbytes
    off = (14 if file_header else 0) + len(body)
    fh = b'BM' + struct.pack('<IHHI', off + len(data), 0, 0, off) if file_header else b''
    open(path, 'wb').write(fh + body + data)


def rle(rows, pal, four):
    """RLE8 or RLE4: runs of equal pixels encoded, other stretches absolute (three or
    more pixels) or as runs of one."""
    out = b''
    for row in rows:
        idx = [pal.index(p[:3]) for p in row]
        i = 0
        while i < len(idx):
            n = 1
            while i + n < len(idx) and idx[i + n] == idx[i]:
                n += 1
            j = i
            while j < len(idx) and not (j + 1 < len(idx) and idx[j + 1] == idx[j]):
                j += 1
            if n >= 2 or j - i < 3:
                out += bytes((n, idx[i] << 4 | idx[i] if four else idx[i]))
                i += n
            else:
                lit = idx[i:j]
                if four:
                    lit = [lit[k] << 4 | (lit[k + 1] if k + 1 < len(lit) else 0)
                           for k in range(0, len(lit), 2)]
                out += bytes((0, j - i)) + bytes(lit) + (b'\0' if len(lit) % 2 else b'')
                i = j
        out += b'\0\0'
    return out + b'\0\1'


def tga(path, pic, kind, bits, rle=False, top=False, right=False, alpha_bits=0):
    h, w = len(pic), len(pic[0])
    pal = palette_of(pic) if kind == 1 else []
    rows = pic if top else pic[::-1]
    px = []
    for row in rows:
        for p in (row[::-1] if right else row):
            if kind == 1:
                px.append(bytes((pal.index(p[:3]),)))
            elif kind == 3:
                px.append(bytes((p[0],)))
            elif bits == 16:
                v = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3) | (0x8000 if p[3] >= 128 else 0)
                px.append(struct.pack('<H', v))
            elif bits == 24:
                px.append(bytes((p[2], p[1], p[0])))
            else:
                px.append(bytes((p[2], p[1], p[0], p[3])))
    if rle:
        data, i = b'', 0
        while i < len(px):
            n = 1
            while i + n < len(px) and n < 128 and px[i + n] == px[i]:
                n += 1
            if n > 1:
                data += bytes((0x80 | (n - 1),)) + px[i]
                i += n
            else:
                j = i
                while j < len(px) and j - i < 128 and (j + 1 >= len(px) or px[j + 1] != px[j]):
                    j += 1
                j = max(j, i + 1)
                data += bytes((j - i - 1,)) + b''.join(px[i:j])
                i = j
    else:
        data = b''.join(px)
    desc = alpha_bits | (0x20 if top else 0) | (0x10 if right else 0)
    cmap = b''.join(bytes((c[2], c[1], c[0])) for c in pal)
    head = struct.pack('<BBBHHBHHHHBB', 4, 1 if pal else 0, kind + (8 if rle else 0), 0, len(pal),
                       24 if pal else 0, 0, 0, w, h, bits, desc)
    open(path, 'wb').write(head + b'NRK!' + cmap + data)


def dds_header(w, h, levels, pf, caps2=0):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8 | (0x20000 if levels > 1 else 0)
    head = struct.pack('<4sIIIIIII', b'DDS ', 124, flags, h, w, w * 4, 0, levels) + b'\0' * 44
    caps = 0x1000 | (0x400008 if levels > 1 else 0) | (0x8 if caps2 else 0)
    return head + pf + struct.pack('<IIIII', caps, caps2, 0, 0, 0)


def dds_argb(path, faces):
    """faces: list of faces, each a list of levels (pictures); A8R8G8B8."""
    pf = struct.pack('<IIIIIIII', 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    w, h = len(faces[0][0][0]), len(faces[0][0])
    caps2 = 0x200 | 0xFC00 if len(faces) == 6 else 0
    data = b''
    for face in faces:
        for pic in face:
            data += b''.join(bytes((p[2], p[1], p[0], p[3])) for row in pic for p in row)
    open(path, 'wb').write(dds_header(w, h, len(faces[0]), pf, caps2) + data)


def dds_masked(path, pic, bits, masks, pf_flags):
    pf = struct.pack('<IIIIIIII', 32, pf_flags, 0, bits, *masks)
    data = b''
    for row in pic:
        for p in row:
            v = 0
            for mask, c in zip(masks, (p[0], p[1], p[2], p[3])):
                if mask:
                    shift = (mask & -mask).bit_length() - 1
                    v |= (c * (mask >> shift) + 127) // 255 << shift
            data += v.to_bytes(bits // 8, 'little')
    open(path, 'wb').write(dds_header(len(pic[0]), len(pic), 1, pf) + data)


def flat(pic, colour):
    return [[colour for _ in row] for row in pic]


def magick_pixels(path):
    out = subprocess.run(['convert', path + '[0]', '-auto-orient', '-depth', '8', 'rgba:-'], check=True,
                         capture_output=True).stdout
    return [tuple(out[i:i + 4]) for i in range(0, len(out), 4)]


def check(path, pic, tolerance=0, ignore_alpha=False):
    want = [p for row in pic for p in row]
    got = magick_pixels(path)
    assert len(got) == len(want), path
    for g, w in zip(got, want):
        n = 3 if ignore_alpha else 4
        assert all(abs(a - b) <= tolerance for a, b in zip(g[:n], w[:n])), (path, g, w)


def run(*args):
    subprocess.run(['convert', *args], check=True)


if __name__ == '__main__':
    refs = {'opaque': opaque(), 'alpha': alpha(), 'mono': mono(), 'grey': grey()}
    for name, pic in refs.items():
        png(f'ref_{name}.png', pic)
    O, A, M, G = refs['opaque'], refs['alpha'], refs['mono'], refs['grey']
    fixtures = []  # (file, reference picture, tolerance, ignore alpha in the ImageMagick check)

    def add(name, pic, tol=0, ia=False):
        fixtures.append((name, pic, tol, ia))

    bmp('bmp_1.bmp', M, 1); add('bmp_1.bmp', M)
    bmp('bmp_4.bmp', O, 4); add('bmp_4.bmp', O)
    bmp('bmp_8.bmp', O, 8); add('bmp_8.bmp', O)
    bmp('bmp_rle8.bmp', O, 8, compression=1); add('bmp_rle8.bmp', O)
    bmp('bmp_rle4.bmp', O, 4, compression=2); add('bmp_rle4.bmp', O)
    bmp('bmp_16.bmp', O, 16, masks=(0x7C00, 0x3E0, 0x1F, 0)); add('bmp_16.bmp', O)
    bmp('bmp_16_565.bmp', O, 16, compression=3, masks=(0xF800, 0x7E0, 0x1F, 0)); add('bmp_16_565.bmp', O)
    bmp('bmp_24.bmp', O, 24); add('bmp_24.bmp', O)
    bmp('bmp_24_topdown.bmp', O, 24, top_down=True); add('bmp_24_topdown.bmp', O)
    bmp('bmp_32.bmp', O, 32, masks=(0xFF0000, 0xFF00, 0xFF, 0)); add('bmp_32.bmp', O)
    bmp('bmp_32_alpha.bmp', A, 32, header=124, compression=3,
        masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)); add('bmp_32_alpha.bmp', A)
    bmp('bmp_8_core.bmp', O, 8, header=12); add('bmp_8_core.bmp', O)
    bmp('dib_24.dib', O, 24, file_header=False)  # ImageMagick reads packed DIBs only as "DIB:"
    bmp('bmp_8_topdown.bmp', O, 8, top_down=True); add('bmp_8_topdown.bmp', O)

    tga('tga_24.tga', O, 2, 24); add('tga_24.tga', O)
    tga('tga_24_top.tga', O, 2, 24, top=True); add('tga_24_top.tga', O)
    tga('tga_32_alpha.tga', A, 2, 32, alpha_bits=8); add('tga_32_alpha.tga', A)
    tga('tga_32_alpha_rle.tga', A, 2, 32, rle=True, top=True, alpha_bits=8); add('tga_32_alpha_rle.tga', A)
    tga('tga_16.tga', O, 2, 16); add('tga_16.tga', O, tol=1)
    tga('tga_16_rle.tga', O, 2, 16, rle=True); add('tga_16_rle.tga', O, tol=1)
    tga('tga_8_mapped.tga', O, 1, 8); add('tga_8_mapped.tga', O)
    tga('tga_8_mapped_rle.tga', O, 1, 8, rle=True); add('tga_8_mapped_rle.tga', O)
    tga('tga_8_grey.tga', G, 3, 8); add('tga_8_grey.tga', G)
    tga('tga_8_grey_rle.tga', G, 3, 8, rle=True); add('tga_8_grey_rle.tga', G)
    tga('tga_24_rle_right.tga', O, 2, 24, rle=True, right=True); add('tga_24_rle_right.tga', O)
    # Colour-mapped without its map (map type 1, length 0): the readers refuse it.
    mapped = open('tga_8_mapped.tga', 'rb').read()
    open('tga_8_mapped_nomap.tga', 'wb').write(
        mapped[:5] + struct.pack('<H', 0) + mapped[7:22] + mapped[22 + 3 * len(palette_of(O)):])

    dds_argb('dds_argb.dds', [[A]]); add('dds_argb.dds', A)
    dds_masked('dds_565.dds', O, 16, (0xF800, 0x7E0, 0x1F, 0), 0x40); add('dds_565.dds', O, tol=1)
    dds_masked('dds_1555.dds', A, 16, (0x7C00, 0x3E0, 0x1F, 0x8000), 0x41)
    dds_masked('dds_xbgr.dds', O, 32, (0xFF, 0xFF00, 0xFF0000, 0), 0x40);  # ImageMagick ignores the masks here
    dds_masked('dds_l8.dds', G, 8, (0xFF, 0, 0, 0), 0x20000); add('dds_l8.dds', G)
    # A mip chain of three levels (7x5, 3x2, 1x1), each a flat colour, and a cube map.
    dds_argb('dds_mips.dds', [[A, [[(255, 0, 0, 255)] * 3] * 2, [[(0, 0, 255, 128)]]]])
    cube = [[flat(A, c)[:4][:4], [[c, c], [c, c]]] for c in
            [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255),
             (0, 255, 255, 255), (255, 0, 255, 128)]]
    cube = [[[row[:4] for row in face[0]], face[1]] for face in cube]
    dds_argb('dds_cube.dds', cube)

    run('ref_alpha.png', '-define', 'dds:compression=dxt1', '-define', 'dds:mipmaps=0', 'dds_dxt1.dds')
    run('ref_alpha.png', '-define', 'dds:compression=dxt5', '-define', 'dds:mipmaps=0', 'dds_dxt5.dds')
    for name in ('dds_dxt1', 'dds_dxt5'):
        run(name + '.dds', name + '_golden.png')
    # Block-compressed files whose blocks a load must keep as stored: 128 x 128 DXT1 with
    # its mip chain, and 53 x 40 DXT5 (sides not multiples of 4, nor powers of two).
    run('-size', '128x128', 'gradient:#1060e0-#f0a020', '-fill', '#30c060', '-draw',
        'circle 64,64 64,30', '-define', 'dds:compression=dxt1', 'dds_dxt1_mips.dds')
    run('-size', '53x40', 'gradient:#e02010-#20f0c0', '(', '-size', '53x40', 'gradient:white-#202020',
        ')', '-alpha', 'off', '-compose', 'copy-opacity', '-composite', '-define',
        'dds:compression=dxt5', 'dds_dxt5_odd.dds')

    run('ref_opaque.png', 'PNG24:png_rgb.png'); add('png_rgb.png', O)
    run('ref_alpha.png', 'PNG32:png_rgba.png'); add('png_rgba.png', A)
    run('ref_opaque.png', '-type', 'Palette', 'PNG8:png_palette.png'); add('png_palette.png', O)
    png_palette('png_palette_alpha.png', A)
    add('png_palette_alpha.png', A)
    run('ref_grey.png', '-type', 'Grayscale', '-depth', '8', 'png_grey.png'); add('png_grey.png', G)
    run('ref_alpha.png', '-depth', '16', 'PNG64:png_rgba16.png'); add('png_rgba16.png', A)
    run('ref_opaque.png', '-quality', '95', '-sampling-factor', '1x1', 'jpeg_rgb.jpg')
    add('jpeg_rgb.jpg', O, tol=40)
    run('ref_grey.png', '-colorspace', 'Gray', '-quality', '95', 'jpeg_grey.jpg')
    add('jpeg_grey.jpg', G, tol=12)
    run('ref_opaque.png', '-quality', '95', '-interlace', 'JPEG', 'jpeg_progressive.jpg')
    add('jpeg_progressive.jpg', O, tol=80)
    for name in ('jpeg_rgb', 'jpeg_grey', 'jpeg_progressive'):
        run(name + '.jpg', 'PNG32:' + name + '_golden.png')
    for name, pic, tol, ia in fixtures:
        check(name, pic, tol, ia)
    print('fixtures written and checked:', len(fixtures))
