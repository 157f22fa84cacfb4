#!/usr/bin/python3
"""Writes the archive CIF of a small made-up structure in C 1 2 1 (acentric, oblique monoclinic
cell, a metal on the twofold axis, odd characters in one label) with the geometry loops that a
refinement program writes, every geometric value computed by cctbx.

Each bond, angle and torsion is found by brute force over the four operators of the symmetry
loop and the nearby cells; an equivalent atom carries the code n_klm of operator n of the loop
followed by its lattice translation (k-5, l-5, m-5), "." for the atom itself. cctbx gives the
distances, angles, torsions, the cell volume with its uncertainty, the density, F(000) and mu.

Usage: /usr/bin/python3 scripts/tests/make_report_archive.py [output folder]
Writes c2_archive.cif into the folder (tests/calculator/report/data by default).
"""
import itertools
import math
import os
import sys

from cctbx import crystal, geometry_restraints, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import henke, tiny_pse

CELL = (12.345, 6.789, 9.876, 90.0, 103.45, 90.0)
CELL_ESD = (0.002, 0.001, 0.002, 0.0, 0.01, 0.0)
ATOMS = [  # label, type, fractional site, Uiso
    ("Cu1", "Cu", (0.0, 0.1234, 0.0), 0.0210),
    ("O1", "O", (0.1123, 0.2345, 0.1456), 0.0312),
    ("N_1", "N", (0.42, 0.55, 0.14), 0.0285),
    ("C1", "C", (0.2012, 0.3121, 0.2503), 0.0301),
    ("C2", "C", (0.2875, 0.1710, 0.3194), 0.0354),
    ("H2", "H", (0.2832, 0.0278, 0.2960), 0.0420),
]
OPERATORS = ["x, y, z", "-x, y, -z", "x+1/2, y+1/2, z", "-x+1/2, y+1/2, -z"]
CUTOFF = {frozenset(p): 2.15 for p in [("Cu", "O"), ("Cu", "N"), ("O", "C"), ("C", "C"), ("C", "H"), ("N", "C")]}
WAVELENGTH = 0.71073
Z = 2  # formula units in the cell: one per metal atom (the metal lies on the twofold axis)


def esd(value, sigma, digits):
    """A value with its standard uncertainty in its last digits, as a CIF writes it."""
    return "%.*f(%d)" % (digits, value, max(1, round(sigma * 10 ** digits)))


def rt_of(n, shift):
    op = sgtbx.rt_mx(OPERATORS[n - 1].replace(" ", ""))
    return sgtbx.rt_mx(op.r(), op.t().plus(sgtbx.tr_vec([s * op.t().den() for s in shift], op.t().den())))


def code_of(rt):
    """The n_klm code of an operator: operator n of the loop and the lattice translation."""
    for n in range(1, len(OPERATORS) + 1):
        op = sgtbx.rt_mx(OPERATORS[n - 1].replace(" ", ""))
        if op.r() != rt.r():
            continue
        shift = [a - b for a, b in zip(rt.t().as_double(), op.t().as_double())]
        if all(abs(s - round(s)) < 1e-9 for s in shift):
            k = [int(round(s)) for s in shift]
            if n == 1 and k == [0, 0, 0]:
                return "."
            return "%d_%d%d%d" % (n, k[0] + 5, k[1] + 5, k[2] + 5)
    raise ValueError(str(rt))


def main(folder):
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="C 1 2 1")
    xs = xray.structure(crystal_symmetry=sym, scatterers=flex.xray_scatterer(
        [xray.scatterer(label=l, site=s, u=u, scattering_type=t) for l, t, s, u in ATOMS]))
    uc = xs.unit_cell()
    frac = [s for _, _, s, _ in ATOMS]
    types = [t for _, t, _, _ in ATOMS]
    labels = [l for l, _, _, _ in ATOMS]
    identity = sgtbx.rt_mx()

    # Bonds from every atom of the asymmetric unit to every equivalent atom within its cutoff.
    partners = {i: [] for i in range(len(ATOMS))}
    for i, j in itertools.product(range(len(ATOMS)), repeat=2):
        cut = CUTOFF.get(frozenset((types[i], types[j])))
        if cut is None:
            continue
        seen = set()
        for n in range(1, len(OPERATORS) + 1):
            for shift in itertools.product(range(-2, 3), repeat=3):
                rt = rt_of(n, shift)
                site = tuple(round(v, 6) for v in rt * frac[j])
                d = uc.distance(frac[i], rt * frac[j])
                # An atom on a special position is reached by several operators: once is enough.
                if 0.5 < d <= cut and site not in seen:
                    seen.add(site)
                    partners[i].append((j, rt, d))
    bonds = [(i, j, rt, d) for i in partners for j, rt, d in partners[i] if i < j or code_of(rt) != "."]

    def cart(k, rt):
        return uc.orthogonalize(rt * frac[k])

    def angle(a, b, c):
        return geometry_restraints.angle(sites=[a, b, c], angle_ideal=0, weight=1).angle_model

    def torsion(p0, p1, p2, p3):
        return geometry_restraints.dihedral(sites=[p0, p1, p2, p3], angle_ideal=0, weight=1).angle_model

    angles = []
    for b in range(len(ATOMS)):
        for (a, ra, _), (c, rc, _) in itertools.combinations(partners[b], 2):
            angles.append((a, ra, b, c, rc, angle(cart(a, ra), cart(b, identity), cart(c, rc))))

    torsions = []
    for b in range(len(ATOMS)):
        for c, rc, _ in partners[b]:
            for a, ra, _ in partners[b]:
                if a == c and code_of(ra) == code_of(rc):
                    continue
                for d, rd, _ in partners[c]:
                    rcd = rc.multiply(rd)  # d as seen from b: rc applied after rd
                    # The chain must not fold back onto an atom it holds (a site on the axis is
                    # reached again by the twofold).
                    if cart(d, rcd) == cart(b, identity) or cart(a, ra) == cart(c, rc):
                        continue
                    if types[a] == "H" or types[d] == "H":
                        continue
                    torsions.append((a, ra, b, identity, c, rc, d, rcd,
                                     torsion(cart(a, ra), cart(b, identity), cart(c, rc), cart(d, rcd))))

    # One hydrogen bond: C2-H2 to the nearest O1 or N_1 of another molecule.
    h, donor = labels.index("H2"), labels.index("C2")
    best = None
    for acceptor in (labels.index("O1"), labels.index("N_1")):
        for n in range(1, len(OPERATORS) + 1):
            for shift in itertools.product(range(-2, 3), repeat=3):
                rt = rt_of(n, shift)
                d = uc.distance(frac[h], rt * frac[acceptor])
                if 1.8 < d and code_of(rt) != "." and (best is None or d < best[1]):
                    best = (rt, d, acceptor)
    acceptor = best[2]
    hbond = (donor, h, acceptor, best[0], uc.distance(frac[donor], frac[h]), best[1],
             uc.distance(frac[donor], best[0] * frac[acceptor]),
             angle(cart(donor, identity), cart(h, identity), cart(acceptor, best[0])))

    # Cell volume with its uncertainty by numerical propagation of the cell uncertainties.
    volume = uc.volume()
    variance = 0.0
    for k, sigma in enumerate(CELL_ESD):
        if sigma == 0.0:
            continue
        p = list(CELL)
        p[k] += 1e-6
        dv = (crystal.symmetry(unit_cell=p, space_group_symbol="P 1").unit_cell().volume() - volume) / 1e-6
        variance += (dv * sigma) ** 2
    # Formula unit: Cu0.5... counted per asymmetric unit (Cu on the twofold axis is half an atom).
    weights = {t: tiny_pse.table(t).weight() for t in set(types)}
    occupancy = [xs.site_symmetry_table().get(i).multiplicity() / xs.space_group().order_z() for i in range(len(ATOMS))]
    formula = {}
    for t, o in zip(types, occupancy):
        # Atoms per formula unit: the cell holds order_z / Z asymmetric units per formula unit.
        formula[t] = formula.get(t, 0.0) + o * xs.space_group().order_z() / Z
    weight = sum(weights[t] * c for t, c in formula.items())
    cell_content = {t: c * Z for t, c in formula.items()}
    density = weight * Z / (volume * 0.6022140857)
    f000 = sum(tiny_pse.table(t).atomic_number() * c for t, c in cell_content.items())
    # Linear absorption from the Henke f'' of each atom: sigma_a = 2 r_e lambda f'' (A^2), summed
    # over the cell and divided by its volume (1/A), then in 1/mm.
    mu = 0.0
    for t, c in cell_content.items():
        fdp = henke.table(t).at_angstrom(WAVELENGTH).fdp()
        mu += c * 2 * 2.8179403262e-5 * WAVELENGTH * fdp
    mu = mu / volume * 1e7

    def sum_formula():
        order = ["C", "H"] + sorted(t for t in formula if t not in ("C", "H"))
        parts = []
        for t in order:
            if t in formula:
                c = formula[t]
                parts.append(t + ("" if abs(c - 1) < 1e-9 else ("%g" % c)))
        return " ".join(parts)

    out = []
    w = out.append
    w("#  CIF produced by WinGX routine CIF_UPDATE")
    w("data_cu_complex#1&50%")
    w("_chemical_formula_moiety          '%s'" % sum_formula())
    w("_chemical_formula_sum             '%s'" % sum_formula())
    w("_chemical_formula_weight          %.2f" % weight)
    w("_space_group_crystal_system       monoclinic")
    w("_space_group_IT_number            5")
    w("_space_group_name_H-M_alt         'C 1 2 1'")
    w("loop_")
    w("  _space_group_symop_operation_xyz")
    for op in OPERATORS:
        w(" '%s'" % op)
    w("")
    names = ["a", "b", "c", "alpha", "beta", "gamma"]
    for k in range(3):
        w("_cell_length_%s                    %s" % (names[k], ("%.4f(%d)" % (CELL[k], round(CELL_ESD[k] * 1e4)))))
    for k in range(3, 6):
        w("_cell_angle_%s                   %s" % (names[k], ("%.2f(%d)" % (CELL[k], round(CELL_ESD[k] * 1e2))) if CELL_ESD[k] else "90"))
    w("_cell_volume                      %s" % esd(volume, math.sqrt(variance), 1))
    w("_cell_formula_units_Z             %d" % Z)
    w("_cell_measurement_temperature     150(2)")
    w("_cell_measurement_reflns_used     4321")
    w("_cell_measurement_theta_min       3.2")
    w("_cell_measurement_theta_max       27.5")
    w("_exptl_crystal_colour             'dark blue'")
    w("_exptl_crystal_size_max           0.32")
    w("_exptl_crystal_size_mid           0.21")
    w("_exptl_crystal_size_min           0.08")
    w("_exptl_crystal_density_diffrn     %.3f" % density)
    w("_exptl_crystal_F_000              %d" % round(f000))
    w("_exptl_absorpt_coefficient_mu     %.3f" % mu)
    w("_exptl_absorpt_correction_type    multi-scan")
    w("_exptl_absorpt_correction_T_min   0.6123")
    w("_exptl_absorpt_correction_T_max   0.7456")
    w("_diffrn_ambient_temperature       150(2)")
    w("_diffrn_radiation_wavelength      %.5f" % WAVELENGTH)
    w("_diffrn_radiation_type            MoK\\a")
    w("_diffrn_measurement_device_type   'APEXII'")
    w("_diffrn_reflns_number             8765")
    w("_diffrn_reflns_av_R_equivalents   0.0312")
    w("_diffrn_reflns_av_unetI/netI      0.0288")
    w("_diffrn_reflns_limit_h_min        -16")
    w("_diffrn_reflns_limit_h_max        15")
    w("_diffrn_reflns_limit_k_min        -8")
    w("_diffrn_reflns_limit_k_max        8")
    w("_diffrn_reflns_limit_l_min        -12")
    w("_diffrn_reflns_limit_l_max        12")
    w("_diffrn_reflns_theta_min          2.11")
    w("_diffrn_reflns_theta_max          27.48")
    w("_diffrn_measured_fraction_theta_max 0.998")
    w("_reflns_number_total              1234")
    w("_reflns_number_gt                 1187")
    w("_refine_ls_hydrogen_treatment     constr")
    w("_refine_ls_abs_structure_Flack    0.02(3)")
    w("_refine_ls_number_reflns          1234")
    w("_refine_ls_number_parameters      78")
    w("_refine_ls_number_restraints      1")
    w("_refine_ls_R_factor_all           0.0301")
    w("_refine_ls_R_factor_gt            0.0287")
    w("_refine_ls_wR_factor_ref          0.0712")
    w("_refine_ls_wR_factor_gt           0.0701")
    w("_refine_ls_goodness_of_fit_ref    1.045")
    w("_refine_diff_density_max          0.412")
    w("_refine_diff_density_min          -0.388")
    w("_refine_diff_density_rms          0.071")
    w("")
    w("loop_")
    for item in ["label", "type_symbol", "fract_x", "fract_y", "fract_z", "U_iso_or_equiv", "adp_type",
                 "occupancy", "site_symmetry_order", "calc_flag", "refinement_flags_posn"]:
        w(" _atom_site_%s" % item)
    for i, (l, t, s, u) in enumerate(ATOMS):
        order = xs.site_symmetry_table().get(i).multiplicity()
        special = order < xs.space_group().order_z()
        xyz = ["0" if special and k != 1 else "%.4f(%d)" % (s[k], 2 + k) for k in range(3)]
        w("%s %s %s %s %s %s %s 1 %d %s %s" % (l, t, xyz[0], xyz[1], xyz[2], "%.4f(%d)" % (u, 3),
                                                "Uiso" if t == "H" else "Uani",
                                                xs.space_group().order_z() // order, "calc" if t == "H" else "d",
                                                "S" if special else "."))
    w("")
    w("loop_")
    for item in ["label", "U_11", "U_22", "U_33", "U_23", "U_13", "U_12"]:
        w(" _atom_site_aniso_%s" % item)
    for i, (l, t, s, u) in enumerate(ATOMS):
        if t == "H":
            continue
        special = xs.site_symmetry_table().get(i).multiplicity() < xs.space_group().order_z()
        w("%s %.4f(3) %.4f(3) %.4f(3) %s %.4f(2) %s" % (l, u * 1.1, u * 0.9, u, "0" if special else "0.0011(2)",
                                                      u * 0.2, "0" if special else "-0.0009(2)"))
    w("")
    w("loop_")
    for item in ["atom_site_label_1", "atom_site_label_2", "distance", "site_symmetry_2", "publ_flag"]:
        w(" _geom_bond_%s" % item)
    for i, j, rt, d in bonds:
        w("%s %s %.4f(%d) %s ?" % (labels[i], labels[j], d, 2 + (i + j) % 3, code_of(rt)))
    w("")
    w("loop_")
    for item in ["_atom_site_label_1", "_atom_site_label_2", "_atom_site_label_3", "", "_site_symmetry_1",
                 "_site_symmetry_3", "_publ_flag"]:
        w(" _geom_angle%s" % item)
    for a, ra, b, c, rc, value in angles:
        w("%s %s %s %.2f(%d) %s %s ?" % (labels[a], labels[b], labels[c], value, 1 + (a + c) % 4, code_of(ra), code_of(rc)))
    w("")
    w("loop_")
    for item in ["_atom_site_label_1", "_atom_site_label_2", "_atom_site_label_3", "_atom_site_label_4", "",
                 "_site_symmetry_1", "_site_symmetry_2", "_site_symmetry_3", "_site_symmetry_4", "_publ_flag"]:
        w(" _geom_torsion%s" % item)
    for a, ra, b, rb, c, rc, d, rd, value in torsions:
        w("%s %s %s %s %.1f(%d) %s %s %s %s ?" % (labels[a], labels[b], labels[c], labels[d], value, 2 + a % 3,
                                                  code_of(ra), code_of(rb), code_of(rc), code_of(rd)))
    w("")
    w("loop_")
    for item in ["atom_site_label_D", "atom_site_label_H", "atom_site_label_A", "distance_DH", "distance_HA",
                 "distance_DA", "angle_DHA", "site_symmetry_A"]:
        w(" _geom_hbond_%s" % item)
    dn, hn, an, rt, dh, ha, da, dha = hbond
    w("%s %s %s %.2f %.2f %.3f(3) %.1f %s" % (labels[dn], labels[hn], labels[an], dh, ha, da, dha, code_of(rt)))
    w("")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "c2_archive.cif"), "w") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/calculator/report/data")
