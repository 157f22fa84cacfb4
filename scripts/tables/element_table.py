#!/usr/bin/python3
"""The element table (108 entries): chemical data, radii and neutron scattering data.

  element_table.py extract DESIGN_TEXT   writes element_given.tsv from the design text
  element_table.py generate              writes library/tables/element_scattering_elements_data.cpp

The design text lists every column of every entry; "extract" copies them as written
(numbers stay texts) and checks them against the entries it also gives with all their
fields and against the rules it states (which entries repeat boron and hydrogen).
"generate" needs only the TSV. When python3-cctbx is at hand (Debian's /usr/bin/python3),
it also compares the neutron columns with cctbx's copy of Sears (1992), Neutron News 3,
26-37, and prints the differences; the table's values are kept.
"""
import re

from element_scattering_common import (cxx_float, cxx_string, quoted_list, main, read_tsv,
                                       section, sub_list, table_rows, write_source, write_tsv)

TSV = 'element_given.tsv'
HEADER = (['index', 'symbol', 'name', 'z', 'weight', 'covalent', 'waals', 'volume']
          + ['oxid%d' % k for k in range(1, 6)] + ['rion%d' % k for k in range(1, 6)]
          + ['b', 'incoherent', 'absorption'])


def by_symbol(text, symbols, fields):
    """'H 1.33/14.1; HE 1.5/31.8; ...' -> one list of `fields` texts per symbol, in table order."""
    items = [i.strip() for i in text.split('; ')]
    assert len(items) == len(symbols), (len(items), len(symbols))
    out = []
    for item, sym in zip(items, symbols):
        key, _, value = item.partition(' ')
        assert key == sym, (key, sym)
        parts = value.split('/') if fields > 1 else [value]
        assert len(parts) == fields, item
        for p in parts:
            float(p)
        out.append(parts)
    return out


def states(text, symbols):
    """'H -1:2.08 1:0; HE none; ...' -> (five states, five radii) per symbol."""
    items = [i.strip() for i in text.split('; ')]
    assert len(items) == len(symbols)
    out = []
    for item, sym in zip(items, symbols):
        key, _, value = item.partition(' ')
        assert key == sym, (key, sym)
        pairs = [] if value == 'none' else [p.split(':') for p in value.split()]
        assert len(pairs) <= 5 and len({s for s, _ in pairs}) == len(pairs), item
        oxid = [s for s, _ in pairs] + ['0'] * (5 - len(pairs))
        rion = [r for _, r in pairs] + ['0'] * (5 - len(pairs))
        out.append((oxid, rion))
    return out


def extract(text):
    lines = section(text, 'Element table')
    i = lines.index('The 108 entries, by index, symbol and name as stored:')
    listing = next(l for l in lines[i + 1:] if l.strip())
    entries = re.findall(r'(\d+) ([A-Z]{1,2}) ("[^"]*"|\(blank\))', listing)
    assert [int(e[0]) for e in entries] == list(range(1, 109)), 'entries out of order'
    symbols = [e[1] for e in entries]
    assert len(set(symbols)) == 108, 'a symbol occurs twice'
    names = ['' if e[2] == '(blank)' else quoted_list(e[2])[0] for e in entries]

    weight = by_symbol(sub_list(lines, '- `Atomic_Weight`'), symbols, 1)
    covalent = by_symbol(sub_list(lines, '- `Covalent_Radius`'), symbols, 1)
    waals_volume = by_symbol(sub_list(lines, '- `Waals_Radius`'), symbols, 2)
    oxid_rion = states(sub_list(lines, '- `OXID`'), symbols)
    neutron = by_symbol(sub_list(lines, '- The three neutron columns'), symbols, 3)

    # Entries 1-103 and 104-105 carry their index as atomic number; BS, ZE and D carry 5, 1, 1.
    z = list(range(1, 106)) + [5, 1, 1]
    rows = []
    for k in range(108):
        rows.append([k + 1, symbols[k], names[k], z[k], weight[k][0], covalent[k][0],
                     *waals_volume[k], *oxid_rion[k][0], *oxid_rion[k][1], *neutron[k]])

    check_selected(lines, rows)
    check_rules(rows)
    write_tsv(TSV, HEADER, rows)
    print('108 entries written to', TSV)


def check_selected(lines, rows):
    """The entries given with all their fields must equal the columns."""
    selected = table_rows(lines, 12)
    assert len(selected) == 8, len(selected)
    for cells in selected:
        row = rows[int(cells[0]) - 1]
        name = '' if cells[2] == 'blank' else quoted_list(cells[2])[0]
        pairs = [] if cells[8] == 'none' else [p.strip().split(':') for p in cells[8].split(',')]
        oxid = [s for s, _ in pairs] + ['0'] * (5 - len(pairs))
        rion = [r for _, r in pairs] + ['0'] * (5 - len(pairs))
        expect = [int(cells[0]), cells[1], name, int(cells[3])] + cells[4:8] + oxid + rion + cells[9:12]
        got = row[:4] + [float(v) for v in row[4:8]] + row[8:13] + [float(v) for v in row[13:]]
        expect = expect[:4] + [float(v) for v in expect[4:8]] + expect[8:13] + [float(v) for v in expect[13:]]
        assert got == expect, ('selected entry differs', got, expect)


def check_rules(rows):
    col = {h: n for n, h in enumerate(HEADER)}
    b, bs, ze, h, d = rows[4], rows[105], rows[106], rows[0], rows[107]
    for c in HEADER[3:]:
        if c != 'b':
            assert float(bs[col[c]]) == float(b[col[c]]), ('BS', c)
    for c in ('covalent', 'waals', 'volume'):
        assert float(ze[col[c]]) == float(b[col[c]]), ('ZE', c)
    for c in ['covalent', 'waals', 'volume'] + HEADER[8:18]:
        assert float(d[col[c]]) == float(h[col[c]]), ('D', c)


def same_to_shown_digits(text, value):
    """True when the value, rounded to the decimals of the text (or the text rounded to
    the package's 5 decimals of b, 4 of absorption), gives the text's number."""
    decimals = len(text.split('.')[1]) if '.' in text else 0
    return abs(round(value, decimals) - float(text)) < 1e-9 or abs(round(float(text), 4) - round(value, 4)) < 1e-9


def compare_with_cctbx(rows):
    try:
        from cctbx.eltbx import neutron
    except ImportError:
        print('cctbx not available: neutron columns not compared')
        return
    same, differ = 0, []
    for r in rows[:103]:
        sym = r[1][0] + r[1][1:].lower()
        try:
            t = neutron.neutron_news_1992_table(sym, True)
        except (RuntimeError, ValueError):
            continue
        pkg = (t.bound_coh_scatt_length().real / 10, t.abs_cross_sect())
        mine = (r[18], r[20])
        if all(same_to_shown_digits(a, b) for a, b in zip(mine, pkg)):
            same += 1
        else:
            differ.append((sym, mine, pkg))
    print('neutron b and absorption equal to cctbx Sears 1992 (to the digits shown) for %d elements; differ:' % same)
    for sym, mine, pkg in differ:
        print('  %-2s table %s cctbx (%.5g, %.5g)' % (sym, mine, *pkg))


def generate():
    rows = read_tsv(TSV)
    assert len(rows) == 108
    as_list = [[r[h] for h in HEADER] for r in rows]
    compare_with_cctbx(as_list)
    out = []
    for r in rows:
        oxid = ', '.join(r['oxid%d' % k] for k in range(1, 6))
        rion = ', '.join(cxx_float(r['rion%d' % k]) for k in range(1, 6))
        out.append('    {%s, %s, %s, %s, %s, %s, %s, {%s}, {%s}, %s, %s, %s},  // %s' % (
            cxx_string(r['symbol']), cxx_string(r['name']), r['z'], cxx_float(r['weight']),
            cxx_float(r['covalent']), cxx_float(r['waals']), cxx_float(r['volume']), oxid, rion,
            cxx_float(r['b']), cxx_float(r['incoherent']), cxx_float(r['absorption']), r['index']))
    body = ('#include "library/tables/element_scattering_data.hpp"\n\n'
            'namespace LTMD_Element_Scattering_Data::detail {\n\n'
            '// Symbol, name, Z, atomic weight, covalent radius, van der Waals radius, atomic volume,\n'
            '// oxidation states, ionic radii, b (1e-12 cm), incoherent and absorption cross-sections (barn).\n'
            'const std::array<Element_Row, Num_Chem_Info> Element_Rows = {{\n'
            + '\n'.join(out) + '\n}};\n\n}  // namespace LTMD_Element_Scattering_Data::detail\n')
    write_source('element_scattering_elements_data.cpp', '''
Entries of the element table, in table order (entry 1 first): elements 1 to 105, then
boron-11 (BS), the zero scatterer (ZE) and deuterium (D).

Sources: atomic weights of the IUPAC tables of standard atomic weights (several editions;
isotope masses for Tc, Pm and Po onwards except Th and U); covalent and van der Waals radii,
molar volumes, oxidation states and ionic radii as this library has always tabulated them;
neutron bound coherent scattering lengths and cross-sections from V. F. Sears (1992),
Neutron News 3(3), 26-37.
Generated by scripts/tables/element_table.py from scripts/tables/element_given.tsv.
''', body)


if __name__ == '__main__':
    main(__doc__, extract, generate)
