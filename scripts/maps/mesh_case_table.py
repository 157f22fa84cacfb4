#!/usr/bin/env python3
"""Writes library/maps/isosurface_data.cpp: the 256-entry marching-cubes case table of the
isosurface mesh, built from the method's rules, and checks it against the rows that are fixed.

Corners 1-8 and edges 1-12 are numbered as in isosurface.hpp; a configuration index sets bit
m-1 for every corner m at or above the level. Entries 0-127 (corner 8 below) give each surface
patch as a polygon, entries 128-255 give the same surfaces as triangles: entry b >= 128 holds
the surface of its complement 255-b.

Rules (Lorensen and Cline 1987, with a fixed resolution of the ambiguous faces):
 1. the vertices are the cut edges (corners on different sides of the level);
 2. on a face whose corners alternate about the level, the corners of the smaller side of the
    whole cube are cut off one by one and the larger side is joined across the face; when both
    sides hold four corners the side holding corner 8 is joined, except in the two checkerboard
    configurations (no two corners of a side adjacent), where the corners below the level of
    the polygon half are cut off;
 3. the face segments chain into closed polygons: triangles, quadrilaterals, pentagons (a
    triangle and a quadrilateral), hexagons (two quadrilaterals);
 4. polygons are wound with their normal pointing away from the corners at or above the level.
The rows listed in FIXED, whose vertex order is prescribed, are compared patch by patch (same
cut edges grouped into the same patches, same count and type) and then kept verbatim.

Usage: python3 scripts/maps/mesh_case_table.py [output.cpp]
"""
import itertools
import sys

CORNERS = {1: (0, 0, 0), 2: (1, 0, 0), 3: (1, 1, 0), 4: (0, 1, 0),
           5: (0, 0, 1), 6: (1, 0, 1), 7: (1, 1, 1), 8: (0, 1, 1)}
EDGES = {1: (1, 2), 2: (2, 3), 3: (4, 3), 4: (1, 4), 5: (5, 6), 6: (6, 7), 7: (8, 7), 8: (5, 8),
         9: (1, 5), 10: (2, 6), 11: (4, 8), 12: (3, 7)}
FACES = [(1, 2, 3, 4), (5, 6, 7, 8), (1, 2, 6, 5), (4, 3, 7, 8), (1, 4, 8, 5), (2, 3, 7, 6)]
TYPE_SIZE = {1: 3, 2: 4, 3: 7, 4: 10, 5: 4, 6: 7}

FIXED = {
    0: (0, 0, []), 1: (1, 1, [1, 4, 9]), 3: (1, 2, [2, 4, 9, 10]), 5: (2, 1, [1, 4, 9, 2, 3, 12]),
    7: (1, 3, [9, 10, 12, 3, 4, 9, 12]), 15: (1, 2, [9, 10, 12, 11]),
    25: (1, 3, [1, 3, 5, 3, 11, 8, 5]), 30: (1, 4, [5, 8, 9, 10, 11, 12, 1, 10, 11, 4]),
    31: (1, 6, [5, 10, 8, 11, 12, 10, 8]), 60: (2, 2, [2, 4, 11, 12, 6, 8, 9, 10]),
    90: (4, 1, [1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11]), 105: (2, 2, [1, 3, 11, 9, 5, 7, 12, 10]),
    127: (1, 1, [7, 8, 11]), 128: (1, 1, [7, 8, 11]), 129: (2, 1, [1, 4, 9, 7, 8, 11]),
    135: (4, 1, [3, 4, 11, 7, 8, 9, 7, 9, 12, 9, 10, 12]),
    224: (3, 1, [5, 8, 10, 8, 10, 11, 10, 11, 12]), 240: (2, 1, [9, 10, 11, 10, 11, 12]),
    248: (3, 1, [3, 4, 12, 4, 9, 12, 9, 10, 12]), 252: (2, 1, [2, 4, 9, 2, 9, 10]),
    254: (1, 1, [1, 4, 9]), 255: (0, 0, []),
}


def above(index):
    return {m for m in CORNERS if index >> (m - 1) & 1}


def adjacent(a, b):
    return any(set(e) == {a, b} for e in EDGES.values())


def cut_edges(index):
    up = above(index)
    return [e for e, (a, b) in EDGES.items() if (a in up) != (b in up)]


def separated_side(index):
    """The corners that are cut off one by one on ambiguous faces."""
    up = above(index)
    down = set(CORNERS) - up
    if len(up) != len(down):
        return up if len(up) < len(down) else down
    if not any(adjacent(a, b) for a, b in itertools.combinations(up, 2)):
        return down if 8 in down else up
    return down if 8 in up else up


def polygons(index):
    up = above(index)
    cut = set(cut_edges(index))
    if not cut:
        return []
    sep = separated_side(index)
    link = {e: [] for e in cut}
    for face in FACES:
        ring = list(face)
        face_edges = [e for e in cut if set(EDGES[e]) <= set(face)]
        if len(face_edges) == 2:
            a, b = face_edges
            link[a].append(b)
            link[b].append(a)
        elif len(face_edges) == 4:
            # cut off each corner of the separated side with the two face edges that meet there
            for c in ring:
                if c in sep:
                    pair = [e for e in face_edges if c in EDGES[e]]
                    link[pair[0]].append(pair[1])
                    link[pair[1]].append(pair[0])
    assert all(len(v) == 2 for v in link.values()), index
    seen, result = set(), []
    for start in sorted(cut):
        if start in seen:
            continue
        ring = [start]
        prev, cur = None, start
        while True:
            nxt = min(link[cur]) if prev is None else [e for e in link[cur] if e != prev][0]
            if nxt == start:
                break
            ring.append(nxt)
            prev, cur = cur, nxt
        seen.update(ring)
        result.append(orient(ring, up))
    return result


def midpoint(e):
    a, b = EDGES[e]
    return [(CORNERS[a][i] + CORNERS[b][i]) / 2 for i in range(3)]


def orient(ring, up):
    """Winds the ring so that its normal points away from the corners at or above the level."""
    pts = [midpoint(e) for e in ring]
    n = [0.0, 0.0, 0.0]
    for i in range(len(pts)):  # Newell's normal
        p, q = pts[i], pts[(i + 1) % len(pts)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    centre = [sum(p[i] for p in pts) / len(pts) for i in range(3)]
    # the cut corners of this ring lie on the side of the level the ring encloses
    own = {c for e in ring for c in EDGES[e] if c in up}
    toward = [sum(CORNERS[c][i] for c in own) / len(own) - centre[i] for i in range(3)]
    if sum(n[i] * toward[i] for i in range(3)) > 0:
        ring = [ring[0]] + ring[:0:-1]
    k = ring.index(min(ring))
    return ring[k:] + ring[:k]


def polygon_entry(index):
    rings = polygons(index)
    if not rings:
        return (0, 0, [])
    sizes = sorted(len(r) for r in rings)
    many_up = len(above(index)) > 4
    if sizes == [6]:
        r = rings[0]
        return (2, 5, r[0:4] + [r[3], r[4], r[5], r[0]])
    if all(s == 3 for s in sizes):
        return (len(rings), 1, [e for r in rings for e in r])
    if all(s == 4 for s in sizes):
        return (len(rings), 2, [e for r in rings for e in r])
    if sizes == [5]:
        r = rings[0]
        return (1, 6 if many_up else 3, [r[2], r[3], r[4]] + [r[0], r[1], r[2], r[4]])
    if sizes == [3, 4]:
        t = [r for r in rings if len(r) == 3][0]
        q = [r for r in rings if len(r) == 4][0]
        return (1, 3, t + q)
    if sizes == [3, 5]:
        t = [r for r in rings if len(r) == 3][0]
        p = [r for r in rings if len(r) == 5][0]
        return (1, 4, t + [p[2], p[3], p[4]] + [p[0], p[1], p[2], p[4]])
    if sizes == [3, 3, 4]:
        ts = [r for r in rings if len(r) == 3]
        q = [r for r in rings if len(r) == 4][0]
        return (1, 4, ts[0] + ts[1] + q)
    # any other mixture is written as triangles
    return triangle_entry(index)


def triangle_entry(index):
    tris = []
    for r in polygons(index):
        for k in range(1, len(r) - 1):
            tris.append(sorted([r[0], r[k], r[k + 1]]))
    tris.sort()
    return (len(tris), 1 if tris else 0, [e for t in tris for e in t])


def patches(entry):
    """The surface patchs of an entry as sets of edges: groups sharing a vertex join."""
    count, typ, edges = entry
    if count == 0:
        return []
    m = TYPE_SIZE[typ]
    groups = []
    for g in range(count):
        block = edges[g * m:(g + 1) * m]
        parts = {1: [3], 2: [4], 3: [3, 4], 4: [3, 3, 4], 5: [4], 6: [3, 4]}[typ]
        k = 0
        for p in parts:
            groups.append(set(block[k:k + p]))
            k += p
    merged = True
    while merged:
        merged = False
        for a, b in itertools.combinations(range(len(groups)), 2):
            if groups[a] & groups[b]:
                groups[a] |= groups.pop(b)
                merged = True
                break
    return sorted(sorted(g) for g in groups)


def build():
    table = []
    for index in range(256):
        table.append(polygon_entry(index) if index < 128 else triangle_entry(255 - index))
    return table


def check(table):
    failures = []
    for index, entry in enumerate(table):
        cut = sorted(cut_edges(index))
        count, typ, edges = entry
        if sorted(set(edges)) != cut:
            failures.append(f"entry {index}: edges {sorted(set(edges))} are not the cut edges {cut}")
        if len(edges) != count * TYPE_SIZE.get(typ, 0) or len(edges) > 12:
            failures.append(f"entry {index}: {count} x type {typ} does not fit 12 positions")
        if index < 128 and patches(entry) != patches(table[255 - index]):
            failures.append(f"entry {index} and its complement describe different surfaces")
        if index in FIXED:
            fixed = FIXED[index]
            if fixed[:2] != entry[:2] or patches(fixed) != patches(entry):
                failures.append(f"entry {index}: built {entry} does not match the fixed row {fixed}")
    return failures


def main():
    table = build()
    failures = check(table)
    for index, row in FIXED.items():
        table[index] = row
    failures += check(table)
    if failures:
        sys.exit("\n".join(failures))
    out = sys.argv[1] if len(sys.argv) > 1 else "library/maps/isosurface_data.cpp"
    lines = ["// Marching-cubes case table of the isosurface mesh (Lorensen and Cline 1987), 256 entries",
             "// of 14 integers: group count, group type, then the cube edges of the vertices.",
             "// Written by scripts/maps/mesh_case_table.py; do not edit by hand.",
             '#include "library/maps/isosurface.hpp"', "",
             "namespace LTMD_Density_Map {", "",
             "const std::array<Mesh_Case_Entry, 256> Mesh_Case_Table_Data = {{"]
    for index, (count, typ, edges) in enumerate(table):
        row = [count, typ] + edges + [0] * (12 - len(edges))
        lines.append("    {{" + ", ".join(f"{v:2d}" for v in row) + "}},  // " + str(index))
    lines += ["}};", "", "}  // namespace LTMD_Density_Map", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
