#!/usr/bin/python3
"""Writes absorption_oracle.txt: element rows for the absorption tests and the linear
absorption coefficients of a few cell contents, computed independently of the calculator.

Element rows: symbol, Z, atomic weight (xraylib), coherent scattering length b_c (1e-12 cm),
incoherent and 2200 m/s absorption cross sections (barn) from periodictable, and total X-ray
cross sections (barn) for Mo and Cu Ka1 from xraylib CS_Total (cm2/g) times A / N_A.

Contents: the cell volume (A^3), the atoms per cell, and
  mu_Mo, mu_Cu: xraylib CS_Total_CP of the formula (mass-fraction mixing rule) times the
                density of the cell content (cm-1);
  mu_N:         periodictable's tabulated total scattering cross section plus the absorption
                cross section scaled by lambda / 1.798, summed over the atoms per cm3 (cm-1),
                at the neutron wavelength of the line.
Run with /usr/bin/python3 in this folder.
"""
import math

import periodictable as pt
import xraylib as xrl

N_A = 6.02214076e23
HC = 12.398419843  # keV A
WAVE = {"Mo": 0.70932, "Cu": 1.5406}
NEUTRON_WAVE = 1.5

ELEMENTS = ["H", "C", "O", "Na", "Si", "Cl", "Ni"]
# name, cell volume (A^3), atoms per cell
CONTENTS = [
    ("quartz", 4.913**2 * 5.405 * math.sin(math.radians(120.0)), {"Si": 3, "O": 6}),
    ("halite", 5.640**3, {"Na": 4, "Cl": 4}),
    ("nickel", 3.524**3, {"Ni": 4}),
    ("ethanol", 1000.0, {"C": 8, "H": 24, "O": 4}),
]


def barns(z, wave):
    cs = xrl.CS_Total(z, HC / wave)  # cm2/g
    return cs * xrl.AtomicWeight(z) / N_A * 1e24


def main():
    out = []
    out.append("# symbol Z weight b_c(1e-12cm) sig_inc sig_abs tics_Mo tics_Cu")
    for s in ELEMENTS:
        e = pt.elements.symbol(s)
        z = e.number
        n = e.neutron
        out.append("E %-2s %3d %10.5f %10.6f %10.5f %10.5f %12.5f %12.5f" % (
            s, z, xrl.AtomicWeight(z), n.b_c * 0.1, n.incoherent, n.absorption,
            barns(z, WAVE["Mo"]), barns(z, WAVE["Cu"])))
    out.append("# name volume nb_species (symbol count)... mu_Mo mu_Cu mu_N(lambda=%.3f)" % NEUTRON_WAVE)
    for name, volume, atoms in CONTENTS:
        mass = sum(c * xrl.AtomicWeight(xrl.SymbolToAtomicNumber(s)) for s, c in atoms.items())
        density = mass / N_A / (volume * 1e-24)
        formula = "".join("%s%d" % (s, c) for s, c in atoms.items())
        mu_x = {k: density * xrl.CS_Total_CP(formula, HC / w) for k, w in WAVE.items()}
        mu_n = 0.0
        for s, c in atoms.items():
            n = pt.elements.symbol(s).neutron
            _, sigma_s = n.scattering_by_wavelength(NEUTRON_WAVE)
            mu_n += c / (volume * 1e-24) * (sigma_s + n.absorption * NEUTRON_WAVE / 1.798) * 1e-24
        pairs = " ".join("%s %d" % (s, c) for s, c in atoms.items())
        out.append("C %s %.4f %d %s %.5f %.5f %.5f" % (name, volume, len(atoms), pairs, mu_x["Mo"], mu_x["Cu"], mu_n))
    with open("absorption_oracle.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
