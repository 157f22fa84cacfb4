#!/usr/bin/python3
"""The magnetic form-factor tables <j0> (119 rows), <j2>, <j4> (97 rows each), <j6> (39 rows).

  magnetic_form_table.py extract DESIGN_TEXT   writes magnetic_form_given.tsv from the design text
  magnetic_form_table.py generate              writes library/tables/element_scattering_magnetic_data.cpp

"extract" writes one line per row of the four tables: the table, the row, the key (the
<j0> keys as listed, the <j2> and <j4> keys the <j0> keys of rows 1-97 without their "M",
the <j6> keys as listed) and, where the design text gives them, the seven coefficients,
marked "sample" (a row of the published tables, for checking) or "full" (the design
text's own values: Mn5+, Pr3+, oxygen, the two zero rows and the "J" rows).

"generate" takes every other row from magnetic_form_factors.tsv of the shared data
directory (../shared/data beside the project): P. J. Brown's coefficients of International
Tables for Crystallography Vol. C, section 4.4.5, from his own electronic tables (see that
directory's README). It checks the keys and the row numbers, checks that the sample rows
agree value for value, and writes the rows marked "full" as the design text gives them.
Only the Python standard library is needed.
"""
import os
import re

from element_scattering_common import (SHARED_DATA, cxx_float, cxx_string, main, read_tsv,
                                       section, table_rows, write_source, write_tsv)

TSV = 'magnetic_form_given.tsv'
PUBLISHED = os.path.join(SHARED_DATA, 'magnetic_form_factors.tsv')
COEFFS = ['A', 'a', 'B', 'b', 'C', 'c', 'D']
HEADER = ['table', 'row', 'symbol'] + COEFFS + ['given']
COUNTS = {'J0': 119, 'J2': 97, 'J4': 97, 'J6': 39}
J6_FIRST_J0_ROW = 59


def j0_keys(lines):
    start = next(n for n, l in enumerate(lines) if l.startswith('Rows of `FORMFAC_J0`, in order'))
    keys, expected_row = [], 1
    for line in lines[start + 1:]:
        if not line.startswith('- '):
            break
        m = re.match(r'- rows? (\d+)(?: (?:to|and) (\d+))?[,:]', line)
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        assert first == expected_row, line
        found = re.findall(r'\b[MJ][A-Z]{1,2}\d\b', line.split(':', 1)[1])
        assert len(found) == last - first + 1, (line, found)
        keys += found
        expected_row = last + 1
    assert len(keys) == COUNTS['J0'], len(keys)
    return keys


def j6_keys(lines):
    line = next(l for l in lines if l.startswith('- row i of `FORMFAC_J6`'))
    keys = re.findall(r'\b[A-Z]{1,2}\d\b', line.rsplit(':', 1)[1])
    assert len(keys) == COUNTS['J6'], len(keys)
    return keys


def value_rows(lines, kind):
    """Rows of a value table: (table, [rows], key, seven texts, kind)."""
    out = []
    for cells in table_rows(lines, 9):
        m = re.fullmatch(r'`FORMFAC_(J\d)`, (\d+)(?: and (\d+))?', cells[0])
        assert m, cells
        rows = [int(m.group(2))] + ([int(m.group(3))] if m.group(3) else [])
        for t in cells[2:]:
            float(t)
        out.append((m.group(1), rows, cells[1], cells[2:], kind))
    return out


def extract(text):
    lines = section(text, 'Magnetic form-factor tables')
    k0 = j0_keys(lines)
    k6 = j6_keys(lines)
    assert k6 == [k[1:] for k in k0[J6_FIRST_J0_ROW - 1:97]], 'J6 keys do not follow J0 rows 59-97'
    table = {'J0': k0, 'J2': [k[1:] for k in k0[:97]], 'J4': [k[1:] for k in k0[:97]], 'J6': k6}
    rows = {(t, n + 1): [t, n + 1, key] + [''] * 7 + [''] for t, keys in table.items() for n, key in enumerate(keys)}

    split = next(n for n, l in enumerate(lines) if l.startswith('Rows given in full'))
    given = value_rows(lines[:split], 'sample') + value_rows(lines[split:], 'full')
    for t, numbers, key, coeffs, kind in given:
        for n in numbers:
            assert rows[(t, n)][2] == key, (t, n, key)
            rows[(t, n)][3:] = coeffs + [kind]
    ordered = [rows[(t, n + 1)] for t in ('J0', 'J2', 'J4', 'J6') for n in range(COUNTS[t])]
    write_tsv(TSV, HEADER, ordered)
    print(len(ordered), 'rows written to', TSV, '(%d with values)' % sum(1 for r in ordered if r[-1]))


def generate():
    given = read_tsv(TSV)
    published = {}
    for p in read_tsv(PUBLISHED):
        published[(p['function'].upper(), int(p['row']))] = p

    tables = {t: [] for t in COUNTS}
    for g in given:
        t, n, key = g['table'], int(g['row']), g['symbol']
        p = published.get((t, n))
        if p:
            assert p['key'] == key, (t, n, p['key'], key)
        if g['given'] == 'full':
            coeffs = [g[c] for c in COEFFS]
            if p and any(float(g[c]) != float(p[c]) for c in COEFFS):
                print('%s row %d %s: design values kept, published row differs' % (t, n, key))
        else:
            assert p, ('no published row for', t, n, key)
            coeffs = [p[c] for c in COEFFS]
            if g['given'] == 'sample':
                assert all(float(a) == float(b) for a, b in zip(coeffs, [g[c] for c in COEFFS])), (t, n, key)
        tables[t].append((n, key, coeffs))
    for t, rows in tables.items():
        assert [r[0] for r in rows] == list(range(1, COUNTS[t] + 1)), t

    def block(t):
        body = '\n'.join('    {%s, {%s}},  // %d' % (cxx_string(key), ', '.join(cxx_float(v) for v in coeffs), n)
                         for n, key, coeffs in tables[t])
        return ('const std::array<Magnetic_Row, Num_Formfac_%s> Formfac_%s_Rows = {{\n%s\n}};\n'
                % (t, t, body))

    body = ('#include "library/tables/element_scattering_data.hpp"\n\n'
            'namespace LTMD_Element_Scattering_Data::detail {\n\n'
            '// Key; A, a, B, b, C, c, D (a, b, c in angstrom^2).\n'
            + '\n'.join(block(t) for t in ('J0', 'J2', 'J4', 'J6'))
            + '\n}  // namespace LTMD_Element_Scattering_Data::detail\n')
    write_source('element_scattering_magnetic_data.cpp', '''
Rows of the magnetic form-factor tables <j0>, <j2>/s^2, <j4>/s^2 and <j6>/s^2, in table order.

Coefficients of the analytical approximations of International Tables for Crystallography
Vol. C, section 4.4.5 (P. J. Brown), as in Brown's own electronic tables: <j0> exponents to
four decimals, the <j2>, <j4>, <j6> exponents to three as printed; Pr3+ from Brown's tables.
This library's own rows: Mn5+ (another fit), <j0> of oxygen ("MO1", "JO1"), the zero rows
"MXX1" and "MXX2", and the "J" rows of rare-earth ions.
Generated by scripts/tables/magnetic_form_table.py from scripts/tables/magnetic_form_given.tsv
and the transcription magnetic_form_factors.tsv of Brown's tables.
''', body)
    print({t: len(r) for t, r in tables.items()})


if __name__ == '__main__':
    main(__doc__, extract, generate)
