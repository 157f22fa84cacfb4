// The Superflip and EDMA inputs: both whole files against lines written by gfortran
// (data/outside_inputs/superflip_edma.f90), the species names and rounded counts of the
// composition, centred groups and two-phase jobs, the names of multi-pattern jobs, and the
// text replacement of the operator lines.
#include "refinement/output/superflip_edma_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"

namespace {

using namespace outside_inputs_test;
using Refinement_Output::Replace_All_Occurrences;
using Refinement_Output::Write_Edma_Input_File;
using Refinement_Output::Write_Superflip_Input_File;

struct Charge_Flipping : Outside_Inputs_Job {
    void Set_Oxide() {
        Set_Species(1, 1, "Fe");
        Set_Species(1, 2, "O");
        Set_Phase(1, "P 21/c", {5.1234f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f},
                  {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
                   {"O1", "O", 0.0f, 0.0f, 0.0f, 0.6f, 0.5f, 2},
                   {"O2", "O", 0.25f, 0.3f, 0.61f, 0.6f, 0.95f, -2}});
    }
    static std::string Line_Starting(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& l : lines)
            if (l.rfind(key, 0) == 0) return l;
        return "<none>";
    }
    static std::string Padded48(std::string text) {
        text.resize(48, ' ');
        return text;
    }
    static std::vector<std::string> Symmetry_Block(const std::vector<std::string>& lines) {
        std::vector<std::string> block;
        bool in = false;
        for (const std::string& l : lines) {
            if (l == "endsymmetry") break;
            if (in) block.push_back(l);
            if (l == "symmetry") in = true;
        }
        return block;
    }
};

TEST_F(Charge_Flipping, WholeFiles) {
    Set_Oxide();
    Write_Superflip_Input_File(Refinement_Model::Process_Job, 1);
    Write_Edma_Input_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(File("abc.spf"), Fixture("superflip.txt"));
    EXPECT_EQ(File("edma.input"), Fixture("edma.txt"));
    EXPECT_TRUE(No_Temporary_Files());
}

TEST_F(Charge_Flipping, SpeciesNamesAndRoundedCounts) {
    struct Case {
        const char* first;
        const char* second;
        float second_occ;  // of O2, a general position of 4
        const char* composition;
    } cases[] = {
        {"fe", "o", 0.95f, "composition   Fe4  O6"},
        {"FE+3", "O-2", 0.95f, "composition   Fe+34  O-26"},
        {"Fe", "CL", 0.9975f, "composition   Fe4  Cl6"},   // 2 + 3.99 = 5.99
        {"Fe", "O", 0.125f, "composition   Fe4  O3"},     // 2 + 0.5 = 2.5, halves away from zero
    };
    for (const Case& c : cases) {
        Set_Oxide();
        Set_Species(1, 1, c.first);
        Set_Species(1, 2, c.second);
        Atom[2].Param[4] = c.second_occ;
        Write_Superflip_Input_File(Refinement_Model::Process_Job, 1);
        Write_Edma_Input_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Line_Starting(File("abc.spf"), "composition"), c.composition) << c.first << " " << c.second;
        EXPECT_EQ(Line_Starting(File("edma.input"), "composition"), c.composition);
    }
}

// A C-centred phase 1 lists its centring copies (Multip lines) and counts its lattice points;
// a second phase in another lattice changes nothing.
TEST_F(Charge_Flipping, CentredGroupAndSecondPhase) {
    Set_Species(1, 1, "Cu");
    Set_Phase(1, "C 2/m", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {{"Cu1", "CU", 0.0f, 0.0f, 0.0f, 0.5f, 0.25f, 1}});
    Job.Nph = 2;
    Set_Species(1, 2, "O");
    Set_Phase(2, "F m -3 m", {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f}, {{"O9", "O", 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 2}});
    Write_Superflip_Input_File(Refinement_Model::Process_Job, 1);
    const auto lines = File("abc.spf");
    EXPECT_EQ(Line_Starting(lines, "composition"), "composition   Cu2");
    EXPECT_EQ(Line_Starting(lines, "# Space group"), "# Space group  C 2/m");
    const auto block = Symmetry_Block(lines);
    ASSERT_EQ(block.size(), 8u);
    EXPECT_EQ(block[4], Padded48("x+1/2  y+1/2  z"));
    for (const std::string& l : block) EXPECT_EQ(l.size(), 48u);
}

TEST_F(Charge_Flipping, PhaseWithoutAtoms) {
    Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {});
    Write_Superflip_Input_File(Refinement_Model::Process_Job, 1);
    Write_Edma_Input_File(Refinement_Model::Process_Job, 1);
    for (const char* name : {"abc.spf", "edma.input"})
        EXPECT_EQ(Line_Starting(File(name), "#composition"), "#composition C62 H46 N14 (cell content !)") << name;
}

// Pattern 2 of three at |Fou| = 7: the files carry the pattern number, describe pattern 2's
// species and read the structure-factor file written for pattern 2.
TEST_F(Charge_Flipping, NamesOfMultiPatternJobs) {
    Set_Oxide();
    Job.NPATT = 3;
    Job_File_State.Pattern_File_Numbering = true;
    Set_Species(2, 1, "Mn");
    Set_Species(2, 2, "S");
    Write_Superflip_Input_File(Refinement_Model::Process_Job, 2);
    Write_Edma_Input_File(Refinement_Model::Process_Job, 2);
    EXPECT_FALSE(fs::exists("abc.spf"));
    EXPECT_FALSE(fs::exists("edma.input"));
    const auto spf = File("abc_2.spf");
    EXPECT_EQ(Line_Starting(spf, "fbegin"), "fbegin  abc_2.fou");
    EXPECT_EQ(Line_Starting(spf, "composition"), "composition   Mn4  S6");
    EXPECT_EQ(Line_Starting(File("edma_2.input"), "composition"), "composition   Mn4  S6");
}

TEST_F(Charge_Flipping, ReplaceAllOccurrences) {
    struct Case {
        const char* text;
        const char* old_text;
        const char* new_text;
        std::size_t length;
        const char* result;
    } cases[] = {
        {"-x+1/2,y,-z", ",", "  ", 16, "-x+1/2  y  -z   "},
        {"a,b,c", ",", "  ", 6, "a  b  "},          // cut to the fixed length
        {"x,,y", ",", "  ", 8, "x    y  "},
        {"a, b", ", ", ";", 6, "a; b  "},           // compared with its blank, skipped without it
        {"a,b", ",", ",,", 8, "a,,b    "},          // a new text that holds the old one: one pass
        {"abc", "", "x", 4, "abc "},
        {"", ",", "  ", 3, "   "},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Replace_All_Occurrences(text, c.old_text, c.new_text, c.length);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.old_text;
    }
}

}  // namespace
