// The atom-coordinate file: positions against symmetry images formed here from hand tables of
// the operators, the change of cell D^-1(x - p) with a matrix that is not symmetric, the
// operator ranges of an atom, the moments of a magnetic phase, and the phase's group left as
// it was.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;
using P3 = std::array<double, 3>;

struct Record {
    std::string label;
    P3 x;
};

// The kind-E records: label (8) blank x y z (3F8.5).
std::vector<Record> Position_Records(const std::vector<std::string>& lines) {
    std::vector<Record> out;
    for (const std::string& l : lines) {
        if (l.size() != 33 || l[8] != ' ') continue;
        out.push_back({l.substr(0, 8), {std::stod(l.substr(9, 8)), std::stod(l.substr(17, 8)), std::stod(l.substr(25, 8))}});
    }
    return out;
}

P3 Reduced(P3 x) {
    for (double& v : x) {
        v -= std::floor(v);
        if (v >= 0.99999) v -= 1.0;
    }
    return x;
}

bool Contains(const std::vector<P3>& set, const P3& x) {
    for (const P3& e : set) {
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            double d = std::fabs(e[std::size_t(c)] - x[std::size_t(c)]);
            d = std::min(d, 1.0 - d);  // 0.99999 and 0.0 are one place
            same = same && d < 2e-5;
        }
        if (same) return true;
    }
    return false;
}

void Add_Distinct(std::vector<P3>& set, const P3& x) {
    if (!Contains(set, x)) set.push_back(x);
}

struct Atom_Coordinates : ::testing::Test {
    test_support::Scratch_Directory dir{"atom_coordinates", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "job";
        Job.Nph = 1;
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    void Phase_With(const char* symbol, int nat) {
        Phase_Record& ph = Phase[0];
        ph.Space_Group_Symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 95.0f, 90.0f}, ph.Cell);
        ph.Nat = nat;
    }
    void Atom_At(int n, const char* label, P3 x) {
        Atom_Record& a = Atom[std::size_t(n - 1)];
        a.Atom = label;
        a.Typ = "FE";
        for (int k = 0; k < 3; ++k) a.Param[std::size_t(k)] = float(x[std::size_t(k)]);
        a.Param[3] = 0.5f;
        a.Param[4] = 1.0f;
    }
    std::vector<std::string> Written(int phase = 1, int off = 0) {
        Write_Atom_Coordinates_File(Process_Job, phase, off);
        return test_support::Read_Lines("job" + std::to_string(phase) + ".atm");
    }
};

TEST_F(Atom_Coordinates, NuclearImagesOperatorRangesAndLabels) {
    Phase_With("P 2 2 2", 4);
    Phase[0].Jdi = 1;
    Atom_At(1, "Fe1", {0.1, 0.2, 0.3});
    Atom_At(2, "Fe2", {0.0, 0.0, 0.3});  // on the twofold axis along z
    Atom_At(3, "Fe3", {0.1, 0.2, 0.3});
    Atom[2].In = 3;
    Atom[2].Fin = 4;
    Atom_At(4, "Fe4", {0.1, 0.2, 0.3});
    Atom[3].In = 5;
    Atom[3].Fin = 4;
    const std::vector<std::string> lines = Written();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "TITLE  Atom coordinates of phase no:  1");
    EXPECT_EQ(lines[1], "CELL    5.000000   6.000000   7.000000  90.000000  95.000000  90.000000");
    EXPECT_EQ(lines[2], "SPGR P 2 2 2             ");  // the symbol in its 20 columns
    const std::vector<Record> r = Position_Records(lines);
    // Hand table of P222: x,y,z  -x,-y,z  -x,y,-z  x,-y,-z.
    const auto images = [](const P3& x) {
        std::vector<P3> set;
        for (const P3& y : {P3{x[0], x[1], x[2]}, P3{-x[0], -x[1], x[2]}, P3{-x[0], x[1], -x[2]}, P3{x[0], -x[1], -x[2]}})
            Add_Distinct(set, Reduced(y));
        return set;
    };
    const std::vector<P3> fe1 = images({0.1, 0.2, 0.3}), fe2 = images({0.0, 0.0, 0.3});
    ASSERT_EQ(r.size(), fe1.size() + fe2.size() + 3u);  // Fe3 by operators 1, 3, 4; Fe4 none
    for (std::size_t i = 0; i < fe1.size(); ++i) {
        EXPECT_EQ(r[i].label, "Fe1_" + std::to_string(i + 1) + std::string(8 - 4 - std::to_string(i + 1).size(), ' '));
        EXPECT_TRUE(Contains(fe1, r[i].x)) << i;
    }
    for (std::size_t i = 0; i < fe2.size(); ++i) EXPECT_TRUE(Contains(fe2, r[fe1.size() + i].x)) << i;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r[fe1.size() + fe2.size() + i].label.substr(0, 4), "Fe3_");
        EXPECT_TRUE(Contains(fe1, r[fe1.size() + fe2.size() + i].x));
    }
    EXPECT_NEAR(r[fe1.size() + fe2.size()].x[0], 0.1, 1e-6);  // operator 1 comes first
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Fe4", 0) == 0; }), 0);
}

TEST_F(Atom_Coordinates, NewCellWithInversionAndCentring) {
    // C 1 2/m 1 with a new cell that is not symmetric, (a', b', c') = (a, b, c) M, of the same
    // volume, and an origin shift whose double is no lattice vector.
    Phase_With("C 1 2/m 1", 1);
    Phase_Record& ph = Phase[0];
    ph.Jdi = 2;
    ph.Cen = 2;
    ph.Cell_Transform.M = {{{1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    ph.Cell_Transform.T = {0.25f, 0.0f, 0.1f};
    Atom_At(1, "Fe1", {0.11, 0.23, 0.37});
    const std::vector<Record> r = Position_Records(Written());
    // The eight images in the old cell: x,y,z and -x,y,-z, their inverses, each with +(1/2,1/2,0);
    // new coordinates D^-1 (x - p) with D^-1 = ((1,-1,0),(0,1,0),(0,0,1)).
    std::vector<P3> expected;
    const P3 x = {0.11, 0.23, 0.37};
    for (const P3& g : {P3{x[0], x[1], x[2]}, P3{-x[0], x[1], -x[2]}, P3{-x[0], -x[1], -x[2]}, P3{x[0], -x[1], x[2]}})
        for (const P3& t : {P3{0, 0, 0}, P3{0.5, 0.5, 0}}) {
            const P3 d = {g[0] + t[0] - 0.25, g[1] + t[1], g[2] + t[2] - 0.1};
            Add_Distinct(expected, Reduced({d[0] - d[1], d[1], d[2]}));
        }
    ASSERT_EQ(r.size(), expected.size());
    std::vector<P3> got;
    for (const Record& rec : r) {
        EXPECT_TRUE(Contains(expected, rec.x)) << rec.label << " " << rec.x[0] << " " << rec.x[1] << " " << rec.x[2];
        Add_Distinct(got, rec.x);
    }
    EXPECT_EQ(got.size(), expected.size());

    // Jdi = -2 takes the transpose: D^-1 = ((1,0,0),(-1,1,0),(0,0,1)) on the first image.
    ph.Jdi = -2;
    const std::vector<Record> t = Position_Records(Written());
    ASSERT_FALSE(t.empty());
    const P3 d = {x[0] - 0.25, x[1], x[2] - 0.1};
    const P3 first = Reduced({d[0], d[1] - d[0], d[2]});
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(t[0].x[std::size_t(c)], first[std::size_t(c)], 1e-5);
}

TEST_F(Atom_Coordinates, MagneticMomentsAndPhases) {
    Phase_With("P 1 2 1", 1);
    Phase_Record& ph = Phase[0];
    ph.Jbt = 1;
    ph.Jdi = 1;
    ph.Cen = 2;  // completed by the inversion in a copy of the group
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    ph.Moment_Kvec_Used[1] = true;
    const auto group_before = ph.Phase_Space_Group;
    ASSERT_EQ(group_before.Num_Ops, 2);
    // Moment matrices: operator 1 the identity (entry 1), operator 2 minus entry 3 (-x,y,-z).
    ph.Moment_Matrix[0][0] = 1;
    ph.Moment_Matrix[0][1] = -3;
    ph.Moment_Phase[0][1] = 0.125f;
    Atom_At(1, "Fe1", {0.2, 0.1, 0.3});
    Atom_Record& a = Atom[0];
    a.Mag = 1;
    a.Vek = 1;
    a.Param[5] = 1.0f;
    a.Param[6] = 2.0f;
    a.Param[7] = 3.0f;
    a.Param[11] = 0.05f;  // MagPh
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(ph.Phase_Space_Group, group_before);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "JBTV   1");
    EXPECT_EQ(lines[4], "VECK   1");
    EXPECT_EQ(lines[5].substr(0, 40), "Vk_1   0.50000  0.00000  0.25000     MAG");
    // The records of kind B start with the label; four lines each. Operator 2 (-x,y,-z) takes
    // (0.2, 0.1, 0.3) to (0.8, 0.1, 0.7) with the shift (1, 0, 1): phase k.s + MagPh + 0.125, and
    // the moment -T(3) R = (1, -2, 3). The inverted operators have no moment matrix given here.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Fe1    FE", 0) == 0) starts.push_back(i);
    ASSERT_EQ(starts.size(), 4u);  // x,y,z  -x,y,-z  -x,-y,-z  x,-y,z
    const std::string& second = lines[starts[1]];
    EXPECT_EQ(second.substr(0, 17), "Fe1    FE    1  1");
    EXPECT_EQ(second.substr(18), " 0.80000 0.10000 0.70000 0.50000 1.00000   1.000  -2.000   3.000");
    const std::string& moment = lines[starts[1] + 2];
    const double phase = 0.5 * 1 + 0.25 * 1 + 0.05 + 0.125;
    EXPECT_NEAR(std::stod(moment.substr(48, 8)), phase, 1e-5) << moment;
    EXPECT_EQ(lines[starts[0] + 1].substr(0, 16), std::string(16, ' '));
}

TEST_F(Atom_Coordinates, ModulatedPhaseOverTheSupercell) {
    // One displacement wave along a with k = (1/2, 0, 0): u = (0.1 A / a) cos(2 pi k.L) in the
    // cell L, written in the doubled cell of M = diag(2, 1, 1).
    Phase_With("P 1", 1);
    Phase_Record& ph = Phase[0];
    ph.Jbt = 15;
    ph.Jdi = 2;
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    ph.Displacement_Kvec_Used[1] = true;
    ph.Cell_Transform.M = {{{2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    ph.Shift_Matrix[0][0] = 1;  // the identity for operator 1
    Atom_At(1, "Fe1", {0.1, 0.2, 0.3});
    Atom_Record& a = Atom[0];
    a.Nki = 1;
    a.Dep[0] = 1;
    a.Dvek[0] = 1;
    a.Param[18] = 0.1f;  // real part along a, in angstrom
    const std::vector<std::string> lines = Written();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[5].substr(0, 35), "Vk_1   0.50000  0.00000  0.00000   ");
    EXPECT_EQ(lines[5].substr(35, 5), "  DEP");
    EXPECT_EQ(lines[6], "M_CEL   2   1   1");
    EXPECT_EQ(lines[7], "CELL_T   2.0   0.0   0.0   0.000");
    std::vector<std::string> records;
    for (const std::string& l : lines)
        if (l.rfind("Fe1    FE", 0) == 0) records.push_back(l);
    ASSERT_EQ(records.size(), 2u);
    const double u = 0.1 / 5.0;
    const double x_new[2] = {(0.1 + u) / 2.0, (0.1 + 1.0 - u) / 2.0};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::stod(records[std::size_t(i)].substr(18, 8)), x_new[i], 1e-5) << records[std::size_t(i)];
        EXPECT_NEAR(std::stod(records[std::size_t(i)].substr(26, 8)), 0.2, 1e-5);
    }
}

TEST(Supercell_Factors, DenominatorsPerAxis) {
    Reset_Model_Defaults(Process_Job);
    Phase[0].Propagation_Vectors[0] = {0.5f, 1.0f / 3.0f, 0.0f};
    Phase[0].Propagation_Vectors[1] = {0.25f, 0.5f, 1.0f};
    EXPECT_EQ(Refinement_Calc::Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 2), (std::array<int, 3>{4, 6, 1}));
    EXPECT_EQ(Refinement_Calc::Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 0), (std::array<int, 3>{1, 1, 1}));
    Phase[0].Moment_Kvec_Used[2] = true;  // a vector with magnetic atoms counts 1
    EXPECT_EQ(Refinement_Calc::Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 2), (std::array<int, 3>{2, 3, 1}));
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
