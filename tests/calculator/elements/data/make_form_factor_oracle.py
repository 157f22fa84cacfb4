"""Writes form_factor_oracle.tsv: cctbx's International Tables (1992) form-factor coefficients of
a few atoms and ions, and f0 at s = 0, 0.02, ..., 1.50 per angstrom computed by cctbx.

Run with /usr/bin/python3 from this folder; the X-ray report test reads the file.
Columns: key (the calculator's label), then either "coef" and a1 b1 a2 b2 a3 b3 a4 b4 c, or
"f0", s and f0(s).
"""
from cctbx.eltbx import xray_scattering

LABELS = (('Cu+2', 'Cu2+'), ('Fe', 'Fe'), ('H-1', 'H1-'), ('O-1', 'O1-'))

with open('form_factor_oracle.tsv', 'w') as out:
    for key, label in LABELS:
        g = xray_scattering.it1992(label, True).fetch()
        a, b = g.array_of_a(), g.array_of_b()
        values = [v for pair in zip(a, b) for v in pair] + [g.c()]
        out.write('%s\tcoef\t%s\n' % (key, '\t'.join('%.6g' % v for v in values)))
        for i in range(76):
            s = 0.02 * i
            out.write('%s\tf0\t%.2f\t%.6f\n' % (key, s, g.at_stol(s)))
