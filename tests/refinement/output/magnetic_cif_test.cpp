// The magnetic CIF: files read back with the library's magnetic-CIF reader, their sites and
// moments compared with the model's atoms expanded in the test (operators, lattice
// translations and the phase factor cos(2 pi k.T) of the atom's propagation vector computed
// here), and the refusal of propagation vectors the P1 description cannot carry.
#include "refinement/output/magnetic_cif.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/magnetic/mcif_read.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Magnetic_CIF_File_Name;
using Refinement_Output::Write_Magnetic_CIF_File;
using M3 = std::array<std::array<int, 3>, 3>;

constexpr M3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr M3 Two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
constexpr M3 Two_x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// The signed number of a rotation in the library's reference table.
int Table_Number(const M3& m) {
    LTMD::Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m[std::size_t(i)][std::size_t(j)];
    int index = 0;
    LTMD_Space_Group_Operations::Reference_Rotation_Index(r, 1, 24, index);
    return index;
}

Real3 Apply(const M3& m, const Real3& v) {
    Real3 o{};
    for (std::size_t i = 0; i < 3; ++i) o[i] = float(m[i][0]) * v[0] + float(m[i][1]) * v[1] + float(m[i][2]) * v[2];
    return o;
}

float Wrap(float x) { return x - std::floor(x); }

struct Expected_Site {
    std::string label;
    Real3 x{}, m{};
};

struct Read_Back {
    LTMD_Unit_Cell::Cell_Type cell{};
    LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type group{};
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms{};
    std::vector<std::string> lines;
};

struct Magnetic_Cif : ::testing::Test {
    test_support::Scratch_Directory dir{"magnetic_cif", true};
    std::unique_ptr<Screen_Message_Capture> capture;
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "job";
        Job.Nph = 2;
        // Phase 1 is a nuclear phase of one atom: the magnetic phase's atoms start at slot 2.
        Phase[0].Nat = 1;
        Phase[0].MagMat = 2;
        Atom[0].Atom = "Pb";
        Phase_Record& ph = Phase[1];
        ph.Phase_Name = "Magnetic phase";
        ph.Space_Group_Symbol = "P 1 1 2";
        ph.Jbt = 1;
        ph.Nsym = 2;
        ph.Cen = 1;
        ph.Operator_Rotation[0] = Table_Number(Identity);
        ph.Operator_Rotation[1] = Table_Number(Two_z);
        ph.Operator_Translation[1] = {0.0f, 0.0f, 0.5f};
        ph.MagMat = 1;
        // Moments follow the rotation on operator 1 and minus it on operator 2.
        ph.Moment_Matrix[0][0] = Table_Number(Identity);
        ph.Moment_Matrix[0][1] = -Table_Number(Two_z);
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        ph.Cell.Lengths = {5.0f, 6.0f, 7.0f};
        ph.Cell.Lengths_Std = {0.0002f, 0.0f, 0.0011f};
        ph.Cell.Angles = {90.0f, 90.0f, 90.0f};
        ph.Cell.Orth_Cr_cel = {{{0.2f, 0.0f, 0.0f}, {0.0f, 1.0f / 6.0f, 0.0f}, {0.0f, 0.0f, 1.0f / 7.0f}}};
        Add_Atom(2, "Fe1", "MFE3", {0.1f, 0.2f, 0.3f}, 1, {1.5f, -2.0f, 0.5f});
        Add_Atom(3, "O1", "O", {0.25f, 0.4f, 0.05f}, 0, {0.0f, 0.0f, 0.0f});
        Add_Atom(4, "Fe1", "MFE3", {0.6f, 0.7f, 0.8f}, 1, {0.0f, 0.0f, 3.0f});
        ph.Nat = 3;
        capture = std::make_unique<Screen_Message_Capture>();
    }
    void TearDown() override {
        capture.reset();
        Reset_Model_Defaults(Process_Job);
    }
    static void Add_Atom(int n, const std::string& label, const std::string& typ, const Real3& x, int mag,
                         const Real3& moment) {
        Atom_Record& a = Atom[std::size_t(n - 1)];
        a.Atom = label;
        a.Typ = typ;
        a.Param[0] = x[0];
        a.Param[1] = x[1];
        a.Param[2] = x[2];
        a.Mag = mag;
        a.N_t = 1;
        // The phase's group record is not built here: the file writes the occupancy as stored.
        a.Param[4] = 1.0f;
        a.Param[5] = moment[0];
        a.Param[6] = moment[1];
        a.Param[7] = moment[2];
    }
    Read_Back Written() {
        Write_Magnetic_CIF_File(Process_Job, 2, 1);
        Read_Back r;
        const fs::path file = dir.path() / "job2.mcif";
        EXPECT_TRUE(fs::exists(file));
        if (!fs::exists(file)) return r;
        EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));
        if (const char* keep = std::getenv("REFINORA_KEEP_CIF")) {
            std::error_code ec;
            fs::copy_file(file,
                          fs::path(keep) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".mcif"),
                          fs::copy_options::overwrite_existing, ec);
        }
        LTMD_Magnetic_Symmetry::Read_Magnetic_CIF_File(file.string(), r.cell, r.group, r.atoms);
        EXPECT_FALSE(LTMD_Magnetic_Symmetry::Magnetic_Error) << LTMD_Magnetic_Symmetry::Magnetic_Error_Message;
        r.lines = test_support::Read_Lines(file);
        return r;
    }
    // The sites of the phase's atoms expanded here: operator s gives W x + w and the moment
    // sign(e) T_e R; the copy shifted by T (integer cell translations of the factors and the
    // centring vectors) has the moment times cos(2 pi k.T).
    static std::vector<Expected_Site> Expand(const std::vector<M3>& ops, const std::vector<Real3>& shifts,
                                             const std::vector<M3>& moment_ops, const std::vector<int>& moment_signs,
                                             const std::array<int, 3>& f, const std::vector<Real3>& centring,
                                             const Real3& k, const std::vector<int>& atoms = {2, 3, 4}) {
        std::vector<Expected_Site> sites;
        for (int n : atoms) {
            const Atom_Record& a = Atom[std::size_t(n - 1)];
            const Real3 x{a.Param[0], a.Param[1], a.Param[2]};
            const Real3 r{a.Param[5], a.Param[6], a.Param[7]};
            for (std::size_t s = 0; s < ops.size(); ++s) {
                Real3 p = Apply(ops[s], x);
                for (int i = 0; i < 3; ++i) p[std::size_t(i)] += shifts[s][std::size_t(i)];
                Real3 m = a.Mag == 0 ? r : Apply(moment_ops[s], r);
                if (a.Mag != 0)
                    for (float& c : m) c *= float(moment_signs[s]);
                for (int ia = 0; ia < f[0]; ++ia)
                    for (int ib = 0; ib < f[1]; ++ib)
                        for (int ic = 0; ic < f[2]; ++ic)
                            for (std::size_t c = 0; c <= centring.size(); ++c) {
                                Real3 t{float(ia), float(ib), float(ic)};
                                if (c > 0)
                                    for (int i = 0; i < 3; ++i) t[std::size_t(i)] += centring[c - 1][std::size_t(i)];
                                const double phase = 2.0 * M_PI * (k[0] * t[0] + k[1] * t[1] + k[2] * t[2]);
                                const float factor = float(std::cos(phase));
                                Expected_Site e;
                                e.label = a.Atom;
                                for (int i = 0; i < 3; ++i) {
                                    e.x[std::size_t(i)] = Wrap((p[std::size_t(i)] + t[std::size_t(i)]) / float(f[std::size_t(i)]));
                                    e.m[std::size_t(i)] = factor * m[std::size_t(i)];
                                }
                                sites.push_back(e);
                            }
            }
        }
        return sites;
    }
    // Every expected site is in the file once, with its moment; the file has no other site.
    static void Expect_Sites(const Read_Back& r, const std::vector<Expected_Site>& expected) {
        ASSERT_EQ(r.atoms.N_Atoms, int(expected.size()));
        std::vector<bool> used(expected.size(), false);
        for (int i = 0; i < r.atoms.N_Atoms; ++i) {
            const auto& a = r.atoms.Atom[std::size_t(i)];
            bool found = false;
            for (std::size_t j = 0; j < expected.size() && !found; ++j) {
                const auto& e = expected[j];
                if (used[j] || a.Label.rfind(e.label + "_", 0) != 0) continue;
                if (std::fabs(a.X[0] - e.x[0]) + std::fabs(a.X[1] - e.x[1]) + std::fabs(a.X[2] - e.x[2]) > 3e-5f) continue;
                found = used[j] = true;
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.Rk[0][c], e.m[std::size_t(c)], 1e-5) << a.Label;
            }
            EXPECT_TRUE(found) << a.Label << " at " << a.X[0] << " " << a.X[1] << " " << a.X[2];
        }
    }
    static bool Has_Line(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(Magnetic_Cif, HalfVectorDoublesTheCellAndReversesTheShiftedCopies) {
    const Read_Back r = Written();
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 10.0f);
    EXPECT_FLOAT_EQ(r.cell.Lengths[1], 6.0f);
    EXPECT_FLOAT_EQ(r.cell.Lengths[2], 7.0f);
    EXPECT_TRUE(Has_Line(r.lines, "_cell_length_a     10.0000(4)"));
    EXPECT_TRUE(Has_Line(r.lines, "_cell_length_c     7.0000(11)"));
    ASSERT_EQ(r.group.Num_Kvectors, 1);
    EXPECT_EQ(r.group.Kvector_Label[0], "Kv_1");
    EXPECT_FLOAT_EQ(r.group.Kvectors[0][0], 0.5f);
    EXPECT_TRUE(Has_Line(r.lines, "Kv_1  '+1/2,0,0'"));
    EXPECT_TRUE(Has_Line(r.lines, "_parent_space_group.name_H-M  \"P 1 1 2\""));
    Expect_Sites(r, Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z}, {1, -1}, {2, 1, 1}, {},
                           {0.5f, 0.0f, 0.0f}));
    // Labels shared by atoms that are not neighbours still give distinct names, and every
    // occupancy is 1.
    std::vector<std::string> names;
    for (const auto& a : r.atoms.Atom) names.push_back(a.Label);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.front(), "Fe1_1");
    EXPECT_EQ(names.back(), "O1_4");
    EXPECT_TRUE(Has_Line(r.lines, "Fe1_1     MFE3       0.05000       0.20000       0.30000  1.0000"));
    EXPECT_TRUE(Has_Line(r.lines, "O1_1      O          0.12500       0.40000       0.05000  1.0000"));
    // The copy of Fe1 one nuclear cell along a: reversed.
    EXPECT_TRUE(Has_Line(r.lines, "Fe1_2         -1.50000       2.00000      -0.50000"));
}

// The whole file against the one gfortran writes from the same atoms, operators and
// translations (data/magnetic_cif/half_vector.f90); the date line differs by its stamp.
TEST_F(Magnetic_Cif, WholeFileAsLaidOut) {
    std::vector<std::string> lines = Written().lines;
    std::vector<std::string> expected =
        test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "magnetic_cif" / "half_vector.mcif");
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(#   Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d{3})")))
        << lines[7];
    lines[7] = expected[7];
    EXPECT_EQ(lines, expected);

    // gemmi reads the cell and the sites of the magnetic cell back (cctbx builds no structure
    // from a magnetic CIF, and neither reads its magnetic group).
    const Read_Back r = Written();
    test_support::Cif_Read_Back structure;
    structure.cctbx = false;
    for (std::size_t i = 0; i < 3; ++i) {
        structure.cell[i] = r.cell.Lengths[i];
        structure.cell[3 + i] = r.cell.Angles[i];
    }
    for (const auto& a : r.atoms.Atom) structure.atoms.push_back({a.Label, a.X[0], a.X[1], a.X[2], {}});
    ASSERT_EQ(structure.atoms.size(), 12u);
    const auto read_back = test_support::Check_Cif_Read_Back(dir.path() / "job2.mcif", structure);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

TEST_F(Magnetic_Cif, NegativeComponentsAndTwoVectors) {
    // A negative component is taken by its magnitude; the atom on the second vector takes its
    // signs from that vector.
    Phase_Record& ph = Phase[1];
    ph.Nvk = 2;
    ph.Propagation_Vectors[0] = {-0.5f, 0.0f, 0.0f};
    ph.Propagation_Vectors[1] = {0.0f, 0.0f, 0.5f};
    Atom[3].Vek = 2;
    const Read_Back r = Written();
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 10.0f);
    EXPECT_FLOAT_EQ(r.cell.Lengths[2], 14.0f);
    ASSERT_EQ(r.group.Num_Kvectors, 2);
    EXPECT_TRUE(Has_Line(r.lines, "Kv_1  '-1/2,0,0'"));
    EXPECT_TRUE(Has_Line(r.lines, "Kv_2  '0,0,+1/2'"));
    // Fe1 (slot 2) and O1 on k1, the second Fe1 (slot 4) on k2.
    std::vector<Expected_Site> expected = Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z},
                                                 {1, -1}, {2, 1, 2}, {}, {-0.5f, 0.0f, 0.0f}, {2, 3});
    for (const auto& e : Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z}, {1, -1}, {2, 1, 2}, {},
                                {0.0f, 0.0f, 0.5f}, {4}))
        expected.push_back(e);
    Expect_Sites(r, expected);
}

TEST_F(Magnetic_Cif, VectorsOutsideZeroAndHalfAreRefused) {
    // An earlier file of the name stays as it was.
    { std::ofstream("job2.mcif") << "earlier\n"; }
    struct Case {
        Real3 k;
        std::string symbol;
    };
    for (const Case& c : {Case{{1.0f / 3.0f, 1.0f / 3.0f, 0.0f}, "P 1 1 2"}, Case{{0.2f, 0.0f, 0.0f}, "P 1 1 2"},
                          Case{{0.6f, 0.0f, 0.0f}, "P 1 1 2"},
                          // on a C lattice (1/2, 0, 0) turns the centred copy's moment by a quarter period
                          Case{{0.5f, 0.0f, 0.0f}, "C 1 1 2"}}) {
        capture->Clear();
        Phase[1].Propagation_Vectors[0] = c.k;
        Phase[1].Space_Group_Symbol = c.symbol;
        Write_Magnetic_CIF_File(Process_Job, 2, 1);
        EXPECT_EQ(test_support::Read_Lines("job2.mcif"), std::vector<std::string>{"earlier"});
        ASSERT_EQ(capture->Lines().size(), 1u);
        EXPECT_NE(capture->Lines()[0].find("job2.mcif not written"), std::string::npos) << capture->Lines()[0];
    }
    EXPECT_NE(capture->Lines()[0].find("translation (1/2,1/2,0)"), std::string::npos) << capture->Lines()[0];
}

TEST_F(Magnetic_Cif, NoVectorCentredLatticeAndPlusMinusMarker) {
    // Nvk 0: one vector named GM with the stored first vector, the nuclear cell, the centring
    // translations with the signs of that vector (here all +).
    Phase_Record& ph = Phase[1];
    ph.Nvk = 0;
    ph.Propagation_Vectors[0] = {0.0f, 0.0f, 0.0f};
    ph.Space_Group_Symbol = "C 1 1 2";
    Read_Back r = Written();
    SCOPED_TRACE("no vector, C lattice");
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 5.0f);
    EXPECT_TRUE(Has_Line(r.lines, "GM  '0,0,0'"));
    Expect_Sites(r, Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z}, {1, -1}, {1, 1, 1},
                           {{0.5f, 0.5f, 0.0f}}, {0.0f, 0.0f, 0.0f}));
    // An I lattice with k = (1, 0, 0): the body-centred copy is reversed, exactly.
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {1.0f, 0.0f, 0.0f};
    ph.Space_Group_Symbol = "I 1 1 2";
    Atom[3].Param[2] = 0.85f;  // off the body-centred copy of the first Fe1, which would merge with it
    r = Written();
    SCOPED_TRACE("I lattice");
    Expect_Sites(r, Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z}, {1, -1}, {1, 1, 1},
                           {{0.5f, 0.5f, 0.5f}}, {1.0f, 0.0f, 0.0f}));
    // Two stored vectors with the +-k marker: one named vector.
    ph.Nvk = 2;
    ph.Minus_K_Distinct = 'Y';
    ph.Space_Group_Symbol = "P 1 1 2";
    ph.Propagation_Vectors[0] = {0.0f, 0.5f, 0.0f};
    ph.Propagation_Vectors[1] = {0.0f, -0.5f, 0.0f};
    r = Written();
    EXPECT_EQ(r.group.Num_Kvectors, 1);
    EXPECT_FLOAT_EQ(r.cell.Lengths[1], 12.0f);
}

TEST_F(Magnetic_Cif, CoincidentImagesZeroMatrixAndCentre) {
    Phase_Record& ph = Phase[1];
    // Fe1 on the two-fold axis: its two images are one site; a zero matrix number on the
    // second operator leaves that operator's images without moment. With the centre every
    // image has its inverse too, with the same moment.
    Atom[1].Param[0] = 0.0f;
    Atom[1].Param[1] = 0.0f;
    ph.Operator_Translation[1] = {0.0f, 0.0f, 0.0f};
    ph.Moment_Matrix[0][1] = 0;
    ph.Cen = 2;
    const Read_Back r = Written();
    // Fe1 at (0,0,0.3): identity and two-fold give one site, the centre adds (0,0,0.7), the
    // copies along a sit at x = 1/2: four sites. O1 and the second Fe1: 2 x 2 x 2 each.
    EXPECT_EQ(r.atoms.N_Atoms, 4 + 8 + 8);
    int on_axis = 0;
    for (const auto& a : r.atoms.Atom) {
        const int number = std::stoi(a.Label.substr(a.Label.find('_') + 1));
        if (a.Label.rfind("Fe1_", 0) != 0) continue;
        if (number <= 4) {
            ++on_axis;
            EXPECT_NEAR(std::fabs(a.X[0] - 0.25f), 0.25f, 1e-6f);
            EXPECT_NEAR(a.X[1], 0.0f, 1e-6f);
            EXPECT_NEAR(std::fabs(a.Rk[0][0]), 1.5f, 1e-6f) << a.Label;  // the identity's image is the one kept
            continue;
        }
        // Second Fe1 at (0.6, 0.7, 0.8): images of the identity (and their inverses) have
        // (y, z) = (0.7, 0.8) or (0.3, 0.2) and the moment +-3 along c; the two-fold's
        // images, with magnetic-matrix number 0, have none.
        const bool identity_image = std::fabs(a.X[1] + a.X[2] - 1.5f) < 1e-5f || std::fabs(a.X[1] + a.X[2] - 0.5f) < 1e-5f;
        EXPECT_NEAR(std::fabs(a.Rk[0][2]), identity_image ? 3.0f : 0.0f, 1e-6f) << a.Label;
    }
    EXPECT_EQ(on_axis, 4);
}

TEST_F(Magnetic_Cif, BasisFunctionsAndSphericalMoments) {
    Phase_Record& ph = Phase[1];
    ph.Isy = -2;
    ph.N_Bas = 2;
    ph.Coefficient_Kind[0] = 0;
    ph.Coefficient_Kind[1] = 1;
    // The sets of phase 2 follow the two of phase 1: Mag 1 is set 3.
    const Real3 b1_re{1.0f, 0.0f, 0.0f}, b2_re{0.0f, 5.0f, 0.0f}, b2_im{0.0f, 0.0f, 1.0f};
    Job.Basis_Real[2][0][0] = b1_re;
    Job.Basis_Real[2][0][1] = b2_re;
    Job.Basis_Imag[2][0][1] = b2_im;
    Job.Basis_Real[2][1][0] = {-1.0f, 0.0f, 0.0f};
    Job.Basis_Imag[2][1][1] = {0.0f, 0.0f, 2.0f};
    // Fe1 with C1 = 2, C2 = 3 (imaginary: i C2); O1 with N_t 0 and the second Fe1 with N_t 2
    // are left out of both loops.
    Atom[1].Param[5] = 2.0f;
    Atom[1].Param[6] = 3.0f;
    Atom[2].N_t = 0;
    Atom[3].N_t = 2;
    Read_Back r = Written();
    // Re[C1 B1 + i C2 B2]: operator 1 gives (2, 0, -3) at (0.1, 0.2, 0.3), operator 2 (-2, 0, -6)
    // at (-0.1, -0.2, 0.8); the copies one nuclear cell along a are reversed.
    std::vector<Expected_Site> expected;
    for (int ia = 0; ia < 2; ++ia) {
        const float sign = ia == 0 ? 1.0f : -1.0f;
        expected.push_back({"Fe1", {Wrap((0.1f + float(ia)) / 2.0f), 0.2f, 0.3f}, {sign * 2.0f, 0.0f, sign * -3.0f}});
        expected.push_back({"Fe1", {Wrap((-0.1f + float(ia)) / 2.0f), 0.8f, 0.8f}, {sign * -2.0f, 0.0f, sign * -6.0f}});
    }
    Expect_Sites(r, expected);
    // Jbt -1: moments given as modulus and angles, on this orthogonal cell the crystal
    // components of m (sin t cos p, sin t sin p, cos t).
    ph.Isy = 0;
    ph.Jbt = -1;
    Atom[2].N_t = 1;
    Atom[3].N_t = 1;
    for (int n : {2, 4}) {
        Atom[std::size_t(n - 1)].Param[5] = 2.5f;   // m
        Atom[std::size_t(n - 1)].Param[6] = 30.0f;  // phi
        Atom[std::size_t(n - 1)].Param[7] = 60.0f;  // theta
    }
    r = Written();
    const double t = 60.0 * M_PI / 180.0, p = 30.0 * M_PI / 180.0;
    const Real3 cart{float(2.5 * std::sin(t) * std::cos(p)), float(2.5 * std::sin(t) * std::sin(p)), float(2.5 * std::cos(t))};
    for (int n : {2, 4}) {
        Atom[std::size_t(n - 1)].Param[5] = cart[0];
        Atom[std::size_t(n - 1)].Param[6] = cart[1];
        Atom[std::size_t(n - 1)].Param[7] = cart[2];
    }
    Expect_Sites(r, Expand({Identity, Two_z}, {{0, 0, 0}, {0, 0, 0.5f}}, {Identity, Two_z}, {1, -1}, {2, 1, 1}, {},
                           {0.5f, 0.0f, 0.0f}));
}

TEST_F(Magnetic_Cif, FileName) {
    Job.Control_File_Code = "my job";
    EXPECT_EQ(Magnetic_CIF_File_Name(Process_Job, 2), "myjob2.mcif");
    EXPECT_EQ(Magnetic_CIF_File_Name(Process_Job, 12), "myjob12.mcif");
}

}  // namespace
