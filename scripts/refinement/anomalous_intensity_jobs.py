#!/usr/bin/python3
"""Writes the X-ray integrated-intensity jobs whose anomalous dispersion must follow the
wavelength of their intensity file: anglesite, PbSO4 (P n m a, a = 8.48, b = 5.40, c = 6.96 A),
with lead as the strong anomalous scatterer.

F^2 is computed by cctbx (python3-cctbx): the direct structure-factor sum of cctbx.xray over the
unit cell, with the four-Gaussian form factors of International Tables Vol. C (table
"it1992") and f', f'' of every element from the Sasaki (1989) tables of cctbx.eltbx at the
wavelength of the file. No noise: the true model fits each file to the small differences
between those tables and the program's own (a few hundredths of an electron).

Run from the top of the tree:  /usr/bin/python3 scripts/refinement/anomalous_intensity_jobs.py
Writes to tests/refinement/data:
  anglesite_<anode>.int     F^2 and sigma (1 % + 1) for Mo (0.7107 A), Cu (1.5406) and Ag (0.5594)
  anglesite_sx.rcf          single-crystal refinement of the scale (the .int of the test beside it)
  anglesite_sa.rcf          simulated-annealing search of the general oxygen O3 (x, y, z)
  anglesite_anomalous.txt   the Sasaki f', f'' of every element at each wavelength
"""
import pathlib

from cctbx import adptbx, crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "data"

CELL = (8.48, 5.40, 6.96, 90.0, 90.0, 90.0)
SYMBOL = "P n m a"
# label, element, fractional position, B (A^2), occupancy of the control file (site
# multiplicity over the general one, 8)
ATOMS = [
    ("Pb", "Pb", (0.19, 0.25, 0.165), 1.0, 0.5),
    ("S", "S", (0.06, 0.25, 0.68), 0.5, 0.5),
    ("O1", "O", (0.91, 0.25, 0.59), 1.5, 0.5),
    ("O2", "O", (0.19, 0.25, 0.54), 1.5, 0.5),
    ("O3", "O", (0.08, 0.03, 0.81), 1.3, 1.0),
]
WAVELENGTHS = [("mo", 0.7107), ("cu", 1.5406), ("ag", 0.5594)]
S_MAX = 0.6  # sin(theta)/lambda of the shortest d


def structure(wavelength, cell=CELL, symbol=SYMBOL, atoms=ATOMS):
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    scatterers = flex.xray_scatterer()
    for label, element, site, b, _ in atoms:
        s = xray.scatterer(label=label, site=site, u=adptbx.b_as_u(b), scattering_type=element)
        if element != "H":  # the Sasaki tables begin at lithium; hydrogen's f', f'' are nil
            t = sasaki.table(element).at_angstrom(wavelength)
            s.fp, s.fdp = t.fp(), t.fdp()
        scatterers.append(s)
    xs = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
    xs.scattering_type_registry(table="it1992")
    return xs


def intensity_file(anode, wavelength):
    xs = structure(wavelength)
    indices = miller.build_set(xs.crystal_symmetry(), anomalous_flag=False, d_min=0.5 / S_MAX)
    f2 = indices.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().intensities()
    lines = [
        "Anglesite PbSO4, X-ray F2 by cctbx at %.4f A" % wavelength,
        "   (3i4,2f14.4,i3)",
        "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
        "%8.4f   0   0   0.0   0.0   0   0   0" % wavelength,
    ]
    count = 0
    for (h, k, l), v in sorted(zip(f2.indices(), f2.data())):
        if v < 1.0:
            continue
        lines.append("%4d%4d%4d%14.4f%14.4f%3d" % (h, k, l, v, 0.01 * v + 1.0, 1))
        count += 1
    lines.append("%4d%4d%4d%14.4f%14.4f%3d" % (0, 0, 0, 0.0, 0.0, 0))
    (OUT / ("anglesite_%s.int" % anode)).write_text("\n".join(lines) + "\n")
    return count


HEAD = """!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   0   0   1   0   0   0   0   0   0   0   0   0   0 %(nre)3d %(cry)3d   0   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
%(ncy)3d  0.01  1.00  1.00  1.00  1.00     0.0000   0.000000     0.0000   0.000   0.000
!
!
%(npar)8d    !Number of refined parameters
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
%(name)s
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
%(nat)4d   0   0 0.0 0.0 0.0   0   4   0   0   0%(atz)14.3f   0   0   1
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua   RMub   RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0   0   0   0   0   0  1.0000  1.0000  0.0000  0.0000    0      0       0       0
!
%(symbol)-26s<--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
"""

TAIL = """!-------> Scale, Extinction and  Cell Parameters for Pattern #  1
!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact
%(scale)9.5f     0.00000     0.00000     0.00000     0.00000     0.00000     1
%(scale_code)11.5f     0.000    0.000    0.000    0.000    0.000
!  Extinction Parameters
! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model
%(ext1)9.5f  %(ext2)9.5f    0.00000    0.00000    0.00000    0.00000    0.00000    %(model)d
%(ext1_code)9.3f %(ext2_code)9.3f     0.000     0.000     0.000     0.000     0.000
!     a          b         c        alpha      beta       gamma      #Cell Info
%(a)11.6f%(b)11.6f%(c)11.6f  90.000000  90.000000  90.000000
    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000
! x-Lambda/2  +          Not yet used parameters
  0.00000    0.00000    0.00000    0.00000    0.00000
     0.00       0.00       0.00       0.00       0.00
"""


def control_head(nre, cry, ncy, npar, name="PbSO4 anglesite", nat=5, atz=1213.036, symbol=SYMBOL):
    """The control file of a one-phase integrated-intensity job up to its atom lines."""
    return HEAD % dict(nre=nre, cry=cry, ncy=ncy, npar=npar, name=name, nat=nat, atz=atz, symbol=symbol)


def control_tail(scale, scale_code, ext=(0.0, 0.0), model=1, ext_codes=(0.0, 0.0), cell=CELL[:3]):
    """The scale, extinction, cell and lambda/2 lines that end it."""
    return TAIL % dict(scale=scale, scale_code=scale_code, ext1=ext[0], ext2=ext[1], model=model, ext1_code=ext_codes[0],
                       ext2_code=ext_codes[1], a=cell[0], b=cell[1], c=cell[2])


def atom_lines(codes):
    out = ""
    for label, element, (x, y, z), b, occ in ATOMS:
        c = codes.get(label, (0.0, 0.0, 0.0))
        out += "%-6s %-4s %9.5f%9.5f%9.5f%9.5f%9.5f   0   0   0    0\n" % (label, element.upper(), x, y, z, b, occ)
        out += "            %9.2f%9.2f%9.2f     0.00      0.00\n" % c
    return out


def control_files():
    sx = "Anglesite PbSO4, single-crystal X-ray intensities: the scale refined from the true model\n"
    sx += control_head(0, 1, 3, 1) + atom_lines({}) + control_tail(0.5, 11.0)
    (OUT / "anglesite_sx.rcf").write_text(sx)
    sa = "Anglesite PbSO4, simulated-annealing search of the general oxygen\n"
    sa += control_head(3, 3, 1, 3) + atom_lines({"O3": (11.0, 21.0, 31.0)}) + control_tail(1.0, 0.0)
    sa += """! Limits for selected parameters (+ steps & BoundCond for SA):
   1      0.0000      0.2000      0.0200   0  X_O3
   2      0.0000      0.2500      0.0200   0  Y_O3
   3      0.7000      0.9000      0.0200   0  Z_O3
!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random
  5.00000   0.9000   0.00500       40        2        0        12345
! NCyclM   Nsolu Num_Ref Nscalef  NAlgor
      30       3       0       1       0
! ISwap     Var-Real/Imag
       0       0
"""
    (OUT / "anglesite_sa.rcf").write_text(sa)


def anomalous_table():
    lines = ["# anode lambda element f' f'' (Sasaki tables of cctbx.eltbx)"]
    for anode, wavelength in WAVELENGTHS:
        for element in ("Pb", "S", "O"):
            t = sasaki.table(element).at_angstrom(wavelength)
            lines.append("%s %.4f %s %.4f %.4f" % (anode, wavelength, element.upper(), t.fp(), t.fdp()))
    (OUT / "anglesite_anomalous.txt").write_text("\n".join(lines) + "\n")


def main():
    for anode, wavelength in WAVELENGTHS:
        print(anode, intensity_file(anode, wavelength), "reflections")
    control_files()
    anomalous_table()


if __name__ == "__main__":
    main()
