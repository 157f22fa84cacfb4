// The magnetisation-density map files: the map of a p orbital in P -1 against its density
// computed here at the grid points and their inversion images; the grid rule (n points, period
// n, steps 1/n) in the stream file, the VTK file and the grid file; the points per axis; the
// listed atoms; centring images; an empty map; the messages of the densities.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/magnetisation_density_map.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;
constexpr double Pi = 3.141592653589793;
// P_Density divides radii by this length, so the offsets passed to it must be in the same unit as
// the cell edges.
constexpr double A0 = 0.52917725;
// Read_Map opens and closes this unit on each call. The last test calls it while units 1, 17 and
// Listing_Unit are held by report files, so the number must differ from those.
constexpr int Read_Unit = 41;

// Everything the map's stream file holds.
struct Map_File {
    std::string title, version;
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    // Points along the three axes; their product gives the length of map.
    std::array<int, 3> n{};
    float one = 0, per_angstrom = 0, tail1 = 0, tail2 = 0;
    std::array<float, 6> box{};
    std::array<float, 3> step{};
    // Densities with the first axis running fastest: point (i, j, k) is at i + n0 * (j + n1 * k).
    std::vector<float> map;
    // True when a read of one more float after the map fails, so the file holds nothing beyond the
    // grid it announces.
    bool at_end = false;
};

// Reads the records in the order they lie in the stream; nothing marks where one starts, so a
// wrong length or a swapped read shifts all that follows. The checks here are non-fatal: after a
// failure the function still returns what it has, and the calling test goes on.
Map_File Read_Map(const std::string& name) {
    Map_File f;
    runtime::Open_Options o;
    o.form = runtime::Form::Stream;
    EXPECT_TRUE(runtime::Open(Read_Unit, name, o).ok());
    bool ok = runtime::Read_Unformatted(Read_Unit, runtime::Fixed(f.title, 80), runtime::Fixed(f.version, 5)).ok();
    bool ok1 = false, ok2 = false, ok3 = false;
    LTMD_Unit_Cell::Load_Cell_Record(f.cell, Read_Unit, ok1);
    LTMD_Space_Group_Operations::Load_Space_Group_Record(f.group, Read_Unit, ok2);
    LTMD_Atom_Lists::Load_Atom_List_Record(f.atoms, Read_Unit, ok3);
    std::array<std::string, 4> texts;
    std::array<int, 9> zeros{};
    // Start values that differ from the expected 0, 1 and 0, so a read that never took place
    // cannot pass the comparisons below.
    int i1 = -1, i2 = -1, i3 = -1;
    std::array<float, 3> files{};
    std::array<float, 5> variables{};
    // The && chain stops at the first failed read, leaving the later variables at their start
    // values.
    ok = ok && ok1 && ok2 && ok3 &&
         runtime::Read_Unformatted(Read_Unit, runtime::Fixed(texts[0], 150), runtime::Fixed(texts[1], 150),
                                   runtime::Fixed(texts[2], 150), runtime::Fixed(texts[3], 150))
             .ok() &&
         runtime::Read_Unformatted(Read_Unit, zeros, i1, files).ok() &&
         runtime::Read_Unformatted(Read_Unit, variables[0], variables[1], i2, variables[2], variables[3], variables[4], i3)
             .ok();
    EXPECT_TRUE(ok);
    for (const std::string& t : texts) EXPECT_EQ(t, "");
    EXPECT_EQ(zeros, (std::array<int, 9>{}));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(files, (std::array<float, 3>{2.0f, 2.0f, 0.0f}));
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(variables, (std::array<float, 5>{0.0f, 0.0f, 0.0f, 1.0f, 2.0f}));
    EXPECT_TRUE(runtime::Read_Unformatted(Read_Unit, f.n, f.one, f.per_angstrom, f.box, f.step, f.tail1, f.tail2).ok());
    // The vector's size sets how many floats the next read asks for, so the dimensions must have
    // been read first. Widening each factor before multiplying keeps the product out of int
    // arithmetic.
    f.map.resize(std::size_t(f.n[0]) * std::size_t(f.n[1]) * std::size_t(f.n[2]));
    EXPECT_TRUE(runtime::Read_Unformatted(Read_Unit, f.map).ok());
    float extra = 0;
    f.at_end = !runtime::Read_Unformatted(Read_Unit, extra).ok();
    runtime::Close(Read_Unit);
    return f;
}

// The VTK file's extent text, its point coordinates and its values.
struct Vtk_File {
    std::string extent;
    std::vector<float> points, values;
};

// Takes the extent from the XML text, then walks through the raw binary blocks appended after it.
// The file is searched as one byte string, so it must be read without any translation.
Vtk_File Read_Vtk(const std::string& name) {
    Vtk_File v;
    const std::string bytes = test_support::Read_File(name);
    const std::size_t e = bytes.find("WholeExtent=\"");
    EXPECT_NE(e, std::string::npos);
    // 13 is the length of the search text WholeExtent=" including its quote, so the substring
    // starts at the first digit and ends before the closing quote.
    v.extent = bytes.substr(e + 13, bytes.find('"', e + 13) - e - 13);
    std::size_t at = bytes.find("<AppendedData encoding=\"raw\">");
    // In VTK's raw appended data an underscore marks the start; the first block begins at the byte
    // after it.
    at = bytes.find('_', at) + 1;
    // A block is a 4-byte length in bytes followed by that many bytes of floats. For 32 points per
    // axis the coordinates take 3 * 32768 * 4 = 393216 bytes. The call moves the offset past the
    // block, so successive calls read successive blocks; memcpy is used because the offset need
    // not be aligned.
    const auto block = [&](std::vector<float>& out) {
        std::int32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        out.resize(std::size_t(length) / 4);
        std::memcpy(out.data(), bytes.data() + at + 4, std::size_t(length));
        at += 4 + std::size_t(length);
    };
    // Coordinates come before values in the file, so these two calls cannot change places.
    block(v.points);
    block(v.values);
    return v;
}

// The tests fill global model records, so these are reset both before and after each test;
// otherwise atoms or orbital frames set by one test could reach the next.
struct Magnetisation_Density_Map : ::testing::Test {
    test_support::Scratch_Directory dir{"output_density_map", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // The code becomes the stem of the output names, as in mdm_dens.bin, mdm_dens.vts and
        // mdm_dens.pgrid.
        Job.Control_File_Code = "mdm";
        Job.Title = "Density map test";
        Job.Nph = 1;
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
    static void Phase_Of(std::array<float, 3> edges, const char* group) {
        // All angles are 90 degrees, which lets the tests turn a fractional difference into a
        // Cartesian offset by multiplying with the edge.
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({edges[0], edges[1], edges[2]}, {90.0f, 90.0f, 90.0f}, Phase[0].Cell);
        LTMD_Space_Group_Operations::Set_SpaceGroup(group, Phase[0].Phase_Space_Group);
    }
    // Atom i (1-based) with its label, keyword and position; form-factor model record i.
    static void Atom_Of(int i, const char* label, const char* typ, std::array<float, 3> x) {
        Atom_Record& a = Atom[std::size_t(i - 1)];
        a.Atom = label;
        a.Typ = typ;
        a.Param[0] = x[0], a.Param[1] = x[1], a.Param[2] = x[2];
        // Slot 4 is the site occupancy, following x, y, z and Biso; the orbital's own occupation
        // is set separately in P_Orbital.
        a.Param[4] = 1.0f;
        a.Spc = i;
        // The count grows to the highest index used, so atoms may be set in any order.
        Job.Orbital_Frame_Count = std::max(Job.Orbital_Frame_Count, i);
        // the local frame as the run set-up leaves it for an atom without a rotation
        Job.Orbital_Frame[std::size_t(i - 1)].Local_Frame_Matrix = Real33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    }
    // A hydrogen-like 2p orbital A(11+) cos + A(10+) on atom i.
    static void P_Orbital(int i, float occ, float zeff) {
        Atom_Record& a = Atom[std::size_t(i - 1)];
        // The amplitudes 0.8 and 0.6 satisfy 0.64 + 0.36 = 1, so the orbital is normalised and its
        // density integrates to occ. They must agree with the same two numbers in P_Density.
        const std::array<float, 7> ff = {occ, 0.8f, 0.0f, 0.0f, 0.6f, 0.0f, zeff};
        for (std::size_t k = 0; k < ff.size(); ++k) a.Param[18 + k] = ff[k];
        Job.Orbital_Frame[std::size_t(i - 1)].Radial_Exponents = {0, 2, 0, 0, 0, 0};
    }
};

// (0.8 y11+ + 0.6 y10)^2 R21^2 occ at the Cartesian offset v from the atom (cubic cell).
double P_Density(const std::array<double, 3>& v, double occ, double zeff) {
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The direction v / r is undefined at the nucleus, and the density goes to zero there because
    // the radial part is proportional to r.
    if (r <= 1e-5) return 0.0;
    // Normalisation of the real l = 1 spherical harmonics.
    const double c = std::sqrt(3 / (4 * Pi));
    const double psi = 0.8 * (-c * v[0] / r) + 0.6 * c * v[2] / r;  // y11+ carries the Condon-Shortley sign
    const double x = zeff * r / A0;
    // The normalised hydrogen-like 2p radial function: R * R * r * r integrates to 1 over r, so
    // occ alone sets the total.
    const double R = std::pow(zeff / A0, 1.5) / (2 * std::sqrt(6.0)) * x * std::exp(-x / 2);
    return psi * psi * R * R * occ;
}

TEST_F(Magnetisation_Density_Map, POrbitalInPMinus1IsItsDensityPlusTheInversionImage) {
    const float a = 6.4f;  // 32 points
    Phase_Of({a, a, a}, "P -1");
    Phase[0].Nat = 4;
    Atom_Of(1, "Cu1", "DIPO", {0.3f, 0.35f, 0.4f});
    P_Orbital(1, 1.2f, 3.0f);
    Atom_Of(2, "Fe1", "MFE3", {0.1f, 0.1f, 0.1f});  // not a density model: neither listed nor mapped
    Atom_Of(3, "O1", "OCTU", {0.2f, 0.0f, 0.0f});   // listed, no density
    Atom_Of(4, "Mn1", "MPOL", {0.0f, 0.2f, 0.0f});  // listed, no density
    // A file of the same name is already there, so the writer has to replace it; leftover text at
    // the front would spoil the title read back below.
    std::ofstream("mdm_dens.bin") << "an older file";
    Write_Magnetisation_Density_Map(Process_Job, 1, 0, 4);

    const Map_File f = Read_Map("mdm_dens.bin");
    EXPECT_EQ(f.title, " Magnetization Density map");
    EXPECT_EQ(f.version, "04.06");
    EXPECT_EQ(f.cell.Lengths[0], a);
    EXPECT_EQ(f.group.Multiplicity, 2);
    // Fe1 is left out and the other three close up in their original order, so entry 1 is O1. The
    // assertion is fatal because the next lines index the list.
    ASSERT_EQ(f.atoms.N_Atoms, 3);
    EXPECT_EQ(f.atoms.Atom[0].Label, "Cu1");
    EXPECT_EQ(f.atoms.Atom[1].Label, "O1");
    EXPECT_EQ(f.atoms.Atom[2].Label, "Mn1");
    EXPECT_EQ(f.atoms.Atom[0].X, (LTMD::Vec3<float>{0.3f, 0.35f, 0.4f}));
    EXPECT_TRUE(f.at_end);

    // The grid rule: 32 points, steps 1/32, over 0 .. 1.
    const int n = 32;
    EXPECT_EQ(f.n, (std::array<int, 3>{n, n, n}));
    EXPECT_EQ(f.one, 1.0f);
    EXPECT_EQ(f.per_angstrom, 5.0f);
    EXPECT_EQ(f.box, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(f.step, (std::array<float, 3>{1.0f / n, 1.0f / n, 1.0f / n}));
    EXPECT_EQ(f.tail1, 5.0f);
    EXPECT_EQ(f.tail2, 0.0f);

    // Point g holds the density at g/n and at -g/n (the image of the atom at -x), each from the
    // nearest image of the atom.
    const auto rho = [&](std::array<int, 3> g) {
        std::array<double, 3> v{};
        const std::array<double, 3> x = {0.3, 0.35, 0.4};
        for (int i = 0; i < 3; ++i) {
            // The % operator keeps the sign of a negative index, so adding n and reducing again
            // brings it into 0 .. n-1: -1 becomes 31.
            double d = double(((g[size_t(i)] % n) + n) % n) / n - x[size_t(i)];
            // Moves the difference into -0.5 .. 0.5. For g = 31 and x = 0.3, 0.96875 - 0.3 =
            // 0.66875 becomes -0.33125, or -2.12 along the axis. Farther images can be ignored: at
            // half an edge, 3.2, exp(-x) in the density is already about 1e-8.
            d -= std::round(d);
            v[size_t(i)] = d * a;
        }
        return P_Density(v, 1.2, 3.0);
    };
    double worst = 0, peak = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double want = rho({i, j, k}) + rho({-i, -j, -k});
                // The first axis runs fastest: point (1, 2, 3) is element 1 + 32 * (2 + 32 * 3) =
                // 3137.
                worst = std::max(worst, std::abs(f.map[size_t(i + n * (j + n * k))] - want));
                peak = std::max(peak, want);
            }
    // Shows that the grid really samples the orbital, so the relative limit on the next line is
    // not measured against a negligible peak.
    EXPECT_GT(peak, 0.1);
    EXPECT_LT(worst, 1e-4 * peak);

    // The VTK file: the same n points per axis at steps a/n, the same values.
    const Vtk_File v = Read_Vtk("mdm_dens.vts");
    // Indices run 0 .. n-1: the point at a full edge would repeat the one at 0 and is not written.
    EXPECT_EQ(v.extent, "0 31 0 31 0 31");
    ASSERT_EQ(v.points.size(), 3u * n * n * n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(v.points[size_t(3 * i)], a * i / n, 1e-5) << i;
    EXPECT_NEAR(v.points[size_t(3 * n)], 0.0f, 1e-5);  // the next row starts again at x = 0
    EXPECT_NEAR(v.points[size_t(3 * n + 1)], a / n, 1e-5);
    EXPECT_EQ(v.values, f.map);
    EXPECT_TRUE(std::filesystem::exists("mdm_dens.pgrid"));
}

TEST_F(Magnetisation_Density_Map, PointsPerAxisAndAnEmptyMap) {
    // These cases fit 5 points per unit of edge held between 32 and 61: 4.0 would give 20 and is
    // raised, 10.0 gives 50, 20.0 would give 100 and is cut. For 1e12 the product does not fit a
    // 32-bit int, so the limit has to act before conversion to an integer.
    for (const auto& [edge, points] : {std::pair{4.0f, 32}, {6.39f, 32}, {6.4f, 32}, {10.0f, 50}, {12.2f, 61},
                                       {20.0f, 61}, {1e12f, 61}})
        EXPECT_EQ(Density_Map_Points(edge), points) << edge;
    // Three different edges give three different point counts, so swapped axes would show up in
    // the dimensions and steps.
    Phase_Of({4.0f, 10.0f, 20.0f}, "P m m m");
    Phase[0].Nat = 1;
    Atom_Of(1, "Fe1", "MFE3", {0.1f, 0.2f, 0.3f});
    Write_Magnetisation_Density_Map(Process_Job, 1, 0, 1);
    const Map_File f = Read_Map("mdm_dens.bin");
    EXPECT_EQ(f.atoms.N_Atoms, 0);
    EXPECT_EQ(f.n, (std::array<int, 3>{32, 50, 61}));
    EXPECT_EQ(f.step, (std::array<float, 3>{1.0f / 32, 1.0f / 50, 1.0f / 61}));
    ASSERT_EQ(f.map.size(), 32u * 50u * 61u);
    for (float x : f.map) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(Read_Vtk("mdm_dens.vts").extent, "0 31 0 49 0 60");
    // The grid file: title, grid type 1, then Nx, Ny, Nz.
    const std::string grid = test_support::Read_File("mdm_dens.pgrid");
    // 152 bytes surround the values, which take 4 bytes each: 97600 points give 390400 bytes,
    // 390552 in all. An empty map is written at full size.
    ASSERT_EQ(grid.size(), 152u + 4u * 32u * 50u * 61u);
    EXPECT_EQ(grid.substr(16, 16), "Density map test");
    std::array<std::int32_t, 4> dims{};
    // The grid type at byte 96 and the three dimensions from byte 112 are not adjacent, hence two
    // copies.
    std::memcpy(dims.data(), grid.data() + 96, 4);
    std::memcpy(dims.data() + 1, grid.data() + 112, 12);
    EXPECT_EQ(dims, (std::array<std::int32_t, 4>{1, 32, 50, 61}));
}

TEST_F(Magnetisation_Density_Map, CentredGroupAddsEveryImage) {
    Phase_Of({6.4f, 6.4f, 6.4f}, "I m m m");
    Phase[0].Nat = 1;
    // A general position, on none of the mirrors, so the 16 operators give 16 distinct images.
    Atom_Of(1, "Cu1", "DIPO", {0.3f, 0.35f, 0.4f});
    P_Orbital(1, 1.0f, 3.0f);
    Write_Magnetisation_Density_Map(Process_Job, 1, 0, 1);
    const Map_File f = Read_Map("mdm_dens.bin");
    ASSERT_EQ(f.group.Multiplicity, 16);
    // n is even, so the centring shift of half a cell lands exactly on grid points, 16 steps along
    // each axis.
    const int n = 32, h = n / 2;
    // Wraps indices past the upper edge back into the cell; negative indices are not handled.
    const auto at = [&](int i, int j, int k) { return f.map[size_t(i % n + n * (j % n + n * (k % n)))]; };
    double total = 0, single = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                total += at(i, j, k);
                // The centring and the mirrors map the map onto itself.
                ASSERT_NEAR(at(i, j, k), at(i + h, j + h, k + h), 1e-5f * (1 + at(i, j, k)));
                // The outer % n sends i = 0 to itself instead of to 32.
                ASSERT_NEAR(at(i, j, k), at((n - i) % n, j, k), 1e-5f * (1 + at(i, j, k)));
                std::array<double, 3> v{};
                const std::array<double, 3> x = {0.3, 0.35, 0.4};
                const std::array<int, 3> g = {i, j, k};
                for (int c = 0; c < 3; ++c) {
                    double d = double(g[size_t(c)]) / n - x[size_t(c)];
                    d -= std::round(d);
                    v[size_t(c)] = d * 6.4;
                }
                // Sums one atom's density over the same grid points. The operators map this grid
                // onto itself, so each image has the same sum and the error of sampling cancels in
                // the ratio.
                single += P_Density(v, 1.0, 3.0);
            }
    // Every operator adds the atom's density once: not divided by the multiplicity.
    EXPECT_NEAR(total / single, 16.0, 1e-3);
}

TEST_F(Magnetisation_Density_Map, DensityMessagesGoToTheScreenAndListingNotToControlOrPlotFiles) {
    Phase_Of({6.4f, 6.4f, 6.4f}, "P 1");
    Phase[0].Nat = 1;
    Atom_Of(1, "Cu1", "DIPO", {0.5f, 0.5f, 0.5f});
    // Zero occupation with otherwise valid orbital parameters is what brings up the message
    // expected below.
    P_Orbital(1, 0.0f, 3.0f);
    test_support::Report_File control(1, "density_map_control");
    test_support::Report_File listing(Listing_Unit, "density_map_listing");
    test_support::Report_File plot(17, "density_map_plot");
    ASSERT_TRUE(control.opened() && listing.opened() && plot.opened());
    // Must exist before the map is written, or the messages would not be captured.
    Screen_Message_Capture screen;
    Write_Magnetisation_Density_Map(Process_Job, 1, 0, 1);
    const std::vector<std::string> lines = {" =>     P-orbital without occupacy"};
    EXPECT_EQ(screen.Lines(), lines);
    EXPECT_EQ(test_support::Split_Lines(listing.Output()), lines);
    EXPECT_EQ(control.Output(), "");
    EXPECT_EQ(plot.Output(), "");
    // The map is still written, all zero.
    const Map_File f = Read_Map("mdm_dens.bin");
    // The atom stays in the list even though its orbital adds no density.
    ASSERT_EQ(f.atoms.N_Atoms, 1);
    for (float x : f.map) ASSERT_EQ(x, 0.0f);
}

}  // namespace
