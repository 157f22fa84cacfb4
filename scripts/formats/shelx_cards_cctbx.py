#!/usr/bin/python3
"""The SHELX LATT and SYMM cards that vernadin writes for a set of space groups, read by cctbx.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx (version 2022.9):

  /usr/bin/python3 scripts/formats/shelx_cards_cctbx.py <path of the built vernadin>

For each group below, vernadin runs a keyword file named on its command line ("SPGR <symbol>",
then "WRITE_SYM_OP SHELX"), and its LATT and SYMM cards are taken from the screen. The cards go
into a small instruction file that cctbx's SHELX reader (iotbx.shelx.crystal_symmetry_from_ins)
turns into a space group, which is compared with cctbx's own group of the symbol. The result is
written to tests/calculator/export/data/shelx_cards_cctbx.txt, one group a line:

  symbol|LATT|SYMM operators joined by ";"|group cctbx reads|its IT number|1 when it is the group of the symbol

The groups: acentric ones, ones whose centre lies at the origin (origin choice 2 among them),
and the eight whose centre lies off the origin in origin choice 1.
"""
import io
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tables'))
from package_versions import require  # noqa: E402

require('python3-cctbx')
from cctbx import sgtbx  # noqa: E402
from iotbx.shelx import crystal_symmetry_from_ins  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TARGET = os.path.join(ROOT, 'tests', 'calculator', 'export', 'data', 'shelx_cards_cctbx.txt')

# vernadin's symbol -> cctbx's symbol of the same setting.
GROUPS = [
    ('P 1', 'P 1'), ('P -1', 'P -1'), ('P 21/c', 'P 1 21/c 1'), ('C 2/c', 'C 1 2/c 1'),
    ('P 21 21 21', 'P 21 21 21'), ('P n m a', 'P n m a'), ('C m c m', 'C m c m'),
    ('P 4/n:2', 'P 4/n :2'), ('P 42/m n m', 'P 42/m n m'), ('I -4 2 d', 'I -4 2 d'),
    ('R -3 m', 'R -3 m :H'), ('P 63/m m c', 'P 63/m m c'), ('I a -3', 'I a -3'),
    ('F d -3 m:2', 'F d -3 m :2'),
    ('P 4/n:1', 'P 4/n :1'), ('P 4/n m m:1', 'P 4/n m m :1'), ('P 42/n:1', 'P 42/n :1'),
    ('P n -3:1', 'P n -3 :1'), ('P b a n:1', 'P b a n :1'), ('C c c a:1', 'C c c a :1'),
    ('I 41/a m d:1', 'I 41/a m d :1'), ('F d -3 m:1', 'F d -3 m :1'),
]

def cell_of(info):
    """A cell of the group's crystal family, for the CELL line the reader wants."""
    return ' '.join('%.4f' % x for x in info.any_compatible_unit_cell(volume=1000).parameters())


def cards(vernadin, symbol):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, 'job.lmk'), 'w') as f:
            f.write('SPGR %s\nWRITE_SYM_OP SHELX\n' % symbol)
        done = subprocess.run([vernadin, 'job.lmk'], cwd=work, capture_output=True, text=True,
                              input='0\n', env=dict(os.environ, VERNADIN=''))
    latt, symm = None, []
    for line in done.stdout.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == 'LATT':
            latt = int(words[1])
        elif len(words) >= 2 and words[0] == 'SYMM':
            symm.append(''.join(words[1:]))
    if latt is None:
        sys.exit('no LATT card for %s:\n%s' % (symbol, done.stdout))
    return latt, symm


def read_back(latt, symm, info):
    text = ['TITL cards', 'CELL 0.71073 ' + cell_of(info), 'ZERR 1 0 0 0 0 0 0', 'LATT %d' % latt]
    text += ['SYMM ' + s for s in symm]
    text += ['SFAC C', 'UNIT 1', 'C1 1 0.1 0.2 0.3 11 0.05', 'HKLF 4', 'END']
    with tempfile.NamedTemporaryFile('w', suffix='.ins', delete=False) as f:
        f.write('\n'.join(text) + '\n')
        name = f.name
    try:
        return crystal_symmetry_from_ins.extract_from(name).space_group_info()
    finally:
        os.remove(name)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    vernadin = os.path.abspath(sys.argv[1])
    rows = []
    for ours, theirs in GROUPS:
        info = sgtbx.space_group_info(theirs)
        latt, symm = cards(vernadin, ours)
        read = read_back(latt, symm, info)
        same = int(read.group() == info.group())
        rows.append('%s|%d|%s|%s|%d|%d' % (ours, latt, ';'.join(symm), read, read.type().number(), same))
        print(rows[-1])
    with open(TARGET, 'w') as out:
        for r in rows:
            out.write(r + '\n')


if __name__ == '__main__':
    main()
