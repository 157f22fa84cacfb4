"""Helpers shared by the scripts that write the chemical and scattering tables.

element_table.py, anomalous_table.py, magnetic_form_table.py and xray_form_table.py
import this module. Each of them starts from the project's listing of its table, a TSV
file beside the scripts, and writes a C++ source of constant rows ("generate"). Where the
listing holds only the keys or sample rows, the other values come from a public standard
(a package, or a source table committed beside the scripts).

Only the Python standard library is needed here.
"""
import csv
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLES_DIR = os.path.join(ROOT, 'library', 'tables')


def main(usage, generate):
    """Command line of the table scripts: "generate"."""
    if len(sys.argv) == 2 and sys.argv[1] == 'generate':
        generate()
    else:
        sys.exit(usage)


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
