#!/usr/bin/python3
"""Writes the intensity files of the Monte Carlo jobs, with 1 % Gaussian noise:

mgf2_mc.int: single-crystal neutron intensities of sellaite, MgF2 (rutile type, P 42/m n m,
a = 4.6213 A, c = 3.0519 A), Mg at 2a with B = 0.40 A^2 and F at 4f (x, x, 0) with x = 0.3030
and B = 0.60 A^2. The equivalent positions of the cell, the systematic absences and the
coherent scattering lengths come from gemmi; |F|^2 is the sum over the atoms of the cell, each
with its temperature factor exp(-B s^2), s = sin(theta)/lambda.

fe_mag_mc.int: magnetic neutron intensities of one Fe3+ moment M = (1.5, 0, 2.0) mu_B in a P 1
cell of 5 x 6 x 7 A (orthogonal axes, so the components along the axes are Cartesian):
I = 100 (p <j0>(s))^2 |M_perp|^2 with M_perp = M - (M.Q) Q / Q^2, p = 0.2695 (1e-12 cm per mu_B)
and the tabulated <j0> of Fe3+ (A, a, B, b, C, c, D below).

fe_j10_mc.int: the same atom seen with its nucleus, I = 100 (b^2 + (p <j0>(s))^2 |M_perp|^2) with the
coherent length b of Fe from gemmi (in 1e-12 cm).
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
FE3_J0 = (0.3972, 13.2442, 0.6295, 4.9034, -0.0314, 0.3496, 0.0044)


def j0(s2):
    a, alpha, b, beta, c, gamma, d = FE3_J0
    return a * math.exp(-alpha * s2) + b * math.exp(-beta * s2) + c * math.exp(-gamma * s2) + d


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


def magnetic_lines(title, nuclear):
    a, b, c = 5.0, 6.0, 7.0
    moment = (1.5, 0.0, 2.0)
    rng = random.Random(29)
    lines = [title, "   (3i4,2f13.4,i3)",
             "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
             "  1.0000   0   0   0.0   0.0   0   0   0"]
    # One of each Friedel pair: h > 0, or h = 0 and k > 0, or h = k = 0 and l > 0.
    for h in range(0, 4):
        for k in range(-4, 5):
            for l in range(-4, 5):
                if h == 0 and (k < 0 or (k == 0 and l <= 0)):
                    continue
                q = (h / a, k / b, l / c)
                qq = sum(x * x for x in q)
                s2 = qq / 4.0
                if math.sqrt(s2) > 0.45:
                    continue
                mq = sum(m * x for m, x in zip(moment, q))
                perp2 = sum(m * m for m in moment) - mq * mq / qq
                value = 100.0 * ((0.2695 * j0(s2)) ** 2 * perp2 + nuclear ** 2)
                if value < 0.01:
                    continue
                obs = value + rng.gauss(0.0, NOISE * value)
                lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (h, k, l, obs, NOISE * value + 0.001, 1))
    lines.append("%4d%4d%4d%13.4f%13.4f%3d" % (0, 0, 0, 0.0, 0.0, 0))
    return lines


def main():
    with open("fe_mag_mc.int", "w") as f:
        f.write("\n".join(magnetic_lines("Fe3+ moment, magnetic neutron F2", 0.0)) + "\n")
    with open("fe_j10_mc.int", "w") as f:
        f.write("\n".join(magnetic_lines("Fe3+ moment and nucleus, neutron F2", 0.1 * gemmi.Element("Fe").neutron92.get_coefs()[0])) + "\n")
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
