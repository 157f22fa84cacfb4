#!/usr/bin/python3
"""Reads back a CIF the suite wrote with gemmi and cctbx and compares what they read with what
the writer meant.

Usage:
    check_cif_read_back.py FILE.cif FILE.expect [FILE.cif FILE.expect ...]

FILE.expect (written by the test that wrote FILE.cif; one record a line, "#" lines are notes):
    block NAME             the data block that holds the structure (default: the first block
                           that has _cell_length_a)
    readers gemmi cctbx    the readers that must read the file (default both; a magnetic CIF
                           names gemmi alone: cctbx builds no structure from one)
    cell a b c alpha beta gamma
    op x,y,z               every operator of the group (translations in any range), or
    group none             when the file gives no group the readers can build
    named                  the group's name alone (gemmi's small-structure symbol, cctbx's
                           reading of _space_group_name_H-M_alt or _symmetry_space_group_name_H-M)
                           gives the same operators: a reader that ignores the operator loop
                           builds the same structure
    atom LABEL x y z [U]   in file order; U is Uiso or Ueq (cctbx's u_iso_or_equiv; gemmi's
                           u_iso, or the Ueq of its U_ij for an anisotropic site). A file without
                           atom records is read for its cell and group alone.
    item NAME TEXT         the item of the block reads as TEXT (the rest of the line: the value
                           without its quotes, blanks inside kept)

gemmi (python3-gemmi) must be installed: the test dependencies of `make test` include it. Where
python3-cctbx is not installed the cctbx reading is skipped, and the output says so. One line
per check; the exit status is 0 when every file passes, 1 when one fails, 2 on a usage error.
"""

import math
import sys

try:
    import gemmi
except ImportError:  # the message names the package the tests need
    print("FAILED: python3-gemmi is not installed (make deps installs the test dependencies)")
    sys.exit(1)

try:
    import iotbx.cif
    import iotbx.cif.builders
    CCTBX = True
except ImportError:
    CCTBX = False

LENGTH_TOLERANCE = 2e-3     # the writers' cell lengths have 4 or 5 decimals
ANGLE_TOLERANCE = 2e-2
POSITION_TOLERANCE = 2e-4
U_TOLERANCE = 2e-4


class Expectation:
    def __init__(self, path):
        self.block = None
        self.readers = ["gemmi", "cctbx"]
        self.cell = None
        self.operators = []
        self.group = True
        self.named = False
        self.atoms = []
        self.items = []
        with open(path) as text:
            for line in text:
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                kind, rest = words[0], words[1:]
                if kind == "block":
                    self.block = rest[0]
                elif kind == "readers":
                    self.readers = rest
                elif kind == "cell":
                    self.cell = [float(v) for v in rest]
                elif kind == "op":
                    self.operators.append(" ".join(rest))
                elif kind == "group" and rest == ["none"]:
                    self.group = False
                elif kind == "named":
                    self.named = True
                elif kind == "item":
                    name, _, value = line.strip()[len("item"):].strip().partition(" ")
                    self.items.append((name, value))
                elif kind == "atom":
                    u = float(rest[4]) if len(rest) > 4 else None
                    self.atoms.append((rest[0], [float(v) for v in rest[1:4]], u))
                else:
                    raise ValueError("%s: unknown record %r" % (path, line.strip()))
        if self.cell is None:
            raise ValueError("%s: no cell record" % path)


def operator_set(texts):
    """The operators as gemmi's triplets with translations in [0, 1)."""
    return sorted(set(gemmi.Op(t.replace(" ", "")).wrap().triplet() for t in texts))


def compare_cell(found, expected, failures):
    for k, (a, b) in enumerate(zip(found, expected)):
        tolerance = LENGTH_TOLERANCE * max(1.0, b) if k < 3 else ANGLE_TOLERANCE
        if abs(a - b) > tolerance:
            failures.append("cell parameter %d is %.5f, expected %.5f" % (k + 1, a, b))


def compare_atoms(found, expected, failures, moved=None):
    """found: (label, xyz, u) per site, u None when the reader gives none. moved(i, xyz), when
    given, tells whether the reader put site i on a special position close to the one meant."""
    if [f[0] for f in found] != [e[0] for e in expected]:
        failures.append("atoms %s, expected %s" % ([f[0] for f in found], [e[0] for e in expected]))
        return
    for i, ((label, xyz, u), (_, want_xyz, want_u)) in enumerate(zip(found, expected)):
        for a, b in zip(xyz, want_xyz):
            d = (a - b) - round(a - b)  # a position and one shifted by a lattice vector agree
            if abs(d) > POSITION_TOLERANCE and not (moved and moved(i, want_xyz)):
                failures.append("atom %s at %s, expected %s" % (label, xyz, want_xyz))
                break
        if want_u is not None and (u is None or abs(u - want_u) > U_TOLERANCE):
            failures.append("atom %s has U %s, expected %.5f" % (label, u, want_u))


def compare_items(read, expected, failures):
    """read(name): the item's text as the reader gives it, None when the block has no such item."""
    for name, value in expected.items:
        found = read(name)
        if found != value:
            failures.append("item %s reads %r, expected %r" % (name, found, value))


def unquoted(text):
    """A value as cctbx's model keeps it (with its quotes, or a text field's lines between their
    line ends) as its text."""
    if text is None:
        return None
    text = str(text)
    if len(text) >= 2 and text[0] in "'\"" and text[-1] == text[0]:
        return text[1:-1]
    return text.strip("\n")


def gemmi_block(document, expected):
    if expected.block is not None:
        block = document.find_block(expected.block)
        if block is None:
            raise ValueError("no data block %s" % expected.block)
        return block
    for block in document:
        if block.find_value("_cell_length_a") is not None:
            return block
    raise ValueError("no block with a cell")


def gemmi_operators(small, block):
    """The group's operators as gemmi reads the block: the operator loop, else the Hall symbol,
    else the Hermann-Mauguin symbol of the small structure (gemmi 0.5.7 keeps only that)."""
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz", "_space_group_symop.operation_xyz"):
        column = block.find_values(tag)
        if len(column):
            return [gemmi.cif.as_string(value) for value in column]
    for tag in ("_space_group_name_Hall", "_symmetry_space_group_name_Hall"):
        hall = block.find_value(tag)
        if hall is not None and gemmi.cif.as_string(hall).strip() not in ("", "?"):
            return [op.triplet() for op in gemmi.symops_from_hall(gemmi.cif.as_string(hall))]
    if small.spacegroup_hm:
        group = gemmi.find_spacegroup_by_name(small.spacegroup_hm)
        if group is not None:
            return [op.triplet() for op in group.operations()]
    return []


def gemmi_u(site, cell):
    if site.aniso.nonzero():
        u = site.aniso
        # Ueq = one third of the trace of U in Cartesian axes (U_cif through the cell's frac matrix).
        orth = cell.orth.mat.tolist()
        ar = [cell.reciprocal().a, cell.reciprocal().b, cell.reciprocal().c]
        u_star = [[u.u11 * ar[0] * ar[0], u.u12 * ar[0] * ar[1], u.u13 * ar[0] * ar[2]],
                  [u.u12 * ar[0] * ar[1], u.u22 * ar[1] * ar[1], u.u23 * ar[1] * ar[2]],
                  [u.u13 * ar[0] * ar[2], u.u23 * ar[1] * ar[2], u.u33 * ar[2] * ar[2]]]
        trace = 0.0
        for i in range(3):
            for j in range(3):
                for k in range(3):
                    trace += orth[i][j] * u_star[j][k] * orth[i][k]
        return trace / 3.0
    return site.u_iso


def check_gemmi(cif_path, expected):
    failures = []
    document = gemmi.cif.read(cif_path)  # raises on a syntax error
    document.check_for_duplicates()
    block = gemmi_block(document, expected)
    small = gemmi.make_small_structure_from_block(block)
    cell = small.cell
    compare_cell([cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma], expected.cell, failures)
    if expected.group:
        found = operator_set(gemmi_operators(small, block))
        if found != operator_set(expected.operators):
            failures.append("group operators %s, expected %s" % (found, operator_set(expected.operators)))
    if expected.named:
        group = gemmi.find_spacegroup_by_name(small.spacegroup_hm)
        if group is None:
            failures.append("gemmi knows no group named %r" % small.spacegroup_hm)
        elif operator_set([op.triplet() for op in group.operations()]) != operator_set(expected.operators):
            failures.append("the name %r is the group %s (%s), not the operators written" %
                            (small.spacegroup_hm, group.xhm(), group.hall))
    compare_atoms([(s.label, [s.fract.x, s.fract.y, s.fract.z], gemmi_u(s, cell)) for s in small.sites],
                  expected.atoms, failures)

    def item(name):
        value = block.find_value(name)
        return None if value is None else gemmi.cif.as_string(value).strip("\n")
    compare_items(item, expected, failures)
    return failures


def cctbx_block(cif_path, expected):
    """cctbx's model of the block the expectation names (or of the first with a cell), {} when none."""
    model = iotbx.cif.reader(file_path=cif_path).model()
    names = [expected.block] if expected.block is not None else [k for k in model.keys() if "_cell_length_a" in model[k]]
    return model[names[0]] if names and names[0] in model else {}


def check_cctbx_items(cif_path, expected, failures):
    if not expected.items:
        return
    block = cctbx_block(cif_path, expected)
    compare_items(lambda name: unquoted(block[name]) if name in block else None, expected, failures)


def check_cctbx_symmetry(cif_path, expected):
    """A file without atoms (a structure-solution input): the cell and group of its block."""
    failures = []
    model = iotbx.cif.reader(file_path=cif_path).model()
    names = [expected.block] if expected.block is not None else [k for k in model.keys() if "_cell_length_a" in model[k]]
    if not names or names[0] not in model:
        return ["cctbx finds no block with a cell"]
    symmetry = iotbx.cif.builders.crystal_symmetry_builder(model[names[0]]).crystal_symmetry
    compare_cell(list(symmetry.unit_cell().parameters()), expected.cell, failures)
    if expected.group:
        found = operator_set([op.as_xyz() for op in symmetry.space_group().all_ops()])
        if found != operator_set(expected.operators):
            failures.append("group operators %s, expected %s" % (found, operator_set(expected.operators)))
    return failures


def check_cctbx_name(cif_path, expected, failures):
    """The group cctbx builds from the block's Hermann-Mauguin name alone."""
    if not expected.named:
        return
    import cctbx.sgtbx
    block = cctbx_block(cif_path, expected)
    for tag in ("_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"):
        if tag in block:
            name = unquoted(block[tag])
            break
    else:
        failures.append("cctbx finds no Hermann-Mauguin name")
        return
    try:
        info = cctbx.sgtbx.space_group_info(symbol=name)
    except Exception as error:
        failures.append("cctbx reads no group from the name %r: %s" % (name, error))
        return
    if operator_set([op.as_xyz() for op in info.group().all_ops()]) != operator_set(expected.operators):
        failures.append("the name %r is the group %s to cctbx, not the operators written" % (name, info.type().hall_symbol()))


def check_cctbx(cif_path, expected):
    if not expected.atoms:
        return check_cctbx_symmetry(cif_path, expected)
    failures = []
    structures = iotbx.cif.reader(file_path=cif_path).build_crystal_structures()
    if expected.block is not None:
        if expected.block not in structures:
            return ["cctbx builds no structure from block %s (blocks %s)" % (expected.block, list(structures))]
        structure = structures[expected.block]
    elif len(structures) == 1:
        structure = list(structures.values())[0]
    else:
        return ["cctbx builds %d structures; the expectation names no block" % len(structures)]
    cell = structure.unit_cell()
    compare_cell(list(cell.parameters()), expected.cell, failures)
    if expected.group:
        found = operator_set([op.as_xyz() for op in structure.space_group().all_ops()])
        if found != operator_set(expected.operators):
            failures.append("group operators %s, expected %s" % (found, operator_set(expected.operators)))
    # cctbx puts a site within 0.5 A of a special position on it (its min_distance_sym_equiv).
    table = structure.site_symmetry_table()

    def moved(i, meant):
        special = not table.get(i).is_point_group_1()
        return special and cell.distance(structure.scatterers()[i].site, meant) <= 0.5

    compare_atoms([(s.label, list(s.site), s.u_iso_or_equiv(cell)) for s in structure.scatterers()],
                  expected.atoms, failures, moved)
    return failures


def check(cif_path, expect_path):
    expected = Expectation(expect_path)
    results = []
    for reader in expected.readers:
        if reader == "cctbx" and not CCTBX:
            results.append("skipped cctbx %s: python3-cctbx is not installed" % cif_path)
            continue
        try:
            if reader == "gemmi":
                failures = check_gemmi(cif_path, expected)
            else:
                failures = check_cctbx(cif_path, expected)
                check_cctbx_items(cif_path, expected, failures)
                check_cctbx_name(cif_path, expected, failures)
        except Exception as error:  # the readers raise RuntimeError, ValueError, Sorry ...
            failures = ["%s: %s" % (type(error).__name__, error)]
        if failures:
            results.extend("FAILED %s %s: %s" % (reader, cif_path, f) for f in failures)
        else:
            results.append("ok %s %s" % (reader, cif_path))
    return results


def main(arguments):
    if not arguments or len(arguments) % 2:
        print(__doc__.strip())
        return 2
    failed = False
    for cif_path, expect_path in zip(arguments[0::2], arguments[1::2]):
        for line in check(cif_path, expect_path):
            print(line)
            failed = failed or line.startswith("FAILED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
