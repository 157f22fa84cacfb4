#!/usr/bin/python3
"""What gemmi reads from the report's item-spelling archive.

Reads tests/calculator/report/data/item_spellings.cif with gemmi and writes item_spellings.gemmi
beside it: one "value <item> <text>" line for each item the structural report keeps (a text
field's lines joined by one blank, as the report prints a value on one line) and one
"op <operator>" line for each row of the operator loop, in file order.

Run from the top of the tree:  /usr/bin/python3 scripts/report/make_item_spellings_expect.py
The tests read only the committed files.
"""

import os

import gemmi

DATA = os.path.join("tests", "calculator", "report", "data")
ITEMS = ["_chemical_formula_moiety", "_chemical_formula_sum", "_cell_length_a", "_cell_length_b",
         "_cell_length_c", "_diffrn_ambient_temperature", "_diffrn_measurement_device_type"]


def main():
    block = gemmi.cif.read(os.path.join(DATA, "item_spellings.cif")).sole_block()
    lines = ["# what gemmi reads from item_spellings.cif; written by scripts/report/make_item_spellings_expect.py"]
    for item in ITEMS:
        text = " ".join(gemmi.cif.as_string(block.find_value(item)).split())
        lines.append(f"value {item} {text}")
    for op in block.find_values("_space_group_symop_operation_xyz"):
        lines.append(f"op {gemmi.cif.as_string(op)}")
    with open(os.path.join(DATA, "item_spellings.gemmi"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
