#!/usr/bin/python3
"""Writes pbso4_twin.int: single-crystal neutron F^2 of anglesite, PbSO4 (P n m a,
a = 8.482, b = 5.398, c = 6.959 A), twinned by the mirror (-h, k, l) with a fraction 0.7 of
the first domain, with 1 % Gaussian noise (seed 85).

The operation (-h, k, l) belongs to the Laue group mmm: both domains give the same |F|^2, so
the observation of a group, 0.7 |F(h k l)|^2 + 0.3 |F(-h k l)|^2 times the scale, does not
depend on the fraction. Each group is the line of (h k l), domain 1, with a negative value (a
member), then the line of (-h k l), domain 2, with the observation (h > 0 only). The atom
positions of the cell and the coherent lengths come from gemmi; |F|^2 is the sum over the
atoms of the cell, each with exp(-B s^2), s = sin(theta)/lambda.
"""
import cmath
import math
import random

import gemmi

A, B, C = 8.482, 5.398, 6.959
ATOMS = (("Pb", "Pb", (0.1879, 0.25, 0.1672), 1.40), ("S", "S", (0.0633, 0.25, 0.6842), 0.70),
         ("O1", "O", (0.9080, 0.25, 0.5957), 1.90), ("O2", "O", (0.1935, 0.25, 0.5432), 1.60),
         ("O3", "O", (0.0811, 0.0272, 0.8086), 1.30))
SCALE, SMAX, NOISE = 2.0, 0.45, 0.01


def cell_sites():
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(A, B, C, 90, 90, 90)
    st.spacegroup_hm = "P n m a"
    for label, element, xyz, b in ATOMS:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = element
        site.element = gemmi.Element(element)
        site.fract = gemmi.Fractional(*xyz)
        site.occ = 1.0
        site.u_iso = b / (8.0 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    return st.get_all_unit_cell_sites()


def f2(sites, h, k, l):
    s2 = ((h / A) ** 2 + (k / B) ** 2 + (l / C) ** 2) / 4.0
    f = 0j
    for site in sites:
        b = site.element.neutron92.get_coefs()[0] / 10.0  # fm -> 1e-12 cm
        f += b * math.exp(-8.0 * math.pi ** 2 * site.u_iso * s2) * cmath.exp(
            2j * math.pi * (h * site.fract.x + k * site.fract.y + l * site.fract.z))
    return abs(f) ** 2


def main():
    sites = cell_sites()
    rng = random.Random(85)
    lines = ["Anglesite PbSO4 twinned by (-h, k, l), neutron F2", "   (3i4,2f13.4,i3)",
             "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
             "  1.0000   0   0   0.0   0.0   0   0   0"]
    for h in range(1, 9):
        for k in range(0, 6):
            for l in range(0, 7):
                s = math.sqrt(((h / A) ** 2 + (k / B) ** 2 + (l / C) ** 2) / 4.0)
                first, second = f2(sites, h, k, l), f2(sites, -h, k, l)
                if s > SMAX or first < 1.0e-3:
                    continue  # beyond the sphere, or absent
                obs = SCALE * (0.7 * first + 0.3 * second)
                sigma = NOISE * obs + 0.01
                obs += rng.gauss(0.0, sigma)
                lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (h, k, l, -1.0, sigma, 1))
                lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (-h, k, l, obs, sigma, 2))
    with open("pbso4_twin.int", "w") as out:
        out.write("\n".join(lines) + "\n")


main()
