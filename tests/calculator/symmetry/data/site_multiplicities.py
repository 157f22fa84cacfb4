#!/usr/bin/python3
# Writes site_multiplicities.txt: site multiplicities of special and general positions of
# eleven groups, counted from gemmi's operator lists (centring included), for the SITE_INFO test.
import gemmi

POINTS = {
    "P 1 21/c 1": [(0, 0, 0), (0.5, 0, 0.5), (0.1, 0.2, 0.3)],
    "C 1 2/c 1": [(0, 0, 0), (0, 0.3, 0.25), (0.25, 0.25, 0), (0.1, 0.2, 0.3)],
    "P n m a": [(0, 0, 0), (0.1, 0.25, 0.3), (0.1, 0.2, 0.3)],
    "P 4/m m m": [(0, 0, 0), (0.5, 0.5, 0), (0.3, 0.3, 0), (0.3, 0, 0.2), (0.1, 0.2, 0.3)],
    "I 4/m m m": [(0, 0, 0), (0, 0.5, 0.25), (0.2, 0.2, 0), (0.1, 0.2, 0.3)],
    "P 63/m m c": [(1 / 3, 2 / 3, 0.25), (0, 0, 0), (0.2, 0.4, 0.25), (0.1, 0.2, 0.3)],
    "R -3 m:H": [(0, 0, 0), (0, 0, 0.3), (0.5, 0, 0), (0.1, 0.2, 0.3)],
    "F m -3 m": [(0, 0, 0), (0.25, 0.25, 0.25), (0.2, 0, 0), (0.2, 0.2, 0.2), (0.1, 0.2, 0.3)],
    "I a -3 d": [(0.125, 0, 0.25), (0, 0, 0), (0.1, 0.2, 0.3)],
    "P 21 3": [(0.1, 0.1, 0.1), (0.1, 0.2, 0.3)],
    "P 6/m m m": [(1 / 3, 2 / 3, 0), (0.5, 0, 0), (0.1, 0.2, 0.3)],
}


def multiplicity(group, point):
    seen = []
    for op in group.operations():
        image = [c % 1.0 for c in op.apply_to_xyz(list(point))]
        if not any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-4 for a, b in zip(image, s)) for s in seen):
            seen.append(image)
    return len(seen)


with open("site_multiplicities.txt", "w") as out:
    for symbol, points in POINTS.items():
        group = gemmi.SpaceGroup(symbol)
        for p in points:
            out.write("%s|%.6f %.6f %.6f|%d\n" % (symbol, p[0], p[1], p[2], multiplicity(group, p)))
