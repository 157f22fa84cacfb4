"""Writes neutron_oracle.tsv: cctbx's table of Neutron News 3(3) (1992) for the elements it
holds, the coherent length b in 1e-12 cm (fm / 10) and the absorption cross section in barn,
with the incoherent cross section in barn from periodictable's copy of the same table.

Run with /usr/bin/python3 from this folder; the element-table test reads the file.
"""
import periodictable
from cctbx.eltbx import neutron

SYMBOLS = ('H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn '
           'Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce '
           'Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn '
           'Fr Ra Ac Th Pa U Np Pu Am Cm').split()

with open('neutron_oracle.tsv', 'w') as out:
    out.write('z\tsymbol\tb\tabsorption\tincoherent\n')
    for z, symbol in enumerate(SYMBOLS, 1):
        try:
            t = neutron.neutron_news_1992_table(symbol, True)
        except (RuntimeError, ValueError):
            continue
        incoherent = periodictable.elements[z].neutron.incoherent
        out.write('%d\t%s\t%.5f\t%.5g\t%.5g\n' % (z, symbol, t.bound_coh_scatt_length().real / 10,
                                                 t.abs_cross_sect(), incoherent))
