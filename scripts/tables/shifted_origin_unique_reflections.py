#!/usr/bin/python3
"""Unique reflections of the 530 Hall settings with their origin moved, by cctbx.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx (version 2022.9):

  /usr/bin/python3 scripts/tables/shifted_origin_unique_reflections.py

Reads scripts/tables/hall_settings_reference.tsv (the 530 Hall settings) and writes
tests/crystal/data/shifted_origin_unique_reflections.txt. Each setting is written with its
origin moved by (1 2 3) twelfths of the cell edges (added to a shift the symbol has already),
and for each one the file holds:

  G <Hall symbol with the shift>
  C a b c alpha beta gamma      a cell of the group's metric (cctbx's compatible cell)
  S smax                        an upper sin(theta)/lambda limit, halfway between two shells
  U h k l h k l ...             one member of every set of equivalent reflections that is
                                not systematically absent, 0 < sin(theta)/lambda <= smax;
                                the largest member (h, then k, then l) of the set and of
                                its Friedel mates, sorted

The sets are cctbx's (miller.sym_equiv_indices, is_sys_absent), and their number is checked
against cctbx's unique Miller set (miller.build_set, anomalous_flag False) of the same cell
and limit. Nothing is taken from the library.
"""
import csv
import math
import os
import re

from package_versions import require

require('python3-cctbx')

from cctbx import crystal, miller, sgtbx, uctbx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'crystal', 'data', 'shifted_origin_unique_reflections.txt')
SHIFT = (1, 2, 3)
TARGET_SETS = 40  # about this many sets per setting
PER_LINE = 12


def shifted(hall):
    """The Hall symbol with SHIFT added to its own origin shift, if any."""
    m = re.match(r'^(.*?)\s*\(([^)]*)\)\s*$', hall)
    base, own = (m.group(1), [int(v) for v in m.group(2).split()]) if m else (hall, [0, 0, 0])
    total = [a + b for a, b in zip(own, SHIFT)]
    return '%s (%d %d %d)' % (base, *total)


def canonical(group, h):
    members = [e.h() for e in miller.sym_equiv_indices(group, h).indices()]
    members += [tuple(-v for v in m) for m in members]
    return max(members)


def unique_sets(group, cell, smax, box):
    sets = set()
    for h in range(-box[0], box[0] + 1):
        for k in range(-box[1], box[1] + 1):
            for l in range(-box[2], box[2] + 1):
                if (h, k, l) == (0, 0, 0) or cell.stol((h, k, l)) > smax:
                    continue
                if group.is_sys_absent((h, k, l)):
                    continue
                sets.add(canonical(group, (h, k, l)))
    return sorted(sets)


def limit_between_shells(cell, group, box):
    """A limit halfway between two distinct shells, near TARGET_SETS sets."""
    values = sorted({round(cell.stol((h, k, l)), 9)
                     for h in range(-box[0], box[0] + 1)
                     for k in range(-box[1], box[1] + 1)
                     for l in range(-box[2], box[2] + 1) if (h, k, l) != (0, 0, 0)})
    order = group.order_z() * (1 if group.is_centric() else 2)
    # Lattice points in the sphere: 4/3 pi (2 s)^3 V, shared by the sets of order `order`.
    wanted = (TARGET_SETS * order / (4.0 / 3.0 * math.pi * cell.volume())) ** (1.0 / 3.0) / 2.0
    i = min(range(len(values) - 1), key=lambda j: abs(values[j] - wanted))
    while values[i + 1] - values[i] < 2e-3 * values[i]:
        i += 1
    return round(0.5 * (values[i] + values[i + 1]), 6)


def main():
    with open(os.path.join(HERE, 'hall_settings_reference.tsv'), encoding='ascii') as f:
        halls = [row['hall'].strip() for row in csv.DictReader(f, delimiter='\t')]
    assert len(halls) == 530
    with open(OUT, 'w', encoding='ascii', newline='\n') as out:
        out.write('# The 530 Hall settings with the origin moved by (1 2 3) twelfths: per setting\n')
        out.write('# "G <Hall symbol>", "C <cell>", "S <largest sin(theta)/lambda>", then "U" lines\n')
        out.write('# with the largest member of every set of equivalent reflections that is not absent.\n')
        out.write('# Written by scripts/tables/shifted_origin_unique_reflections.py (cctbx).\n')
        for hall in halls:
            symbol = shifted(hall)
            group = sgtbx.space_group(symbol)
            info = sgtbx.space_group_info(group=group)
            cell = info.any_compatible_unit_cell(volume=150.0 * group.n_ltr())
            cell = uctbx.unit_cell([round(v, 4) for v in cell.parameters()])
            assert group.is_compatible_unit_cell(cell, 1e-3, 1e-3), symbol
            box = [int(v) + 2 for v in cell.max_miller_indices(d_min=1.0 / (2 * 0.5))]
            smax = limit_between_shells(cell, group, box)
            box = [int(v) + 2 for v in cell.max_miller_indices(d_min=1.0 / (2 * smax))]
            sets = unique_sets(group, cell, smax, box)
            symmetry = crystal.symmetry(unit_cell=cell, space_group=group)
            built = miller.build_set(symmetry, anomalous_flag=False, d_min=1.0 / (2 * smax))
            assert built.size() == len(sets), (symbol, built.size(), len(sets))
            out.write('G %s\n' % symbol)
            out.write('C %s\n' % ' '.join('%g' % v for v in cell.parameters()))
            out.write('S %g\n' % smax)
            for i in range(0, len(sets), PER_LINE):
                out.write('U %s\n' % ' '.join('%d %d %d' % h for h in sets[i:i + PER_LINE]))
    print(len(halls), 'settings written to', os.path.relpath(OUT, ROOT))


if __name__ == '__main__':
    main()
