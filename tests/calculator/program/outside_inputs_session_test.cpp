// Whole sessions that write input files for outside programs: a SHELX file read at the prompt,
// then CREATE_INS, CREATE_TIDY and CREATE_SOLVE; the instruction file written reads back to
// the same structure.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

using Calculator_Test::Read_Lines;

const std::string C2c_File =
    "TITL c2c\n"
    "CELL 0.71073 10 11 12 90 100 90\n"
    "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 7\n"
    "SYMM -X, Y, 1/2-Z\n"
    "SFAC C O\n"
    "UNIT 32 16\n"
    "L.S. 4\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.02\n"
    "O1 2 -0.4 0.5 0.6 11.0 0.03\n"
    "HKLF 4\n"
    "END\n";

class OutsideInputsSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator_Test::Write_File("c2c.ins", C2c_File);
    }
};

TEST_F(OutsideInputsSession, InstructionAndTidyFilesFromAShelxStructure) {
    ASSERT_EQ(Run_Prompt("READ_INS c2c.ins\nCREATE_INS\nCREATE_TIDY\n"), 0);
    Expect_Line("   >> vernadin.ins file has been created.");
    Expect_Line("   >> c2c_INS_tidy.dat file has been created.");
    const std::vector<std::string> ins = Read_Lines(folder_.path() / "vernadin.ins");
    ASSERT_GE(ins.size(), 6u);
    EXPECT_EQ(ins[0], "TITL c2c");
    EXPECT_EQ(ins[3], "LATT      7");
    EXPECT_EQ(ins[4], "SYMM -x,y,-z+1/2" + std::string(39, ' '));
    const std::vector<std::string> tidy = Read_Lines(folder_.path() / "c2c_INS_tidy.dat");
    ASSERT_EQ(tidy.size(), 6u);
    EXPECT_EQ(tidy[0], " C 1 2/C 1");
    EXPECT_EQ(tidy[4], "O1     0.60000   0.50000   0.60000   1.00000");

    std::filesystem::rename(folder_.path() / "vernadin.ins", folder_.path() / "again.ins");
    ASSERT_EQ(Run_Prompt("READ_INS again.ins\n"), 0);
    Expect_Line("     >> SPACE GROUP : C 1 2/c 1");
    EXPECT_NE(screen_.find("C1   C      0.10000   0.20000   0.30000   1.00000   0.02000"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("O1   O     -0.40000   0.50000   0.60000   1.00000   0.03000"), std::string::npos) << screen_;
}

TEST_F(OutsideInputsSession, SolveInputsNeedAReflectionFile) {
    ASSERT_EQ(Run_Prompt("READ_INS c2c.ins\nCREATE_SOLVE\n"), 0);
    EXPECT_EQ(Count("FILE keyword is mandatory"), 1) << screen_;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "vernadin_SIR97.in"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "vernadin_SHELXS.ins"));
}

// ATOM lines with an occupancy, some on special positions: the instruction file carries
// 10 + occupancy x site multiplicity / general multiplicity, and the atom list shows the same
// SHELX occupancy beside the site occupancy and multiplicity. The multiplicities are those that
// cctbx's site symmetry gives (P 1 21/c 1: 4 in general, 2 on the inversion centres; R -3 in
// hexagonal axes: 18 in general, 3 at the origin, 6 on the threefold axis; F m -3 m: 192 in
// general, 4 at the origin, 8 at 1/4 1/4 1/4).
TEST_F(OutsideInputsSession, KeywordAtomsCarryTheirOccupancyAndSiteIntoTheInstructionFile) {
    struct Case {
        std::string cell, group, atom, label;
        int site;
        std::string sof, occ, occ_perc;
    };
    const std::vector<Case> cases = {
        {"5 6 7 90 100 90", "P 1 21/c 1", "Fe1 Fe 0 0 0 0.8 0.5", "Fe1", 2, "10.25000", "0.25000", "0.50000"},
        {"5 6 7 90 100 90", "P 1 21/c 1", "O1 O 0.1 0.2 0.3 1.0 0.5", "O1", 4, "10.50000", "0.50000", "0.50000"},
        {"5 6 7 90 100 90", "P 1 21/c 1", "Mn1 Mn 1/2 0 1/2 0.8 1.0", "Mn1", 2, "10.50000", "0.50000", "1.00000"},
        {"5 6 7 90 100 90", "P 1 21/c 1", "C1 C 0.2 0.3 0.4", "C1", 4, "11.00000", "1.00000", "1.00000"},
        {"8 8 9 90 90 120", "R -3", "Zn1 Zn 0 0 0 1.0 1.0", "Zn1", 3, "10.16667", "0.16667", "1.00000"},
        {"8 8 9 90 90 120", "R -3", "S1 S 0 0 0.25 1.0 0.6", "S1", 6, "10.20000", "0.20000", "0.60000"},
        {"5.64 5.64 5.64 90 90 90", "F m -3 m", "Na1 Na 0 0 0 1.0 1.0", "Na1", 4, "10.02083", "0.02083", "1.00000"},
        {"5.64 5.64 5.64 90 90 90", "F m -3 m", "Cl1 Cl 1/4 1/4 1/4 1.0 0.5", "Cl1", 8, "10.02083", "0.02083", "0.50000"},
    };
    // An atom typed before the group, or under another group, is placed when SPGR builds it: the
    // lines in any of these orders give the same instruction file and atom list.
    const std::vector<std::string> orders = {"group first", "atom first", "atom under P 1"};
    for (const Case& c : cases)
        for (const std::string& order : orders) {
            SCOPED_TRACE(c.atom + ", " + order);
            std::filesystem::remove(folder_.path() / "vernadin.ins");
            const std::string group = "SPGR " + c.group + "\n", atom = "ATOM " + c.atom + "\n";
            const std::string lines = order == "group first"  ? group + atom
                                      : order == "atom first" ? atom + group
                                                              : "SPGR P 1\n" + atom + group;
            ASSERT_EQ(Run_File("CELL " + c.cell + "\n" + lines + "CREATE_INS\nATOM_LIST\n"), 0);
            std::string written;
            for (const std::string& line : Read_Lines(folder_.path() / "vernadin.ins"))
                if (line.rfind(c.label + " ", 0) == 0) written = line;
            const std::vector<std::string> ins = Session_Test::Fields(written);
            ASSERT_EQ(ins.size(), 7u) << written;
            EXPECT_EQ(ins[5], c.sof) << written;
            bool listed = false;
            for (std::istringstream lines(screen_); std::getline(lines, written);) {
                const std::vector<std::string> f = Session_Test::Fields(written);
                if (f.size() != 10 || f[1] != c.label) continue;
                listed = true;
                EXPECT_EQ(f[7], c.occ) << written;
                EXPECT_EQ(f[8], c.occ_perc) << written;
                EXPECT_EQ(f[9], std::to_string(c.site)) << written;
            }
            EXPECT_TRUE(listed) << screen_;
        }
}

// The Content line of the SIR97 input is the cell content as pairs of species and counts,
// whichever keyword gave it and whether Z came before or after a formula: the atoms of the SFAC
// and UNIT lines of the SHELXS input written in the same run (CREATE_SOLVE), and the pairs
// typed on a CONT line without its keyword (SIR alone, or CREATE_SOLVE).
TEST_F(OutsideInputsSession, SirContentIsTheCellContentOfTheRun) {
    Calculator_Test::Write_File("data.hkl", "   1   0   0  101.00    5.00\n   0   1   0  100.00    5.00\n"
                                            "   1   1   0  101.00    5.00\n");
    using Content = std::vector<std::pair<std::string, double>>;
    struct Case {
        std::string lines, request;
        Content cell;
        std::string content_line;  // the exact line where it matters, trailing blanks aside
    };
    const Content c8_o4 = {{"C", 8}, {"O", 4}};
    const std::vector<Case> cases = {
        {"CHEM C2 O\nZUNIT 4\n", "CREATE_SOLVE", c8_o4, "      Content       C   8.00 O   4.00"},
        {"ZUNIT 4\nCHEM C2 O\n", "CREATE_SOLVE", c8_o4, ""},
        {"CHEM C2 O\nZUNIT 4\nZUNIT 2\n", "CREATE_SOLVE", {{"C", 4}, {"O", 2}}, ""},
        {"CHEM C2 O\nZUNIT 4\n", "SIR", c8_o4, ""},
        {"CONT C 8 O 4\n", "SIR", c8_o4, "      Content       C 8 O 4"},
        {"CONT C 8 O 4\nZUNIT 4\n", "CREATE_SOLVE", c8_o4, "      Content       C 8 O 4"},
        {"cont = Fe 4 O 6 X\n", "CREATE_SOLVE", {{"FE", 4}, {"O", 6}}, "      Content       FE 4 O 6"},
        {"SFAC C O\n8 4\n", "CREATE_SOLVE", c8_o4, ""},
        // Counts per cell after a formula: the Z the formula assumed is not estimated over them.
        {"CHEM C2 O\nCONT C 8 O 4\n", "CREATE_SOLVE", c8_o4, "      Content       C 8 O 4"},
        {"CHEM C2 O\nSFAC C O\n8 4\n", "CREATE_SOLVE", c8_o4, ""},
    };
    const auto upper = [](std::string t) {
        for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines + c.request);
        for (const char* name : {"vernadin_SIR97.in", "vernadin_SHELXS.ins"}) std::filesystem::remove(folder_.path() / name);
        ASSERT_EQ(Run_Prompt("CELL 5.1 6.2 7.3 90 95 90\nSPGR P 21/c\nFILE data.hkl\n" + c.lines + c.request + "\n"), 0);
        std::string line;
        for (const std::string& l : Read_Lines(folder_.path() / "vernadin_SIR97.in"))
            if (l.rfind("      Content ", 0) == 0) line = l.substr(0, l.find_last_not_of(' ') + 1);
        const std::vector<std::string> words = Session_Test::Fields(line);
        ASSERT_EQ(words.size(), 1 + 2 * c.cell.size()) << line;
        for (std::size_t i = 0; i < c.cell.size(); ++i) {
            EXPECT_EQ(upper(words[1 + 2 * i]), c.cell[i].first) << line;
            EXPECT_DOUBLE_EQ(std::stod(words[2 + 2 * i]), c.cell[i].second) << line;
        }
        if (!c.content_line.empty()) {
            EXPECT_EQ(line, c.content_line);
        }
        if (c.request != "CREATE_SOLVE") continue;
        std::vector<std::string> sfac, unit;
        for (const std::string& l : Read_Lines(folder_.path() / "vernadin_SHELXS.ins")) {
            const std::vector<std::string> f = Session_Test::Fields(l);
            if (!f.empty() && f[0] == "SFAC") sfac = f;
            if (!f.empty() && f[0] == "UNIT") unit = f;
        }
        ASSERT_EQ(sfac.size(), 1 + c.cell.size());
        ASSERT_EQ(unit.size(), 1 + c.cell.size());
        for (std::size_t i = 0; i < c.cell.size(); ++i) {
            EXPECT_EQ(upper(sfac[1 + i]), c.cell[i].first);
            EXPECT_DOUBLE_EQ(std::stod(unit[1 + i]), c.cell[i].second);
        }
    }
}

}  // namespace
