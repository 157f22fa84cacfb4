"""Writes the constant lists of the calculator's element table (calculator/elements/*_data.cpp, and
calculator/shared/atomic_features_data.cpp for the symbols, names and atomic features).

Run with /usr/bin/python3 from the repository root:
    /usr/bin/python3 scripts/tables/calculator_element_data.py [labels|neutrons|rare_earths|xrays|all]

Sources:
- symbols, French names, electron configurations: the lists below;
- atomic weights: the library's element table (scripts/tables/element_given.tsv, older IUPAC
  editions), with the weights listed under WEIGHT_GIVEN;
- densities: periodictable's densities for solids and liquids, the gas densities (g/l) and the
  values under DENSITY_GIVEN;
- radii: the values under RADIUS_GIVEN, otherwise the library's covalent radius, otherwise
  periodictable's covalent radius;
- neutron b, incoherent and absorption cross sections: the library's element table (Sears,
  Neutron News 3(3), 1992) with the rows under NEUTRON_GIVEN and the 1992 table's incoherent
  cross-sections under NEUTRON_SEARS_INCOHERENT; periodictable and cctbx are only printed as a
  cross-check;
- rare-earth b(E): periodictable.nsf_tables (Atomic Data and Nuclear Data Tables 44, 191-207,
  1990);
- X-ray mu/rho: xraylib CS_Total at the Ka1 energy of each anticathode, three significant
  figures; sigma = mu/rho * weight / 0.60221 (barn), three significant figures; the rows under
  XRAY_GIVEN are kept as listed.
"""
import csv
import math
import os
import sys
import textwrap

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'calculator', 'elements')

SYMBOLS = ('H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn '
           'Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce '
           'Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn '
           'Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lw').split()
assert len(SYMBOLS) == 103

NAMES = ('Hydrogene Helium Lithium Beryllium Bore Carbone Azote Oxygene Fluor Neon Sodium '
         'Magnesium Aluminium Silicium Phosphore Soufre Chlore Argon Potassium Calcium Scandium '
         'Titane Vanadium Chrome Manganese Fer Cobalt Nickel Cuivre Zinc Gallium Germanium '
         'Arsenic Selenium Brome Krypton Rubidium Strontium Yttrium Zirconium Niobium Molybdene '
         'Technetium Ruthenium Rhodium Palladium Argent Cadmium Indium Etain Antimoine Tellure '
         'Iode Xenon Cesium Baryum Lanthane Cerium Praseodyme Neodyme Promethium Samarium '
         'Europium Gadolinium Terbium Dysprosium Holmium Erbium Thullium Ytterbium Lutecium '
         'Hafnium Tantale Tungtene Rhenium Osmium Iridium Platine Or Mercure Thallium Plomb '
         'Bismuth Polonium Astate Radon Francium Radium Actinum Thorium Protactinium Uranium '
         'Neptunium Plutonium Americium Curium Berkelium Californium Einsteinium Fermium '
         'Mendelevium Nobelium Lawrencium Rutherfordium Dubnium Seaborgium Bohrium Hassium '
         'Meitneriume Ununnilium').split()
assert len(NAMES) == 110 and all(len(n) <= 13 for n in NAMES)


def configurations():
    c = {}
    full = ['1s2', '2s2', '2p6']
    c[1], c[2] = '1s1', '1s2'
    for z in range(3, 11):
        n = z - 2
        c[z] = '1s2 2s%d' % min(n, 2) if n <= 2 else '1s2 2s2 2p%d' % (n - 2)
    del full
    for z in range(11, 19):
        n = z - 10
        c[z] = '[Ne] 3s%d' % n if n <= 2 else '[Ne] 3s2 3p%d' % (n - 2)
    c[19], c[20] = '[Ar] 4s1', '[Ar] 4s2'
    for z in range(21, 31):
        c[z] = '[Ar] 3d%d 4s2' % (z - 20)
    c[24], c[29] = '[Ar] 3d5 4s1', '[Ar] 3d10 4s1'
    for z in range(31, 37):
        c[z] = '[Ar] 3d10 4s2 4p%d' % (z - 30)
    c[37], c[38] = '[Kr] 5s1', '[Kr] 5s2'
    d4 = {39: '4d1 5s2', 40: '4d2 5s2', 41: '4d4 5s1', 42: '4d5 5s1', 43: '4d5 5s2',
          44: '4d7 5s1', 45: '4d8 5s1', 46: '4d10', 47: '4d10 5s1', 48: '4d10 5s2'}
    for z, t in d4.items():
        c[z] = '[Kr] ' + t
    for z in range(49, 55):
        c[z] = '[Kr] 4d10 5s2 5p%d' % (z - 48)
    c[55], c[56] = '[Xe] 6s1', '[Xe] 6s2'
    lan = {57: (0, 1), 58: (1, 1), 59: (3, 0), 60: (4, 0), 61: (5, 0), 62: (6, 0), 63: (7, 0),
           64: (7, 1), 65: (9, 0), 66: (10, 0), 67: (11, 0), 68: (12, 0), 69: (13, 0),
           70: (14, 0), 71: (14, 1)}
    for z, (f, d) in lan.items():
        c[z] = '[Xe] 4f%d 5d%d 6s2' % (f, d)
    for z in range(72, 78):
        c[z] = '[Xe] 4f14 5d%d 6s2' % (z - 70)
    c[78], c[79], c[80] = '[Xe] 4f14 5d9 6s1', '[Xe] 4f14 5d10 6s1', '[Xe] 4f14 5d10 6s2'
    for z in range(81, 87):
        c[z] = '[Xe] 4f14 5d10 6s2 6p%d' % (z - 80)
    c[87], c[88] = '[Rn] 7s1', '[Rn] 7s2'
    act = {89: (0, 1), 90: (0, 2), 91: (2, 1), 92: (3, 1), 93: (4, 1), 94: (6, 0), 95: (7, 0),
           96: (7, 1), 97: (9, 0), 98: (10, 0), 99: (11, 0), 100: (12, 0)}
    for z, (f, d) in act.items():
        c[z] = '[Rn] 5f%d 6d%d 7s2' % (f, d)
    c[101], c[102], c[103] = '[Rn] 5f13 + 6d0 7s2', '[Rn] 5f14 + 6d0 7s2', '[Rn] 5f14 + 6d1 7s2'
    c[104] = '[Rn] 5f14 + 6d2 7s2'
    for z in range(105, 111):
        c[z] = '[Rn] 5f14 + 6d%d 7s2 ?' % (z - 102)
    out = [c[z] for z in range(1, 111)]
    assert all(len(t) <= 22 for t in out)
    return out


WEIGHT_GIVEN = {1: 1.0079, 4: 9.01218, 6: 12.011, 18: 39.9484, 26: 55.847, 28: 58.7,
                47: 107.868, 92: 238.029, 43: 98, 61: 145, 84: 209, 85: 210, 86: 222, 87: 223,
                88: 226, 94: 244, 95: 243, 96: 247, 97: 247, 98: 251, 99: 252, 100: 257,
                101: 258, 102: 259, 103: 260}
GAS_DENSITY = {1: 0.0899, 2: 0.1787, 7: 1.251, 8: 1.429, 9: 1.696, 10: 0.9, 17: 3.214,
               18: 1.784, 36: 3.749, 54: 5.894, 86: 9.91}
DENSITY_GIVEN = {3: 0.53, 6: 2.62, 26: 7.86, 76: 22.4, 77: 22.5, 80: 13.53, 96: 13.511,
                 88: 5.0, 89: 10.07, 85: 0.0, 87: 0.0}
RADIUS_GIVEN = {1: 0.78, 2: 1.28, 3: 1.52, 6: 0.65, 8: 0.47, 10: 0.36, 19: 2.27, 26: 1.24,
                29: 1.28, 55: 2.65, 87: 2.7, 95: 1.84, 85: 0.0}

# Neutron rows kept as listed: b (1e-12 cm), incoherent, absorption (barn).
NEUTRON_GIVEN = {1: (-0.3739, 80.26, 0.3326), 3: (-0.19, 0.92, 70.5), 5: (0.53, 1.7, 767),
                 8: (0.5803, 0, 0.00019), 22: (-0.3438, None, None), 23: (-0.03824, 5.08, 5.08),
                 25: (-0.373, None, None), 26: (0.945, 0.4, 2.56), 48: (0.487, 3.46, 2520),
                 62: (0.08, 39, 5922), 64: (None, 151, 49700), 66: (1.69, 54.4, 994),
                 88: (1.0, 0, 12.8), 92: (0.8417, 0.005, 7.57), 94: (1.41, 0, 558),
                 96: (0.95, 0, 16.2)}
# Incoherent cross-sections where the library's list departs from the 1992 table.
NEUTRON_SEARS_INCOHERENT = {24: 1.83, 32: 0.18}
NEUTRON_DEUTERIUM = (0.6671, 2.05, 0.00052)
NEUTRON_ZERO_INCOHERENT = (2, 8, 51, 54, 58, 77, 88, 90, 94, 96)
NEUTRON_COVERED = set(range(1, 84)) | {88} | set(range(90, 97))

# Anticathodes in the order of X_TARGET with their Ka1 wavelengths (angstrom).
ANTICATHODES = (('Ag', 0.55942), ('Mo', 0.70932), ('Cu', 1.5406), ('Ni', 1.65794),
                ('Co', 1.789), ('Fe', 1.93608), ('Cr', 2.28975))
XRAY_GIVEN = {
    1: ((0.367, 0.373, 0.391, 0.394, 0.397, 0.400, 0.412),
        (0.614, 0.624, 0.655, 0.659, 0.664, 0.670, 0.689)),
    6: ((0.374, 0.576, 4.51, 5.62, 7.07, 8.99, 15.0), (7.45, 11.5, 89.9, 112, 141, 179, 299)),
    8: ((0.685, 1.22, 11.5, 14.3, 18.0, 22.8, 37.8), (18.2, 32.5, 304, 380, 478, 606, 1000)),
    14: ((3.35, 6.64, 63.7, 78.7, 97.8, 122, 196), (156, 310, 2970, 3670, 4560, 5710, 9160)),
    26: ((19.4, 37.6, 302, 362, 57.2, 71.0, 113),
         (1800, 3490, 28000, 33500, 5310, 6590, 10400)),
    29: ((25.6, 49.1, 51.8, 63.3, 78.0, 96.8, 153),
         (2710, 5180, 5470, 6680, 8230, 10200, 16100)),
    42: ((72.0, 18.8, 154, 188, 230, 284, 442),
         (11500, 3000, 24600, 29900, 36600, 45200, 70500)),
    47: ((14.0, 26.5, 213, 259, 316, 389, 602),
         (2510, 4760, 38200, 46400, 56600, 69700, 108000)),
    74: ((50.5, 93.8, 168, 203, 246, 301, 457),
         (15400, 28600, 51300, 61900, 75100, 91500, 140000)),
    83: ((69.1, 126, 244, 295, 355, 434, 666),
         (24000, 43800, 84300, 102000, 123000, 151000, 232000)),
}
# Single values kept as listed: (Z, column 1..7, mu/rho or None, sigma or None).
XRAY_GIVEN_VALUES = ((3, 1, 0.179, None), (98, 1, 69.2, None), (98, 7, 871, 363000))


def library_rows():
    rows = {}
    with open(os.path.join(ROOT, 'scripts', 'tables', 'element_given.tsv')) as f:
        for r in csv.DictReader(f, delimiter='\t'):
            rows[int(r['index'])] = r
    return rows


def sig3(x):
    if x <= 0:
        return x
    e = math.floor(math.log10(x)) - 2
    return round(round(x / 10 ** e) * 10 ** e, max(0, -e))


def fmt(x):
    """Shortest text that reads back as the same single-precision value."""
    t = repr(float(x))
    if t.endswith('.0'):
        t = t[:-2] + '.0'
    if 'e' in t or 'E' in t:
        t = '%.7g' % x
        if '.' not in t and 'e' not in t:
            t += '.0'
    return t + 'f'


def header(what, sources):
    def comment(text):
        text = ' '.join(text.replace('\n// ', ' ').split())
        return '\n'.join('// ' + line for line in textwrap.wrap(text, 97))
    return ('%s\n//\n%s\n// Generated by scripts/tables/calculator_element_data.py.\n'
            '// Do not edit by hand: change the script and run it again.\n'
            % (comment(what), comment(sources)))


def weights():
    lib = library_rows()
    w = {}
    for z in range(1, 104):
        w[z] = float(WEIGHT_GIVEN.get(z, lib[z]['weight']))
    return w


def write_labels():
    import periodictable
    lib = library_rows()
    w = weights()
    conf = configurations()
    lines = [header('Symbols, names, weights, configurations, densities and radii of the '
                    'calculator\'s element table, entries 1 to 110.',
                    'Weights: older IUPAC editions as in the library\'s element table; densities '
                    '(g/cm3, gases g/l) and radii (angstrom)\n// from standard periodic tables; '
                    'see the script for the rows taken as given.')]
    lines.append('#include "calculator/shared/atomic_features.hpp"\n')
    lines.append('namespace Calculator::Element_Table_Data {\n')
    lines.append('// Symbol, name, weight, electron configuration, density, radius.')
    lines.append('const std::array<Element_Row, Element_Row_Count> Element_Rows = {{')
    for z in range(1, 111):
        sym = SYMBOLS[z - 1] if z <= 103 else ''
        weight = w.get(z, 0.0)
        if z <= 96:
            if z in DENSITY_GIVEN:
                dens = DENSITY_GIVEN[z]
            elif z in GAS_DENSITY:
                dens = GAS_DENSITY[z]
            else:
                dens = periodictable.elements[z].density
                if dens is None:
                    sys.exit('no density for Z %d' % z)
        else:
            dens = 0.0
        if z <= 95:
            if z in RADIUS_GIVEN:
                rad = RADIUS_GIVEN[z]
            else:
                rad = float(lib[z]['covalent'])
                if rad <= 0:
                    rad = periodictable.elements[z].covalent_radius
        else:
            rad = 0.0
        lines.append('    {"%s", "%s", %s, "%s", %s, %s},  // %d' % (
            sym, NAMES[z - 1], fmt(weight), conf[z - 1], fmt(dens), fmt(rad), z))
    lines.append('}};\n')
    lines.append('}  // namespace Calculator::Element_Table_Data')
    with open(os.path.join(ROOT, 'calculator', 'shared', 'atomic_features_data.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def write_neutrons():
    lib = library_rows()
    rows = []
    for z in range(1, 97):
        if z not in NEUTRON_COVERED:
            rows.append((0.0, 0.0, 0.0))
            continue
        b, inc, ab = (float(lib[z][k]) for k in ('b', 'incoherent', 'absorption'))
        g = NEUTRON_GIVEN.get(z, (None, None, None))
        b = b if g[0] is None else g[0]
        inc = NEUTRON_SEARS_INCOHERENT.get(z, inc) if g[1] is None else g[1]
        ab = ab if g[2] is None else g[2]
        if z in NEUTRON_ZERO_INCOHERENT:
            inc = 0.0
        rows.append((b, inc, ab))
    cross_check(rows)
    lines = [header('Neutron scattering lengths and cross sections of the elements 1 to 96 '
                    '(0: no value) and of deuterium.',
                    'V. F. Sears, Neutron News 3(3), 26-37 (1992): bound coherent length '
                    '(1e-12 cm), incoherent and\n// 2200 m/s absorption cross sections (barn); '
                    'Pu, Am and Cm hold the isotopes 238, 243 and 244.')]
    lines.append('#include "calculator/elements/neutron_tables.hpp"\n')
    lines.append('namespace Calculator::Neutron_Table_Data {\n')
    lines.append('// b, incoherent, absorption; row i is the element of atomic number i + 1.')
    lines.append('const std::array<Neutron_Row, Neutron_Row_Count> Neutron_Rows = {{')
    for z, (b, inc, ab) in enumerate(rows, 1):
        lines.append('    {%s, %s, %s},  // %d %s' % (fmt(b), fmt(inc), fmt(ab), z, SYMBOLS[z - 1]))
    lines.append('}};\n')
    lines.append('const Neutron_Row Deuterium_Row = {%s, %s, %s};\n' % tuple(
        fmt(v) for v in NEUTRON_DEUTERIUM))
    lines.append('}  // namespace Calculator::Neutron_Table_Data')
    with open(os.path.join(OUT, 'neutron_tables_data.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def cross_check(rows):
    """Prints the rows where periodictable's Sears table differs (known differences exist)."""
    try:
        import periodictable
    except ImportError:
        return
    n = 0
    for z, (b, inc, ab) in enumerate(rows, 1):
        if b == 0.0:
            continue
        neu = periodictable.elements[z].neutron
        if neu.b_c is None:
            continue
        pb = round(neu.b_c / 10, 5)
        if abs(pb - b) > 1e-3 * max(1, abs(b)) or (neu.absorption is not None and
                                                  abs(neu.absorption - ab) > 1e-3 * max(1, ab)):
            n += 1
            print('cross-check %s: here %s %s %s, periodictable %s %s %s' % (
                SYMBOLS[z - 1], b, inc, ab, pb, neu.incoherent, neu.absorption), file=sys.stderr)
    print('neutron rows differing from periodictable: %d' % n, file=sys.stderr)


RE_ORDER = (('Sm', None), ('Sm', 149), ('Eu', None), ('Eu', 151), ('Gd', None), ('Gd', 155),
            ('Gd', 157), ('Dy', 164), ('Er', None), ('Er', 167), ('Yb', None), ('Yb', 168),
            ('Yb', 174), ('Lu', 176))
RE_N = (50, 50, 60, 60, 66, 90, 100, 11, 60, 60, 40, 40, 11, 50)


def write_rare_earths():
    from periodictable import nsf_tables
    tables = nsf_tables.ENERGY_DEPENDENT_TABLES
    lines = [header('Energy-dependent neutron scattering lengths b(E) of 14 rare-earth nuclides.',
                    'Atomic Data and Nuclear Data Tables 44, 191-207 (1990); columns E (eV), '
                    'Re b, Im b, |b| (fm).')]
    lines.append('#include "calculator/elements/rare_earth_tables.hpp"\n')
    lines.append('namespace Calculator::Rare_Earth_Table_Data {\n')
    names = []
    for (el, iso), n in zip(RE_ORDER, RE_N):
        rows = tables[(el, iso)]
        if len(rows) != n:
            sys.exit('%s %s: %d rows, expected %d' % (el, iso, len(rows), n))
        name = '%s_%s' % (el.upper(), 'NAT' if iso is None else iso)
        names.append(name)
        lines.append('const std::array<Rare_Earth_Row, %d> %s_Rows = {{' % (n, name))
        for r in rows:
            lines.append('    {%s},' % ', '.join(fmt(v) for v in r))
        lines.append('}};\n')
    lines.append('}  // namespace Calculator::Rare_Earth_Table_Data')
    with open(os.path.join(OUT, 'rare_earth_tables_data.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def write_xrays():
    import xraylib
    w = weights()
    cam = {}
    tics = {}
    given_cam = {(z, k): c for z, k, c, _ in XRAY_GIVEN_VALUES if c is not None}
    given_tics = {(z, k): t for z, k, _, t in XRAY_GIVEN_VALUES if t is not None}
    for z in range(1, 99):
        if z in XRAY_GIVEN:
            cam[z], tics[z] = list(XRAY_GIVEN[z][0]), list(XRAY_GIVEN[z][1])
            continue
        cam[z] = [given_cam.get((z, k), sig3(xraylib.CS_Total(z, 12.398419843 / lam)))
                  for k, (_, lam) in enumerate(ANTICATHODES, 1)]
        tics[z] = [given_tics.get((z, k), sig3(c * w[z] / 0.60221))
                   for k, c in enumerate(cam[z], 1)]
    lines = [header('X-ray mass attenuation coefficients (cm2/g) and total cross sections (barn) '
                    'of the elements 1 to 98\n// for the Ka radiation of Ag, Mo, Cu, Ni, Co, Fe '
                    'and Cr.',
                    'Computed: mu/rho from xraylib CS_Total at the Ka1 energy of each anode, three '
                    'significant figures;\n// sigma = mu/rho * weight / 0.60221, three significant '
                    'figures; the rows of H, C, O, Si, Fe, Cu, Mo,\n// Ag, W and Bi and a few '
                    'single values are those of International Tables Vol. C (1995).')]
    lines.append('#include "calculator/elements/xray_attenuation.hpp"\n')
    lines.append('namespace Calculator::Xray_Attenuation_Data {\n')
    lines.append('// mu/rho then sigma, each in the anticathode order Ag, Mo, Cu, Ni, Co, Fe, Cr.')
    lines.append('const std::array<Xray_Row, Xray_Row_Count> Xray_Rows = {{')
    for z in range(1, 99):
        lines.append('    {{%s}, {%s}},  // %d %s' % (
            ', '.join(fmt(v) for v in cam[z]), ', '.join(fmt(v) for v in tics[z]), z,
            SYMBOLS[z - 1]))
    lines.append('}};\n')
    lines.append('}  // namespace Calculator::Xray_Attenuation_Data')
    with open(os.path.join(OUT, 'xray_attenuation_data.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    what = sys.argv[1] if len(sys.argv) > 1 else 'all'
    if what in ('labels', 'all'):
        write_labels()
    if what in ('neutrons', 'all'):
        write_neutrons()
    if what in ('rare_earths', 'all'):
        write_rare_earths()
    if what in ('xrays', 'all'):
        write_xrays()
