#!/usr/bin/python3
"""Operators of the settings table's Hall symbols written with an origin shift.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx (version 2022.9):

  /usr/bin/python3 scripts/tables/hall_origin_shifts.py

Reads the project's listing scripts/tables/spgr_info_given.tsv and writes
tests/symmetry/data/hall_origin_shifts.txt in the layout of hall_operators.txt: a line
"G <Hall symbol>", then "L x y z" for each centring vector other than 0 0 0, then one line
per rotation "O r11 ... r33 t1 t2 t3", translations in 24ths. Each Hall symbol of the table
that has no shift of its own is written with the shifts (0 0 1), (6 0 9) and (1 -2 10)
(twelfths of the cell edges), however long the result. The operators are cctbx's expansion of the shifted symbol; nothing is taken
from the library.
"""
import csv
import os

from package_versions import require

require('python3-cctbx')

from hall_settings_reference import cctbx_ops, reduce_ops  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'symmetry', 'data', 'hall_origin_shifts.txt')
SHIFTS = ('(0 0 1)', '(6 0 9)', '(1 -2 10)')


def main():
    halls = []
    with open(os.path.join(HERE, 'spgr_info_given.tsv'), encoding='ascii') as f:
        for row in csv.DictReader(f, delimiter='\t'):
            hall = row['hall'].strip()
            if hall and '(' not in hall and hall not in halls:
                halls.append(hall)
    count = 0
    with open(OUT, 'w', encoding='ascii', newline='\n') as out:
        out.write('# Hall symbols of the settings table with an origin shift in twelfths: a line\n')
        out.write('# "G <Hall symbol>", then "L x y z" for each centring vector other than 0 0 0,\n')
        out.write('# then one line per rotation "O r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3";\n')
        out.write('# translations in 24ths. Written by scripts/tables/hall_origin_shifts.py (cctbx).\n')
        for hall in halls:
            for shift in SHIFTS:
                symbol = hall + ' ' + shift
                centring, reduced = reduce_ops(cctbx_ops(symbol))
                out.write('G %s\n' % symbol)
                for c in centring:
                    out.write('L %d %d %d\n' % c)
                for r, t in reduced:
                    out.write('O %s %d %d %d\n' % (' '.join(str(v) for v in r), *t))
                count += 1
    print(count, 'shifted Hall symbols written to', os.path.relpath(OUT, ROOT))


if __name__ == '__main__':
    main()
