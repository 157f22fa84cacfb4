#!/usr/bin/python3
"""Writes tests/calculator/analysis/data/extinction_settings.txt: for every setting of the monoclinic to
cubic rows of the library's settings table, the reflections of the cube -4..4 (000 left out,
h outermost, l innermost) that cctbx flags as systematically absent in the group of the row's
Hall symbol, as a hexadecimal bit string (bit i of the string = reflection i, four bits a
digit, most significant first).  A line: row, IT number, bit string, Hall symbol.  A last
section gives the same flags for a few groups that show one reflection condition each.

Run from the repository root:  /usr/bin/python3 scripts/make_extinction_settings.py
"""
import re
import sys
from cctbx import sgtbx

TABLE = "library/symmetry/group_symbol_table_data.cpp"
OUT = "tests/calculator/analysis/data/extinction_settings.txt"
INDICES = [(h, k, l) for h in range(-4, 5) for k in range(-4, 5) for l in range(-4, 5) if (h, k, l) != (0, 0, 0)]


def flags(group):
    bits = "".join("1" if group.is_sys_absent(hkl) else "0" for hkl in INDICES)
    bits += "0" * (-len(bits) % 4)
    return "".join("%x" % int(bits[i:i + 4], 2) for i in range(0, len(bits), 4))


def table_rows():
    row_re = re.compile(r'^\s*\{(\d+), "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)",.*//\s*(\d+)\s*$')
    for line in open(TABLE):
        m = row_re.match(line)
        if m:
            yield int(m.group(4)), int(m.group(1)), m.group(2), m.group(3).replace('\\"', '"')


# Groups whose absences are those of one reflection condition (name: Hall symbol or operators).
CONDITION_GROUPS = [
    ("P21_a", "P 2xa"), ("P21_b", "P 2yb"), ("P21_c", "P 2c"),
    ("b_perp_a", "P -2xb"), ("c_perp_a", "P -2xc"), ("n_perp_a", "P -2xbc"),
    ("a_perp_b", "P -2ya"), ("c_perp_b", "P -2yc"), ("n_perp_b", "P -2yac"),
    ("a_perp_c", "P -2a"), ("b_perp_c", "P -2b"), ("n_perp_c", "P -2ab"),
    ("A", "A 1"), ("B", "B 1"), ("C", "C 1"), ("F", "F 1"), ("I", "I 1"),
    ("P4132", " P 4bd 2ab 3"), ("Fddd", "-F 2uv 2vw"), ("P3c1", 'P 3 -2"c'),
    ("half_a", "x+1/2,y,z"), ("half_b", "x,y+1/2,z"), ("half_c", "x,y,z+1/2"),
    ("half_ab", "x+1/2,y,z;x,y+1/2,z"), ("half_ac", "x+1/2,y,z;x,y,z+1/2"), ("half_bc", "x,y+1/2,z;x,y,z+1/2"),
]


def condition_group(text):
    if "," not in text:
        return sgtbx.space_group(text)
    g = sgtbx.space_group("P 1")
    for op in text.split(";"):
        g.expand_smx(op)
    return g


def main():
    out = open(OUT, "w")
    n = 0
    for row, it, hm, hall in table_rows():
        if row < 15:
            continue
        g = sgtbx.space_group(hall)
        if g.type().number() != it:
            sys.exit("row %d: Hall symbol %s is IT %d in cctbx" % (row, hall, g.type().number()))
        out.write("%d %d %s %s\n" % (row, it, flags(g), hall))
        n += 1
    out.write("CONDITIONS\n")
    for name, text in CONDITION_GROUPS:
        out.write("%s %s\n" % (name, flags(condition_group(text))))
    print("%d settings written to %s" % (n, OUT))


if __name__ == "__main__":
    main()
