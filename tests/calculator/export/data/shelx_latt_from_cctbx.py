"""Writes shelx_latt_from_cctbx.txt: for each space group, the LATT number and the SYMM lines
that cctbx's SHELX writer gives it, as "<symbol>|<LATT>|<SYMM count>" lines (the symbol in the
calculator's notation). Run with /usr/bin/python3 from this folder."""
import io

from cctbx import sgtbx
from iotbx.shelx.write_ins import LATT_SYMM

SYMBOLS = [
    "P 1", "P -1", "P 21", "C 2", "P 21/c", "C 2/c", "P 21 21 21", "C m c 21", "A m m 2",
    "A b a 2", "F d d 2", "I m m 2", "P n m a", "C m c m", "F m m m", "I b a m", "P 41 21 2",
    "I 41/a", "I 4/m m m", "I -4 2 d", "P 31", "R 3", "R -3", "R -3 c", "P 63/m m c", "P -6 2 c",
    "P 21 3", "F m -3 m", "F d -3 m", "I a -3 d", "P m -3 n", "I 41 3 2",
]

with open("shelx_latt_from_cctbx.txt", "w") as out:
    for symbol in SYMBOLS:
        group = sgtbx.space_group_info(symbol).group()
        text = io.StringIO()
        LATT_SYMM(text, group)
        lines = text.getvalue().splitlines()
        latt = [int(l.split()[1]) for l in lines if l.startswith("LATT")][0]
        symm = sum(1 for l in lines if l.startswith("SYMM"))
        out.write("%s|%d|%d\n" % (symbol, latt, symm))
