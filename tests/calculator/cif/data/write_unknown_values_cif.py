"""Writes gemmi_quartz_unknowns.cif, low quartz as gemmi writes a small structure with an
operator loop only, values with uncertainties, a multi-line text field and an atom table in
another order whose last row holds "?" (U) and "." (occupancy), and quartz_unknowns_expected.txt,
what gemmi itself reads from it (label, x, y, z, occupancy per site). Run with /usr/bin/python3
from this folder; the tests read the files it writes and never need gemmi."""
import gemmi

OPS = ["x,y,z", "-y,x-y,z+2/3", "-x+y,-x,z+1/3", "x-y,-y,-z+1/3", "-x,-x+y,-z+2/3", "y,x,-z"]


def main():
    doc = gemmi.cif.Document()
    block = doc.add_new_block("quartz_unknowns")
    block.set_pair("_chemical_name_systematic", ";\nquartz, low\nsecond line\n;")
    block.set_pair("_chemical_formula_sum", gemmi.cif.quote("O2 Si"))
    for tag, value in (("length_a", "4.9134(3)"), ("length_b", "4.9134(3)"), ("length_c", "5.4052(4)"),
                       ("angle_alpha", "90"), ("angle_beta", "90"), ("angle_gamma", "120")):
        block.set_pair("_cell_" + tag, value)
    block.set_pair("_cell_formula_units_Z", "3")
    loop = block.init_loop("_symmetry_equiv_pos_", ["as_xyz"])
    for op in OPS:
        loop.add_row([gemmi.cif.quote(op)])
    loop = block.init_loop("_atom_site_", ["type_symbol", "fract_z", "label", "fract_y", "fract_x",
                                           "U_iso_or_equiv", "occupancy"])
    loop.add_row(["Si", "0", "Si1", "0", "0.4697(2)", "0.010(1)", "1"])
    loop.add_row(["O", "0.1191(3)", "O1", "0.2669(3)", "0.4135(3)", "?", "."])
    doc.write_file("gemmi_quartz_unknowns.cif")
    small = gemmi.read_small_structure("gemmi_quartz_unknowns.cif")
    with open("quartz_unknowns_expected.txt", "w") as f:
        for site in small.sites:
            f.write(f"{site.label} {site.fract.x:.4f} {site.fract.y:.4f} {site.fract.z:.4f} {site.occ:.4f}\n")


if __name__ == "__main__":
    main()
