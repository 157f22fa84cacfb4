#!/usr/bin/python3
"""The fixed text of the CIF structure report and of the powder-profile block file.

  cif_write_template.py generate   writes library/formats/cif_write_template_data.cpp
  cif_write_template.py check      exits 1 when that file differs from what would be written
  cif_write_template.py dump       prints every line of the listing, one per line, between bars

Input: cif_write_template.txt beside this script (its head comment gives the notation). The
script expands the notation line by line, checks the lengths that the listing's notes give, and
writes each block as a table of lines with the kinds of report that write it; computed places
stay marks for the writer. Only the Python standard library is needed.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LISTING = os.path.join(HERE, 'cif_write_template.txt')
OUTPUT = os.path.join(ROOT, 'library', 'formats', 'cif_write_template_data.cpp')

RULE = '#' + '=' * 77
BLANK = ' '

# Marks of the listing and their names in the C++ enumeration.
MARKS = {
    'data line': 'Data_Line',
    'section 6 heading': 'Section_6_Heading',
    'space-group lines': 'Space_Group_Lines',
    'operator lines': 'Operator_Lines',
    'cell lines': 'Cell_Lines',
    'atom lines': 'Atom_Lines',
    'anisotropic loop': 'Aniso_Loop',
    'anisotropic atom lines': 'Aniso_Atom_Lines',
    'character-set lines': 'Character_Set_Lines',
    'block id line': 'Block_Id_Line',
}

KIND_WORDS = {'kind 0': [0], 'kind 1': [1], 'kind 2': [2], 'kinds 0 and 1': [0, 1],
              'kinds 0 and 2': [0, 2], 'all kinds': [0, 1, 2]}


def fail(number, message):
    sys.exit('cif_write_template.txt, line %d: %s' % (number, message))


def check_note(number, text, note):
    """A note gives the length: 'N characters', 'N "c"' or 'N characters: "a" and M "b"'."""
    m = re.fullmatch(r'(\d+) "(.)"', note)
    if m:
        want = m.group(2) * int(m.group(1))
    else:
        m = re.fullmatch(r'(\d+) characters(?:: "(.*)" and (\d+) "(.)")?', note)
        if not m:
            fail(number, 'note not understood: ' + note)
        if len(text) != int(m.group(1)):
            fail(number, 'length %d, the note says %s' % (len(text), m.group(1)))
        if m.group(2) is None:
            return
        want = m.group(2) + m.group(4) * int(m.group(3))
        if len(want) != int(m.group(1)):
            fail(number, 'inconsistent note: ' + note)
    if text != want:
        fail(number, 'text does not match its note ' + note)


def names_of(number, rest):
    names = re.findall(r'"([^"]*)"', rest)
    if not names or re.sub(r'"[^"]*"', '', rest).strip(' ,'):
        fail(number, 'expected a list of quoted names: ' + rest)
    return names


def padded(number, name, width):
    if len(name) >= width:
        fail(number, 'name %s does not leave column %d free' % (name, width + 1))
    return name.ljust(width) + '?'


def expand(number, entry):
    """The entries (('line', text) or ('mark', name)) of one listing entry."""
    if entry == 'blank':
        return [('line', BLANK)]
    if entry == 'rule':
        return [('line', RULE)]
    for column, width in (('38', 37), ('35', 34)):
        prefix = 'item lines, "?" in column %s: ' % column
        if entry.startswith(prefix):
            return [('line', padded(number, n, width)) for n in names_of(number, entry[len(prefix):])]
    if entry.startswith('text fields: '):
        lines = []
        for n in names_of(number, entry[len('text fields: '):]):
            lines += [('line', n), ('line', '; ?'), ('line', ';')]
        return lines
    m = re.fullmatch(r'\[([^\]]+)\](.*)', entry)
    if m:
        if m.group(1) not in MARKS:
            fail(number, 'unknown mark ' + m.group(1))
        return [('mark', MARKS[m.group(1)], m.group(2).strip())]
    if entry.startswith('"'):
        m = re.fullmatch(r'"(.*?)" \(([^()]*)\)', entry)
        if m:
            check_note(number, m.group(1), m.group(2))
            return [('line', m.group(1))]
        if not entry.endswith('"') or len(entry) < 2:
            fail(number, 'unbalanced quotes')
        return [('line', entry[1:-1])]
    fail(number, 'entry not understood: ' + entry)


def read_listing():
    """Blocks in order: dicts with number, title, kinds, lines; plus the named sections."""
    blocks, sections, current = [], {}, None
    nested = None
    with open(LISTING, encoding='utf-8') as f:
        text = f.read().split('\n')
    started = False
    for number, raw in enumerate(text, 1):
        line = raw.rstrip('\n')
        if not started and (line.startswith('#') or not line.strip()):
            continue
        started = True
        if not line.strip():
            continue
        m = re.fullmatch(r'Block (\d+) \(([^)]*)\): (.*)', line)
        if m:
            if m.group(2) not in KIND_WORDS:
                fail(number, 'kinds not understood: ' + m.group(2))
            current = {'number': int(m.group(1)), 'kinds': KIND_WORDS[m.group(2)], 'title': m.group(3),
                       'lines': []}
            if current['number'] != len(blocks) + 1:
                fail(number, 'blocks out of order')
            blocks.append(current)
            nested = None
            continue
        if not line.startswith('-') and not line.startswith('  -'):
            current = {'title': line, 'lines': []}
            sections[line] = current
            nested = None
            continue
        if current is None:
            fail(number, 'entry before any heading')
        if line.startswith('  - '):
            if nested is None:
                fail(number, 'nested entry without its mark')
            nested.extend(expand(number, line[4:]))
            continue
        if not line.startswith('- '):
            fail(number, 'entry not understood: ' + line)
        entry = line[2:]
        expanded = expand(number, entry)
        current['lines'].extend(expanded)
        nested = None
        if expanded[0][0] == 'mark' and expanded[0][1] == 'Aniso_Loop':
            nested = []
            sections['Anisotropic loop'] = {'title': 'Anisotropic loop', 'lines': nested}
    return blocks, sections


def section_6_headings(blocks):
    for block in blocks:
        for entry in block['lines']:
            if entry[0] == 'mark' and entry[1] == 'Section_6_Heading':
                m = re.fullmatch(r'"(.*)" \(kinds 0 and 2\) or "(.*)" \(kind 1\)', entry[2])
                if not m:
                    sys.exit('section 6 heading: two quoted texts by kind expected')
                return m.group(1), m.group(2)
    sys.exit('no section 6 heading')


def cxx_string(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            sys.exit('character outside printable ASCII: %r' % ch)
    return '"' + ''.join(out) + '"'


def cxx_lines(name, entries):
    rows = []
    for entry in entries:
        if entry[0] == 'line':
            rows.append('    {Cif_Report_Mark::None, %s},' % cxx_string(entry[1]))
        else:
            rows.append('    {Cif_Report_Mark::%s, ""},' % entry[1])
    return ['constexpr std::array<Cif_Report_Line, %d> %s = {{' % (len(entries), name)] + rows + ['}};', '']


def render(blocks, sections):
    crystal, powder = section_6_headings(blocks)
    charset = sections['Character-set lines']['lines']
    if any(e[0] != 'line' for e in charset) or len(charset) != 4:
        sys.exit('the character-set section must hold four literal lines')
    out = [
        '// Fixed text of the CIF structure report and of the powder-profile block file: the blocks of',
        '// the report with the kinds that write them, the anisotropic loop header, the profile block',
        '// and the character-set test lines.',
        '// Generated by scripts/formats/cif_write_template.py from scripts/formats/cif_write_template.txt.',
        '// Do not edit by hand: change the listing and run the script again.',
        '#include "library/formats/cif_write_template.hpp"',
        '',
        'namespace LTMD_Structure_Files {',
        '',
        'namespace {',
        '',
    ]
    for block in blocks:
        out += ['// Block %d: %s' % (block['number'], block['title'])]
        out += cxx_lines('Block_%d' % block['number'], block['lines'])
    out += ['// Anisotropic loop of block 20, written when at least one atom is anisotropic']
    out += cxx_lines('Aniso_Loop', sections['Anisotropic loop']['lines'])
    out += ['// The profile block file']
    out += cxx_lines('Profile_Block', sections['Profile block']['lines'])
    out += ['}  // namespace', '']
    out += ['const std::array<Cif_Report_Block, Cif_Report_Block_Count> Cif_Report_Blocks = {{']
    for block in blocks:
        kinds = ', '.join('true' if k in block['kinds'] else 'false' for k in range(3))
        out.append('    {%d, {%s}, Block_%d},' % (block['number'], kinds, block['number']))
    out += ['}};', '']
    out += ['const std::span<const Cif_Report_Line> Cif_Report_Aniso_Loop = Aniso_Loop;', '']
    out += ['const std::span<const Cif_Report_Line> Cif_Profile_Block_Lines = Profile_Block;', '']
    out += ['const std::array<std::string_view, 4> Cif_Character_Set_Lines = {']
    out += ['    %s,' % cxx_string(e[1]) for e in charset]
    out += ['};', '']
    out += ['const std::string_view Cif_Section_6_Heading_Crystal = %s;' % cxx_string(crystal)]
    out += ['const std::string_view Cif_Section_6_Heading_Powder = %s;' % cxx_string(powder), '']
    out += ['}  // namespace LTMD_Structure_Files', '']
    return '\n'.join(out)


def dump(blocks, sections):
    for block in blocks:
        print('== Block %d %s' % (block['number'], block['kinds']))
        for entry in block['lines']:
            print('|%s|' % entry[1] if entry[0] == 'line' else '<%s>' % entry[1])
    for title in ('Anisotropic loop', 'Profile block', 'Character-set lines'):
        print('== ' + title)
        for entry in sections[title]['lines']:
            print('|%s|' % entry[1] if entry[0] == 'line' else '<%s>' % entry[1])


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ''
    blocks, sections = read_listing()
    if len(blocks) != 21:
        sys.exit('expected 21 blocks, found %d' % len(blocks))
    text = render(blocks, sections)
    if command == 'generate':
        with open(OUTPUT, 'w', encoding='ascii', newline='\n') as f:
            f.write(text)
    elif command == 'check':
        with open(OUTPUT, encoding='ascii') as f:
            sys.exit(0 if f.read() == text else 1)
    elif command == 'dump':
        dump(blocks, sections)
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
