// The VESTA scene file: the whole file against a fixture laid out from the file's description
// (data/outside_inputs/vesta.txt), the keywords of the comments, and the names it imports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"

namespace {

using namespace outside_inputs_test;
using Refinement_Output::Write_VESTA_File;

// Runs on the job kept by Outside_Inputs_Job. Each test fills the model first and then writes the
// scene, so a change made after Write_VESTA_File has no effect on the lines it checks.
struct Vesta_File : Outside_Inputs_Job {
    // Fills the first three atom slots in the order Fe1, Fe2, O1. The tests attach their comments
    // by that position, so the order must stay: Atom[2] is the oxygen, and Atom[3] is the first
    // atom of a second phase.
    void Set_Oxide() {
        Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f},
                  {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
                   {"Fe2", "FE", 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 1},
                   {"O1", "O", 0.3f, 0.1f, 0.2f, 0.5f, 1.0f, 2}});
    }
    static std::string Line_After(const std::vector<std::string>& lines, const std::string& keyword) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == keyword) return lines[i + 1];
        return "<none>";
    }
};

TEST_F(Vesta_File, WholeFileWithBondsPolyhedraAndBox) {
    Set_Oxide();
    Atom[0].Atom_Comment = "# CONN Fe O 0.0 2.2";
    Atom[1].Atom_Comment = "# POLY Fe";
    // Lower case here and in the box remark, upper case on the two lines above, so both spellings
    // of the keywords are run.
    Atom[2].Atom_Comment = "# conn O Fe 0.0 2.5";
    Phase[0].Cell_Info = "# box  -0.2 1.2 -0.2 1.2 -0.2 1.2";
    Write_VESTA_File(Refinement_Model::Process_Job);
    EXPECT_EQ(File("abc.vesta"), Fixture("vesta.txt"));
    EXPECT_TRUE(No_Temporary_Files());
}

TEST_F(Vesta_File, WithoutKeywordsTheDefaults) {
    Set_Oxide();
    Atom[0].Atom_Comment = "# CONN Fe O 0.0 2.2";
    Phase[0].Cell_Info = "# a plain remark";
    // Comments of a second phase have no effect.
    Job.Nph = 2;
    Set_Phase(2, "P 1", {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, {{"Fe9", "FE", 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1}});
    Atom[3].Atom_Comment = "# POLY Fe CONN Fe Fe 0.0 3.0";
    Phase[1].Cell_Info = "# BOX 0 1 0 1 0 1";
    Write_VESTA_File(Refinement_Model::Process_Job);
    const auto lines = File("abc.vesta");
    EXPECT_EQ(Line_After(lines, "BOUND"), "    -0.1      1.1      -0.1      1.1      -0.1     1.1 ");
    EXPECT_EQ(Line_After(lines, "SBOND"), "  1  Fe  O   0.0 2.2  0  1  0  0  1");
    // The row of zeros comes straight after the first bond, which shows that the CONN of phase 2
    // added none.
    EXPECT_EQ(Line_After(lines, "  1  Fe  O   0.0 2.2  0  1  0  0  1"), "  0 0 0 0");
    EXPECT_EQ(lines.back(), "POLYS  0");
}

TEST_F(Vesta_File, ImportedNamesAreTheFilesWritten) {
    Set_Oxide();
    // The structure name has a number only with several patterns and Cry 0, and it is that of the
    // first active pattern: with pattern 1 switched off, abc_2.cif. Itypdata 2 changes the density
    // name alone, to abc_dens.pgrid.
    struct Case {
        int npatt, cry;
        bool pattern1_active;
        int itypdata;
        const char* structure;
        const char* density;
    } cases[] = {
        {1, 0, true, 0, "abc.cif", "+1.000000E+000 abc.pgrid"},
        {3, 0, true, 0, "abc_1.cif", "+1.000000E+000 abc.pgrid"},
        {3, 0, false, 0, "abc_2.cif", "+1.000000E+000 abc.pgrid"},
        {3, 1, true, 0, "abc.cif", "+1.000000E+000 abc.pgrid"},
        {1, 0, true, 2, "abc.cif", "+1.000000E+000 abc_dens.pgrid"},
    };
    for (const Case& c : cases) {
        Job.NPATT = c.npatt;
        Job.Cry = c.cry;
        Per_Pattern_Block[0].Pattern_Flag = c.pattern1_active ? 1 : 0;
        Per_Pattern_Block[0].Phase[0].Itypdata = c.itypdata;
        Write_VESTA_File(Refinement_Model::Process_Job);
        const auto lines = File("abc.vesta");
        EXPECT_EQ(Line_After(lines, "IMPORT_STRUCTURE"), c.structure) << c.npatt << " " << c.cry;
        EXPECT_EQ(Line_After(lines, "IMPORT_DENSITY 1"), c.density);
    }
}

TEST_F(Vesta_File, PhaseWithoutAtoms) {
    Set_Phase(1, "P 1", {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, {});
    Write_VESTA_File(Refinement_Model::Process_Job);
    const auto lines = File("abc.vesta");
    // With no atoms the bond list is still written, as its closing row of zeros alone.
    EXPECT_EQ(Line_After(lines, "SBOND"), "  0 0 0 0");
    EXPECT_EQ(lines.back(), "POLYS  0");
}

}  // namespace
