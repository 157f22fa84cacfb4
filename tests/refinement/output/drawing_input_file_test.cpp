// The structure-drawing input: both dialects against lines written by gfortran
// (data/outside_inputs/drawing.f90), the inversion and centring lines by lattice, the title's
// width, and the per-phase name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"

namespace {

using namespace outside_inputs_test;
using Refinement_Output::Write_Drawing_Input_File;

// Writes the drawing input of hand-made phases and compares it with stored files or with single
// expected lines. Each test fills phases through Set_Phase, picks the dialect with the phase's Jvi
// (1 or 2), calls Write_Drawing_Input_File and reads back abc<phase>.sch. Dupl_Lines keeps the
// DUPL lines in file order, so their sequence is compared as well as their text.
struct Drawing_Input : Outside_Inputs_Job {
    static std::vector<std::string> Dupl_Lines(const std::vector<std::string>& lines) {
        std::vector<std::string> dupl;
        for (const std::string& l : lines)
            if (l.rfind("DUPL", 0) == 0) dupl.push_back(l);
        return dupl;
    }
};

TEST_F(Drawing_Input, BothDialects) {
    Job.Nph = 2;
    Set_Phase(1, "C 2/m", {4.68f, 3.42f, 5.13f, 90.0f, 99.5f, 90.0f},
              {{"Cu1", "CU", 0.25f, 0.25f, 0.0f, 0.5f, 0.5f, 1}, {"O1", "O", 0.0f, 0.42f, 0.25f, 0.5f, 0.5f, 2}});
    Phase[0].Phase_Name = "Copper oxide phase";
    Phase[0].Jvi = 1;
    Set_Phase(2, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f},
              {{"Fe", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
               {"O1", "O", 0.3f, 0.1f, 0.2f, 0.5f, 1.0f, 2},
               {"Fe12", "FE", 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1}});
    Phase[1].Phase_Name = "Iron phase";
    Phase[1].Jvi = 2;
    Write_Drawing_Input_File(Refinement_Model::Process_Job, 1);
    Write_Drawing_Input_File(Refinement_Model::Process_Job, 2);
    EXPECT_EQ(File("abc1.sch"), Fixture("drawing_atoms.txt"));
    EXPECT_EQ(File("abc2.sch"), Fixture("drawing_struplo.txt"));
    EXPECT_TRUE(No_Temporary_Files());
    // Atoms of all phases share one array: phase 1 takes indices 0 and 1, so index 2 is the first
    // atom of phase 2.
    EXPECT_EQ(Atom[2].Atom, "Fe");  // the label itself is not changed
}

TEST_F(Drawing_Input, InversionAndCentringLines) {
    struct Case {
        const char* symbol;
        std::vector<std::string> dupl;
    } cases[] = {
        {"P 21 21 21", {}},
        {"P -1", {"DUPL  1-X,1-Y,1-Z"}},
        {"A m m 2", {"DUPL X, 1/2+Y, 1/2+Z    "}},
        {"B 1 1 2/b", {"DUPL  1-X,1-Y,1-Z", "DUPL 1/2+X, Y, 1/2+Z    "}},
        {"I 4/m m m", {"DUPL  1-X,1-Y,1-Z", "DUPL 1/2+X, 1/2+Y, 1/2+Z"}},
        {"R -3 m", {"DUPL  1-X,1-Y,1-Z", "DUPL 1/3+X, 2/3+Y, 2/3+Z", "DUPL 2/3+X, 1/3+Y, 1/3+Z"}},
        {"F d d 2", {"DUPL X, 1/2+Y, 1/2+Z    ", "DUPL 1/2+X, Y, 1/2+Z    ", "DUPL 1/2+X, 1/2+Y, Z    "}},
    };
    for (const Case& c : cases) {
        // One cell and no atoms for every symbol, since the expected lines vary with the symbol
        // alone.
        Set_Phase(1, c.symbol, {5.0f, 5.0f, 7.0f, 90.0f, 90.0f, 90.0f}, {});
        Phase[0].Jvi = 1;
        Write_Drawing_Input_File(Refinement_Model::Process_Job, 1);
        const auto lines = File("abc1.sch");
        // The comparison is exact: the inversion line comes before the centring lines, and the
        // centring lines are padded with blanks to 24 characters.
        EXPECT_EQ(Dupl_Lines(lines), c.dupl) << c.symbol;
        int symm = 0;
        for (const std::string& l : lines) symm += l.rfind("SYMM ", 0) == 0 ? 1 : 0;
        // DUPL lines come in addition to the SYMM lines and do not alter their count.
        EXPECT_EQ(symm, Phase[0].Nsym) << c.symbol;
        // Without this check, size() - 3 would wrap round for a shorter file, as the size is
        // unsigned.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "BOX    0.05  0.05  0.05");
    }
}

TEST_F(Drawing_Input, TitleWidthAndPhaseNumberInTheName) {
    const std::string long_name(90, 'x');
    // Twelve phases give a phase number of two digits; it enters the file name without padding, as
    // abc12 and abc3 show.
    for (int p = 1; p <= 12; ++p) {
        Job.Nph = p;
        Set_Phase(p, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {});
    }
    Phase[11].Phase_Name = long_name;
    Phase[11].Jvi = 1;
    Write_Drawing_Input_File(Refinement_Model::Process_Job, 12);
    const auto atoms = File("abc12.sch");
    ASSERT_FALSE(atoms.empty());
    // The 90 characters of the name are cut to 70 after the five of "TITL ".
    EXPECT_EQ(atoms[0], "TITL " + std::string(70, 'x'));
    Phase[2].Phase_Name = "Short";
    Phase[2].Jvi = 1;
    Write_Drawing_Input_File(Refinement_Model::Process_Job, 3);
    // A short name is filled with blanks to the same width: 5 + 70 = 75.
    EXPECT_EQ(File("abc3.sch").at(0).size(), 75u);
    Phase[2].Jvi = 2;
    // The file name does not depend on Jvi, so this call replaces the file just read.
    Write_Drawing_Input_File(Refinement_Model::Process_Job, 3);
    // The title field is again 70 wide, 5 letters and 65 blanks, but this dialect goes on after
    // it, which makes 79 characters.
    EXPECT_EQ(File("abc3.sch").at(0), "TITL Short" + std::string(65, ' ') + "   P");
}

}  // namespace
