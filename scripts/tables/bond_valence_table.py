#!/usr/bin/python3
"""The bond-valence data tables: ion data (183 rows), bond-valence-energy cations (132),
bond-valence parameters (247), soft bond-valence parameters with cut-offs (168), and the
36 references of the parameter sets.

  bond_valence_table.py generate    writes library/tables/bond_valence_data_*_data.cpp

Inputs, all beside this script:
  bond_valence_ions_given.tsv     the project's ion table: every key at its row, the values
                                  of the rows the project lists, and the effective radius
                                  alone of the rows whose radius it states;
  bond_valence_bvel_given.tsv     the same for the bond-valence-energy cation table;
  bond_valence_given.tsv          the 247 keys of the bond-valence table and the entries of
                                  the rows the project lists;
  bond_valence_cutoff_given.tsv   the 168 keys of the soft table and its listed entries;
  bond_valence.tsv                I. D. Brown's accumulated table of bond-valence
                                  parameters, laid out as the project's 247 rows;
  soft_bond_valence.tsv           S. Adams' softBV parameters (a later edition of the set);
  bond_valence_references.tsv     the texts of references 0 to 35.
How the two source tables were transcribed: README.md, "Data tables".

Rules the script applies:
  - rows of the ion and energy tables that the project does not list carry no values (no
    source of them is at hand): the key at its row, zeros, atomic number 0 or reference 0;
  - bond-valence table: the source's entries, the listed entries where the project lists
    them (they must agree); an entry whose source is not known cites reference 32; the
    three rows the source lacks carry no parameter;
  - soft table: the listed rows as the project lists them, the source's entries in the
    other rows; an unlisted cation-oxygen entry of a cation of the energy table cites 33
    (the cation-oxygen set), every other unlisted entry 34 (the softBV set); no
    coordination number is given for N-3;
  - a reference without a known text reads "reference not available".
Only the Python standard library is needed.
"""
from element_scattering_common import cxx_float, cxx_string, main, read_tsv, write_source

ANIONS = ['O-2', 'F-1', 'CL-1', 'BR-1', 'I-1', 'S-2', 'SE-2', 'TE-2', 'N-3', 'P-3', 'AS-3', 'H-1', 'O-1', 'SE-1']
NOT_AVAILABLE = 'reference not available'
UNKNOWN_SOURCE_REFERENCE = 32
CATION_OXYGEN_REFERENCE = 33
SOFT_SET_REFERENCE = 34
COUNTS = {'ions': 183, 'bvel': 132, 'bv': 247, 'soft': 168, 'references': 36}


def padded(key, width=4):
    assert len(key) <= width, key
    return key.ljust(width)


def check_keys(rows, count, name, width=4, unique=True, sorted_keys=False):
    assert [int(r['row']) for r in rows] == list(range(1, count + 1)), name
    keys = [r['key'] for r in rows]
    for k in keys:
        padded(k, width)
    if unique:
        assert len(set(keys)) == count, name + ': keys not distinct'
    else:   # the bond-valence table repeats one key: row 43 is a second "CF+3", never found
        repeated = [n for n, k in enumerate(keys, 1) if k in keys[:n - 1]]
        assert repeated == [43] and keys[42] == 'CF+3', (name, repeated)
        keys = keys[:42] + keys[43:]
    if sorted_keys:
        p = [padded(k, width) for k in keys]
        assert p == sorted(p), name + ': keys not in ascending byte order'


def ions():
    fields = ['atomic_number', 'charge', 'element_oxidation_state', 'atomic_mass', 'principal_quantum_number',
              'periodic_group', 'element_class', 'effective_radius', 'softness']
    rows = []
    for g in read_tsv('bond_valence_ions_given.tsv'):
        r = {'row': g['row'], 'key': g['symbol']}
        if g['atomic_number']:
            r['values'] = [g[f] for f in fields]
            charge = int(g['charge'])
            assert g['symbol'][-2:] == ('%+d' % charge if charge else '-0'), g['symbol']
        elif g['effective_radius']:
            # A row the project does not list in full, whose radius it states (the anions' own
            # radii, and a cation's radius, which is the same for all charges of its element).
            assert not any(g[f] for f in fields if f != 'effective_radius'), g['symbol']
            r['radius'] = g['effective_radius']
        rows.append(r)
    check_keys(rows, COUNTS['ions'], 'ion table')
    return rows


def bvel():
    fields = ['Nc', 'R0', 'cutoff', 'D0', 'Rmin', 'alpha']
    rows = []
    for g in read_tsv('bond_valence_bvel_given.tsv'):
        r = {'row': g['row'], 'key': g['symbol']}
        if g['reference']:
            r['values'] = [g[f] for f in fields]
            r['reference'] = int(g['reference'])
            assert r['reference'] == CATION_OXYGEN_REFERENCE, g['symbol']
            assert float(g['cutoff']) in (4.0, 4.5, 5.0, 5.5, 6.0, 6.5), g['symbol']
        rows.append(r)
    check_keys(rows, COUNTS['bvel'], 'energy cation table', width=5)
    return rows


def references():
    rows = read_tsv('bond_valence_references.tsv')
    assert [int(r['index']) for r in rows] == list(range(COUNTS['references'])), 'references'
    texts = [r['citation'].rstrip() or NOT_AVAILABLE for r in rows]
    assert texts[0] == 'Unknown'
    for t in texts:
        assert len(t) <= 79, t
    return texts


def entries_by_row(tsv):
    """Rows of a source or listing: row number -> (key, {anion: entry})."""
    out = {}
    for e in read_tsv(tsv):
        n = int(e['row'])
        key = e['cation']
        if n in out:
            assert out[n][0] == key, (tsv, n, key)
        else:
            out[n] = (key, {})
        if e['anion']:
            assert e['anion'] in ANIONS, (tsv, n, e['anion'])
            assert e['anion'] not in out[n][1], (tsv, n, e['anion'])
            out[n][1][e['anion']] = e
    return out


def number(text):
    return text.strip().replace(',', '.')   # two R0 values of the source have a decimal comma


def bond_valence():
    given = entries_by_row('bond_valence_given.tsv')
    source = entries_by_row('bond_valence.tsv')
    rows = []
    for n in range(1, COUNTS['bv'] + 1):
        key, listed = given[n]
        assert n in source and source[n][0] == key, ('bond-valence source row', n, key)
        r0, b, ref = ['0.0'] * 14, ['0.37'] * 14, [0] * 14
        for anion, e in source[n][1].items():
            if not e['R0']:
                continue
            j = ANIONS.index(anion)
            r0[j], b[j] = number(e['R0']), number(e['b'])
            ref[j] = int(e['ref_index']) if e['ref_index'] else UNKNOWN_SOURCE_REFERENCE
        for anion, e in listed.items():
            j = ANIONS.index(anion)
            if (float(r0[j]), float(b[j]), ref[j]) != (float(e['R0']), float(e['b']), int(e['ref_index'])):
                print('bond-valence row %d %s %s: listed entry kept, source differs' % (n, key, anion))
            r0[j], b[j], ref[j] = e['R0'], e['b'], int(e['ref_index'])
        if listed:   # a listed row holds only the listed entries
            for j, anion in enumerate(ANIONS):
                assert anion in listed or ref[j] == 0, ('unlisted entry in a listed row', n, key, anion)
        for j in range(14):
            assert (float(r0[j]) != 0.0) == (ref[j] != 0), (n, key, ANIONS[j])
        rows.append({'row': n, 'key': key, 'r0': r0, 'b': b, 'ref': ref})
    check_keys(rows, COUNTS['bv'], 'bond-valence table', unique=False, sorted_keys=True)
    return rows


def soft(bvel_keys):
    given = entries_by_row('bond_valence_cutoff_given.tsv')
    source = entries_by_row('soft_bond_valence.tsv')
    rows = []
    differing = {}
    for n in range(1, COUNTS['soft'] + 1):
        key, listed = given[n]
        assert n in source and source[n][0] == key, ('soft source row', n, key)
        r0, b, cn, cut, ref = ['0.0'] * 14, ['0.0'] * 14, ['0.0'] * 14, ['0.0'] * 14, [0] * 14
        # A listed row is given whole: its other columns are empty.
        for anion, e in (listed or source[n][1]).items():
            j = ANIONS.index(anion)
            r0[j], b[j], cn[j], cut[j] = e['R0'], e['b'], e['coordination'], e['cutoff']
            if listed:
                ref[j] = int(e['ref_index'])
                other = source[n][1].get(anion)
                for c in ('R0', 'b', 'coordination', 'cutoff'):
                    if not other or float(other[c]) != float(e[c]):
                        differing[c] = differing.get(c, 0) + 1
            elif anion == 'O-2' and key in bvel_keys:
                ref[j] = CATION_OXYGEN_REFERENCE
            else:
                ref[j] = SOFT_SET_REFERENCE
            if anion == 'N-3':
                cn[j] = '0.0'
        for j in range(14):
            if ref[j]:
                assert float(r0[j]) > 0 and float(b[j]) > 0 and float(cut[j]) > 0, (n, key, ANIONS[j])
                assert float(cut[j]) * 2 == int(float(cut[j]) * 2) and 4.0 <= float(cut[j]) <= 8.0, (n, key)
                assert j < 9, (n, key, ANIONS[j])
        assert any(ref), (n, key)
        rows.append({'row': n, 'key': key, 'r0': r0, 'b': b, 'cn': cn, 'cut': cut, 'ref': ref})
    check_keys(rows, COUNTS['soft'], 'soft table', sorted_keys=True)
    print('soft table: listed entries kept where the source differs (entries per value):', differing)
    return rows


def floats(values):
    return '{' + ', '.join(cxx_float(v) for v in values) + '}'


def ints(values):
    return '{' + ', '.join(str(v) for v in values) + '}'


def generate():
    ion_rows = ions()
    bvel_rows = bvel()
    texts = references()
    bv_rows = bond_valence()
    soft_rows = soft({r['key'] for r in bvel_rows})
    ion_keys = {r['key'] for r in ion_rows}
    for r in soft_rows:
        assert r['key'] in ion_keys, ('soft cation without an ion row', r['key'])
    for r in bv_rows + soft_rows:
        for j, k in enumerate(r['ref']):
            assert 0 <= k < len(texts), (r['key'], ANIONS[j], k)

    # Ion data table.
    lines = []
    for r in ion_rows:
        v = r.get('values')
        if v:
            cells = [v[0], cxx_string(r['key']), v[1], v[2], cxx_float(v[3]), v[4], v[5], v[6],
                     cxx_float(v[7]), cxx_float(v[8])]
        else:
            cells = ['0', cxx_string(r['key']), '0', '0', '0.0f', '0', '0', '0', cxx_float(r.get('radius', '0.0')),
                     '0.0f']
        lines.append('    {%s},  // %s' % (', '.join(str(c) for c in cells), r['row']))
    write_source('bond_valence_data_ions_data.cpp', '''
Rows of the ion data table, in table order: the ionic properties that accompany the soft
bond-valence parameter set. Rows with atomic number 0 keep their key and carry no values
but, where it is known, the effective radius: only the rows this project lists are known here.
Generated by scripts/tables/bond_valence_table.py from scripts/tables/bond_valence_ions_given.tsv.
''', '#include "library/tables/bond_valence_data.hpp"\n\n'
         'namespace LTMD_Bond_Valence_Data::detail {\n\n'
         '// Atomic number, symbol, charge, element oxidation state, atomic mass, principal quantum\n'
         '// number, periodic group, element class, effective radius (angstrom), softness (1/eV).\n'
         'const std::array<Ion_Row, Ion_Data_Table_Size> Ion_Rows = {{\n' + '\n'.join(lines) +
         '\n}};\n\n}  // namespace LTMD_Bond_Valence_Data::detail\n')

    # Bond-valence-energy cation table.
    lines = []
    for r in bvel_rows:
        v = r.get('values')
        cells = [cxx_string(r['key'])] + ([cxx_float(x) for x in v] + [str(r['reference'])] if v
                                          else ['0.0f'] * 6 + ['0'])
        lines.append('    {%s},  // %s' % (', '.join(cells), r['row']))
    write_source('bond_valence_data_bvel_data.cpp', '''
Rows of the bond-valence-energy cation table (cation-oxygen pairs), in table order: the
bond-valence-energy-landscape parameter set of Adams & Rao (2011), reference 33. Rows with
reference 0 keep their key and carry no values: only the rows this project lists are known here.
Generated by scripts/tables/bond_valence_table.py from scripts/tables/bond_valence_bvel_given.tsv.
''', '#include "library/tables/bond_valence_data.hpp"\n\n'
         'namespace LTMD_Bond_Valence_Data::detail {\n\n'
         '// Key; Nc, R0 (angstrom), cut-off (angstrom), D0 (eV), Rmin (angstrom), alpha (1/angstrom);\n'
         '// reference.\n'
         'const std::array<Bvel_Row, Bvel_Cation_Table_Size> Bvel_Rows = {{\n' + '\n'.join(lines) +
         '\n}};\n\n}  // namespace LTMD_Bond_Valence_Data::detail\n')

    # References.
    lines = ['    %s,  // %d' % (cxx_string(t), i) for i, t in enumerate(texts)]
    write_source('bond_valence_data_references_data.cpp', '''
References of the bond-valence parameter sets, entries 0 to 35. Entries 1 to 31 are the
reference list of I. D. Brown's accumulated table (2009 edition), 33 to 35 the sets of the
soft and energy tables; entry 32 is a source no copy of the table names.
Generated by scripts/tables/bond_valence_table.py from scripts/tables/bond_valence_references.tsv.
''', '#include "library/tables/bond_valence_data.hpp"\n\n'
         'namespace LTMD_Bond_Valence_Data {\n\n'
         'const std::array<std::string_view, Bond_Valence_Reference_Count> Bond_Valence_References = {\n' +
         '\n'.join(lines) + '\n};\n\n}  // namespace LTMD_Bond_Valence_Data\n')

    # Bond-valence table.
    lines = []
    for r in bv_rows:
        lines.append('    {%s,  // %d\n     %s,\n     %s,\n     %s},'
                     % (cxx_string(r['key']), r['row'], floats(r['r0']), floats(r['b']), ints(r['ref'])))
    write_source('bond_valence_data_table_data.cpp', '''
Rows of the bond-valence table, in table order: R0 and b (angstrom) of s = exp((R0 - d) / b)
and the reference of each entry, for the anions O-2 F-1 CL-1 BR-1 I-1 S-2 SE-2 TE-2 N-3 P-3
AS-3 H-1 O-1 SE-1. Source: I. D. Brown, Accumulated Table of Bond Valence Parameters (IUCr),
2009 edition, the first entry of each run of one cation; rows BI+2, O+2 and SN+3 are in no
copy of it and carry no parameter. An empty entry is R0 0.0, b 0.37, reference 0.
Terms of use of the source table, from its header: "This table may be used and distributed
without fee for non-profit purposes providing 1) that this copyright notice is included and
2) no fee is charged for the table and 3) details of any changes made in this list by anyone
other than the copyright owner are suitably noted in the _audit_update record. Please consult
the copyright owner regarding any other uses. The copyright is owned by I. David Brown,
Brockhouse Institute for Materials Research, McMaster University, Hamilton, Ontario Canada."
Changes made here: the 14 anions selected, the first entry of each run of one cation kept,
entries of references after the 31st left out, laid out as rows of 14 columns.
Generated by scripts/tables/bond_valence_table.py from scripts/tables/bond_valence_given.tsv
and the transcription bond_valence.tsv of Brown's table.
''', '#include "library/tables/bond_valence_data.hpp"\n\n'
         'namespace LTMD_Bond_Valence_Data::detail {\n\n'
         '// Key; R0; b; reference index.\n'
         'const std::array<Bond_Valence_Row_Data, Bond_Valence_Table_Size> Bond_Valence_Rows = {{\n' +
         '\n'.join(lines) + '\n}};\n\n}  // namespace LTMD_Bond_Valence_Data::detail\n')

    # Soft table.
    lines = []
    for r in soft_rows:
        lines.append('    {%s,  // %d\n     %s,\n     %s,\n     %s,\n     %s,\n     %s},'
                     % (cxx_string(r['key']), r['row'], floats(r['r0']), floats(r['b']), floats(r['cn']),
                        floats(r['cut']), ints(r['ref'])))
    write_source('bond_valence_data_cutoff_data.cpp', '''
Rows of the soft bond-valence table with cut-offs, in table order: R0, b (angstrom), average
coordination number, cut-off distance (angstrom) and reference of each entry, same anion
columns as the bond-valence table. Source: S. Adams' softBV parameters (Chen & Adams 2017
edition) where this project lists no entry; no coordination number for N-3. An empty entry
is all zeros.
Generated by scripts/tables/bond_valence_table.py from scripts/tables/bond_valence_cutoff_given.tsv
and the transcription soft_bond_valence.tsv of the softBV parameter file.
''', '#include "library/tables/bond_valence_data.hpp"\n\n'
         'namespace LTMD_Bond_Valence_Data::detail {\n\n'
         '// Key; R0; b; coordination number; cut-off; reference index.\n'
         'const std::array<Bond_Valence_Cutoff_Row_Data, Bond_Valence_Cutoff_Table_Size> Bond_Valence_Cutoff_Rows = {{\n' +
         '\n'.join(lines) + '\n}};\n\n}  // namespace LTMD_Bond_Valence_Data::detail\n')

    def count(rows, pred):
        return sum(1 for r in rows if pred(r))
    print('ion rows with values %d of %d' % (count(ion_rows, lambda r: 'values' in r), len(ion_rows)))
    print('energy cation rows with values %d of %d' % (count(bvel_rows, lambda r: 'values' in r), len(bvel_rows)))
    print('bond-valence parameters %d, rows without any %d'
          % (sum(sum(1 for k in r['ref'] if k) for r in bv_rows), count(bv_rows, lambda r: not any(r['ref']))))
    print('bond-valence parameters per column', [sum(1 for r in bv_rows if r['ref'][j]) for j in range(14)])
    print('soft entries %d, per column %s, references 33/34/35: %s'
          % (sum(sum(1 for k in r['ref'] if k) for r in soft_rows),
             [sum(1 for r in soft_rows if r['ref'][j]) for j in range(14)],
             [sum(r['ref'].count(k) for r in soft_rows) for k in (33, 34, 35)]))


if __name__ == '__main__':
    main(__doc__, generate)
