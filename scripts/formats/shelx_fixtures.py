#!/usr/bin/python3
"""SHELX result files as SHELXL lays them out, read by cctbx, and the check of .ins files that
the suite writes.

  shelx_fixtures.py write [DIR]      writes the fixtures (default tests/formats/data/shelx) and
                                     beside each NAME.res the file NAME.expected: what cctbx's
                                     reader (iotbx.shelx, through xray.structure.from_shelx)
                                     takes from it. Q peaks, which cctbx's reader stops before
                                     (they follow HKLF), are taken from cctbx's lexer run on
                                     the peak lines.
  shelx_fixtures.py check INS WANTED reads INS with cctbx and compares it with WANTED, the
                                     structure its writer meant to write (layout below); prints
                                     each difference and exits 1 when there is one.

Run with Debian's /usr/bin/python3 (python3-cctbx 2022.9). The build and the tests never need
cctbx for the fixtures: the written files are committed.

Layout of NAME.expected and of WANTED (one record a line, blank-separated, "#" lines are notes):
  sfac SYMBOL...                   the SFAC species in order
  unit N...                        the UNIT numbers in order
  atom label x y z sof u_iso       sof as SHELX counts it (site symmetry included), u_iso the
                                   isotropic U or U_eq
  aniso label U11 U22 U33 U12 U13 U23
  chemical label occupancy         (WANTED only) the chemical occupancy cctbx makes of the atom's
                                   sof by its own site multiplicity (1 for a full site)
  group SYMBOL = ABC               (WANTED only) the space group SYMBOL on the new axes ABC, as
                                   cctbx's change_basis gives it ("group C 1 2/c 1 = b,c,a"):
                                   the LATT and SYMM cards must make exactly its operators
  peak label x y z height          (NAME.expected only)
A WANTED file may leave out sof, u_iso and the aniso records: what it gives is compared.
"""

import io
import math
import os
import sys

import iotbx.shelx
from cctbx import adptbx, sgtbx, xray

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "formats", "data", "shelx"))

CELL = (9.8765, 11.2345, 13.4567, 90.0, 104.321, 90.0)
ZERR = (0.0012, 0.0013, 0.0015, 0.0, 0.003, 0.0)
FVAR = (0.41230, 0.63100, 0.27400, 0.85500)
SFAC = ("C", "H", "N", "O", "S", "FE", "CO")
UNIT = (64, 72, 4, 16, 4, 2, 2)

# label, sfac, x, y, z, sof (SHELX code), U: six values (U11 U22 U33 U23 U13 U12, SHELX's
# order) or one Uiso (negative for a rider). Between them the instructions, as SHELXL writes
# them in a result file.
MODEL = [
    "FVAR",
    ("S1", 5, 0.500000, 0.000000, 0.000000, 10.50000, (0.02314, 0.01987, 0.02562, 0.00121, 0.00634, -0.00212)),
    ("O1", 4, 0.612345, 0.087654, 0.071234, 11.00000, (0.03456, 0.02789, 0.03912, -0.00567, 0.01023, -0.00345)),
    ("O2", 4, 0.412345, 0.091234, -0.061234, 11.00000, (0.04123, 0.03345, 0.02876, 0.00412, 0.00789, 0.01234)),
    ("N1", 3, 0.276543, 0.312345, 0.187654, 11.00000, (0.02567, 0.02234, 0.02345, -0.00123, 0.00456, 0.00089)),
    ("C1", 1, 0.187654, 0.412345, 0.223456, 11.00000, (0.02876, 0.02543, 0.03123, -0.00234, 0.00678, 0.00345)),
    "AFIX 23",
    ("H1A", 2, 0.123456, 0.387654, 0.265432, 11.00000, -1.20000),
    ("H1B", 2, 0.143210, 0.456789, 0.163210, 11.00000, -1.20000),
    "AFIX 0",
    ("C2", 1, 0.298765, 0.498765, 0.287654, 11.00000, (0.03345, 0.02678, 0.03567, -0.00456, 0.00890, -0.00123)),
    "AFIX 137",
    ("H2A", 2, 0.234567, 0.567890, 0.301234, 11.00000, -1.50000),
    ("H2B", 2, 0.354321, 0.478901, 0.356789, 11.00000, -1.50000),
    ("H2C", 2, 0.365432, 0.512345, 0.245678, 11.00000, -1.50000),
    "AFIX 0",
    ("O3", 4, 0.087654, 0.198765, 0.412345, 11.00000, 0.04567),
    "AFIX 147",
    ("H3", 2, 0.065432, 0.234567, 0.465432, 11.00000, -1.50000),
    "AFIX 0",
    "PART 1",
    ("C3A", 1, 0.412345, 0.323456, 0.112345, 21.00000, (0.04123, 0.05234, 0.03789, 0.00567, 0.01123, -0.00789)),
    "AFIX 23",
    ("H3AA", 2, 0.456789, 0.254321, 0.098765, 21.00000, -1.20000),
    ("H3AB", 2, 0.476543, 0.376543, 0.145678, 21.00000, -1.20000),
    "AFIX 0",
    ("C4A", 1, 0.376543, 0.367890, 0.009876, 21.00000, 0.05123),
    "PART 2",
    ("C3B", 1, 0.423456, 0.345678, 0.123456, -21.00000, (0.04567, 0.04890, 0.04123, -0.00678, 0.00987, 0.00456)),
    "AFIX 23",
    ("H3BA", 2, 0.487654, 0.287654, 0.109876, -21.00000, -1.20000),
    ("H3BB", 2, 0.465432, 0.412345, 0.165432, -21.00000, -1.20000),
    "AFIX 0",
    ("C4B", 1, 0.354321, 0.398765, 0.023456, -21.00000, 0.05678),
    "PART 0",
    "PART 1",
    ("C5A", 1, 0.098765, 0.612345, 0.387654, 31.00000, 0.04321),
    "PART 2",
    ("C5B", 1, 0.112345, 0.634567, 0.376543, -31.00000, 0.04876),
    "PART 0",
    # a PART line's sof stands for the sof of its atoms
    "PART 1 31",
    ("C7A", 1, 0.612345, 0.712345, 0.187654, 11.00000, 0.03987),
    "PART 2 -31",
    ("C7B", 1, 0.623456, 0.698765, 0.176543, 11.00000, 0.04123),
    "PART 0",
    "EXYZ FE1 CO1",
    "EADP FE1 CO1",
    ("FE1", 6, 0.251234, 0.248765, 0.501234, 41.00000, (0.01876, 0.01654, 0.01987, 0.00123, 0.00567, -0.00098)),
    ("CO1", 7, 0.251234, 0.248765, 0.501234, -41.00000, (0.01876, 0.01654, 0.01987, 0.00123, 0.00567, -0.00098)),
    ("C6", 1, 0.712345, 0.187654, 0.287654, 11.00000, (0.03012, 0.03456, 0.02789, 0.00345, 0.00567, 0.00123)),
    "AFIX 43",
    ("H6", 2, 0.787654, 0.154321, 0.265432, 11.00000, -1.20000),
    "AFIX 0",
]

PEAKS = [
    ("Q1", 0.187654, 0.298765, 0.087654, 0.65),
    ("Q2", 0.456789, 0.123456, 0.234567, 0.48),
    ("Q3", 0.034567, 0.678901, 0.456789, 0.31),
]

# Instruction lines whose words have the look of an atom line (a word, an integer, numbers):
# they are instructions all the same.
HEADER = """\
TITL breaks in P2(1)/c
CELL 0.71073   9.8765  11.2345  13.4567  90.000 104.321  90.000
ZERR    4.00   0.0012   0.0013   0.0015   0.000   0.003   0.000
LATT 1
SYMM -X, 0.5+Y, 0.5-Z
SFAC C H N O S FE CO
UNIT 64 72 4 16 4 2 2
TEMP -173
SIZE 0.12 0.18 0.25
L.S. 10
BOND $H
LIST 4
FMAP 2
PLAN 20
SHEL 999 0.77
OMIT -3 55
ACTA 55
CONF
HTAB
EQIV $1 -x+1, -y, -z
HTAB O3 O1_$1
DFIX 1.54 0.02 C3A C4A C3B C4B
SADI 0.02 C1 C2 C3A C4A
SIMU 0.01 0.02 1.7 C3A > C4B
RIGU
DELU 0.01 0.01 C3A C4A
ISOR 0.01 0.02 C5A C5B
HFIX 137 C2
MPLA 5 S1 O1 O2 N1 C1
WGHT    0.037400    0.619600
EXTI    0.001200
"""

FOOTER_TEMPLATE = """\
HKLF 4

REM  breaks in P2(1)/c
REM R1 =  0.0312 for    4321 Fo > 4sig(Fo)  and  0.0389 for all    5012 data
REM    301 parameters refined using     42 restraints

END

WGHT      0.0374      0.6196

REM Highest difference peak  0.650,  deepest hole -0.412,  1-sigma level  0.061
"""


def fmt_u22(atom):
    """SHELXL's result-file layout: the line breaks after U22."""
    label, sfac, x, y, z, sof, u = atom
    head = "%-5s%2d%12.6f%12.6f%12.6f%12.5f" % (label, sfac, x, y, z, sof)
    if not isinstance(u, tuple):
        return [head + "%11.5f" % u]
    return [head + "%11.5f%11.5f =" % u[:2], "        " + "%11.5f%11.5f%11.5f%11.5f" % u[2:]]


def fmt_u33(atom):
    """The layout of other writers: the line breaks after U33, a continuation that itself goes
    on, and all six U on one line (past column 80) for some atoms."""
    label, sfac, x, y, z, sof, u = atom
    head = "%-4s %d %.6f %.6f %.6f %.5f" % (label, sfac, x, y, z, sof)
    if not isinstance(u, tuple):
        return [head + " %.5f" % u]
    if label in ("O2", "C6"):
        return [head + " " + " ".join("%.5f" % v for v in u)]
    if label == "C3B":
        # the coordinates alone on the first line, then sof and U in two continuations
        return ["%-4s %d %.6f %.6f %.6f =" % (label, sfac, x, y, z),
                "   %.5f %.5f %.5f =" % (sof, u[0], u[1]),
                "   " + " ".join("%.5f" % v for v in u[2:])]
    return [head + " %.5f %.5f %.5f =" % u[:3], "    " + " ".join("%.5f" % v for v in u[3:])]


def res_text(layout):
    lines = [HEADER.rstrip("\n")]
    for item in MODEL:
        if item == "FVAR":
            lines.append("FVAR " + "".join("%10.5f" % v for v in FVAR))
        elif isinstance(item, str):
            lines.append(item)
        else:
            lines.extend(layout(item))
    lines.append(FOOTER_TEMPLATE.rstrip("\n"))
    for label, x, y, z, h in PEAKS:
        lines.append("%-5s%2d%12.6f%12.6f%12.6f%12.5f%11.5f%8.2f" % (label, 1, x, y, z, 11.0, 0.05, h))
    text = "\n".join(lines) + "\n"
    # SHELXL keeps to 80 columns; only the lines with all six U run past them.
    assert all(len(l) <= 80 or l.startswith(("O2 ", "C6 ")) for l in text.splitlines()), "a line past column 80"
    return text


def shelx_sof(sc):
    """The SHELX occupancy of a cctbx scatterer: cctbx keeps the chemical occupancy and the
    site symmetry apart."""
    return sc.occupancy * sc.weight_without_occupancy()


def structure_records(text):
    xs = xray.structure.from_shelx(file=io.StringIO(text), strictly_shelxl=True)
    uc = xs.unit_cell()
    records = []
    for sc, u_eq in zip(xs.scatterers(), xs.extract_u_iso_or_u_equiv()):
        records.append("atom %s %.6f %.6f %.6f %.6f %.6f" % ((sc.label,) + tuple(sc.site) + (shelx_sof(sc), u_eq)))
        if sc.flags.use_u_aniso():
            u11, u22, u33, u12, u13, u23 = adptbx.u_star_as_u_cif(uc, sc.u_star)
            records.append("aniso %s %.6f %.6f %.6f %.6f %.6f %.6f" % (sc.label, u11, u22, u33, u12, u13, u23))
    return xs, records


def peak_records(text):
    """Q peaks after END, as cctbx's lexer reads such lines."""
    tail = text[text.index("\nEND\n") + 5:]
    records = []
    for command, _ in iotbx.shelx.command_stream(file=io.StringIO(tail)):
        if command[0] == "__Q_PEAK__":
            args = command[-1]
            records.append("peak Q%d %.6f %.6f %.6f %.2f" % (args[0], args[2], args[3], args[4], args[-1]))
    return records


def write(directory):
    os.makedirs(directory, exist_ok=True)
    for name, layout in (("breaks_u22.res", fmt_u22), ("breaks_u33.res", fmt_u33)):
        text = res_text(layout)
        xs, records = structure_records(text)
        with open(os.path.join(directory, name), "w") as f:
            f.write(text)
        expected = ["# %s read by cctbx %s: %d atoms, space group %s" % (
            name, "iotbx.shelx", xs.scatterers().size(), xs.space_group_info().type().lookup_symbol())]
        expected.append("sfac " + " ".join(SFAC))
        expected.append("unit " + " ".join(str(n) for n in UNIT))
        expected += records + peak_records(text)
        with open(os.path.join(directory, name[:-4] + ".expected"), "w") as f:
            f.write("\n".join(expected) + "\n")
        print("wrote", os.path.join(directory, name), "with", xs.scatterers().size(), "atoms")


def read_records(path):
    wanted = {"sfac": None, "unit": None, "atom": [], "aniso": {}, "chemical": {}, "group": None}
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] in ("sfac", "unit"):
                wanted[words[0]] = words[1:]
            elif words[0] == "atom":
                wanted["atom"].append((words[1], [float(w) for w in words[2:]]))
            elif words[0] == "aniso":
                wanted["aniso"][words[1]] = [float(w) for w in words[2:]]
            elif words[0] == "chemical":
                wanted["chemical"][words[1].upper()] = float(words[2])
            elif words[0] == "group":
                symbol, abc = line.split(None, 1)[1].split("=")
                wanted["group"] = (symbol.strip(), abc.strip())
    return wanted


def operator_set(group):
    """The operators of a space group, each brought into the unit cell, as texts."""
    return sorted(set(op.mod_positive().as_xyz() for op in group.all_ops()))


def sfac_unit(path):
    """The SFAC symbols and UNIT numbers as cctbx's lexer reads them."""
    sfac, unit = [], []
    with open(path) as f:
        for command, _ in iotbx.shelx.command_stream(file=f):
            if command[0] == "SFAC":
                sfac += [str(a) for a in command[-1]]
            elif command[0] == "UNIT":
                unit += [a for a in command[-1]]
    return sfac, unit


def check(ins, wanted_path):
    wanted = read_records(wanted_path)
    faults = []
    try:
        with open(ins) as f:
            xs = xray.structure.from_shelx(file=f, strictly_shelxl=False)
        sfac, unit = sfac_unit(ins)
    except Exception as e:  # cctbx refuses the file: that is the finding
        print("%s: cctbx cannot read it: %s" % (ins, e))
        return 1
    if wanted["sfac"] is not None and [s.upper() for s in sfac] != [s.upper() for s in wanted["sfac"]]:
        faults.append("SFAC %s, wanted %s" % (sfac, wanted["sfac"]))
    if wanted["unit"] is not None and [round(float(u), 2) for u in unit] != [round(float(u), 2) for u in wanted["unit"]]:
        faults.append("UNIT %s, wanted %s" % (unit, wanted["unit"]))
    if wanted["group"] is not None:
        symbol, abc = wanted["group"]
        meant = sgtbx.space_group_info(symbol).change_basis(sgtbx.change_of_basis_op(abc)).group()
        got, want = operator_set(xs.space_group()), operator_set(meant)
        if got != want:
            faults.append("the LATT and SYMM cards give %d operators (%s), wanted %d of %s on %s (%s)" % (
                len(got), "; ".join(got), len(want), symbol, abc, "; ".join(want)))
    scatterers = list(xs.scatterers())
    u_eqs = list(xs.extract_u_iso_or_u_equiv())
    for sc in scatterers:
        want = wanted["chemical"].get(sc.label.upper())
        if want is not None and abs(sc.occupancy - want) > 2e-5:
            faults.append("%s chemical occupancy = %.6f, wanted %.6f" % (sc.label, sc.occupancy, want))
    if len(scatterers) != len(wanted["atom"]):
        faults.append("%d atoms, wanted %d" % (len(scatterers), len(wanted["atom"])))
    uc = xs.unit_cell()
    for (label, values), sc, u_eq in zip(wanted["atom"], scatterers, u_eqs):
        if sc.label.upper() != label.upper():
            faults.append("atom %s, wanted %s" % (sc.label, label))
        got = list(sc.site) + [shelx_sof(sc), u_eq]
        for name, g, w, tol in zip(("x", "y", "z", "sof", "u_iso"), got, values, (2e-5, 2e-5, 2e-5, 2e-5, 2e-5)):
            if abs(g - w) > tol:
                faults.append("%s %s = %.6f, wanted %.6f" % (label, name, g, w))
        if label in wanted["aniso"]:
            if not sc.flags.use_u_aniso():
                faults.append("%s is isotropic, wanted anisotropic" % label)
            else:
                u = adptbx.u_star_as_u_cif(uc, sc.u_star)
                for k, (g, w) in enumerate(zip(u, wanted["aniso"][label])):
                    if abs(g - w) > 2e-5:
                        faults.append("%s U%s = %.6f, wanted %.6f" % (label, ("11", "22", "33", "12", "13", "23")[k], g, w))
    for fault in faults:
        print("%s: %s" % (ins, fault))
    if not faults:
        print("%s: cctbx reads %d atoms, SFAC %s, UNIT %s as written" % (ins, len(scatterers), " ".join(sfac),
                                                                       " ".join("%g" % float(u) for u in unit)))
    return 1 if faults else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "write":
        write(argv[2] if len(argv) > 2 else DEFAULT_DIR)
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
