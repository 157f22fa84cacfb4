#!/usr/bin/python3
"""The full Hermann-Mauguin symbols of the settings, as spglib writes them, with the operators
cctbx gives each setting.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-spglib and python3-cctbx;
the script stops unless they are the versions package_versions names:

  /usr/bin/python3 scripts/tables/full_symbols_spglib.py

Writes tests/symmetry/data/full_symbols_spglib.tsv: for every Hall setting of spglib whose full
symbol names three directions or a cubic group (the full symbols that differ from the short
ones), that full symbol with the screw underscores dropped ("P 21/n 21/m 21/a"), spglib's Hall
symbol, and the operators (centring included, translations in [0,1)) of that Hall symbol as
cctbx expands it. A symbol without its setting is read with the inversion at the origin and on
hexagonal axes, so origin choice 1 and rhombohedral axes are left out; a full symbol that two
settings share (the same group in both) is written once.
"""
import os

from package_versions import require


def main():
    require('python3-spglib')
    require('python3-cctbx')
    import spglib
    from cctbx import sgtbx
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, '..', '..', 'tests', 'symmetry', 'data', 'full_symbols_spglib.tsv')
    rows = ['full\thall\toperators']
    seen = set()
    for hall_number in range(1, 531):
        t = spglib.get_spacegroup_type(hall_number)
        if t['choice'] == 'R' or t['choice'].startswith('1'):
            continue
        full = t['international_full'].replace('_', '')
        words = full.split()[1:]
        if '/' not in full or (len(words) < 3 and '-3' not in words):
            continue
        if sum(1 for w in words if w != '1') < 2 or full in seen:
            continue
        seen.add(full)
        group = sgtbx.space_group(t['hall_symbol'])
        ops = sorted(op.mod_positive().as_xyz() for op in group.all_ops())
        rows.append('%s\t%s\t%s' % (full, t['hall_symbol'], ' '.join(ops)))
    with open(out_path, 'w') as out:
        out.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
