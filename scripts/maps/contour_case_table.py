#!/usr/bin/env python3
"""Writes library/maps/contour_data.cpp: the 27-entry case table of CONREC contouring
(P. Bourke, "CONREC: a contouring subroutine", Byte, June 1987), built from the method's rules
and checked against the table as published.

A triangle has vertices m1, m2 (the cell centre) and m3 with height signs s1, s2, s3. Cases:
 0 no segment; 1 m1-m2, 2 m2-m3, 3 m3-m1 (two vertices on the level, or all three: side m3-m1);
 4, 5, 6 from the vertex m1, m2, m3 on the level to the crossing of the opposite side;
 7 sides m1-m2 to m2-m3, 8 m2-m3 to m3-m1, 9 m3-m1 to m1-m2 (no vertex on the level).
The table is indexed [s1 + 1][s2 + 1][s3 + 1].

Usage: python3 scripts/maps/contour_case_table.py [output.cpp]
"""
import itertools
import sys

PUBLISHED = [[[0, 0, 8], [0, 2, 5], [7, 6, 9]],
             [[0, 3, 4], [1, 3, 1], [4, 3, 0]],
             [[9, 6, 7], [5, 2, 0], [8, 0, 0]]]


def case(s1, s2, s3):
    s = (s1, s2, s3)
    zeros = [k for k in range(3) if s[k] == 0]
    if len(zeros) == 3:
        return 3
    if len(zeros) == 2:
        return {(0, 1): 1, (1, 2): 2, (0, 2): 3}[tuple(zeros)]
    if len(zeros) == 1:
        z = zeros[0]
        others = [s[k] for k in range(3) if k != z]
        return 4 + z if others[0] != others[1] else 0
    if s1 == s2 == s3:
        return 0
    if s1 == s2:
        return 8  # m3 alone: sides m2-m3 and m3-m1
    if s2 == s3:
        return 9  # m1 alone: sides m3-m1 and m1-m2
    return 7      # m2 alone: sides m1-m2 and m2-m3


def main():
    table = [[[case(a - 1, b - 1, c - 1) for c in range(3)] for b in range(3)] for a in range(3)]
    if table != PUBLISHED:
        sys.exit(f"built table {table} differs from the published one")
    out = sys.argv[1] if len(sys.argv) > 1 else "library/maps/contour_data.cpp"
    rows = []
    for a in range(3):
        rows.append("    {{" + ", ".join("{" + ", ".join(str(v) for v in table[a][b]) + "}" for b in range(3)) + "}},")
    text = ["// CONREC case table (Bourke 1987), indexed by the height signs + 1 of a triangle's first",
            "// vertex, centre and third vertex. Written by scripts/maps/contour_case_table.py.",
            '#include "library/maps/contour.hpp"', "", "namespace LTMD_Density_Map {", "",
            "const std::array<std::array<std::array<int, 3>, 3>, 3> Contour_Case_Table = {{"]
    text += rows + ["}};", "", "}  // namespace LTMD_Density_Map", ""]
    with open(out, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
