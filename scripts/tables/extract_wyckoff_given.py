#!/usr/bin/env python3
"""Extract what the design text gives in full for the Wyckoff-position table and the
setting-transformation table into TSV files, character for character.

Usage: extract_wyckoff_given.py DESIGN_TEXT [OUTPUT_DIR]

DESIGN_TEXT is the Markdown text that describes the two tables. Writes, beside this
script by default:

  wyckoff_given.tsv                   row, key, listed (yes/no), representatives in
                                      letter order separated by blanks (273 rows)
  setting_transformations_given.tsv   row, Schoenflies symbol, ML, KO, BC, ZA (230 rows);
                                      the KO/BC/ZA strings carry their sign position

Only the Python standard library is needed.
"""
import os
import re
import sys


def section(text, title_words):
    """The lines of the '# ' section whose heading contains title_words."""
    out, inside = [], False
    for line in text.splitlines():
        if line.startswith('# '):
            if inside:
                break
            inside = title_words in line
            continue
        if inside:
            out.append(line)
    if not out:
        sys.exit('section not found: ' + title_words)
    return out


def wyckoff_rows(text):
    keys = {}
    full = {}
    listed_by_key = {}
    for title in ('Wyckoff-position table: triclinic', 'Wyckoff-position table: tetragonal',
                  'Wyckoff-position table: trigonal'):
        for line in section(text, title):
            if line.startswith('Keys, in row order:'):
                for num, key in re.findall(r'(\d+) "([^"]+)"', line):
                    keys[int(num)] = key
            m = re.match(r'^- "([^"]+)" \((\d+)[^)]*\): (a ".*)$', line)
            if m:
                reps = re.findall(r'([a-z]) "([^"]*)"', m.group(3))
                letters = ''.join(l for l, _ in reps)
                if letters != 'abcdefghijklmnopqrstuvwxyz'[:len(letters)]:
                    sys.exit('letters out of order in ' + m.group(1))
                # The number in brackets is the row in some sections and the group number
                # in others: the key decides.
                listed_by_key[m.group(1)] = [t for _, t in reps]
    for key, reps in listed_by_key.items():
        nums = [n for n, k in keys.items() if k == key]
        if len(nums) != 1:
            sys.exit('listed row with no single key: ' + key)
        full[nums[0]] = (key, reps)
    # Rows without special positions, named in the record's description.
    for line in section(text, 'Wyckoff-position table: record'):
        m = re.search(r'A row with `Num_Orbits` 0 \(the (\d+) rows ([^)]*)\)', line)
        if m:
            names = re.findall(r'"([^"]+)"', m.group(2))
            if len(names) != int(m.group(1)):
                sys.exit('count of empty rows')
            for num, key in keys.items():
                if key in names:
                    if num in full and full[num][1]:
                        sys.exit('empty row listed with positions: ' + key)
                    full[num] = (key, [])
    if sorted(keys) != list(range(1, 274)):
        sys.exit('expected keys 1 to 273, found %d' % len(keys))
    for num, (key, _) in full.items():
        if keys[num] != key:
            sys.exit('row %d: key %s, listed row %s' % (num, keys[num], key))
    return keys, full


def ranges(listing):
    """'1–2, 75–78, 81' -> [1, 2, 75, 76, 77, 78, 81]."""
    out = []
    for part in listing.split(','):
        part = part.strip().rstrip('.')
        if not part:
            continue
        m = re.fullmatch(r'(\d+)\s*[–-]\s*(\d+)', part)
        if m:
            out.extend(range(int(m.group(1)), int(m.group(2)) + 1))
        else:
            out.append(int(part))
    return out


def setting_rows(text):
    lines = section(text, ': Setting-transformation table')
    body = '\n'.join(lines)
    # Schoenflies symbols: point groups in row order with their numbers of rows.
    m = re.search(r'In row order the point groups follow ITA[^:]*: (.*?)\.\n', body)
    groups = re.findall(r'([CDSTO])(?:_(\w+))? \((\d+)\)', m.group(1))
    schoenflies = []
    for letter, sub, count in groups:
        for i in range(1, int(count) + 1):
            schoenflies.append(letter + str(i) + ('_' + sub if sub else ''))
    if len(schoenflies) != 230:
        sys.exit('Schoenflies rule gives %d rows' % len(schoenflies))
    # Rows that hold the identity in all four fields.
    m = re.search(r'(\d+) rows hold "x,y,z" in all four fields: rows ([^.]*)\.', body)
    identity = ranges(m.group(2))
    if len(identity) != int(m.group(1)):
        sys.exit('identity rows: %d listed, %s said' % (len(identity), m.group(1)))
    table = {n: ('x,y,z',) * 4 for n in identity}
    for line in lines:
        m = re.match(r'^\| (\d+(?:–\d+)?) \| "([^"]*)" \| "([^"]*)" \| "([^"]*)" \| "([^"]*)" \|$', line)
        if m:
            for n in ranges(m.group(1)):
                if n in table:
                    sys.exit('row %d listed twice' % n)
                table[n] = m.group(2, 3, 4, 5)
    if sorted(table) != list(range(1, 231)):
        sys.exit('transformation rows: %d' % len(table))

    def signed(s):  # KO, BC, ZA give their first character to the sign of the first term
        return s if s.startswith('-') else ' ' + s
    return [(n, schoenflies[n - 1], table[n][0], signed(table[n][1]), signed(table[n][2]),
             signed(table[n][3])) for n in range(1, 231)]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    text = open(sys.argv[1], encoding='utf-8').read()
    outdir = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    keys, full = wyckoff_rows(text)
    with open(os.path.join(outdir, 'wyckoff_given.tsv'), 'w', encoding='utf-8') as f:
        f.write('# row\tkey\tlisted\trepresentatives\n')
        for num in range(1, 274):
            listed = num in full
            reps = ' '.join(full[num][1]) if listed else ''
            f.write('%d\t%s\t%s\t%s\n' % (num, keys[num], 'yes' if listed else 'no', reps))
    rows = setting_rows(text)
    with open(os.path.join(outdir, 'setting_transformations_given.tsv'), 'w', encoding='utf-8') as f:
        f.write('# row\tSchoenflies\tML\tKO\tBC\tZA\n')
        for r in rows:
            f.write('%d\t%s\t%s\t%s\t%s\t%s\n' % r)
    print('%d keys, %d rows listed in full; %d transformation rows'
          % (len(keys), len(full), len(rows)))


if __name__ == '__main__':
    main()
