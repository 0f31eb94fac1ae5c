#!/usr/bin/env python3
"""Writes the small X files of the xfile and mesh-file tests (and the fuzz seeds): one cube
with frames, materials and colours in every form (text, binary, 64-bit reals, both
compressed), faces of odd arity, missing sections, and corrupt files. Run from anywhere;
the files land beside this script."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Obj:
    def __init__(self, template, name=None, data=(), children=()):
        self.template, self.name = template, name
        self.data, self.children = list(data), list(children)


class Ref:
    def __init__(self, name):
        self.name = name


class Template:
    def __init__(self, name, guid, members, restriction=None):
        # members: (type, name, dimension or None); restriction: None, "open" or [names]
        self.name, self.guid, self.members, self.restriction = name, guid, members, restriction


def I(*v):
    return ("i", list(v))


def F(*v):
    return ("f", list(v))


def S(text):
    return ("s", text)


# Text -------------------------------------------------------------------------------------

def real(v):
    return repr(float(v))


def text_data(group):
    kind, v = group
    if kind == "s":
        return '"%s";' % v
    fmt = str if kind == "i" else real
    return ",".join(fmt(x) for x in v) + ";"


def text_object(o, depth=0):
    pad = " " * depth
    head = o.template + (" " + o.name if o.name else "")
    out = [pad + head + " {"]
    for g in o.data:
        out.append(pad + " " + text_data(g))
    for c in o.children:
        if isinstance(c, Ref):
            out.append(pad + " { %s }" % c.name)
        else:
            out.append(text_object(c, depth + 1))
    out.append(pad + "}")
    return "\n".join(out)


def text_template(t):
    out = ["template %s {" % t.name, " <%s>" % t.guid]
    for typ, name, dim in t.members:
        out.append(" %s%s %s%s;" % ("array " if dim else "", typ, name,
                                      "[%s]" % dim if dim else ""))
    if t.restriction == "open":
        out.append(" [...]")
    elif t.restriction:
        out.append(" [%s]" % ", ".join(t.restriction))
    out.append("}")
    return "\n".join(out)


def text_file(templates, objects, bits=32):
    parts = ["xof 0303txt %04d" % bits, "// written by make_x.py", ""]
    parts += [text_template(t) for t in templates]
    for o in objects:
        parts.append("# next object")
        parts.append(text_object(o))
    return ("\n".join(parts) + "\n").encode()


# Binary -----------------------------------------------------------------------------------

TYPES = {"WORD": 40, "DWORD": 41, "FLOAT": 42, "DOUBLE": 43, "CHAR": 44, "UCHAR": 45,
         "SWORD": 46, "SDWORD": 47, "VOID": 48, "STRING": 49, "UNICODE": 50, "CSTRING": 51}


def tok(code):
    return struct.pack("<H", code)


def b_name(text):
    return tok(1) + struct.pack("<I", len(text)) + text.encode()


def b_guid(text):
    h = text.replace("-", "")
    d4 = bytes.fromhex(h[16:])
    return tok(5) + struct.pack("<IHH", int(h[:8], 16), int(h[8:12], 16), int(h[12:16], 16)) + d4


def b_data(group, bits):
    kind, v = group
    if kind == "s":
        return tok(2) + struct.pack("<I", len(v)) + v.encode() + tok(20)
    if kind == "i":
        return tok(6) + struct.pack("<I%dI" % len(v), len(v), *v)
    f = "d" if bits == 64 else "f"
    return tok(7) + struct.pack("<I%d%s" % (len(v), f), len(v), *v)


def b_object(o, bits):
    out = b_name(o.template) + (b_name(o.name) if o.name else b"") + tok(10)
    for g in o.data:
        out += b_data(g, bits)
    for c in o.children:
        out += tok(10) + b_name(c.name) + tok(11) if isinstance(c, Ref) else b_object(c, bits)
    return out + tok(11)


def b_template(t):
    out = tok(31) + b_name(t.name) + tok(10) + b_guid(t.guid)
    for typ, name, dim in t.members:
        if dim:
            out += tok(52)
        out += tok(TYPES[typ]) if typ in TYPES else b_name(typ)
        out += b_name(name)
        if dim:
            out += tok(14) + (tok(3) + struct.pack("<I", dim) if isinstance(dim, int)
                              else b_name(dim)) + tok(15)
        out += tok(20)
    if t.restriction == "open":
        out += tok(14) + tok(18) * 3 + tok(15)
    elif t.restriction:
        out += tok(14) + tok(19).join(b_name(n) for n in t.restriction) + tok(15)
    return out + tok(11)


def binary_file(templates, objects, bits=32):
    out = ("xof 0303bin %04d" % bits).encode()
    for t in templates:
        out += b_template(t)
    for o in objects:
        out += b_object(o, bits)
    return out


# Compressed -------------------------------------------------------------------------------

def compress(plain, block=256):
    """The body after the header in blocks of `block` bytes, each deflated with the block
    before it as the dictionary (small blocks so that several refer back)."""
    header, body = plain[:16], plain[16:]
    kind = b"tzip" if header[8:12] == b"txt " else b"bzip"
    out = header[:8] + kind + header[12:] + struct.pack("<I", len(plain))
    previous = b""
    for at in range(0, len(body), block):
        chunk = body[at:at + block]
        z = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=previous) if previous else \
            zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = z.compress(chunk) + z.flush()
        out += struct.pack("<HH", len(chunk), len(packed) + 2) + b"CK" + packed
        previous = chunk
    return out


# Content ----------------------------------------------------------------------------------

TAG = Template("Tag", "8f1c2a55-0d3e-4b7a-9c11-5e2f6a7b8c9d",
               [("STRING", "label", None), ("DWORD", "nCounts", None),
                ("DWORD", "counts", "nCounts")], None)
SHELF = Template("Shelf", "0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d",
                 [("DWORD", "slots", None)], "open")
CRATE = Template("Crate", "11223344-5566-4788-99aa-bbccddeeff00",
                 [("FLOAT", "weight", None), ("FLOAT", "sides", 3)], ["Tag", "Shelf"])
TEMPLATES = [TAG, SHELF, CRATE]

P = [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1),
     (-1, -1, 1), (-1, 1, 1), (1, 1, 1), (1, -1, 1)]
QUADS = [(0, 1, 2, 3), (7, 6, 5, 4), (4, 5, 1, 0), (3, 2, 6, 7), (1, 5, 6, 2), (4, 0, 3, 7)]
NORMALS = [(0, 0, -1), (0, 0, 1), (-1, 0, 0), (1, 0, 0), (0, 1, 0), (0, -1, 0)]
UV = [(0, 1), (0, 0), (1, 0), (1, 1), (1, 1), (1, 0), (0, 0), (0, 1)]


def flat(rows):
    return [x for r in rows for x in r]


def faces(rows):
    return flat((len(r),) + tuple(r) for r in rows)


def mesh(name, positions, face_rows, children=()):
    return Obj("Mesh", name, [I(len(positions)), F(*flat(positions)), I(len(face_rows)),
                              I(*faces(face_rows))], children)


def normals(vectors, face_rows):
    return Obj("MeshNormals", None, [I(len(vectors)), F(*flat(vectors)), I(len(face_rows)),
                                     I(*faces(face_rows))])


def coords(rows):
    return Obj("MeshTextureCoords", None, [I(len(rows)), F(*flat(rows))])


def material(name, face, power, specular, emissive, texture=None):
    kids = [Obj("TextureFilename", None, [S(texture)])] if texture else []
    return Obj("Material", name, [F(*face), F(power), F(*specular), F(*emissive)], kids)


def matrix(tx, ty, tz):
    return Obj("FrameTransformMatrix", None, [F(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1)])


def cube():
    colours = Obj("MeshVertexColors", None, [I(2), I(0), F(1, 0, 0, 1), I(5), F(0.5, 0.25, 0, 1)])
    materials = Obj("MeshMaterialList", None, [I(2), I(4), I(0, 1, 1, 0)],
                    [material(None, (1, 0, 0, 1), 10, (0.5, 0.5, 0.5), (0, 0, 0.25)), Ref("Steel")])
    box = mesh("Box", P, QUADS, [normals(NORMALS, [(k,) * 4 for k in range(6)]), coords(UV),
                                 colours, materials])
    return [
        Obj("Header", None, [I(1), I(0), I(1)]),
        material("Steel", (0.5, 0.5, 0.5, 1), 20, (1, 1, 1), (0, 0, 0), "steel.png"),
        Obj("Crate", "Spare", [F(2.5), F(1, 2, 3)],
            [Obj("Tag", "Label", [S("fragile"), I(3), I(7, 8, 9)])]),
        Obj("Frame", "Root", [], [matrix(0, 0, 0),
                                  Obj("Frame", "Holder", [], [matrix(1, 2, 3), box])]),
    ]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    objects = cube()
    write("cube_text.x", text_file(TEMPLATES, objects))
    write("cube_binary.x", binary_file(TEMPLATES, objects))
    write("cube_binary64.x", binary_file(TEMPLATES, objects, 64))
    write("cube_tzip.x", compress(text_file(TEMPLATES, objects)))
    write("cube_bzip.x", compress(binary_file(TEMPLATES, objects)))

    # Faces of 5, 2, 3 and 4 corners: the 2-corner face is dropped, the others fanned.
    six = [(0, 0, 0), (1, 0, 0), (2, 1, 0), (1, 2, 0), (0, 1, 0), (3, 3, 0)]
    odd = [(0, 1, 2, 3, 4), (0, 1), (3, 4, 5), (5, 4, 1, 2)]
    write("arity.x", text_file([], [mesh("Odd", six, odd, [normals(six, odd)])]))
    write("arity_binary.x", binary_file([], [mesh("Odd", six, odd, [normals(six, odd)])]))
    # Normal faces that make another number of triangles than the mesh's: no normals.
    write("normals_mismatch.x",
          text_file([], [mesh("M", six, odd, [normals([(0, 0, 1)], [(0, 0, 0)])])]))
    # A bare mesh at top level, no children; a frame holding a second one further out.
    tri = [(0, 0, 0), (0, 1, 0), (1, 0, 0)]
    write("two_meshes.x", text_file([], [
        mesh("Bare", tri, [(0, 1, 2)]),
        Obj("Frame", "Out", [], [matrix(10, 0, 0), Obj("Frame", "In", [], [
            matrix(0, 5, 0), mesh("Placed", tri, [(0, 1, 2)])])])]))
    # One vertex whose corners ask for two normals: it is split for the mesh bank.
    quad = [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]
    write("split_normal.x", text_file([], [mesh("Fold", quad, [(0, 1, 2), (0, 2, 3)], [
        normals([(0, 0, -1), (0, 1, 0)], [(0, 0, 0), (1, 1, 1)])])]))
    write("no_mesh.x", text_file(TEMPLATES, objects[:3]))

    # Corrupt files: each must fail as a whole.
    write("bad_face_index.x", text_file([], [mesh("M", tri, [(0, 1, 3)])]))
    write("bad_normal_index.x", text_file([], [mesh("M", tri, [(0, 1, 2)], [
        normals([(0, 0, 1)], [(0, 0, 1)])])]))
    write("bad_material_index.x", text_file([], [mesh("M", tri, [(0, 1, 2)], [
        Obj("MeshMaterialList", None, [I(1), I(1), I(1)],
            [material(None, (1, 1, 1, 1), 0, (0, 0, 0), (0, 0, 0))])])]))
    write("bad_colour_index.x", text_file([], [mesh("M", tri, [(0, 1, 2)], [
        Obj("MeshVertexColors", None, [I(1), I(3), F(1, 1, 1, 1)])])]))
    write("short_coords.x", text_file([], [mesh("M", tri, [(0, 1, 2)], [coords([(0, 0)])])]))
    write("huge_vertex_count.x", text_file([], [
        Obj("Mesh", "M", [I(4000000000), F(0, 0, 0), I(1), I(3, 0, 0, 0)])]))
    huge = bytearray(binary_file([], [mesh("M", tri, [(0, 1, 2)])]))
    at = huge.index(tok(7))  # the vertex list's count
    huge[at + 2:at + 6] = struct.pack("<I", 0xFFFFFFFF)
    write("huge_list_binary.x", bytes(huge))
    deep = mesh("Deep", tri, [(0, 1, 2)])
    for _ in range(300):
        deep = Obj("Frame", None, [], [deep])
    flat_text = b"\n".join(line.lstrip() for line in text_file([], [deep]).split(b"\n"))
    write("too_deep.x", flat_text)
    write("unclosed.x", text_file([], [mesh("M", tri, [(0, 1, 2)])])[:-3])
    write("bad_header.x", b"xof 0303txt 0016\nMesh {3;0;0;0;,0;1;0;,1;0;0;;1;3;0,1,2;;}\n")
    short = bytearray(compress(binary_file([], [mesh("M", tri, [(0, 1, 2)])])))
    short[16:20] = struct.pack("<I", struct.unpack("<I", short[16:20])[0] + 100)
    write("compressed_short.x", bytes(short))


if __name__ == "__main__":
    main()
