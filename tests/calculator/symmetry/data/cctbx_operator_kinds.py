#!/usr/bin/python3
"""Writes cctbx_operator_kinds.txt: the kind of every operator of a set of space groups, from
cctbx.sgtbx's rotation type and intrinsic (screw or glide) translation part.

Run in this folder: /usr/bin/python3 cctbx_operator_kinds.py

One line per operator, '|' between the fields: space group (cctbx symbol)|operator as x,y,z|kind
  Identity, Pure translation (the identity with a translation), Inversion (wherever its
  centre), Pure rotation or Screw axis (a rotation without or with an intrinsic translation),
  Rotoinversion (-3, -4, -6, and a mirror without a glide part) or Glide plane.
The operators are listed as cctbx gives them and once more with a lattice translation taken off
(so that translations below 0 occur); an intrinsic part of whole numbers counts as none.
"""
from cctbx import sgtbx

GROUPS = ["P 1 21/c 1", "P n n n :1", "P 4/n b m :1", "F d d d :1", "I 41/a m d :1", "P 61 2 2",
          "P 63/m m c", "P -6 2 m", "R -3 c :R", "R 3 c :H", "P -4 21 c", "P 43 3 2", "I a -3 d",
          "P n -3 n :1", "P -3 1 c", "C m c e"]


def kind(op):
    rotation_type = op.r().info().type()
    intrinsic = [float(v) for v in sgtbx.translation_part_info(op).intrinsic_part().as_double()]
    translation = [float(v) for v in op.t().as_double()]
    # An intrinsic part that is a whole lattice vector (integers) makes no screw or glide.
    moved = any(abs(v - round(v)) > 1e-9 for v in intrinsic)
    if rotation_type == 1:
        return "Pure translation" if any(abs(v) > 1e-9 for v in translation) else "Identity"
    if rotation_type == -1:
        return "Inversion"
    if rotation_type > 1:
        return "Screw axis" if moved else "Pure rotation"
    if rotation_type == -2:
        return "Glide plane" if moved else "Rotoinversion"
    return "Rotoinversion"


with open("cctbx_operator_kinds.txt", "w") as out:
    for symbol in GROUPS:
        group = sgtbx.space_group_info(symbol).group()
        for op in group.all_ops():
            t = op.t()
            shifted = sgtbx.rt_mx(op.r(), sgtbx.tr_vec([v - t.den() for v in t.num()], t.den()))
            for variant in (op, shifted):
                out.write("%s|%s|%s\n" % (symbol, variant.as_xyz(), kind(variant)))
