// Whole control files of more job kinds read into the model, with spot values of every block:
// a magnetic phase described by basis functions of an irreducible representation, a phase
// refined as a rigid body, a single-crystal calculation with its UB matrix, and a Laue job of
// integrated intensities from two intensity files. Their broken copies are in the shared table
// of control_file_fixture_list.hpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/model/control_file_fixture_list.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace rcf_harness;

// Reciprocal metric A..F of a monoclinic cell with unique axis b (alpha = gamma = 90), from
// the reciprocal lengths and angle: A = a*^2, B = b*^2, C = c*^2, D = 2b*c* cos(alpha*) = 0,
// E = 2a*c* cos(beta*), F = 2a*b* cos(gamma*) = 0.
std::array<double, 6> Monoclinic_Metric(double a, double b, double c, double beta_deg) {
    const double beta = beta_deg * M_PI / 180.0;
    const double as = 1.0 / (a * std::sin(beta)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(beta));
    const double cos_beta_star = -std::cos(beta);
    return {as * as, bs * bs, cs * cs, 0.0, 2.0 * as * cs * cos_beta_star, 0.0};
}

void Expect_Metric(int n, int k, const std::array<double, 6>& m) {
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(Slot(n, k, 6 + i), m[std::size_t(i)], 2e-6 + 1e-5 * std::abs(m[std::size_t(i)])) << "metric " << i;
}

TEST(ControlFileFixturesMore, MagneticPhaseWithBasisFunctions) {
    const Reading r = Read_Fixture("magnetic_basis_functions.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    // head: one-pattern layout, neutron pattern, the data file named after the job
    EXPECT_EQ(Job.Title, "Antiferromagnetic Mn phase, moments from basis functions of one irreducible representation");
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 3.25f);
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.Cry, 0);
    EXPECT_EQ(Job.NCY, 10);
    EXPECT_EQ(Job.N_Refined_Parameters, 6);  // a neutron job keeps its count
    const auto& p = Pattern(1);
    EXPECT_EQ(p.Data_File_Name, "magnetic_basis_functions");
    EXPECT_EQ(p.Job, 1);
    EXPECT_TRUE(p.Job_Ilo_Switch);
    EXPECT_EQ(p.Npr, 5);
    EXPECT_EQ(p.Nba, 3);

    // instrument, range and background points
    EXPECT_FLOAT_EQ(p.Lambda1, 2.42f);
    EXPECT_FLOAT_EQ(p.Ratio, 0.0f);
    EXPECT_EQ(p.Lambda2_UVW, 0);
    EXPECT_FALSE(p.Vary_Flag);
    EXPECT_FLOAT_EQ(p.Thmin, 5.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.05f);
    EXPECT_FLOAT_EQ(p.Thmax, 120.0f);
    EXPECT_FLOAT_EQ(p.Background_Position[1], 60.0f);
    EXPECT_FLOAT_EQ(Place(1, 15), 280.0f);
    EXPECT_EQ(Place_Code(1, 15), 21.0f);
    EXPECT_EQ(Place_Code(1, 16), 0.0f);
    EXPECT_TRUE(p.Background_Refined);

    // pattern globals
    EXPECT_FLOAT_EQ(Place(1, 1), 0.012f);
    EXPECT_EQ(Place_Code(1, 1), 11.0f);

    // phase control line and the symmetry block with its basis functions
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "Mn magnetic phase");
    EXPECT_EQ(ph.Jbt, 1);
    EXPECT_EQ(ph.Isy, -2);
    EXPECT_EQ(ph.Nat, 1);
    EXPECT_EQ(ph.Mom_Constraints, 0);
    EXPECT_EQ(ph.Nvk, 1);
    EXPECT_EQ(ph.Minus_K_Distinct, 'N');
    EXPECT_EQ(ph.Space_Group_Symbol, "P 1 21/m 1");
    EXPECT_EQ(ph.Nsym, 2);
    EXPECT_EQ(ph.Cen, 1);
    EXPECT_EQ(ph.Laue, 2);
    EXPECT_EQ(ph.MagMat, -1);  // one representation, complex basis functions
    EXPECT_EQ(ph.N_Bas, 3);
    EXPECT_EQ(ph.Coefficient_Kind[0], 0);
    EXPECT_EQ(ph.Coefficient_Kind[2], 1);
    EXPECT_EQ(ph.N_Symmetry_Lines, 6);  // SYMM, BASR and BASI of both operators
    EXPECT_TRUE(ph.Operators_Fixed);
    // Basis function 2 of operator 2 is (0, -1, 0); function 3 of operator 1 is (0, 0, 1).
    EXPECT_FLOAT_EQ(Job.Basis_Real[0][1][1][1], -1.0f);
    EXPECT_FLOAT_EQ(Job.Basis_Real[0][1][1][0], 0.0f);
    EXPECT_FLOAT_EQ(Job.Basis_Real[0][0][2][2], 1.0f);
    EXPECT_FLOAT_EQ(Job.Basis_Imag[0][1][1][1], 0.0f);
    EXPECT_FLOAT_EQ(ph.Operator_Translation[1][1], 0.5f);  // -x,y+1/2,-z
    EXPECT_FLOAT_EQ(ph.Operator_Translation[1][0], 0.0f);
    const auto& in = In(1, 1);
    EXPECT_EQ(in.Contribution, 1);
    EXPECT_EQ(in.Npr, 5);
    EXPECT_EQ(in.Irf, -1);  // a magnetic phase with a propagation vector and Irf 0

    // the magnetic atom: coefficients C1..C9 of the basis functions in the moment slots
    const auto& a = At(1);
    EXPECT_EQ(a.Atom, "Mn");
    EXPECT_EQ(a.Typ, "MMN2");
    EXPECT_EQ(a.Mag, 1);
    EXPECT_EQ(a.Vek, 0);
    EXPECT_EQ(a.N_t, 1);
    EXPECT_EQ(a.Atom_Comment, "#moment on a");
    EXPECT_FLOAT_EQ(a.Param[0], 0.125f);
    EXPECT_FLOAT_EQ(a.Param[2], 0.375f);
    EXPECT_FLOAT_EQ(a.Param[4], 0.5f);
    EXPECT_FLOAT_EQ(a.Param[5], 3.1f);  // C1
    EXPECT_FLOAT_EQ(a.Param[7], 0.5f);  // C3
    EXPECT_EQ(a.Code[0], 31.0f);
    EXPECT_EQ(a.Code[5], 41.0f);
    EXPECT_TRUE(ph.Moment_Kvec_Used[1]);
    EXPECT_EQ(At(2).Atom, "");
    EXPECT_EQ(r.screen.size(), 3u);  // the data-file prompt only

    // profile block: pseudo-Voigt keeps Shape1, monoclinic metric
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 0.52f);
    EXPECT_EQ(Slot_Code(1, 1, 1), 51.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 17), 0.2f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 3), 0.25f);
    EXPECT_EQ(Slot_Code(1, 1, 3), 61.0f);
    EXPECT_EQ(Slot_Code(1, 1, 5), 71.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 16), 0.05f);
    EXPECT_EQ(ph.Cell_Info, "#monoclinic cell");
    EXPECT_FLOAT_EQ(in.Direct_Cell[1], 6.08f);
    EXPECT_FLOAT_EQ(in.Direct_Cell[4], 104.5f);
    Expect_Metric(1, 1, Monoclinic_Metric(5.12, 6.08, 7.25, 104.5));

    // propagation vector: (1/2, 0, 0) is equivalent to its opposite, so no chiral fractions
    EXPECT_FLOAT_EQ(ph.Propagation_Vectors[0][0], 0.5f);
    EXPECT_FLOAT_EQ(ph.Propagation_Vectors[0][1], 0.0f);
    EXPECT_FALSE(ph.Chiral_Fractions_Given);

    // plot marker: pattern 1 is drawn
    EXPECT_EQ(Job.Plot_Pattern, 1);
    EXPECT_EQ(p.Ls2, 4);
}

TEST(ControlFileFixturesMore, RigidBodyPhase) {
    const Reading r = Read_Fixture("rigid_body.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    // head: multi-pattern layout with one pattern
    EXPECT_FALSE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.NCY, 15);
    EXPECT_EQ(Job.N_Refined_Parameters, 12);
    EXPECT_TRUE(r.screen.empty());
    const auto& p = Pattern(1);
    EXPECT_FLOAT_EQ(p.W_PAT, 1.0f);
    EXPECT_EQ(p.Data_File_Name, "rigid_body");
    EXPECT_EQ(p.Data_File_Extension, ".dat");
    EXPECT_EQ(p.Npr, 7);
    EXPECT_EQ(p.Nba, 0);
    EXPECT_EQ(p.Nex, 1);
    EXPECT_EQ(p.Nor, 1);

    // instrument with its VARY line, range and excluded region
    EXPECT_FLOAT_EQ(p.Lambda2, 1.54439f);
    EXPECT_FLOAT_EQ(p.Ratio, 0.5f);
    EXPECT_TRUE(p.Vary_Flag);
    EXPECT_EQ(p.Vary_Line, "VARY zero");
    EXPECT_FLOAT_EQ(p.Thmax, 100.0f);
    EXPECT_FLOAT_EQ(p.HighT[0], 5.0f);

    // pattern globals: "VARY zero" frees the zero shift; polynomial background
    EXPECT_FLOAT_EQ(Place(1, 1), -0.021f);
    EXPECT_EQ(Place_Code(1, 1), 1.0f);
    const float poly[6] = {120, -25, 12, 0, 0, 0}, poly_code[6] = {21, 31, 0, 0, 0, 0};
    for (int j = 0; j < 6; ++j) {
        EXPECT_FLOAT_EQ(Place(1, 14 + j), poly[j]) << j;
        EXPECT_EQ(Place_Code(1, 14 + j), poly_code[j]) << j;
    }

    // phase
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "Rigid-body phase");
    EXPECT_EQ(ph.Jbt, 4);
    EXPECT_EQ(ph.Nat, 4);
    EXPECT_EQ(ph.Furth, 2);
    EXPECT_EQ(ph.Space_Group_Symbol, "P 1 21/c 1");
    EXPECT_EQ(ph.Laue, 2);
    EXPECT_EQ(ph.Cen, 2);
    EXPECT_EQ(ph.Nsym, 2);  // the proper rotations of 2/m
    EXPECT_EQ(In(1, 1).Contribution, 1);
    EXPECT_EQ(In(1, 1).Npr, 7);

    // atoms: a free atom, then a body of three atoms whose internal coordinates are given
    // spherical (r, theta, phi in degrees) and kept Cartesian
    const auto& w = At(1);
    EXPECT_EQ(w.Atom, "Ow");
    EXPECT_EQ(w.Atom_Comment, "#free water");
    EXPECT_FLOAT_EQ(w.Param[3], 1.5f);
    EXPECT_EQ(w.Code[0], 81.0f);
    EXPECT_EQ(w.N_t, 0);
    EXPECT_EQ(w.Vek, 0);
    EXPECT_EQ(w.Mag, 0);
    const auto& c1 = At(2);
    EXPECT_EQ(c1.Atom, "C1");
    EXPECT_EQ(c1.Atom_Comment, "#body origin");
    EXPECT_FLOAT_EQ(c1.Param[6], 30.0f);   // THETA
    EXPECT_FLOAT_EQ(c1.Param[7], 45.0f);   // PHI
    EXPECT_EQ(c1.Code[6], 91.0f);
    EXPECT_EQ(c1.Code[7], 101.0f);
    EXPECT_FLOAT_EQ(c1.Param[11], 0.25f);  // X0
    EXPECT_FLOAT_EQ(c1.Param[13], 0.25f);  // Z0
    EXPECT_FLOAT_EQ(c1.Param[14], 60.0f);  // CHI
    EXPECT_EQ(c1.Code[11], 111.0f);
    EXPECT_EQ(c1.Code[14], 141.0f);
    struct Body_Atom {
        int slot;
        const char* label;
        float x, y, z;
    } body[] = {{2, "C1", 0, 0, 0}, {3, "C2", 1.5f, 0, 0}, {4, "C3", 0, 1.5f, 0}};
    for (const auto& b : body) {
        const auto& at = At(b.slot);
        EXPECT_EQ(at.Atom, b.label);
        EXPECT_EQ(at.Vek, 1) << b.label;  // DEG: degrees
        EXPECT_EQ(at.Mag, 1) << b.label;  // KIND -1 read, Cartesian kept
        EXPECT_NEAR(at.Param[8], b.x, 1e-5f) << b.label;
        EXPECT_NEAR(at.Param[9], b.y, 1e-5f) << b.label;
        EXPECT_NEAR(at.Param[10], b.z, 1e-5f) << b.label;
    }
    EXPECT_EQ(At(5).Atom, "");

    // profile block: split pseudo-Voigt drops Shape1, keeps its code; Pref1 0 becomes 1
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 0.00345f);
    EXPECT_EQ(Slot_Code(1, 1, 1), 151.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 17), 0.0f);
    EXPECT_EQ(Slot_Code(1, 1, 5), 161.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 12), 1.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 41), 0.02f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 42), 0.01f);
    Expect_Metric(1, 1, Monoclinic_Metric(7.35, 9.12, 11.8, 98.25));
    EXPECT_EQ(Slot_Code(1, 1, 6), 171.0f);
    EXPECT_EQ(Slot_Code(1, 1, 8), 191.0f);
    EXPECT_EQ(Slot_Code(1, 1, 9), 0.0f);
    EXPECT_EQ(Slot_Code(1, 1, 10), 201.0f);
    EXPECT_FLOAT_EQ(In(1, 1).Direct_Cell[4], 98.25f);

    // further parameters of the body
    EXPECT_EQ(ph.Last_Further_Slot, 99);
    EXPECT_EQ(ph.Further_Parameter_Name[97], "T11");
    EXPECT_EQ(ph.Further_Parameter_Name[98], "L11");
    EXPECT_FLOAT_EQ(Slot(1, 1, 98), 0.012f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 99), 0.5f);
    EXPECT_EQ(Slot_Code(1, 1, 99), 211.0f);
}

TEST(ControlFileFixturesMore, SingleCrystalJob) {
    const Reading r = Read_Fixture("single_crystal.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    // head: Cry = 4 makes the one pattern one of integrated intensities and its X-ray job a
    // calculation
    EXPECT_EQ(Job.Cry, 4);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.N_Refined_Parameters, 0);
    EXPECT_EQ(Job.Nre, 0);
    EXPECT_EQ(Job.Mat, 0);
    EXPECT_EQ(Job.NCY, 1);
    EXPECT_TRUE(Job.Intensity_Data_Present);
    const auto& p = Pattern(1);
    EXPECT_TRUE(p.Int);
    EXPECT_EQ(p.Job, 2);
    EXPECT_EQ(p.Ioc, 1);
    EXPECT_EQ(p.Npr, 0);
    EXPECT_FLOAT_EQ(p.Lambda1_Weight, 1.0f);  // no instrument line
    EXPECT_FLOAT_EQ(p.Thmax, 0.7f);

    // phase: integrated intensities, the group from its symbol
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "NaCl");
    EXPECT_FLOAT_EQ(ph.ATZ, 233.76f);
    EXPECT_EQ(ph.Space_Group_Symbol, "F m -3 m");
    EXPECT_EQ(ph.Laue, 14);
    EXPECT_EQ(ph.Cen, 2);
    EXPECT_EQ(ph.Nsym, 24);  // 192 operators over four lattice points and the centre
    EXPECT_EQ(ph.Intensity_Multiplier, 64);
    EXPECT_FLOAT_EQ(ph.Structure_Factor_Multiplier, 8.0f);
    const auto& in = In(1, 1);
    EXPECT_EQ(in.Irf, 4);
    EXPECT_FLOAT_EQ(in.Rmua, 1.0f);

    // atoms, the second with anisotropic betas
    EXPECT_EQ(At(1).Atom, "Na");
    EXPECT_EQ(At(1).Typ, "NA+");
    EXPECT_FLOAT_EQ(At(1).Param[3], 0.85f);
    EXPECT_EQ(At(1).Code[3], 21.0f);
    EXPECT_EQ(At(2).Atom, "Cl");
    EXPECT_FLOAT_EQ(At(2).Param[0], 0.5f);
    EXPECT_EQ(At(2).N_t, 2);
    EXPECT_FLOAT_EQ(At(2).Param[12], 0.0045f);
    EXPECT_FLOAT_EQ(At(2).Param[14], 0.0045f);
    EXPECT_EQ(At(2).Code[12], 31.0f);

    // scale, extinction, cell and x-Lambda/2
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 1.25f);
    EXPECT_EQ(Slot_Code(1, 1, 1), 11.0f);
    EXPECT_EQ(in.Num_ScaleFact, 1);
    EXPECT_FLOAT_EQ(Slot(1, 1, 13), 0.015f);
    EXPECT_EQ(Slot_Code(1, 1, 13), 41.0f);
    EXPECT_EQ(ph.Ext_Model, 1);  // a refined Ext1 with model 0
    EXPECT_EQ(ph.Strain_Model, 0);
    EXPECT_EQ(ph.Size_Model, 0);
    for (int i = 0; i < 6; ++i) {
        const double m = i < 3 ? 1.0 / (5.6402 * 5.6402) : 0.0;
        EXPECT_NEAR(Slot(1, 1, 6 + i), m, 1e-6) << i;
        EXPECT_EQ(Slot_Code(1, 1, 6 + i), 0.0f) << i;  // never refined against intensities
    }
    EXPECT_FLOAT_EQ(in.Direct_Cell[0], 5.6402f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 35), 0.002f);

    // single-crystal calculation lines
    EXPECT_FLOAT_EQ(Job.Lambda, 0.71073f);
    EXPECT_EQ(Job.itypd, 1);
    EXPECT_EQ(Job.ipow, 0);
    EXPECT_FLOAT_EQ(Job.Polarp, 0.95f);
    EXPECT_TRUE(Job.UB_Given);
    EXPECT_FLOAT_EQ(Job.UB_matrix[0][0], 0.1773f);
    EXPECT_FLOAT_EQ(Job.UB_matrix[1][1], 0.1773f);
    EXPECT_FLOAT_EQ(Job.UB_matrix[2][2], 0.1773f);
    EXPECT_FLOAT_EQ(Job.UB_matrix[0][1], 0.0f);
}

TEST(ControlFileFixturesMore, LaueSingleCrystalJob) {
    const Reading r = Read_Fixture("laue_single_crystal.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    // A Laue pattern makes the job one of integrated intensities.
    EXPECT_EQ(Job.Cry, 1);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.NCY, 5);
    EXPECT_EQ(Job.N_Refined_Parameters, 4);
    const auto& p = Pattern(1);
    EXPECT_EQ(p.Uni, 10);
    EXPECT_TRUE(p.Int);

    // Laue control line: the range comes from it, the refinement line's range is dropped
    EXPECT_EQ(p.Laue_Sets, 2);
    EXPECT_EQ(p.Inc_Spect, 5);
    EXPECT_EQ(p.Abs_Model, 2);
    EXPECT_EQ(p.Det_Eff, 1);
    EXPECT_FLOAT_EQ(p.Thmin, 0.05f);
    EXPECT_FLOAT_EQ(p.Thmax, 0.8f);
    EXPECT_FLOAT_EQ(p.Delta_SinT_Lamb, 0.01f);  // 0 in the file
    // intensity files, a "#" line between them skipped
    ASSERT_TRUE(Laue_File_Names.Allocated());
    EXPECT_EQ(Laue_File_Names.At(1, 1), "laue_set1.int");
    EXPECT_EQ(Laue_File_Names.At(2, 1), "laue_set2.int");
    EXPECT_TRUE(p.Vary_Flag);

    // histogram of the incident spectrum: wavelengths in the point positions, flux in 41..45
    EXPECT_FLOAT_EQ(p.Lambda_min, 0.8f);
    EXPECT_FLOAT_EQ(p.Lambda_max, 2.4f);
    EXPECT_FLOAT_EQ(p.Background_Position[3], 2.0f);
    EXPECT_FLOAT_EQ(Place(1, 42), 1.8f);
    EXPECT_FLOAT_EQ(Place(1, 45), 0.4f);
    // "flux_2" frees the first two flux values; the third keeps its code
    EXPECT_EQ(Place_Code(1, 41), 1.0f);
    EXPECT_EQ(Place_Code(1, 42), 1.0f);
    EXPECT_EQ(Place_Code(1, 43), 31.0f);
    EXPECT_EQ(Place_Code(1, 44), 0.0f);
    // pseudo-spherical absorption in 13..18 with its codes
    EXPECT_FLOAT_EQ(Place(1, 13), 0.1f);
    EXPECT_FLOAT_EQ(Place(1, 14), 0.2f);
    EXPECT_EQ(Place_Code(1, 13), 41.0f);
    // detector efficiency in 1..12; "eff_3" frees the first three
    EXPECT_FLOAT_EQ(Place(1, 1), 0.95f);
    EXPECT_FLOAT_EQ(Place(1, 12), 0.003f);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(Place_Code(1, j), j <= 3 ? 1.0f : 0.0f) << j;

    // phase of integrated intensities
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "CsCl");
    EXPECT_EQ(ph.Laue, 14);
    EXPECT_EQ(ph.Nsym, 24);
    EXPECT_EQ(ph.Intensity_Multiplier, 4);
    EXPECT_EQ(In(1, 1).Irf, 4);
    EXPECT_EQ(At(2).Atom, "Cl");
    EXPECT_EQ(At(2).Code[3], 31.0f);
    // two scale factors, one per intensity file
    EXPECT_EQ(In(1, 1).Num_ScaleFact, 2);
    EXPECT_FLOAT_EQ(Slot(1, 1, 2), 2.4f);
    EXPECT_EQ(Slot_Code(1, 1, 2), 41.0f);
    EXPECT_EQ(ph.Ext_Model, 0);
    EXPECT_NEAR(Slot(1, 1, 6), 1.0 / (4.123 * 4.123), 1e-6);
}

// Each reading starts from the model's defaults: what a magnetic phase with basis functions
// left (representations, basis functions, vectors, moment flags) is gone when a rigid-body file
// is read next, and reading the first file again gives it back unchanged; a Laue file read
// twice in one run uses the table of intensity-file names it made the first time.
TEST(ControlFileFixturesMore, ReadingAgainStartsFromTheDefaults) {
    ASSERT_EQ(Read_Fixture("magnetic_basis_functions.rcf").code, 0);
    ASSERT_EQ(Read_Fixture("rigid_body.rcf").code, 0);
    EXPECT_EQ(Ph(1).Isy, 0);
    EXPECT_EQ(Ph(1).N_Bas, 0);
    EXPECT_EQ(Ph(1).MagMat, 0);
    EXPECT_EQ(Ph(1).Nvk, 0);
    EXPECT_FLOAT_EQ(Ph(1).Propagation_Vectors[0][0], 0.0f);
    EXPECT_FALSE(Ph(1).Moment_Kvec_Used[1]);
    EXPECT_FLOAT_EQ(Job.Basis_Real[0][1][1][1], 0.0f);
    EXPECT_EQ(At(1).Typ, "O");

    ASSERT_EQ(Read_Fixture("magnetic_basis_functions.rcf").code, 0);
    EXPECT_EQ(Ph(1).MagMat, -1);
    EXPECT_FLOAT_EQ(Job.Basis_Real[0][1][1][1], -1.0f);
    EXPECT_EQ(At(1).Atom, "Mn");
    EXPECT_EQ(At(2).Atom, "");  // nothing of the rigid body's four atoms stays
    EXPECT_EQ(Ph(1).Last_Further_Slot, 97);

    for (int reading = 1; reading <= 2; ++reading) {
        const Reading r = Read_Fixture("laue_single_crystal.rcf");
        ASSERT_EQ(r.code, 0) << "reading " << reading << "\n" << r.Message_Text();
        EXPECT_EQ(Laue_File_Names.At(2, 1), "laue_set2.int") << reading;
        EXPECT_FLOAT_EQ(Place(1, 42), 1.8f) << reading;
    }
}

// A bad number on a basis-function line stops the reading with the basis-function error.
// The message is to name the line as every reading error does; read_basis_line
// (rcf_magnetic_symmetry.cpp) names only the phase so far, and such cases are listed and the
// test skipped until it does.
TEST(ControlFileFixturesMore, BadNumberOnABasisFunctionLine) {
    const auto lines = Fixture_Lines("magnetic_basis_functions.rcf");
    struct Case {
        int line;
        const char* kind;
    } cases[] = {{40, "BASR"}, {41, "BASI"}, {43, "BASR"}, {44, "BASI"}};
    static const std::regex named_line(R"(line:?\s*(\d+))");
    for (const auto& c : cases) {
        auto changed = lines;
        std::string& line = changed[std::size_t(c.line - 1)];
        ASSERT_EQ(line.rfind(c.kind, 0), 0u) << c.line;
        line.replace(line.find_first_of("0123456789"), 1, "x");
        std::string text;
        for (const auto& l : changed) text += l + "\n";
        const Reading r = Read_Fixture("magnetic_basis_functions.rcf", &text);
        const std::string messages = r.Message_Text();
        EXPECT_EQ(r.code, 100) << c.line << "\n" << messages;
        EXPECT_NE(messages.find(std::string(" Error Reading ") + c.kind + "!"), std::string::npos)
            << c.line << "\n" << messages;
        std::string last_named;
        for (auto it = std::sregex_iterator(messages.begin(), messages.end(), named_line);
             it != std::sregex_iterator(); ++it)
            last_named = (*it)[1].str();
        EXPECT_EQ(last_named, std::to_string(c.line)) << messages;
    }
}

// The X-ray and neutron job with a Chebychev background (Nba -5) on both patterns, written as
// users write it: each pattern's line under its one comment line, the coefficients under the
// background comment, six or more per pattern. The series of pattern 1 ends at the comment of
// pattern 2 (a second comment line, the writer's "!", or a blank line before it change
// nothing), so pattern 2's line is its own and not the next coefficients. Without any
// comment line there, pattern 2's first line (nine numbers) ends the series as well; and a
// phase name right after the last series is reported as read for that pattern's background.
TEST(ControlFileFixturesMore, ChebychevBackgroundsOfTwoPatterns) {
    std::string base = Fixture_Text("xray_neutron_two_phases.rcf");
    const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(base, "   0   5   3   1   0   1", "   0   5  -5   1   0   1");
    replace(base, "   1   5   0   0   1   1", "   1   5  -5   0   1   1");
    replace(base,
            "!\n!    2Theta/TOF/E(Kev)   Background  for Pattern#  1\n   10.0000   200.0000    0.00\n"
            "   50.0000   150.0000   11.00\n   90.0000   120.0000    0.00\n",
            "");
    // the coefficients of pattern k: 100 k + i at place 13 + i, codes 0 but the first two of
    // pattern 2 (parameters 4 and 5)
    const auto series = [](int k, int count, bool bare) {
        std::string text = bare ? "" : "!   Background coefficients/codes  for Pattern#  " + std::to_string(k) +
                                           "  (Chebychev polynomials, up to 24 coefficients)\n";
        for (int first = 1; first <= count; first += 6) {
            for (int i = first; i < first + 6; ++i) text += " " + std::to_string(100 * k + i) + ".0";
            text += "\n";
            for (int i = first; i < first + 6; ++i) text += k == 2 && i <= 2 ? (i == 1 ? " 41.0" : " 51.0") : " 0.0";
            text += "\n";
        }
        return text;
    };
    const std::string zero1 = "  0.01000  21.00  0.00000   0.00  0.00000   0.00 0.000000    0.00   0\n";
    const std::string comment2 = "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 2\n";
    const std::string zero2 = " -0.02000  31.00  0.00000   0.00  0.00000   0.00 0.000000    0.00   0\n";
    const std::string polynomial2 =
        "!   Background coefficients/codes  for Pattern#  2  (Polynomial of 6th degree)\n"
        "   150.000   -10.000     2.000     0.000     0.000     0.000\n"
        "     41.00     51.00      0.00      0.00      0.00      0.00\n";
    struct Case {
        int first, second;          // coefficients of patterns 1 and 2
        const char* before_second;  // what stands between pattern 1's series and pattern 2's comment
        bool bare = false;          // no comment line from pattern 1's series to pattern 2's background
    } cases[] = {
        {12, 12, ""},       {12, 12, "!\n"},    {12, 12, "\n"},      {6, 6, ""},  {18, 12, ""},
        {24, 24, ""},       {24, 6, ""},        {6, 24, ""},         {18, 18, "!\n"},
        {6, 12, "", true}, {12, 6, "", true}, {12, 12, "", true}, {6, 6, "", true}, {18, 24, "", true},
    };
    const auto two_series = [&](const Case& c) {
        return zero1 + series(1, c.first, c.bare) + c.before_second + (c.bare ? "" : comment2) + zero2 +
               series(2, c.second, c.bare);
    };
    for (const Case& c : cases) {
        std::string text = base;
        replace(text, zero1 + comment2 + zero2 + polynomial2, two_series(c));
        const Reading r = Read_Fixture("xray_neutron_two_phases.rcf", &text);
        const std::string what = std::to_string(c.first) + "/" + std::to_string(c.second) + " '" + c.before_second +
                                 "'" + (c.bare ? " bare" : "");
        ASSERT_EQ(r.code, 0) << what << "\n" << r.Message_Text();
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(Pattern(k).Nba, 5) << what;
            EXPECT_EQ(Pattern(k).Nba_Sign, -1) << what;
            const int count = k == 1 ? c.first : c.second;
            for (int i = 1; i <= 24; ++i)
                EXPECT_FLOAT_EQ(Place(k, 13 + i), i <= count ? float(100 * k + i) : 0.0f)
                    << what << " pattern " << k << " coefficient " << i;
        }
        EXPECT_FLOAT_EQ(Place(2, 1), -0.02f) << what;  // its code goes by the file's FIX zero
        EXPECT_FLOAT_EQ(Place_Code(2, 14), 41.0f) << what;
        EXPECT_FLOAT_EQ(Place_Code(2, 15), 51.0f) << what;
        EXPECT_EQ(Ph(1).Nat, 1) << what;
        EXPECT_FLOAT_EQ(Slot(1, 1, 1), 0.5f) << what;  // the phases follow in their places
    }

    // Twelve coefficients of pattern 2 and the phase's name right under them: the name is read
    // as coefficients 13-18, and the message says so with the line of pattern 2's series.
    std::string text = base;
    const Case short_series{12, 12, "", true};
    replace(text, zero1 + comment2 + zero2 + polynomial2, two_series(short_series));
    replace(text, "!-------------------------------------------------------------------------------\n"
                  "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     2.10\n"
                  "!-------------------------------------------------------------------------------\n",
            "");
    const std::size_t first_line = text.find("\n 201.0 ");
    ASSERT_NE(first_line, std::string::npos);
    const auto series_line = std::count(text.begin(), text.begin() + std::ptrdiff_t(first_line) + 1, '\n') + 1;
    const Reading r = Read_Fixture("xray_neutron_two_phases.rcf", &text);
    EXPECT_EQ(r.code, 7) << r.Message_Text();
    const std::string message = r.Message_Text();
    EXPECT_NE(message.find("'Silicon standard'"), std::string::npos) << message;
    EXPECT_NE(message.find(" => Read as background coefficients 13-18 of pattern#  2, whose series begins at line " +
                           runtime::Format("(i6)", int(series_line))),
              std::string::npos)
        << message;
}

}  // namespace
