// Scene files of the magnetic domains of a phase: the two domains of a set with translations
// against files laid out by gfortran (data/scene/scene_files.f90); TWIN domains write nothing;
// a set without translations keeps the positions; basis-function atoms under every operator.
#include "refinement/output/final_output.hpp"
#include "refinement/output/scene_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Write_Magnetic_Domain_Scenes;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "scene" / name);
}

void Set_Atom(int slot, const char* label, const Real3& x, const char* comment, int vek, const Real3& re, const Real3& im) {
    Atom_Record& a = Atom[std::size_t(slot - 1)];
    a.Atom = label;
    a.Typ = "MFE3";
    a.Param[0] = x[0];
    a.Param[1] = x[1];
    a.Param[2] = x[2];
    a.Atom_Comment = comment;
    a.N_t = 1;
    a.Mag = 1;
    a.Vek = vek;
    for (std::size_t k = 0; k < 3; ++k) {
        a.Param[5 + k] = re[k];
        a.Param[8 + k] = im[k];
    }
}

struct Domain_Scenes : ::testing::Test {
    test_support::Scratch_Directory dir{"domain_scenes", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Control_File_Code = "job";
        Phase_Record& p = Phase[0];
        p.Phase_Name = "Dom test";
        p.Jbt = 1;
        p.Cen = 2;  // the stored lines are written once all the same
        p.Space_Group_Symbol = "P 1";
        p.Nat = 2;
        p.Nvk = 4;
        p.Minus_K_Distinct = 'Y';
        p.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        p.Propagation_Vectors[1] = {0.0f, 0.5f, 0.0f};
        p.Propagation_Vectors[2] = {-0.5f, 0.0f, 0.0f};
        p.Propagation_Vectors[3] = {0.0f, -0.5f, 0.0f};
        p.N_Symmetry_Lines = 2;
        p.Symmetry_Lines[0] = "SYMM x,y,z";
        p.Symmetry_Lines[1] = "MSYM u,v,w,0.0";
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f}, p.Cell, "A");
        // Two atoms on one site keep their own atom lines; the envelope of the first holds for both.
        Set_Atom(1, "Fe1", {0.1f, 0.2f, 0.3f}, "# ENVELOP 0.3 0.3 0.5", -2, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f});
        Set_Atom(2, "Fe2", {0.1f, 0.2f, 0.3f}, "# COLOR CYAN POLY Fe", 0, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        p.N_Domains = 2;
        p.Domain_Slot = 1;
        Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
        set.N_Domains = 2;
        set.Translations = true;
        set.Domain[0].Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        set.Domain[1].Matrix = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        set.Domain[1].Translation = {0.5f, 0.0f, 0.0f};
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
};

TEST_F(Domain_Scenes, DomainsWithTranslations) {
    Write_Magnetic_Domain_Scenes(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("job_ph1_dom1.scn"), Fixture("domain_1.scn"));
    EXPECT_EQ(test_support::Read_Lines("job_ph1_dom2.scn"), Fixture("domain_2.scn"));
    // Written whole: no temporary file is left.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().extension(), ".scn") << e.path();
}

// MAGDOM lines only: the positions stay, the moments turn.
TEST_F(Domain_Scenes, DomainsWithoutTranslationsKeepThePositions) {
    Job.Magnetic_Domain_Set[0].Translations = false;
    Job.Magnetic_Domain_Set[0].Domain[1].Translation = {};
    Write_Magnetic_Domain_Scenes(Process_Job, 1);
    std::vector<std::string> expected = Fixture("domain_2.scn");
    for (std::string& line : expected)
        if (line.rfind("MATOM ", 0) == 0) line.replace(20, 27, "  0.10000  0.20000  0.30000");
    EXPECT_EQ(test_support::Read_Lines("job_ph1_dom2.scn"), expected);
}

TEST_F(Domain_Scenes, TwinDomainsWriteNothing) {
    Job.Magnetic_Domain_Set[0].Twin = true;
    Write_Magnetic_Domain_Scenes(Process_Job, 1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Isy -2 with four operators: four atom and moment lines per magnetic atom, labelled _1 .. _4,
// the moments turned by the domain matrix; an atom without a moment gives none.
TEST_F(Domain_Scenes, BasisFunctionAtoms) {
    Phase_Record& p = Phase[0];
    p.Isy = -2;
    p.Space_Group_Symbol = "P 2/m";
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 2/m", p.Phase_Space_Group);
    ASSERT_GE(int(p.Phase_Space_Group.SYMOP.size()), 4);
    p.Nsym = 4;
    p.N_Bas = 1;
    p.Nat = 3;
    for (int op = 0; op < 4; ++op) Job.Basis_Real[0][std::size_t(op)][0] = {0.0f, 0.0f, 1.0f};
    Atom[0].Param[5] = 2.0f;  // C1 of Fe1
    Atom[1].N_t = 2;          // Fe2 without moment
    Set_Atom(3, "Fe3", {0.0f, 0.5f, 0.0f}, "", 1, {1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    Write_Magnetic_Domain_Scenes(Process_Job, 1);
    const auto lines = test_support::Read_Lines("job_ph1_dom2.scn");
    std::vector<std::string> labels, moments;
    for (const std::string& l : lines) {
        if (l.rfind("MATOM ", 0) == 0) labels.push_back(l.substr(6, 10));
        if (l.rfind("SKP ", 0) == 0) moments.push_back(l.substr(12, 33));
    }
    const std::vector<std::string> expected_labels = {"Fe1_1     ", "Fe1_2     ", "Fe1_3     ", "Fe1_4     ",
                                                      "Fe3_1     ", "Fe3_2     ", "Fe3_3     ", "Fe3_4     "};
    EXPECT_EQ(labels, expected_labels);
    ASSERT_EQ(moments.size(), 8u);
    // The basis vector (0, 0, 1) is left in place by the fourfold about z: 2 and 1.5 along c.
    EXPECT_EQ(moments[0], "  2  1  0.00000  0.00000  2.00000");
    EXPECT_EQ(moments[4], "  1  1  0.00000  0.00000  1.50000");
    EXPECT_EQ(lines[10], "SYMM  x,y,z");
    EXPECT_EQ(lines[11], "MSYM  u,v,w,0.0");
}

}  // namespace
