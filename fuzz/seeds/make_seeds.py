#!/usr/bin/env python3
"""Writes the seed inputs the suite's AddressSanitizer run starts from (fuzz/asan_suite.cmake):
small valid files of each format, which it cuts and mutates. Run from this folder."""
import os
import struct


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def cursor(entries, kind=2):
    """A .cur/.ico file of (width, height, bits, hot x, hot y, palette, rows) entries."""
    head = struct.pack("<HHH", 0, kind, len(entries))
    images, offset = [], 6 + 16 * len(entries)
    for w, h, bits, hx, hy, palette, pixel in entries:
        row = ((w * bits + 31) // 32) * 4
        mask_row = ((w + 31) // 32) * 4
        image = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
        image += b"".join(struct.pack("<I", c) for c in palette)
        for y in range(h):
            image += bytes(pixel(x, y) & 0xFF for x in range(row))
        for y in range(h):
            image += bytes(0xF0 if y < 2 else 0 for _ in range(mask_row))
        head += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, len(palette) & 0xFF, 0, hx, hy,
                            len(image), offset)
        images.append(image)
        offset += len(image)
    return head + b"".join(images)


write("cursor/mono.cur", cursor([(16, 16, 1, 3, 4, [0, 0xFFFFFF], lambda x, y: 0x0F)]))
write("cursor/palette4.cur", cursor([(8, 8, 4, 0, 0, [i * 0x111111 for i in range(16)],
                                     lambda x, y: (x * 16 + y) & 0xFF)]))
write("cursor/two_sizes.ico", cursor([(4, 4, 24, 0, 0, [], lambda x, y: x * 40),
                                      (8, 8, 32, 0, 0, [], lambda x, y: 0x80 if x % 4 == 3 else y)],
                                     kind=1))
write("cursor/palette8.cur", cursor([(8, 4, 8, 7, 3, [i * 0x010101 for i in range(256)],
                                     lambda x, y: x * 30 + y)]))

# Array files: lines of text, or (type, count, then index and element bytes up to -1).
write("array/texts.txt", b"first\r\nsecond\nthird\0fourth\r\n\r\n")
write("array/ints.dat", struct.pack("<ii", 1, 4) +
      b"".join(struct.pack("<ii", i, i * 1000) for i in (0, 2, 3, 7)) + struct.pack("<i", -1))
write("array/bytes.dat", struct.pack("<ii", 1, 4) +
      b"".join(struct.pack("<iB", i, i + 1) for i in range(4)) + struct.pack("<i", -1))
write("array/doubles.dat", struct.pack("<ii", 1, 4) +
      b"".join(struct.pack("<id", i, i / 3) for i in (1, -2, 3)) + struct.pack("<i", -1))

write("ftp/machine.txt", b"type=cdir;modify=20240101000000; .\r\n"
      b"type=pdir; ..\r\ntype=dir;modify=20240101000000; sub\r\n"
      b"type=file;size=1234;modify=20240101000000;perm=r; a file.txt\r\n"
      b"Type=File;Size=7; last")
write("ftp/unix.txt", b"total 3\r\n"
      b"drwxr-xr-x   2 ftp ftp       4096 Jan 01 10:00 sub\r\n"
      b"-rw-r--r--   1 ftp ftp      12345 Feb 29  2024 data.bin\r\n"
      b"lrwxrwxrwx   1 ftp ftp         11 Mar 10 09:15 link -> data.bin\n")
write("ftp/dos.txt", b"01-31-24  10:00AM       <DIR>          Folder\r\n"
      b"12-01-23  11:59PM                 1024 save game.dat\r\n")

write("registry/store.txt", b"nerik registry 1\n"
      b"dword\tSoftware\\Game\tLevel\t42\n"
      b"string\tSoftware\\Game\tPlayer\tA%09B%25%0D%0A\r\n"
      b"dword\tSoftware\\Game\tMax\t4294967295\n"
      b"string\tKey\t\t\n")

# Static collision boxes: a box count, the boxes, then queries (0: old and new box, 1: line of
# sight start, end, radius, step), with the inputs that must neither hang nor mislead.
nan, inf = float("nan"), float("inf")


def boxes(stored, queries):
    data = bytes([len(stored)]) + b"".join(struct.pack("<6f", *b) for b in stored)
    for q in queries:
        data += (b"\0" if len(q) == 12 else b"\1") + struct.pack("<%df" % len(q), *q)
    return data


room = [(0, 0, 0, 1, 1, 1), (1, 1, 1, 0, 0, 0), (5, 0, -1, 6, 1, 1), (-inf, -1, -1, inf, 0, 1),
        (2, nan, 0, 3, 1, 1), (-1e30, 0, -1, 1e30, 1, 1)]
sights = [(0, 0.5, 0, 10, 0.5, 0, r, s) for r in (0, 0.5, -0.25, nan, inf, -1e30, 3e38)
          for s in (1, 0, -1, 0.5, 2.5, 1e-30, 1e-45, nan, -inf, 3e38)]
sights += [(nan, 0, 0, 1, 1, 1, 0, 1), (0, 0, 0, inf, 0, 0, 0, 1), (-3e38, 0.5, 0, 3e38, 0.5, 0, 0, 1),
           (0, -5, 0, 0, 5, 0, 0, 1), (0.5, 0, 0, 0.9, 0, 0, 0, 1)]
moves = [(-1.5, -0.5, -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, -0.5, 0.5, 0.5, 0.5),
         (0, 0, 0, 1, 1, 1, nan, 0, 0, 1, 1, 1), (0, 0, 0, 1, 1, 1, -inf, -inf, -inf, inf, inf, inf),
         (nan, nan, nan, nan, nan, nan, 0, 0, 0, 1, 1, 1), (2, 2, 2, -1, -1, -1, 1, 1, 1, 0, 0, 0)]
write("boxes/empty.bin", boxes([], moves[:1] + sights[:1]))
write("boxes/room.bin", boxes(room, moves + sights))
write("boxes/room_sights.bin", boxes(room, sights[::-1]))

# Memory blocks as conversions lay them out: picture (width, height, depth, rows), sound (seven
# format fields, samples) and mesh (vertex format, size, count, vertices) blocks.
def fields(*values):
    return struct.pack("<%dI" % len(values), *values)


write("memblock/picture32.bin", fields(3, 2, 32) + bytes(range(24)))
write("memblock/picture16.bin", fields(2, 3, 16) + bytes(range(12)))
write("memblock/sound8.bin", fields(1, 1, 11025, 11025, 1, 8, 0) + bytes(range(128, 148)))
write("memblock/sound16.bin", fields(1, 2, 22050, 88200, 4, 16, 0) + bytes(range(64)))
write("memblock/mesh.bin", fields(0x112, 32, 3) +
      b"".join(struct.pack("<8f", i, i + 1, 0, 0, 0, -1, i / 2, 1) for i in range(3)))


def block_entry(name, content):
    """One entry of a folder block: the name with its zero, then a file block."""
    name = name.encode() + b"\0"
    return struct.pack("<i", len(name)) + name + struct.pack("<i", len(content)) + content


write("file_blocks/tree.blk", struct.pack("<i", 3) + block_entry("a.txt", b"alpha") +
      block_entry("sub\\b.bin", bytes(range(16))) + block_entry("sub\\deeper\\c", b""))
write("file_blocks/evil.blk", struct.pack("<i", 5) + block_entry("..\\evil", b"e") +
      block_entry("/tmp/x", b"x") + block_entry("C:\\x", b"c") +
      block_entry(".\\ok\\\\.\\name", b"ok") + struct.pack("<i", 0) + block_entry("last", b"z"))
write("file_blocks/file.blk", struct.pack("<i", 4) + b"data")
write("command_line/quotes.txt", b'plain "two words" a\\"b "say ""hi""" c:\\dir\\ \\\\"x y"')
write("command_line/literal.txt", b"$(touch x) ; * `id` | > < & \t tab")


# Mesh-building steps: 0 storage (format, count, index count), 1 a declaration (count, then
# stream, offset / 2, type, usage, index each, then the vertex size / 2 and a count), 2 a
# vertex written and the mesh copied (index, 9 values, 16 matrix floats), 3 a box conversion
# (vertices, indices, positions, index bytes, primitive type, three cell counts).
def storage(fmt, count, indices):
    return bytes([0]) + struct.pack(">III", fmt, count, indices)


def write_vertex(index):
    values = struct.pack(">6fI2f", 1, 2, 3, 0, 1, 0, 0xFFFFFFFF, 0.5, 0.25)
    matrix = struct.pack(">16f", 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1)
    return bytes([2, index]) + values + matrix


def cube_boxes(cells):
    corners = [(x, y, z) for z in (0, 9) for y in (0, 9) for x in (0, 9)]
    faces = [0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5]
    return (bytes([3, 8, 36]) + b"".join(struct.pack(">3f", *c) for c in corners) +
            bytes(faces) + bytes([0]) + bytes(cells))


write("mesh_building/storage.bin", storage(0x112, 10, 6) + write_vertex(3) +
      storage(0x144, 3, 0) + write_vertex(0) + storage(0x00E, 0x80000001, 3))
write("mesh_building/declaration.bin",
      bytes([1, 3, 0, 0, 2, 0, 0, 0, 6, 2, 3, 0, 0, 12, 1, 5, 0, 16, 4]) + write_vertex(1))
write("mesh_building/boxes.bin", cube_boxes([3, 1, 3]) + cube_boxes([50, 50, 50]) +
      cube_boxes([51, 2, 0xFF]))


# Terrain matrix commands: bytes (matrix, a, b, command, extra...), each an index into the
# target's numbers (0: 0, 1: -1, 2: 1, 3: 2, 4: 3, 5: 0.5, 6: 10, 7: 100, 8: 10922, 9: 46341,
# 10: 65536, 11: 2^31, 12: 3e9, 13: 1e30, 15: NaN, 16: infinity).
def matrix_command(m, a, b, op, *extra):
    return bytes([m, a, b, op, *extra])


MAKE, HEIGHT, FILL, TEXTURE, UPDATE, GROUND, SYNC = 0, 2, 6, 8, 15, 21, 27
write("matrix/absurd_sizes.bin", b"".join([
    matrix_command(2, 7, 7, MAKE, 9, 9),     # 46341 x 46341 tiles: points x 36 overflow 32 bits
    matrix_command(2, 7, 7, MAKE, 10, 10),   # 65536 x 65536
    matrix_command(2, 7, 7, MAKE, 11, 11),   # 2^31 each way
    matrix_command(2, 7, 7, MAKE, 0, 4),     # no tiles across
    matrix_command(2, 7, 7, MAKE, 1, 4),     # -1 tiles across
    matrix_command(2, 5, 6, MAKE, 3, 3),     # width 0.5
    matrix_command(2, 13, 6, MAKE, 3, 3),    # width 1e30
    matrix_command(2, 15, 16, MAKE, 3, 3),   # NaN by infinity
    matrix_command(2, 6, 6, MAKE, 8, 3),     # 10922 x 3 tiles: chunked
    matrix_command(2, 0, 0, SYNC),
]))
write("matrix/absurd_values.bin", b"".join([
    matrix_command(2, 6, 7, MAKE, 4, 3),
    matrix_command(2, 15, 0, HEIGHT, 2, 2),  # a NaN height
    matrix_command(2, 16, 0, HEIGHT, 4, 3),  # an infinite one at the far corner
    matrix_command(2, 15, 13, GROUND),       # NaN and huge queries
    matrix_command(2, 14, 17, GROUND),
    matrix_command(2, 0, 0, TEXTURE, 1, 4),  # a negative divide
    matrix_command(2, 0, 0, TEXTURE, 10, 11),
    matrix_command(2, 0, 0, UPDATE),
    matrix_command(2, 13, 0, FILL, 2),
    matrix_command(2, 0, 0, SYNC),
    matrix_command(2, 0, 0, 16), matrix_command(2, 0, 0, 17),
    matrix_command(2, 0, 0, 18), matrix_command(2, 0, 0, 19),
    matrix_command(2, 0, 0, SYNC),
]))

# Collision geometry: a vertex count and the vertices, a triangle count and the corner
# indices, then queries (0 ray: origin, motion; 1 slide: start, end, radii; 2 box count:
# corners; 3 refit: every vertex moved by a step).
def soup(vertices, triangles, queries):
    out = bytes([len(vertices)]) + b"".join(struct.pack("<3f", *v) for v in vertices)
    out += bytes([len(triangles)]) + b"".join(bytes(t) for t in triangles)
    for kind, values in queries:
        out += bytes([kind]) + struct.pack("<%df" % len(values), *values)
    return out


cube = [(x, y, z) for z in (-1, 1) for y in (-1, 1) for x in (-1, 1)]
cube_faces = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
              (2, 6, 7), (2, 7, 3), (0, 4, 6), (0, 6, 2), (1, 3, 7), (1, 7, 5)]
cube_queries = [(0, (-5, 0.2, 0.3, 10, 0, 0)), (0, (0, 0, 0, 0, 5, 0)), (0, (1, 1, -5, 0, 0, 10)),
                (1, (-5, 0, 0, 5, 0.5, 0, 0.5, 0.5, 0.5)), (1, (0, 5, 0, 0, -5, 3, 1, 2, 1)),
                (2, (-0.5, -0.5, -0.5, 0.5, 0.5, 0.5)), (3, (0.5, 0, 0)),
                (0, (-5, 0.2, 0.3, 10, 0, 0))]
write("collide/cube.bin", soup(cube, cube_faces, cube_queries))
nan, inf = float("nan"), float("inf")
odd = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (nan, 0, 0), (1e30, -1e30, 1e30), (inf, 0, 0),
       (1e-30, 1e-30, 0), (2, 0, 0)]
write("collide/odd.bin", soup(odd, [(0, 1, 2), (0, 1, 7), (0, 0, 0), (3, 1, 2), (4, 5, 6),
                                    (0, 1, 2), (60, 1, 2)],
                              [(0, (0.1, 0.1, -1, 0, 0, 2)), (1, (0.2, 0.2, 5, 0.2, 0.2, -5, 1, 1, 1)),
                               (1, (0, 0, 0, 1e30, 0, 0, 1e-30, 1, 1)), (2, (nan, 0, 0, 1, 1, 1)),
                               (3, (nan, 0, 0)), (0, (0.1, 0.1, -1, 0, 0, 2))]))
write("collide/empty.bin", soup([], [], [(0, (0, 0, 0, 1, 1, 1)), (1, (0, 0, 0, 1, 1, 1, 1, 1, 1))]))


# Network messages (kind, size, data) and the net layer's packets (type byte first).
def message(kind, data):
    return struct.pack("<II", kind, len(data)) + data


def name(text):
    return struct.pack("<H", len(text)) + text


app = bytes(range(16))
write("net_message/integer.bin", message(1, struct.pack("<i", -42)))
write("net_message/float.bin", message(2, struct.pack("<f", 2.5)))
write("net_message/string.bin", message(3, b"hello\0"))
write("net_message/memblock.bin", message(4, bytes(range(10))))
write("net_message/image.bin", message(5, fields(2, 2, 32) + bytes(16)))
write("net_message/sound.bin", message(7, fields(1, 1, 11025, 11025, 1, 8, 0) + bytes(8)))
write("net_message/mesh.bin", message(8, fields(0x002, 12, 3) + bytes(36)))
write("net_message/hello.bin", bytes([1]) + struct.pack("<H", 1) + app + struct.pack("<H", 5000) +
      name(b"alice"))
write("net_message/welcome.bin", bytes([2]) + struct.pack("<IHB", 2, 4, 1) + name(b"game"))
write("net_message/joined.bin", bytes([4]) + struct.pack("<IBIHI", 3, 1, 0x0100007F, 5000, 4) +
      name(b"bob"))
write("net_message/left.bin", bytes([5]) + struct.pack("<I", 3))
write("net_message/add_player.bin", bytes([6]) + name(b"carol"))
write("net_message/data.bin", bytes([8]) + struct.pack("<II", 2, 0) +
      message(3, b"relayed\0"))
write("net_message/rejoin.bin", bytes([9]) + struct.pack("<H", 1) + app +
      struct.pack("<HB", 5000, 2) + struct.pack("<II", 3, 4))
write("net_discovery/query.bin", b"NKdq" + struct.pack("<H", 1) + bytes(16) + bytes(279))
write("net_discovery/answer.bin", b"NKda" + struct.pack("<H", 1) + bytes(16) + app +
      struct.pack("<HHH", 3, 4, 27100) + name(b"game"))
