#!/usr/bin/python3
"""Multiplicities of a set of reflections in every setting of the settings table, by cctbx.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx; the script
stops unless it is version 2022.9:

  /usr/bin/python3 scripts/tables/reflection_multiplicities.py

Reads the rows of tests/symmetry/data/space_group_reference.tsv (row, Hermann-Mauguin and
Hall symbol of each setting) and writes tests/crystal/data/reflection_multiplicities.tsv.
Each group is cctbx's expansion of the Hall symbol; the multiplicities are those of a miller
set of that group (on a unit cell compatible with it) with anomalous_flag False (Friedel's
law: the orbit under the point group and -1) and True (the orbit under the point group
alone). Nothing is taken from the library.

Layout: a line "reflections" followed by the indices h,k,l of every reflection, then one line
per setting: row, Hall symbol, the multiplicities with Friedel's law and those without, each a
comma-separated list in the order of the reflections.
"""
import os

from package_versions import require

require('python3-cctbx')
from cctbx import crystal, miller, sgtbx  # noqa: E402
from cctbx.array_family import flex  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(ROOT, 'tests', 'symmetry', 'data', 'space_group_reference.tsv')
TARGET = os.path.join(ROOT, 'tests', 'crystal', 'data', 'reflection_multiplicities.tsv')

# Axial, zonal, diagonal and general reflections, with their negatives where -h need not
# be an image of h; (0 0 0) is left out (its multiplicity is a convention, not an orbit).
REFLECTIONS = [
    (1, 0, 0), (0, 1, 0), (0, 0, 1), (-1, 0, 0), (1, 1, 0), (1, -1, 0), (2, 1, 0), (1, 2, 0),
    (-2, -1, 0), (1, 0, 1), (0, 1, 1), (2, 0, 1), (1, 1, 1), (-1, -1, -1), (1, 1, 2),
    (2, 1, 1), (1, 2, 3), (-1, -2, -3), (3, 1, 2), (2, -1, 3), (4, 2, 0), (3, 3, 1),
    (5, 0, 2), (1, -2, 4),
]


def settings():
    with open(SOURCE) as f:
        for line in f:
            if line.startswith('#') or line.startswith('row\t'):
                continue
            fields = line.rstrip('\n').split('\t')
            yield int(fields[0]), fields[2]


def multiplicities(group_info, anomalous):
    symmetry = crystal.symmetry(unit_cell=group_info.any_compatible_unit_cell(volume=1000),
                                space_group_info=group_info)
    indices = flex.miller_index(REFLECTIONS)
    ms = miller.set(crystal_symmetry=symmetry, indices=indices, anomalous_flag=anomalous)
    return list(ms.multiplicities().data())


def main():
    rows = []
    for row, hall in settings():
        info = sgtbx.space_group_info(symbol='Hall: ' + hall)
        on = multiplicities(info, False)
        off = multiplicities(info, True)
        rows.append('%d\t%s\t%s\t%s' % (row, hall, ','.join(map(str, on)), ','.join(map(str, off))))
    with open(TARGET, 'w') as out:
        out.write('# Written by scripts/tables/reflection_multiplicities.py from cctbx 2022.9; do not edit.\n')
        out.write('reflections\t' + ' '.join('%d,%d,%d' % h for h in REFLECTIONS) + '\n')
        for r in rows:
            out.write(r + '\n')
    print('%d settings x %d reflections written to %s' % (len(rows), len(REFLECTIONS), TARGET))


if __name__ == '__main__':
    main()
