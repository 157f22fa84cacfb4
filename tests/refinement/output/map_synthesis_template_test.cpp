// The map-synthesis input template: the whole file against lines written by gfortran
// (data/outside_inputs/map_synthesis.f90), the synthesis and format lines by Fou and Jbt, the
// names of multi-pattern jobs, and the chemical occupancies beside mixed, partial and empty first
// sites.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"

namespace {

using namespace outside_inputs_test;
using Refinement_Output::Write_Map_Synthesis_Template;

struct Map_Synthesis : Outside_Inputs_Job {
    void Set_Oxide() {
        Set_Phase(1, "P 21/c", {5.1234f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f},
                  {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
                   {"O1", "O", 0.0f, 0.0f, 0.0f, 0.6f, 0.5f, 2},
                   {"O2", "O", 0.25f, 0.3f, 0.61f, 0.6f, 0.8f, 2}});
    }
    // Writes the template (Fou 4) and returns the occupancy column of its atom lines.
    std::vector<std::string> Written_Occupancies() {
        Per_Pattern_Block[0].Fou = 4;
        Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1);
        std::vector<std::string> occupancies;
        for (const std::string& l : File("abc.inp"))
            if (l.substr(0, 4) == "Atom") occupancies.push_back(l.substr(l.size() - 10));
        return occupancies;
    }
    static std::string Line_After(const std::vector<std::string>& lines, const std::string& comment) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == comment) return lines[i + 1];
        return "<none>";
    }
};

TEST_F(Map_Synthesis, WholeFileOfOnePatternJob) {
    Set_Oxide();
    Per_Pattern_Block[0].Fou = 4;
    Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(File("abc.inp"), Fixture("map_synthesis.txt"));
    EXPECT_TRUE(No_Temporary_Files());
    for (const std::string& l : Listing()) EXPECT_EQ(l.find("Warning"), std::string::npos) << l;
}

TEST_F(Map_Synthesis, SynthesisAndFormatBySignOfFouAndPhaseKind) {
    struct Case {
        int fou, jbt;
        const char* synthesis;
        const char* form;  // the line after the format comment
    } cases[] = {
        {-4, 0, "Fourier Diff ", "Form    h k l fo fc phase"},
        {4, 0, "Fourier Fobs ", "Form    h k l fo fc phase"},
        {3, 0, "Fourier Fobs ", "Form    h k l   A  B  fo "},
        {-3, 0, "Fourier Diff ", "Form    h k l   A  B  fo "},
        {5, 0, "Fourier Fobs ", "  ! List distances"},
        {-6, 0, "Fourier Diff ", "  ! List distances"},
        {-4, 2, "Fourier Patt FOSQ", "Form    h k l fo fc phase"},
        {5, -3, "Fourier Patt FOSQ", "  ! List distances"},
    };
    Set_Oxide();
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Fou = c.fou;
        Phase[0].Jbt = c.jbt;
        Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1);
        const auto lines = File("abc.inp");
        EXPECT_EQ(Line_After(lines, "  ! Type of Fourier synthesis "), c.synthesis) << c.fou << " " << c.jbt;
        EXPECT_EQ(Line_After(lines, "  ! Format of the Fourier-reflection file"), c.form) << c.fou << " " << c.jbt;
    }
}

TEST_F(Map_Synthesis, NamesOfMultiPatternJobs) {
    Set_Oxide();
    struct Case {
        int npatt, pattern;
        const char* inp;
        const char* fou_line;
    } cases[] = {
        {1, 1, "abc.inp", "File  fou abc.fou"},
        {3, 2, "abc_2.inp", "File  fou abc_2.fou"},
        {12, 12, "abc_12.inp", "File  fou abc_12.fou"},
    };
    for (const Case& c : cases) {
        Job.NPATT = c.npatt;
        Job_File_State.Pattern_File_Numbering = c.npatt > 1;  // as the job driver switches it on
        Per_Pattern_Block[std::size_t(c.pattern - 1)].Fou = 3;
        Write_Map_Synthesis_Template(Refinement_Model::Process_Job, c.pattern);
        ASSERT_TRUE(fs::exists(c.inp)) << c.inp;
        EXPECT_EQ(Line_After(File(c.inp), "  ! Name of the Fourier-reflection file"), c.fou_line);
    }
}

TEST_F(Map_Synthesis, PhaseWithoutAtoms) {
    Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {});
    Per_Pattern_Block[0].Fou = 5;
    Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1);
    const auto lines = File("abc.inp");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[5].substr(0, 4), "Cell");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "  ! Space group symbol");
    EXPECT_EQ(Line_After(lines, "  ! Peak search "), "Scan   5");
    for (const std::string& l : lines) EXPECT_NE(l.substr(0, 4), "Atom");
}

// Atoms 1 and 2 share a site with 0.7 and 0.3 of it; atom 3 on a site of half the general
// multiplicity with the control-file occupancy 0.25 is half occupied.
TEST_F(Map_Synthesis, MixedFirstSiteKeepsEachPart) {
    Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f},
              {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 1},
               {"Mn1", "MN", 0.1f, 0.2f, 0.3f, 0.5f, 0.3f, 2},
               {"O1", "O", 0.5f, 0.0f, 0.0f, 0.5f, 0.25f, 3}});
    EXPECT_EQ(Written_Occupancies(), (std::vector<std::string>{"   0.70000", "   0.30000", "   0.50000"}));
}

// A first site that is not full or empty: each atom keeps its own chemical occupancy (O2's
// control-file 0.8 stays 0.80000), no warning, never a division by zero.
TEST_F(Map_Synthesis, FirstSiteNotFullOrEmptyScalesNoOtherAtom) {
    struct Case {
        float first_occ;
        const char* first;  // the occupancy written for Fe1
    } cases[] = {{0.9f, "   0.90000"}, {0.0f, "   0.00000"}};
    for (const Case& c : cases) {
        Set_Oxide();
        Atom[0].Param[4] = c.first_occ;
        Per_Pattern_Block[0].Fou = 4;
        runtime::Close(Listing_Unit);
        runtime::Open(Listing_Unit, "listing.out", {runtime::Status::Replace, runtime::Access::Write});
        Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1);
        const auto lines = File("abc.inp");
        EXPECT_EQ(Line_After(lines, "  ! Atoms in the asymmetric unit "), "  ! Chemical occupancies: 1 for a fully occupied site");
        ASSERT_GE(lines.size(), 12u);
        EXPECT_EQ(lines[9].substr(lines[9].size() - 10), c.first);
        EXPECT_EQ(lines[10].substr(lines[10].size() - 10), "   1.00000");
        EXPECT_EQ(lines[11].substr(lines[11].size() - 10), "   0.80000");
        EXPECT_TRUE(Listing().empty());
    }
}

// Corundum (R -3 c, general multiplicity 36) as a control file gives it: Al on 12c with Occ
// 0.33333 (a third to five digits) and O on 18e with 0.5 are both full sites, written 1.00000;
// Al at 0.11111 is a third of its site, to the digits its source gives.
TEST_F(Map_Synthesis, ChemicalOccupanciesKeepTheDigitsOfTheirSource) {
    const struct {
        float al;
        const char* written;
    } cases[] = {{0.33333f, "   1.00000"}, {0.11111f, "   0.33333"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.al);
        Set_Phase(1, "R -3 c", {4.7602f, 4.7602f, 12.9933f, 90.0f, 90.0f, 120.0f},
                  {{"Al1", "AL", 0.0f, 0.0f, 0.35216f, 0.3f, c.al, 1}, {"O1", "O", 0.30624f, 0.0f, 0.25f, 0.4f, 0.5f, 2}});
        EXPECT_EQ(Written_Occupancies(), (std::vector<std::string>{c.written, "   1.00000"}));
    }
}

TEST_F(Map_Synthesis, OpenFailureStopsWithTheJobMessage) {
    Set_Oxide();
    Job.Control_File_Code = "no_such_directory/abc";
    EXPECT_THROW(Write_Map_Synthesis_Template(Refinement_Model::Process_Job, 1), Refinement_Model::Refinement_Stop);
    EXPECT_TRUE(Job_Error);
    EXPECT_EQ(Job_Error_Message, " => Error opening file: no_such_directory/abc.inp Unit:21");
}

}  // namespace
