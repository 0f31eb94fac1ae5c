#!/usr/bin/env python3
"""Writes the native object files the tests and the fuzz run start from: a rich object that
uses every block of the format, the edge cases the format allows, and corrupt variants that
a reader must refuse. Written from the format's description alone, apart from the engine's
own writer, so that the two check each other. Run from this folder."""
import copy
import struct

UNKNOWN = 999  # a code no list knows


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def string(text):
    data = text.encode("latin-1") if isinstance(text, str) else text
    return u32(len(data)) + data


def block(code, payload, size=None):
    return u32(code, len(payload) if size is None else size) + payload


END = u32(0, 0)
IDENTITY = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)


def matrix(values=IDENTITY):
    return f32(*values)


def material(values):
    return f32(*values)  # diffuse, ambient, specular, emissive (r g b a each), power


def byte(flag):
    return bytes([1 if flag else 0])


class Writer:
    """Options: `unknown` puts a block of an unknown code at the start of every list."""

    def __init__(self, unknown=False):
        self.unknown = unknown

    def extra(self):
        return block(UNKNOWN, b"\x07" * 5) if self.unknown else b""

    def frame_list(self, f):
        if f is None:
            return END
        return (self.extra() + block(101, string(f["name"])) + block(102, matrix(f["base"])) +
                block(103, self.mesh_list(f.get("mesh"))) +
                block(104, self.frame_list(f.get("child"))) +
                block(105, self.frame_list(f.get("sibling"))) +
                block(106, f32(*f["offset"])) + block(107, f32(*f["rotation"])) +
                block(108, f32(*f["scale"])) + END)

    def records(self, items, write):
        out = b""
        for item in items:
            out += self.extra() + write(item) + END
        return out + END

    def bone(self, b):
        c = len(b["vertices"])
        out = block(301, string(b["name"])) + block(302, u32(b.get("count", c)))
        if c:
            out += block(303, u32(*b["vertices"])) + block(304, f32(*b["weights"]))
        return out + block(305, matrix(b["offset"]))

    def texture(self, t):
        out = block(141, string(t["name"]))
        for code, value in zip(range(142, 154), t["words"]):
            out += block(code, u32(value))
        return out

    def range(self, r):
        return (block(161, string(r["name"])) + block(162, material(r["material"])) +
                block(163, u32(r["start"])) + block(164, u32(r["count"])) +
                block(165, u32(r["primitives"])))

    def mesh_list(self, m):
        if m is None:
            return END
        vertex_count = m.get("vertex_count", len(m["vertices"]) // m["vertex_size"])
        index_count = m.get("index_count", len(m["indices"]))
        out = self.extra() + block(111, u32(m["format"])) + block(112, u32(m["vertex_size"]))
        out += block(113, u32(vertex_count)) + block(114, u32(index_count))
        if m["format"] == 0:
            out += block(120, m["declaration"], size=4)
        morphs = m.get("morphs", [])
        out += block(138, u32(m.get("morph_count", len(morphs))) +
                     b"".join(self.frame_list(f) for f in morphs), size=4)
        out += block(115, m["vertices"])
        if index_count:
            out += block(116, struct.pack("<%dH" % len(m["indices"]), *m["indices"]))
        out += block(117, u32(m["primitive_type"])) + block(118, u32(m["draw_vertices"]))
        out += block(119, u32(m["draw_primitives"]))
        bones = block(122, self.records(m["bones"], self.bone))
        bone_count = block(121, u32(m.get("bone_count", len(m["bones"]))))
        out += bones + bone_count if m.get("list_first") else bone_count + bones
        out += block(125, byte(m["own_material"])) + block(126, material(m["material"]))
        out += block(127, u32(len(m["textures"])))
        out += block(128, self.records(m["textures"], self.texture))
        out += block(123, byte(m["by_ranges"])) + block(124, u32(len(m["ranges"])))
        out += block(139, self.records(m["ranges"], self.range))
        for code, key in zip(range(129, 136), ("wireframe", "lighting", "culling", "fog",
                                               "ambient", "transparency", "ghost")):
            out += block(code, byte(m[key]))
        out += block(136, u32(m["ghost_mode"])) + block(140, byte(m["visible"]))
        out += block(137, byte(m["locked_to_base"]))
        if m.get("effect") is not None:
            out += block(154, string(m["effect"]))
        out += block(155, u32(m["collision"])) + block(156, byte(m["bias_on"]))
        out += block(157, f32(m["slope_bias"])) + block(158, f32(m["bias"]))
        out += block(159, byte(m["depth_test"])) + block(160, byte(m["depth_write"]))
        return out + block(166, u32(m["alpha_reference"])) + END

    def track_list(self, tracks, i):
        t = tracks[i]
        out = self.extra() + block(211, string(t["name"]))
        for count_code, keys_code, key in ((212, 213, "positions"), (214, 215, "rotations"),
                                           (216, 217, "scales"), (218, 219, "matrices")):
            keys = t.get(key, [])
            out += block(count_code, u32(t.get(key + "_count", len(keys))))
            if keys:
                out += block(keys_code, b"".join(keys))
        if t.get("keyed", 1) == 0:
            table = t["table"]
            out += block(400, u32(0)) + block(402, u32(len(t["frame_index"])))
            out += block(401, u32(*t["frame_index"]))
            out += block(403, u32(t["entries"])) + block(404, u32(t["per_entry"]))
            out += block(405, b"".join(matrix(m) for m in table))
        if i + 1 < len(tracks):
            out += block(220, self.track_list(tracks, i + 1))
        return out + END

    def animation_list(self, s):
        if s is None:
            return END
        out = self.extra() + block(201, string(s["name"])) + block(202, u32(s["length"]))
        if s["tracks"]:
            out += block(203, self.track_list(s["tracks"], 0))
        return out + END

    def file(self, o, magic=b"MAGICNKO", trailing=True):
        out = string(magic) + u32(1062, 0, 0)
        out += block(1, self.frame_list(o["root"])) + block(2, self.animation_list(o["set"]))
        if trailing:
            out += self.extra() + block(406, u32(len(o["custom"])) + o["custom"]) + END
        return out


# Keys: u32 time, then floats.
def position_key(time, value, delta):
    return u32(time) + f32(*value, *delta)


def rotation_key(time, q):
    return u32(time) + f32(*q)


def matrix_key(time, m, delta):
    return u32(time) + matrix(m) + matrix(delta)


def frame(name, mesh=None, child=None, sibling=None, i=0):
    return {"name": name, "mesh": mesh, "child": child, "sibling": sibling,
            "base": (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, i, 2 * i, 3 * i, 1),
            "offset": (0.5 * i, 1, 2), "rotation": (10, 20 * i, 30), "scale": (1, 2, 0.5)}


FVF = 0x152  # position, normal, diffuse, one texture set of two floats
FVF_SIZE = 36


def fvf_vertices(count, shift=0.0):
    out = b""
    for i in range(count):
        out += f32(i + shift, i * 2.0, -i, 0, 1, 0) + u32(0xFF102030 + i) + f32(i * 0.25, 1 - i * 0.25)
    return out


def mesh(**changes):
    m = {"format": FVF, "vertex_size": FVF_SIZE, "vertices": fvf_vertices(4), "indices": [],
         "primitive_type": 4, "draw_vertices": 4, "draw_primitives": 1, "bones": [],
         "own_material": 0, "material": (1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0),
         "textures": [], "by_ranges": 0, "ranges": [], "wireframe": 0, "lighting": 1,
         "culling": 1, "fog": 1, "ambient": 1, "transparency": 0, "ghost": 0, "ghost_mode": 2,
         "visible": 1, "locked_to_base": 0, "effect": None, "collision": 0, "bias_on": 0,
         "slope_bias": 0.0, "bias": 0.0, "depth_test": 1, "depth_write": 1,
         "alpha_reference": 0}
    m.update(changes)
    return m


def element(stream, offset, kind, method, usage, index):
    return struct.pack("<HHBBBB", stream, offset, kind, method, usage, index)


DECL_END = element(0xFF, 0, 17, 0, 0, 0)


def declaration(*elements):
    out = b"".join(elements) + DECL_END
    return out + DECL_END * (65 - len(out) // 8)


def texture(name, stage):
    # stage, colour op, arguments 1 and 2, address u and v, mag, min and mip filters,
    # coordinate mode, two reserved values: none at its default.
    return {"name": name, "words": [stage, 4, 2, 0, 3, 4, 1, 3, 1, 2 + stage, 5, 6]}


def rich():
    """Three levels with siblings, an FVF mesh and a declaration mesh, morph frames, bones,
    three textures, material ranges, every flag off its default, an effect, an animation set
    with all four key kinds, a bone-matrix-table track, custom data."""
    body = mesh(
        vertices=fvf_vertices(4), indices=[0, 1, 2, 2, 1, 3], draw_primitives=2,
        morphs=[frame("morph0", mesh(vertices=fvf_vertices(4, 0.5), draw_primitives=0), i=1),
                frame("morph1", mesh(vertices=fvf_vertices(5, 1.0), draw_primitives=0), i=2)],
        bones=[{"name": "arm", "vertices": [0, 1], "weights": [0.5, 1.0],
                "offset": (2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1)},
               {"name": "hand", "vertices": [], "weights": [], "offset": IDENTITY}],
        own_material=1, material=(0.5, 0.25, 0.125, 1, 0.1, 0.2, 0.3, 0.4, 1, 1, 1, 1,
                                  0.05, 0.06, 0.07, 0.08, 12.5),
        textures=[texture("wall.png", 0), texture("art\\detail.png", 1),
                  texture("light.bmp", 2)],
        by_ranges=1,
        ranges=[{"name": "wall.png", "start": 0, "count": 3, "primitives": 1,
                 "material": (1, 0, 0, 1, 0.5, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2)},
                {"name": "detail.png", "start": 3, "count": 3, "primitives": 1,
                 "material": (0, 1, 0, 1, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4)}],
        wireframe=1, lighting=0, culling=0, fog=0, ambient=0, transparency=1, ghost=1,
        ghost_mode=4, visible=0, locked_to_base=1, effect="shine.fx", collision=3, bias_on=1,
        slope_bias=0.25, bias=0.5, depth_test=0, depth_write=0, alpha_reference=128)
    arm_vertices = b"".join(f32(i, i + 1, i + 2, 0, 0, 1) for i in range(3))
    arm = mesh(format=0, vertex_size=24, vertices=arm_vertices,
               declaration=declaration(element(0, 0, 2, 0, 0, 0), element(0, 12, 2, 0, 3, 0)),
               draw_vertices=3, draw_primitives=1, textures=[texture("arm.png", 0)])
    hand = frame("hand", i=3)
    leg = frame("leg", mesh(vertices=fvf_vertices(3), draw_vertices=3), i=4)
    root = frame("root", body, child=frame("arm", arm, child=hand, sibling=leg, i=2),
                 sibling=frame("tail", i=5), i=1)
    walk = {"name": "walk", "length": 30, "tracks": [
        {"name": "root",
         "positions": [position_key(0, (0, 0, 0), (1, 0, 0)), position_key(10, (10, 0, 0), (0, 0, 0))],
         "rotations": [rotation_key(0, (0, 0, 0, 1)), rotation_key(30, (0, 0.7071, 0, 0.7071))],
         "scales": [position_key(0, (1, 1, 1), (0, 0, 0)), position_key(20, (2, 2, 2), (0, 0, 0))],
         "matrices": [matrix_key(0, IDENTITY, (0,) * 16),
                      matrix_key(30, (2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1),
                                 (0.5,) * 16)]},
        {"name": "arm", "keyed": 0, "frame_index": [0, 1, 1, 0], "entries": 3, "per_entry": 2,
         "table": [tuple(float(k * 100 + j * 16 + e) for e in range(16))
                   for k in range(3) for j in range(2)]},
        {"name": "hand", "positions": [position_key(5, (1, 2, 3), (0, 0, 0))]}]}
    return {"root": root, "set": walk, "custom": bytes(range(10))}


def small(**mesh_changes):
    return {"root": frame("only", mesh(**mesh_changes)), "set": None, "custom": b""}


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def corrupt(name, change):
    o = rich()
    change(o)
    write("corrupt_" + name + ".nko", Writer().file(o))


def body(o):
    return o["root"]["mesh"]


def deep(levels):
    f = frame("deep")
    top = f
    for _ in range(levels):
        f["child"] = frame("deeper")
        f = f["child"]
    return {"root": top, "set": None, "custom": b""}


if __name__ == "__main__":
    w = Writer()
    write("rich.nko", w.file(rich()))
    write("mixed_case_magic.nko", w.file(small(), magic=b"MaGiCnKo"))
    write("unknown_codes.nko", Writer(unknown=True).file(rich()))
    write("no_animation.nko", w.file(small()))
    write("declaration.nko", w.file(small(
        format=0, vertex_size=16, vertices=b"\x00" * 32, draw_vertices=2, draw_primitives=0,
        declaration=declaration(element(0, 0, 2, 0, 0, 0), element(0, 12, 4, 0, 10, 0)))))
    write("no_vertices.nko", w.file(small(vertices=b"", draw_vertices=0, draw_primitives=0)))
    write("ends_after_animation.nko", w.file(rich(), trailing=False))
    # Refused: each breaks one promise that later code indexes by.
    write("corrupt_magic.nko", w.file(small(), magic=b"MAGICNKX"))
    corrupt("vertex_count", lambda o: body(o).update(vertex_count=0xFFFFFFFF))
    corrupt("bone_count", lambda o: body(o).update(bone_count=0xFFFFFFFF))
    corrupt("morph_count", lambda o: body(o).update(morph_count=0xFFFFFFFF))
    corrupt("key_count", lambda o: o["set"]["tracks"][0].update(positions_count=0xFFFFFFFF))
    corrupt("influence_count", lambda o: body(o)["bones"][0].update(count=0xFFFFFFFF))
    corrupt("vertex_size", lambda o: body(o).update(vertex_size=7))
    corrupt("index", lambda o: body(o).update(indices=[0, 1, 2, 2, 1, 4]))
    corrupt("influence", lambda o: body(o)["bones"][0].update(vertices=[0, 4]))
    corrupt("range", lambda o: body(o)["ranges"][1].update(count=4))
    corrupt("list_before_count", lambda o: body(o).update(list_first=True))
    corrupt("draw_count", lambda o: body(o).update(draw_primitives=3))
    corrupt("frame_index", lambda o: o["set"]["tracks"][1].update(frame_index=[0, 2]))
    corrupt("morph_vertices", lambda o: body(o)["morphs"][0]["mesh"].update(
        vertices=fvf_vertices(3)))
    corrupt("declaration", lambda o: o["root"]["child"]["mesh"].update(
        declaration=element(0, 16, 2, 0, 0, 0) * 65))
    write("corrupt_depth.nko", w.file(deep(200)))
