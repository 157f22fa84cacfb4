#!/usr/bin/python3
"""The X-ray form-factor table (214 rows): keys, atomic numbers and the nine coefficients.

  xray_form_table.py extract DESIGN_TEXT   writes xray_form_given.tsv from the design text
  xray_form_table.py generate              writes library/tables/element_scattering_xray_data.cpp

"extract" copies the 214 keys in row order and the rows the design text gives values for
(row 1, and rows 212-214 that the standard does not list; row 214 repeats row 1).

"generate" takes rows 1-211 from International Tables for Crystallography Vol. C
Table 6.1.1.4 as python3-cctbx 2022.9 carries it (cctbx.eltbx.xray_scattering
it1992_iterator(), without cctbx's additions "Hiso" and "O2-"), printed at the 32-bit
precision cctbx stores them in. Run it with Debian's /usr/bin/python3. It checks that the
package's order is the order of the keys, that the given rows agree with it, and that
a1+a2+a3+a4+c is Z less the charge within 0.1 electron in every row but "ze". Atomic
numbers come from the element table (element_given.tsv).
"""
import re

from element_scattering_common import (cxx_float, cxx_string, quoted_list, main, read_tsv,
                                       section, table_rows, write_source, write_tsv)

TSV = 'xray_form_given.tsv'
HEADER = ['row', 'symbol', 'z', 'a1', 'a2', 'a3', 'a4', 'b1', 'b2', 'b3', 'b4', 'c']
ROWS = 214
STANDARD_ROWS = 211


def numbers(text):
    return [t.strip() for t in text.split(',')]


def extract(text):
    lines = section(text, 'X-ray form-factor table')
    keys_line = next(l for l in lines if l.startswith('The keys of all 214 rows'))
    keys = quoted_list(keys_line.split(':', 1)[1])
    assert len(keys) == ROWS and len(set(keys)) == ROWS, len(keys)
    rows = [[n + 1, k] + [''] * 10 for n, k in enumerate(keys)]

    check = next(l for l in lines if 'As a check of that mapping' in l)
    m = re.search(r'row 1 is "([^"]*)" with `Z` (\d+), `A` ([-\d., ]+?), `B` ([-\d., ]+?) and `C` (-?\d+(?:\.\d+)?)', check)
    assert m and m.group(1) == keys[0], check
    first = [m.group(2)] + numbers(m.group(3)) + numbers(m.group(4)) + [m.group(5)]
    assert len(first) == 10, first
    rows[0][2:] = first

    for cells in table_rows(lines, 6):
        row = int(cells[0])
        assert quoted_list(cells[1])[0] == keys[row - 1], cells
        if cells[3].startswith('those of row 1'):
            values = first[1:]
            assert cells[4] == 'those of row 1' and cells[5] == 'that of row 1', cells
        else:
            values = numbers(cells[3]) + numbers(cells[4]) + [cells[5]]
        assert len(values) == 9, cells
        rows[row - 1][2:] = [cells[2]] + values
    assert all(r[2] for r in rows[STANDARD_ROWS:]), 'rows 212-214 incomplete'
    write_tsv(TSV, HEADER, rows)
    print(ROWS, 'keys written to', TSV)


def key_of_label(label):
    """cctbx label -> key of the table: 'Fe3+' -> 'fe+3', 'Cval' -> 'cv', 'Sival' -> 'siv'."""
    special = {'Cval': 'cv', 'Sival': 'siv'}
    if label in special:
        return special[label]
    m = re.fullmatch(r'([A-Z][a-z]?)(\d)([+-])', label)
    return m.group(1).lower() + m.group(3) + m.group(2) if m else label.lower()


def element_and_charge(key):
    m = re.fullmatch(r'([a-z]+?)(v?)([+-]\d)?', key)
    element = m.group(1) if key not in ('cv', 'siv') else key[:-1]
    return element, int(m.group(3)) if m.group(3) else 0


def standard_rows():
    import numpy as np
    from cctbx.eltbx import xray_scattering

    def txt(v):
        return str(np.float32(v))

    out = []
    for e in xray_scattering.it1992_iterator():
        if e.label() in ('Hiso', 'O2-'):
            continue
        g = e.fetch()
        out.append((key_of_label(e.label()), [txt(a) for a in g.array_of_a()]
                    + [txt(b) for b in g.array_of_b()] + [txt(g.c())]))
    return out


def generate():
    import numpy as np
    given = read_tsv(TSV)
    assert len(given) == ROWS
    z_of = {r['symbol'].lower(): int(r['z']) for r in read_tsv('element_given.tsv')}
    standard = standard_rows()
    assert len(standard) == STANDARD_ROWS, len(standard)

    rows = []
    for n, g in enumerate(given):
        key = g['symbol']
        element, charge = element_and_charge(key)
        if n < STANDARD_ROWS:
            skey, values = standard[n]
            assert skey == key, ('order differs at row', n + 1, skey, key)
            z = z_of[element]
            if g['z']:   # a row the design text gives: it must agree, and its digits win
                given_values = [g[h] for h in HEADER[3:]]
                assert int(g['z']) == z, key
                assert all(np.float32(a) == np.float32(b) for a, b in zip(values, given_values)), (key, values)
                values = given_values
        else:
            z = int(g['z'])
            values = [g[h] for h in HEADER[3:]]
        total = sum(float(v) for v in values[:4]) + float(values[8])
        if key != 'ze':
            assert abs(total - (z - charge)) <= 0.1, ('f(0) rule', key, total, z - charge)
        rows.append((n + 1, key, z, values))

    # Rows 1-211 run by atomic number.
    assert all(rows[k][2] <= rows[k + 1][2] for k in range(STANDARD_ROWS - 1))
    out = []
    for row, key, z, v in rows:
        out.append('    {%s, %d, {%s}, {%s}, %s},  // %d' % (
            cxx_string(key), z, ', '.join(cxx_float(x) for x in v[0:4]),
            ', '.join(cxx_float(x) for x in v[4:8]), cxx_float(v[8]), row))
    body = ('#include "library/tables/element_scattering_data.hpp"\n\n'
            'namespace LTMD_Element_Scattering_Data::detail {\n\n'
            '// Key, Z, a1-a4 (electrons), b1-b4 (angstrom^2), c (electrons).\n'
            'const std::array<Xray_Form_Row, Num_Xray_Form> Xray_Form_Rows = {{\n'
            + '\n'.join(out) + '\n}};\n\n}  // namespace LTMD_Element_Scattering_Data::detail\n')
    write_source('element_scattering_xray_data.cpp', '''
Rows of the X-ray form-factor table, in table order (row 1 first).

Rows 1-211: coefficients of the analytical approximation to the X-ray atomic scattering
factors, International Tables for Crystallography Vol. C (1992), Table 6.1.1.4, in that
table's order; taken from python3-cctbx 2022.9 (cctbx.eltbx.xray_scattering, it1992) at its
32-bit precision. Rows 212-214 are this library's own: the oxide ion "o-2", the zero
scatterer "ze" and deuterium "d" (the coefficients of hydrogen).
Generated by scripts/tables/xray_form_table.py from scripts/tables/xray_form_given.tsv.
''', body)
    print(ROWS, 'rows; f(0) within 0.1 of Z less the charge in every row but ze')


if __name__ == '__main__':
    main(__doc__, extract, generate)
