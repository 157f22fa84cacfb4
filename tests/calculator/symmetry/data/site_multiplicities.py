#!/usr/bin/python3
"""Writes site_multiplicities.txt: group symbol | x y z | multiplicity, the number of distinct
images of the point in the unit cell under all operators of the group (centring included),
counted with gemmi's operator list; special and general positions of twelve groups. Run in this folder: /usr/bin/python3 site_multiplicities.py"""
import gemmi

POINTS = {
    "P -1": [(0.1, 0.2, 0.3), (0.5, 0.5, 0.0), (0.0, 0.5, 0.5)],
    "P 1 21/c 1": [(0.1, 0.2, 0.3), (0.0, 0.0, 0.0), (0.5, 0.0, 0.5)],
    "C 1 2/c 1": [(0.1, 0.2, 0.3), (0.0, 0.2, 0.25), (0.25, 0.25, 0.0), (0.0, 0.0, 0.0), (0.0, 0.3, 0.25)],
    "P 21 21 21": [(0.1, 0.2, 0.3)],
    "P m m m": [(0.1, 0.2, 0.3), (0.5, 0.2, 0.3), (0.0, 0.5, 0.3), (0.5, 0.5, 0.5)],
    "I 41/a m d:2": [(0.1, 0.2, 0.3), (0.0, 0.75, 0.125), (0.0, 0.0, 0.0), (0.0, 0.25, 0.3)],
    "R -3 m:H": [(0.1, 0.2, 0.3), (0.0, 0.0, 0.0), (0.0, 0.0, 0.5), (0.5, 0.0, 0.0), (0.2, -0.2, 0.1), (0.0, 0.0, 0.3)],
    "P 63/m m c": [(0.1, 0.2, 0.3), (1 / 3, 2 / 3, 0.25), (0.0, 0.0, 0.0), (0.5, 0.0, 0.0), (0.2, 0.4, 0.25)],
    "F m -3 m": [(0.1, 0.2, 0.3), (0.0, 0.0, 0.0), (0.25, 0.25, 0.25), (0.2, 0.0, 0.0), (0.2, 0.2, 0.2)],
    "I a -3 d": [(0.1, 0.2, 0.3), (0.125, 0.0, 0.25), (0.0, 0.0, 0.0), (0.375, 0.0, 0.25)],
    "P n m a": [(0.0, 0.0, 0.0), (0.1, 0.25, 0.3), (0.1, 0.2, 0.3)],
    "P 4/m m m": [(0.0, 0.0, 0.0), (0.5, 0.5, 0.0), (0.3, 0.3, 0.0), (0.3, 0.0, 0.2), (0.1, 0.2, 0.3)],
    "I 4/m m m": [(0.0, 0.0, 0.0), (0.0, 0.5, 0.25), (0.2, 0.2, 0.0), (0.1, 0.2, 0.3)],
    "P 21 3": [(0.1, 0.1, 0.1), (0.1, 0.2, 0.3)],
    "P 6/m m m": [(1 / 3, 2 / 3, 0.0), (0.5, 0.0, 0.0), (0.1, 0.2, 0.3)],
}


def multiplicity(ops, point):
    images = []
    for op in ops:
        image = [v % 1.0 for v in op.apply_to_xyz(list(point))]
        if not any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-4 for a, b in zip(image, kept)) for kept in images):
            images.append(image)
    return len(images)


with open("site_multiplicities.txt", "w") as out:
    for symbol, points in POINTS.items():
        sg = gemmi.SpaceGroup(symbol)
        ops = list(sg.operations())
        for p in points:
            out.write("%s|%.6f %.6f %.6f|%d\n" % (symbol, p[0], p[1], p[2], multiplicity(ops, p)))
