#!/usr/bin/python3
"""The reference copy of the neutron columns of the element table.

  neutron_reference.py generate    writes tests/tables/data/neutron_sears1992.tsv

The file holds, for every element that python3-cctbx 2022.9 carries in its copy of
V. F. Sears (1992), "Neutron scattering lengths and cross sections", Neutron News 3(3),
26-37 (cctbx.eltbx.neutron.neutron_news_1992_table), the bound coherent scattering
length b (real part, fm / 10 = units of 1e-12 cm) and the absorption cross-section for
2200 m/s neutrons (barn), with the decimals the package keeps. The element-table test
compares every entry of the library's table with it; the build and the tests need only
the committed file. Run with Debian's /usr/bin/python3.
"""
import os

from element_scattering_common import HERE, main, read_tsv
from package_versions import require

OUT = os.path.join(HERE, '..', '..', 'tests', 'tables', 'data', 'neutron_sears1992.tsv')


def generate():
    require('python3-cctbx')
    from cctbx.eltbx import neutron
    lines = ['# Sears (1992), Neutron News 3(3) 26-37, as python3-cctbx 2022.9 carries it '
             '(cctbx.eltbx.neutron.neutron_news_1992_table);',
             '# written by scripts/tables/neutron_reference.py. b: bound coherent length, '
             'real part, 1e-12 cm; absorption: barn at 2200 m/s.',
             'z\tsymbol\tb\tabsorption']
    for row in read_tsv('element_given.tsv')[:103]:
        symbol = row['symbol'][0] + row['symbol'][1:].lower()
        try:
            t = neutron.neutron_news_1992_table(symbol, True)
        except (RuntimeError, ValueError):
            continue
        lines.append('%s\t%s\t%.5f\t%.5g' % (row['z'], symbol, t.bound_coh_scatt_length().real / 10,
                                             t.abs_cross_sect()))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('%d elements written to %s' % (len(lines) - 3, os.path.normpath(OUT)))


if __name__ == '__main__':
    main(__doc__, generate)
