#!/usr/bin/env python3
"""Prints the vertex tables of the built-in primitives, from their formulas, as the CSV
fixtures beside this script: x, y, z, nx, ny, nz, u, v for each vertex in order.
Run from this folder: ./primitive_tables.py writes every file."""
import math

PI = 3.1415927


def unit(x, y, z):
    n = math.sqrt(x * x + y * y + z * z)
    return (x / n, y / n, z / n) if n else (0.0, 0.0, 0.0)


def sphere(size, rings, segments):
    r = size / 2
    for i in range(rings + 1):
        theta = i * (PI / rings)
        for j in range(segments + 1):
            phi = j * (2 * PI / segments)
            d = (math.sin(phi) * math.sin(theta), math.cos(theta), math.cos(phi) * math.sin(theta))
            yield (r * d[0], r * d[1], r * d[2]) + unit(*d) + (1 - j / segments, i / rings)


def cylinder(size):
    r = size / 2
    for k in range(31):
        a = k * 2 * PI / 30
        x, z = r * math.sin(a), r * math.cos(a)
        n = unit(x, 0, z)
        yield (x, r, z) + n + (1 - k / 30, 0.0)
        yield (x, -r, z) + n + (1 - k / 30, 1.0)


def cone(size):
    h = size / 2
    c = (90 - math.degrees(math.atan(size / h))) / 90
    for k in range(12):
        a = k * 2 * PI / 11
        x, z = h * math.sin(a), h * math.cos(a)
        n = unit(x, c, z)
        if k < 11:
            yield (0.0, h, 0.0) + n + (1 - k / 11, 0.0)
        yield (x, -h, z) + n + (1 - k / 11, 1.0)


# The box's faces: (corner, u, v) with corner bits 1 x, 2 y, 4 z set for the maximum.
FACES = [
    ([(2, 0, 0), (3, 1, 0), (1, 1, 1), (0, 0, 1)], (0, 0, -1)),
    ([(6, 1, 0), (4, 1, 1), (5, 0, 1), (7, 0, 0)], (0, 0, 1)),
    ([(6, 0, 0), (7, 1, 0), (3, 1, 1), (2, 0, 1)], (0, 1, 0)),
    ([(4, 0, 1), (0, 0, 0), (1, 1, 0), (5, 1, 1)], (0, -1, 0)),
    ([(3, 0, 0), (7, 1, 0), (5, 1, 1), (1, 0, 1)], (1, 0, 0)),
    ([(2, 1, 0), (0, 1, 1), (4, 0, 1), (6, 0, 0)], (-1, 0, 0)),
]


def pyramid(size):
    c = size / 2
    for corners, normal in FACES:
        for corner, u, v in corners:
            if corner & 2:
                p = (0.0, c, 0.0)  # the top corners meet at the apex
            else:
                p = tuple(c if corner & bit else -c for bit in (1, 2, 4))
            yield p + tuple(float(n) for n in normal) + (float(u), float(v))


TABLES = {
    "sphere_100_12x12.csv": sphere(100, 12, 12),
    "sphere_10_2x3.csv": sphere(10, 2, 3),
    "cylinder_10.csv": cylinder(10),
    "cone_10.csv": cone(10),
    "pyramid_10.csv": pyramid(10),
}

if __name__ == "__main__":
    for name, rows in TABLES.items():
        with open(name, "w") as out:
            out.write("x,y,z,nx,ny,nz,u,v\n")
            for row in rows:
                out.write(",".join("%.7g" % (0.0 if abs(f) < 5e-8 else f) for f in row) + "\n")
