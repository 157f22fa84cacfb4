#!/usr/bin/python3
"""Identification of every setting of the settings table, computed by cctbx.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx; the script
stops unless it is version 2022.9:

  /usr/bin/python3 scripts/tables/space_group_reference.py

Reads the project's listing scripts/tables/spgr_info_given.tsv (row, IT number,
Hermann-Mauguin symbol, Hall symbol, code) and writes tests/symmetry/data/space_group_reference.tsv with one line per
row that has a Hall symbol. Every value comes from cctbx's expansion of the Hall symbol
(sgtbx.space_group_info(symbol='Hall: ...')); nothing is taken from the library.

Columns
  row, hm, hall             as in spgr_info_given.tsv (row numbered 1-612)
  number                    IT number of the group type
  crystal_system            cctbx's crystal system name
  cctbx_laue, cctbx_point   cctbx's Laue group and point-group type (orientation free)
  laue, point_group         the same classes in the names of the library's Laue-class and
                            point-group lists (library/symmetry/space_group_laue.hpp),
                            orientation and axes read from the rotation axes (below)
  centric                   1 when the group holds an inversion
  origin_centric            1 when that inversion is at the origin
  lattice_points            lattice translations, 0,0,0 included (cctbx n_ltr)
  order                     operators with centring (cctbx order_z)
  order_p                   operators without centring (cctbx order_p)
  reduced                   order_p without the inverted copies (cctbx n_smx)

Naming. The point-group type of cctbx does not say how the group lies on the axes; the
library's names do (mm2 / m2m / 2mm, -42m / -4m2, 32 / 312, 3m / 31m, -3m / -31m,
-62m / -6m2, Laue -3m1 / -31m, and "-3 R", "-3m R" on rhombohedral axes). The orientation
is read from the axis directions that cctbx gives for the two-fold rotations and for the
mirrors (the axis of -R, i.e. the mirror normal):
  mm2     the two-fold axis along z, y or x gives mm2, m2m or 2mm;
  -42m    two-fold rotation axes along x or y give -42m, otherwise (mirror normals along
          x and y) -4m2;
  -6m2    two-fold rotation axes along [100], [010], [110] give -62m, otherwise -6m2;
  32, 3m, -3m on hexagonal axes: two-fold axes or mirror normals along [100], [010],
          [110] give 32, 3m, -3m with Laue class -3m1; along [1-10], [120], [210] they give
          312, 31m, -31m with Laue class -31m;
  trigonal groups whose three-fold axis lies along a body diagonal are on rhombohedral
          axes: Laue classes "-3 R" and "-3m R", point groups 3, -3, 32, 3m, -3m.
"""
import os

from package_versions import require

require('python3-cctbx')
from cctbx import sgtbx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(HERE, 'spgr_info_given.tsv')
TARGET = os.path.join(ROOT, 'tests', 'symmetry', 'data', 'space_group_reference.tsv')

# Point-group type -> name of the library's list when the type does not depend on orientation.
PLAIN_POINT = {t: t for t in ['1', '-1', '2', 'm', '2/m', '222', 'mmm', '4', '-4', '4/m', '422', '4mm',
                              '4/mmm', '3', '-3', '6', '-6', '6/m', '622', '6mm', '6/mmm', '23', 'm-3',
                              '432', '-43m', 'm-3m']}
# Laue group type -> name of the library's list when axes and orientation do not matter.
PLAIN_LAUE = {t: t for t in ['-1', '2/m', 'mmm', '4/m', '4/mmm', '6/m', '6/mmm', 'm-3', 'm-3m']}

HEX_A = {(1, 0, 0), (0, 1, 0), (1, 1, 0)}     # [100], [010], [110]
HEX_B = {(1, -1, 0), (1, 2, 0), (2, 1, 0)}    # [1-10], [120], [210]


def canonical(v):
    """Axis direction up to sign, first non-zero component positive."""
    v = tuple(int(x) for x in v)
    for x in v:
        if x != 0:
            return v if x > 0 else tuple(-y for y in v)
    return v


def axes(group, kind):
    """Directions of the rotations of type `kind` (2 or -2) of the point group."""
    out = set()
    for s in group.all_ops():
        info = s.r().info()
        if info.type() == kind:
            out.add(canonical(info.ev()))
    return out


def three_fold_axis(group):
    for s in group.all_ops():
        info = s.r().info()
        if abs(info.type()) == 3:
            return canonical(info.ev())
    return None


def names(group):
    """Laue class and point group in the library's names."""
    laue_t = group.laue_group_type()
    point_t = group.point_group_type()
    two = axes(group, 2)
    mirrors = axes(group, -2)
    if point_t in PLAIN_POINT:
        point = PLAIN_POINT[point_t]
    elif point_t == 'mm2':
        assert len(two) == 1, two
        point = {(0, 0, 1): 'mm2', (0, 1, 0): 'm2m', (1, 0, 0): '2mm'}[next(iter(two))]
    elif point_t in ('-42m', '-4m2'):
        assert two and mirrors
        point = '-42m' if two & {(1, 0, 0), (0, 1, 0)} else '-4m2'
        assert point == '-42m' or mirrors & {(1, 0, 0), (0, 1, 0)}
    elif point_t in ('-62m', '-6m2'):
        side = two - {(0, 0, 1)}
        assert side and (side <= HEX_A or side <= HEX_B), side
        point = '-62m' if side <= HEX_A else '-6m2'
    else:
        point = None  # trigonal, below

    if laue_t in PLAIN_LAUE:
        laue = PLAIN_LAUE[laue_t]
    else:
        laue = None

    if laue_t in ('-3', '-3m'):
        axis = three_fold_axis(group)
        if axis == (0, 0, 1):
            if laue_t == '-3':
                laue = '-3'
                point = PLAIN_POINT[point_t]
            else:
                side = (two | mirrors)
                assert side and (side <= HEX_A or side <= HEX_B), side
                first = side <= HEX_A
                laue = '-3m1' if first else '-31m'
                point = {'32': ('32', '312'), '3m': ('3m', '31m'), '-3m': ('-3m', '-31m')}[point_t][0 if first else 1]
        else:
            assert axis is not None and all(abs(x) == 1 for x in axis), axis
            laue = '-3 R' if laue_t == '-3' else '-3m R'
            point = {'3': '3', '-3': '-3', '32': '32', '3m': '3m', '-3m': '-3m'}[point_t]
    assert laue is not None and point is not None, (laue_t, point_t)
    return laue, point


def main():
    with open(SOURCE) as f:
        lines = [line.rstrip('\n').split('\t') for line in f if line.strip()]
    rows = [dict(zip(lines[0], fields)) for fields in lines[1:]]
    out = []
    for r in rows:
        hall = r['hall'].strip()
        if not hall:
            continue
        info = sgtbx.space_group_info(symbol='Hall: ' + hall)
        g = info.group()
        number = info.type().number()
        assert number == int(r['number']), (r['row'], hall, number, r['number'])
        laue, point = names(g)
        assert g.order_p() == g.n_smx() * g.f_inv()
        out.append([r['row'], r['hm'], hall, number, g.crystal_system(), g.laue_group_type(), g.point_group_type(),
                    laue, point, int(g.is_centric()), int(g.is_origin_centric()), g.n_ltr(), g.order_z(),
                    g.order_p(), g.n_smx()])
    header = ['row', 'hm', 'hall', 'number', 'crystal_system', 'cctbx_laue', 'cctbx_point', 'laue',
              'point_group', 'centric', 'origin_centric', 'lattice_points', 'order', 'order_p', 'reduced']
    with open(TARGET, 'w', newline='') as f:
        f.write('# Written by scripts/tables/space_group_reference.py from cctbx 2022.9; do not edit.\n')
        for fields in [header] + out:
            f.write('\t'.join(str(x) for x in fields) + '\n')
    print(len(out), 'settings written to', TARGET)


if __name__ == '__main__':
    main()
