#!/usr/bin/python3
"""Second reading of the Wyckoff letters of the stored table: spglib's letter of every
representative, in the setting of its row.

Usage: /usr/bin/python3 wyckoff_letters_spglib.py [REPO_ROOT]

Reads the rows from library/symmetry/wyckoff_table_data.cpp and the operators of each
setting from tests/symmetry/data/wyckoff_check.txt. For each representative it builds a
crystal of two orbits, the representative's (at generic values of its free parameters)
and a general position of another species, and asks python3-spglib 2.0.2 for the
symmetry of the crystal in the Hall setting of the row (ITA's letters of that setting);
the letter is taken only when spglib keeps the input cell and origin as they are.
Output: tests/symmetry/data/wyckoff_spglib_letters.txt, one line per row:
  <key>|<representative> <letter>|<representative> <letter>|...
"""
import os
import re
import sys
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from package_versions import require  # noqa: E402

require('python3-cctbx', 'python3-spglib')
import numpy as np  # noqa: E402
import spglib  # noqa: E402
from cctbx import sgtbx  # noqa: E402

from wyckoff_table import parse_triplet  # noqa: E402


def hall_numbers():
    """Hall number (1 to 530) of each key form: 'P N -3:1', 'R 3:R', 'P 21/C'."""
    out = {}
    for h, s in enumerate(sgtbx.space_group_symbol_iterator(), start=1):
        hm = s.hermann_mauguin().upper()
        ext = s.extension()
        out.setdefault(hm + (':' + ext if ext in ('1', 'R') else ''), h)
        p = hm.split()
        if len(p) == 4 and p[1] == '1' and p[3] == '1' and ext in ('\x00', '1'):
            out.setdefault(p[0] + ' ' + p[2], h)
    return out


def lattice(number, key):
    if key.endswith(':R'):
        a, al = 8.0, np.radians(70.0)
        cx = np.cos(al)
        cy = (np.cos(al) - cx * cx) / np.sin(al)
        return a * np.array([[1, 0, 0], [cx, np.sin(al), 0], [cx, cy, np.sqrt(1 - cx * cx - cy * cy)]])
    if 3 <= number <= 15:
        b = np.radians(100.0)
        return np.array([[10, 0, 0], [0, 11, 0], [12 * np.cos(b), 0, 12 * np.sin(b)]])
    if number <= 74:
        return np.diag([10.0, 11.0, 12.0])
    if number <= 142:
        return np.diag([10.0, 10.0, 14.0])
    if number <= 194:
        return np.array([[10, 0, 0], [-5, 5 * np.sqrt(3), 0], [0, 0, 14]])
    return np.diag([10.0, 10.0, 10.0])


def orbit(ops, p):
    pts = []
    for r, s in ops:
        q = (r @ p + s) % 1.0
        if not any(np.allclose(np.minimum(abs(q - x), 1 - abs(q - x)), 0, atol=1e-6) for x in pts):
            pts.append(q)
    return pts


def main():
    data = open(os.path.join(ROOT, 'library', 'symmetry', 'wyckoff_table_data.cpp'), encoding='utf-8').read()
    rows = [(m.group(1), re.findall(r'"([^"]+)"', m.group(2)))
            for m in re.finditer(r'\{"([^"]+)", \d+, \{(.*?)\}\}', data)]
    assert len(rows) == 273
    settings = {}
    key = None
    for line in open(os.path.join(ROOT, 'tests', 'symmetry', 'data', 'wyckoff_check.txt'), encoding='utf-8'):
        if line.startswith('#') or not line.strip():
            continue
        if line.startswith('row '):
            key = line.split('|')[1].strip()
            settings[key] = []
            continue
        v = [int(x) for x in line.split()]
        settings[key].append((np.array(v[:9], float).reshape(3, 3), np.array(v[9:], float) / 24.0))
    halls = hall_numbers()
    generic = [F(1618, 10007), F(2236, 10009), F(1414, 10037)]
    out = ['# spglib 2.0.2 letter of every representative of the Wyckoff-position table, in the',
           '# Hall setting of its row; written by scripts/tables/wyckoff_letters_spglib.py.',
           '# <key>|<representative> <letter>|...']
    for key, reps in rows:
        ops = settings[key]
        h = halls[key]
        number = spglib.get_spacegroup_type(h)['number']
        general = orbit(ops, np.array([0.1234, 0.2718, 0.3141]))
        fields = [key]
        for text in reps:
            m, t = parse_triplet(text)
            p = np.array([float(sum(m[i][k] * generic[k] for k in range(3)) + t[i]) for i in range(3)])
            site = orbit(ops, p)
            d = spglib.get_symmetry_dataset((lattice(number, key), site + general,
                                             [1] * len(site) + [2] * len(general)),
                                            symprec=1e-4, hall_number=h)
            shift = d['origin_shift'] % 1.0
            assert np.allclose(np.minimum(shift, 1 - shift), 0, atol=1e-6), (key, text)
            assert np.allclose(d['transformation_matrix'], np.eye(3), atol=1e-6), (key, text)
            letters = set(d['wyckoffs'][:len(site)])
            assert len(letters) == 1, (key, text, letters)
            fields.append('%s %s' % (text, letters.pop()))
        out.append('|'.join(fields))
    path = os.path.join(ROOT, 'tests', 'symmetry', 'data', 'wyckoff_spglib_letters.txt')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')
    print('%d rows, %d representatives' % (len(rows), sum(len(r) for _, r in rows)))


if __name__ == '__main__':
    main()
