// Scene files of the 3D viewer against files laid out line by line by gfortran with the same
// formats (data/scene/scene_files.f90): a nuclear phase with its magnetic partner appended, a
// magnetic phase alone, a conical phase and a phase with both contributions; the pairing key of
// magnetic phases; the operator lines from time-reversal factors and the basis-function atoms.
#include "refinement/output/final_output.hpp"
#include "refinement/output/scene_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Write_Structure_Viewer_File;

constexpr double Pi = 3.14159265358979323846;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "scene" / name);
}

void Set_Cell(int phase, float a, float b, float c, float alpha, float beta, float gamma) {
    Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Direct_Cell = {a, b, c, alpha, beta, gamma};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, Phase[std::size_t(phase - 1)].Cell, "A");
}

struct Atom_Values {
    const char* label;
    const char* typ;
    Real3 x;
    const char* comment;
    int n_t = 0, mag = 0, vek = 0;
    std::array<float, 7> p{};  // P6..P12
};

void Set_Atom(int slot, const Atom_Values& v) {
    Atom_Record& a = Atom[std::size_t(slot - 1)];
    a.Atom = v.label;
    a.Typ = v.typ;
    a.Param[0] = v.x[0];
    a.Param[1] = v.x[1];
    a.Param[2] = v.x[2];
    a.Atom_Comment = v.comment;
    a.N_t = v.n_t;
    a.Mag = v.mag;
    a.Vek = v.vek;
    for (std::size_t k = 0; k < 7; ++k) a.Param[5 + k] = v.p[k];
}

// The cell's Cartesian-to-crystal matrix of a right-angled cell holds off-diagonal residues of
// the order of 1e-17 (cosines of 90 degrees), so a zero component of a converted moment may come
// out as a tiny negative number and be written "-0.00000": read as zero here.
std::vector<std::string> Signed_Zeros_As_Zero(std::vector<std::string> lines) {
    for (std::string& l : lines)
        for (std::size_t p = l.find("-0.00000"); p != std::string::npos; p = l.find("-0.00000", p)) l[p] = ' ';
    return lines;
}

void Set_Lines(Phase_Record& ph, std::vector<std::string> lines) {
    ph.N_Symmetry_Lines = int(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ph.Symmetry_Lines[i] = lines[i];
}

struct Scene_Files : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    // The lines the calls write on one unit.
    template <class F> static std::vector<std::string> Written(const std::string& name, F write) {
        test_support::Report_File file(131, name);
        EXPECT_TRUE(file.opened());
        write();
        return test_support::Split_Lines(file.Output());
    }
};

// Phase 1 nuclear (view keyword, background colour, box, colours, bonding lines) and phase 2
// magnetic, paired through "magph2" and appended with mode 1.
TEST_F(Scene_Files, NuclearPhaseWithItsMagneticPartnerAppended) {
    Job.Nph = 2;
    Phase_Record& p1 = Phase[0];
    p1.Phase_Name = "Fe3O4 magph2 ROTAX 30.0 0 0 1 BKG WHITE";
    p1.Space_Group_Symbol = "F d -3 m";
    p1.Cell_Info = "# BOX -0.2 1.2 -0.2 1.2 -0.2 1.2";
    p1.Nat = 4;
    Set_Cell(1, 8.396f, 8.396f, 8.396f, 90.0f, 90.0f, 90.0f);
    Set_Atom(1, {"Fe1", "FE", {0.125f, 0.125f, 0.125f}, "# RADIUS 0.6 COLOR ORANGE"});
    Set_Atom(2, {"Fe2", "FE", {0.5f, 0.5f, 0.5f}, "# COLOR DEEPPINK BOND Fe O 0.0 2.2"});
    Set_Atom(3, {"O1", "O", {0.2549f, 0.2549f, 0.2549f}, ""});
    Set_Atom(4, {"O2", "O", {-0.0125f, 0.3f, 0.7f}, "#conn O Fe 0 2.1 POLY Fe"});

    Phase_Record& p2 = Phase[1];
    p2.Phase_Name = "Fe3O4 magnetic";
    p2.Jbt = 1;
    p2.Space_Group_Symbol = "F d -3 m";
    p2.Cen = 2;
    p2.Nat = 3;
    p2.Nvk = 4;  // given as -2: the vectors and their opposites
    p2.Minus_K_Distinct = 'Y';
    p2.Propagation_Vectors[0] = {0.5f, 0.0f, 0.5f};
    p2.Propagation_Vectors[1] = {0.0f, 0.5f, 0.5f};
    p2.Propagation_Vectors[2] = {-0.5f, 0.0f, -0.5f};
    p2.Propagation_Vectors[3] = {0.0f, -0.5f, -0.5f};
    Set_Lines(p2, {"SYMM x,y,z", "MSYM u,v,w,0.0"});
    Set_Cell(2, 8.396f, 8.396f, 8.396f, 90.0f, 90.0f, 90.0f);
    Set_Atom(5, {"Fe1", "MFE3", {0.125f, 0.125f, 0.125f}, "# COLOR RED POLY Fe O", 1, 1, 1, {0, 0, 4.5f, 0, 0, 0, 0}});
    // 0.0003 from Fe1 in all: the same site; 0.0015 from it: a site of its own.
    Set_Atom(6, {"Fe1b", "MFE3", {0.1251f, 0.125f, 0.1252f}, "# ENVELOP 0.3 0.3 0.5", 1, 2, 2,
                 {1.0f, -1.0f, 0.5f, 0.1f, 0.2f, -0.3f, 0.25f}});
    Set_Atom(7, {"Fe2", "MFE3", {0.1265f, 0.125f, 0.125f}, "", 1, 1, 0, {0, 3.0f, 0, 0, 0, 0, 0}});

    ASSERT_EQ(Refinement_Output::Magnetic_Scene_Partner(Process_Job, 2), 1);
    const auto lines = Written("scene_partner", [] {
        Write_Structure_Viewer_File(Process_Job, 1, 0, 131, 0);
        Write_Structure_Viewer_File(Process_Job, 2, 4, 131, 1);
    });
    EXPECT_EQ(lines, Fixture("nuclear_partner.scn"));
}

// Jbt -1: spherical moments, "SPACEG P 1" for a phase without inversion, blank cell comment,
// no operator lines stored; the text ends at BOND but not at POLY.
TEST_F(Scene_Files, MagneticPhaseAloneInSphericalForm) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "MnO spherical";
    p.Jbt = -1;
    p.Cen = 1;
    p.Space_Group_Symbol = "P n m a";
    p.Nat = 2;
    Set_Cell(1, 5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f);
    // Modulus 3 along Cartesian z, and an imaginary part of 1 along y.
    Set_Atom(1, {"Mn1", "MMN2", {0, 0, 0}, "# BOND Mn O 0 2.5", 1, 1, 1, {3.0f, 0, 0, 1.0f, 90.0f, 90.0f, 0}});
    Set_Atom(2, {"Mn2", "MV3", {0.5f, 0, 0.5f}, "# POLY Mn", 1, 2, 1, {2.0f, 45.0f, 90.0f, 0, 0, 0, 0.5f}});
    const auto lines = Signed_Zeros_As_Zero(Written("scene_alone", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -1); }));
    EXPECT_EQ(lines, Fixture("magnetic_alone.scn"));
}

// Jbt 5 with Irf 0: the zero vector first, the axial moment with k-index 1 and the rotating
// one with k-index 2 and the spiral phase k.r.
TEST_F(Scene_Files, ConicalPhaseWithIrfZero) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "CrSpiral cone";
    p.Jbt = 5;
    p.Cen = 2;
    p.Space_Group_Symbol = "P -1";
    p.Nat = 2;
    p.Nvk = 1;
    p.Propagation_Vectors[0] = {0.1f, 0.2f, 0.0f};
    Set_Lines(p, {"SYMM x,y,z", "MSYM u,v,w,0.0"});  // a conical block ignores them
    Per_Pattern_Block[0].Phase[0].Irf = 0;
    Set_Cell(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    // Mom, Phic, Phase, then the cone axis Phi, Theta of the first atom.
    Set_Atom(1, {"Cr1", "MCR3", {0, 0, 0}, "", 1, 1, 1, {2.0f, 30.0f, 0, 0.0f, 0.0f, 0, 0}});
    Set_Atom(2, {"Cr2", "MCR3", {0.5f, 0.5f, 0.5f}, "# COLOR GOLD CONN Cr Cr 0 3", 1, 1, 1, {2.0f, 90.0f, 0, 0, 0, 0, 0}});
    auto lines = Signed_Zeros_As_Zero(Written("scene_conical", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -1); }));
    EXPECT_EQ(lines, Fixture("conical.scn"));

    // Irf not 0: one K line and one moment line per atom, with the rotating components.
    Per_Pattern_Block[0].Phase[0].Irf = 2;
    lines = Signed_Zeros_As_Zero(Written("scene_conical_irf", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -1); }));
    const std::vector<std::string> expected = Fixture("conical.scn");
    std::vector<std::string> reduced;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == "K     0.00000   0.00000   0.00000") continue;
        if (expected[i].rfind("SKP           1", 0) == 0) continue;
        std::string line = expected[i];
        if (line.rfind("SKP           2", 0) == 0) {
            line.replace(0, 15, "SKP           1");
            // The one moment line carries the atom text (that of the axial line before it).
            const std::string& axial = expected[i - 1];
            line += axial.substr(85);  // "  " and the text after the phase field
        }
        reduced.push_back(line);
    }
    EXPECT_EQ(lines, reduced);
}

// Jbt 10 with Isy 2: generator lines, a trimmed title, the species of the atom with a moment,
// and the stored operators again with the inversion.
TEST_F(Scene_Files, NuclearAndMagneticPhase) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "LaMnO3 both";
    p.Jbt = 10;
    p.Isy = 2;
    p.Cen = 2;
    p.Space_Group_Symbol = "C 2/c";
    p.Cell_Info = "# DISPLAY MULTIPLE RADIUS";
    p.Nat = 2;
    p.Nvk = 1;
    p.Minus_K_Distinct = 'N';
    p.Propagation_Vectors[0] = {0.0f, 0.0f, 0.5f};
    Set_Lines(p, {"SYMM -x,y,-z+1/2", "MSYM -u,v,-w,0.0"});
    Set_Cell(1, 5.5f, 5.6f, 7.8f, 90.0f, 91.5f, 90.0f);
    Set_Atom(1, {"O1", "O", {0.25f, 0.25f, 0.0f}, "# COLOR BLUE"});
    Set_Atom(2, {"Mn1", "MMN3", {0, 0, 0}, "# BOND Mn O 0 2.2 POLY Mn", 1, 1, 1, {1.0f, 2.0f, 3.0f, 0, 0, 0, 0}});
    const auto lines = Written("scene_jbt10", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -10); });
    EXPECT_EQ(lines, Fixture("jbt10.scn"));
}

// A centrosymmetric phase repeats its stored lines with the inversion; a SYMM line the operator
// reader refuses is repeated as it stands.
TEST_F(Scene_Files, StoredOperatorsRepeatedWithTheInversion) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "centric";
    p.Jbt = 1;
    p.Cen = 2;
    p.Space_Group_Symbol = "P -1";
    Set_Cell(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    Set_Lines(p, {"SYMM x,y,z", "MSYM u,v,w,0.0", "  symm -y,x-y,z+1/3", "SYMM x,q,z", "MSYM -u,v,-w,0.0"});
    const auto lines = Written("scene_centric", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -1); });
    const std::vector<std::string> expected = {"SYMM x,y,z", "MSYM u,v,w,0.0", "  symm -y,x-y,z+1/3", "SYMM x,q,z",
                                               "MSYM -u,v,-w,0.0", "SYMM -x,-y,-z", "MSYM u,v,w,0.0",
                                               "SYMM y,-x+y,-z+1/3", "SYMM x,q,z", "MSYM -u,v,-w,0.0"};
    auto at = std::find(lines.begin(), lines.end(), "K     0.00000   0.00000   0.00000");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end() - 1), expected);
}

// Without stored operator lines a phase of both contributions lists the operators of its group
// with their time-reversal factors; the inversion's factor multiplies those of the second half.
TEST_F(Scene_Files, OperatorsFromTimeReversalFactors) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "both";
    p.Jbt = 10;
    p.Cen = 2;
    p.Space_Group_Symbol = "P -1";
    LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", p.Phase_Space_Group);
    ASSERT_EQ(p.Phase_Space_Group.Num_Ops, 1);
    ASSERT_EQ(p.Phase_Space_Group.Centric_Code, 2);
    Set_Cell(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    p.Time_Reversal[0] = 1;
    p.Time_Reversal[1] = -1;
    auto lines = Written("scene_tr", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -10); });
    const std::vector<std::string> ops = {"SYMM " + Refinement_Output::Scene_Field("x,y,z", 50), "MSYM u,v,w,0.0",
                                          "SYMM " + Refinement_Output::Scene_Field("-x,-y,-z", 50), "MSYM -u,-v,-w,0.0"};
    auto at = std::find(lines.begin(), lines.end(), "K     0.00000   0.00000   0.00000");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end() - 1), ops);

    // A list not given (first factor 0): the identity pair.
    p.Time_Reversal = {};
    lines = Written("scene_tr0", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -10); });
    at = std::find(lines.begin(), lines.end(), "K     0.00000   0.00000   0.00000");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end() - 1),
              (std::vector<std::string>{"SYMM  x,y,z", "MSYM  u,v,w,0.0"}));
}

// Isy -2: every magnetic atom gives one atom line per operator of the group (positions not
// reduced into the cell), labelled _1 .. _4, with the moment summed from the basis functions;
// an atom without a moment gives none.
TEST_F(Scene_Files, BasisFunctionAtomsUnderEveryOperator) {
    Job.Nph = 2;
    Phase[0].MagMat = 2;  // two representations of an earlier phase: this phase's set is 3
    Phase_Record& p = Phase[1];
    p.Phase_Name = "basis";
    p.Jbt = 1;
    p.Isy = -2;
    p.Space_Group_Symbol = "P 2/m";
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 2/m", p.Phase_Space_Group);
    const auto& g = p.Phase_Space_Group;
    ASSERT_GE(int(g.SYMOP.size()), 4);
    p.Nsym = 4;
    p.N_Bas = 2;
    p.Coefficient_Kind[1] = 1;  // C2 imaginary
    p.Nat = 3;
    Set_Cell(2, 4.0f, 5.0f, 6.0f, 90.0f, 100.0f, 90.0f);
    for (int op = 0; op < 4; ++op) {
        Job.Basis_Real[2][std::size_t(op)][0] = {1.0f + float(op), 0.0f, 0.0f};
        Job.Basis_Imag[2][std::size_t(op)][0] = {0.0f, 0.5f, 0.0f};
        Job.Basis_Real[2][std::size_t(op)][1] = {0.0f, 0.0f, 1.0f};
        Job.Basis_Imag[2][std::size_t(op)][1] = {0.0f, 0.0f, 0.0f};
    }
    Set_Atom(1, {"Fe1", "MFE3", {0.1f, 0.2f, 0.3f}, "", 1, 1, 0, {2.0f, 3.0f, 0, 0, 0, 0, 0.125f}});
    Set_Atom(2, {"O1", "O", {0.3f, 0.3f, 0.3f}, "", 0, 1, 0, {}});
    Set_Atom(3, {"Fe2", "MFE3", {0.5f, 0.0f, 0.0f}, "", 3, 1, 2, {1.0f, 0, 0, 0, 0, 0, 0}});
    const auto lines = Written("scene_basis", [] { Write_Structure_Viewer_File(Process_Job, 2, 0, 131, -1); });
    std::vector<std::string> atoms, moments;
    for (const std::string& l : lines) {
        if (l.rfind("MATOM ", 0) == 0) atoms.push_back(l);
        if (l.rfind("SKP ", 0) == 0) moments.push_back(l);
    }
    ASSERT_EQ(atoms.size(), 8u);
    ASSERT_EQ(moments.size(), 8u);
    for (int op = 1; op <= 4; ++op) {
        const auto& o = g.SYMOP[std::size_t(op - 1)];
        Real3 x{};
        const Real3 r{0.1f, 0.2f, 0.3f};
        for (std::size_t i = 0; i < 3; ++i)
            x[i] = float(o.Rotation[i][0]) * r[0] + float(o.Rotation[i][1]) * r[1] + float(o.Rotation[i][2]) * r[2] +
                   o.Translation[i];
        const std::string label = Refinement_Output::Scene_Field("Fe1_" + std::to_string(op), 10);
        EXPECT_EQ(atoms[std::size_t(op - 1)],
                  runtime::Format("(A,A,2X,A,2X,3F9.5,A)", "MATOM ", label, "FE  ", x, "  SCALE 1.0 GROUP "));
        // Re S = C1 BR1 - C2 BI2 = (2(1 + op - 1), 0, 0); Im S = C1 BI1 + C2 BR2 = (0, 1, 3).
        EXPECT_EQ(moments[std::size_t(op - 1)],
                  runtime::Format("(A,2I3,3F9.5,2X,3F9.5,2X,F9.5,A)", "SKP         ", 1, 1, 2.0f * float(op), 0.0f,
                                  0.0f, 0.0f, 1.0f, 3.0f, 0.125f, "  "));
        EXPECT_EQ(atoms[std::size_t(op + 3)].substr(0, 16), "MATOM " + Refinement_Output::Scene_Field("Fe2_" + std::to_string(op), 10));
        EXPECT_EQ(moments[std::size_t(op + 3)].substr(12, 6), "  2  1");
    }
}

// Hel 2: the real part along the first column and the imaginary part along the second column
// of Rz(Phi) Ry(Theta) Rz(Chi), here built from the three rotations in the test; in a cubic cell
// the components along the axes are the Cartesian ones.
TEST_F(Scene_Files, HelixMomentsFromTheirRotation) {
    Job.Nph = 1;
    Phase_Record& p = Phase[0];
    p.Phase_Name = "helix";
    p.Jbt = 1;
    p.Hel = 2;
    p.Space_Group_Symbol = "P 1";
    p.Nat = 1;
    Set_Cell(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    const float mr = 3.0f, mi = 2.0f, chi = 20.0f, phi = 30.0f, theta = 50.0f;
    Set_Atom(1, {"Ho1", "MHO3", {0, 0, 0}, "", 1, 1, 1, {mr, mi, chi, phi, theta, 0, 0}});
    const auto lines = Written("scene_helix", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, -1); });
    const auto skp = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SKP", 0) == 0; });
    ASSERT_NE(skp, lines.end());
    std::istringstream in(skp->substr(3));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 9u);  // k-index, Mag, Re, Im, phase

    using M = std::array<std::array<double, 3>, 3>;
    const auto rz = [](double a) {
        const double c = std::cos(a * Pi / 180.0), s = std::sin(a * Pi / 180.0);
        return M{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    };
    const auto ry = [](double a) {
        const double c = std::cos(a * Pi / 180.0), s = std::sin(a * Pi / 180.0);
        return M{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    };
    const auto mul = [](const M& a, const M& b) {
        M r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
        return r;
    };
    const M e = mul(mul(rz(phi), ry(theta)), rz(chi));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[std::size_t(2 + i)], mr * e[i][0], 1.0e-5);
        EXPECT_NEAR(v[std::size_t(5 + i)], mi * e[i][1], 1.0e-5);
    }
}

// The pairing key: "magph" and the phase number, one digit and a blank below 10, sought
// case-sensitively in the names of the earlier phases, the first holding it winning.
TEST_F(Scene_Files, PairingKeyOfMagneticPhases) {
    struct Case {
        std::vector<std::string> names;
        int phase, partner;
    };
    const Case cases[] = {
        {{"nuclear magph3", "other", "magnetic"}, 3, 1},           // at the end: the padded blank follows
        {{"nuclear magph3x", "b magph3 y", "magnetic"}, 3, 2},     // magph3x holds no blank after the digit
        {{"MAGPH2 upper", "magnetic"}, 2, 0},                      // case-sensitive
        {{"a magph12", "b", "c"}, 3, 0},
        {{"a magph2", "b magph2", "c"}, 3, 0},
        {{"a", "b magph3 ", "c magph3 "}, 3, 2},
        {{"x magph12", "y", "z", "", "", "", "", "", "", "", "", "m"}, 12, 1},
        {{"x magph1 ", "y"}, 1, 0},                                // no phase before the first
    };
    for (const Case& c : cases) {
        Reset_Model_Defaults(Process_Job);
        for (std::size_t i = 0; i < c.names.size(); ++i) Phase[i].Phase_Name = c.names[i];
        EXPECT_EQ(Refinement_Output::Magnetic_Scene_Partner(Process_Job, c.phase), c.partner) << c.names[0] << " / " << c.phase;
    }
}

// View and background texts from the phase name, and the species rule.
TEST_F(Scene_Files, ViewAndBackgroundTexts) {
    struct Case {
        const char* name;
        std::vector<std::string> expected;  // the view and background lines
    };
    const Case cases[] = {
        {"Si plain", {}},
        {"Si ROTAX 10 0 0 1 BKG white", {"ROTAX 10 0 0 1", "BKG  white"}},
        {"Si ROTAX 10 0 0 1 bkg white", {"ROTAX 10 0 0 1 bkg white"}},
        {"Si BKG WHITE", {"BKG  1.00 1.00 1.00 1.00"}},
        {"Si bkg deeppink", {"BKG  1.00 0.08 0.57 1.00"}},
        {"Si SVIEW 1 2 3", {"SVIEW 1 2 3"}},
        {"Si view 1 ROTXYZ 5 6 7 BKG GOLD", {"ROTXYZ 5 6 7", "BKG  1.00 0.84 0.00 1.00"}},
    };
    Job.Nph = 1;
    Phase[0].Space_Group_Symbol = "P 1";
    Set_Cell(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    for (const Case& c : cases) {
        Phase[0].Phase_Name = c.name;
        const auto lines = Written("scene_view", [] { Write_Structure_Viewer_File(Process_Job, 1, 0, 131, 0); });
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), c.expected) << c.name;
    }
    EXPECT_EQ(Refinement_Output::Scene_Species("MFE3"), "FE  ");
    EXPECT_EQ(Refinement_Output::Scene_Species("MV3"), "V   ");
    EXPECT_EQ(Refinement_Output::Scene_Species("MMN2"), "MN  ");
}

}  // namespace
