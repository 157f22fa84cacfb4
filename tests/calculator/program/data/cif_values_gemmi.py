#!/usr/bin/python3
"""Item values of a CIF as gemmi reads them:

  /usr/bin/python3 cif_values_gemmi.py file.cif NAME...

prints, for each data block and each name it holds, "block name value" for an item, or
"block name rows N v1|v2|..." for a loop column (values unquoted). gemmi refuses a file that
names an item twice in a block: the exit status is then 1.
"""
import sys

import gemmi

doc = gemmi.cif.read_file(sys.argv[1])
for block in doc:
    for name in sys.argv[2:]:
        value = block.find_value(name)
        if value is not None:
            print(block.name, name, gemmi.cif.as_string(value))
            continue
        column = block.find_values(name)
        if len(column):
            print(block.name, name, "rows", len(column), "|".join(gemmi.cif.as_string(v) for v in column))
