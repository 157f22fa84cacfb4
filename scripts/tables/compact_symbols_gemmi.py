#!/usr/bin/python3
"""The compact space-group symbols of the 230 standard settings, as gemmi writes them.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-gemmi; the script stops
unless it is version 0.5.7:

  /usr/bin/python3 scripts/tables/compact_symbols_gemmi.py

Writes tests/symmetry/data/compact_symbols_gemmi.tsv: for each space-group number, gemmi's
short name of its first setting in International Tables ("P21/c", "R-3c", "Pnma", "Fd-3m"),
that number, and the operators (centring included, translations in [0,1)) that gemmi gives the
setting the library reads a symbol without a setting in: origin choice 2, hexagonal axes. The
tests of the symbol spellings read every name back to its group and its operators.
"""
import os
import sys

from package_versions import require


def main():
    require('python3-gemmi')
    import gemmi
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, '..', '..', 'tests', 'symmetry', 'data', 'compact_symbols_gemmi.tsv')
    rows = ['compact\tnumber\toperators']
    for number in range(1, 231):
        group = gemmi.find_spacegroup_by_number(number)
        settings = [g for g in gemmi.spacegroup_table() if g.number == number and g.hm == group.hm]
        read_in = next((g for g in settings if g.ext in ('2', 'H')), group)
        operators = ' '.join(op.triplet() for op in read_in.operations())
        rows.append('%s\t%d\t%s' % (group.short_name(), number, operators))
    with open(out_path, 'w') as out:
        out.write('\n'.join(rows) + '\n')
    print('%s: %d rows' % (os.path.relpath(out_path), len(rows) - 1))


if __name__ == '__main__':
    sys.exit(main())
