#!/usr/bin/python3
"""Writes the structure-solution fixture: p-nitrotoluene (C7 N O2, hydrogens left out) as one
rigid body in P 1 21/c 1 with the nitro group turning about the C-N bond, its F^2 computed by
gemmi with a few per cent of noise, and the control files of an annealing job and of a
refinement started from given group values.

Run from anywhere with /usr/bin/python3 (gemmi installed); writes next to this script:
  molecule_solution.int          integrated intensities (F^2 from powder, iPow 1)
  molecule_anneal.rcf            the simulated-annealing job (7 search parameters)
  molecule_refine.rcf.in         a refinement job whose group values are the @NAME@ tokens
  molecule_truth.txt             the true group values and atom positions
  bench_17atoms.int, bench_17atoms_anneal.rcf
                                 a problem of the size of cimetidine (17 non-H atoms in a rigid
                                 zig-zag chain, P 1 21/c 1, about 300 reflections) for the
                                 benchmark of the search's moves per second

The group frame: z along the long axis (methyl C, ring C1 and C4, N on one line), the ring in
the xz plane, the origin at the ring centre. An atom at internal (r, theta, phi) sits at
N . Rz(PHI) Ry(THETA) v(r, theta, phi + CHI) + (X0, Y0, Z0), v = r (sin t cos f, sin t sin f,
cos t), N the Cartesian-to-fractional matrix of the cell with x along a and y in the ab plane.
Both oxygen atoms carry one refinement code on their internal phi: moving it turns them about
the C-N bond.
"""
import math
import os
import random

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))

CELL = (11.6, 7.2, 9.8, 90.0, 100.0, 90.0)
SYMBOL = "P 1 21/c 1"
LAMBDA = 0.71073
S_MAX = 0.33  # sin(theta)/lambda
B_ISO = 3.0
NOISE = 0.03  # relative standard deviation of the noise on F^2
SEED = 20261227

# True group values (radians for the angles).
TRUE = {"X0": 0.9047, "Y0": 0.1512, "Z0": 0.2807, "THETA": 1.9018, "PHI": 6.0731, "CHI": 1.1764, "TORS": 0.4500}

# Box, step and boundary condition of each search parameter (parameter numbers 1..7).
BOXES = [
    ("X0", 0.0, 1.0, 0.10, 1),
    ("Y0", 0.0, 1.0, 0.10, 1),
    ("Z0", 0.0, 1.0, 0.10, 1),
    ("THETA", 0.0, math.pi, 0.30, 0),
    ("PHI", 0.0, 2.0 * math.pi, 0.30, 1),
    ("CHI", 0.0, 2.0 * math.pi, 0.30, 1),
    ("TORS", 0.0, math.pi, 0.30, 1),
]


def molecule_frame():
    """Atoms of the molecule in the group frame: (label, element, Cartesian, is nitro oxygen)."""
    cc, cm, cn, no, ono = 1.39, 1.51, 1.47, 1.22, math.radians(124.0)
    ring = []
    for k in range(6):
        a = math.radians(60.0 * k)  # C1 at -z (methyl side), C4 at +z (nitro side)
        ring.append((cc * math.sin(a), 0.0, -cc * math.cos(a)))
    atoms = [("C", ring[k], False) for k in range(6)]
    atoms.append(("C", (0.0, 0.0, -cc - cm), False))  # methyl C7 on C1
    zn = cc + cn
    atoms.append(("N", (0.0, 0.0, zn), False))
    half = ono / 2.0
    zo = zn + no * math.cos(half)
    atoms.append(("O", (no * math.sin(half), 0.0, zo), True))
    atoms.append(("O", (-no * math.sin(half), 0.0, zo), True))
    return [("M%d" % (i + 1), el, xyz, ox) for i, (el, xyz, ox) in enumerate(atoms)]


def spherical(v):
    r = math.sqrt(sum(c * c for c in v))
    t = math.acos(max(-1.0, min(1.0, v[2] / r))) if r > 0 else 0.0
    f = math.atan2(v[1], v[0]) if abs(v[0]) + abs(v[1]) > 1e-12 else 0.0
    return r, t, f


def internal_coordinates():
    """(label, element, r, theta, phi, nitro) with the nitro phis at the true torsion."""
    out = []
    for label, el, xyz, ox in MOLECULE():
        r, t, f = spherical(xyz)
        if ox:
            f += TRUE["TORS"]
        out.append((label, el, r, t, f, ox))
    return out


def frac_to_cart():
    a, b, c = CELL[:3]
    beta = math.radians(CELL[4])
    # x along a, y along b (monoclinic b unique), z completing: Cartesian = A . frac
    return [[a, 0.0, c * math.cos(beta)], [0.0, b, 0.0], [0.0, 0.0, c * math.sin(beta)]]


def inverse3(m):
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            r = [k for k in range(3) if k != j]
            s = [k for k in range(3) if k != i]
            minor = m[r[0]][s[0]] * m[r[1]][s[1]] - m[r[0]][s[1]] * m[r[1]][s[0]]
            inv[i][j] = (-1) ** (i + j) * minor / det
    return inv


def mat_vec(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def rotation(theta, phi):
    ct, st, cp, sp = math.cos(theta), math.sin(theta), math.cos(phi), math.sin(phi)
    return [[ct * cp, -sp, st * cp], [ct * sp, cp, st * sp], [-st, 0.0, ct]]


def fractional_positions(values):
    n = inverse3(frac_to_cart())
    rot = rotation(values["THETA"], values["PHI"])
    out = []
    for label, el, r, t, f, ox in internal_coordinates():
        f = f + values["CHI"] + (values["TORS"] - TRUE["TORS"] if ox else 0.0)
        v = [r * math.sin(t) * math.cos(f), r * math.sin(t) * math.sin(f), r * math.cos(t)]
        x = mat_vec(n, mat_vec(rot, v))
        out.append((label, el, [x[0] + values["X0"], x[1] + values["Y0"], x[2] + values["Z0"]]))
    return out


def shortest_contact(atoms, ops):
    """Shortest distance between the molecule and its symmetry copies (clash check)."""
    a = frac_to_cart()
    best = 1e9
    for op in ops:
        for _, _, x in atoms:
            y = op.apply_to_xyz(x)
            for _, _, z in atoms:
                d0 = [y[i] - z[i] for i in range(3)]
                for i in range(-1, 2):
                    for j in range(-1, 2):
                        for k in range(-1, 2):
                            d = [d0[0] + i, d0[1] + j, d0[2] + k]
                            if op.triplet() == "x,y,z" and i == j == k == 0:
                                continue
                            c = mat_vec(a, d)
                            best = min(best, math.sqrt(sum(q * q for q in c)))
    return best


def unique_reflections(cell, sg):
    ops = sg.operations()
    hmax = [int(S_MAX * 2 * cell.a) + 1, int(S_MAX * 2 * cell.b) + 1, int(S_MAX * 2 * cell.c) + 1]
    out = []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(0, hmax[1] + 1):
            for l in range(0, hmax[2] + 1):
                if (h, k, l) == (0, 0, 0) or (l == 0 and h < 0):
                    continue
                if ops.is_systematically_absent([h, k, l]):
                    continue
                s = 0.5 / cell.calculate_d([h, k, l])
                if s <= S_MAX:
                    out.append((s, h, k, l))
    out.sort()
    return out


def chain_frame():
    """17 atoms of a planar zig-zag chain (C10 N6 S) about its centre, the last two turning."""
    bond, angle = 1.45, math.radians(115.0)
    dz, dx = bond * math.sin(angle / 2.0), bond * math.cos(angle / 2.0)
    kinds = "CNCCNCSCCNCNCNCCN"
    out = []
    for i, el in enumerate(kinds):
        xyz = (dx * (i % 2) - 0.5 * dx, 0.0, dz * (i - 8))
        out.append(("M%d" % (i + 1), el, xyz, i >= 15))
    return out


MOLECULE = molecule_frame
TITLE = "p-Nitrotoluene, rigid body with one torsion, F^2 from powder"


def intensities(atoms):
    """The F^2 rows (h, k, l, obs, sigma) with noise, and the R factor of the noise."""
    cell = gemmi.UnitCell(*CELL)
    sg = gemmi.SpaceGroup(SYMBOL)
    small = gemmi.SmallStructure()
    small.cell = cell
    small.spacegroup_hm = sg.hm
    for label, el, x in atoms:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = el
        site.element = gemmi.Element(el)
        site.fract = gemmi.Fractional(*x)
        site.occ = 1.0
        site.u_iso = B_ISO / (8.0 * math.pi ** 2)
        small.add_site(site)
    small.setup_cell_images()
    # the calculator applies the symmetry images of the cell it is given
    calc = gemmi.StructureFactorCalculatorX(small.cell)
    rng = random.Random(SEED)
    rows = []
    r_num = r_den = 0.0
    for s, h, k, l in unique_reflections(cell, sg):
        f2 = abs(calc.calculate_sf_from_small_structure(small, [h, k, l])) ** 2
        obs = max(0.0, f2 * (1.0 + NOISE * rng.gauss(0.0, 1.0)))
        sig = NOISE * f2 + 0.5
        rows.append((h, k, l, obs, sig))
        r_num += abs(obs - f2)
        r_den += obs
    return rows, 100.0 * r_num / r_den


def write_intensity_file(name, title, rows):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(title + "\n")
        f.write("(3i4,2f13.4,i3,3f8.4)\n")
        f.write("!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc\n")
        f.write("%9.5f    0    1   0.0   0.0   0   0   0\n" % LAMBDA)
        for h, k, l, obs, sig in rows:
            f.write("%4d%4d%4d%13.4f%13.4f%3d%8.4f%8.4f%8.4f\n" % (h, k, l, obs, sig, 1, 0.0, 0.0, 0.0))
        f.write("%4d%4d%4d%13.4f%13.4f%3d\n" % (0, 0, 0, 0.0, 0.0, 0))


def write_benchmark_set():
    """The cimetidine-sized problem (cell of cimetidine's P 21/c form) for the benchmark."""
    global CELL, S_MAX, MOLECULE, TITLE
    CELL, S_MAX, MOLECULE = (10.7, 18.8, 6.8, 90.0, 111.3, 90.0), 0.30, chain_frame
    TITLE = "Cimetidine-sized chain of 17 atoms, rigid body with one torsion, F^2 from powder"
    rows, _ = intensities(fractional_positions(TRUE))
    write_intensity_file("bench_17atoms.int", TITLE, rows)
    write_anneal_file("bench_17atoms_anneal.rcf")
    print("benchmark set: %d reflections, %d atoms" % (len(rows), len(MOLECULE())))


def main():
    sg = gemmi.SpaceGroup(SYMBOL)
    atoms = fractional_positions(TRUE)
    contact = shortest_contact(atoms, list(sg.operations()))
    assert contact > 3.0, "molecules too close: %.2f" % contact

    rows, r_noise = intensities(atoms)
    write_intensity_file("molecule_solution.int",
                         "p-Nitrotoluene, F^2 from gemmi with %.0f%% noise (seed %d)" % (100 * NOISE, SEED), rows)

    with open(os.path.join(HERE, "molecule_truth.txt"), "w") as f:
        f.write("# p-nitrotoluene in %s, cell %s\n" % (SYMBOL, " ".join("%.4f" % c for c in CELL)))
        f.write("# reflections %d  R_noise %.4f\n" % (len(rows), r_noise))
        f.write("cell %s\n" % " ".join("%.4f" % c for c in CELL))
        f.write("reflections %d\n" % len(rows))
        f.write("r_noise %.4f\n" % r_noise)
        for name in ("X0", "Y0", "Z0", "THETA", "PHI", "CHI", "TORS"):
            f.write("%s %.6f\n" % (name, TRUE[name]))
        f.write("# label element r theta phi (group frame; nitro phis at the true torsion)\n")
        for label, el, r, t, phi, ox in internal_coordinates():
            f.write("internal %s %s %.6f %.6f %.6f %d\n" % (label, el, r, t, phi, 1 if ox else 0))
        f.write("# label element x y z (fractional)\n")
        for label, el, x in atoms:
            f.write("atom %s %s %.6f %.6f %.6f\n" % (label, el, x[0], x[1], x[2]))

    write_control_files(len(rows))
    print("reflections %d, R_noise %.2f %%, shortest contact %.2f A" % (len(rows), r_noise, contact))
    write_benchmark_set()


def atom_block(values, codes):
    """The rigid-body atom lines; `values` may hold numbers or @NAME@ tokens (strings)."""
    def val(name):
        v = values[name]
        return ("%10.6f" % v) if isinstance(v, float) else ("%10s" % v)

    def code(name):
        return "%9.2f" % codes.get(name, 0.0)

    lines = []
    for i, (label, el, r, t, f, ox) in enumerate(internal_coordinates()):
        if i == 0:
            lines.append("%-6s %-4s  0.00000  0.00000  0.00000%9.5f  1.00000  1.00000%s%s   0" %
                         (label, el, B_ISO, val("THETA"), val("PHI")))
            lines.append("                 0.00     0.00     0.00     0.00      0.00     0.00%s%s" %
                         (code("THETA"), code("PHI")))
            lines.append("%10.6f%10.6f%10.6f%s%s%s%s  0.00000     0     0" %
                         (r, t, f, val("X0"), val("Y0"), val("Z0"), val("CHI")))
            lines.append("     0.00     0.00     0.00%s%s%s%s" % (code("X0"), code("Y0"), code("Z0"), code("CHI")))
        else:
            phi = f
            if ox and isinstance(values["TORS"], str):
                # the oxygen phis follow the torsion: phi = its offset from the true torsion + TORS
                phi_text = "  @TORS_%s@" % label
            else:
                if ox:
                    phi = f - TRUE["TORS"] + values["TORS"]
                phi_text = "%10.6f" % phi
            lines.append("%-6s %-4s  0.00000  0.00000  0.00000%9.5f  1.00000  0.00000  0.00000  0.00000   0" %
                         (label, el, B_ISO))
            lines.append("                 0.00     0.00     0.00     0.00      0.00     0.00     0.00     0.00")
            lines.append("%10.6f%10.6f%10s" % (r, t, phi_text))
            lines.append("     0.00     0.00%s" % (code("TORS") if ox else "     0.00"))
    return lines


def control_text(cry, cycles, refined, values, codes, tail):
    n = len(internal_coordinates())
    t = []
    t.append(TITLE)
    t.append("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut")
    t.append("   0   0   1   0   0   0   0   0   0   0   0   0   0%4d%4d   0   0   0   0" %
             (len(BOXES) if cry == 3 else 0, cry))
    t.append("!")
    t.append("!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana")
    t.append("   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0")
    t.append("!")
    t.append("!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0")
    t.append("%3d  0.01  1.00  1.00  1.00  1.00     0.0000   0.000000     0.0000   0.000   0.000" % cycles)
    t.append("!")
    t.append("!")
    t.append("%8d    !Number of refined parameters" % refined)
    t.append("!-------------------------------------------------------------------------------")
    t.append("!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00")
    t.append("!-------------------------------------------------------------------------------")
    t.append("p-Nitrotoluene")
    t.append("!")
    t.append("!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More")
    t.append("%4d   0   0 0.0 0.0 0.0   4   4   0   0   0       548.520   0   0   1" % n)
    t.append("!Jvi Jdi Hel Sol Mom Ter  Brind   RMua   RMub   RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains")
    t.append("   0   0   0   0   0   0  1.0000  1.0000  0.0000  0.0000    0      0       0       0")
    t.append("!")
    t.append("%-26s<--Space group symbol" % SYMBOL)
    t.append("!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc")
    t.append("!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND")
    t.extend(atom_block(values, codes))
    t.append("!-------> Scale, Extinction and  Cell Parameters for Pattern #  1")
    t.append("!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact")
    t.append("  1.00000     0.00000     0.00000     0.00000     0.00000     0.00000     1")
    t.append("%11.5f     0.000    0.000    0.000    0.000    0.000" % codes.get("SCALE", 0.0))
    t.append("!  Extinction Parameters")
    t.append("! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model")
    t.append("  0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    1")
    t.append("    0.000     0.000     0.000     0.000     0.000     0.000     0.000")
    t.append("!     a          b         c        alpha      beta       gamma      #Cell Info")
    t.append("".join("%11.6f" % c for c in CELL))
    t.append("    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000")
    t.append("! x-Lambda/2  +          Not yet used parameters")
    t.append("  0.00000    0.00000    0.00000    0.00000    0.00000")
    t.append("     0.00       0.00       0.00       0.00       0.00")
    t.extend(tail)
    return "\n".join(t) + "\n"


def write_control_files(nref):
    write_anneal_file("molecule_anneal.rcf")
    codes = {name: 10.0 * (i + 1) + 1.0 for i, (name, _, _, _, _) in enumerate(BOXES)}
    tokens = {name: "@%s@" % name for name, _, _, _, _ in BOXES}
    codes_refine = dict(codes)
    codes_refine["SCALE"] = 81.0
    with open(os.path.join(HERE, "molecule_refine.rcf.in"), "w") as f:
        f.write(control_text(1, 12, 8, tokens, codes_refine, []))


def write_anneal_file(file_name):
    codes = {name: 10.0 * (i + 1) + 1.0 for i, (name, _, _, _, _) in enumerate(BOXES)}
    # The annealing starts from random values: the file's own are the middle of the boxes.
    start = {name: 0.5 * (lo + hi) for name, lo, hi, _, _ in BOXES}
    tail = ["! Limits for selected parameters (+ steps & BoundCond for SA):"]
    for i, (name, lo, hi, step, bc) in enumerate(BOXES):
        tail.append("%4d%12.4f%12.4f%12.4f%4d  %s" % (i + 1, lo, hi, step, bc, name))
    tail.append("!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random")
    tail.append(" 20.00000   0.9000   0.00500       40        2        0        12345")
    tail.append("! NCyclM   Nsolu Num_Ref Nscalef  NAlgor")
    tail.append("      30       3       0       1       0")
    tail.append("! ISwap     Var-Real/Imag")
    tail.append("       0       0")
    with open(os.path.join(HERE, file_name), "w") as f:
        f.write(control_text(3, 1, len(BOXES), start, codes, tail))


if __name__ == "__main__":
    main()
