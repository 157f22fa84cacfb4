#!/usr/bin/python3
"""Writes formula_quoting.cif: one data block per way CIF can write the value of
_chemical_formula_sum, and formula_quoting.expected: each block's value as gemmi reads it
(blanks and line ends collapsed to one blank). Run from this folder: ./make_formula_quoting.py"""
import gemmi

BLOCKS = {
    "single": "_chemical_formula_sum 'Na Cl'\n",
    "double": '_chemical_formula_sum "Na Cl"\n',
    "bare": "_chemical_formula_sum Si\n",
    "text_field": "_chemical_formula_sum\n;\nNa Cl\n;\n",
    "text_field_two_lines": "_chemical_formula_sum\n;\nC6 H12\nO6\n;\n",
    "next_line": "_chemical_formula_sum\n  'Fe2 O3'\n",
    "comment_after": "_chemical_formula_sum 'Ca Ti O3'  # perovskite\n",
    "longer_name_first": "_chemical_formula_sum_extra 'X'\n_chemical_formula_sum 'K Br'\n",
    "upper_case": "_CHEMICAL_FORMULA_SUM 'H2.5 N'\n",
    "quoted_item_after": "_chemical_formula_sum 'Mg2 Si O4'\n_chemical_name_mineral 'forsterite'\n",
}

with open("formula_quoting.cif", "w") as f:
    f.write("# The value of _chemical_formula_sum in each form CIF allows (make_formula_quoting.py)\n")
    for name, text in BLOCKS.items():
        f.write(f"data_{name}\n_cell_length_a 5.0\n{text}\n")

doc = gemmi.cif.read_file("formula_quoting.cif")
with open("formula_quoting.expected", "w") as f:
    f.write(f"# _chemical_formula_sum of each block of formula_quoting.cif as gemmi {gemmi.__version__} reads it\n")
    for block in doc:
        value = gemmi.cif.as_string(block.find_value("_chemical_formula_sum"))
        f.write(f"{block.name} {' '.join(value.split())}\n")
