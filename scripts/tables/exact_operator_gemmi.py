#!/usr/bin/python3
"""Products, inverses and determinants of space-group operators, computed by gemmi.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-gemmi; the script stops
unless it is version 0.5.7:

  /usr/bin/python3 scripts/tables/exact_operator_gemmi.py

Writes tests/symmetry/data/exact_operator_gemmi.tsv: for each group named below, every
ordered pair (a, b) of its first eight operators, one row of
  group, a, b, a b (b applied first, translation not reduced), a^-1 (translation not
  reduced), det of a's rotation,
each operator as its nine rotation entries by rows and its three translation numerators over
24 (gemmi's denominator), separated by blanks. The exact operator's test checks its
composition, inverse and determinant against these rows.
"""
import os
import sys

from package_versions import require

GROUPS = ['P 61 2 2', 'I 41/a m d', 'F d -3 m', 'R -3 c', 'P 1 21/c 1', 'P 42/n b c']
DEN = 24
OPERATORS_PER_GROUP = 8


def numbers(op):
    rot = [v // DEN for row in op.rot for v in row]
    return ' '.join(str(v) for v in rot + list(op.tran))


def main():
    require('python3-gemmi')
    import gemmi
    assert gemmi.Op.DEN == DEN
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, '..', '..', 'tests', 'symmetry', 'data', 'exact_operator_gemmi.tsv')
    rows = ['group\ta\tb\tab\ta_inverse\tdet_a']
    for name in GROUPS:
        group = gemmi.SpaceGroup(name)
        ops = list(group.operations())[:OPERATORS_PER_GROUP]
        for a in ops:
            for b in ops:
                det = a.det_rot() // (DEN ** 3)
                rows.append('\t'.join([name, numbers(a), numbers(b), numbers(a.combine(b)),
                                       numbers(a.inverse()), str(det)]))
    with open(out_path, 'w') as out:
        out.write('\n'.join(rows) + '\n')
    print('%s: %d rows' % (os.path.relpath(out_path), len(rows) - 1))


if __name__ == '__main__':
    sys.exit(main())
