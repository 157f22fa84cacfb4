#!/usr/bin/python3
"""Writes library/symmetry/group_symbol_table_data.cpp, the 612 tabulated space-group settings.

Run with Debian's interpreter (/usr/bin/python3), which sees python3-cctbx and
python3-gemmi; the script stops unless they are versions 2022.9 and 0.5.7:

  /usr/bin/python3 scripts/tables/group_symbol_table.py

Inputs, the project's listings beside this script:
  spgr_info_given.tsv   row, IT number, Hermann-Mauguin symbol, Hall symbol, setting code
                        of all 612 rows
  spgr_info_listed.tsv  the rows listed in full, with Laue class, point group and box

Laue class and point group follow from the IT number and the symbol (the rules are
in laue_and_point_group below); the listed rows are checked against them.

Asymmetric-unit boxes, in 24ths of the cell edges:
  1. the listed box of a row listed in full;
  2. a copy of the row it was copied from (rows 2-7 from row 1, rows 9-14 from row 8,
     the short monoclinic rows and the cubic rows without the bar from the row above);
  3. for the reference setting of a type in International Tables Vol. A, the bounding
     box of cctbx's direct_space_asu() (exact fractions);
  4. for the other settings, gemmi's find_asu_brick() brick, or cctbx's carried-over
     asymmetric unit shifted by a lattice translation into the range -12..30 where gemmi
     has no brick for the setting.
  Three listed boxes do not hold an asymmetric unit of their setting (rows 362, 400 and
  429); they are replaced by the box of rule 4. REPLACED_BOXES records the change.
"""
import csv
import math
import os
import sys
from fractions import Fraction

from package_versions import require

require('python3-cctbx', 'python3-gemmi')
import gemmi  # noqa: E402
from cctbx import sgtbx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUTPUT = os.path.join(ROOT, 'library', 'symmetry', 'group_symbol_table_data.cpp')

# The further rows added to the 530 settings of the Hall-symbol table (besides the
# centred triclinic copies, the short monoclinic rows and the cubic rows without the bar).
FURTHER_ROWS = [95, 109, 113, 119, 127, 349, 351, 354, 362, 365, 400, 429, 457, 463, 489]
REPLACED_BOXES = [362, 400, 429]
BOX_RANGE = (-12, 30)


def read_tsv(name):
    with open(os.path.join(HERE, name), encoding='ascii') as f:
        return list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))


def laue_and_point_group(number, hm):
    rhombohedral = hm.endswith(':R')
    parts = hm.split(':')[0].split()[1:]

    def trig(hexagonal, rhomb):
        return rhomb if rhombohedral else hexagonal

    ranges = [
        ((1, 1), 1, 1), ((2, 2), 1, 2), ((3, 5), 2, 3), ((6, 9), 2, 4), ((10, 15), 2, 5),
        ((16, 24), 3, 6), ((47, 74), 3, 10), ((75, 80), 4, 11), ((81, 82), 4, 12),
        ((83, 88), 4, 13), ((89, 98), 5, 14), ((99, 110), 5, 15), ((111, 114), 5, 16),
        ((121, 122), 5, 16), ((115, 120), 5, 17), ((123, 142), 5, 18),
        ((143, 146), trig(8, 6), 19), ((147, 148), trig(8, 6), 20),
        ((168, 173), 11, 27), ((174, 174), 11, 28), ((175, 176), 11, 29), ((177, 182), 12, 30),
        ((183, 186), 12, 31), ((187, 188), 12, 33), ((189, 190), 12, 32), ((191, 194), 12, 34),
        ((195, 199), 13, 35), ((200, 206), 13, 36), ((207, 214), 14, 37), ((215, 220), 14, 38),
        ((221, 230), 14, 39),
    ]
    for (lo, hi), laue, pg in ranges:
        if lo <= number <= hi:
            return laue, pg
    if 25 <= number <= 46:
        where = [k for k, p in enumerate(parts) if p in ('2', '21')]
        assert len(where) == 1, hm
        return 3, {2: 7, 1: 8, 0: 9}[where[0]]
    if number in (149, 151, 153):
        return 10, 24
    if number in (150, 152, 154, 155):
        return trig(9, 7), 21
    if number in (156, 158, 160, 161):
        return trig(9, 7), 22
    if number in (157, 159):
        return 10, 25
    if number in (162, 163):
        return 10, 26
    if 164 <= number <= 167:
        return trig(9, 7), 23
    raise ValueError(number)


def copy_source(rows):
    """Row number -> the row whose box it copies, for the rows added as copies."""
    src = {}
    for r in rows:
        k, number, hm = int(r['row']), int(r['number']), r['hm']
        if 2 <= k <= 7:
            src[k] = 1
        elif 9 <= k <= 14:
            src[k] = 8
        elif 3 <= number <= 15 and len(hm.split()) == 2:          # short monoclinic row
            src[k] = k - 1
        elif (200 <= number <= 206 or 221 <= number <= 230) and '-3' not in hm:
            src[k] = k - 1                                       # cubic row without the bar
    return src


def cctbx_box(hall):
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    asu = sgi.direct_space_asu()
    lo = [Fraction(str(v)) * 24 for v in asu.box_min()]
    hi = [Fraction(str(v)) * 24 for v in asu.box_max()]
    assert all(v.denominator == 1 for v in lo + hi), hall
    return [int(v) for v in lo + hi], sgi.type().cb_op().is_identity_op()


def gemmi_brick(hall):
    sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall))
    if sg is None:
        return None
    return [0, 0, 0] + list(gemmi.find_asu_brick(sg).size)


def into_range(box):
    """Shift a box by whole cell edges so that it lies within BOX_RANGE where it can."""
    out = list(box)
    for axis in range(3):
        lo, hi = out[axis], out[axis + 3]
        shift = 0
        while lo + shift < BOX_RANGE[0]:
            shift += 24
        while hi + shift > BOX_RANGE[1] and lo + shift - 24 >= BOX_RANGE[0]:
            shift -= 24
        out[axis], out[axis + 3] = lo + shift, hi + shift
    return out


def generated_box(hall):
    box, reference = cctbx_box(hall)
    if reference:
        return box, 'cctbx'
    brick = gemmi_brick(hall)
    if brick is not None:
        return brick, 'gemmi'
    return into_range(box), 'cctbx shifted'


def c_text(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    rows = read_tsv('spgr_info_given.tsv')
    listed = {int(r['row']): r for r in read_tsv('spgr_info_listed.tsv')}
    assert len(rows) == 612
    src = copy_source(rows)
    assert len(src) == 6 + 6 + 38 + 17, len(src)

    boxes, origin = {}, {}
    for r in rows:
        k = int(r['row'])
        if k in listed and k not in REPLACED_BOXES:
            boxes[k] = [int(listed[k][c]) for c in ('lo_x', 'lo_y', 'lo_z', 'hi_x', 'hi_y', 'hi_z')]
            origin[k] = 'listed'
        elif k in src:
            pass
        else:
            boxes[k], origin[k] = generated_box(r['hall'])
    for k in sorted(src):
        boxes[k], origin[k] = boxes[src[k]], 'copy of %d' % src[k]
        if k in listed and k not in REPLACED_BOXES:
            own = [int(listed[k][c]) for c in ('lo_x', 'lo_y', 'lo_z', 'hi_x', 'hi_y', 'hi_z')]
            assert own == boxes[k], ('listed copy differs from its source', k)

    report = []
    for k in REPLACED_BOXES:
        old = [int(listed[k][c]) for c in ('lo_x', 'lo_y', 'lo_z', 'hi_x', 'hi_y', 'hi_z')]
        report.append('row %d %s: listed box %s replaced by %s (%s)'
                      % (k, rows[k - 1]['hm'], old, boxes[k], origin[k]))
    # Listed boxes of reference settings against cctbx, for the record.
    for k, r in listed.items():
        box, reference = cctbx_box(r['hall'])
        if reference and k not in src and box != boxes[k]:
            report.append('row %d: listed %s, cctbx %s' % (k, boxes[k], box))
    for k, b in boxes.items():
        assert BOX_RANGE[0] <= min(b) and max(b) <= BOX_RANGE[1], (k, b, origin[k])
        assert all(b[a] < b[a + 3] for a in range(3)), (k, b)

    lines = []
    for r in rows:
        k, number = int(r['row']), int(r['number'])
        laue, pg = laue_and_point_group(number, r['hm'])
        if k in listed:
            assert (laue, pg) == (int(listed[k]['laue']), int(listed[k]['point_group'])), k
        assert len(r['hm']) <= 12 and len(r['hall']) <= 16 and len(r['code']) <= 5, k
        lines.append('    {%d, %s, %s, %d, %d, {%s}, %s},  // %d'
                     % (number, c_text(r['hm']), c_text(r['hall']), laue, pg,
                        ', '.join(str(v) for v in boxes[k]), c_text(r['code']), k))

    counts = {}
    for k in origin:
        key = origin[k].split(' of ')[0]
        counts[key] = counts.get(key, 0) + 1
    header = '''// Rows of the table of tabulated space-group settings, in table order (row 1 first).
//
// Source: International Tables for Crystallography Vol. A (Hermann-Mauguin symbols, Laue
// classes, point groups, asymmetric units) and Vol. B, Appendix A1.4.2 (Hall symbols, in
// that table's order), with the added rows of this library (centred triclinic copies, short
// monoclinic symbols, cubic symbols without the bar, larger centred cells and origin-shifted
// descriptions).
// Generated by scripts/tables/group_symbol_table.py from scripts/tables/spgr_info_given.tsv and
// spgr_info_listed.tsv; asymmetric-unit boxes not listed there come from cctbx 2022.9
// direct_space_asu() (reference settings) and gemmi 0.5.7 find_asu_brick() (other settings).
// The listed boxes of rows 362, 400 and 429 do not hold an asymmetric unit and were replaced.
// Do not edit by hand: change the script or its inputs and run it again.
#include "library/symmetry/group_symbol_table.hpp"

namespace LTMD_Group_Symbols_Data::detail {

// IT number, Hermann-Mauguin symbol, Hall symbol, Laue class, point group,
// asymmetric-unit limits in 24ths (lower x y z, upper x y z), setting code.
const std::array<Setting_Row, Num_Group_Settings> Group_Setting_Rows = {{
'''
    footer = '''}};

}  // namespace LTMD_Group_Symbols_Data::detail
'''
    with open(OUTPUT, 'w', encoding='ascii', newline='\n') as f:
        f.write(header + '\n'.join(lines) + '\n' + footer)
    print('boxes by origin:', counts)
    print('\n'.join(report))


if __name__ == '__main__':
    main()
