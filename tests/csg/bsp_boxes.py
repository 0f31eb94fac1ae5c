#!/usr/bin/env python3
"""Prints the axis-aligned box brushes and the deathmatch spawn points of a Quake III level
(IBSP 46/47) held in a .pk3 archive, in file units:

    box <min x> <min y> <min z> <max x> <max y> <max z>
    spawn <x> <y> <z>

A box brush is one with six sides whose planes face the six axis directions.

    bsp_boxes.py <archive.pk3> <level name, e.g. q3dm6ish>
"""
import re
import struct
import sys
import zipfile

LUMP_ENTITIES, LUMP_PLANES, LUMP_BRUSHES, LUMP_BRUSHSIDES = 0, 2, 8, 9


def lumps(data):
    magic, version = struct.unpack_from("<4si", data, 0)
    if magic != b"IBSP" or version not in (46, 47):
        sys.exit("not an IBSP 46/47 level")
    return [struct.unpack_from("<ii", data, 8 + 8 * i) for i in range(17)]


def records(data, lump, fmt):
    offset, length = lump
    size = struct.calcsize(fmt)
    return [struct.unpack_from(fmt, data, offset + i * size) for i in range(length // size)]


def boxes(data, table):
    planes = records(data, table[LUMP_PLANES], "<4f")
    sides = records(data, table[LUMP_BRUSHSIDES], "<2i")
    for first, count, _texture in records(data, table[LUMP_BRUSHES], "<3i"):
        if count != 6:
            continue
        low, high = [None] * 3, [None] * 3
        for plane, _ in sides[first:first + count]:
            normal, dist = planes[plane][:3], planes[plane][3]
            axes = [a for a in range(3) if abs(normal[a]) == 1.0]
            if len(axes) != 1:
                break
            a = axes[0]
            if normal[a] > 0:
                high[a] = dist
            else:
                low[a] = -dist
        else:
            if None not in low and None not in high:
                yield low + high


def spawns(data, table):
    offset, length = table[LUMP_ENTITIES]
    text = data[offset:offset + length].decode("latin-1")
    for block in re.findall(r"\{([^{}]*)\}", text):
        fields = dict(re.findall(r'"([^"]*)"\s+"([^"]*)"', block))
        if fields.get("classname") == "info_player_deathmatch" and "origin" in fields:
            yield [float(v) for v in fields["origin"].split()]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with zipfile.ZipFile(sys.argv[1]) as archive:
        data = archive.read("maps/%s.bsp" % sys.argv[2])
    table = lumps(data)
    for b in boxes(data, table):
        print("box", *("%.9g" % v for v in b))
    for s in spawns(data, table):
        print("spawn", *("%.9g" % v for v in s))


main()
