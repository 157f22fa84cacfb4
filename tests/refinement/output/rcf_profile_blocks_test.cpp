// The phase groups of the control-file writer read back by the control-file reader: for a
// table of phases (profile kinds, shift, size and strain models of several Laue classes,
// integrated intensities with domains and scale factors, TLS, special reflections,
// propagation vectors and soft constraints) the lines written, read and written again are the
// same and the reader stops exactly after them; fixed lines against gfortran-written lines
// (data/rcf_blocks/profile_lines.f90).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_further.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr int Out_Unit = 19;
constexpr int Patterns = 2;

Phase_Pattern_Record& Slots(int k) { return Per_Pattern_Block[std::size_t(k - 1)].Phase[0]; }
float& V(int k, int s) { return Slots(k).Profile_Value[std::size_t(s - 1)]; }
float& C(int k, int s) { return Slots(k).Profile_Code[std::size_t(s - 1)]; }

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "rcf_blocks" / name);
}

struct Profile_Groups : ::testing::Test {
    test_support::Scratch_Directory dir{"rcf_profile_groups"};

    void SetUp() override {
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        for (int k = 1; k <= Patterns; ++k) {
            Per_Pattern_Block[std::size_t(k - 1)] = Pattern_Record{};
            Slots(k) = Phase_Pattern_Record{};
        }
        Phase[0] = Phase_Record{};
        Phase[0].Last_Further_Slot = Standard_Profile_Slots;
        Phase[0].Laue = 1;
        Phase[0].Phase_Space_Group.Lattice_Type = "P";
        Special_Reflections = Special_Reflection_Table{};
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        Slots(1).Contribution = 1;
        Slots(1).Npr = 7;
        Fill_Values(1);
    }
    void TearDown() override {
        runtime::Close(RCF_Reader::Control_File_Unit);
        runtime::Close(Out_Unit);
    }

    // Values that every field of the layout keeps (three decimals, below 1) and differ from
    // slot to slot, codewords 10 s + 1; a triclinic cell.
    static void Fill_Values(int k) {
        for (int s = 1; s <= 400; ++s) {
            V(k, s) = 0.001f * float(s % 300) + 0.1f;
            C(k, s) = float(10 * s + 1);
        }
        V(k, 17) = 0.0f;  // Shape1 of a pseudo-Voigt is not a parameter
        Slots(k).Direct_Cell = {5.1f, 6.2f, 7.3f, 91.0f, 95.5f, 92.0f};
    }

    std::string Write_Groups(const std::string& name) {
        const fs::path path = dir.path() / name;
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Out_Unit, path.string(), o).ok());
        Refinement_Output::Write_RCF_Phase_Pattern_Groups(Process_Job, Out_Unit, 1);
        runtime::Close(Out_Unit);
        return test_support::Read_File(path);
    }

    // What the reader takes back from the file: the values, and the models it reads itself.
    static void Forget_Read_Values() {
        for (int k = 1; k <= Patterns; ++k) {
            Phase_Pattern_Record& r = Slots(k);
            r.Profile_Value.fill(0.0f);
            r.Profile_Code.fill(0.0f);
            r.Direct_Cell = {};
            r.PO_Axis_Direction = {};
            r.naxes = r.N_Int_steps = r.Num_ScaleFact = 0;
        }
        Phase_Record& ph = Phase[0];
        ph.Strain_Model = ph.Size_Model = ph.ModS = ph.Ext_Model = 0;
        ph.Cell_Info.clear();
        ph.Strain_Axis = ph.Size_Axis = ph.Shift_Axis = {};
        ph.Shift_Conditions = {};
        ph.Size_Conditions = {};
        ph.Propagation_Vectors = {};
        ph.Propagation_Vector_Codes = {};
        for (auto& d : ph.Distance_Constraint) d = Distance_Constraint_Record{};
        for (auto& a : ph.Angle_Constraint) a = Angle_Constraint_Record{};
        for (auto& m : ph.Moment_Constraint) m = Moment_Constraint_Record{};
        for (auto& name : ph.Further_Parameter_Name) name.clear();
        Special_Reflections = Special_Reflection_Table{};
    }

    // Written, read back by the phase's profile and soft-constraint readers, written again.
    void Round_Trip(const std::string& name, const std::function<void()>& after_reading = {}) {
        SCOPED_TRACE(name);
        const std::string first = Write_Groups(name + "_1.rcf");
        ASSERT_FALSE(first.empty());
        Forget_Read_Values();
        const int nvk = Phase[0].Nvk;
        // The file gives half the vectors when their opposites were added.
        if (Phase[0].Minus_K_Distinct == 'Y') Phase[0].Nvk = nvk / 2;
        ASSERT_TRUE(rcf_test::Open_Snippet_File(dir.path() / (name + "_in.rcf"), first + "NEXT\n"));
        RCF_Reader::Read_Phase_Profile_Block(Process_Job, 1);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Joined_Messages() << first;
        RCF_Reader::Read_Soft_Constraints(Process_Job, 1);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Joined_Messages() << first;
        EXPECT_EQ(rcf_test::Next_Control_Line("<end>"), "NEXT") << first;
        runtime::Close(RCF_Reader::Control_File_Unit);
        Phase[0].Nvk = nvk;
        if (after_reading) after_reading();
        EXPECT_EQ(Write_Groups(name + "_2.rcf"), first);
    }
};

// One phase set-up of the table: what differs from the constant-wavelength pseudo-Voigt phase.
struct Case {
    const char* name;
    std::function<void()> set;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"cw_pv_zero_shift_two_axes_lambda2",
         [] {
             Slots(1).Ph_Shift = 1;
             Per_Pattern_Block[0].Nor = 2;
             Slots(1).naxes = 2;
             Slots(1).PO_Axis_Direction[0] = {1, 0, 0};
             Slots(1).PO_Axis_Direction[1] = {0, 1, 1};
             C(1, 88) = 0.0f;  // the last fraction follows from the others
             Per_Pattern_Block[0].Lambda2_UVW = 1;
             Phase[0].Cell_Info = "#from the first pattern";
         }},
        {"cw_npr11_shift_rules_selective_size_general_strain",
         [] {
             Slots(1).Npr = 11;
             Phase[0].Sol = 1;
             Phase[0].ModS = -3;
             Phase[0].Shift_Conditions[0] = {1, 0, 0, 2, 1};
             Phase[0].Shift_Conditions[1] = {0, 1, 0, 2, 0};
             Phase[0].Shift_Conditions[2] = {1, 1, 1, 3, 1};
             Phase[0].Size_Model = -2;
             Phase[0].Size_Conditions[0] = {{1, 0, 0}, {1.0f, 0.0f, 0.0f, 2.0f, 1.0f}};
             Phase[0].Size_Conditions[1] = {{0, 0, 1}, {0.0f, 0.0f, 1.0f, 2.0f, 0.0f}};
             Phase[0].Str = 1;
         }},
        {"cw_npr12_triclinic_shift_size15_strain4_tetragonal",
         [] {
             Slots(1).Npr = 12;
             Phase[0].Sol = 1;
             Phase[0].ModS = 101;
             Phase[0].Size_Model = 15;
             Phase[0].Str = 4;
             Phase[0].Strain_Model = 5;
         }},
        {"cw_npr9_monoclinic_c_size17_strain_minus1_hexagonal",
         [] {
             Slots(1).Npr = 9;
             Phase[0].Sol = 1;
             Phase[0].ModS = -102;
             Phase[0].Size_Model = 17;
             Phase[0].Str = -1;
             Phase[0].Strain_Model = 12;
         }},
        {"cw_monoclinic_b_strain_orthorhombic_shift_needle_wright",
         [] {
             Phase[0].Sol = 1;
             Phase[0].ModS = 103;
             Phase[0].Size_Model = -1;
             Phase[0].Size_Axis = {0.0f, 0.0f, 1.0f};
             Phase[0].Str = 1;
             Phase[0].Strain_Model = 2;
             Per_Pattern_Block[0].Nor = 3;
             Slots(1).naxes = 1;
             Slots(1).N_Int_steps = 30;
             Slots(1).PO_Axis_Direction[0] = {0, 0, 1};
             C(1, 86) = 0.0f;
         }},
        {"cw_generalised_size_and_additional_strain",
         [] {
             Phase[0].Str = 3;
             Phase[0].Size_Model = 30;
         }},
        // With Str 2 or 3 the size is the quadratic form: no size-model line is written,
        // whatever the Size-Model, so that the reader stays in step.
        {"cw_quadratic_size_str2_with_selective_size_model",
         [] {
             Phase[0].Str = 2;
             Phase[0].Size_Model = -2;
             Phase[0].Size_Conditions[0] = {{1, 0, 0}, {1.0f, 0.0f, 0.0f, 2.0f, 1.0f}};
             Phase[0].Size_Conditions[1] = {{0, 0, 1}, {0.0f, 0.0f, 1.0f, 2.0f, 0.0f}};
         }},
        {"cw_additional_strain_str3_with_harmonic_size_model",
         [] {
             Phase[0].Str = 3;
             Phase[0].Size_Model = 17;
         }},
        {"cw_quadratic_size_str2_with_needle_size_model",
         [] {
             Phase[0].Str = 2;
             Phase[0].Size_Model = 1;
             Phase[0].Size_Axis = {0.0f, 0.0f, 1.0f};
         }},
        {"cw_axial_strain_and_cubic_shift",
         [] {
             Phase[0].Strain_Model = 7;
             Phase[0].Strain_Axis = {1.0f, 1.0f, 0.0f};
             Phase[0].Sol = 1;
             Phase[0].ModS = 114;
         }},
        {"cw_five_additional_strain_rhombohedral_shift_size21",
         [] {
             Phase[0].Strain_Model = 9;
             Phase[0].Sol = 1;
             Phase[0].ModS = 107;
             Phase[0].Size_Model = 21;
         }},
        // Size-Model values without named harmonics (23 and more but 30, -23 and less) still
        // have the six size coefficients the reader takes.
        {"cw_unnamed_size_model_23", [] { Phase[0].Size_Model = 23; }},
        {"cw_unnamed_size_model_minus30_harmonic_strain",
         [] {
             Phase[0].Size_Model = -30;
             Phase[0].Str = 4;
             Phase[0].Strain_Model = 3;
         }},
        {"cw_monoclinic_b_harmonic_strain_size16",
         [] {
             Phase[0].Str = 4;
             Phase[0].Strain_Model = 2;
             Phase[0].Size_Model = -16;
         }},
        {"tof_npr10_resolution_values_cubic_harmonic_strain",
         [] {
             Per_Pattern_Block[0].Uni = 1;
             Per_Pattern_Block[0].Res = 1;
             Slots(1).Npr = 10;
             V(1, 17) = 0.117f;
             auto& res = Per_Pattern_Block[0].Resolution;
             res.Sig2_i = 10.0f, res.Sig1_i = 20.0f, res.Sig0_i = 30.0f;
             res.Gamma2_i = 1.0f, res.Gamma1_i = 2.0f, res.Gamma0_i = 3.0f;
             res.Alpha0_i = 0.01f, res.Beta0_i = 0.02f, res.Alpha1_i = 0.03f, res.Beta1_i = 0.04f;
             res.Alpha0t_i = 0.05f, res.Beta0t_i = 0.06f, res.Alpha1t_i = 0.07f, res.Beta1t_i = 0.08f;
             Phase[0].Str = 4;
             Phase[0].Strain_Model = 13;
         }},
        {"tof_npr13_resolution_lists",
         [] {
             Per_Pattern_Block[0].Uni = 1;
             Per_Pattern_Block[0].Res = 1;
             Per_Pattern_Block[0].Resolution.Sigma_Gamma_List = true;
             Per_Pattern_Block[0].Resolution.Alpha_Beta_List = true;
             Slots(1).Npr = 13;
             V(1, 17) = 0.117f;
         }},
        {"integrated_eight_domains",
         [] {
             Slots(1).Irf = 4;
             Phase[0].N_Domains = 8;
             Phase[0].Ext_Model = 2;
         }},
        {"integrated_eight_scale_factors",
         [] {
             Job.Cry = 4;
             Slots(1).Num_ScaleFact = 8;
             Phase[0].Ext_Model = 1;
         }},
        {"rigid_body_tls_and_special_reflections_in_two_patterns",
         [] {
             Job.NPATT = 2;
             Profile_Groups::Fill_Values(2);
             Slots(2).Contribution = 1;
             Slots(2).Npr = 9;
             Per_Pattern_Block[1].Uni = 1;
             V(2, 17) = 0.117f;
             Phase[0].Jbt = 4;
             Phase[0].Furth = 3;
             Phase[0].Last_Further_Slot = Standard_Profile_Slots + 3;
             for (int i = 1; i <= 3; ++i)
                 Phase[0].Further_Parameter_Name[std::size_t(Standard_Profile_Slots + i - 1)] = "T" + std::to_string(i) + "_RB";
             Slots(1).Nsp_Ref = 2;
             Slots(2).Nsp_Ref = 1;
             Reserve_Special_Reflections(Process_Job, 2, 1, 2);
             Special_Reflections.At(1, 1, 1) = {1, 0, 0, 0};
             Special_Reflections.At(2, 1, 1) = {1, 1, -2, 0};
             Special_Reflections.At(1, 1, 2) = {0, 0, 3, 0};
         }},
        {"magnetic_vectors_chiral_fractions_soft_constraints",
         [] {
             Job.NPATT = 2;
             Profile_Groups::Fill_Values(2);  // the phase does not contribute to pattern 2, yet has its fraction
             Phase[0].Jbt = 1;
             Phase[0].Nvk = 2;
             Phase[0].Minus_K_Distinct = 'Y';
             Phase[0].Propagation_Vectors[0] = {0.1f, 0.2f, 0.3f};
             Phase[0].Propagation_Vector_Codes[0] = {0.0f, 21.0f, 0.0f};
             Phase[0].Propagation_Vectors[1] = {-0.1f, -0.2f, -0.3f};
             Phase[0].Chiral_Fractions_Given = true;
             Phase[0].Nat = 3;
             Atom[0].Atom = "Fe1";
             Atom[1].Atom = "O1";
             Atom[2].Atom = "O2";
             Phase[0].Dis = 1;
             Phase[0].Distance_Constraint[0].Dist_Labels = {"Fe1", "O1"};
             Phase[0].Distance_Constraint[0].Dist_Operator = 1;
             Phase[0].Distance_Constraint[0].Dist_Translation = {0.0f, 1.0f, 0.0f};
             Phase[0].Distance_Constraint[0].Dist_Value = 2.015f;
             Phase[0].Distance_Constraint[0].Dist_Sigma = 0.01f;
             Phase[0].Ang = 1;
             auto& a = Phase[0].Angle_Constraint[0];
             a.Angle_Labels = {"O1", "Fe1", "O2"};
             a.Angle_Operators = {1, -2};
             a.Angle_Translations = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, -1.0f};
             a.Angle_Value = 90.5f;
             a.Angle_Sigma = 0.5f;
             Phase[0].Mom_Constraints = 1;
             Phase[0].Moment_Constraint[0] = {"Fe", 4.5f, 0.01f};
         }},
    };
    return cases;
}

// The case's set-up, with the cell codes an integrated-intensity phase cannot have.
void Set_Case(const std::string& name) {
    for (const Case& c : Cases())
        if (name == c.name) c.set();
    // The cell of integrated intensities is not refined: the reader clears its codes.
    if (Slots(1).Irf == 4 || Job.Cry == 4)
        for (int s = 6; s <= 11; ++s) C(1, s) = 0.0f;
}

// Whether `block` stands in `lines` as consecutive lines.
bool Contains_Block(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    if (block.empty() || block.size() > lines.size()) return false;
    for (std::size_t i = 0; i + block.size() <= lines.size(); ++i)
        if (std::equal(block.begin(), block.end(), lines.begin() + std::ptrdiff_t(i))) return true;
    return false;
}

TEST_F(Profile_Groups, WrittenGroupsReadBackUnchanged) {
    for (const Case& c : Cases()) {
        SetUp();
        Set_Case(c.name);
        // Irf -1 is what the reader leaves for a magnetic phase with vectors.
        Round_Trip(c.name, [] {
            if (Phase[0].Jbt == 1)
                for (int k = 1; k <= Patterns; ++k)
                    if (Slots(k).Irf == -1) Slots(k).Irf = 0;
        });
        TearDown();
    }
}

// Lines whose formats matter, against the lines gfortran writes from the same values.
TEST_F(Profile_Groups, FixedLinesAsFortranWritesThem) {
    struct Expected {
        const char* case_name;
        const char* fixture;
        bool whole;  // the fixture is the whole text written
    };
    const Expected table[] = {
        {"integrated_eight_domains", "integrated_domains.txt", true},
        {"rigid_body_tls_and_special_reflections_in_two_patterns", "rigid_body_tls_special.txt", false},
        {"rigid_body_tls_and_special_reflections_in_two_patterns", "rigid_body_tof_special.txt", false},
        {"magnetic_vectors_chiral_fractions_soft_constraints", "magnetic_tail.txt", false},
        {"cw_npr11_shift_rules_selective_size_general_strain", "shift_and_size_rules.txt", false},
        {"cw_npr11_shift_rules_selective_size_general_strain", "shape_line.txt", false},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.fixture);
        SetUp();
        Set_Case(e.case_name);
        const std::vector<std::string> written = test_support::Split_Lines(Write_Groups(std::string(e.fixture)));
        const std::vector<std::string> expected = Fixture(e.fixture);
        ASSERT_FALSE(expected.empty());
        if (e.whole) EXPECT_EQ(written, expected);
        else EXPECT_TRUE(Contains_Block(written, expected)) << test_support::Read_File(dir.path() / e.fixture);
        TearDown();
    }
}

// Str1-3 and LorSiz are written as stored, or as 0 where the strain or size lines of the
// phase carry them.
TEST_F(Profile_Groups, StrainAndSizeValuesOfTheProfileLines) {
    struct Row {
        int str, strain_model, size_model;
        bool str_kept, lorsiz_kept;
    };
    const Row rows[] = {
        {0, 0, 0, true, true},    {1, 0, -1, true, true},   {1, 5, 14, false, true},
        {3, 3, 15, true, false},  {2, 0, 17, false, false}, {4, 0, -9, false, false},
        {-1, 12, -10, false, true}, {0, 7, -2, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Str " << r.str << " Strain-Model " << r.strain_model << " Size-Model "
                                        << r.size_model);
        SetUp();
        Phase[0].Str = r.str;
        Phase[0].Strain_Model = r.strain_model;
        Phase[0].Size_Model = r.size_model;
        const std::vector<std::string> lines = test_support::Split_Lines(Write_Groups("clearing.rcf"));
        ASSERT_GE(lines.size(), 7u);
        // Str1-3 after Scale, Shape1 and Bov (G12.5, 2F10.5); their codes in the same columns.
        EXPECT_EQ(lines[2].substr(32, 30), r.str_kept ? "   0.11800   0.11900   0.12000" : "   0.00000   0.00000   0.00000");
        EXPECT_EQ(lines[3].substr(32, 30), r.str_kept ? "   181.000   191.000   201.000" : "     0.000     0.000     0.000");
        // LorSiz is the seventh F11.6 field, its code the seventh F11.3.
        EXPECT_EQ(lines[5].substr(66, 11), r.lorsiz_kept ? "   0.151000" : "   0.000000");
        EXPECT_EQ(lines[6].substr(66, 11), r.lorsiz_kept ? "    511.000" : "      0.000");
        TearDown();
    }
}

// A group for each pattern the phase contributes to, numbered by the pattern, none for the
// others.
TEST_F(Profile_Groups, GroupsOnlyForContributingPatterns) {
    Job.NPATT = 3;
    Per_Pattern_Block[2] = Pattern_Record{};
    Per_Pattern_Block[2].Phase[0] = Slots(1);
    std::vector<std::string> headers;
    for (const std::string& line : test_support::Split_Lines(Write_Groups("patterns.rcf")))
        if (line.rfind("!------->", 0) == 0) headers.push_back(line);
    EXPECT_EQ(headers, (std::vector<std::string>{"!-------> Profile Parameters for Pattern #  1",
                                                 "!-------> Profile Parameters for Pattern #  3"}));
    Per_Pattern_Block[2] = Pattern_Record{};
}

// The title of the additional pair of profile values by the phase's Npr and the pattern's Job,
// and the text that ends its values line.
TEST_F(Profile_Groups, AdditionalProfilePairTitles) {
    struct Row {
        int npr, job;
        const char* title;  // empty: no such lines
        const char* ending;
    };
    const Row rows[] = {
        {12, 0, "!Additional asymmetry parameters (S_L, D_L)", "            Shape: Shp1 CShp1 & Shp2 CShp2"},
        {12, -1, "!Absorption correction parameters", "            ABS: ABSCOR1  ABSCOR2"},
        {4, 0, "!Additional shape parameters", "            Shape: Shp1 CShp1 & Shp2 CShp2"},
        {9, -1, "!Absorption correction parameters", "            ABS: ABSCOR1  ABSCOR2"},
        {7, -1, "", ""},
        {5, 0, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Npr " << r.npr << " Job " << r.job);
        SetUp();
        Slots(1).Npr = r.npr;
        Per_Pattern_Block[0].Job = r.job;
        const std::vector<std::string> lines = test_support::Split_Lines(Write_Groups("pair.rcf"));
        const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("!Additional", 0) == 0 || l.rfind("!Absorption", 0) == 0;
        });
        if (*r.title == '\0') {
            EXPECT_TRUE(at == lines.end());
        } else {
            ASSERT_TRUE(at != lines.end() && at + 1 != lines.end());
            EXPECT_EQ(*at, r.title);
            EXPECT_EQ(*(at + 1), "   0.14100  411.00   0.14200  421.00" + std::string(r.ending));
        }
        TearDown();
    }
}

// The instrumental values of a time-of-flight resolution file plus the phase's shifts, each
// line in its place of the group.
TEST_F(Profile_Groups, TimeOfFlightResolutionLines) {
    Set_Case("tof_npr10_resolution_values_cubic_harmonic_strain");
    const std::vector<std::string> written = test_support::Split_Lines(Write_Groups("tof.rcf"));
    const std::vector<std::string> expected = Fixture("tof_resolution_lines.txt");
    ASSERT_EQ(expected.size(), 4u);
    // Each follows the comment of its block.
    const char* comments[] = {"!     Sig-2      Sig-1      Sig-0        Xt         Yt         Z1      Z0      Size-Model",
                              "!    Gam-2     Gam-1     Gam-0     LStr       LSiz  ",
                              "!      Pref1      Pref2        alph0       beta0       alph1       beta1",
                              "!     alph0t      beta0t      alph1t      beta1t"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(comments[i]);
        EXPECT_TRUE(Contains_Block(written, {comments[i], expected[i]})) << test_support::Read_File(dir.path() / "tof.rcf");
    }
}

}  // namespace
