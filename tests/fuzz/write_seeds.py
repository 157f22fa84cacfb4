#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets under tests/fuzz/corpus/<target>/.

The text seeds are valid inputs of each reader; the cell and structure-factor seeds are the
byte layouts their targets decode (see the comment at the top of each *_fuzz.cpp). The binary
records are written by the library itself: pass the built fuzz_binary_records to regenerate
them (it writes its seeds when REFINORA_FUZZ_WRITE_SEEDS names a directory).

    python3 tests/fuzz/write_seeds.py [build-fuzz/tests/fuzz/fuzz_binary_records]

The seeds of the pattern and instrument targets are kept as committed files: the pattern
seeds are short files of the readers' layouts, the numor seeds were written by the numor
writers of tests/instrument/numor_read_fixture.hpp (a selector byte in front), the magnetic
seeds are the magnetic test fixtures with a selector byte in front. The reflection_files
seeds are the reflection-list texts and integrated-intensity fixtures of the readers' tests
with the target's selector and phase-type bytes in front. The seeds of the calculator's file
readers are written by write_calculator_seeds.py.
"""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


SPACE_GROUPS = {
    "hm_p21c": "\nP 21/c",
    "hm_fd3m": "HMS\nF d -3 m",
    "hm_origin2": "!HMS\nI 41/a m d:2",
    "hm_rhombohedral": "\nR -3 c:R",
    "hm_hexagonal": "\nP 63/m m c",
    "hm_monoclinic_full": "\nC 1 2/c 1",
    "hm_origin1": "\nP 4/n b m:1",
    "hall_p21c": "HAL\n-P 2ybc",
    "hall_fd3m": "HAL\n-F 4vw 2vw 3",
    "hall_shifted_centre": "hal\nB 2ab 2c -1ac",
    "number_14": "\n14",
    "itc_227": "ITC\n227",
    "itc_symbol": "ITC\nP n m a",
    "gen_p21c": "GEN\n\nx+1/2,-y,z\n-x,y+1/2,-z",
    "gen_rhombohedral": "GEN\n\nz,x,y\n-y,-x,-z",
    "gen_count": "GEN#1\n\n-x+1/2,y,z+1/2\nx,y,z",
    "gen_decimal": "GEN\n\n-x,-y,z+0.5\n-X,Y,-Z+0.50",
    "fix_p_1": "FIX\nP\nx,y,z\n-x,-y,-z",
    "fix_c": "FIX\nC\nx,y,z\n-x,y,-z+1/2\nx+1/2,y+1/2,z\n-x+1/2,y+1/2,-z+1/2",
    "operators_hexagonal": "XYZ\nP\nx-y,x,z+1/6\n-y,x-y,z+1/3",
}

FORMATS = {
    "mixed": "(4I4,2F12.4,3(1X,A))\n   1   2   3   4      1.5000     -2.2500 ab cd ef",
    "fixed_point": "(F10.3,F8.0)\n   123.456   -7.25",
    "exponent": "(E12.4E3,D14.6)\n 0.1234E+003  0.123456D-02",
    "text_logical": "(A6,L2,I3)\nabcdef T 42",
    "records": "(I5/I5)\n    1\n    2",
    "groups": "(3(I2,1X))\n 1  2  3",
    "scaled": "(ES12.3,EN12.3)\n   1.500E+02 150.000E+00",
    "tabs": "(T5,I3,TL3,I3,TR2,A)\n    123   x",
    "scale_factor": "(2P,F8.2,G12.4)\n   12.50      3.100",
    "literal": "('Title',I4,:,I3)\n  12",
    "blanks": "(BN,I5,BZ,I5)\n 1 2  3 4",
    "list_values": "(I3)\n1 2.5 3*7 .true. 'abc' /",
    "list_nulls": "()\n1, ,2.5e3, -0.0d0 F",
    "list_specials": "(F8.3)\n-Infinity NaN 1e39 +0",
    "reversion": "(I2,(2F5.1))\n 3  1.0  2.0\n  3.0  4.0",
}

TEXTS = {
    "triplet": "xyz\nx-y,x+1/2,-z",
    "setting": "abc;\na-b,a+b,c;0,0,1/2",
    "setting_first_origin": "abc;\n(0,1/2,0;a,b,c)",
    "findfmt_mixed": "IF3\n  12  3.5 abc",
    "findfmt_atom": "9fffff\nSi1  0.1 0.2 0.3 0.5 0.01",
    "findfmt_exponent": "F\n-1.5d+03",
    "findfmt_text": "EI\nLabel 3",
    "findfmt_gap": "I9\n1    ab",
    "sigmas": "a\n1.234(5) -0.5(12) 3 12.5(3)",
    "expression": "abc\n2a/3-c",
    "quoted": "\"\nTITLE \"my  crystal\" 5",
    "fraction": "x\n1/2",
    "getnum": " 5\n 1 2.5 -3e2 7 x",
    "words": "ab\nab cab abab  ab",
}


def word(value, lo, hi):
    return struct.pack("<H", max(0, min(65535, round((value - lo) / (hi - lo) * 65535))))


def cell_seed(flags, lengths, angles, smax):
    data = bytes([flags])
    if flags & 1:
        data += struct.pack("<6f", *lengths, *angles)
    else:
        data += b"".join(word(v, 0, 40) for v in lengths) + b"".join(word(v, 0, 180) for v in angles)
    return data + word(smax, 0, 0.6)


CELLS = {
    "orthorhombic_p212121": cell_seed(4 << 3 | 4, (5.43, 8.77, 10.02), (90, 90, 90), 0.35),
    "monoclinic_p21c": cell_seed(2 << 3, (7.12, 9.31, 11.24), (90, 103.4, 90), 0.3),
    "cubic_fm3m": cell_seed(5 << 3 | 4, (5.64, 5.64, 5.64), (90, 90, 90), 0.5),
    "hexagonal": cell_seed(8 << 3 | 2, (3.2, 3.2, 5.2), (90, 90, 120), 0.45),
    "rhombohedral": cell_seed(13 << 3, (5.1, 5.1, 5.1), (55, 55, 55), 0.4),
    "triclinic_frame_a": cell_seed(0 << 3 | 2 | 4, (4.1, 5.3, 6.2), (81, 97, 112), 0.3),
    "reducible": cell_seed(1 << 3, (3, 5, 7.5), (30, 100, 120), 0.2),
    "raw_floats": cell_seed(1 | 4, (10.0, 10.0, 10.0), (60.0, 60.0, 60.0), 0.3),
    "raw_flat": cell_seed(1, (4.0, 4.0, 4.0), (120.0, 120.0, 120.0), 0.3),
}


def sf_seed(group, radiation, atoms, flags, lengths, angles, shift, centring):
    """atoms: (element index, (x, y, z), occ, biso, betas or None)."""
    b1 = (len(atoms) - 1) % 3 | flags
    data = bytes([group | radiation << 4, b1])
    data += b"".join(word(v, 3, 12) for v in lengths) + b"".join(word(v, 70, 110) for v in angles)
    for j, (element, x, occ, biso, betas) in enumerate(atoms):
        data += bytes([element]) + b"".join(word(v, -1, 2) for v in x) + word(occ, 0, 1) + word(biso, 0, 3)
        if j == 0 and flags & 4:
            data += b"".join(word(v, -0.004, 0.02) for v in betas)
    return data + bytes([(s + 2) % 5 for s in shift]) + bytes([centring])


FE = (0, (0.1234, 0.3456, 0.2109), 0.9, 0.6, None)
S_ANISO = (3, (0.6611, 0.0913, 0.4432), 1.0, 0.2, (0.012, 0.006, 0.004, 0.001, -0.0008, 0.0005))
O = (1, (0.8123, 0.7321, 0.0456), 1.0, 1.5, None)
CU = (4, (0.1123, 0.2345, 0.0712), 1.0, 1.1, None)
MN = (5, (0.0, 0.183, 0.25), 0.5, 0.4, None)

STRUCTURES = {
    "p212121_xray": sf_seed(4, 0, [FE, S_ANISO, O], 0, (5.43, 8.77, 10.02), (90, 90, 90), (1, 0, -1), 0),
    "p21c_anomalous": sf_seed(2, 0, [S_ANISO, CU], 4 | 8 | 16, (7.12, 9.31, 11.24), (90, 103.4, 90), (0, 1, 0), 0),
    "c2c_neutrons": sf_seed(3, 1, [MN, O], 0, (11.9, 6.4, 9.8), (90, 109.9, 90), (0, 0, 1), 1),
    "fm3m_electrons": sf_seed(5, 2, [CU], 32, (5.6, 5.6, 5.6), (90, 90, 90), (0, 0, 0), 2),
    "i41a_xray": sf_seed(6, 0, [FE, O], 16, (5.2, 5.2, 11.5), (90, 90, 90), (1, 1, 0), 1),
    "r3c_neutrons": sf_seed(7, 1, [FE, O, CU], 0, (5.0, 5.0, 11.9), (90, 90, 110), (0, 0, 0), 2),
    "p1_aniso": sf_seed(0, 0, [S_ANISO], 4, (4.1, 5.3, 6.2), (81, 97, 108), (2, -2, 1), 0),
    "fddd_xray": sf_seed(14, 0, [MN, O], 0, (8.1, 9.2, 10.3), (90, 90, 90), (0, 0, 0), 3),
}


def geometry_seed(group, flags, divisor_bits, lengths, angles, dmax, dangl, atoms, euler, pick, text="", tolerance=0):
    """atoms: (species index, charge form, (x, y, z), occ, sigma); see geometry_fuzz.cpp."""
    data = bytes([group | flags, (len(atoms) - 1) | divisor_bits << 3 | tolerance << 5])
    data += b"".join(word(v, 2.5, 15) for v in lengths) + b"".join(word(v, 50, 130) for v in angles)
    data += word(dmax, 0.5, 4) + word(dangl, 0, 3)
    for species, form, x, occ, sigma in atoms:
        data += bytes([species | form << 4]) + b"".join(word(v, -1, 2) for v in x) + word(occ, 0, 1)
        data += word(sigma, 0, 0.01)
    data += word(euler[0], -720, 720) + word(euler[1], -360, 360) + word(euler[2], -720, 720) + bytes([pick])
    return data + text.encode("latin-1")


SOFT, COVALENT, LINES, LISTING = 16, 32, 64, 128
GEOMETRY = {
    "rutile": geometry_seed(9, 0, 3, (4.5937, 4.5937, 2.9587), (90, 90, 90), 2.5, 0,
                            [(0, 0, (0, 0, 0), 1, 0.0002), (1, 0, (0.3048, 0.3048, 0), 1, 0.0003)], (30, 40, 50), 1),
    "rutile_user_lines": geometry_seed(9, LINES | LISTING, 3, (4.5937, 4.5937, 2.9587), (90, 90, 90), 2.5, 2.5,
                                       [(0, 0, (0, 0, 0), 1, 0.0002), (1, 0, (0.3048, 0.3048, 0), 1, 0.0003)],
                                       (10, 170, -30), 0, "Ti+4 O-2 1.815 0.37\no-2 ti+4 1.8", tolerance=5),
    "corundum_soft": geometry_seed(7, SOFT, 0, (4.7589, 4.7589, 12.991), (90, 90, 120), 2.2, 0,
                                   [(2, 0, (0, 0, 0.35216), 1, 0.0001), (1, 0, (0.30624, 0, 0.25), 1, 0.0002)],
                                   (0, 0, 90), 0, tolerance=6),
    "perovskite_listing": geometry_seed(10, LISTING, 0, (3.905, 3.905, 3.905), (90, 90, 90), 3.0, 3.0,
                                        [(3, 0, (0.5, 0.5, 0.5), 1, 0), (0, 0, (0, 0, 0), 1, 0),
                                         (1, 0, (0.5, 0, 0), 1, 0.001)], (90, 90, 90), 1),
    "rocksalt_covalent": geometry_seed(5, COVALENT, 2, (5.64, 5.64, 5.64), (90, 90, 90), 3.0, 0,
                                       [(6, 0, (0, 0, 0), 1, 0), (7, 0, (0.5, 0.5, 0.5), 1, 0)], (0, 180, 0), 1),
    "fluorite_soft_covalent": geometry_seed(5, SOFT | COVALENT, 1, (5.46, 5.46, 5.46), (90, 90, 90), 2.6, 0,
                                            [(3, 0, (0, 0, 0), 1, 0), (8, 0, (0.25, 0.25, 0.25), 1, 0)],
                                            (45, 54.7, 0), 1, tolerance=1),
    "monoclinic_mixed": geometry_seed(2, LISTING, 0, (7.12, 9.31, 11.24), (90, 103.4, 90), 3.2, 2.0,
                                      [(4, 0, (0.12, 0.34, 0.21), 0.9, 0.002), (5, 4, (0.66, 0.09, 0.44), 0.5, 0.001),
                                       (1, 0, (0.81, 0.73, 0.05), 1, 0.003), (1, 1, (0.31, 0.93, 1.45), 1, 0.002),
                                       (9, 0, (-0.4, 0.2, 0.7), 1, 0)], (-200, 33, 400), 3),
    "triclinic_six": geometry_seed(1, 0, 0, (4.1, 5.3, 6.2), (81, 97, 112), 3.8, 1.5,
                                   [(10, 0, (0.1, 0.2, 0.3), 1, 0.001), (1, 0, (0.35, 0.2, 0.3), 1, 0.001),
                                    (1, 0, (0.1, 0.45, 0.3), 1, 0.001), (11, 0, (1.7, -0.6, 0.9), 0.3, 0.005),
                                    (12, 0, (0.5, 0.5, 0.5), 1, 0.001), (8, 0, (0.52, 0.5, 0.51), 1, 0.001)],
                                   (1, 2, 3), 4),
    "zero_charge": geometry_seed(0, 0, 0, (5, 6, 7), (90, 90, 90), 2.0, 0,
                                 [(0, 2, (0, 0, 0), 1, 0), (1, 0, (0.3, 0, 0), 1, 0)], (0, 0, 0), 0),
    "charge_beyond_nine": geometry_seed(4, 0, 0, (5.4, 8.8, 10.0), (90, 90, 90), 2.5, 0,
                                        [(0, 3, (0.1, 0.1, 0.1), 1, 0), (1, 0, (0.4, 0.1, 0.1), 1, 0)],
                                        (5, 5, 5), 0),
    "unknown_species": geometry_seed(3, SOFT, 1, (11.9, 6.4, 9.8), (90, 109.9, 90), 3.0, 0,
                                     [(14, 0, (0, 0.18, 0.25), 1, 0), (15, 0, (0.2, 0.1, 0.1), 1, 0),
                                      (13, 0, (0.1, 0.3, 0.2), 1, 0)], (0, 0, 0), 0),
    "special_positions": geometry_seed(11, 0, 2, (12.0, 12.0, 12.0), (90, 90, 90), 2.8, 0,
                                       [(2, 0, (0, 0, 0), 1, 0.0001), (11, 0, (0.125, 0, 0.25), 1, 0.0001),
                                        (1, 0, (0.03, 0.05, 0.65), 1, 0.0002)], (0, 0, 0), 1),
    "hexagonal_lines_junk": geometry_seed(8, LINES, 0, (3.2, 3.2, 5.2), (90, 90, 120), 3.5, 0,
                                          [(11, 0, (1/3, 2/3, 0.25), 1, 0), (1, 0, (0, 0, 0), 1, 0)], (12, 90, 7), 1,
                                          "MG+2 O-2 x 0.37\nMG+2 MG+2 1.6\n\"a b\" O-2 1\nO-2"),
    "energy_lines": geometry_seed(12, SOFT, 0, (4.91, 4.91, 5.4), (90, 90, 120), 2.0, 0,
                                  [(10, 0, (0.47, 0, 0), 1, 0.0001), (1, 0, (0.41, 0.27, 0.12), 1, 0.0002)],
                                  (300, 200, -100), 1,
                                  "SI+4 O-2 4.0 1.62 6.0 1.0 1.7 2.0\nsi+4 o-2 4 1.62 6 1 1.7 2 9 9 9"),
    "rhombohedral_axes": geometry_seed(13, 0, 1, (5.1, 5.1, 5.1), (55, 55, 55), 3.0, 0,
                                       [(12, 0, (0.2, 0.2, 0.2), 1, 0), (7, 0, (0.7, 0.7, 0.7), 1, 0)], (0, 90, 0), 1),
    "far_coordinates": geometry_seed(6, LISTING, 2, (5.2, 5.2, 11.5), (90, 90, 90), 4.0, 0,
                                     [(0, 0, (1.99, -0.99, 1.5), 1, 0), (1, 0, (-0.98, 1.97, -0.5), 1, 0)],
                                     (720, -360, 720), 0),
}


# Structure files: a flag byte (mode in bits 0-1: CIF, RCF, SHX, LMK; bit 2 phase 2; bit 3
# molecular crystal) before each fixture file of the structure-file tests.
STRUCTURE_FILES = [
    (0, "cif/cctbx_p21c_aniso.cif"), (0, "cif/gemmi_ions_partial.cif"), (0, "cif/gemmi_hexagonal_hall.cif"),
    (0, "cif/gemmi_quoted_text.cif"), (0, "cif_write/single_crystal_p21c.cif"), (4, "cif_write/powder_hexagonal_ions.cif"),
    (1, "rcf/two_phases.rcf"), (5, "rcf/two_phases.rcf"), (2, "shelx/p21c.res"), (2, "shelx/i4m.ins"),
    (3, "lmk/spinel.lmk"), (7, "lmk/phases.lmk"), (3, "lmk/symm_ops.lmk"), (11, "lmk/molecules.lmk"),
]

MOLECULES = {
    "cartesian_water": "\x00MOLE 3 water C\nO1 O 0 0 0\nH1 H 0.9572 0 0 1 0 0\nH2 H -0.24 0.9266 0 1 2 0\n",
    "fractional_placed": "\x05MOLEX 2 dimer F\n0.5 0.5 0.5 10 20 30 E NO\n0 0 0 0 0 0\n"
                         "N1 N 0 0 0.05 0 0 0 2.0 1.0\nN2 N 0 0 -0.05 1 0 0 2.0 1.0\n",
    "zmatrix_chain": "\x07MOLE 5 chain Z\nC1 C 0 0 0\nC2 C 1.54 0 0 0 0 0\nC3 C 1.54 109.5 0 2 1 0\n"
                     "C4 C 1.54 109.5 190 3 2 1\nC5 C 1.54 109.5 -550 4 3 2\n",
    "spherical_tls": "\x06MOLEX 2 ring S\n0.25 0.5 0.125 30 45 60 Euler TLS\n11 21 31 41 51 61\n"
                     "0.01 0.02 0.03 0.004 0.005 0.006\n1 2 3 4 5 6\n1.1 1.2 1.3 1.4 1.5 1.6\n7 8 9 10 11 12\n"
                     "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9\n-1 -2 -3 -4 -5 -6 -7 -8 -9\n"
                     "C1 C 1.4 90 0 0 0 0 2.0 0.9\nC2 C 1.4 90 60 1 0 0\n",
}


def main():
    for name, text in SPACE_GROUPS.items():
        write("space_group", name, text)
    for name, text in FORMATS.items():
        write("format", name, text)
    for name, text in TEXTS.items():
        write("text_parsers", name, text)
    for name, data in CELLS.items():
        write("cells", name, data)
    for name, data in STRUCTURES.items():
        write("structure_factors", name, data)
    for name, data in GEOMETRY.items():
        write("geometry", name, data)
    formats = os.path.join(HERE, "..", "formats", "data")
    for flags, name in STRUCTURE_FILES:
        with open(os.path.join(formats, name), "rb") as f:
            write("structure_files", "%d_%s" % (flags, name.replace("/", "_")), bytes([flags]) + f.read())
    for name, text in MOLECULES.items():
        write("molecules", name, text)
    if len(sys.argv) > 1:
        env = dict(os.environ, REFINORA_FUZZ_WRITE_SEEDS=os.path.join(CORPUS, "binary_records"))
        subprocess.run([sys.argv[1]], env=env, check=True)


if __name__ == "__main__":
    main()
