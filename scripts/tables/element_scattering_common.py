"""Helpers shared by the scripts that write the chemical and scattering tables.

element_table.py, anomalous_table.py, magnetic_form_table.py and xray_form_table.py
import this module. Each of them reads the tables that the design text gives in full
(a Markdown file, passed on the command line) into a TSV file beside the scripts
("extract"), and writes a C++ source of constant rows from that TSV and, where the
design text gives only sample rows, from a public standard ("generate").

Only the Python standard library is needed here.
"""
import csv
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLES_DIR = os.path.join(ROOT, 'library', 'tables')
SHARED_DATA = os.path.join(os.path.dirname(ROOT), 'shared', 'data')


def section(text, title):
    """The lines of the '# ' section whose heading ends with ': ' + title."""
    out, inside = [], False
    for line in text.splitlines():
        if line.startswith('# '):
            if inside:
                break
            inside = line.rstrip().endswith(': ' + title)
            continue
        if inside:
            out.append(line)
    if not out:
        sys.exit('section not found: ' + title)
    return out


def sub_list(lines, bullet_start):
    """The indented '  - ' lines that follow the bullet starting with bullet_start, joined by '; '."""
    out, inside = [], False
    for line in lines:
        if line.startswith('- '):
            if inside:
                break
            inside = line.startswith(bullet_start)
            continue
        if inside:
            if line.startswith('  - '):
                out.append(line[4:].strip().rstrip(';.'))
            elif line.strip():
                break
    if not out:
        sys.exit('list not found: ' + bullet_start)
    return '; '.join(out)


def table_rows(lines, columns):
    """The cells of the Markdown table rows with the given number of columns (header and rule skipped)."""
    rows = []
    for line in lines:
        s = line.strip()
        if not s.startswith('|'):
            continue
        cells = [c.strip() for c in s.strip('|').split('|')]
        if len(cells) != columns or set(''.join(cells)) <= set('-: '):
            continue
        rows.append(cells)
    return rows[1:] if rows else rows   # the first row is the header


def quoted_list(text):
    """The items of a list of double-quoted texts, in order."""
    return re.findall(r'"([^"]*)"', text)


def main(usage, extract, generate):
    """Command line of the table scripts: "extract DESIGN_TEXT" or "generate"."""
    if len(sys.argv) == 2 and sys.argv[1] == 'generate':
        generate()
    elif len(sys.argv) == 3 and sys.argv[1] == 'extract':
        extract(open(sys.argv[2], encoding='utf-8').read())
    else:
        sys.exit(usage)


def write_tsv(name, header, rows):
    with open(os.path.join(HERE, name), 'w', encoding='utf-8', newline='\n') as f:
        f.write('\t'.join(header) + '\n')
        for r in rows:
            f.write('\t'.join(str(v) for v in r) + '\n')


def read_tsv(path):
    with open(path if os.path.isabs(path) else os.path.join(HERE, path), encoding='utf-8') as f:
        return list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))


def cxx_float(text):
    """A C++ float literal for a decimal text, digits kept as written ("97" -> "97.0f")."""
    t = str(text).strip()
    float(t)   # refuses anything that is not a number
    if not re.search(r'[.eE]', t):
        t += '.0'
    return t + 'f'


def cxx_string(text):
    assert '"' not in text and '\\' not in text, text
    return '"' + text + '"'


def write_source(name, header_comment, body):
    path = os.path.join(TABLES_DIR, name)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        for line in header_comment.strip('\n').splitlines():
            f.write(('// ' + line).rstrip() + '\n')
        f.write('// Do not edit by hand: change the script or its inputs and run it again.\n')
        f.write(body)
    print('wrote', os.path.relpath(path, ROOT))
