"""Writes silicon_pattern_oracle.txt: the reflections of silicon (a = 5.4309 A, F d -3 m origin 2,
Si on 8a, Biso 0.5) from 20 to 60 degrees 2theta at 1.5406 A, with gemmi's structure factors
(Cromer-Liberman f' at that wavelength): h k l, multiplicity, 2theta, |F|/|F(111)| and
100 I/Imax with I = multiplicity x Lp x |F|^2, Lp = (1 + 0.79 cos^2 2theta)/(2 sin^2 theta cos theta).
Run with /usr/bin/python3; the tests read the fixture only."""
import math
import os

import gemmi

WAVE = 1.5406
st = gemmi.SmallStructure()
st.cell = gemmi.UnitCell(5.4309, 5.4309, 5.4309, 90, 90, 90)
st.spacegroup_hm = 'F d -3 m:2'
site = gemmi.SmallStructure.Site()
site.label = 'Si1'
site.element = gemmi.Element('Si')
site.fract = gemmi.Fractional(0.125, 0.125, 0.125)
site.occ = 1.0
site.u_iso = 0.5 / (8 * math.pi ** 2)
st.add_site(site)
st.setup_cell_images()
calc = gemmi.StructureFactorCalculatorX(st.cell)
calc.addends.clear()
calc.addends.add_cl_fprime(gemmi.hc / WAVE)

rows = []
for hkl, mult in [((1, 1, 1), 8), ((2, 2, 0), 12), ((3, 1, 1), 24), ((2, 2, 2), 8)]:
    d = st.cell.calculate_d(list(hkl))
    two_theta = 2 * math.degrees(math.asin(WAVE / (2 * d)))
    f = abs(calc.calculate_sf_from_small_structure(st, hkl))
    t = math.radians(two_theta)
    lp = (1 + 0.79 * math.cos(t) ** 2) / (2 * math.sin(t / 2) ** 2 * math.cos(t / 2))
    rows.append((hkl, mult, two_theta, f, mult * lp * f * f))
f111 = rows[0][3]
i_max = max(r[4] for r in rows)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'silicon_pattern_oracle.txt'), 'w') as out:
    out.write('# h k l mult 2theta |F|/|F(111)| 100*I/Imax (gemmi %s)\n' % gemmi.__version__)
    for hkl, mult, two_theta, f, i in rows:
        out.write('%d %d %d %d %.5f %.6f %.4f\n' % (*hkl, mult, two_theta, f / f111, 100 * i / i_max))
