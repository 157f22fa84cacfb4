#!/usr/bin/python3
"""Redundant reflection files with noise in five space groups, and cctbx's merging of them,
for reflection_merging_test.cpp.

  /usr/bin/python3 make_merge_oracle.py     writes the files below beside this script

For each group: merge_<name>.hkl, observations written by cctbx as SHELX HKLF 4. Every
unique reflection of a 1.1 angstrom sphere (a few left out, so the data are not complete)
is measured one to four times, each time as a random symmetry equivalent, half of them
as the Friedel opposite, with a made-up intensity (a fifth of them weak), 3% + 1 sigma and Gaussian noise.
The file is read back with iotbx.shelx and merged with merge_equivalents (gaussian:
1/sigma^2-weighted means). merge_oracle.txt has one line per group:

  name  a b c alpha beta gamma  wavelength  symbol  observations  merged  R_int
  completeness  bijvoet_pairs  bijvoet_pairs_2sig

merged, R_int and completeness are those of the non-anomalous merge (Laue class);
bijvoet_pairs counts the unique acentric reflections of the anomalous merge with both
Friedel mates measured, bijvoet_pairs_2sig the same after keeping only I > 2 sigma
(0 0 for a centrosymmetric group). merge_<name>_merged.txt lists the merged reflections of
the non-anomalous merge: h k l, mean intensity and sigma (max of the internal and external
estimates), the number of observations.
"""
import os
import random

from cctbx import crystal, miller
from cctbx.array_family import flex
from iotbx.shelx import hklf

HERE = os.path.dirname(os.path.abspath(__file__))
WAVELENGTH = 0.71073
D_MIN = 1.1
GROUPS = [
    ("monoclinic", (5.84, 9.12, 10.37, 90.0, 101.8, 90.0), "P 1 21/c 1", "P 21/c"),
    ("orthorhombic", (6.02, 8.44, 11.71, 90.0, 90.0, 90.0), "P 21 21 21", "P 21 21 21"),
    ("tetragonal", (7.15, 7.15, 12.62, 90.0, 90.0, 90.0), "P 43 21 2", "P 43 21 2"),
    ("trigonal", (6.93, 6.93, 9.41, 90.0, 90.0, 120.0), "P 31 2 1", "P 31 2 1"),
    ("rhombohedral", (7.42, 7.42, 7.42, 81.3, 81.3, 81.3), "R 3 :R", "R 3:R"),
]


def observations(symmetry, rng):
    unique = miller.build_set(symmetry, anomalous_flag=False, d_min=D_MIN)
    group = symmetry.space_group()
    stol2 = unique.sin_theta_over_lambda_sq().data()
    indices, data, sigmas = flex.miller_index(), flex.double(), flex.double()
    for h, s2 in zip(unique.indices(), stol2):
        if rng.random() < 0.06:
            continue
        true_i = 2000.0 * rng.expovariate(1.0) * 2.718281828 ** (-6.0 * s2) + 1.0
        if rng.random() < 0.2:
            true_i = rng.uniform(0.0, 3.0)  # weak reflections, some below 2 sigma
        mates = [e.h() for e in miller.sym_equiv_indices(group, h).indices()]
        for _ in range(rng.randint(1, 4)):
            hh = rng.choice(mates)
            if rng.random() < 0.5:
                hh = (-hh[0], -hh[1], -hh[2])
            sigma = 0.03 * true_i + 1.0
            indices.append(hh)
            data.append(true_i + rng.gauss(0.0, sigma))
            sigmas.append(sigma)
    return miller.array(miller.set(symmetry, indices, anomalous_flag=False), data=data, sigmas=sigmas)


def bijvoet_pairs(array):
    anomalous = array.customized_copy(anomalous_flag=True)
    return anomalous.merge_equivalents().array().n_bijvoet_pairs()


rng = random.Random(20261228)
lines = []
for name, cell, hall_or_hm, symbol in GROUPS:
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=hall_or_hm)
    file_name = os.path.join(HERE, "merge_%s.hkl" % name)
    with open(file_name, "w") as out:
        observations(symmetry, rng).export_as_shelx_hklf(out)
    read = hklf.reader(file_name=file_name).as_miller_arrays(crystal_symmetry=symmetry)[0]
    read = read.customized_copy(anomalous_flag=False)
    merging = read.merge_equivalents()
    merged = merging.array()
    with open(os.path.join(HERE, "merge_%s_merged.txt" % name), "w") as out:
        for hkl, i, s, n in zip(merged.indices(), merged.data(), merged.sigmas(), merging.redundancies().data()):
            out.write("%d %d %d %.5f %.5f %d\n" % (hkl[0], hkl[1], hkl[2], i, s, n))
    if symmetry.space_group().is_centric():
        pairs = pairs_2sig = 0
    else:
        pairs = bijvoet_pairs(read)
        strong = read.select(read.data() > 2.0 * read.sigmas())
        pairs_2sig = bijvoet_pairs(strong)
    lines.append("%s %s %.5f '%s' %d %d %.6f %.6f %d %d" % (
        name, " ".join("%.4f" % x for x in cell), WAVELENGTH, symbol, read.size(), merged.size(),
        merging.r_int(), merged.completeness(), pairs, pairs_2sig))

with open(os.path.join(HERE, "merge_oracle.txt"), "w") as out:
    out.write("\n".join(lines) + "\n")
