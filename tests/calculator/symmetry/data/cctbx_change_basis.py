#!/usr/bin/python3
"""Writes cctbx_change_basis.txt: space groups rewritten for new axes with cctbx.sgtbx's
change_basis, for a table of matrices that are not axis permutations (monoclinic cell choices,
centring changes, hexagonal and rhombohedral axes, obverse and reverse, 45-degree tetragonal
axes, primitive cells of centred lattices, oblique axes of no tabulated setting).

Run in this folder: /usr/bin/python3 cctbx_change_basis.py

A matrix M has the new axes in its rows on a, b, c (a' = M11 a + M12 b + M13 c, ...); cctbx
reads the same as the text "a',b',c'" of its change_of_basis_op. One line per case, '|' between
the fields:
  calculator symbol|cctbx symbol|M (nine numbers, fractions as p/q)|det M|
  new group (cctbx symbol)|1 when that is a tabulated setting, else 0|IT number|
  centring translations of the new lattice (';')|all operators of the new group (';')
"""
from fractions import Fraction

from cctbx import sgtbx

F = Fraction
T = F(1, 3)
CASES = [
    # Monoclinic cell choices and centring choices (determinant 1 or -1).
    ("P 1 21/c 1", "P 1 21/c 1", [1, 0, 0, 0, 1, 0, 1, 0, 1]),
    ("P 1 21/c 1", "P 1 21/c 1", [-1, 0, -1, 0, 1, 0, 1, 0, 0]),
    ("C 1 2/c 1", "C 1 2/c 1", [1, 0, 1, 0, 1, 0, 0, 0, 1]),
    ("C 1 2/c 1", "C 1 2/c 1", [-1, 0, -1, 0, 1, 0, 1, 0, 0]),
    ("C 1 2/c 1", "C 1 2/c 1", [0, 0, 1, 0, -1, 0, 1, 0, 1]),
    ("P 1 21 1", "P 1 21 1", [1, 0, 0, 0, 1, 0, 1, 0, 1]),
    ("P -1", "P -1", [1, 1, 0, 0, 1, 1, 0, 0, 1]),
    # Orthorhombic groups on oblique axes: a group, but no tabulated setting.
    ("P n m a", "P n m a", [1, 1, 0, 0, 1, 0, 0, 0, 1]),
    ("C m c m", "C m c m", [1, 0, 0, 1, 1, 0, 0, 0, 1]),
    # Hexagonal axes turned by 60 degrees, and oblique hexagonal axes.
    ("P 63/m m c", "P 63/m m c", [1, 1, 0, -1, 0, 0, 0, 0, 1]),
    ("P 63/m m c", "P 63/m m c", [1, 0, 0, 1, 1, 0, 0, 0, 1]),
    # Obverse to reverse rhombohedral axes.
    ("R -3 m", "R -3 m :H", [-1, 0, 0, 0, -1, 0, 0, 0, 1]),
    # Hexagonal to rhombohedral axes (obverse) and back.
    ("R -3 m", "R -3 m :H", [2 * T, T, T, -T, T, T, -T, -2 * T, T]),
    ("R -3 c:R", "R -3 c :R", [1, -1, 0, 0, 1, -1, 1, 1, 1]),
    # Primitive cells of centred lattices.
    ("F m -3 m", "F m -3 m", [0, F(1, 2), F(1, 2), F(1, 2), 0, F(1, 2), F(1, 2), F(1, 2), 0]),
    ("I 4/m m m", "I 4/m m m", [1, 0, 0, 0, 1, 0, F(1, 2), F(1, 2), F(1, 2)]),
    ("C 1 2/c 1", "C 1 2/c 1", [F(1, 2), -F(1, 2), 0, F(1, 2), F(1, 2), 0, 0, 0, 1]),
    # Centred cells of primitive and centred lattices: 45-degree tetragonal axes (P to C, I to F),
    # a doubled cell.
    ("P 4/m m m", "P 4/m m m", [1, 1, 0, -1, 1, 0, 0, 0, 1]),
    ("I 4/m m m", "I 4/m m m", [1, 1, 0, -1, 1, 0, 0, 0, 1]),
    ("P 1 21/c 1", "P 1 21/c 1", [1, 0, 1, 0, 1, 0, -1, 0, 1]),
    ("I 41/a m d", "I 41/a m d :2", [1, 1, 0, -1, 1, 0, 0, 0, 1]),
    # Cubic groups turned about c by 90 degrees and on a rhombohedral primitive cell.
    ("F d -3 m", "F d -3 m :2", [0, -1, 0, 1, 0, 0, 0, 0, 1]),
    ("I a -3 d", "I a -3 d", [-F(1, 2), F(1, 2), F(1, 2), F(1, 2), -F(1, 2), F(1, 2), F(1, 2), F(1, 2), -F(1, 2)]),
]


def abc(matrix):
    rows = []
    for i in range(3):
        terms = ""
        for k, axis in enumerate("abc"):
            c = matrix[3 * i + k]
            if c == 0:
                continue
            sign = "+" if c > 0 else "-"
            size = abs(c)
            terms += sign + (axis if size == 1 else "%s*%s" % (size, axis))
        rows.append(terms.lstrip("+"))
    return ",".join(rows)


def det(m):
    return (m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
            + m[2] * (m[3] * m[7] - m[4] * m[6]))


with open("cctbx_change_basis.txt", "w") as out:
    for calculator_symbol, symbol, matrix in CASES:
        matrix = [F(v) for v in matrix]
        new = sgtbx.space_group_info(symbol).change_basis(sgtbx.change_of_basis_op(abc(matrix)))
        lookup = new.type().lookup_symbol()
        tabulated = 0 if "(" in lookup else 1
        group = new.group()
        out.write("%s|%s|%s|%s|%s|%d|%d|%s|%s\n" % (
            calculator_symbol, symbol, " ".join(str(v) for v in matrix), det(matrix), lookup, tabulated,
            new.type().number(), ";".join(str(t) for t in group.ltr()),
            ";".join(str(op.as_xyz()) for op in group.all_ops())))
