#!/usr/bin/python3
"""Writes distance_gemmi_p21c.txt: the neighbours within 3.2 A of each of the 300 atoms of the
benchmark's structure (benchmarks/distance_search_benchmark.cpp, P 1 21/c 1) as gemmi's
NeighborSearch finds them, one line per atom: its number, its neighbour count and the sorted
distances. Needs python3-gemmi (Debian); run from this directory."""
import math
import struct

import gemmi

DMAX = 3.2
ALPHA = (0.8191725133961645, 0.6710436067037893, 0.5497004779019703)


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


small = gemmi.SmallStructure()
small.cell = gemmi.UnitCell(*[single(v) for v in (25.1, 28.3, 31.8, 90.0, 101.0, 90.0)])
small.spacegroup_hm = "P 1 21/c 1"
for i in range(1, 301):
    site = gemmi.SmallStructure.Site()
    site.label = "C%d" % i
    site.type_symbol = "C"
    site.element = gemmi.Element("C")
    site.fract = gemmi.Fractional(*[single((0.5 + i * a) - math.floor(0.5 + i * a)) for a in ALPHA])
    site.occ = 1.0
    small.add_site(site)
small.setup_cell_images()
ns = gemmi.NeighborSearch(small, DMAX).populate()
with open("distance_gemmi_p21c.txt", "w") as out:
    out.write("# gemmi %s NeighborSearch, P 1 21/c 1, 300 atoms, dmax %.1f: atom, count, distances\n"
              % (gemmi.__version__, DMAX))
    for n, site in enumerate(small.sites, start=1):
        centre = small.cell.orthogonalize(site.fract)
        d = sorted(ns.dist(centre, m.pos()) for m in ns.find_site_neighbors(site, 0.001, DMAX))
        out.write("%d %d %s\n" % (n, len(d), " ".join("%.5f" % v for v in d)))
