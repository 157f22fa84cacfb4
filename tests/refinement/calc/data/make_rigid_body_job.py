#!/usr/bin/python3
"""Writes the rigid-body job of the refx end-to-end test: a simulated X-ray powder pattern
(rigid_body_job.dat) of a small rigid molecule (a six-ring with one oxygen, one group of
option 1 with Cartesian internal coordinates) and one free water oxygen in P 1 21/c 1, and the
control file (rigid_body_job.rcf) that starts the group's origin and angles a little off and
refines them with the scale, profile and cell held. The structure factors come from gemmi,
independently of the suite; the profile is the Thompson-Cox-Hastings pseudo-Voigt with the
Lorentz factor 1/(2 sin^2 theta cos theta) of a pattern without monochromator term.
The true fractional positions go to rigid_body_job_truth.txt.

Run: /usr/bin/python3 make_rigid_body_job.py  (in this directory)
"""
import math
import os

import gemmi
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CELL = (7.35, 9.12, 11.80, 90.0, 98.25, 90.0)
LAMBDA = 1.54056
U, V, W, Y = 0.012, -0.008, 0.004, 0.020
SCALE = 0.004          # the intensity scale the control file holds
BACKGROUND = 100.0
T_MIN, STEP, T_MAX = 10.0, 0.02, 80.0
WDT = 8.0              # profile range in FWHM

# The molecule in its own frame (Angstrom): a six-ring in the xy plane about the group
# origin, C1 on +x, and O7 bonded to C1.
RING = 1.39
MOLECULE = [("C1", "C", (RING, 0.0, 0.0), 2.0)]
for k in range(1, 6):
    a = math.radians(60.0 * k)
    MOLECULE.append((f"C{k + 1}", "C", (RING * math.cos(a), RING * math.sin(a), 0.0), 2.0))
MOLECULE.append(("C7", "O", (RING + 1.36, 0.0, 0.0), 2.5))

ORIGIN = (0.213, 0.098, 0.138)         # fractional
THETA, PHI, CHI = 50.0, 60.5, -104.0   # degrees
WATER = ("Ow", "O", (0.467, 0.960, 0.500), 3.0)
# The start of the refinement: origin ~0.1 Angstrom and angles 3 degrees off.
START_ORIGIN = (0.2215, 0.0915, 0.1430)
START_ANGLES = (53.0, 57.5, -101.0)


def cr_orth(cell):
    """Fractional to Cartesian, x along a and y in the ab plane."""
    a, b, c, al, be, ga = cell
    ca, cb, cg = (math.cos(math.radians(t)) for t in (al, be, ga))
    sb, sg = math.sin(math.radians(be)), math.sin(math.radians(ga))
    cas = (cb * cg - ca) / (sb * sg)
    sas = math.sqrt(1.0 - cas * cas)
    return np.array([[a, b * cg, c * cb], [0.0, b * sg, -c * sb * cas], [0.0, 0.0, c * sb * sas]])


def rz(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]])


def ry(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, 0.0, s], [0.0, 1.0, 0.0], [-s, 0.0, c]])


def group_positions(origin, theta, phi, chi):
    A = cr_orth(CELL)
    N = np.linalg.inv(A)
    R = rz(math.radians(phi)) @ ry(math.radians(theta)) @ rz(math.radians(chi))
    return [np.array(origin) + N @ (R @ np.array(v)) for _, _, v, _ in MOLECULE]


def tch(hg, hl):
    h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 +
         0.07842 * hg * hl**4 + hl**5) ** 0.2
    q = hl / h
    return h, 1.36603 * q - 0.47719 * q * q + 0.11116 * q**3


def main():
    sites = group_positions(ORIGIN, THETA, PHI, CHI)
    small = gemmi.SmallStructure()
    small.cell = gemmi.UnitCell(*CELL)
    small.spacegroup_hm = "P 1 21/c 1"
    atoms = [(label, el, x, b) for (label, el, _, b), x in zip(MOLECULE, sites)]
    atoms.append((WATER[0], WATER[1], np.array(WATER[2]), WATER[3]))
    for label, el, x, b in atoms:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.element = gemmi.Element(el)
        site.fract = gemmi.Fractional(*x)
        site.occ = 1.0
        site.u_iso = b / (8.0 * math.pi**2)
        small.add_site(site)
    small.setup_cell_images()
    sg = gemmi.SpaceGroup("P 1 21/c 1")
    ops = sg.operations()

    # Shortest contact between the atoms and their images: the model is a sensible crystal.
    A = cr_orth(CELL)
    shortest = 1.0e9
    for i, (_, _, xi, _) in enumerate(atoms):
        for j, (_, _, xj, _) in enumerate(atoms):
            same_molecule = i < len(MOLECULE) and j < len(MOLECULE)
            for op in ops:
                y = np.array(op.apply_to_xyz(list(xj)))
                for t in np.ndindex(3, 3, 3):
                    d = y + np.array(t) - 1.0 - xi
                    if same_molecule and op.triplet() == "x,y,z" and not any(np.array(t) - 1):
                        continue
                    if i == j and op.triplet() == "x,y,z" and not any(np.array(t) - 1):
                        continue
                    shortest = min(shortest, float(np.linalg.norm(A @ d)))
    assert shortest > 2.9, shortest

    # Unique reflections with their multiplicities up to 2theta max.
    calc = gemmi.StructureFactorCalculatorX(small.cell)
    # f' of Cu K-alpha1 (Cromer-Liberman); f'' changes the Friedel-averaged intensity by far
    # less than the noise and is left out.
    calc.addends.add_cl_fprime(12398.42 / LAMBDA)
    d_min = LAMBDA / (2.0 * math.sin(math.radians(T_MAX / 2.0 + 2.0)))
    asu = gemmi.ReciprocalAsu(sg)
    gops = sg.operations()
    reflections = []
    hmax = [int(small.cell.parameters[k] / d_min) + 1 for k in range(3)]
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or not asu.is_in(hkl) or gops.is_systematically_absent(hkl):
                    continue
                d = small.cell.calculate_d(hkl)
                if d < d_min:
                    continue
                s = LAMBDA / (2.0 * d)
                if s >= 1.0:
                    continue
                f = calc.calculate_sf_from_small_structure(small, hkl)
                equivalent = {tuple(op.apply_to_hkl(hkl)) for op in gops.sym_ops}
                equivalent |= {tuple(-v for v in e) for e in equivalent}
                reflections.append((2.0 * math.degrees(math.asin(s)), len(equivalent), abs(f) ** 2))

    x = np.arange(T_MIN, T_MAX + 0.5 * STEP, STEP)
    y = np.full(x.shape, BACKGROUND)
    ln2 = math.log(2.0)
    for tt, mult, f2 in reflections:
        th = math.radians(tt / 2.0)
        tan_t = math.tan(th)
        hg = math.sqrt(U * tan_t * tan_t + V * tan_t + W)
        hl = Y / math.cos(th)
        h, eta = tch(hg, hl)
        lp = 1.0 / (2.0 * math.sin(th) ** 2 * math.cos(th))
        sel = np.abs(x - tt) <= WDT * h
        dx = (x[sel] - tt) / h
        g = 2.0 / h * math.sqrt(ln2 / math.pi) * np.exp(-4.0 * ln2 * dx * dx)
        lor = 2.0 / (math.pi * h) / (1.0 + 4.0 * dx * dx)
        y[sel] += SCALE * mult * lp * f2 * (eta * lor + (1.0 - eta) * g)
    counts = np.random.default_rng(27).poisson(y)

    with open(os.path.join(HERE, "rigid_body_job.dat"), "w") as out:
        out.write(f"{T_MIN:16.6f}{STEP:16.6f}{T_MAX:16.6f}  rigid molecule in P 1 21/c 1, "
                  "simulated X-ray pattern (Cu K-alpha1)\n")
        for i in range(0, len(counts), 8):
            out.write("".join(f"{c:10d}" for c in counts[i:i + 8]) + "\n")

    with open(os.path.join(HERE, "rigid_body_job_truth.txt"), "w") as out:
        out.write("! label  x  y  z: the true fractional positions of the group atoms\n")
        for (label, _, _, _), p in zip(MOLECULE, sites):
            out.write(f"{label:4s} {p[0]:12.8f} {p[1]:12.8f} {p[2]:12.8f}\n")

    write_control_file()


def atom_lines():
    lines = []
    w = WATER
    lines.append(f"{w[0]:6s} {w[1]:4s}  {w[2][0]:9.5f}{w[2][1]:9.5f}{w[2][2]:9.5f}{w[3]:9.5f}  1.00000"
                 "  0.00000  0.00000  0.00000   0  #free water")
    lines.append("                 0.00     0.00     0.00     0.00      0.00")
    for n, (label, el, v, b) in enumerate(MOLECULE):
        if n == 0:
            lines.append(f"{label:6s} {el:4s}   0.00000  0.00000  0.00000{b:9.5f}  1.00000  0.00000"
                         f"{START_ANGLES[0]:9.5f}{START_ANGLES[1]:9.5f}   0  #group origin")
            lines.append("                 0.00     0.00     0.00     0.00      0.00     0.00    11.00    21.00")
            lines.append(f"  {v[0]:9.5f}{v[1]:9.5f}{v[2]:9.5f}{START_ORIGIN[0]:9.5f}{START_ORIGIN[1]:9.5f}"
                         f"{START_ORIGIN[2]:9.5f} {START_ANGLES[2]:9.5f}  0.00000     1     1")
            lines.append("    0.00     0.00     0.00    31.00    41.00    51.00    61.00")
        else:
            lines.append(f"{label:6s} {el:4s}   0.00000  0.00000  0.00000{b:9.5f}  1.00000  0.00000"
                         "  0.00000  0.00000   0")
            lines.append("                 0.00     0.00     0.00     0.00      0.00     0.00     0.00     0.00")
            lines.append(f"  {v[0]:9.5f}{v[1]:9.5f}{v[2]:9.5f}")
            lines.append("    0.00     0.00     0.00")
    return lines


def write_control_file():
    a, b, c, al, be, ga = CELL
    text = f"""Rigid molecule and one free atom in P 1 21/c 1: the group's origin and angles refined
NPATT    1     1
W_PAT   1.0
!Nph Dum Ias Nre Cry Opt Aut
   1   0   0   0   0   0   0
!
!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int
   0   7   0   1   0   1   0   0   0   0   0   0   0   0
!
!File names of data files
rigid_body_job.dat
!
!Mat Rcf NLI Rpa Sym Sho
   0   1   0   0   0   0
!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana
   0   0   1   0   0   0   1   0   0   0   0
!
! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1
 {LAMBDA:8.6f} {LAMBDA:8.6f}  0.00000   40.000  {WDT:6.4f}  0.0000  0.0000    0.00    0.0000  0.0000
!NCY  Eps  R_at  R_an  R_pr  R_gl
 10  0.01  1.00  1.00  1.00  1.00
!   Thmin       Step       Thmax    PSD    Sent0
  {T_MIN:8.4f}   {STEP:8.6f}   {T_MAX:8.4f}   0.000   0.000
!
!Excluded regions (LowT  HighT) for Pattern#  1
        0.00       {T_MIN:5.2f}
!
!
       6    !Number of refined parameters
!
!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1
  0.00000    0.00  0.00000    0.00  0.00000    0.00 0.000000    0.00   0
!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)
    {BACKGROUND:7.3f}      0.000      0.000      0.000      0.000      0.000
       0.00        0.00      0.00       0.00       0.00       0.00
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
Rigid molecule
!
!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
   {1 + len(MOLECULE)}   0   0   4   0   0   0          0.000    0    0
!Contributions (0/1) of this phase to the  1 patterns
 1
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1
   0   7   0   0   0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1
  0.0  0.0  1.0  0.0  0.0  0.0  0.0
!
P 1 21/c 1               <--Space group symbol
!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc
!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND
""" + "\n".join(atom_lines()) + f"""
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
  {SCALE:9.7f}    0.0000   0.0000   0.0000   0.0000   0.0000       0
     0.00000     0.000    0.000    0.000    0.000    0.000
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
   {U:8.6f}  {V:8.6f}   {W:8.6f}   0.000000   {Y:8.6f}   0.000000   0.000000    0
      0.000     0.000      0.000     0.000     0.000     0.000     0.000
!     a          b         c        alpha      beta       gamma      #Cell Info
   {a:8.6f}   {b:8.6f}  {c:9.6f}  {al:9.6f}  {be:9.6f}  {ga:9.6f}
    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00
"""
    with open(os.path.join(HERE, "rigid_body_job.rcf"), "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
