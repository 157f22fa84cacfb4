#!/usr/bin/python3
"""Phases whose symmetry is given as a list of operators, with cctbx's structure factors.

For each group of the table below (one or more of every crystal family, the trigonal ones on
hexagonal axes among them) the script writes two neutron calculation jobs of refx with the
same atoms: <name>_ops.rcf gives the group as "P -1" with every operator of the group listed
(centring copies included) and Laue class 1 in the header, as magconvert writes a phase;
<name>_sym.rcf gives the group by its symbol. Both write the reflection list with F^2
(Hkl 2). <name>.f2 holds cctbx's values for every reflection of the range, one "P -1" half
sphere: h k l, F^2 (in the units of refx's list, 10^-24 cm^2 = 0.01 fm^2), the number of the family (its symmetry-equivalent set) and the
family's m F^2, so that a run can be checked reflection by reflection and family by family.

cr2o3.mcif is a magnetic CIF of Cr2O3 (R-3'c', k = 0, hexagonal axes) with the operators of
R -3 c from cctbx, its time reversal +1 for proper and -1 for improper rotations; cr2o3.f2
holds cctbx's nuclear values for it.

Given the directory of the built programs (build/apps), the script also writes
cr2o3_pattern.dat, the pattern a refinement of magconvert's file is tested on: magconvert's
job for cr2o3.mcif with the nuclear phase given by its symbol "R -3 c" instead of the
operator list, calculated by refx with counting noise (Dum 1; seeds from the clock).

Run from the top of the tree:
  /usr/bin/python3 scripts/refinement/operator_list_phases.py [build/apps]
It writes tests/refinement/console/data/operator_lists/; the tests read only those files.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex

OUT = os.path.join("tests", "refinement", "console", "data", "operator_lists")
WAVELENGTH = 1.56
TWO_THETA_MAX = 100.0
D_MIN = 0.99  # a little below the job's range, so that every listed reflection is in the table
D_MIN_CR2O3 = 0.85  # magconvert's range: 2theta up to 130 degrees at 1.56 A

# name, cctbx symbol, refx symbol, cell, atoms (label, type, x, y, z, Biso), operator form
# (1: matrix lines, 3: SYMM text lines)
CASES = [
    ("monoclinic", "P 1 21/c 1", "P 21/c", (5.10, 6.20, 7.30, 90, 101.3, 90),
     [("Fe1", "Fe", 0.120, 0.230, 0.340, 0.4), ("O1", "O", 0.410, 0.070, 0.290, 0.6)], 1),
    ("orthorhombic", "C m c m", "C m c m", (3.90, 10.20, 4.60, 90, 90, 90),
     [("Zn1", "Zn", 0.0, 0.130, 0.25, 0.5), ("O1", "O", 0.0, 0.310, 0.070, 0.7)], 3),
    ("tetragonal", "I -4 2 d", "I -4 2 d", (5.29, 5.29, 10.42, 90, 90, 90),
     [("Cu1", "Cu", 0.0, 0.0, 0.0, 0.5), ("Fe1", "Fe", 0.0, 0.0, 0.5, 0.4),
      ("S1", "S", 0.2575, 0.25, 0.125, 0.6)], 3),
    ("trigonal_p", "P 31 2 1", "P 31 2 1", (4.913, 4.913, 5.405, 90, 90, 120),
     [("Si1", "Si", 0.4697, 0.0, 1.0 / 3.0, 0.5), ("O1", "O", 0.4135, 0.2669, 0.7857, 0.8)], 1),
    ("rhombohedral", "R -3 c :H", "R -3 c", (4.959, 4.959, 13.5942, 90, 90, 120),
     [("Cr1", "Cr", 0.0, 0.0, 0.3475, 0.3), ("O1", "O", 0.3056, 0.0, 0.25, 0.4)], 3),
    ("rhombohedral_acentric", "R 3 m :H", "R 3 m", (4.10, 4.10, 20.30, 90, 90, 120),
     [("Bi1", "Bi", 0.0, 0.0, 0.1210, 0.6), ("Se1", "Se", 0.1670, -0.1670, 0.0610, 0.7)], 1),
    ("hexagonal", "P 63 m c", "P 63 m c", (3.2498, 3.2498, 5.2066, 90, 90, 120),
     [("Zn1", "Zn", 1.0 / 3.0, 2.0 / 3.0, 0.0, 0.5), ("O1", "O", 1.0 / 3.0, 2.0 / 3.0, 0.3819, 0.6)], 3),
    ("hexagonal_centric", "P 63/m m c", "P 63/m m c", (3.02, 3.02, 12.10, 90, 90, 120),
     [("Mo1", "Mo", 1.0 / 3.0, 2.0 / 3.0, 0.25, 0.3), ("S1", "S", 1.0 / 3.0, 2.0 / 3.0, 0.621, 0.5)], 1),
    ("cubic", "P a -3", "P a -3", (5.417, 5.417, 5.417, 90, 90, 90),
     [("Fe1", "Fe", 0.0, 0.0, 0.0, 0.3), ("S1", "S", 0.3848, 0.3848, 0.3848, 0.4)], 3),
]


def structure(symbol, cell, atoms):
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    scatterers = flex.xray_scatterer()
    for label, kind, x, y, z, biso in atoms:
        scatterers.append(xray.scatterer(label=label, site=(x, y, z), b=biso, scattering_type=kind))
    xs = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
    xs.scattering_type_registry(table="neutron")
    return xs


def occupancy(xs, i):
    """refx's occupancy of a full site: its multiplicity over that of the general position."""
    return xs.site_symmetry_table().get(i).multiplicity() / xs.space_group().order_z()


def whole_group(group):
    return [op.mod_positive() for op in group.all_ops()]


def f2_table(xs, d_min=D_MIN):
    """cctbx's F^2 on a "P -1" half sphere of the range, with the family of each reflection."""
    p1 = xs.expand_to_p1()
    p1.scattering_type_registry(table="neutron")
    half = miller.build_set(crystal_symmetry=p1.crystal_symmetry().customized_copy(
        space_group_info=sgtbx.space_group_info("P -1")), anomalous_flag=False, d_min=d_min)
    indices = miller.set(p1.crystal_symmetry(), half.indices(), anomalous_flag=False)
    f_p1 = indices.structure_factors_from_scatterers(xray_structure=p1, algorithm="direct").f_calc()
    group = xs.space_group()
    family = {}
    rows = []
    for h, f in zip(f_p1.indices(), f_p1.data()):
        key = tuple(miller.asym_index(group, sgtbx.reciprocal_space_asu(group.type()), h).h())
        sym = miller.sym_equiv_indices(group, h)
        m = sym.multiplicity(False)
        if key not in family:
            family[key] = (len(family) + 1, 0.0)
        rows.append((h, abs(f) ** 2 / 100.0, key, m))  # fm^2 to (10^-12 cm)^2
    for h, f2, key, m in rows:
        number, _ = family[key]
        family[key] = (number, m * f2)  # every member of a family has the same F^2
    return [(h, f2, family[key][0], family[key][1]) for h, f2, key, m in rows]


def write_f2(path, table, title, d_min=D_MIN):
    with open(path, "w") as f:
        f.write(f"# {title}: cctbx F^2 in (10^-12 cm)^2 (neutrons, Biso), 'P -1' half sphere, d >= {d_min}\n")
        f.write("#   h   k   l          F2  family        m*F2\n")
        for h, f2, number, mf2 in table:
            f.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{f2:14.7f}{number:8d}{mf2:14.7f}\n")



def matrix_line(op):
    r = [int(v) for v in op.r().num()]
    t = op.t().as_double()
    cells = []
    for i in range(3):
        cells.append("".join(f"{r[3 * i + j]:4d}" for j in range(3)) + f"{t[i]:12.6f}")
    return "".join(cells)


def symmetry_block(group, form):
    ops = whole_group(group)
    lines = ["!Nsym Cen Laue MagMat", f"{len(ops):4d}   1   1   0"]
    if form == 1:
        lines.append("!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3")
        lines += [matrix_line(op) for op in ops]
    else:
        lines.append("!")
        lines += ["SYMM " + op.as_xyz() for op in ops]
        lines.append("!")
    return lines


HEAD = """{title}
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   3   7   1   2   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   2   0   0   0
!
! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt#  1
 {wl:8.6f} {wl:8.6f}   0.00000   30.000 15.0000 0.00000  0.0000  180.00   0.0000   0.0000
!
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
  1  0.02  1.00  1.00  1.00  1.00      5.0000      0.0500    {tt:8.4f}    0.000  0.000
!
!2Theta/TOF/E(Kev)   Background  for Pattern#   1
      5.00             100.00         0.00
    {tt:6.2f}             100.00         0.00
!
! Excluded regions (LowT  HighT) for Pattern#  1
         0.00         5.00
       {tt:6.2f}       180.00
!
       0      !Number of refined parameters
!
!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt#  1
   0.00    0.00     0.00    0.00    0.00    0.00  0.00000    0.00   0
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
{title}
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
{nat:4d}   0   0 0.0 0.0 1.0   0   0{isy:4d}   0   0          0.000   0   7   0
!
{symbol:<20s}     <--Space group symbol"""

TAIL = """!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0
     0.00000     0.000     0.000     0.000     0.000     0.000
!       U         V          W           X          Y        GauSiz   LorSiz Size-Model
   0.176002  -0.197806   0.091452   0.000000   0.030076   0.000000   0.000000    0
      0.000      0.000      0.000      0.000      0.000      0.000      0.000
!     a          b         c        alpha      beta       gamma      #Cell Info
{cell}
    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
  1.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00
"""


def job(title, symbol, isy, symmetry_lines, xs, atoms, cell):
    text = HEAD.format(title=title, wl=WAVELENGTH, tt=TWO_THETA_MAX, nat=len(atoms), isy=isy, symbol=symbol)
    lines = [text] + symmetry_lines
    lines.append("!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes")
    for i, (label, kind, x, y, z, biso) in enumerate(atoms):
        lines.append(f"{label:<6s} {kind.upper():<6s}{x:9.5f}{y:9.5f}{z:9.5f}{biso:9.5f}{occupancy(xs, i):10.5f}"
                     "   0   0   0    0")
        lines.append("                  0.00     0.00     0.00     0.00      0.00")
    lines.append(TAIL.format(cell="".join(f"{v:11.6f}" for v in cell)).rstrip("\n"))
    return "\n".join(lines) + "\n"


def write_cases():
    for name, cctbx_symbol, symbol, cell, atoms, form in CASES:
        xs = structure(cctbx_symbol, cell, atoms)
        group = xs.space_group()
        title = f"{name}: {symbol} as operators"
        ops_block = symmetry_block(group, form)
        with open(os.path.join(OUT, f"{name}_ops.rcf"), "w") as f:
            f.write(job(title, "P -1", form, ops_block, xs, atoms, cell))
        with open(os.path.join(OUT, f"{name}_sym.rcf"), "w") as f:
            f.write(job(f"{name}: {symbol} by symbol", symbol, 0, [], xs, atoms, cell))
        write_f2(os.path.join(OUT, f"{name}.f2"), f2_table(xs), f"{name}, {cctbx_symbol}")


CR2O3_HEAD = """# Cr2O3: corundum structure, magnetic space group R-3'c' (k = 0), hexagonal axes; the
# operators of R -3 c from cctbx, time reversal +1 for proper and -1 for improper rotations.
data_Cr2O3

_parent_space_group.name_H-M "R -3 c"
_parent_space_group.IT_number 167
_space_group.magn_number_BNS 167.106
_space_group.magn_name_BNS "R-3'c'"
_magnetic_space_group.transform_from_parent_Pp_abc 'a,b,c;0,0,0'

_cell_length_a 4.9590
_cell_length_b 4.9590
_cell_length_c 13.5942
_cell_angle_alpha 90.0
_cell_angle_beta 90.0
_cell_angle_gamma 120.0
"""

CR2O3_ATOMS = """
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_occupancy
Cr1 Cr3+ 0.00000 0.00000 0.34750 1.0
O1 O 0.30560 0.00000 0.25000 1.0

loop_
_magnetic_atom_site_moment_label
_magnetic_atom_site_moment_crystalaxis_mx
_magnetic_atom_site_moment_crystalaxis_my
_magnetic_atom_site_moment_crystalaxis_mz
Cr1 0.0 0.0 2.5
"""


def moment_text(op):
    return sgtbx.rt_mx(op.r()).as_xyz().replace("x", "mx").replace("y", "my").replace("z", "mz")


def write_cr2o3():
    group = sgtbx.space_group_info("R -3 c :H").group()
    lines = [CR2O3_HEAD, "loop_", "_space_group_symop.magn_id", "_space_group_symop.magn_operation_xyz",
             "_space_group_symop.magn_operation_mxmymz"]
    reps = [group(0, i, s) for i in range(group.f_inv()) for s in range(group.n_smx())]
    for n, op in enumerate(reps):
        reversal = int(op.r().determinant())
        lines.append(f"{n + 1} {op.mod_positive().as_xyz()},{reversal:+d} {moment_text(op)}")
    lines += ["", "loop_", "_space_group_symop.magn_centering_id", "_space_group_symop.magn_centering_xyz",
              "_space_group_symop.magn_centering_mxmymz"]
    for n in range(group.n_ltr()):
        lines.append(f"{n + 1} {group(n, 0, 0).as_xyz()},+1 mx,my,mz")
    with open(os.path.join(OUT, "cr2o3.mcif"), "w") as f:
        f.write("\n".join(lines) + "\n" + CR2O3_ATOMS)
    # magconvert leaves Biso 0; the test runs the job as written
    xs = structure("R -3 c :H", (4.959, 4.959, 13.5942, 90, 90, 120),
                   [("Cr1", "Cr", 0.0, 0.0, 0.3475, 0.0), ("O1", "O", 0.3056, 0.0, 0.25, 0.0)])
    write_f2(os.path.join(OUT, "cr2o3.f2"), f2_table(xs, D_MIN_CR2O3), "Cr2O3 nuclear, R -3 c :H", D_MIN_CR2O3)


def write_cr2o3_pattern(apps):
    """The pattern of magconvert's Cr2O3 job with its nuclear phase given by symbol."""
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(OUT, "cr2o3.mcif"), work)
        subprocess.run([os.path.join(apps, "magconvert"), "cr2o3.mcif"], cwd=work, check=True)
        with open(os.path.join(work, "cr2o3.rcf")) as f:
            rcf = f.read()
        # the calculation writes its pattern with counting noise (Dum 1)
        rcf = rcf.replace("Aut\n   3   7   2   6   2   0   1   0", "Aut\n   3   7   2   6   2   0   1   1", 1)
        # the nuclear phase (the first) by its symbol: Isy 0, no operator lines
        nuclear = rcf.index("Nuclear structure of")
        magnetic = rcf.index("Magnetic structure of")
        phase = rcf[nuclear:magnetic]
        phase = re.sub(r"(\n   2   0   0 0\.0 0\.0 1\.0   0   0)   2", r"\1   0", phase, count=1)
        phase = re.sub(r"P -1 +<--Space group symbol\n.*?(?=!Atom)", "R -3 c                   <--Space group symbol\n",
                       phase, count=1, flags=re.S)
        with open(os.path.join(work, "cr2o3_sim.rcf"), "w") as f:
            f.write(rcf[:nuclear] + phase + rcf[magnetic:])
        subprocess.run([os.path.join(apps, "refx"), "cr2o3_sim"], cwd=work, check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, "cr2o3_sim.sim"), os.path.join(OUT, "cr2o3_pattern.dat"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_cases()
    write_cr2o3()
    if len(sys.argv) > 1:
        write_cr2o3_pattern(os.path.abspath(sys.argv[1]))
