#!/usr/bin/python3
"""Write the setting-transformation table (Schoenflies symbols and the ML, KO, BC and ZA
transformations of the 230 space-group types) as C++ data.

Usage: /usr/bin/python3 setting_transformations.py [REPO_ROOT]

Input, beside this script: the project's listing setting_transformations_given.tsv (row,
Schoenflies symbol, ML, KO, BC, ZA; the KO, BC and ZA texts keep a blank in the place of a
leading minus sign). Source standard for the Schoenflies symbols: International Tables for
Crystallography, Vol. A; they are checked against python3-spglib 2.0.2, and the
determinants of the transformations against their lattices (python3-cctbx 2022.9). The
script stops when other versions of these packages are installed.
Output: library/symmetry/setting_transformations_data.cpp
"""
import os
import sys
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from package_versions import require  # noqa: E402

require('python3-cctbx', 'python3-spglib')
import numpy as np  # noqa: E402
import spglib  # noqa: E402
from cctbx import sgtbx  # noqa: E402

from wyckoff_table import parse_triplet  # noqa: E402

WIDTHS = (6, 17, 18, 32, 18)


def spglib_schoenflies():
    first = {}
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        first.setdefault(t['number'], t['schoenflies'])
    out = {}
    for n, s in first.items():
        pg, idx = s.split('^')
        out[n] = pg[0] + idx + ('_' + pg[1:] if len(pg) > 1 else '')
    return out


def main():
    rows = []
    for line in open(os.path.join(HERE, 'setting_transformations_given.tsv'), encoding='utf-8'):
        if line.startswith('#'):
            continue
        f = line.rstrip('\n').split('\t')
        rows.append((int(f[0]), f[1:]))
    assert [n for n, _ in rows] == list(range(1, 231))
    sch = spglib_schoenflies()
    for n, fields in rows:
        assert fields[0] == sch[n], (n, fields[0], sch[n])
        for text, width in zip(fields, WIDTHS):
            assert len(text) <= width, (n, text)
        lattice_points = sgtbx.space_group_info(number=n).group().n_ltr()
        dets = [round(np.linalg.det(np.array([[float(v) for v in r]
                                              for r in parse_triplet(t.strip())[0]])))
                for t in fields[1:]]
        assert dets[0] == 1, n
        assert dets[2] == lattice_points, (n, dets)
        assert dets[1] in (1, -1, 3) and dets[3] in (1, 3), (n, dets)
    path = os.path.join(ROOT, 'library', 'symmetry', 'setting_transformations_data.cpp')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('// Schoenflies symbols and the transformations from the ITA standard setting to the\n'
                '// ML, KO, BC and ZA settings, for the 230 space-group types in ITA order.\n'
                '// Source: International Tables for Crystallography, Vol. A (Schoenflies symbols).\n'
                '// Written by scripts/tables/setting_transformations.py; do not edit by hand.\n'
                '#include "library/symmetry/setting_transformations.hpp"\n\n'
                'namespace LTMD_Group_Symbols_Data::detail {\n\n'
                'const Setting_Transformation_Row Setting_Transformation_Rows[Num_Setting_Transformations] = {\n')
        for n, fields in rows:
            f.write('    {%s},  // %d\n' % (', '.join('"%s"' % t for t in fields), n))
        f.write('};\n\n}  // namespace LTMD_Group_Symbols_Data::detail\n')
    print('230 rows written; Schoenflies symbols equal spglib\'s in all rows')


if __name__ == '__main__':
    main()
