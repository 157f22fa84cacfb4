#!/usr/bin/env python3
"""Extract the space-group tables that the design tables give in full into TSV files.

Usage: extract_given_tables.py DESIGN_TEXT [OUTPUT_DIR]

DESIGN_TEXT is the Markdown text of the design tables for the space-group data
(generator lists of the 230 types, the 612 tabulated settings with their Hall
symbols and setting codes, and the rows listed in full with their Laue class,
point group and asymmetric-unit box). The values are copied character for
character, blanks and quirks included. Writes, beside this script by default:

  generators_given.tsv   number, symbol, generator list            (230 rows)
  spgr_info_given.tsv    row, number, Hermann-Mauguin, Hall, code   (612 rows)
  spgr_info_listed.tsv   row, number, Hermann-Mauguin, Hall, Laue, point group,
                         six box limits, code, for the rows listed in full

Only the Python standard library is needed.
"""
import os
import re
import sys

QUOTE_MARK_WORDS = 'the double-quote mark'


def section(text, title):
    """The lines of the section whose '# ' heading ends with title."""
    lines = text.splitlines()
    out, inside = [], False
    for line in lines:
        if line.startswith('# '):
            if inside:
                break
            inside = line.rstrip().endswith(title)
            continue
        if inside:
            out.append(line)
    if not out:
        sys.exit('section not found: ' + title)
    return out


def hall_from_words(expr):
    """A Hall symbol written plainly ("P 3 2") or as its pieces around the quote mark."""
    expr = expr.strip()
    m = re.fullmatch(r'"([^"]*)"', expr)
    if m:
        return m.group(1)
    expr = expr.strip('()').strip()
    # Forms: '"P 3 2" then the double-quote mark', '"P 3 2" followed by the double-quote mark',
    #        '"R 3 -2" then the double-quote mark then "c"', '"-R 3 2", the double-quote mark, then "c"'.
    m = re.fullmatch(r'"([^"]*)"(?:,? then|,? followed by|,) ' + QUOTE_MARK_WORDS
                     + r'(?:,? then "([^"]*)")?', expr)
    if not m:
        sys.exit('unreadable Hall symbol: ' + expr)
    return m.group(1) + '"' + (m.group(2) or '')


def generators(text):
    rows = []
    for line in section(text, 'Space-group generator table'):
        m = re.fullmatch(r'\| (\d+) \| "([^"]*)" \| "([^"]*)" \|', line.strip())
        if m:
            rows.append((int(m.group(1)), m.group(2), m.group(3)))
    assert [r[0] for r in rows] == list(range(1, 231)), 'generator rows out of order'
    return rows


ENTRY = re.compile(r'"([^"]*)" = ("[^"]*"|\([^)]*(?:\([^)]*\))?[^)]*\))(?: \[([^\]]*)\])?')


def settings(text):
    rows = []
    for line in section(text, 'Space-group symbol table'):
        m = re.fullmatch(r'- (\d+) \(rows? (\d+)(?:-(\d+))?\): (.*)', line.strip())
        if not m:
            continue
        number, first = int(m.group(1)), int(m.group(2))
        last = int(m.group(3) or first)
        body = m.group(4)
        entries = []
        pos = 0
        while pos < len(body):
            e = ENTRY.match(body, pos)
            if not e:
                sys.exit('unreadable entry in group %d: %s' % (number, body[pos:]))
            entries.append((e.group(1), hall_from_words(e.group(2)), e.group(3) or ''))
            pos = e.end()
            if body.startswith('; ', pos):
                pos += 2
            elif pos != len(body):
                sys.exit('unexpected text in group %d: %s' % (number, body[pos:]))
        if len(entries) != last - first + 1:
            sys.exit('group %d: %d entries for rows %d-%d' % (number, len(entries), first, last))
        for k, (hm, hall, code) in enumerate(entries):
            rows.append((first + k, number, hm, hall, code))
    assert [r[0] for r in rows] == list(range(1, 613)), 'setting rows out of order'
    return rows


def listed(text):
    rows = {}
    for line in section(text, 'Space-group symbol table'):
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) != 9 or not cells[0].isdigit():
            continue
        row, number = int(cells[0]), int(cells[1])
        hm = re.fullmatch(r'"([^"]*)"', cells[2]).group(1)
        hall = hall_from_words(cells[3])
        lower = [int(v) for v in cells[6].split()]
        upper = [int(v) for v in cells[7].split()]
        code = '' if cells[8] == 'blank' else re.fullmatch(r'"([^"]*)"', cells[8]).group(1)
        entry = (row, number, hm, hall, int(cells[4]), int(cells[5]), *lower, *upper, code)
        if row in rows and rows[row] != entry:
            sys.exit('row %d listed twice with different values' % row)
        rows[row] = entry
    return [rows[k] for k in sorted(rows)]


def write_tsv(path, header, rows):
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        f.write('\t'.join(header) + '\n')
        for r in rows:
            f.write('\t'.join(str(v) for v in r) + '\n')


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    text = open(sys.argv[1], encoding='utf-8').read()
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    gens = generators(text)
    sets = settings(text)
    lst = listed(text)
    for r in lst:   # the full listing and the rows given in full must agree
        s = sets[r[0] - 1]
        assert (s[1], s[2], s[3], s[4]) == (r[1], r[2], r[3], r[12]), ('row disagrees', r, s)
    write_tsv(os.path.join(out, 'generators_given.tsv'), ['number', 'symbol', 'generators'], gens)
    write_tsv(os.path.join(out, 'spgr_info_given.tsv'), ['row', 'number', 'hm', 'hall', 'code'], sets)
    write_tsv(os.path.join(out, 'spgr_info_listed.tsv'),
              ['row', 'number', 'hm', 'hall', 'laue', 'point_group',
               'lo_x', 'lo_y', 'lo_z', 'hi_x', 'hi_y', 'hi_z', 'code'], lst)
    print(len(gens), 'generator rows,', len(sets), 'setting rows,', len(lst), 'rows listed in full')


if __name__ == '__main__':
    main()
