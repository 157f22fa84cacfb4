// The SHELXL job built from a structure solution: the lines copied, replaced and dropped, the
// instruction block, the atom lines with the atoms left out for their U, the answers to the
// prompts, the choice of the .res file, the job file's name, and what stops the job.
#include "calculator/readers/solution_to_shelxl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Report_Test;
using Calculator_Test::Write_File;

struct Solution_Atom {
    const char* label;
    const char* symbol;
    float x, y, z, occ, u;
};
std::vector<Solution_Atom> Solution_Atoms;
std::vector<std::string> Reads;  // "<file> <mode>" of each stand-in reader call

// Stand-ins of the two readers: what the job relies on them to leave.
void Stand_In_Read_Ins(std::string_view name, std::string_view mode) {
    Reads.push_back(std::string(name) + " " + std::string(mode));
    Shared_State().Atm_list.N_Atoms = static_cast<int>(Solution_Atoms.size());
    Shared_State().Atm_list.Atom.assign(Solution_Atoms.size(), {});
    for (std::size_t i = 0; i < Solution_Atoms.size(); ++i) {
        auto& atom = Shared_State().Atm_list.Atom[i];
        const Solution_Atom& s = Solution_Atoms[i];
        atom.Label = s.label;
        atom.Chem_Symbol = s.symbol;
        atom.X = {s.x, s.y, s.z};
        atom.Occ = s.occ;
        atom.Uequiv = s.u;
    }
    Shared_State().CELL_AND_BEAM_DATA.ZERR_Z = 4.0f;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {9.0f, 9.0f, 9.0f, 90.0f, 90.0f, 90.0f};
}
void Stand_In_Read_Cif(std::string_view name, std::string_view mode) {
    Reads.push_back(std::string(name) + " " + std::string(mode));
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.1234f, 11.2f, 12.3f, 90.0f, 101.5f, 90.0f};
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.0012f, 0.0013f, 0.0014f, 0.0f, 0.002f, 0.0f};
}

const std::string Solution =
    "TITL sir2014 solution in P2(1)/c\n"
    "CELL  0.71073  10.0000  11.0000  12.0000  90.000 101.000  90.000\n"
    "ZERR    4.00   0.0010   0.0010   0.0010   0.000   0.010   0.000\n"
    "LATT  1\n"
    "SYMM -X, 1/2+Y, 1/2-Z\n"
    "SFAC C H O\n"
    "UNIT 40 48 8\n"
    "OMIT -3 50\n"
    "OMIT 1 0 0\n"
    "LIST 6\n"
    "L.S. 10\n"
    "\n"
    "PLAN 20\n"
    "ENDX is an ordinary line\n"
    "MOLE 1\n"
    "C1    1    0.12345   0.23456   0.34567  11.00000   0.04500\n"
    "HKLF 4\n"
    "END\n";

class Solution_Job : public Report_Test {
  protected:
    void SetUp() override {
        Report_Test::SetUp();
        saved_actions_ = Shared_State().ACTIONS;
        saved_settings_ = Shared_State().SETTINGS_DATA;
        saved_command_line_ = Shared_State().COMMAND_LINE_FLAGS;
        Shared_State().ACTIONS.READ_INS_INPUT_FILE = Stand_In_Read_Ins;
        Shared_State().ACTIONS.READ_CIF_INPUT_FILE = Stand_In_Read_Cif;
        Reads.clear();
        Solution_Atoms = {{"C1", "C", 0.12345f, 0.23456f, 0.34567f, 1.0f, 0.045f}};
        Shared_State().Atm_list = {};
        Shared_State().SETTINGS_DATA.INS_temperature = -999.0f;
        Shared_State().SETTINGS_DATA.U_threshold = -999.0f;
        Shared_State().SETTINGS_DATA.sample_ID_from_folder = false;
        Shared_State().SETTINGS_DATA.SAMPLE_JOB = "job";
        Shared_State().COMMAND_LINE_FLAGS.ARG_ANIS = false;
        Write_File(Folder() / "struct.cif", "data_x\n");
    }
    void TearDown() override {
        std::cin.rdbuf(saved_cin_);
        std::cin.clear();
        Shared_State().ACTIONS = saved_actions_;
        Shared_State().SETTINGS_DATA = saved_settings_;
        Shared_State().COMMAND_LINE_FLAGS = saved_command_line_;
        Shared_State().Atm_list = {};
        Report_Test::TearDown();
    }
    // Runs the job with the keyboard answers and returns the log.
    std::vector<std::string> Run(const std::string& answers) {
        keyboard_.str(answers);
        keyboard_.clear();
        std::cin.rdbuf(keyboard_.rdbuf());
        std::cin.clear();
        CREATE_INS_FROM_SOLVE();
        return Texts();
    }
    std::vector<std::string> Job(const std::string& name = "job.ins") { return Read_Lines(Folder() / name); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

  private:
    Keyword_Actions saved_actions_;
    Settings_Data saved_settings_;
    Command_Line_Flags saved_command_line_;
    std::istringstream keyboard_;
    std::streambuf* saved_cin_ = std::cin.rdbuf();
};

TEST_F(Solution_Job, Writes_The_Job_Of_A_Solution) {
    Write_File(Folder() / "import.res", Solution);
    Shared_State().SETTINGS_DATA.INS_temperature = 20.0f;
    const std::vector<std::string> log = Run("n\n");
    EXPECT_EQ(Reads, (std::vector<std::string>{"import.res NO_OUT", "struct.cif NO_OUT"}));
    const std::vector<std::string> job = Job();
    const std::vector<std::string> expected = {
        "TITL sir2014 solution in P2(1)/c",
        "CELL    0.71073   10.1234   11.2000   12.3000   90.0000  101.5000   90.0000",
        "ZERR         4    0.0012    0.0013    0.0014    0.0000    0.0020    0.0000",
        "LATT  1",
        "SYMM -X, 1/2+Y, 1/2-Z",
        "SFAC C H O",
        "UNIT 40 48 8",
        "LIST 4",
        "L.S. 4",
        "",
        "REM  PLAN -20  : Fourier peak list",
        "PLAN -20",
        "REM  ACTA      : create .CIF file",
        "ACTA",
        "REM  BOND $H   : include H in bond lengths / angles table",
        "BOND $H",
        "REM  HTAB      : analyse all hydrogen bonds",
        "HTAB",
        "REM  CONF      : all torsion angles except involving hydrogen",
        "CONF",
        "WPDB -2     !",
        "REM  TEMP      : temperature in celcius",
        "TEMP       20.    ! temperature in celcius",
        "FVAR 1.0",
        "ENDX is an ordinary line",
        "MOLE 1",
        "C1  ",  // label and SFAC number: checked below
        " ",
        "HKLF    4",
        "END",
    };
    ASSERT_EQ(job.size(), expected.size());
    for (std::size_t i = 0; i < job.size(); ++i) {
        if (i != 26) {
            EXPECT_EQ(job[i], expected[i]) << "line " << i + 1;
        }
    }
    // "C1", blanks, the SFAC number in I4, then the five values in F10.5.
    ASSERT_EQ(job[26].size(), 59u);
    EXPECT_EQ(job[26].substr(0, 5), "C1   ");
    EXPECT_EQ(job[26].substr(9), "   0.12345   0.23456   0.34567  11.00000   0.04500");
    EXPECT_TRUE(Has(log, "  . RES file : import.res"));
    EXPECT_TRUE(Has(log, "  >> No skipped atoms due to large Uiso."));
    EXPECT_TRUE(Has(log, "   >>> job.ins file for SHELXL has been created."));
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.INS_temperature, 20.0f);
}

TEST_F(Solution_Job, Temperature_Answers) {
    const std::pair<const char*, float> cases[] = {
        {"rt", 20.0f},   {"Amb", 20.0f}, {"", 20.0f},    {"lt", -173.0f}, {"BT", -173.0f}, {"100K", -173.0f},
        {"0", 20.0f},    {"-0.05", 20.0f}, {"25", 25.0f}, {"  -50 ", -50.0f}, {"warm", 20.0f}, {"K", 20.0f},
    };
    for (const auto& [answer, value] : cases) EXPECT_FLOAT_EQ(Temperature_Answer(answer), value) << answer;
}

// The temperature asked for, stored in the settings; a known setting of 0 is written as it is.
TEST_F(Solution_Job, Temperature_From_The_Prompt_Or_The_Settings) {
    Write_File(Folder() / "import.res", Solution);
    (void)Run("100K\nn\n");
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.INS_temperature, -173.0f);
    EXPECT_TRUE(Has(Job(), "TEMP     -173.    ! temperature in celcius"));
    Shared_State().SETTINGS_DATA.INS_temperature = 0.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 0.5f;
    (void)Run("");
    EXPECT_TRUE(Has(Job(), "TEMP        0.    ! temperature in celcius"));
}

TEST_F(Solution_Job, Atoms_With_A_Large_Or_Null_U_Are_Left_Out) {
    Write_File(Folder() / "import.res", Solution);
    Solution_Atoms = {{"C1", "C", 0.1f, 0.2f, 0.3f, 1.0f, 0.15f},
                      {"C2", "C", 0.1f, 0.2f, 0.3f, 1.0f, 0.0f},
                      {"O1LONG", "O", 0.1f, 0.2f, 0.3f, 0.5f, 0.1f}};
    const std::vector<std::string> log = Run("20\ny\n\n");
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.U_threshold, 0.1f);
    EXPECT_TRUE(Has(log, "  . U_threshold:  0.10"));
    EXPECT_TRUE(Has(log, "     2 atoms have been skipped (too large Uiso)."));
    const std::vector<std::string> job = Job();
    int atom_lines = 0;
    for (const std::string& line : job)
        if (line.size() == 59) {
            ++atom_lines;
            EXPECT_EQ(line.substr(0, 5), "O1LO ");
            EXPECT_EQ(line.substr(39), "  10.50000   0.10000");
        }
    EXPECT_EQ(atom_lines, 1);
    // A negative level becomes 0.1.
    Shared_State().SETTINGS_DATA.U_threshold = -999.0f;
    (void)Run("Y\n-3\n");  // the temperature is known from the first run
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.U_threshold, 0.1f);
}

// The solution program's own title keeps its cell and esd lines; an END line before the
// atoms ends the job file there; ANIS adds its line.
TEST_F(Solution_Job, Lines_Kept_Replaced_And_Ended) {
    Write_File(Folder() / "import.res",
               "TITL import_a.res from the solution\n"
               "CELL 0.71073 5 6 7 90 90 90\n"
               "ZERR 2 0.001 0.001 0.001 0 0 0\n"
               "PLAN 5\n"
               "END\n"
               "FVAR 1\n");
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
    Shared_State().COMMAND_LINE_FLAGS.ARG_ANIS = true;
    const std::vector<std::string> log = Run("");
    const std::vector<std::string> job = Job();
    ASSERT_GE(job.size(), 4u);
    EXPECT_EQ(job[1], "CELL 0.71073 5 6 7 90 90 90");
    EXPECT_EQ(job[2], "ZERR 2 0.001 0.001 0.001 0 0 0");
    EXPECT_EQ(job.back(), "END");
    EXPECT_FALSE(Has(job, "FVAR 1.0"));  // no blank line before PLAN
    EXPECT_FALSE(Has(job, "HKLF    4"));
    const auto wpdb = std::find(job.begin(), job.end(), "WPDB -2     !");
    ASSERT_NE(wpdb, job.end());
    EXPECT_EQ(*(wpdb + 1), "ANIS        !");
    EXPECT_TRUE(Has(log, "  >> No skipped atoms due to large Uiso."));
}

// A continuation line (after a line ending in "=") stays a continuation: it begins with a blank
// and is copied, never read as an instruction of its own (a line that begins with PLAN or END).
TEST_F(Solution_Job, Continuation_Lines_Begin_With_A_Blank) {
    Write_File(Folder() / "import.res",
               "TITL cont\nCELL 0.71073 5 6 7 90 90 90\n"
               "SFAC O 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.8670 32.9089 0.2508 =\n"
               "0.0106 0.0192 47.80 1.20 = ! more\n     15.9994\nDFIX 1.5 C1 C2 =\nEND C3 C4\nUNIT 8\nFVAR 1\n");
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
    (void)Run("");
    const std::vector<std::string> job = Job();
    const std::vector<std::string> expected = {" 0.0106 0.0192 47.80 1.20 = ! more", " 15.9994", "DFIX 1.5 C1 C2 =",
                                               " END C3 C4", "UNIT 8", "FVAR 1"};
    const auto first = std::find(job.begin(), job.end(), expected.front());
    ASSERT_NE(first, job.end());
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 6, job.end())), expected);
}

// The wavelength of the solution's CELL line is the one written with struct.cif's cell.
TEST_F(Solution_Job, The_Wavelength_Written_Is_The_One_Read) {
    Write_File(Folder() / "import.res", "TITL cu data\nCELL 1.54178 5 6 7 90 90 90\nFVAR 1\n");
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    (void)Run("n\n");
    EXPECT_EQ(Job()[1], "CELL    1.54178   10.1234   11.2000   12.3000   90.0000  101.5000   90.0000");
}

TEST_F(Solution_Job, Choice_Of_The_Res_File) {
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
    // One file: taken without a question.
    Write_File(Folder() / "only.res", "TITL only\nFVAR 1\n");
    std::vector<std::string> log = Run("");
    EXPECT_TRUE(Has(log, "  . RES file : only.res"));
    EXPECT_EQ(Job().front(), "TITL only");
    // Eleven files: the first ten in name order are offered; out-of-range answers ask again.
    for (int i = 0; i < 10; ++i) Write_File(Folder() / ("s" + std::to_string(i) + ".RES"), "TITL s" + std::to_string(i) + "\n");
    const std::vector<std::string> offered = Folder_Res_Files();
    ASSERT_EQ(offered.size(), 10u);
    EXPECT_EQ(offered.front(), "only.res");
    EXPECT_EQ(offered.back(), "s8.RES");
    log = Run("0\n11\nx\n3\n");
    EXPECT_TRUE(Has(log, "  . RES file : s1.RES"));
    EXPECT_EQ(Job().front(), "TITL s1");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "res_files.lst"));
    // The end of input at the choice: no job.
    std::filesystem::remove(Folder() / "job.ins");
    (void)Run("0\n");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "job.ins"));
}

TEST_F(Solution_Job, Job_File_Named_After_The_Sample) {
    Write_File(Folder() / "import.res", Solution);
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
    Shared_State().SETTINGS_DATA.sample_ID_from_folder = true;
    const std::vector<std::string> log = Run("");
    // The scratch folder is vernadin_test_XXXXXX: its sample identifier is "vernadin".
    EXPECT_EQ(Shared_State().SETTINGS_DATA.SAMPLE_JOB, "vernadin");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "vernadin.ins"));
    EXPECT_TRUE(Has(log, "   >>> vernadin.ins file for SHELXL has been created."));

    // An identifier that begins with "job" is the sample's own; an empty one gives job.ins.
    for (const auto& [sub, job] : {std::pair<std::string, std::string>{"jobs_2024", "jobs.ins"}, {"_x", "job.ins"}}) {
        SCOPED_TRACE(sub);
        const std::filesystem::path folder = Folder() / sub;
        std::filesystem::create_directory(folder);
        Write_File(folder / "import.res", Solution);
        std::filesystem::copy_file(Folder() / "struct.cif", folder / "struct.cif");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        (void)Run("");
        std::filesystem::current_path(previous);
        EXPECT_TRUE(std::filesystem::exists(folder / job));
        EXPECT_FALSE(std::filesystem::exists(folder / ".ins"));
    }
}

// What stops the job, or what it does with files that are not what it expects.
TEST_F(Solution_Job, Missing_And_Malformed_Inputs) {
    Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
    Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
    struct Case {
        const char* name;
        bool struct_cif;
        const char* res;  // nullptr: no .res file
        bool job_written;
    };
    const Case cases[] = {
        {"missing struct.cif", false, "TITL x\nFVAR 1\n", false},
        {"no .res file", true, nullptr, false},
        {"empty .res", true, "", true},
        {"truncated .res", true, "TITL x\nCELL 0.7", true},
        {"junk .res", true, "\x01\x02\xff\n\n\nOMIT\n", true},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        Shared_State().SETTINGS_DATA.INS_temperature = 25.0f;
        Shared_State().SETTINGS_DATA.U_threshold = 1.0f;
        if (!c.struct_cif) std::filesystem::remove(Folder() / "struct.cif");
        if (c.res) Write_File(Folder() / "import.res", c.res);
        const std::vector<std::string> log = Run("");
        EXPECT_EQ(std::filesystem::exists(Folder() / "job.ins"), c.job_written) << c.name;
        if (c.job_written) {
            EXPECT_EQ(Job().back(), "END") << c.name;
        }
        if (!c.struct_cif) {
            EXPECT_TRUE(Reads.empty()) << c.name;
        }
    }
}

}  // namespace
