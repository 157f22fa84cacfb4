// Bond-valence-energy and bond-valence-sum maps against sums formed here over every image of
// every atom of the cell, the grid files read back with a reader of the test's own, the text
// map files, favourable positions, accepted volumes and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Bond_Valence;
using LTMD::Vec3;

constexpr double Pi = 3.141592653589793;

// One atom of the asymmetric unit. The sign of charge decides how the expected sums treat it: the
// valence sum takes anions only, while the energy uses a Coulomb term for cations and a Morse term
// for the rest. An initialiser that leaves out occ gets full occupancy.
struct Site {
    const char* label;
    const char* chem;
    float charge;
    Vec3<float> x;
    float occ = 1.0f;
};

struct Structure {
    const char* group;
    Vec3<float> lengths, angles;
    std::vector<Site> sites;
};

// A cubic cell with Fe3+ at the origin, Li+ at the body centre and O2- on the face centres of
// the a faces; and an oblique triclinic cell whose search window is wider than cut-off/a.
Structure cubic() {
    return {"P m -3 m", {3.9f, 3.9f, 3.9f}, {90, 90, 90},
            {{"Fe1", "Fe", 3, {0, 0, 0}}, {"Li1", "Li", 1, {0.5f, 0.5f, 0.5f}}, {"O1", "O", -2, {0.5f, 0, 0}}}};
}
// The half-occupied Li1 is the mobile species, which cell_images leaves out, so its occupancy does
// not enter the expected sums. The other three sites give two images each under the inversion, six
// in total.
Structure triclinic() {
    return {"P -1", {4.1f, 4.6f, 5.2f}, {62, 123, 109},
            {{"Li1", "Li", 1, {0.11f, 0.23f, 0.31f}, 0.5f},
             {"Fe1", "Fe", 3, {0.52f, 0.47f, 0.55f}},
             {"O1", "O", -2, {0.31f, 0.12f, 0.71f}},
             {"O2", "O", -2, {0.03f, 0.64f, 0.98f}}}};
}

// Keeps the plain input beside the library's objects, so that expected values come from the input.
// Index i means the same atom in s.sites and in list.Atoms, and the helpers below depend on that.
struct Built {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    Bond_Valence_Atom_List_Type list;
    Structure s;
};

// Sets up cell, group and atom list but not the parameter tables: each test calls the table
// routine for its kind of map afterwards. Errors are not looked at here, so the caller has to
// check them.
Built build(const Structure& s) {
    Built b;
    b.s = s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(s.lengths, s.angles, b.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup(s.group, b.group);
    Allocate_Bond_Valence_Atom_List(int(s.sites.size()), b.list);
    for (std::size_t i = 0; i < s.sites.size(); ++i) {
        auto& a = b.list.Atoms[i];
        a.Label = s.sites[i].label;
        a.Chem_Symbol = s.sites[i].chem;
        a.Scatt_Symbol = s.sites[i].chem;
        a.Charge = s.sites[i].charge;
        a.Multiplicity = 1;
        a.Occ = s.sites[i].occ;
        a.Biso = 0.5f;
        a.X = s.sites[i].x;
    }
    // Comes after the loop because the species are drawn from the atoms' symbols and charges. The
    // helpers then read the species index from Ind[0].
    Set_Species_From_Atoms(b.list);
    return b;
}

// Cartesian length of a fractional difference (a along x).
double cart_length(const Structure& s, const Vec3<double>& f) {
    // Puts b in the xy plane and gives c the remaining components; v is the cell volume divided by
    // abc, which is 1 for right angles. In the cubic cell (0.5, 0.5, 0) comes to 1.95 times the
    // root of 2, about 2.758. Gamma must not be 0 or 180 degrees, since its sine is a divisor.
    const double ca = std::cos(s.angles[0] * Pi / 180), cb = std::cos(s.angles[1] * Pi / 180);
    const double cg = std::cos(s.angles[2] * Pi / 180), sg = std::sin(s.angles[2] * Pi / 180);
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double a = s.lengths[0], b = s.lengths[1], c = s.lengths[2];
    const double x = a * f[0] + b * cg * f[1] + c * cb * f[2];
    const double y = b * sg * f[1] + c * (ca - cb * cg) / sg * f[2];
    const double z = c * v / sg * f[2];
    return std::sqrt(x * x + y * y + z * z);
}

// Every distinct image in the cell of every atom but those of the mobile species, with its
// site index.
std::vector<std::pair<Vec3<double>, std::size_t>> cell_images(const Built& b, const std::string& mobile) {
    // Applies each operator to each site and keeps the distinct results. In the cubic cell Fe1
    // collapses to one image and O1 to three, so four images come back. Symbols in the species
    // table are upper case, so mobile must be given as "LI+1".
    std::vector<std::pair<Vec3<double>, std::size_t>> images;
    for (std::size_t i = 0; i < b.s.sites.size(); ++i) {
        if (b.list.Species_Symbols[std::size_t(b.list.Atoms[i].Ind[0] - 1)] == mobile) continue;
        std::vector<Vec3<double>> own;
        for (const auto& op : b.group.SYMOP) {
            Vec3<double> y{};
            for (int r = 0; r < 3; ++r) {
                y[r] = op.Rotation[r][0] * double(b.s.sites[i].x[0]) + op.Rotation[r][1] * double(b.s.sites[i].x[1]) +
                       op.Rotation[r][2] * double(b.s.sites[i].x[2]) + double(op.Translation[r]);
                // Brings the coordinate into the cell: -0.11 becomes 0.89.
                y[r] -= std::floor(y[r]);
            }
            bool seen = false;
            for (const auto& q : own) {
                double e = 0;
                for (int r = 0; r < 3; ++r) {
                    const double dd = std::abs(q[r] - y[r]);
                    // Measures across the cell edge too, so 0.99999 and 0 differ by 0.00001 and
                    // count as one position. Without this an atom on a face could be counted twice
                    // through rounding.
                    e += std::min(dd, 1 - dd);
                }
                seen = seen || e < 1e-4;
            }
            // Duplicates are sought only within one site's own images, so two sites sharing a
            // position would both be kept and both contribute.
            if (!seen) own.push_back(y);
        }
        for (const auto& y : own) images.push_back({y, i});
    }
    return images;
}

// Calls term(site, d) for every image within the cut-off of p, over translations -t..t.
template <class Term>
void near_images(const Built& b, const std::vector<std::pair<Vec3<double>, std::size_t>>& images,
                 const Vec3<double>& p, double cutoff, Term term) {
    // Four cells each way are ample for these cells. Images and points lie within one cell, so a
    // fifth translation leaves a fractional difference above 4, and with the smallest plane
    // spacing near 3.4 angstroms that is more than 13 angstroms, against a largest cut-off of 6. A
    // smaller cell or a longer cut-off needs this looked at again.
    const int t = 4;
    for (const auto& [x, site] : images)
        for (int t1 = -t; t1 <= t; ++t1)
            for (int t2 = -t; t2 <= t; ++t2)
                for (int t3 = -t; t3 <= t; ++t3) {
                    double d = cart_length(b.s, {x[0] + t1 - p[0], x[1] + t2 - p[1], x[2] + t3 - p[2]});
                    // A grid point can coincide with an atom, as the origin does with Fe1 in the
                    // cubic cell. The floor keeps the Coulomb term, which divides by d, finite
                    // there.
                    d = std::max(d, 1e-4);
                    if (d <= cutoff) term(site, d);
                }
}

// Ind counts species from 1, while the pair tables and species arrays are indexed from 0.
int species_of(const Built& b, std::size_t site) { return b.list.Atoms[site].Ind[0] - 1; }

// The grid stream file, read back field by field (little-endian).
struct Grid_File {
    // The fields follow the byte layout: four integers, an 80-character title from byte 16, eight
    // integers from byte 96, six cell floats from byte 128 and the grid values from byte 152.
    std::vector<std::int32_t> head;  // offsets 0, 4, 8, 12
    std::string title;
    std::vector<std::int32_t> ints;  // offsets 96 .. 124
    std::vector<float> cell, values;
    std::size_t size = 0;
};

// Builds the number from its highest byte down, so the host's byte order does not matter: bytes 1,
// 2, 0, 0 give 513. The cast to an unsigned byte stops sign extension. Four bytes must exist from
// at onwards.
std::int32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = (u << 8) | std::uint8_t(bytes[at + std::size_t(k)]);
    return std::int32_t(u);
}
// Copies the bit pattern instead of converting the number; memcpy does this without breaking the
// aliasing rules.
float lef(const std::string& bytes, std::size_t at) {
    const std::uint32_t u = std::uint32_t(le32(bytes, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

Grid_File read_grid(const std::string& path) {
    const std::string bytes = test_support::Read_File(path);
    Grid_File g;
    g.size = bytes.size();
    // A file shorter than its header leaves the vectors empty and only the size set, so a test
    // fails on its size or count instead of reading past the end.
    if (bytes.size() < 152) return g;
    for (std::size_t k = 0; k < 4; ++k) g.head.push_back(le32(bytes, 4 * k));
    g.title = bytes.substr(16, 80);
    for (std::size_t at = 96; at < 128; at += 4) g.ints.push_back(le32(bytes, at));
    for (std::size_t at = 128; at < 152; at += 4) g.cell.push_back(lef(bytes, at));
    for (std::size_t at = 152; at + 4 <= bytes.size(); at += 4) g.values.push_back(lef(bytes, at));
    return g;
}

// A final newline adds no empty line at the end, which the line counts in the tests rely on.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Values of the DENSITY_MAP block of a text map file.
std::vector<double> density_values(const std::vector<std::string>& lines, std::size_t& per_line_max) {
    // Takes the numbers of the lines that follow the marker down to the end of the file, so the
    // block must be the last thing in it. The flag is set after the parsing step, which keeps the
    // marker line itself out.
    std::vector<double> v;
    per_line_max = 0;
    bool in = false;
    for (const auto& l : lines) {
        if (in) {
            std::istringstream s(l);
            double x;
            std::size_t n = 0;
            while (s >> x) v.push_back(x), ++n;
            per_line_max = std::max(per_line_max, n);
        }
        if (l == "DENSITY_MAP") in = true;
    }
    return v;
}

// Gives each test a scratch directory of its own. The tests open their files by bare name and
// check that the current directory is empty, so they need it as the working directory. The
// library's error state is shared, hence the clearing on both sides of a test.
class BondValenceMaps : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Bond_Valence_Error();
        dir_.emplace("maps_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()), true);
    }
    void TearDown() override {
        dir_.reset();
        Clear_Bond_Valence_Error();
    }
    // Optional, so that SetUp can create it and TearDown can remove it before the error state is
    // cleared.
    std::optional<test_support::Scratch_Directory> dir_;
};

// Checks the valence-sum map at each grid point against a direct sum, then the text map against
// the grid file.
TEST_F(BondValenceMaps, ValenceSumMapAgreesWithSumsFormedHere) {
    for (const Structure& s : {cubic(), triclinic()}) {
        SCOPED_TRACE(s.group);
        Built b = build(s);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        Set_Bond_Valence_Tables(b.list);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        // Three different sizes, so that exchanged axes or a wrong loop order show up as wrong
        // values.
        const int nx = 5, ny = 6, nz = 7;
        const float cutoff = 6.0f;
        // The species is given in lower case and must still be found as LI+1, the form expected in
        // the text map's heading.
        Compute_BVS_Map({b.list, b.group, b.cell, "lfo", nx, ny, nz, "li+1", cutoff});
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;

        const Grid_File g = read_grid("lfo_bvs.pgrid");
        // 210 points of four bytes after the header make 992 bytes. An exact size also catches
        // stray bytes at the end, which read_grid would pass over.
        ASSERT_EQ(g.size, 152u + 4u * nx * ny * nz);
        EXPECT_EQ(g.head, (std::vector<std::int32_t>{3, 0, 0, 0}));
        // 16 characters, 63 blanks and the newline fill the 80 bytes of the title field.
        EXPECT_EQ(g.title, std::string("Bond Valence Map") + std::string(63, ' ') + "\n");
        EXPECT_EQ(g.ints, (std::vector<std::int32_t>{1, 0, 1, 3, nx, ny, nz, nx * ny * nz}));
        EXPECT_EQ(g.cell, (std::vector<float>{s.lengths[0], s.lengths[1], s.lengths[2], s.angles[0], s.angles[1], s.angles[2]}));

        const auto images = cell_images(b, "LI+1");
        // The search has no bound of its own: it relies on both structures holding Li+.
        int li = 0;
        while (b.list.Species_Symbols[std::size_t(li)] != "LI+1") ++li;
        // q follows the file's order, x fastest and z slowest: point (1, 2, 3) is value 1 + 5 * (2
        // + 6 * 3) = 101.
        std::size_t q = 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i, ++q) {
                    const Vec3<double> p = {double(float(i) / nx), double(float(j) / ny), double(float(k) / nz)};
                    double sum = 0;
                    near_images(b, images, p, cutoff, [&](std::size_t site, double d) {
                        // For a cation only the anions around it count. Each adds its occupancy
                        // times exp((d0 - d) / B), which is exactly the occupancy at d = d0 and
                        // falls off with distance.
                        if (b.s.sites[site].charge > 0) return;
                        const int sp = species_of(b, site);
                        sum += s.sites[site].occ * std::exp((Pair_BV_d0(li, sp) - d) / Pair_BV_B0(li, sp));
                    });
                    // The absolute part of the tolerance covers points whose sum is close to zero,
                    // where a relative one would allow nothing.
                    EXPECT_NEAR(g.values[q], sum, 2e-4 * sum + 1e-6) << i << " " << j << " " << k;
                }

        // The text map file holds the same grid, ten values to a line.
        const auto lines = lines_of(test_support::Read_File("lfo.map"));
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines[0], "BVS Map Calculations using Nexalo Program");
        EXPECT_EQ(lines[1], "BVS Map for species LI+1");
        EXPECT_EQ(lines[3], "SPGR  " + std::string(s.group));
        EXPECT_EQ(lines[4], " => Global distance cutoff:    6.0000 angstroms");
        std::size_t widest = 0;
        const auto values = density_values(lines, widest);
        ASSERT_EQ(values.size(), g.values.size());
        EXPECT_EQ(widest, 10u);
        for (std::size_t v = 0; v < values.size(); ++v) EXPECT_NEAR(values[v], g.values[v], 1e-4 * std::abs(g.values[v]) + 1e-9);
    }
}

// Forms the Morse and Coulomb terms independently and compares them with the energy map, then
// checks the lowest energy, the accepted volume and the point list written to the text file.
TEST_F(BondValenceMaps, EnergyMapAgreesWithTermsFormedHere) {
    for (const Structure& s : {cubic(), triclinic()}) {
        SCOPED_TRACE(s.group);
        Built b = build(s);
        Set_Bvel_Tables(b.list);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        const int nx = 4, ny = 5, nz = 6;
        const float cutoff = 5.0f;
        // The volume and the point count start at -1, which no real result can be, so an output
        // left unset would fail the checks below.
        float volume = -1, e_min = 0;
        int n_points = -1;
        Compute_BVEL_Map({b.list, b.group, b.cell, "lfo", nx, ny, nz, "Li+1", cutoff}, 0.5f, &volume, &e_min, &n_points,
                         false);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        const Grid_File g = read_grid("lfo_bvel.pgrid");
        ASSERT_EQ(g.values.size(), std::size_t(nx * ny * nz));
        EXPECT_EQ(g.title.substr(0, 30), "Bond Valence Energy Landscape ");

        // Principal quantum numbers of the ion table: LI+1 1, FE+3 4 (its like-charged pair).
        const auto images = cell_images(b, "LI+1");
        int li = 0;
        while (b.list.Species_Symbols[std::size_t(li)] != "LI+1") ++li;
        const double n_li = 1, n_fe = 4;
        std::vector<double> expected;
        std::vector<int> counts;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const Vec3<double> p = {double(float(i) / nx), double(float(j) / ny), double(float(k) / nz)};
                    double morse = 0, coulomb = 0;
                    int count = 0;
                    near_images(b, images, p, cutoff, [&](std::size_t site, double d) {
                        const int sp = species_of(b, site);
                        const double occ = s.sites[site].occ;
                        // Counts cations and anions alike, because the last column of the point
                        // list is compared with it.
                        ++count;
                        if (s.sites[site].charge > 0) {
                            const double rho = 0.74 * (b.list.Species_Radii[std::size_t(li)] + b.list.Species_Radii[std::size_t(sp)]);
                            // For Fe3+ at full occupancy this is 3 / sqrt(1 * 4) = 1.5; the 1.0 is
                            // the charge of Li+.
                            const double factor = s.sites[site].charge * 1.0 / std::sqrt(n_li * n_fe) * occ;
                            // The value at the cut-off is subtracted, so the term reaches zero
                            // there instead of jumping when an atom crosses the limit.
                            coulomb += (std::erfc(d / rho) / d - std::erfc(cutoff / rho) / cutoff) * factor;
                        } else {
                            // At d = Rmin the exponential is 1, e is 0 and the term is -D0, its
                            // minimum. Far away e tends to -1 and the term to zero.
                            const double e = std::exp(Pair_Bvel_Alpha(li, sp) * (Pair_Bvel_Rmin(li, sp) - d)) - 1;
                            morse += (e * e - 1) * Pair_Bvel_D0(li, sp) * occ;
                        }
                    });
                    // The two sums are kept apart up to here because only the Coulomb part takes
                    // the conversion factor.
                    expected.push_back(morse + 14.399645 * coulomb);
                    counts.push_back(count);
                }
        double lowest = 1e30;
        for (std::size_t q = 0; q < expected.size(); ++q) {
            EXPECT_NEAR(g.values[q], expected[q], 2e-4 * std::abs(expected[q]) + 2e-4) << q;
            // Taken from the file's values, not the expected ones, so that the count below uses
            // the very numbers the map holds.
            lowest = std::min(lowest, double(g.values[q]));
        }
        int within = 0;
        // The 0.5 is the delta passed to the map call, and a point exactly on the limit counts.
        // The sum is formed in float, as a double limit could decide a borderline point
        // differently.
        for (float e : g.values) within += e <= float(lowest) + 0.5f;
        EXPECT_FLOAT_EQ(e_min, float(lowest));
        EXPECT_EQ(n_points, within);
        // Each grid point stands for an equal share of the cell, so 12 of the 120 points would
        // give a tenth of its volume.
        EXPECT_NEAR(volume, within * b.cell.Volume / (nx * ny * nz), 1e-3 * volume);

        // The point list: one line per point, k outermost, with the contribution counts.
        const auto lines = lines_of(test_support::Read_File("lfo.map"));
        std::size_t at = 0;
        while (at < lines.size() && lines[at].rfind("    X         Y         Z        Energy(eV)", 0) != 0) ++at;
        // If the heading is missing, at equals the line count and the unsigned subtraction wraps
        // to a huge number, so the test ends here before a line is indexed.
        ASSERT_EQ(lines.size() - at - 1, expected.size());
        // The three grid sizes are followed by the first and last index along each axis, so 4 goes
        // with 0 and 3.
        EXPECT_EQ(lines[at - 1], "GRID      4     5     6     0     3     0     4     0     5");
        for (std::size_t q = 0; q < expected.size(); ++q) {
            std::istringstream row(lines[at + 1 + q]);
            double x, y, z, e;
            int c;
            row >> x >> y >> z >> e >> c;
            EXPECT_EQ(c, counts[q]) << q;
            // Recovers the point from its running number: q = 27 has x = 3/4 and z = 1/6. y is
            // read only to reach the columns behind it.
            EXPECT_NEAR(x, double(q % nx) / nx, 1e-5);
            EXPECT_NEAR(z, double(q / (nx * ny)) / nz, 1e-5);
        }
    }
}

// Uses one structure twice: without delta the map file lists favourable positions, with delta it
// reports an accepted volume instead.
TEST_F(BondValenceMaps, FavourablePositionsAndAcceptedVolume) {
    Built b = build(cubic());
    Set_Bond_Valence_Tables(b.list);
    const int n = 8;
    Compute_BVS_Map({b.list, b.group, b.cell, "fav", n, n, n, "LI+1", 4.0f});
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    const auto lines = lines_of(test_support::Read_File("fav.map"));
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "! List ot favourable positions for inserting the species LI+1") ++at;
    ASSERT_LT(at, lines.size());
    // Entries numbered from 1 in ascending deviation from the valence 1, at most n of them.
    std::vector<double> deviations;
    // An empty line ends the loop as well, since index 0 of an empty std::string yields the null
    // character.
    for (std::size_t l = at + 1; l < lines.size() && lines[l][0] == '#'; ++l) {
        EXPECT_EQ(std::stoi(lines[l].substr(1, 4)), int(deviations.size() + 1));
        // The 8 skips the length of "Valence:", so stod starts at the number. The deviation is
        // taken from 1, the charge of Li+.
        const double valence = std::stod(lines[l].substr(lines[l].find("Valence:") + 8));
        deviations.push_back(std::abs(valence - 1));
        EXPECT_LT(deviations.back(), 0.15);
    }
    ASSERT_FALSE(deviations.empty());
    EXPECT_LE(deviations.size(), std::size_t(n));
    // The small allowance keeps two nearly equal entries from failing over the digits printed for
    // them.
    for (std::size_t k = 1; k < deviations.size(); ++k) EXPECT_LE(deviations[k - 1], deviations[k] + 1e-3);
    // The atom list of this map shows the mobile ion too.
    bool li_listed = false;
    for (const auto& l : lines) li_listed = li_listed || l.rfind("Atom Li1  Li", 0) == 0;
    EXPECT_TRUE(li_listed);

    // With delta: the points within delta of the valence and free of repulsion keep their sum.
    const Grid_File all = read_grid("fav_bvs.pgrid");
    float volume = -1;
    const float delta = 0.3f;
    // Same grid and cut-off as the first map, so the two files can be compared value by value at
    // the same index.
    Compute_BVS_Map({b.list, b.group, b.cell, "acc", n, n, n, "LI+1", 4.0f}, delta, &volume);
    const Grid_File kept = read_grid("acc_bvs.pgrid");
    ASSERT_EQ(kept.values.size(), all.values.size());
    int accepted = 0;
    for (std::size_t q = 0; q < all.values.size(); ++q) {
        // A zero marks a rejected point. An accepted one must equal the first map exactly, as
        // delta selects points and does not change their sums.
        if (kept.values[q] != 0.0f) {
            ++accepted;
            EXPECT_EQ(kept.values[q], all.values[q]);
            EXPECT_LE(std::abs(all.values[q] - 1.0f), delta);
        }
    }
    // Without this a map of nothing but zeros would pass the loop above.
    EXPECT_GT(accepted, 0);
    EXPECT_NEAR(volume, accepted * b.cell.Volume / (n * n * n), 1e-3 * volume);
    const std::string acc = test_support::Read_File("acc.map");
    EXPECT_NE(acc.find("Value of delta for volumen calculation:    0.3000\n"), std::string::npos);
    EXPECT_EQ(acc.find("favourable positions"), std::string::npos);
}

// Each refused call must give its message, leave the caller's volume alone and create no file.
TEST_F(BondValenceMaps, RefusalsWriteNothing) {
    Built b = build(cubic());
    Set_Bond_Valence_Tables(b.list);
    // Both sets of tables are filled first, so a refusal can only come from the argument under
    // test.
    Set_Bvel_Tables(b.list);
    struct Case {
        const char* name;
        std::string species;
        float cutoff;
        std::string message;
    };
    // Trailing blanks of the species name are expected back in the message. NaN has its own case
    // because every ordered comparison with it is false, so a test for cutoff <= 0 would let it
    // through.
    const std::vector<Case> cases = {
        {"absent mobile species", "Na+1  ", 4.0f, "The point atom Na+1   is not in the Species Table"},
        {"cut-off of zero", "Li+1", 0.0f, " The distance cut-off of a map must be positive: 0.00000000"},
        {"cut-off not a number", "Li+1", std::nanf(""), " The distance cut-off of a map must be positive: NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value that neither call may overwrite. It is compared once, after the second
        // call, which covers both.
        float volume = -7;
        Clear_Bond_Valence_Error();
        Compute_BVS_Map({b.list, b.group, b.cell, "no", 4, 4, 4, c.species, c.cutoff}, 0.1f, &volume);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        // Cleared between the calls, otherwise the message of the first could stand in for that of
        // the second.
        Clear_Bond_Valence_Error();
        Compute_BVEL_Map({b.list, b.group, b.cell, "no", 4, 4, 4, c.species, c.cutoff}, 0.1f, &volume, nullptr, nullptr, true);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        EXPECT_EQ(volume, -7.0f);
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
    }
    // An empty grid returns quietly.
    Clear_Bond_Valence_Error();
    Compute_BVS_Map({b.list, b.group, b.cell, "no", 0, 4, 4, "Li+1", 4.0f});
    EXPECT_FALSE(Bond_Valence_Error);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));

    // A like-charged species without a principal quantum number (SI+4 has no values in the ion
    // table) would give a Coulomb factor that is not finite.
    Structure s = cubic();
    // Si4+ takes the place of Fe3+ at the origin. Being positive like Li+, it needs a Coulomb term
    // and with it the quantum number.
    s.sites[0] = {"Si1", "Si", 4, {0, 0, 0}};
    Built si = build(s);
    Set_Bvel_Tables(si.list);
    // The tables themselves must accept the species; the refusal is expected only from the map
    // call.
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    Compute_BVEL_Map({si.list, si.group, si.cell, "si", 4, 4, 4, "LI+1", 4.0f});
    EXPECT_EQ(Bond_Valence_Error_Message,
              " The species SI+4 has no principal quantum number in the ion data table: its Coulomb terms cannot be formed");
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

// Pins the text map of the energy line by line, so a change of wording, column or blank line in
// the writer shows up here.
TEST_F(BondValenceMaps, EnergyMapFileLayout) {
    Built b = build(cubic());
    Set_Bvel_Tables(b.list);
    // The characters after "li+1" must not prevent the match: the heading shows LI+1, while the
    // quantum-number line repeats the name as given. The final true selects the density block; the
    // energy test above passes false and gets the point list.
    Compute_BVEL_Map({b.list, b.group, b.cell, "lay", 10, 12, 14, "li+1xyz", 4.0f}, std::nullopt, nullptr, nullptr,
                     nullptr, true);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    const auto lines = lines_of(test_support::Read_File("lay.map"));
    const std::vector<std::string> head = {
        "BVEL Map Calculations using Nexalo Program",
        "BVEL Map for species LI+1",
        "CELL       3.9000      3.9000      3.9000     90.000  90.000  90.000",
        "SPGR  P m -3 m",
        " => Global distance cutoff:    4.0000 angstroms",
        " Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  D0*[{exp(alpha(dmin-d))-1}^2-1]",
        "   (data read from internal table or provided by the user)",
        "",
        "   Type  1: FE+3 with type  3: O-2 ",
        "    D0  =  1.66681       Rmin =  1.86647  Alpha =  2.38095",
        "  Av. Coord.=  5.73300    R0  =  1.70840   R-cutoff =  5.00000   => Reference: " +
            std::string(LTMD_Bond_Valence_Data::Bond_Valence_References[33]),
    };
    // Guards the indexing in the loop that follows.
    ASSERT_GT(lines.size(), head.size());
    for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(lines[k], head[k]) << k;
    // Returns the index of the first line that begins with prefix, or the line count when there is
    // none.
    auto find = [&](const std::string& prefix) {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].rfind(prefix, 0) == 0) return k;
        return lines.size();
    };
    EXPECT_EQ(lines[find("   Principal Quantum Number (test ion)")],
              "   Principal Quantum Number (test ion):   1 for species: li+1xyz");
    // The colon in the prefix keeps the search from stopping at the test ion's line, which has a
    // bracket in that place.
    EXPECT_EQ(lines[find("   Principal Quantum Number:   4")], "   Principal Quantum Number:   4 for species: FE+3");
    // The mobile ion is left out of the atom list; the expanded list has Fe1 and three O1.
    const std::size_t list = find(" List of atoms");
    EXPECT_EQ(lines[list + 2], "Atom    Fe1  Fe         0.00000     0.00000     0.00000     0.50000     1.00000     1.00000");
    EXPECT_EQ(lines[list + 3], "Atom     O1  O          0.50000     0.00000     0.00000     0.50000     1.00000     1.00000");
    // The blank line straight after O1 shows that the list ends with two atoms and that Li1 is not
    // among them.
    EXPECT_EQ(lines[list + 4], "");
    const std::size_t expanded = find(" Expanded List of atoms");
    // The numbers of an expanded-list line follow the two text fields, from column 24. The
    // expansion sums the occupancy over the 48 operators that keep the origin; the terms use
    // the occupancy fraction, which stays 1.
    EXPECT_EQ(lines[expanded + 2],
              "    1 Atom    Fe1  Fe       0.00000     0.00000     0.00000     0.50000    48.00000     1.00000");
    // Fourth and last entry: Fe1 comes first, then the three images of O1, numbered within their
    // site.
    EXPECT_EQ(lines[expanded + 5].substr(0, 35), "    4 Atom   O1_3  O        0.00000");
    EXPECT_EQ(lines[expanded + 6], "! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  ");
    EXPECT_EQ(lines[expanded + 7], "GRID     10    12    14     0     9     0    11     0    13");
    std::size_t widest = 0;
    // 10 * 12 * 14 = 1680 values, which at ten to a line fill 168 lines.
    EXPECT_EQ(density_values(lines, widest).size(), 1680u);
    // Nine lines run from the expanded list's heading through the DENSITY_MAP marker: the heading,
    // one more line, four atoms, the comment, GRID and the marker. With the 168 value lines the
    // file must end there.
    EXPECT_EQ(lines.size(), expanded + 9 + 168);
    EXPECT_TRUE(std::filesystem::exists("lay_bvel.pgrid"));
    EXPECT_TRUE(test_support::No_Temporary_Files("lay.map"));
}

}  // namespace
