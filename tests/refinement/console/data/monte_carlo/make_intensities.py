#!/usr/bin/python3
"""Writes mgf2_mc.int: single-crystal neutron intensities of sellaite, MgF2 (rutile type,
P 42/m n m, a = 4.6213 A, c = 3.0519 A), Mg at 2a with B = 0.40 A^2 and F at 4f (x, x, 0) with
x = 0.3030 and B = 0.60 A^2, with 1 % Gaussian noise.

The equivalent positions of the cell, the systematic absences and the coherent scattering
lengths come from gemmi; |F|^2 is the sum over the atoms of the cell, each with its
temperature factor exp(-B s^2), s = sin(theta)/lambda.
"""
import cmath
import math
import random

import gemmi

A, C = 4.6213, 3.0519
X_F, B_MG, B_F = 0.3030, 0.40, 0.60
SMAX = 0.65
NOISE = 0.01
SCALE = 0.5


def cell_sites():
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(A, A, C, 90, 90, 90)
    st.spacegroup_hm = "P 42/m n m"
    for label, element, xyz, b in (("Mg", "Mg", (0.0, 0.0, 0.0), B_MG), ("F", "F", (X_F, X_F, 0.0), B_F)):
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = element
        site.element = gemmi.Element(element)
        site.fract = gemmi.Fractional(*xyz)
        site.occ = 1.0
        site.u_iso = b / (8.0 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    return st, st.get_all_unit_cell_sites()


def f2(sites, h, k, l, s2):
    f = 0j
    for site in sites:
        b = site.element.neutron92.get_coefs()[0]
        dw = math.exp(-8.0 * math.pi ** 2 * site.u_iso * s2)
        f += b * dw * cmath.exp(2j * math.pi * (h * site.fract.x + k * site.fract.y + l * site.fract.z))
    return abs(f) ** 2


def main():
    st, sites = cell_sites()
    assert len(sites) == 6, len(sites)
    ops = st.find_spacegroup().operations()
    rng = random.Random(28)
    lines = ["Sellaite MgF2, neutron F2", "   (3i4,2f13.4,i3)",
             "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
             "  1.0000   0   0   0.0   0.0   0   0   0"]
    # The unique reflections of the Laue class 4/mmm: h >= k >= 0, l >= 0.
    for h in range(0, 7):
        for k in range(0, h + 1):
            for l in range(0, 5):
                if h + k + l == 0 or ops.is_systematically_absent([h, k, l]):
                    continue
                s2 = 0.25 * ((h * h + k * k) / (A * A) + l * l / (C * C))
                if math.sqrt(s2) > SMAX:
                    continue
                value = SCALE * f2(sites, h, k, l, s2)
                if value < 0.05:
                    continue
                sigma = NOISE * value + 0.01
                obs = value + rng.gauss(0.0, NOISE * value)
                lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (h, k, l, obs, sigma, 1))
    lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (0, 0, 0, 0.0, 0.0, 0))
    with open("mgf2_mc.int", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
