#!/usr/bin/python3
"""The anomalous-dispersion table (98 rows) and the X-ray tube lines (7 rows).

  anomalous_table.py extract DESIGN_TEXT   writes anomalous_given.tsv and anomalous_tube_lines.tsv
  anomalous_table.py generate              writes library/tables/element_scattering_anomalous_data.cpp

"extract" copies the 98 keys in row order, the rows the design text gives in full (f' and
f'' at Cr, Fe, Cu, Mo, Ag K-alpha1) and the tube-line table.

"generate" fills rows 3-97 (Li to Bk) from anomalous_dispersion.tsv of the shared data
directory (../shared/data beside the project): f' and f'' computed by the Cromer-Liberman
(1970, 1981) method as International Tables for X-ray Crystallography Vol. IV (1974)
used it, at the five K-alpha1 wavelengths, three decimals (see that directory's README).
No public machine-readable copy of the printed 1974 table exists; the computed values lie
within about 0.05 electron of it. The rows the design text gives replace the computed ones;
the differences are printed. Rows 1, 2 (H, He) and 98 ("ze") are zeros. Only the Python
standard library is needed.
"""
import os

from element_scattering_common import (SHARED_DATA, cxx_float, cxx_string, main, read_tsv,
                                       section, table_rows, write_source, write_tsv)

TSV = 'anomalous_given.tsv'
TUBE_TSV = 'anomalous_tube_lines.tsv'
COMPUTED = os.path.join(SHARED_DATA, 'anomalous_dispersion.tsv')
RADIATIONS = ['Cr', 'Fe', 'Cu', 'Mo', 'Ag']
HEADER = (['row', 'symbol'] + ["dfp_" + r for r in RADIATIONS] + ["dfpp_" + r for r in RADIATIONS])
ROWS = 98


def values(text):
    out = [t.strip() for t in text.split(',')]
    assert len(out) == 5, text
    for t in out:
        float(t)
    return out


def extract(text):
    lines = section(text, 'Anomalous-dispersion table')
    keys_line = next(l for l in lines if 'The keys in row order' in l)
    keys = [k.strip() for k in keys_line.split(':', 1)[1].strip().rstrip('.').split(',')]
    assert len(keys) == ROWS and len(set(keys)) == ROWS, len(keys)
    rows = [[n + 1, k] + [''] * 10 for n, k in enumerate(keys)]
    listed = table_rows(lines, 4)
    for cells in listed:
        row = int(cells[0])
        assert cells[1] == keys[row - 1], cells
        rows[row - 1][2:] = values(cells[2]) + values(cells[3])
    write_tsv(TSV, HEADER, rows)

    tubes = table_rows(lines, 5)
    assert [int(c[0]) for c in tubes] == list(range(1, 8)), tubes
    write_tsv(TUBE_TSV, ['row', 'symbol', 'kalpha1', 'kalpha2', 'kbeta'], tubes)
    print(ROWS, 'keys and', len(listed), 'listed rows written to', TSV, '; 7 tube lines to', TUBE_TSV)


def generate():
    given = read_tsv(TSV)
    assert len(given) == ROWS
    computed = {int(r['Z']): r for r in read_tsv(COMPUTED)}
    assert sorted(computed) == list(range(3, 98)), 'computed rows must be Z 3-97'
    columns = ["f'_" + r for r in RADIATIONS] + ["f''_" + r for r in RADIATIONS]

    rows, largest = [], 0.0
    for n, g in enumerate(given):
        z = n + 1
        listed = [g[h] for h in HEADER[2:]]
        if z in computed:
            c = computed[z]
            assert c['element'].lower() == g['symbol'], (z, c['element'], g['symbol'])
            from_file = [c[h] for h in columns]
        else:
            from_file = ['0'] * 10
        if all(listed):
            diff = max(abs(float(a) - float(b)) for a, b in zip(listed, from_file))
            largest = max(largest, diff)
            print('row %2d %-2s listed; largest difference from the computed values %.3f' % (z, g['symbol'], diff))
            vals = listed
        else:
            assert not any(listed)
            vals = from_file
        rows.append((z, g['symbol'], vals))
    assert rows[0][2] == ['0'] * 10 or all(float(v) == 0 for v in rows[0][2])
    assert all(float(v) == 0 for r in (rows[1], rows[97]) for v in r[2])

    tubes = read_tsv(TUBE_TSV)
    out = ['    {%s, {%s}, {%s}},  // %d' % (cxx_string(key), ', '.join(cxx_float(v) for v in vals[:5]),
                                           ', '.join(cxx_float(v) for v in vals[5:]), z)
           for z, key, vals in rows]
    tube_out = ['    {%s, %s, %s, %s},' % (cxx_string(t['symbol']), cxx_float(t['kalpha1']),
                                           cxx_float(t['kalpha2']), cxx_float(t['kbeta'])) for t in tubes]
    body = ('#include "library/tables/element_scattering_data.hpp"\n\n'
            'namespace LTMD_Element_Scattering_Data {\n\n'
            '// Anode, K-alpha1, K-alpha2, K-beta (angstrom).\n'
            'const std::array<Xray_Tube_Line_Type, 7> XRAY_TUBE_LINES = {{\n'
            + '\n'.join(tube_out) + '\n}};\n\n'
            'namespace detail {\n\n'
            "// Symbol; f' then f'' (electrons) at Cr, Fe, Cu, Mo, Ag K-alpha1.\n"
            'const std::array<Anomalous_Row, Num_Anomalous_ScFac> Anomalous_Rows = {{\n'
            + '\n'.join(out) + '\n}};\n\n}  // namespace detail\n\n}  // namespace LTMD_Element_Scattering_Data\n')
    write_source('element_scattering_anomalous_data.cpp', '''
Rows of the anomalous-dispersion table (row Z = element Z, H to Bk, then "ze") and the
X-ray tube lines.

f' and f'' at Cr, Fe, Cu, Mo and Ag K-alpha1 (2.28988, 1.93631, 1.54059, 0.70932, 0.55942 A):
the Cromer-Liberman values printed in International Tables for X-ray Crystallography
Vol. IV (1974) for Li, O, Fe, Co, Cu, Mo, Gd, U and Bk; for the other elements Li-Bk computed
by the same method (D. T. Cromer & D. Liberman (1970), J. Chem. Phys. 53, 1891; (1981) Acta
Cryst. A37, 267; orbital cross-sections of Cromer's FPRIME data, with the original
relativistic term), within about 0.05 electron of the printed table. H, He and "ze" are zero.
Generated by scripts/tables/anomalous_table.py from scripts/tables/anomalous_given.tsv,
scripts/tables/anomalous_tube_lines.tsv and the computed table anomalous_dispersion.tsv.
''', body)
    print('largest difference of a listed row from the computed values: %.3f' % largest)


if __name__ == '__main__':
    main(__doc__, extract, generate)
