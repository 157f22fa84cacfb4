#!/usr/bin/python3
"""Writes cctbx_wyckoff_sites.txt from cctbx.sgtbx, for every Wyckoff position of thirty-seven space
groups (all crystal systems, hexagonal and rhombohedral axes, centred lattices, origin choice 2).

Run in this folder: /usr/bin/python3 cctbx_wyckoff_sites.py

Lines of the fixture, '|' between the fields:
  G|symbol read by the calculator|cctbx symbol|Hall symbol|order|op;op;...
      one line per group: all operators of the group (centring included) as x,y,z texts
  W|letter|x y z|multiplicity|point group|site order|op;op;...|adp basis
      one line per Wyckoff position of the group above: a representative point (the position's
      special operator applied to a generic point, brought into [0, 1)), its multiplicity in
      the unit cell, the site-symmetry point-group symbol, the number of site-symmetry
      operators, those operators, each with the translation that maps the point exactly onto
      itself, and the anisotropic displacement tensors the site allows (components 11 22 33
      12 13 23 of u*, one tensor per independent parameter, ';' between them) from cctbx's
      site_symmetry.adp_constraints().
"""
from cctbx import sgtbx

# The calculator's symbol of each group and the cctbx symbol of the same setting.
GROUPS = [
    ("P -1", "P -1"),
    ("P 1 21/c 1", "P 1 21/c 1"),
    ("C 1 2/c 1", "C 1 2/c 1"),
    ("P n m a", "P n m a"),
    ("F d d d", "F d d d :2"),
    ("I 41/a m d", "I 41/a m d :2"),
    ("P 4/m m m", "P 4/m m m"),
    ("P -3 m 1", "P -3 m 1"),
    ("R -3 m", "R -3 m :H"),
    ("R -3 c:R", "R -3 c :R"),
    ("P 63/m m c", "P 63/m m c"),
    ("F d -3 m", "F d -3 m :2"),
    ("I a -3 d", "I a -3 d"),
    # Further settings and site symmetries: unique axes a and c, two-fold axes along the
    # hexagonal [1 1 0] and [1 -1 0] directions, -4 axes with mirrors on and between the axes,
    # rhombohedral axes, cubic three-fold axes, origin choice 2 of P 4/n m m and P n -3 n.
    ("P 1 1 2/m", "P 1 1 2/m"),
    ("P 2/m 1 1", "P 2/m 1 1"),
    ("A m a 2", "A m a 2"),
    ("F m m m", "F m m m"),
    ("P 4/n m m", "P 4/n m m :2"),
    ("P 42/m n m", "P 42/m n m"),
    ("P -4 2 m", "P -4 2 m"),
    ("P -4 m 2", "P -4 m 2"),
    ("I -4 2 d", "I -4 2 d"),
    ("I 41/a", "I 41/a :2"),
    ("P 3 1 2", "P 3 1 2"),
    ("P 31 2 1", "P 31 2 1"),
    ("P -3 1 m", "P -3 1 m"),
    ("R -3 m:R", "R -3 m :R"),
    ("R 3 2:R", "R 3 2 :R"),
    ("P -6 m 2", "P -6 m 2"),
    ("P -6 2 m", "P -6 2 m"),
    ("P 62 2 2", "P 62 2 2"),
    ("P 6/m m m", "P 6/m m m"),
    ("P 4 3 2", "P 4 3 2"),
    ("P a -3", "P a -3"),
    ("P m -3 m", "P m -3 m"),
    ("P n -3 n", "P n -3 n :2"),
    ("I m -3 m", "I m -3 m"),
]

# Generic values of the free parameters: no two of them, nor simple sums, fall on a special value.
GENERIC = (0.1371, 0.2813, 0.4152)


def reduced(value):
    value = value % 1.0
    if abs(value - 1.0) < 1e-9 or abs(value) < 1e-9:
        value = 0.0
    return value


def operator_text(op):
    return str(op.as_xyz())


with open("cctbx_wyckoff_sites.txt", "w") as out:
    for calculator_symbol, symbol in GROUPS:
        info = sgtbx.space_group_info(symbol)
        group = info.group()
        ops = [operator_text(op) for op in group.all_ops()]
        out.write("G|%s|%s|%s|%d|%s\n" % (calculator_symbol, symbol, info.type().hall_symbol(),
                                          group.order_z(), ";".join(ops)))
        cell = info.any_compatible_unit_cell(volume=1000.0)
        table = info.wyckoff_table()
        for i in range(table.size()):
            position = table.position(i)
            point = tuple(reduced(v) for v in position.special_op() * GENERIC)
            site = sgtbx.site_symmetry(cell, group, point, min_distance_sym_equiv=0.01)
            assert site.multiplicity() == position.multiplicity(), (symbol, position.letter())
            assert str(site.point_group_type()) == str(position.point_group_type()), (symbol, position.letter())
            site_ops = [operator_text(op) for op in site.matrices()]
            constraints = site.adp_constraints()
            basis = []
            for k in range(constraints.n_independent_params()):
                unit = [0.0] * constraints.n_independent_params()
                unit[k] = 1.0
                basis.append(" ".join("%g" % (v + 0.0) for v in constraints.all_params(unit)))
            out.write("W|%s|%.6f %.6f %.6f|%d|%s|%d|%s|%s\n" % (
                position.letter(), point[0], point[1], point[2], site.multiplicity(),
                site.point_group_type(), len(site_ops), ";".join(site_ops), ";".join(basis)))
