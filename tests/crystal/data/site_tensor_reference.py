#!/usr/bin/python3
"""Writes site_tensor_reference.txt: Wyckoff sites, moved into other cells, with the site
symmetry of each from cctbx.

One line per site: the space-group symbol as the library reads it, the site's fractional
coordinates (moved by integer vectors, some to exactly 1.0, some outside the cell), the number
of independent components of a displacement tensor there (cctbx's adp_constraints) and the
rotation parts of the site-symmetry operators, nine integers each, rows first. Needs
python3-cctbx.

    /usr/bin/python3 tests/crystal/data/site_tensor_reference.py > tests/crystal/data/site_tensor_reference.txt
"""
import random

from cctbx import sgtbx

rng = random.Random(5211)
GROUPS = ['P -1', 'C 1 2/c 1', 'P n m a', 'P n n n :1', 'P 4/n m m :1', 'I 41/a m d :1', 'P -3 m 1',
          'R -3 m :H', 'R -3 m :R', 'P 63/m m c', 'P 6/m m m', 'P m -3 m', 'F d -3 m :1', 'I a -3 d']

print('# group | x y z | independent components | site-symmetry rotations (9 integers each)')
for symbol in GROUPS:
    sgi = sgtbx.space_group_info(symbol)
    group = sgi.group()
    cell = sgi.any_compatible_unit_cell(volume=500)
    table = sgi.wyckoff_table()
    for i in range(table.size()):
        position = table.position(i)
        free = position.special_op() * tuple(rng.random() for _ in range(3))
        site = sgtbx.site_symmetry(cell, group, [v % 1.0 for v in free], 0.05, True)
        x = list(site.exact_site())
        # into another cell: a zero coordinate to 1.0 where there is one, else by -1, 1 or 2
        moved = []
        for v in x:
            if abs(v) < 1e-9 and rng.random() < 0.7:
                moved.append(1.0)
            else:
                moved.append(v + rng.choice([-1, 0, 1, 2]))
        rotations = []
        for op in site.matrices():
            rotations.extend(op.r().num())
        print('%s | %.7f %.7f %.7f | %d | %s' % (symbol.replace(' :', ':'), moved[0], moved[1], moved[2],
                                                 site.adp_constraints().n_independent_params(),
                                                 ' '.join(map(str, rotations))))
