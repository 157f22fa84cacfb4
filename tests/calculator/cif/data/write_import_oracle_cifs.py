"""Writes CIFs that can stand in for import.cif (cell with uncertainties, orientation matrix,
wavelength, crystal system, space-group symbol, experimental items and a reflection loop), one
by gemmi and one by cctbx, from a structure cctbx holds, and the values the import.cif readers
must take from them. Run with /usr/bin/python3 from this folder; the tests read the files it
writes and never need either package."""
import io

import gemmi
import iotbx.cif
from cctbx import crystal, xray
from cctbx.array_family import flex

WAVELENGTH = 0.71073
# A UB matrix of the monoclinic cell below (reciprocal axes rotated by a few degrees).
UB = ((0.1371, -0.0102, 0.0215), (0.0087, 0.1102, -0.0043), (-0.0195, 0.0061, 0.0912))


def structure():
    sym = crystal.symmetry(unit_cell=(7.512, 9.034, 11.276, 90, 104.35, 90), space_group_symbol="P 1 21/c 1")
    return xray.structure(crystal_symmetry=sym, scatterers=flex.xray_scatterer([
        xray.scatterer("Cu1", site=(0.0, 0.0, 0.0), u=0.021, scattering_type="Cu"),
        xray.scatterer("O1", site=(0.1234, 0.2345, 0.3456), u=0.031, scattering_type="O"),
        xray.scatterer("N1", site=(0.3012, 0.1178, 0.4521), u=0.025, scattering_type="N"),
        xray.scatterer("C1", site=(0.6512, 0.7178, 0.1521), u=0.041, scattering_type="C"),
    ]))


def intensities(s):
    f2 = s.structure_factors(d_min=2.5, algorithm="direct").f_calc().as_intensity_array()
    return f2.customized_copy(sigmas=f2.data() * 0.05 + 0.5)


def gemmi_import(s, f2, looped_wavelength):
    uc = s.unit_cell()
    doc = gemmi.cif.Document()
    block = doc.add_new_block("gemmi_import")
    for tag, value in zip(("a", "b", "c"), uc.parameters()[:3]):
        block.set_pair(f"_cell_length_{tag}", f"{value:.4f}(3)")
    for tag, value in zip(("alpha", "beta", "gamma"), uc.parameters()[3:]):
        block.set_pair(f"_cell_angle_{tag}", f"{value:.2f}" + ("(2)" if tag == "beta" else ""))
    for j in range(3):
        for i in range(3):
            block.set_pair(f"_diffrn_orient_matrix_UB_{i + 1}{j + 1}", f"{UB[i][j]:.7f}")
    if looped_wavelength:
        loop = block.init_loop("_diffrn_radiation_", ["wavelength", "wavelength_id"])
        loop.add_row([f"{WAVELENGTH}", "1"])
    else:
        block.set_pair("_diffrn_radiation_wavelength", f"{WAVELENGTH}")
    block.set_pair("_symmetry_cell_setting", gemmi.cif.quote("Monoclinic"))
    block.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("P 1 21/c 1"))
    block.set_pair("_chemical_formula_sum", gemmi.cif.quote("C2 H4 Cu N2 O2"))
    block.set_pair("_cell_measurement_temperature", "173(2)")
    block.set_pair("_cell_measurement_reflns_used", "4821")
    block.set_pair("_cell_measurement_theta_min", "2.61")
    block.set_pair("_cell_measurement_theta_max", "27.48")
    block.set_pair("_diffrn_radiation_probe", "x-ray")
    block.set_pair("_diffrn_radiation_monochromator", "graphite")
    block.set_pair("_diffrn_radiation_source", gemmi.cif.quote("fine-focus sealed tube"))
    block.set_pair("_exptl_crystal_description", "prism")
    block.set_pair("_exptl_crystal_colour", "blue")
    block.set_pair("_exptl_crystal_size_max", "0.32")
    block.set_pair("_exptl_crystal_size_mid", "0.21")
    block.set_pair("_exptl_crystal_size_min", "0.08")
    loop = block.init_loop("_refln_", ["index_h", "index_k", "index_l", "F_squared_meas", "F_squared_sigma",
                                       "scale_group_code"])
    for (h, k, l), i, sig in zip(f2.indices(), f2.data(), f2.sigmas()):
        loop.add_row([str(h), str(k), str(l), f"{i:.2f}", f"{sig:.2f}", "1"])
    return doc.as_string(gemmi.cif.Style.Simple)


def cctbx_import(s, f2):
    block = s.as_cif_block()
    block.update(iotbx.cif.miller_arrays_as_cif_block(f2, array_type="meas", format="coreCIF").cif_block)
    block["_diffrn_radiation_wavelength"] = f"{WAVELENGTH}"
    block["_chemical_formula_sum"] = "'C2 Cu N2 O2'"
    model = iotbx.cif.model.cif()
    model["cctbx_import"] = block
    out = io.StringIO()
    model.show(out=out)
    return out.getvalue()


def cctbx_import_ddlm(s, f2):
    """The names as cctbx writes them by default: "_cell.length_a", "_refln.index_h" (the DDLm
    spelling of the same items)."""
    block = s.as_cif_block()
    block.update(iotbx.cif.miller_arrays_as_cif_block(f2, array_type="meas").cif_block)
    model = iotbx.cif.model.cif()
    model["cctbx_import_ddlm"] = block
    out = io.StringIO()
    model.show(out=out)
    return out.getvalue()


def expected(s, f2):
    uc = s.unit_cell()
    first = f2.indices()[0]
    lines = ["cell " + " ".join(f"{v:.4f}" for v in uc.parameters()),
             "ub " + " ".join(f"{UB[i][j]:.7f}" for i in range(3) for j in range(3)),
             f"wavelength {WAVELENGTH}",
             f"reflections {f2.size()}",
             f"first {first[0]} {first[1]} {first[2]} {f2.data()[0]:.2f} {f2.sigmas()[0]:.2f}"]
    return lines


def main():
    s = structure()
    f2 = intensities(s)
    with open("gemmi_import.cif", "w") as f:
        f.write(gemmi_import(s, f2, looped_wavelength=False))
    with open("gemmi_import_wavelength_loop.cif", "w") as f:
        f.write(gemmi_import(s, f2, looped_wavelength=True))
    with open("cctbx_import.cif", "w") as f:
        f.write(cctbx_import(s, f2))
    with open("cctbx_import_ddlm.cif", "w") as f:
        f.write(cctbx_import_ddlm(s, f2))
    with open("import_expected.txt", "w") as f:
        f.write("\n".join(expected(s, f2)) + "\n")


if __name__ == "__main__":
    main()
