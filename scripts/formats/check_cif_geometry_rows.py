#!/usr/bin/python3
"""Reads the bond and angle loops of a CIF with gemmi and checks every row against the
structure of the same block.

Usage:
    check_cif_geometry_rows.py FILE.cif

Each label of a _geom_bond or _geom_angle row must be the label of an _atom_site row. The
distance and the angle are computed again from the atoms' positions, the cell and the
operators of the block (a site symmetry n_klm is operator n of the operator loop and the
translation k-5, l-5, m-5; "." is the atom itself) and must agree with the row. A row whose site
symmetry is "?" is checked for its labels only. One line per failure, then a summary line; the
exit status is 0 when every row passes, 1 otherwise.
"""

import math
import sys

import gemmi

DISTANCE_TOLERANCE = 2e-4
ANGLE_TOLERANCE = 2e-3


def main(path):
    block = gemmi.cif.read(path).sole_block()
    cell = gemmi.UnitCell(*[float(block.find_value(name)) for name in (
        "_cell_length_a", "_cell_length_b", "_cell_length_c",
        "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma")])
    ops = [gemmi.Op(gemmi.cif.as_string(t).replace(" ", ""))
           for t in block.find_values("_space_group_symop_operation_xyz")]
    sites = {}
    for row in block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z"]):
        sites[row[0]] = [gemmi.cif.as_number(row[k]) for k in (1, 2, 3)]

    failures = []

    def position(label, code):
        """The Cartesian position of the atom under the code; None when it cannot be told."""
        if label not in sites:
            failures.append("no atom_site row for label %r" % label)
            return None
        x = sites[label]
        if code == "?":
            return None
        if code != ".":
            number, translation = code.split("_")
            x = ops[int(number) - 1].apply_to_xyz(x)
            x = [x[k] + int(translation[k]) - 5 for k in range(3)]
        return cell.orthogonalize(gemmi.Fractional(*x))

    bonds = block.find("_geom_bond_", ["atom_site_label_1", "atom_site_label_2", "distance", "site_symmetry_2"])
    for row in bonds:
        a, b = position(row[0], "."), position(row[1], row[3])
        if a is None or b is None:
            continue
        d = a.dist(b)
        if abs(d - float(row[2])) > DISTANCE_TOLERANCE:
            failures.append("bond %s: distance %.5f" % (" ".join(row), d))

    angles = block.find("_geom_angle_", ["atom_site_label_1", "atom_site_label_2", "atom_site_label_3",
                                         "site_symmetry_1", "site_symmetry_3"])
    values = block.find_values("_geom_angle")
    for row, value in zip(angles, values):
        p1, p2, p3 = position(row[0], row[3]), position(row[1], "."), position(row[2], row[4])
        if p1 is None or p2 is None or p3 is None:
            continue
        u, v = p1 - p2, p3 - p2
        cosine = u.dot(v) / (u.length() * v.length())
        angle = math.degrees(math.acos(max(-1.0, min(1.0, cosine))))
        if abs(angle - float(value)) > ANGLE_TOLERANCE:
            failures.append("angle %s %s: %.4f" % (" ".join(row), value, angle))

    for line in failures:
        print("FAILED: " + line)
    print("%d bond rows, %d angle rows, %d failures" % (len(bonds), len(angles), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
