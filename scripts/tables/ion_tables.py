"""Writes the calculator's ion tables (calculator/elements/ionic_radii_data.cpp and
calculator/elements/magnetic_ions_data.cpp).

Run with /usr/bin/python3 from the repository root:
    /usr/bin/python3 scripts/tables/ion_tables.py

Sources:
- effective ionic radii: R. D. Shannon, Acta Cryst. A32, 751-767 (1976). The row keys (ion,
  configuration, coordination, spin) and their order are the list ION_KEYS below; crystal and
  ionic radii come from pymatgen's periodic_table.json ("Shannon radii"), except the rows under
  RADII_GIVEN, which are kept as listed. A key that neither holds keeps no radius.
- magnetic ions: the 3d and 4f rows under MAG_3D_ROWS and MAG_4F_ROWS (texts as printed by the
  MAG report); the measured 3d moments are those of Kittel's table of the iron-group ions
  (Introduction to Solid State Physics, chapter on paramagnetism). The script checks the Lande
  factors and the moments against their formulas, and the measured moment of an S-state ion
  against its spin-only moment.
"""
import json
import math
import os
import sys
from fractions import Fraction

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'calculator', 'elements')

# One line per symbol: "ION CONFIGURATION: CN[ SPIN], ...; ION CONFIGURATION: ...".
# "(blank)" stands for an empty configuration.
ION_KEYS = """\
AC+3 6p6: VI
AG+1 4d10: II, IV, IVsq, V, VI, VIII; AG+2 4d9: IVsq, VI; AG+3 4d8: IVsq
AL+3 2p6: IV, V, VI
AM+2 5f7: VII, VIII, IX; AM+3 5f6: VI, VIII; AM+4 5f5: VI, VIII
AS+3 4s2: VI; AS+5 3d10: IV, VI
AT+7 5d10: VI
AU+1 5d10: VI; AU+3 5d8: IVsq, VI; AU+5 5d6: VI
B+3 1s2: III, IV, VI
BA+2 5p6: VI, VII, VIII, IX, X, XI, XII
BE+2 1s2: III, IV, VI
BI+3 6s2: V, VI, VIII; BI+5 5d10: VI
BK+3 5f8: VI; BK+4 5f7: VI, VIII
BR-1 4p6: VI; BR+3 4p2: IVsq; BR+5 4s2: IIIpy; BR+7 3d10: IV, VI
C+4 1s2: III, IV, VI
CA+2 3p6: VI, VII, VIII, IX, X, XII
CD+2 4d10: IV, V, VI, VII, VIII, XII
CE+3 6s1: VI, VII, VIII, IX, X, XII; CE+4 5p6: VI, VIII, X, XII
CF+3 6d1: VI; CF+4 5f8: VI, VIII
CL-1 3p6: VI; CL+5 3s2: IIIpy; CL+7 2p6: IV, VI
CM+3 5f7: VI; CM+4 5f6: VI, VIII
CO+2 3d7: IV HS, V, VI LS, VI HS, VIII; CO+3 3d6: VI LS, VI HS; CO+4 3d5: IV, VI HS
CR+2 3d4: VI LS, VI HS; CR+3 3d3: VI; CR+4 3d2: IV, VI; CR+5 3d1: IV, VI, VIII; CR+6 3p6: IV, VI
CS+1 5p6: VI, VIII, IX, X, XI, XII
CU+1 3d10: II, IV, VI; CU+2 3d9: IV, IVsq, V, VI; CU+3 3d8: VI LS
D+1 1s0: II
DY+2 4f10: VI, VII, VIII; DY+3 4f9: VI, VII, VIII, IX
ER+3 4f11: VI, VII, VIII, IX
EU+2 4f7: VI, VII, VIII, IX, X; EU+3 4f6: VI, VII, VIII, IX
F-1 2p6: II, III, IV, VI; F+7 1s2: VI
FE+2 3d6: IV HS, IVsq HS, VI LS, VI HS, VIII HS; FE+3 3d5: IV HS, V, VI LS, VI HS, VIII HS; FE+4 3d4: VI; FE+6 3d2: IV
FR+1 6p6: VI
GA+3 3d10: IV, V, VI
GD+3 4f7: VI, VII, VIII, IX
GE+2 4s2: VI; GE+4 3d10: IV, VI
H+1 1s0: I, II
HF+4 4f14: IV, VI, VII, VIII
HG+1 6s1: III, VI; HG+2 5d10: II, IV, VI, VIII
HO+3 4f10: VI, VIII, IX, X
I-1 5p6: VI; I+5 5s2: IIIpy, VI; I+7 4d10: IV, VI
IN+3 4d10: IV, VI, VIII
IR+3 5d6: VI; IR+4 5d5: VI; IR+5 5d4: VI
K+1 3p6: IV, VI, VII, VIII, IX, X, XII
LA+3 4d10: VI, VII, VIII, IX, X, XII
LI+1 1s2: IV, VI, VIII
LU+3 4f14: VI, VIII, IX
MG+2 2p6: IV, V, VI, VIII
MN+2 3d5: IV HS, V HS, VI LS, VI HS, VII HS, VIII; MN+3 3d4: V, VI LS, VI HS; MN+4 3d3: IV, VI; MN+5 3d2: IV; MN+6 3d1: IV; MN+7 3p6: IV, VI
MO+3 4d3: VI; MO+4 4d2: VI; MO+5 4d1: IV, VI; MO+6 4p6: IV, V, VI, VII
N-3 2p6: IV; N+3 2s2: VI; N+5 1s2: III, VI
NA+1 2p6: IV, V, VI, VII, VIII, IX, XII
NB+3 4d2: VI; NB+4 4d1: VI, VIII; NB+5 4p6: IV, VI, VII, VIII
ND+2 4f4: VIII, IX; ND+3 4f3: VI, VIII, IX, XII
NI+2 3d8: IV, IVsq, V, VI; NI+3 3d7: VI LS, VI HS; NI+4 3d6: VI LS
NO+2 5f14: VI
NP+2 5f5: VI; NP+3 5f4: VI; NP+4 5f3: VI, VIII; NP+5 5f2: VI; NP+6 5f1: VI; NP+7 6p6: VI
O-2 2p6: II, III, IV, VI, VIII
OH-1 (blank): II, III, IV, VI
OS+4 5d4: VI; OS+5 5d3: VI; OS+6 5d2: V, VI; OS+7 5d1: VI; OS+8 5p6: IV
P+3 3s2: VI; P+5 2p6: IV, V, VI
PA+3 5f2: VI; PA+4 6d1: VI, VIII; PA+5 6p6: VI, VIII, IX
PB+2 6s2: IVpy, VI, VII, VIII, IX, X, XI, XII; PB+4 4d10: IV, V, VI, VIII
PD+1 4d9: II; PD+2 4d8: IVsq, VI; PD+3 4d7: VI; PD+4 4d6: VI
PM+3 4f4: VI, VIII, IX
PO+4 6s2: VI, VIII; PO+6 5d10: VI
PR+3 4f2: VI, VIII, IX; PR+4 4f1: VI, VIII
PT+2 5d8: IVsq, VI; PT+4 5d6: VI; PT+5 5d5: VI
PU+3 5f5: VI; PU+4 5f4: VI, VIII; PU+5 5f3: VI; PU+6 5f2: VI
RA+2 6p6: VIII, XII
RB+1 4p6: VI, VII, VIII, IX, X, XI, XII, XIV
RE+4 5d3: VI; RE+5 5d2: VI; RE+6 5d1: VI; RE+7 5p6: IV, VI
RH+3 4d6: VI; RH+4 4d5: VI; RH+5 5d4: VI
RU+3 4d5: VI; RU+4 4d4: VI; RU+5 4d3: VI; RU+7 4d1: VI; RU+8 4p6: IV
S-2 3p6: VI; S+4 3s2: VI; S+6 2p6: IV, VI
SB+3 5s2: IVpy, V, VI; SB+5 4d10: VI
SC+3 3p6: VI, VIII
SE-2 4p6: VI; SE+4 4s2: VI; SE+6 3d10: IV, VI
SI+4 2p6: IV, VI
SM+2 4f6: VII, VIII, IX; SM+3 4f5: VI, VII, VIII, IX, XII
SN+4 4d10: IV, V, VI, VII, VIII
SR+2 4p6: VI, VII, VIII, IX, X, XII
TA+3 5d2: VI; TA+4 5d1: VI; TA+5 5p6: VI, VII, VIII
TB+3 4f8: VI, VII, VIII, IX; TB+4 4f7: VI, VIII
TC+4 4d3: VI; TC+5 4d2: VI; TC+7 4p6: IV, VI
TE-2 5p6: VI; TE+4 5s2: III, IV, VI; TE+6 4d10: IV, VI
TH+4 6p6: VI, VIII, IX, X, XI, XII
TI+2 3d2: VI; TI+3 3d1: VI; TI+4 3p6: IV, V, VI, VIII
TL+1 6s2: VI, VIII, XII; TL+3 5d10: IV, VI, VIII
TM+2 4f13: VI, VII; TM+3 4f12: VI, VIII, IX
U+3 5f3: VI; U+4 5f2: VI, VII, VIII, IX, XII; U+5 5f1: VI, VII; U+6 6p6: II, IV, VI, VII, VIII
V+2 3d3: VI; V+3 3d2: VI; V+4 3d1: V, VI, VIII; V+5 3p6: IV, V, VI
W+4 5d2: VI; W+5 5d1: VI; W+6 5p6: IV, V, VI
XE+8 4d10: IV, VI
Y+3 4p6: VI, VII, VIII, IX
YB+2 4f14: VI, VII, VIII; YB+3 4f13: VI, VII, VIII, IX
ZN+2 3d10: IV, V, VI, VIII
ZR+4 4p6: IV, V, VI, VII, VIII, IX
"""

CN_RANK = ['I', 'II', 'III', 'IIIpy', 'IV', 'IVpy', 'IVsq', 'V', 'VI', 'VII', 'VIII', 'IX', 'X',
           'XI', 'XII', 'XIV']

# (ion, CN, SP): (CR, IR), kept as listed.
RADII_GIVEN = {
    ('AG+1', 'II', ''): (0.81, 0.67),
    ('AG+1', 'IV', ''): (1.14, 1.00),
    ('AG+1', 'IVsq', ''): (1.16, 1.02),
    ('CO+2', 'VI', 'LS'): (0.79, 0.65),
    ('CO+2', 'VI', 'HS'): (0.885, 0.745),
    ('FE+3', 'VI', 'HS'): (0.785, 0.645),
    ('MG+2', 'VI', ''): (0.86, 0.72),
    ('O-2', 'VI', ''): (1.26, 1.40),
    ('OH-1', 'VI', ''): (1.23, 1.37),
    ('H+1', 'I', ''): (-0.24, -0.38),
    ('D+1', 'II', ''): (0.04, -0.10),
    ('N+5', 'III', ''): (0.044, -0.104),
    ('PB+2', 'IVpy', ''): (1.12, 0.98),
    ('RB+1', 'XIV', ''): (1.97, 1.83),
    ('ZR+4', 'IX', ''): (1.03, 0.89),
}

MAG_3D_ROWS = [
    # ion, ec, level, g, p_calc_g, S, p_calc_S, p_exp
    ('Ti3+', '3d1', '2D3/2', '4/5', '1.55', '1/2', '1.73', '1.8'),
    ('V4+', '3d1', '2D3/2', '4/5', '1.55', '1/2', '1.73', '1.8'),
    ('V3+', '3d2', '3F2', '2/3', '1.63', '2/2', '2.83', '2.8'),
    ('Cr3+', '3d3', '4F3/2', '2/5', '0.77', '3/2', '3.87', '3.8'),
    ('V2+', '3d3', '4F3/2', '2/5', '0.77', '3/2', '3.87', '3.8'),
    ('Mn3+', '3d4', '5D0', '', '0', '4/2', '4.90', '4.9'),
    ('Cr2+', '3d4', '5D0', '', '0', '4/2', '4.90', '4.9'),
    ('Fe3+', '3d5', '6S5/2', '2', '5.92', '5/2', '5.92', '5.9'),
    ('Mn2+', '3d5', '6S5/2', '2', '5.92', '5/2', '5.92', '5.9'),
    ('Fe2+', '3d6', '5D4', '3/2', '6.70', '4/2', '4.90', '5.4'),
    ('Co2+', '3d7', '4F9/2', '4/3', '6.63', '3/2', '3.87', '4.8'),
    ('Ni2+', '3d8', '3F4', '5/4', '5.59', '2/2', '2.83', '3.2'),
    ('Cu2+', '3d9', '2D5/2', '6/5', '3.55', '1/2', '1.73', '1.9'),
]

MAG_4F_ROWS = [
    # ion, ec, level, L, S, J, g, p, gJ (p and gJ below 10 begin with one blank)
    ('Ce3+', '4f1', '2F5/2', '3', '1/2', '5/2', '0.857', ' 2.535', ' 2.14'),
    ('Pr3+', '4f2', '3H4', '5', '1', '4', '0.8', ' 3.577', ' 3.2'),
    ('Nd3+', '4f3', '4I9/2', '6', '3/2', '9/2', '0.727', ' 3.617', ' 3.27'),
    ('Pm3+', '4f4', '5I4', '6', '2', '4', '0.6', ' 2.68', ' 2.4'),
    ('Sm3+', '4f5', '6H5/2', '5', '5/2', '5/2', '0.286', ' 0.845', ' 0.71'),
    ('Eu3+', '4f6', '7F0', '3', '3', '0', '', ' 0', ''),
    ('Gd3+', '4f7', '8S7/2', '0', '7/2', '7/2', '2', ' 7.937', ' 7'),
    ('Tb3+', '4f8', '7F6', '3', '3', '6', '1.5', ' 9.72', ' 9'),
    ('Dy3+', '4f9', '6H15/2', '5', '5/2', '15/2', '1.33', '10.64', '10'),
    ('Ho3+', '4f10', '5I8', '6', '2', '8', '1.25', '10.607', '10'),
    ('Er3+', '4f11', '4I15/2', '6', '3/2', '15/2', '1.20', ' 9.58', ' 9'),
    ('Tm3+', '4f12', '3H6', '5', '1', '6', '1.166', ' 7.56', ' 7'),
    ('Yb3+', '4f13', '2F7/2', '3', '1/2', '7/2', '1.143', ' 4.536', ' 4'),
]

MAG_3D_WIDTHS = (4, 3, 5, 5, 4, 3, 4, 3)
MAG_4F_WIDTHS = (4, 4, 6, 1, 3, 4, 5, 6, 5)


def parse_keys():
    rows = []
    for line in ION_KEYS.strip().split('\n'):
        for part in line.split('; '):
            head, cns = part.split(': ')
            ion, ec = head.split(' ')
            if ec == '(blank)':
                ec = ''
            for item in cns.split(', '):
                cn, _, sp = item.partition(' ')
                rows.append((ion, ec, cn, sp))
    return rows


def ion_parts(ion):
    sign = '+' if '+' in ion else '-'
    symbol, charge = ion.split(sign)
    return symbol, int(sign + charge)


def sort_key(row):
    ion, _, cn, sp = row
    symbol, charge = ion_parts(ion)
    return (symbol, charge, CN_RANK.index(cn), {'LS': 0, '': 1, 'HS': 2}[sp])


def pymatgen_radii():
    import pymatgen.core
    path = os.path.join(os.path.dirname(pymatgen.core.__file__), 'periodic_table.json')
    with open(path) as f:
        data = json.load(f)
    radii = {}
    for symbol, element in data.items():
        for charge, by_cn in element.get('Shannon radii', {}).items():
            ion = '%s%+d' % (symbol.upper(), int(charge))
            for cn, by_spin in by_cn.items():
                cn = cn.replace('SQ', 'sq').replace('PY', 'py')
                for spin, values in by_spin.items():
                    sp = {'': '', 'High Spin': 'HS', 'Low Spin': 'LS'}[spin]
                    radii[(ion, cn, sp)] = (values['crystal_radius'], values['ionic_radius'])
    return radii


def shannon_rows():
    keys = parse_keys()
    assert len(keys) == 495, len(keys)
    assert keys == sorted(keys, key=sort_key), 'row keys out of order'
    assert len({(k[0], k[2], k[3]) for k in keys}) == 495, 'duplicate key'
    ions = {k[0] for k in keys}
    assert len(ions) == 206 and len({ion_parts(i)[0] for i in ions}) == 96
    source = pymatgen_radii()
    rows, missing, differ = [], [], []
    for ion, ec, cn, sp in keys:
        key = (ion, cn, sp)
        found = source.get(key)
        if key in RADII_GIVEN:
            if found is not None and tuple(found) != RADII_GIVEN[key]:
                differ.append((key, found, RADII_GIVEN[key]))
            found = RADII_GIVEN[key]
        if found is None:
            missing.append(key)
        rows.append((ion, ec, cn, sp, found))
    for key, package, kept in differ:
        print('kept as listed: %s %s %s package %s listed %s' % (key + (package, kept)), file=sys.stderr)
    for key in missing:
        print('no radius: %s %s %s' % key, file=sys.stderr)
    for ion, ec, cn, sp, radii in rows:
        if radii is None or (ion, cn) == ('N+5', 'III'):
            continue
        shift = 0.14 if '+' in ion else -0.14
        if abs(radii[0] - radii[1] - shift) > 0.0015:
            print('CR - IR off: %s %s %s %s' % (ion, cn, sp, radii), file=sys.stderr)
    return rows


def number(value):
    text = repr(float(value))
    return text + 'f'


def write_shannon(rows):
    import pymatgen.core
    lines = [
        '// Effective ionic and crystal radii (angstrom), 495 rows by ion, coordination and spin.',
        '//',
        '// R. D. Shannon, Acta Cryst. A32, 751-767 (1976); radii read from pymatgen\'s',
        '// periodic_table.json (pymatgen %s), a few rows kept as the published table lists them.'
        % pymatgen.core.__version__,
        '// Rows without a radius here hold the key alone.',
        '// Generated by scripts/tables/ion_tables.py.',
        '// Do not edit by hand: change the script and run it again.',
        '',
        '#include "calculator/elements/ionic_radii.hpp"',
        '',
        'namespace Calculator::Ionic_Radii_Data {',
        '',
        '// ion, ec, CN, SP, CR, IR, radii known',
        'const std::array<Shannon_Row, Shannon_Row_Count> Shannon_Rows = {{',
    ]
    for ion, ec, cn, sp, radii in rows:
        if radii is None:
            lines.append('    {"%s", "%s", "%s", "%s", 0.0f, 0.0f, false},' % (ion, ec, cn, sp))
        else:
            lines.append('    {"%s", "%s", "%s", "%s", %s, %s, true},'
                         % (ion, ec, cn, sp, number(radii[0]), number(radii[1])))
    lines += ['}};', '', '}  // namespace Calculator::Ionic_Radii_Data', '']
    with open(os.path.join(OUT, 'ionic_radii_data.cpp'), 'w') as f:
        f.write('\n'.join(lines))


def fraction(text):
    return Fraction(text) if text else Fraction(0)


LETTERS = 'SPDFGHI'


def check_magnetic():
    for row in MAG_3D_ROWS:
        assert all(len(t) <= w for t, w in zip(row, MAG_3D_WIDTHS)), row
        ion, ec, level, g, pg, s, ps, p_exp = row
        n = int(ec[2:])
        spin = fraction(s)
        assert spin == Fraction(min(n, 10 - n), 2)
        mult = int(level[0])
        big_l = LETTERS.index(level[1])
        j = fraction(level[2:])
        assert mult == 2 * spin + 1
        check_moments(ion, big_l, spin, j, g, pg)
        assert abs(float(ps) - 2 * math.sqrt(spin * (spin + 1))) < 0.006, ion
        # An S-state ion (3d5) carries no orbital moment to quench: its measured moment is the
        # spin-only one.
        if big_l == 0:
            assert abs(float(p_exp) - float(ps)) < 0.1, (ion, p_exp, ps)
    for row in MAG_4F_ROWS:
        assert all(len(t) <= w for t, w in zip(row, MAG_4F_WIDTHS)), row
        ion, ec, level, l_text, s, j_text, g, p, gj = row
        big_l, spin, j = int(l_text), fraction(s), fraction(j_text)
        assert LETTERS[big_l] == level[1] and int(level[0]) == 2 * spin + 1
        assert fraction(level[2:]) == j, ion
        check_moments(ion, big_l, spin, j, g, p)
        if j:
            assert abs(float(gj) - float(g) * float(j)) < 0.03, ion


def check_moments(ion, big_l, spin, j, g, p):
    if j == 0:
        assert g == '' and p.strip() == '0', ion
        return
    lande = 1 + (j * (j + 1) + spin * (spin + 1) - big_l * (big_l + 1)) / (2 * j * (j + 1))
    assert abs(float(fraction(g)) - float(lande)) < 0.006, (ion, g, lande)
    moment = float(lande) * math.sqrt(j * (j + 1))
    assert abs(float(p) - moment) < 0.011, (ion, p, moment)


def write_magnetic():
    def row_text(row):
        return '    {' + ', '.join('"%s"' % t for t in row) + '},'
    lines = [
        '// The free 3d and 4f magnetic ions: configuration, ground level, Lande factor, quantum',
        '// numbers and effective moments (Bohr magnetons), held as the MAG report prints them.',
        '//',
        '// Ground levels by Hund\'s rules; g = 1 + [J(J+1) + S(S+1) - L(L+1)] / [2J(J+1)],',
        '// p = g sqrt(J(J+1)), spin-only 2 sqrt(S(S+1)); measured moments as tabulated in',
        '// Kittel, Introduction to Solid State Physics (chapter on paramagnetism).',
        '// Generated by scripts/tables/ion_tables.py.',
        '// Do not edit by hand: change the script and run it again.',
        '',
        '#include "calculator/elements/magnetic_ions.hpp"',
        '',
        'namespace Calculator::Magnetic_Ion_Data {',
        '',
        '// ion, ec, level, g, p_calc_g, S, p_calc_S, p_exp',
        'const std::array<Mag_3D_Row, Mag_Row_Count> Mag_3D_Rows = {{',
    ] + [row_text(r) for r in MAG_3D_ROWS] + [
        '}};',
        '',
        '// ion, ec, level, L, S, J, g, p, gJ',
        'const std::array<Mag_4F_Row, Mag_Row_Count> Mag_4F_Rows = {{',
    ] + [row_text(r) for r in MAG_4F_ROWS] + [
        '}};', '', '}  // namespace Calculator::Magnetic_Ion_Data', '']
    with open(os.path.join(OUT, 'magnetic_ions_data.cpp'), 'w') as f:
        f.write('\n'.join(lines))


def main():
    check_magnetic()
    write_magnetic()
    write_shannon(shannon_rows())


if __name__ == '__main__':
    main()
