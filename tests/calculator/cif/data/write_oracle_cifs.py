"""Writes structure CIFs with cctbx and gemmi, and the values the calculator must read from
them (cctbx computes the multiplicities and equivalent U). Run with /usr/bin/python3 from this
folder; the tests read the files it writes and never need either package."""
import io

import gemmi
from cctbx import crystal, xray, adptbx
from cctbx.array_family import flex


def structures():
    # A monoclinic molecule-like structure: an atom on an inversion centre, anisotropic and
    # isotropic atoms, a riding hydrogen and a partly occupied site.
    sym1 = crystal.symmetry(unit_cell=(7.512, 9.034, 11.276, 90, 104.35, 90), space_group_symbol="P 1 21/c 1")
    uc1 = sym1.unit_cell()
    s1 = xray.structure(crystal_symmetry=sym1, scatterers=flex.xray_scatterer([
        xray.scatterer("Cu1", site=(0.0, 0.0, 0.0), u=adptbx.u_cif_as_u_star(uc1, (0.021, 0.018, 0.025, 0.001, 0.006, -0.002)), scattering_type="Cu"),
        xray.scatterer("O1", site=(0.1234, 0.2345, 0.3456), u=adptbx.u_cif_as_u_star(uc1, (0.031, 0.028, 0.035, 0.003, 0.008, -0.004)), scattering_type="O"),
        xray.scatterer("C1", site=(0.3012, 0.1178, 0.4521), u=0.025, scattering_type="C"),
        xray.scatterer("H1", site=(0.3551, 0.0456, 0.5012), u=0.03, scattering_type="H"),
        xray.scatterer("N1A", site=(0.6512, 0.7178, 0.1521), u=0.041, occupancy=0.62, scattering_type="N"),
    ]))
    # A tetragonal mineral with atoms on special positions: rutile.
    sym2 = crystal.symmetry(unit_cell=(4.5937, 4.5937, 2.9587, 90, 90, 90), space_group_symbol="P 42/m n m")
    uc2 = sym2.unit_cell()
    s2 = xray.structure(crystal_symmetry=sym2, scatterers=flex.xray_scatterer([
        xray.scatterer("Ti1", site=(0.0, 0.0, 0.0), u=0.0060, scattering_type="Ti"),
        xray.scatterer("O1", site=(0.3048, 0.3048, 0.0), u=0.0072, scattering_type="O"),
    ]))
    # A rhombohedral group in hexagonal axes: corundum.
    sym3 = crystal.symmetry(unit_cell=(4.7589, 4.7589, 12.991, 90, 90, 120), space_group_symbol="R -3 c :H")
    s3 = xray.structure(crystal_symmetry=sym3, scatterers=flex.xray_scatterer([
        xray.scatterer("Al1", site=(0.0, 0.0, 0.35219), u=0.0030, scattering_type="Al"),
        xray.scatterer("O1", site=(0.30633, 0.0, 0.25), u=0.0035, scattering_type="O"),
    ]))
    return [("molecule", s1, "C H Cu N O"), ("rutile", s2, "O2 Ti"), ("corundum", s3, "Al2 O3")]


def expected(name, s, formula):
    uc = s.unit_cell()
    sg = s.space_group()
    order = sg.order_z()
    lines = [f"structure {name}",
             "cell " + " ".join(f"{v:.4f}" for v in uc.parameters()),
             f"order {order}",
             f"formula {formula}"]
    table = s.site_symmetry_table()
    for i, sc in enumerate(s.scatterers()):
        mult = table.get(i).multiplicity()
        ueq = sc.u_iso_or_equiv(uc)
        lines.append(f"atom {sc.label} {sc.scattering_type} {sc.site[0]:.5f} {sc.site[1]:.5f} {sc.site[2]:.5f} "
                     f"{sc.occupancy:.4f} {mult} {ueq:.6f} {'aniso' if sc.flags.use_u_aniso() else 'iso'}")
    return lines


def cctbx_cif(s, formula):
    out = io.StringIO()
    s.as_cif_simple(out=out, data_name="cctbx_structure")
    # The scattering-factor table that cctbx appends is of no use here.
    text = out.getvalue().split("loop_\n  _atom_type.symbol")[0]
    # cctbx leaves the formula out; the calculator takes the species from it.
    return text + f"_chemical_formula_sum '{formula}'\n"


def gemmi_cif(name, s, formula):
    uc = s.unit_cell()
    sg = s.space_group_info()
    doc = gemmi.cif.Document()
    block = doc.add_new_block(f"gemmi_{name}")
    block.set_pair("_publ_section_title", gemmi.cif.quote(f"{name} written by gemmi"))
    for tag, value in zip(("a", "b", "c"), uc.parameters()[:3]):
        block.set_pair(f"_cell_length_{tag}", f"{value:.4f}(3)")
    for tag, value in zip(("alpha", "beta", "gamma"), uc.parameters()[3:]):
        block.set_pair(f"_cell_angle_{tag}", f"{value:.3f}")
    block.set_pair("_space_group_name_H-M_alt", gemmi.cif.quote(str(sg.type().lookup_symbol())))
    block.set_pair("_chemical_formula_sum", gemmi.cif.quote(formula))
    ops = block.init_loop("_space_group_symop_", ["operation_xyz"])
    for op in s.space_group().all_ops():
        ops.add_row([gemmi.cif.quote(op.as_xyz())])
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv", "adp_type", "occupancy", "calc_flag"])
    for sc in s.scatterers():
        aniso = sc.flags.use_u_aniso()
        loop.add_row([sc.label, sc.scattering_type, f"{sc.site[0]:.5f}", f"{sc.site[1]:.5f}", f"{sc.site[2]:.5f}",
                      f"{sc.u_iso_or_equiv(uc):.5f}", "Uani" if aniso else "Uiso", f"{sc.occupancy:.4f}",
                      "calc" if sc.scattering_type == "H" else "d"])
    aniso_rows = [sc for sc in s.scatterers() if sc.flags.use_u_aniso()]
    if aniso_rows:
        aloop = block.init_loop("_atom_site_aniso_", ["label", "U_11", "U_22", "U_33", "U_12", "U_13", "U_23"])
        for sc in aniso_rows:
            u = adptbx.u_star_as_u_cif(uc, sc.u_star)
            aloop.add_row([sc.label] + [f"{v:.5f}" for v in u])
    return doc.as_string(gemmi.cif.Style.Pdbx)


def main():
    for name, s, formula in structures():
        with open(f"cctbx_{name}.cif", "w") as f:
            f.write(cctbx_cif(s, formula))
        with open(f"gemmi_{name}.cif", "w") as f:
            f.write(gemmi_cif(name, s, formula))
        with open(f"{name}_expected.txt", "w") as f:
            f.write("\n".join(expected(name, s, formula)) + "\n")


if __name__ == "__main__":
    main()
