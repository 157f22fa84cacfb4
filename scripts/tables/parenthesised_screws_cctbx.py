#!/usr/bin/python3
"""Space-group symbols with the screw subscripts in parentheses, as cctbx reads them.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx; the script stops
unless it is the version package_versions names:

  /usr/bin/python3 scripts/tables/parenthesised_screws_cctbx.py

Writes tests/symmetry/data/parenthesised_screws_cctbx.tsv: for each spelling of the list below
("P2(1)/c", "P2(1)2(1)2(1)", "P4(2)/mnm": the form older refinement programs write in CIFs and
control files, with blanks and letter case varied), the space-group number cctbx reads and the
operators of that setting (centring included, translations in [0,1)); number 0 and no operators
for a spelling cctbx refuses. The tests of the symbol spellings read each one back.
"""
import os

from package_versions import require

SPELLINGS = [
    # Monoclinic and orthorhombic, as written in CIFs.
    'P2(1)', 'P2(1)/m', 'P2(1)/c', 'P2(1)/n', 'P 2(1)/c', 'p2(1)/c', 'P 1 2(1)/c 1', 'P 1 2(1)/n 1',
    'P222(1)', 'P2(1)2(1)2', 'P2(1)2(1)2(1)', 'P 2(1) 2(1) 2(1)', 'C222(1)', 'I2(1)2(1)2(1)',
    'Pca2(1)', 'Pna2(1)', 'Pmn2(1)', 'Pmc2(1)', 'Cmc2(1)',
    # Tetragonal, with and without origin choices.
    'P4(1)', 'P4(2)', 'P4(3)', 'I4(1)', 'P4(2)/m', 'P4(2)/n', 'I4(1)/a', 'P42(1)2', 'P4(1)22',
    'P4(1)2(1)2', 'P4(3)2(1)2', 'P4(2)2(1)2', 'I4(1)22', 'P-42(1)c', 'P-42(1)m', 'P4(2)cm',
    'P4(2)bc', 'I4(1)md', 'I4(1)cd', 'P4(2)/mnm', 'P4(2)/mbc', 'P4(2)/ncm', 'I4(1)/amd',
    'I4(1)/acd',
    # Trigonal, hexagonal and cubic.
    'P3(1)', 'P3(2)', 'P3(1)21', 'P3(2)21', 'P3(1)12', 'P3(2)12', 'P6(1)', 'P6(5)', 'P6(3)',
    'P6(3)/m', 'P6(1)22', 'P6(5)22', 'P6(2)22', 'P6(4)22', 'P6(3)22', 'P6(3)cm', 'P6(3)mc',
    'P6(3)/mcm', 'P6(3)/mmc', 'P2(1)3', 'I2(1)3', 'P4(2)32', 'P4(1)32', 'P4(3)32', 'F4(1)32',
    'I4(1)32', 'Pa-3',
    # No screw axis of that order, or no closing parenthesis: refused.
    'P2(3)', 'P6(6)', 'P-3(1)', 'P2(1',
]


def main():
    require('python3-cctbx')
    from cctbx import sgtbx
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, '..', '..', 'tests', 'symmetry', 'data', 'parenthesised_screws_cctbx.tsv')
    rows = ['written\tnumber\toperators']
    for written in SPELLINGS:
        try:
            info = sgtbx.space_group_info(written)
        except (RuntimeError, ValueError):
            rows.append('%s\t0\t' % written)
            continue
        ops = sorted(op.mod_positive().as_xyz() for op in info.group().all_ops())
        rows.append('%s\t%d\t%s' % (written, info.type().number(), ' '.join(ops)))
    with open(out_path, 'w') as out:
        out.write('\n'.join(rows) + '\n')
    print('%s: %d rows' % (os.path.relpath(out_path), len(rows) - 1))


if __name__ == '__main__':
    main()
