#!/usr/bin/python3
"""The compact space-group symbols of the 230 standard settings, as gemmi writes them.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-gemmi; the script stops
unless it is version 0.5.7:

  /usr/bin/python3 scripts/tables/compact_symbols_gemmi.py

Writes tests/symmetry/data/compact_symbols_gemmi.tsv: for each space-group number, gemmi's
short name of its first setting in International Tables ("P21/c", "R-3c", "Pnma", "Fd-3m")
and that number. The test of the symbol spellings reads every name back to its group.
"""
import os
import sys

from package_versions import require


def main():
    require('python3-gemmi')
    import gemmi
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, '..', '..', 'tests', 'symmetry', 'data', 'compact_symbols_gemmi.tsv')
    rows = ['compact\tnumber']
    for number in range(1, 231):
        group = gemmi.find_spacegroup_by_number(number)
        rows.append('%s\t%d' % (group.short_name(), number))
    with open(out_path, 'w') as out:
        out.write('\n'.join(rows) + '\n')
    print('%s: %d rows' % (os.path.relpath(out_path), len(rows) - 1))


if __name__ == '__main__':
    sys.exit(main())
