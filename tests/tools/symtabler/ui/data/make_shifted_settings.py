#!/usr/bin/python3
"""Writes shifted_settings_cctbx.txt: the operators of a few groups after a change of origin,
computed by cctbx (python3-cctbx).

Each case is a symbol, the setting text as a person types it into the operator tool (origin
shifts written in decimals, with blanks or without), and the same shift p given to cctbx as
the change of coordinates x' = x - p (the new origin at p in the old cell). One line per
case: symbol | setting text | the operators of the group in the new setting, separated by
";", in cctbx's order. Run in this folder: /usr/bin/python3 make_shifted_settings.py > shifted_settings_cctbx.txt
"""
from fractions import Fraction

from cctbx import sgtbx

CASES = [
    ("P 21/c", "P 1 21/c 1", "a,b,c;0,0,0.25", (0, 0, Fraction(1, 4))),
    ("P 21/c", "P 1 21/c 1", "a,b,c; 0, 0, 0.5", (0, 0, Fraction(1, 2))),
    ("P 21/c", "P 1 21/c 1", "a,b,c;0,0,1/4", (0, 0, Fraction(1, 4))),
    ("P 21/c", "P 1 21/c 1", "a,b,c;0.25,0.25,0", (Fraction(1, 4), Fraction(1, 4), 0)),
    ("P m m m", "P m m m", "a,b,c;0.5,0,0.125", (Fraction(1, 2), 0, Fraction(1, 8))),
    ("F m -3 m", "F m -3 m", "a,b,c; 0.25, 0.25, 0.25", (Fraction(1, 4),) * 3),
    ("I 4/m m m", "I 4/m m m", "a, b, c; 0, 0.5, 0.75", (0, Fraction(1, 2), Fraction(3, 4))),
]


def shift_text(p):
    """x - p, y - p, z - p as cctbx reads a change of coordinates."""
    parts = []
    for axis, value in zip("xyz", p):
        value = Fraction(value)
        if value == 0:
            parts.append(axis)
        else:
            parts.append("%s%+d/%d" % (axis, -value.numerator, value.denominator) if value.denominator != 1
                         else "%s%+d" % (axis, -value.numerator))
    return ",".join(parts)


def main():
    print("# symbol | setting text | operators in the new setting (cctbx %s)" % "sgtbx")
    for symbol, cctbx_symbol, setting, p in CASES:
        group = sgtbx.space_group_info(cctbx_symbol).group()
        cb = sgtbx.change_of_basis_op(shift_text(p))
        shifted = group.change_basis(cb)
        print("%s | %s | %s" % (symbol, setting, ";".join(op.as_xyz() for op in shifted)))


if __name__ == "__main__":
    main()
