#!/usr/bin/python3
"""Reference list of the 530 Hall settings and the operator lists of the settings table.

Run with Debian's interpreter (/usr/bin/python3), which sees the packages
python3-spglib and python3-cctbx; the script stops unless they are versions 2.0.2
and 2022.9:

  /usr/bin/python3 scripts/tables/hall_settings_reference.py

Writes
  scripts/tables/hall_settings_reference.tsv and a copy in tests/symmetry/data/:
      Hall number (1-530), IT number, Hermann-Mauguin symbol, Hall symbol, setting code.
      The 530 settings of the table of Hall symbols (International Tables Vol. B,
      Appendix A1.4.2) in that table's order. Hall symbols and setting codes are
      spglib's; the Hermann-Mauguin symbols are cctbx's (older glide letters), upper
      case, ':1' and ':R' kept, ':2' and ':H' dropped.
  tests/symmetry/data/hall_operators.txt:
      for every Hall symbol of the settings table (the project's listing
      spgr_info_given.tsv), its lattice centring vectors and one operator per
      rotation, translations in 24ths.
      Operators of the 530 settings are spglib's database operators; the Hall symbols
      that only the table's additions use are expanded with cctbx's Hall parser.
      Every list is checked against cctbx's expansion of the same Hall symbol.
"""
import csv
import os
import sys

from package_versions import require

require('python3-cctbx', 'python3-spglib')
import spglib  # noqa: E402
from cctbx import sgtbx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TEST_DATA = os.path.join(ROOT, 'tests', 'symmetry', 'data')


def reference_rows():
    cc = list(sgtbx.space_group_symbol_iterator())
    assert len(cc) == 530
    rows = []
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        s = cc[h - 1]
        assert s.number() == t['number']
        hm = s.hermann_mauguin().upper()
        if s.extension() == '1':
            hm += ':1'
        elif s.extension() == 'R':
            hm += ':R'
        rows.append((h, t['number'], hm, t['hall_symbol'], t['choice']))
    return rows


def in_24ths(values):
    out = []
    for v in values:
        w = round(v * 24)
        assert abs(v * 24 - w) < 1e-6, values
        out.append(w % 24)
    return tuple(out)


def reduce_ops(ops):
    """ops: [(rotation 9-tuple, translation in 24ths)] of the whole group, centring included."""
    ident = (1, 0, 0, 0, 1, 0, 0, 0, 1)
    centring = sorted({t for r, t in ops if r == ident})
    assert (0, 0, 0) in centring
    reps = {}
    for r, t in ops:
        reps.setdefault(r, set()).add(t)
    reduced = []
    for r in sorted(reps, key=lambda r: (r != ident, [-v for v in r])):
        ts = sorted(reps[r])
        assert len(ts) == len(centring), (r, ts, centring)
        reduced.append((r, ts[0]))
    return [c for c in centring if c != (0, 0, 0)], reduced


def spglib_ops(h):
    d = spglib.get_symmetry_from_database(h)
    return [(tuple(int(v) for v in r.flatten()), in_24ths(t)) for r, t in zip(d['rotations'], d['translations'])]


def cctbx_ops(hall):
    g = sgtbx.space_group(hall)
    ops = []
    for op in g.all_ops():
        r = tuple(int(v) for v in op.r().as_double())
        t = in_24ths(op.t().as_double())
        ops.append((r, t))
    return ops


def closed_set(ops):
    return sorted(set(ops))


def main():
    ref = reference_rows()
    for path in (os.path.join(HERE, 'hall_settings_reference.tsv'),
                 os.path.join(TEST_DATA, 'hall_settings_reference.tsv')):
        with open(path, 'w', encoding='ascii', newline='\n') as f:
            f.write('hall_number\tnumber\thm\thall\tcode\n')
            for r in ref:
                f.write('\t'.join(str(v) for v in r) + '\n')

    first_number = {}
    for h, _, _, hall, _ in ref:
        first_number.setdefault(hall, h)
    with open(os.path.join(HERE, 'spgr_info_given.tsv'), encoding='ascii') as f:
        given = list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))
    halls = []
    for row in given:
        if row['hall'] not in halls:
            halls.append(row['hall'])

    lines = ['# Operators of every Hall symbol of the settings table: a line "G <Hall symbol>",',
             '# then "L x y z" for each centring vector other than 0 0 0, then one line per',
             '# rotation "O r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3"; translations in 24ths.',
             '# Written by scripts/tables/hall_settings_reference.py (spglib 2.0.2, cctbx 2022.9).']
    from_cctbx = []
    for hall in halls:
        if hall in first_number:
            ops = spglib_ops(first_number[hall])
        else:
            ops = cctbx_ops(hall)
            from_cctbx.append(hall)
        if closed_set(ops) != closed_set(cctbx_ops(hall)):
            sys.exit('spglib and cctbx disagree on the operators of ' + hall)
        centring, reduced = reduce_ops(ops)
        lines.append('G ' + hall)
        lines += ['L %d %d %d' % c for c in centring]
        lines += ['O ' + ' '.join(str(v) for v in r + t) for r, t in reduced]
    with open(os.path.join(TEST_DATA, 'hall_operators.txt'), 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    print(len(ref), 'reference rows;', len(halls), 'Hall symbols, expanded by cctbx only:', from_cctbx)


if __name__ == '__main__':
    main()
