#!/usr/bin/python3
"""Writes SHELXL-style instruction files from structures held in cctbx, and the values cctbx
reads back from them (its own SHELX parser): the reader tests compare with these.

Each file has TITL, CELL, ZERR, LATT, SYMM, SFAC, UNIT, refinement lines, FVAR and atom lines
as SHELXL writes them: anisotropic atoms on two lines joined by "=", occupancies tied to free
variable 2 (21.00000 / -21.00000), a special position with its sof (10.50000) and riding
hydrogens (Uiso -1.2 / -1.5 times the Ueq of the atom before them).

Run: /usr/bin/python3 shelx_from_cctbx.py (writes *.ins and shelx_from_cctbx.txt here).
"""
import os

from cctbx import adptbx, crystal, sgtbx, xray
import iotbx.shelx

HERE = os.path.dirname(os.path.abspath(__file__))

# (file stem, space group, cell, esds, free variables, atoms)
# atom: (label, element, x, y, z, sof code, U: float (iso), tuple (aniso U11..U12 cif order
# U11 U22 U33 U23 U13 U12) or negative float (riding))
STRUCTURES = [
    ("cctbx_c2c", "C 1 2/c 1", (14.2310, 5.6120, 16.8840, 90.0, 112.450, 90.0),
     (0.0021, 0.0009, 0.0024, 0.0, 0.011, 0.0), [0.52134, 0.6500],
     [("Cu1", "Cu", 0.0, 0.37215, 0.25, 10.5, (0.0231, 0.0198, 0.0254, 0.0, 0.0087, 0.0)),
      ("O1", "O", 0.10342, 0.15121, 0.33127, 11.0, (0.0312, 0.0276, 0.0334, 0.0021, 0.0121, -0.0032)),
      ("N1", "N", 0.08812, 0.61234, 0.19876, 11.0, 0.0251),
      ("C1", "C", 0.17433, 0.70213, 0.23211, 11.0, (0.0281, 0.0302, 0.0297, -0.0011, 0.0104, 0.0013)),
      ("H1", "H", 0.19011, 0.86034, 0.21822, 11.0, -1.2),
      ("C2", "C", 0.24211, 0.55231, 0.30122, 21.0, 0.0342),
      ("H2A", "H", 0.30521, 0.63432, 0.33011, 21.0, -1.5),
      ("C2'", "C", 0.25012, 0.53011, 0.28876, -21.0, 0.0355),
      ("Cl1", "Cl", 0.41234, 0.11234, 0.43321, 11.0, 0.0456)]),
    ("cctbx_p212121", "P 21 21 21", (7.1234, 9.8765, 12.3456, 90.0, 90.0, 90.0),
     (0.0007, 0.0011, 0.0013, 0.0, 0.0, 0.0), [1.2345],
     [("S1", "S", 0.12345, 0.23456, 0.34567, 11.0, (0.0211, 0.0233, 0.0198, 0.0012, -0.0021, 0.0034)),
      ("O1", "O", 0.31234, 0.18765, 0.41234, 11.0, 0.0302),
      ("C1", "C", 0.05432, 0.40123, 0.30987, 11.0, (0.0265, 0.0243, 0.0287, 0.0003, 0.0011, -0.0009)),
      ("H1A", "H", 0.09876, 0.45678, 0.25432, 11.0, -1.2),
      ("H1B", "H", -0.07654, 0.39876, 0.30123, 11.0, -1.2)]),
]


def latt_and_symm(group):
    """LATT and SYMM cards of a group whose centre of symmetry, if any, is at the origin."""
    latt = 1 + "PIRFABC".find(group.conventional_centring_type_symbol())
    if not group.is_centric():
        latt = -latt
    cards = []
    for i in range(group.n_smx()):
        op = group(0, 0, i)
        if op.is_unit_mx():
            continue
        cards.append("SYMM " + op.as_xyz().upper().replace(",", ", "))
    return latt, cards


def shelx_file(stem, symbol, cell, esds, fvar, atoms):
    sgi = sgtbx.space_group_info(symbol)
    group = sgi.group()
    species = []
    for atom in atoms:
        if atom[1] not in species:
            species.append(atom[1])
    latt, symm = latt_and_symm(group)
    lines = ["TITL %s in %s" % (stem, sgi.type().lookup_symbol()),
             "CELL 0.71073 %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % cell,
             "ZERR %8.2f %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % ((group.order_z(),) + esds),
             "LATT %d" % latt] + symm
    lines.append("SFAC " + " ".join(species))
    lines.append("UNIT " + " ".join("%d" % (4 * (i + 2)) for i in range(len(species))))
    lines += ["L.S. 10", "BOND $H", "FMAP 2", "PLAN 20", "WGHT    0.045600    0.876500",
              "FVAR " + " ".join("%10.5f" % v for v in fvar)]
    for label, element, x, y, z, sof, u in atoms:
        head = "%-5s %d %10.6f %10.6f %10.6f %10.5f" % (label, species.index(element) + 1, x, y, z, sof)
        if isinstance(u, tuple):
            u11, u22, u33, u23, u13, u12 = u
            lines.append("%s %10.5f %10.5f =" % (head, u11, u22))
            lines.append("    %10.5f %10.5f %10.5f %10.5f" % (u33, u23, u13, u12))
        else:
            lines.append("%s %10.5f" % (head, u))
    lines += ["HKLF 4", "", "REM  the peaks after END are not atoms", "END", "",
              "Q1    1   0.2500  0.2500  0.2500  11.00000  0.05    1.23"]
    with open(os.path.join(HERE, stem + ".ins"), "w") as out:
        out.write("\n".join(lines) + "\n")


def cctbx_view(stem):
    """What cctbx's SHELX parser takes from the file."""
    path = os.path.join(HERE, stem + ".ins")
    structure = xray.structure.from_shelx(filename=path, strictly_shelxl=False)
    uc = structure.unit_cell()
    group = structure.space_group()
    out = ["file %s.ins" % stem,
           "spacegroup %d %d" % (structure.space_group_info().type().number(), group.order_z()),
           "cell %.4f %.4f %.4f %.3f %.3f %.3f" % uc.parameters(),
           "atoms %d" % structure.scatterers().size()]
    sites = structure.site_symmetry_table()
    for i, sc in enumerate(structure.scatterers()):
        mult = sc.multiplicity()
        ueq = sc.u_iso_or_equiv(uc)
        aniso = adptbx.u_star_as_u_cart(uc, sc.u_star) if sc.flags.use_u_aniso() else None
        if aniso is not None:
            u = adptbx.u_star_as_u_cif(uc, sc.u_star)  # U11 U22 U33 U12 U13 U23
        else:
            u = (0.0,) * 6
        out.append("atom %s %s %.5f %.5f %.5f %.5f %.6f %d %.5f %.5f %.5f %.5f %.5f %.5f" % (
            sc.label, sc.scattering_type, sc.site[0], sc.site[1], sc.site[2], sc.weight(), ueq, mult,
            u[0], u[1], u[2], u[3], u[4], u[5]))
    return out


def main():
    report = []
    for stem, symbol, cell, esds, fvar, atoms in STRUCTURES:
        shelx_file(stem, symbol, cell, esds, fvar, atoms)
        report += cctbx_view(stem)
    with open(os.path.join(HERE, "shelx_from_cctbx.txt"), "w") as out:
        out.write("\n".join(report) + "\n")


if __name__ == "__main__":
    main()
