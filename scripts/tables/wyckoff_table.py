#!/usr/bin/python3
"""Generate the Wyckoff-position table (special positions of 273 space-group settings).

Usage: /usr/bin/python3 wyckoff_table.py [REPO_ROOT]

Source standard: International Tables for Crystallography, Vol. A (ITA), through
python3-cctbx 2022.9 (Wyckoff tables of the reference settings), python3-spglib 2.0.2
(ITA letters in every setting) and python3-gemmi 0.5.7 (second reading of the
operators). Run with Debian's interpreter, which sees these packages; the script stops
when other versions are installed.

Input, beside this script: the project's listing wyckoff_given.tsv (row, key, whether the
row is listed in full, and then its representatives in letter order).
Output:
  library/symmetry/wyckoff_table_data.cpp     the 273 rows as C++ data
  tests/symmetry/data/wyckoff_check.txt       per row: the operators of the setting
                                              (rotation, translation in 24ths) and the
                                              multiplicity of every letter
  scripts/tables/wyckoff_report.txt           where each row came from, and every row in
                                              which a package and the listed rows disagree

Rules for the representatives:
  * reference settings: cctbx's triplet of each special position, in the stored form;
  * origin choice 1 and rhombohedral axes: the row of the reference setting carried over
    by the setting's origin shift or axis change; letters as spglib assigns them in
    that setting;
  * cell choices 2 and 3 of the monoclinic groups: the cell-choice-1 row carried over
    by a cell transformation of the choice, constants reduced into [0, 1); letters as
    spglib assigns them in that setting (a transformation that keeps the letters of one
    group swaps two positions of another: P 21/N, A 2/M, I 2/M, A 2/N);
  * a row listed in full replaces the generated row, after a check that it holds the
    same positions in the same places (the script stops when it does not).
Every stored triplet is checked to give the orbit and the multiplicity of its letter.
"""
import itertools
import os
import re
import sys
from fractions import Fraction as F

from package_versions import require

require('python3-cctbx', 'python3-gemmi', 'python3-spglib')
import gemmi  # noqa: E402
import numpy as np  # noqa: E402
import spglib  # noqa: E402
from cctbx import sgtbx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
LETTERS = 'abcdefghijklmnopqrstuvwxyz'
GENERIC = (F(1234, 10007), F(2718, 10009), F(3141, 10037))   # free-parameter values

# ---------------------------------------------------------------- affine triplets

def parse_triplet(text):
    """'x,-x+1/2,1/4' -> (3x3 matrix of Fractions, 3-vector of Fractions)."""
    comps = text.replace('*', '').split(',')
    assert len(comps) == 3, text
    m = [[F(0)] * 3 for _ in range(3)]
    t = [F(0)] * 3
    for i, c in enumerate(comps):
        for sign, body in re.findall(r'([+-]?)([^+-]+)', c):
            v = -1 if sign == '-' else 1
            mm = re.fullmatch(r'(\d+(?:/\d+)?)?([xyz])(?:/(\d+))?', body)
            if mm:
                f = F(mm.group(1)) if mm.group(1) else F(1)
                if mm.group(3):
                    f /= int(mm.group(3))
                m[i]['xyz'.index(mm.group(2))] += v * f
            else:
                t[i] += v * F(body)
    return m, t


def write_component(row, const):
    out = ''
    for j, letter in enumerate('xyz'):
        c = row[j]
        if c == 0:
            continue
        assert c.denominator == 1, row
        c = int(c)
        term = letter if c == 1 else ('-' + letter if c == -1 else '%d%s' % (c, letter))
        out += ('+' if out and not term.startswith('-') else '') + term
    const = const % 1
    if const:
        out += ('+' if out else '') + '%d/%d' % (const.numerator, const.denominator)
    return out or '0'


def write_triplet(m, t):
    """The form the operator writer gives: letters in the order x, y, z, factor before
    the letter, the constant last and reduced into [0, 1)."""
    return ','.join(write_component(m[i], t[i]) for i in range(3))


def apply(op, m, t):
    """op (R, s) after the affine map (m, t)."""
    r, s = op
    mm = [[sum(r[i][k] * m[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    tt = [sum(r[i][k] * t[k] for k in range(3)) + s[i] for i in range(3)]
    return mm, tt


def rank(m):
    return np.linalg.matrix_rank(np.array([[float(v) for v in r] for r in m]))


def echelon(m, t):
    """Rewrite the affine set {m v + t} with the free letters at the first coordinates
    that can carry them (x before y before z): 'z,z,z' -> 'x,x,x', 'x+z,-2x+z,x+z' ->
    'x,y,x'. Constants are reduced into [0, 1) (a lattice translation)."""
    r = rank(m)
    if r == 0:
        return [[F(0)] * 3 for _ in range(3)], [v % 1 for v in t]
    cols = [[m[i][j] for i in range(3)] for j in range(3)]
    for piv in itertools.combinations(range(3), r):
        # Direction vectors: columns of m; choose r independent ones.
        basis = []
        for c in cols:
            cand = basis + [c]
            if rank([[v[i] for v in cand] + [F(0)] * (3 - len(cand)) for i in range(3)]) == len(cand):
                basis = cand
        sub = [[basis[k][i] for k in range(r)] for i in piv]
        if abs(np.linalg.det(np.array([[float(v) for v in row] for row in sub]))) < 1e-9:
            continue
        inv = invert([row[:] for row in sub])
        # point = t + B u, with u = inv (p_piv - t_piv)
        nm = [[F(0)] * 3 for _ in range(3)]
        nt = [F(0)] * 3
        for i in range(3):
            coef = [sum(basis[k][i] * inv[k][a] for k in range(r)) for a in range(r)]
            for a, p in enumerate(piv):
                nm[i][p] = coef[a]
            nt[i] = t[i] - sum(coef[a] * t[p] for a, p in enumerate(piv))
        return nm, [v % 1 for v in nt]
    raise AssertionError('no pivots')


def invert(a):
    n = len(a)
    a = [row[:] + [F(int(i == j)) for j in range(n)] for i, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        piv = a[c][c]
        a[c] = [v / piv for v in a[c]]
        for r in range(n):
            if r != c and a[r][c] != 0:
                f = a[r][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
    return [row[n:] for row in a]


def transform(mt, m, t):
    """The affine set {m v + t} in new coordinates x' = P x + p."""
    p, s = mt
    mm = [[sum(p[i][k] * m[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    tt = [sum(p[i][k] * t[k] for k in range(3)) + s[i] for i in range(3)]
    return echelon(mm, tt)


def point(m, t):
    return tuple(sum(m[i][j] * GENERIC[j] for j in range(3)) + t[i] for i in range(3))


def orbit(ops, m, t):
    p = point(m, t)
    pts = set()
    for r, s in ops:
        q = tuple((sum(r[i][k] * p[k] for k in range(3)) + s[i]) % 1 for i in range(3))
        pts.add(q)
    return pts

# ---------------------------------------------------------------- settings

def cctbx_symbols():
    """Hermann-Mauguin keys of the 530 Hall settings, as the settings table writes them."""
    out = []
    for h, s in enumerate(sgtbx.space_group_symbol_iterator(), start=1):
        hm = s.hermann_mauguin().upper()
        if s.extension() == '1':
            hm += ':1'
        elif s.extension() == 'R':
            hm += ':R'
        out.append((hm, h, s))
    return out


def short_monoclinic(hm):
    """'P 1 21/C 1' -> 'P 21/C' for the unique-axis-b settings."""
    parts = hm.split()
    if len(parts) == 4 and parts[1] == '1' and parts[3] == '1':
        return parts[0] + ' ' + parts[2]
    return None


def find_setting(key, symbols):
    for hm, h, s in symbols:
        if hm == key or short_monoclinic(hm) == key:
            return h, s
    raise KeyError(key)


def group_ops(hall):
    g = sgtbx.space_group(hall)
    ops = []
    for o in g.all_ops():
        r = [[F(v) for v in o.r().num()[3 * i:3 * i + 3]] for i in range(3)]
        t = [F(v, o.t().den()) % 1 for v in o.t().num()]
        ops.append((r, t))
    return g, ops


def gemmi_ops(hall):
    ops = gemmi.symops_from_hall(hall)
    out = set()
    for o in ops.sym_ops:
        for c in ops.cen_ops:
            r = tuple(tuple(v // 24 for v in row) for row in o.rot)
            t = tuple((o.tran[i] + c[i]) % 24 for i in range(3))
            out.add((r, t))
    return out


def ops_24(ops):
    out = set()
    for r, t in ops:
        tt = tuple(int(v * 24) % 24 for v in t)
        assert all((v * 24).denominator == 1 for v in t)
        out.add((tuple(tuple(int(v) for v in row) for row in r), tt))
    return out

# ---------------------------------------------------------------- letters by spglib

def spglib_letters(hall_number, hall, reps):
    """The ITA letter that spglib gives each representative in the setting hall_number."""
    from cctbx import uctbx
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    cells = [sgi.any_compatible_unit_cell(volume=1000)]
    for p in ((5, 6, 7, 90, 100, 90), (5, 6, 7, 90, 93, 90), (7, 6, 5, 90, 97, 90),
              (5, 6, 7, 80, 85, 88), (5, 6, 7, 95, 100, 93)):
        uc = uctbx.unit_cell(p)
        if sgi.group().is_compatible_unit_cell(uc):
            cells.append(uc)
    _, ops = group_ops(hall)
    general = (F(1, 7) + F(1, 1000), F(2, 9) + F(1, 997), F(3, 11) + F(1, 991))
    out = []
    for m, t in reps:
        pts = sorted(orbit(ops, m, t))
        gen = set()
        for r, s in ops:
            gen.add(tuple((sum(r[i][k] * general[k] for k in range(3)) + s[i]) % 1
                          for i in range(3)))
        pos = [[float(v) for v in p] for p in pts] + [[float(v) for v in p] for p in sorted(gen)]
        types = [1] * len(pts) + [2] * len(gen)
        letter = None
        for uc in cells:
            lattice = np.array(uc.orthogonalization_matrix()).reshape(3, 3).T   # rows a, b, c
            ds = spglib.get_symmetry_dataset((lattice, pos, types), symprec=1e-4,
                                             hall_number=hall_number)
            if (ds is not None and ds['hall_number'] == hall_number
                    and np.allclose(ds['transformation_matrix'], np.eye(3))
                    and np.allclose(ds['origin_shift'], np.round(ds['origin_shift']), atol=1e-6)):
                letter = ds['wyckoffs'][0]
                break
        out.append(letter)
    return out

# ---------------------------------------------------------------- the rows

def cctbx_rows(hall):
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    wt = sgi.wyckoff_table()
    pos = [wt.position(i) for i in range(wt.size())]
    pos = [p for p in pos if str(p.special_op_simplified()) != 'x,y,z']
    pos.sort(key=lambda p: p.letter())
    return [(p.letter(), p.multiplicity(), parse_triplet(str(p.special_op_simplified())))
            for p in pos]


def rational_op(text):
    m, t = parse_triplet(text)
    return m, t


def same_group(ops_a, ops_b):
    return ops_24(ops_a) == ops_24(ops_b)


def conjugate_ops(mt, ops):
    """Operators of a group in new coordinates x' = P x + p: P W P^-1 ..."""
    p, s = mt
    pinv = invert([row[:] for row in p])
    out = []
    for r, t in ops:
        # x' = P (r (Pinv (x' - s)) + t) + s
        pr = [[sum(p[i][k] * r[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        rr = [[sum(pr[i][k] * pinv[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        tt = [-sum(rr[i][k] * s[k] for k in range(3)) + sum(p[i][k] * t[k] for k in range(3)) + s[i]
              for i in range(3)]
        out.append((rr, [v % 1 for v in tt]))
    # Lattice of the new cell: add the images of the old lattice translations.
    pts = set()
    for n in itertools.product(range(-2, 3), repeat=3):
        v = [sum(p[i][k] * n[k] for k in range(3)) % 1 for i in range(3)]
        pts.add(tuple(v))
    full = []
    for r, t in out:
        for v in pts:
            full.append((r, [(t[i] + v[i]) % 1 for i in range(3)]))
    return full


# Origin shifts stated with the rows: origin-choice-1 coordinates are the origin-choice-2
# coordinates plus these (ITA's origin relations of these groups).
ORIGIN_SHIFTS = {
    'P N N N:1': '-1/4,-1/4,-1/4', 'P B A N:1': '-1/4,-1/4,0', 'P M M N:1': '-1/4,-1/4,0',
    'C C C A:1': '0,-1/4,-1/4', 'F D D D:1': '1/8,1/8,1/8',
    'P N -3:1': '1/4,1/4,1/4', 'P N -3 N:1': '1/4,1/4,1/4', 'P N -3 M:1': '1/4,1/4,1/4',
    'F D -3:1': '1/8,1/8,1/8', 'F D -3 M:1': '1/8,1/8,1/8', 'F D -3 C:1': '3/8,3/8,3/8',
}


def main():
    given = {}
    for line in open(os.path.join(HERE, 'wyckoff_given.tsv'), encoding='utf-8'):
        if line.startswith('#'):
            continue
        num, key, listed, reps = line.rstrip('\n').split('\t')
        given[int(num)] = (key, listed == 'yes', reps.split() if reps else [])
    symbols = cctbx_symbols()
    TETRAGONAL_KEYS.update(given[n][0] for n in range(92, 173))
    report = []
    rows = {}           # num -> list of (letter, multiplicity, (m, t), text)
    info = {}           # num -> (hall number, hall, ops)
    kind = {}

    by_key = {given[n][0]: n for n in given}
    for num in range(1, 274):
        key = given[num][0]
        h, s = find_setting(key, symbols)
        hall = spglib.get_spacegroup_type(h)['hall_symbol']
        g, ops = group_ops(hall)
        # The operators seen by cctbx and by gemmi must agree.
        assert ops_24(ops) == gemmi_ops(hall), key
        assert g.order_z() == len(ops)
        info[num] = (h, hall, ops, s)
        sgi = sgtbx.space_group_info(group=g)
        if sgi.type().cb_op().is_identity_op():
            kind[num] = 'reference'
        elif key.endswith(':1'):
            kind[num] = 'origin 1'
        elif key.endswith(':R'):
            kind[num] = 'rhombohedral axes'
        else:
            kind[num] = 'cell choice'

    # Reference settings.
    for num in range(1, 274):
        if kind[num] != 'reference':
            continue
        h, hall, ops, _ = info[num]
        rows[num] = [(l, mu, mt, write_triplet(*mt)) for l, mu, mt in cctbx_rows(hall)]
        source = 'cctbx'
        letters = spglib_letters(h, hall, [r[2] for r in rows[num]])
        if None in letters:
            source = 'cctbx (spglib keeps another cell here: no second reading of the letters)'
        elif letters != [r[0] for r in rows[num]]:
            report.append('%s: cctbx letters %s, spglib %s; spglib (ITA) order taken'
                          % (given[num][0], ''.join(r[0] for r in rows[num]),
                             ''.join(l or '?' for l in letters)))
            order = sorted(range(len(rows[num])), key=lambda i: letters[i])
            rows[num] = [(LETTERS[k],) + rows[num][i][1:] for k, i in enumerate(order)]
            source = 'cctbx, letters by spglib'
        fixed = []
        for l, mu, mt, text in rows[num]:
            mt2, text2 = nicest_image(ops, mt, given[num][0])
            if text2 != text:
                report.append('%s %s: cctbx "%s" breaks the rules of the table (%s); stored "%s", '
                              'another point of the position'
                              % (given[num][0], l, text, ', '.join(rule_breaks(text, given[num][0])),
                                 text2))
            fixed.append((l, mu, mt2, text2))
        rows[num] = fixed
        report.append('row %d %s: %s' % (num, given[num][0], source))

    # Origin choice 1: the origin-2 row moved by the origin shift.
    def carry(num, base_num, mt, keep_letters):
        h, hall, ops, _ = info[num]
        base = rows[base_num]
        moved = [transform(mt, *r[2]) for r in base]
        if keep_letters:
            letters = [r[0] for r in base]
        else:
            letters = spglib_letters(h, hall, moved)
        return letters, moved

    def fix_rows(base_num, num, mt_list, keep_letters, mult_div):
        best = None
        for mt in mt_list:
            letters, moved = carry(num, base_num, mt, keep_letters)
            if None in letters:
                continue
            same = letters == [r[0] for r in rows[base_num]]
            if best is None or (same and not best[0]):
                best = (same, mt, letters, moved)
            if same:
                break
        same, mt, letters, moved = best
        base = rows[base_num]
        out = []
        key = given[num][0]
        for i, (m, t) in enumerate(moved):
            (m2, t2), text = nicest_image(info[num][2], (m, t), key)
            if text != write_triplet(m, t):
                report.append('%s %s: carried-over "%s" breaks the rules of the table (%s); '
                              'stored "%s", another point of the position'
                              % (key, letters[i], write_triplet(m, t),
                                 ', '.join(rule_breaks(write_triplet(m, t), key)), text))
            out.append((letters[i], base[i][1] // mult_div, (m2, t2), text))
        out.sort(key=lambda r: r[0])
        return same, mt, out

    for num in range(1, 274):
        if kind[num] != 'origin 1':
            continue
        key = given[num][0]
        base_num = by_key[key[:-2]]
        # Shift candidates: the cctbx change of basis first, then any other shift in 8ths
        # that carries the origin-2 group onto the origin-1 group.
        _, s = info[num][0], info[num][3]
        cb = sgtbx.space_group_info(group=sgtbx.space_group(info[num][1])).type().cb_op()
        c = cb.c_inv()                       # reference -> this setting
        p = [[F(v, c.r().den()) for v in c.r().num()[3 * i:3 * i + 3]] for i in range(3)]
        sh = [F(v, c.t().den()) for v in c.t().num()]
        ident = [[F(int(i == j)) for j in range(3)] for i in range(3)]
        cands = []
        if key in ORIGIN_SHIFTS:
            cands.append((ident, [F(v) for v in ORIGIN_SHIFTS[key].split(',')]))
        cands.append((p, sh))

        def further():
            for v in itertools.product(range(8), repeat=3):
                yield (ident, [F(x, 8) for x in v])
        valid = (mt for mt in itertools.chain(cands, further())
                 if same_group(conjugate_ops(mt, info[base_num][2]), info[num][2]))
        if given[num][1]:
            valid = list(valid)
            # Rows given in full: the shift that reproduces most of the given triplets.
            def hits(mt):
                return sum(write_triplet(*transform(mt, *r[2])) == t
                           for r, t in zip(rows[base_num], given[num][2]))
            valid.sort(key=lambda mt: -hits(mt))
        same, mt, out = fix_rows(base_num, num, valid, False, 1)
        rows[num] = out
        report.append('row %d %s: row %d moved by %s; letters by spglib%s'
                      % (num, key, base_num, ','.join(str(v) for v in mt[1]),
                         '' if same else ' (NOT the letters of the origin-2 row)'))

    # Rhombohedral axes: obverse change x' = x + z, y' = -x + y + z, z' = -y + z.
    obverse = ([[F(1), F(0), F(1)], [F(-1), F(1), F(1)], [F(0), F(-1), F(1)]], [F(0)] * 3)
    for num in range(1, 274):
        if kind[num] != 'rhombohedral axes':
            continue
        key = given[num][0]
        base_num = by_key[key[:-2]]
        ops_hex = info[base_num][2]
        rh = conjugate_ops(obverse, ops_hex)
        assert same_group(rh, info[num][2]), key
        same, mt, out = fix_rows(base_num, num, [obverse], False, 3)
        rows[num] = out
        report.append('row %d %s: row %d on rhombohedral axes; letters by spglib%s'
                      % (num, key, base_num, '' if same else ' (NOT the hexagonal letters)'))

    # Cell choices 2 and 3: ITA's cell transformations, fitted to the rows given in full.
    groups = {}
    for num in range(1, 274):
        groups.setdefault(info[num][3].number(), []).append(num)
    candidates = []
    for a, b, c, d in itertools.product((-1, 0, 1), repeat=4):
        if a * d - b * c == 1:
            candidates.append(([[F(a), F(0), F(b)], [F(0), F(1), F(0)], [F(c), F(0), F(d)]],
                               [F(0)] * 3))
    chosen = {}
    for choice in (2, 3):
        ok = []
        for mt in candidates:
            good = True
            for number in (5, 8, 12, 13, 14, 15):
                nums = groups[number]
                n1, nc = nums[0], nums[choice - 1]
                if not same_group(conjugate_ops(mt, info[n1][2]), info[nc][2]):
                    good = False
                    break
                if given[nc][1]:
                    # The positions, whatever their letters: the letters of a cell choice
                    # are spglib's (below), as no one transformation keeps ITA's letters
                    # of all six groups.
                    moved = [write_triplet(*transform(mt, *r[2])) for r in rows[n1]]
                    if sorted(moved) != sorted(given[nc][2]):
                        good = False
                        break
            if good:
                ok.append(mt)
        assert len(ok) >= 1, choice
        chosen[choice] = ok[0]
        report.append('cell choice %d: x\' = %s (%d transformations fit)'
                      % (choice, write_triplet(ok[0][0], [F(0)] * 3), len(ok)))
    for number in (5, 8, 12, 13, 14, 15):
        nums = groups[number]
        for choice in (2, 3):
            nc = nums[choice - 1]
            mt = chosen[choice]
            same, _, rows[nc] = fix_rows(nums[0], nc, [mt], False, 1)
            report.append('row %d %s: row %d by cell choice %d; letters by spglib%s'
                          % (nc, given[nc][0], nums[0], choice, '' if same else ' (NOT the cell-choice-1 letters)'))

    # Rows given in full.
    for num in range(1, 274):
        key, listed, reps = given[num]
        if not listed:
            continue
        gen = [r[3] for r in rows[num]]
        if gen == reps:
            continue
        ops = info[num][2]
        assert len(gen) == len(reps), (key, gen, reps)
        new = []
        for i, text in enumerate(reps):
            mt = parse_triplet(text)
            # The listed triplet must be a point of the position in the same place.
            match = [j for j, r in enumerate(rows[num]) if orbit(ops, *r[2]) == orbit(ops, *mt)
                     or same_position(ops, r[2], mt)]
            assert match, (key, text)
            j = match[0]
            # The packages' letters decide: a listed row may choose another point of a
            # position, never another letter.
            assert j == i, '%s: given %s "%s" is generated letter %s' % (key, LETTERS[i], text, rows[num][j][0])
            new.append((LETTERS[i], rows[num][j][1], mt, text))
            if rows[num][j][3] != text:
                report.append('%s %s: generated "%s" (letter %s), given row "%s"; given row kept'
                              % (key, LETTERS[i], rows[num][j][3], rows[num][j][0], text))
        rows[num] = new

    # Checks: every triplet gives the orbit and multiplicity of its letter; letters distinct.
    total = 0
    for num in range(1, 274):
        ops = info[num][2]
        orbits = []
        for l, mu, mt, text in rows[num]:
            assert write_triplet(*parse_triplet(text)) == text, text
            o = orbit(ops, *mt)
            assert len(o) == mu, (given[num][0], l, text, len(o), mu)
            assert all(o.isdisjoint(p) for p in orbits), (given[num][0], text)
            orbits.append(o)
            total += 1
        assert [r[0] for r in rows[num]] == list(LETTERS[:len(rows[num])]), given[num][0]
    print('%d triplets' % total)
    distinct = len({r[3] for n in rows for r in rows[n]})
    print('%d distinct' % distinct)
    for num in range(1, 274):
        for r in rows[num]:
            if rule_breaks(r[3], given[num][0]):
                report.append('RULE %s %s "%s": %s' % (given[num][0], r[0], r[3],
                                                       rule_breaks(r[3], given[num][0])))

    write_cpp(given, rows, kind)
    write_check(given, rows, info)
    with open(os.path.join(HERE, 'wyckoff_report.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(report) + '\n')


# The forms that the representatives take (constants written c).
SHAPES = {'c,c,c', 'x,c,c', 'c,y,c', 'c,c,z', 'x,x,x', 'x,x,c', 'x,-x,c', '-x,x,c',
          'x,x+c,c', 'x,-x+c,c', 'x,2x,c', 'c,y,y', 'c,y,-y', 'c,y,y+c', 'c,y,-y+c',
          'x,y,c', 'x,c,z', 'c,y,z', 'x,x,z', 'x,-x,z', 'x,x+c,z', 'x,2x,z'}
CONSTANTS = {'0', '1/2', '1/3', '2/3', '1/4', '3/4', '1/6', '5/6', '1/8', '3/8', '5/8', '7/8'}


POSITION_FORMS = ({'x', '-x'},
                  {'y', 'x', '-x', '2x', 'x+1/2', 'x+1/4', '-x+1/2'},
                  {'z', 'x', 'y', '-y', 'y+1/2', 'y+1/4', '-y+1/2', '-y+1/4'})
TETRAGONAL_KEYS = set()


def shape(text):
    return re.sub(r'(?<![0-9/])(?:\d+/\d+|0)(?![0-9/xyz])', 'c', text)


def rule_breaks(text, key):
    """The rules of the table that a representative breaks (empty when none)."""
    out = []
    if not 5 <= len(text) <= 12:
        out.append('length')
    if shape(text) not in SHAPES:
        out.append('shape ' + shape(text))
    for c in re.findall(r'\d+/\d+|(?<![0-9/])0(?![0-9/])', text):
        if c not in CONSTANTS:
            out.append('constant ' + c)
    comps = text.split(',')
    for i, allowed in enumerate(POSITION_FORMS):
        if comps[i] not in CONSTANTS and comps[i] not in allowed:
            out.append('component %d %s' % (i + 1, comps[i]))
    # Tetragonal rows: with 0 and 1/2 in x and y the 0 comes first (stated exceptions).
    if key in TETRAGONAL_KEYS and text.startswith('1/2,0,') and key not in ('P 4 2 2', 'P -4 2 M', 'P 4 M M', 'I 4 C M', 'P -4 2 C', 'P 4/N N C:1'):
        out.append('1/2 before 0')
    # Origin choice 1 of the tetragonal groups: diagonals with x of the same sign.
    if key.endswith(':1') and key.startswith(('P 4', 'I 4')) and ',-x' in text:
        out.append('diagonal sign')
    return out


def nicest_image(ops, mt, key):
    """The carried-over triplet when it keeps the rules; otherwise, of the points of its
    orbit that keep them, the one written with the fewest minus signs, then the smallest
    constants, then first in text order."""
    text = write_triplet(*mt)
    if not rule_breaks(text, key):
        return mt, text
    best = None
    for op in ops:
        m, t = echelon(*apply(op, *mt))
        cand = write_triplet(m, t)
        if rule_breaks(cand, key):
            continue
        score = (cand.count('-'), sum(t), cand)
        if best is None or score < best[0]:
            best = (score, (m, t), cand)
    assert best is not None, (key, text)
    return best[1], best[2]


def same_position(ops, a, b):
    """True when the affine sets a and b lie in one orbit (b is an image of a)."""
    for op in ops:
        m, t = apply(op, *a)
        if echelon(m, t) == echelon(*b):
            return True
    return False


def write_cpp(given, rows, kind):
    path = os.path.join(ROOT, 'library', 'symmetry', 'wyckoff_table_data.cpp')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('// Special Wyckoff positions of 273 space-group settings: one representative\n'
                '// triplet per special position, in Wyckoff-letter order.\n'
                '// Source: International Tables for Crystallography, Vol. A. Written by\n'
                '// scripts/tables/wyckoff_table.py (python3-cctbx 2022.9, python3-spglib 2.0.2,\n'
                '// python3-gemmi 0.5.7); do not edit by hand.\n'
                '#include "library/symmetry/wyckoff_table.hpp"\n\n'
                'namespace LTMD_Group_Symbols_Data::detail {\n\n'
                'const std::array<Wyckoff_Row, Num_Wyckoff_Rows> Wyckoff_Rows = {{\n')
        for num in range(1, 274):
            reps = rows[num]
            body = ', '.join('"%s"' % r[3] for r in reps)
            f.write('    {"%s", %d, {%s}},\n' % (given[num][0], len(reps), body))
        f.write('}};\n\n}  // namespace LTMD_Group_Symbols_Data::detail\n')


def write_check(given, rows, info):
    path = os.path.join(ROOT, 'tests', 'symmetry', 'data', 'wyckoff_check.txt')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('# Operators of each row\'s setting and the multiplicity of each special\n'
                '# position, from python3-cctbx 2022.9 (checked against python3-gemmi 0.5.7)\n'
                '# for the Hall symbol of the setting; written by scripts/tables/wyckoff_table.py.\n'
                '# row <n> | <key> | <number of operators> | <multiplicities in letter order>\n'
                '# then one operator a line: rotation by rows (9 integers), translation in 24ths.\n')
        for num in range(1, 274):
            ops = sorted(ops_24(info[num][2]))
            f.write('row %d | %s | %d | %s\n' % (num, given[num][0], len(ops),
                                                 ' '.join(str(r[1]) for r in rows[num])))
            for r, t in ops:
                f.write(' '.join(str(v) for row in r for v in row) + '  ' +
                        ' '.join(str(v) for v in t) + '\n')


if __name__ == '__main__':
    main()
