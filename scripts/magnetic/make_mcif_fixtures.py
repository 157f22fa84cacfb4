#!/usr/bin/python3
"""Magnetic CIF fixtures built from pymatgen's magnetic space-group database.

For each fixture the magnetic space group is taken from pymatgen's MagneticSpaceGroup (BNS
setting: every operator with its time reversal, and the centring translations), written as a
magnetic CIF file in one of the item forms the library's reader takes, together with the
expected facts read from the same database:
  - "op" lines: every operator of the whole group (rotation by rows, translation in [0,1),
    time reversal);
  - "orbit" lines: each atom's orbit with the moment of every position, from pymatgen's
    get_orbit, which turns a moment by det(R) R times the time reversal.
pymatgen's own CIF writer drops the magnetic symmetry and is not used.

What the written file holds as CIF is then read back with gemmi into <name>.gemmi: the header
values the library's reader takes (quotes removed), every atom site (whole label, type,
coordinates and occupancy) and every moment line (label and the three components).

Run from the top of the tree:  /usr/bin/python3 scripts/magnetic/make_mcif_fixtures.py
It writes tests/magnetic/data/mcif/<name>.mcif and <name>.expect; the build and the tests
read only those committed files.
"""

import os
from fractions import Fraction

import gemmi
import numpy as np
import pymatgen.core  # noqa: F401  (loads the package before its symmetry module)
from pymatgen.symmetry.maggroups import MagneticSpaceGroup

OUT = os.path.join("tests", "magnetic", "data", "mcif")
TOL = 1e-5


def frac(x):
    f = Fraction(float(x)).limit_denominator(24)
    return str(f.numerator) if f.denominator == 1 else f"{f.numerator}/{f.denominator}"


def reduce(t):
    return np.array([v - np.floor(v + TOL) if abs(v - round(v)) > TOL else 0.0 for v in t])


def xyz_text(rot, trans, letters):
    parts = []
    for i in range(3):
        s = ""
        for j in range(3):
            c = int(round(rot[i][j]))
            if c == 0:
                continue
            s += ("+" if c > 0 and s else "") + ("-" if c < 0 else "") + (str(abs(c)) if abs(c) != 1 else "") + letters[j]
        if abs(trans[i]) > TOL:
            f = frac(trans[i])
            s += ("+" if trans[i] > 0 else "") + f
        parts.append(s or "0")
    return ",".join(parts)


def moment_matrix(op):
    r = op.rotation_matrix
    return np.linalg.det(r) * r * op.time_reversal


def full_group(group):
    """Every operator of the group with its translation in [0,1), duplicates dropped."""
    ops = []
    for op in group.symmetry_ops:
        r = np.rint(op.rotation_matrix).astype(int)
        t = reduce(op.translation_vector)
        tr = int(op.time_reversal)
        if not any((r == q[0]).all() and np.allclose(t, q[1], atol=TOL) and tr == q[2] for q in ops):
            ops.append((r, t, tr))
    return ops


def split_cosets(ops):
    """Pure translations (the centrings, with their time reversal) and the coset representatives."""
    identity = np.eye(3, dtype=int)
    translations = [(t, tr) for r, t, tr in ops if (r == identity).all()]
    reps = []
    for r, t, tr in ops:
        covered = False
        for q in reps:
            for c, ctr in translations:
                if (r == q[0]).all() and np.allclose(reduce(q[1] + c), t, atol=TOL) and tr == q[2] * ctr:
                    covered = True
        if not covered:
            reps.append((r, t, tr))
    assert len(reps) * len(translations) == len(ops)
    return reps, translations


def header(f, fx, group):
    d = group._data
    # Values written as CIF allows a value without blanks to be written: without quotes.
    sq, dq = ("", "") if fx.get("unquoted") else ("'", '"')
    f.write(f"# {fx['title']}\n")
    f.write("# magnetic space group from pymatgen's MagneticSpaceGroup database\n\n")
    f.write(f"data_{fx['name']}\n")
    f.write(f"_magnetic_space_group_standard_setting  {sq}yes{sq}\n")
    f.write(f"_parent_space_group.name_H-M  {dq}{fx['parent']}{dq}\n")
    f.write(f"_parent_space_group.IT_number  {d['bns_number'][0]}\n")
    f.write(f"_magnetic_space_group.transform_from_parent_Pp_abc  {sq}{fx['transform']}{sq}\n")
    f.write(f"_magnetic_space_group.transform_to_standard_Pp_abc  {sq}a,b,c;0,0,0{sq}\n")
    f.write(f"_space_group.magn_number_BNS  {d['bns_number'][0]}.{d['bns_number'][1]}\n")
    f.write(f"_space_group.magn_name_BNS  {dq}{d['bns_label']}{dq}\n")
    if d["og_number"]:
        f.write(f"_space_group.magn_number_OG  {'.'.join(str(n) for n in d['og_number'])}\n")
        f.write(f"_space_group.magn_name_OG  {dq}{d['og_label']}{dq}\n")
    f.write("\n")
    names = ["_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
             "_cell_angle_gamma"]
    for name, value in zip(names, fx["cell"]):
        f.write(f"{name}  {value}\n")
    f.write("\n")
    if fx.get("kvectors"):
        f.write("loop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kxkykz\n")
        for i, k in enumerate(fx["kvectors"]):
            f.write(f"k{i + 1} '{','.join(frac(v) for v in k)}'\n")
        f.write("\n")
    if fx.get("irreps"):
        f.write("loop_\n_irrep_id\n_irrep_dimension\n_irrep_direction_type\n_irrep_action\n")
        for line in fx["irreps"]:
            f.write(line + "\n")
        f.write("\n")


def operators_newer(f, ops):
    reps, translations = split_cosets(ops)
    f.write("loop_\n_space_group_symop.magn_id\n_space_group_symop.magn_operation_xyz\n"
            "_space_group_symop.magn_operation_mxmymz\n")
    for i, (r, t, tr) in enumerate(reps):
        m = np.linalg.det(r) * r * tr
        f.write(f"{i + 1} {xyz_text(r, t, 'xyz')},{tr:+d} {xyz_text(m, [0, 0, 0], ['mx', 'my', 'mz'])}\n")
    f.write("\n")
    # The identity first, then the other centrings, primed ones with time reversal -1.
    translations.sort(key=lambda c: (np.abs(c[0]).sum() > TOL, -c[1]))
    f.write("loop_\n_space_group_symop.magn_centering_id\n_space_group_symop.magn_centering_xyz\n"
            "_space_group_symop.magn_centering_mxmymz\n")
    for i, (c, tr) in enumerate(translations):
        m = np.eye(3) * tr
        f.write(f"{i + 1} {xyz_text(np.eye(3), c, 'xyz')},{tr:+d} {xyz_text(m, [0, 0, 0], ['mx', 'my', 'mz'])}\n")
    f.write("\n")


def operators_older(f, ops):
    f.write("loop_\n_magnetic_space_group_symop_id\n_magnetic_space_group_symop_operation_xyz\n"
            "_magnetic_space_group_symop_operation_mxmymz\n_magnetic_space_group_symop_operation_timereversal\n")
    for i, (r, t, tr) in enumerate(ops):
        m = np.linalg.det(r) * r * tr
        f.write(f"{i + 1} {xyz_text(r, t, 'xyz')} {xyz_text(m, [0, 0, 0], ['mx', 'my', 'mz'])} {tr}\n")
    f.write("\n")


def operators_current(f, ops):
    """The loops under the dictionary's current names, as magnetic structure databases write
    them: the operator with its time reversal, no moment part."""
    reps, translations = split_cosets(ops)
    f.write("loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n")
    for i, (r, t, tr) in enumerate(reps):
        f.write(f"{i + 1} {xyz_text(r, t, 'xyz')},{tr:+d}\n")
    f.write("\n")
    translations.sort(key=lambda c: (np.abs(c[0]).sum() > TOL, -c[1]))
    f.write("loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n")
    for i, (c, tr) in enumerate(translations):
        f.write(f"{i + 1} {xyz_text(np.eye(3), c, 'xyz')},{tr:+d}\n")
    f.write("\n")


HEADER_ITEMS = ["_magnetic_space_group_standard_setting", "_parent_space_group.name_H-M",
                "_space_group.magn_number_BNS", "_space_group.magn_name_BNS", "_space_group.magn_number_OG",
                "_space_group.magn_name_OG", "_magnetic_space_group.transform_from_parent_Pp_abc",
                "_magnetic_space_group.transform_to_standard_Pp_abc"]
MOMENT_LOOPS = [["_atom_site_moment.label", "_atom_site_moment.crystalaxis_x", "_atom_site_moment.crystalaxis_y",
                 "_atom_site_moment.crystalaxis_z"],
                ["_magnetic_atom_site_moment_label", "_magnetic_atom_site_moment_crystalaxis_x",
                 "_magnetic_atom_site_moment_crystalaxis_y", "_magnetic_atom_site_moment_crystalaxis_z"]]


def gemmi_contents(mcif, out):
    """What gemmi reads from the written file: header values, atom sites and moments."""
    block = gemmi.cif.read(mcif).sole_block()
    out.write("# what gemmi reads from the .mcif file; written by scripts/magnetic/make_mcif_fixtures.py\n")
    for name in HEADER_ITEMS:
        value = block.find_value(name)
        if value is not None:
            out.write(f"value {name} {gemmi.cif.as_string(value)}\n")
    for row in block.find("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z", "occupancy"]):
        numbers = " ".join(f"{gemmi.cif.as_number(row[i]):.7g}" for i in range(2, 6))
        out.write(f"atom {gemmi.cif.as_string(row[0])} {gemmi.cif.as_string(row[1])} {numbers}\n")
    for tags in MOMENT_LOOPS:
        for row in block.find(tags):
            numbers = " ".join(f"{gemmi.cif.as_number(row[i]):.7g}" for i in range(1, 4))
            out.write(f"moment {gemmi.cif.as_string(row[0])} {numbers}\n")


def atoms(f, fx):
    """Atom sites and moments. In the current form with the further items such files hold: the
    displacement type between the coordinates and U, the symmetry forms of a site and of its
    moment last."""
    current = fx["form"] == "current"
    f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\n" + ("_atom_site_adp_type\n" if current else "") +
            "_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n" + ("_atom_site_fract_symmform\n" if current else ""))
    for a in fx["atoms"]:
        adp, form = (" Uiso", " " + a["site_form"]) if current else ("", "")
        f.write(f"{a['label']} {a['type']} {a['x'][0]} {a['x'][1]} {a['x'][2]}{adp} {a['u']} 1.0{form}\n")
    f.write("\n")
    moment = "_atom_site_moment." if current else "_magnetic_atom_site_moment_"
    f.write(f"loop_\n{moment}label\n{moment}crystalaxis_x\n{moment}crystalaxis_y\n{moment}crystalaxis_z\n" +
            (f"{moment}symmform\n" if current else ""))
    for a in fx["atoms"]:
        if a.get("m") is not None:
            form = " " + a["moment_form"] if current else ""
            f.write(f"{a['label']} {a['m'][0]} {a['m'][1]} {a['m'][2]}{form}\n")
    f.write("\n")


def expect(f, fx, group, ops):
    f.write("# expected facts from pymatgen's MagneticSpaceGroup database; written by\n")
    f.write("# scripts/magnetic/make_mcif_fixtures.py\n")
    f.write(f"multiplicity {len(ops)}\n")
    for r, t, tr in ops:
        f.write("op " + " ".join(str(v) for v in r.flatten()) + " " + " ".join(f"{v:.6f}" for v in t) + f" {tr}\n")
    for a in fx["atoms"]:
        m = a.get("m") or [0.0, 0.0, 0.0]
        positions, moments = group.get_orbit(a["x"], m)
        for p, mm in zip(positions, moments):
            mv = np.array(mm.moment, dtype=float)
            f.write(f"orbit {a['label']} " + " ".join(f"{v:.6f}" for v in p) + " " +
                    " ".join(f"{v:.6f}" for v in mv) + "\n")


FIXTURES = [
    {
        # A collinear antiferromagnet: moments along c, the body centring primed, given through
        # the newer operator form with a centring loop that holds the anti-centring.
        "name": "afm_primed_centring",
        "title": "collinear antiferromagnet, body centring combined with time reversal",
        "bns": [123, 350],
        "parent": "I 4/m m m",
        "transform": "a,b,c;0,0,0",
        "cell": ["3.9870(2)", "3.9870(2)", "6.1205(4)", "90", "90", "90"],
        "kvectors": [[1, 1, 1]],
        "irreps": ["mM3+  1   (a)  primary"],
        "form": "newer",
        "atoms": [
            {"label": "Mn1", "type": "Mn2+", "x": [0.1, 0.2, 0.3], "u": "0.0050(3)", "m": [0.0, 0.0, 4.25]},
            {"label": "O1", "type": "O", "x": [0.35, 0.15, 0.05], "u": "0.0080", "m": None},
        ],
    },
    {
        # Older operator form: the whole list written out, the anti-translation c/2 included.
        "name": "older_form_anticentring",
        "title": "C-centred group with an anti-translation c/2, every operator listed",
        "bns": [15, 90],
        "parent": "C 1 2/c 1",
        "transform": "a,b,2c;0,0,0",
        "cell": ["9.7701(5)", "8.5222(4)", "10.5160(6)", "90", "107.832(3)", "90"],
        "kvectors": [[0, 0, 1]],
        "form": "older",
        "atoms": [
            {"label": "Fe1", "type": "Fe3+", "x": [0.1234, 0.3456, 0.0789], "u": "0.0061(2)",
             "m": [1.5, -2.0, 0.75]},
        ],
    },
    {
        # A magnetic supercell: the parent cell doubled along a, k = (1/2,0,0), the parent
        # translation a/2 of the magnetic cell combined with time reversal.
        "name": "supercell_2a",
        "title": "magnetic supercell 2a,b,c of P2_1/c with an anti-translation a/2",
        "bns": [14, 80],
        "parent": "P 1 21/c 1",
        "transform": "2a,b,c;0,0,0",
        "cell": ["10.4400(10)", "5.6120(5)", "7.3010(7)", "90", "94.25(1)", "90"],
        "kvectors": [[0.5, 0, 0]],
        "form": "newer",
        "atoms": [
            {"label": "Co1", "type": "Co2+", "x": [0.1875, 0.2291, 0.4113], "u": "0.0072(4)",
             "m": [2.1, 0.0, -1.3]},
            {"label": "Ho1", "type": "Ho3+", "x": [0.3125, 0.7708, 0.1021], "u": "0.0044(2)",
             "m": [0.0, 6.5, 0.0]},
        ],
    },
    {
        # The centre combined with time reversal (-1'), listed between the other operators.
        "name": "primed_centre_monoclinic",
        "title": "P2_1'/c: the inversion comes with time reversal",
        "bns": [14, 77],
        "parent": "P 1 21/c 1",
        "transform": "a,b,c;0,0,0",
        "cell": ["5.1020(3)", "6.2210(4)", "7.0150(4)", "90", "95.10(2)", "90"],
        "form": "newer",
        "atoms": [
            {"label": "Co1", "type": "Co2+", "x": [0.1875, 0.2291, 0.4113], "u": "0.0072(4)",
             "m": [2.1, 0.0, -1.3]},
        ],
    },
    {
        # The loops as magnetic structure databases write them: current names, no moment part in
        # the operators, items the reader passes over among and after those it reads.
        "name": "current_names_symmform",
        "title": "MnF2 in P4_2'/mnm' with the loops of a magnetic structure database",
        "bns": [136, 499],
        "parent": "P 42/m n m",
        "transform": "a,b,c;0,0,0",
        "cell": ["4.8734(2)", "4.8734(2)", "3.3099(1)", "90", "90", "90"],
        "form": "current",
        "atoms": [
            {"label": "Mn1_1", "type": "Mn2+", "x": [0.0, 0.0, 0.0], "u": "0.0050(3)", "m": [0.0, 0.0, 4.6],
             "site_form": "0,0,0", "moment_form": "0,0,mz"},
            {"label": "F1_1", "type": "F", "x": [0.305, 0.305, 0.0], "u": "0.0080", "m": None,
             "site_form": "Dx,Dx,0"},
        ],
    },
    {
        # Header values without quotes, and labels that agree in their first 10 characters.
        "name": "unquoted_long_labels",
        "title": "two Mn sites whose labels share their first 10 characters; values without quotes",
        "bns": [62, 448],
        "parent": "Pnma",
        "transform": "a,b,c;0,0,0",
        "unquoted": True,
        "cell": ["5.4321(12)", "7.6543(3)", "5.1234(5)", "90", "90", "90"],
        "form": "newer",
        "atoms": [
            {"label": "Mn_site_001", "type": "Mn3+", "x": [0.1234, 0.0512, 0.3456], "u": "0.0040(2)",
             "m": [1.2, -0.5, 3.1]},
            {"label": "Mn_site_002", "type": "Mn3+", "x": [0.3877, 0.4321, 0.0731], "u": "0.0045(2)",
             "m": [2.5, 0.7, -1.4]},
            {"label": "O_apical_1", "type": "O", "x": [0.25, 0.0615, 0.75], "u": "0.0060", "m": None},
        ],
    },
    {
        # A rhombohedral group with -1' and its primed glides, every operator listed.
        "name": "primed_centre_rhombohedral",
        "title": "R-3'c': the inversion comes with time reversal, every operator listed",
        "bns": [167, 106],
        "parent": "R -3 c",
        "transform": "a,b,c;0,0,0",
        "cell": ["4.9570(2)", "4.9570(2)", "13.5920(6)", "90", "90", "120"],
        "form": "older",
        "atoms": [
            {"label": "Cr1", "type": "Cr3+", "x": [0.1, 0.2, 0.3], "u": "0.0040(2)", "m": [0.0, 0.0, 2.76]},
        ],
    },
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for fx in FIXTURES:
        group = MagneticSpaceGroup(fx["bns"])
        ops = full_group(group)
        with open(os.path.join(OUT, fx["name"] + ".mcif"), "w") as f:
            header(f, fx, group)
            {"newer": operators_newer, "older": operators_older, "current": operators_current}[fx["form"]](f, ops)
            atoms(f, fx)
        with open(os.path.join(OUT, fx["name"] + ".expect"), "w") as f:
            expect(f, fx, group, ops)
        with open(os.path.join(OUT, fx["name"] + ".gemmi"), "w") as f:
            gemmi_contents(os.path.join(OUT, fx["name"] + ".mcif"), f)
        print(fx["name"], group._data["bns_label"], len(ops))


if __name__ == "__main__":
    main()
