// The CREATE_ARCHIVE job: the merged archive of a SHELXL CIF and import.cif (checked against the
// sample that check_written_cif.py reads with gemmi's strict parser; REFINORA_WRITE_CIF_SAMPLE=1
// rewrites it), the framed header, the data-block name from the folder, the embedded SHELXL
// files, the re-laid loops, the space group of the first file and the job's failures.
#include "calculator/cif/archive_merger.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_squeeze.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

const fs::path Data = fs::path(REFINORA_TEST_DATA);

std::string Job_Cif() { return Read_File(Data / "merger_job.cif"); }

// The structure of merger_job.cif, as gemmi and cctbx must read it from the merged archive.
test_support::Cif_Read_Back Merged_Structure() {
    test_support::Cif_Read_Back structure;
    structure.cell = {7.1234, 10.5, 12.25, 90.0, 101.5, 90.0};
    structure.operators = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
    structure.atoms = {{"Cl1", 0.21234, 0.10234, 0.38765, std::nullopt}, {"O1", 0.6123, -0.1234, 0.5012, std::nullopt},
                       {"C1", 0.4123, 0.2345, 0.3876, std::nullopt},      {"C2", 0.5, 0.0, 0.5, std::nullopt},
                       {"C3A", 0.3012, 0.4123, 0.1234, std::nullopt},     {"H1", 0.6512, -0.1023, 0.5678, 0.068}};
    return structure;
}

class Archive_Merger : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder scratch;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        Shared_State().SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
        Shared_State().ACTIONS.READ_SQUEEZE_FILE = nullptr;
        Shared_State().ACTIONS.WRITE_MU = nullptr;
        Enter("ABC123_May2015");
        Inputs({"job.cif", "import.cif"});
    }
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }

    // A folder of that name inside the scratch folder becomes the current one.
    void Enter(const std::string& name) {
        const fs::path folder = scratch.path() / name;
        fs::create_directories(folder);
        fs::current_path(folder);
        (void)runtime::Close(LOG_UNIT);
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    static void Inputs(const std::vector<std::string>& names) {
        Shared_State().KEYWORD_FLAGS.NB_INPUT_CIF_FILES = static_cast<int>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) Shared_State().KEYWORD_FLAGS.INPUT_CIF_FILE[i] = names[i];
    }
    static void Standard_Inputs() {
        Write_File("job.cif", Job_Cif());
        fs::copy_file(Data / "merger_import.cif", "import.cif");
    }
    // Runs the job; the status it ends the program with, the screen in `screen`.
    int Run() {
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            READ_CIF_AND_CREATE_ARCHIVE();
        } catch (const Calculator_Stop& stop) {
            status = stop.status;
        }
        screen = testing::internal::GetCapturedStdout();
        return status;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.starts_with(start)) found.push_back(line);
        return found;
    }
    std::string screen;
};

TEST_F(Archive_Merger, MatchesTheSampleCheckedByGemmi) {
    Standard_Inputs();
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(fs::exists("vernadin_archive.cif"));
    EXPECT_TRUE(test_support::No_Temporary_Files("vernadin_archive.cif"));
    EXPECT_NE(screen.find("   >>> vernadin_archive.cif file has been created."), std::string::npos);
    const fs::path sample = Data / "archive_merger_sample.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        fs::copy_file("vernadin_archive.cif", sample, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(Read_Lines("vernadin_archive.cif"), Read_Lines(sample));
}

TEST_F(Archive_Merger, TheLibraryReadsTheMergedStructureBack) {
    Standard_Inputs();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    const int last = static_cast<int>(lines.size());
    int first = 1;
    std::array<float, 6> cell{}, esd{};
    LTMD_Structure_Files::Extract_Cif_Cell(lines, first, last, cell, &esd);
    const std::array<float, 6> expected = {7.1234f, 10.5f, 12.25f, 90.0f, 101.5f, 90.0f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], expected[i], 1e-4) << i;
    EXPECT_NEAR(esd[0], 0.0012f, 1e-6);
    first = 1;
    std::string hm;
    LTMD_Structure_Files::Extract_Cif_HM_Symbol(lines, first, last, hm);
    EXPECT_EQ(hm, "P 21/c");
    first = 1;
    int n_atoms = 0;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Extract_Cif_Atoms(lines, first, last, n_atoms, atoms);
    ASSERT_EQ(n_atoms, 6);
    EXPECT_EQ(atoms.Atom[4].Label, "C3A");
    EXPECT_NEAR(atoms.Atom[4].X[0], 0.3012f, 1e-5);
    EXPECT_NEAR(atoms.Atom[4].Occ, 0.6f, 1e-5);
    EXPECT_EQ(atoms.Atom[0].Thermal_Type, "aniso");
    EXPECT_NEAR(atoms.Atom[0].U[3], 0.0034f, 1e-6);  // U12, the last column of the loop

    // gemmi and cctbx read the same structure.
    const auto read_back = test_support::Check_Cif_Read_Back(fs::absolute("vernadin_archive.cif"), Merged_Structure());
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

// The program citations of the settings are one CIF value each, whatever quotes they hold: a
// text with an apostrophe takes double quotes, a text the settings already quote is kept as it
// is (not quoted twice), one with both kinds becomes a text field; gemmi and cctbx read each
// back as the settings give it.
TEST_F(Archive_Merger, SettingsCitationsAreQuotedOnceByCifRules) {
    struct Case {
        const char* setting;
        const char* line;  // the archive line, or its first line for a text field
        const char* text;  // the value as a reader gives it
    } cases[] = {
        {"the authors' own program (2020)", "_computing_structure_solution    \"the authors' own program (2020)\"",
         "the authors' own program (2020)"},
        {"'SHELXL (Sheldrick, 2015)'", "_computing_structure_solution    'SHELXL (Sheldrick, 2015)'",
         "SHELXL (Sheldrick, 2015)"},
        {"\"SHELXS (Sheldrick, 2008)\"", "_computing_structure_solution    \"SHELXS (Sheldrick, 2008)\"",
         "SHELXS (Sheldrick, 2008)"},
        {"O'Brien's \"fast\" solver", "_computing_structure_solution", "O'Brien's \"fast\" solver"},
        {"SIR97 (Altomare et al., 1999)", "_computing_structure_solution    'SIR97 (Altomare et al., 1999)'",
         "SIR97 (Altomare et al., 1999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        SetUp();
        fs::remove("import.cif");
        Standard_Inputs();
        Shared_State().SETTINGS_DATA.Structure_solution_cif_ref = c.setting;
        Shared_State().SETTINGS_DATA.Structure_refinement_cif_ref = "'SHELXL (Sheldrick, 2015)'";
        CIF_PROGRAM_CITATIONS();
        ASSERT_EQ(Run(), 0);
        std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
        for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_TRUE(Has(lines, c.line));
        EXPECT_TRUE(Has(lines, "_computing_structure_refinement  'SHELXL (Sheldrick, 2015)'"));
        test_support::Cif_Read_Back expected = Merged_Structure();
        expected.items = {{"_computing_structure_solution", c.text},
                          {"_computing_structure_refinement", "SHELXL (Sheldrick, 2015)"}};
        const auto read_back = test_support::Check_Cif_Read_Back(fs::absolute("vernadin_archive.cif"), expected);
        EXPECT_EQ(read_back.status, 0) << read_back.output;
        fs::remove("vernadin_archive.cif");
    }
}

TEST_F(Archive_Merger, HeaderLinesAreFramedAndNameTheFolderAndTheFiles) {
    Standard_Inputs();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    const std::vector<std::string> framed = {
        "#----------------------------------------------------------------------------#",
        "# CIF file created and formatted by VERNADIN (Feb. 2015)                     #",
        "# Input CIF files:                                                           #",
        "#  1 job.cif                                                                 #",
        "#  2 import.cif                                                              #",
        "#  Date of diffraction experiment : May2015                                  #",
        "#===END OF CIF FILE FOR ABC123                                               #"};
    for (const std::string& line : framed) {
        EXPECT_EQ(line.size(), 78u) << line;
        EXPECT_TRUE(Has(lines, line)) << line;
    }
    EXPECT_TRUE(Has(lines, "data_ABC123"));
    EXPECT_EQ(lines.back(), framed[0]);
    EXPECT_NE(screen.find("   Input CIF files:\n"), std::string::npos);
    EXPECT_NE(screen.find("\n        1. job.cif\n        2. import.cif\n"), std::string::npos);
}

// A SQUEEZE result file that repeats items the archive holds and opens a text field it never
// closes: the archive still holds every later section up to its closing frame, and gemmi and
// cctbx read the structure from it (before, every line after the field was left out, the
// closing frame too, and the job reported the archive created).
TEST_F(Archive_Merger, ASqueezeFileThatLeavesATextFieldOpenLosesNoLaterSection) {
    Standard_Inputs();
    Write_File("platon_sqr.sqf",
               "# SQUEEZE RESULTS\n_exptl_crystal_description prism\n_exptl_crystal_colour blue\nrow 0.25\n"
               "_platon_squeeze_details\n;  -1   1   0  101.00    2.00\n   0   0   2   55.00    1.10\n");
    Shared_State().ACTIONS.READ_SQUEEZE_FILE = READ_SQUEEZE_FILE;
    Shared_State().SETTINGS_DATA.include_SQUEEZE = true;
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    const auto field = std::find(lines.begin(), lines.end(), ";  -1   1   0  101.00    2.00");
    ASSERT_NE(field, lines.end());
    ASSERT_LT(field + 2, lines.end());
    EXPECT_EQ(field[1], "   0   0   2   55.00    1.10");
    EXPECT_EQ(field[2], ";");
    EXPECT_FALSE(Has(lines, "_exptl_crystal_description prism"));  // the archive's own item stays the one given
    EXPECT_TRUE(Has(lines, "#===END OF CIF FILE FOR ABC123                                               #"));
    EXPECT_EQ(lines.back(), "#----------------------------------------------------------------------------#");
    EXPECT_TRUE(Has(lines, "    _geom_bond_publ_flag"));  // a loop written after the SQUEEZE block

    const auto read_back = test_support::Check_Cif_Read_Back(fs::absolute("vernadin_archive.cif"), Merged_Structure());
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

TEST_F(Archive_Merger, TheFolderNamesTheDataBlock) {
    struct Case {
        const char* folder;
        const char* block;
        bool date;
    };
    // No "_": the sample is "job" and there is no date; a leading "_" gives no name either; a
    // blank in the name is no block-name character.
    for (const Case& c : {Case{"plainfolder", "data_JOB", false}, Case{"_2015", "data_JOB", true},
                          Case{"my sample_June", "data_MY_SAMPLE", true}, Case{"data_x_y_z", "data_DATA", true}}) {
        Enter(c.folder);
        Standard_Inputs();
        ASSERT_EQ(Run(), 0) << c.folder;
        const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
        EXPECT_TRUE(Has(lines, c.block)) << c.folder;
        EXPECT_EQ(Starting(lines, "#  Date of diffraction experiment").size(), c.date ? 1u : 0u) << c.folder;
        EXPECT_EQ(Starting(lines, "#===END OF CIF FILE FOR " + std::string(c.block).substr(5) + " ").size(), 1u)
            << c.folder;
    }
}

TEST_F(Archive_Merger, ValuesComeFromBothFilesAndUnknownsAreQuestionMarks) {
    Standard_Inputs();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    for (const char* line : {
             "_chemical_formula_moiety         'C6 H12 Cl2 O'",
             "_chemical_formula_sum            'C6 H12 Cl2 O'",
             "_chemical_formula_weight          171.06",
             "_chemical_compound_source        'synthesis as described'",
             "_cell_measurement_wavelength           0.71073",
             "_cell_formula_units_Z                 4",
             "_diffrn_reflns_av_uneti/neti            0.0245",  // job.cif's sigmaI/netI comes first
             "_cell_measurement_reflns_used            4567",  // from import.cif only
             "_exptl_crystal_colour                  'pale yellow'",
             "_refine_ls_extinction_coef              ?",
             "_reflns_threshold_expression            >2sigma(I)",
             "_refine_ls_weighting_details            ",
             "        'calc w=1/[\\s^2^(Fo^2^)+(0.0370P)^2^+0.4516P] where P=(Fo^2^+2Fc^2^)/3'",
         })
        EXPECT_TRUE(Has(lines, line)) << line;
    // 0.123 mm-1 as cm-1.
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, 1.23f, 1e-5);
    // The job's routines of other groups say that they are not in this build.
    EXPECT_NE(screen.find("WRITE_MU: not available"), std::string::npos);
}

TEST_F(Archive_Merger, TheSumFormulaIsRebuiltAndAnUnknownOneIsNoText) {
    std::string job = Job_Cif();
    job.replace(job.find("'C6 H12 Cl2 O'\n_chemical_formula_weight"), 14, "'c6 h12 cl2 o'");
    job.replace(job.find("_chemical_formula_moiety          'C6 H12 Cl2 O'"), 48,
                "_chemical_formula_moiety          'C6 H12 O, 2(Cl)'");
    // Merges the job as it stands and returns the archive's lines.
    const auto merged = [&](bool again) {
        Write_File("job.cif", job);
        if (again) {
            VERNADIN_INIT();
            Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        }
        Inputs({"job.cif"});
        EXPECT_EQ(Run(), 0);
        return Read_Lines("vernadin_archive.cif");
    };
    std::vector<std::string> lines = merged(false);
    EXPECT_TRUE(Has(lines, "_chemical_formula_sum            'C6 H12 Cl2 O'"));
    EXPECT_TRUE(Has(lines, "_chemical_formula_moiety         'C6 H12 O, 2(Cl)'"));

    job.replace(job.find("'c6 h12 cl2 o'"), 14, "?");
    job.replace(job.find("'C6 H12 O, 2(Cl)'"), 17, "?");
    lines = merged(true);
    EXPECT_TRUE(Has(lines, "_chemical_formula_sum            ?"));
    EXPECT_TRUE(Has(lines, "_chemical_formula_moiety         ?"));

    // A moiety given as a text field: its lines, not its ";".
    job.replace(job.find("_chemical_formula_moiety          ?"), 35, "_chemical_formula_moiety\n;\nC6 H12 O,\n 2(Cl)\n;");
    lines = merged(true);
    EXPECT_TRUE(Has(lines, "_chemical_formula_moiety         'C6 H12 O, 2(Cl)'"));
}

TEST_F(Archive_Merger, LoopRowsAreReLaidInFixedColumns) {
    Standard_Inputs();
    Write_File("job.cif", Job_Cif() + "\ndata_second\n" + Job_Cif().substr(Job_Cif().find("loop_\n _atom_site_label")));
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    for (const char* line : {
             // atom types: the imaginary part in the same columns, the minus sign before the real part
             "C   C    0.0033  0.0016   'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'",
             "Cl  Cl  -0.0012  0.0016   'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'",
             // atom sites: no P and multiplicity 1; P and multiplicity 1; P and multiplicity 1 with
             // an occupancy of six columns
             "Cl1  Cl  0.21234(8)   0.10234(5)   0.38765(5)   0.0521(2)   Uani 1 1 d    .  . .",
             "C2   C   0.5000       0.0000       0.5000       0.0387(6)   Uani 0.50  2 d    SP  . .",
             "C3A  C   0.3012(9)    0.4123(6)    0.1234(5)    0.061(2)    Uani 0.60(2) 1 d    P   A 1",
             "O1   O   0.6123(2)   -0.1234(2)    0.5012(1)    0.0456(5)   Uani 1 1 d    .  . .",
             // anisotropic, bonds, angles, torsions, hydrogen bonds
             "Cl1  0.0512(3)    0.0498(3)    0.0556(3)   -0.0012(2)    0.0123(2)    0.0034(2)",
             "Cl1  C1   1.7612(19)  .           ?",
             "O1   C2   C1   109.45(15)   .       .       ?",
             "C1   C2   C1   180.0        3_656   .       ?",
             "Cl1  C1   C2   O1   -178.23(12)   .       .       .       .       ?",
             "Cl1  C1   C2   C1      1.8(2)     .       .       .       3_656   ?",
             "O1   H1   Cl1  0.82        2.45        3.2012(15)  153.2       2_645",
         })
        EXPECT_TRUE(Has(lines, line)) << line;
    // The input's own header lines are not copied: each item once, under the job's own header;
    // a second data block of the file adds nothing.
    EXPECT_EQ(Starting(lines, "    _atom_site_label").size(), 1u);
    EXPECT_EQ(Starting(lines, " _atom_site_label").size(), 0u);
    EXPECT_EQ(Starting(lines, "_geom_special_details").size(), 1u);
}

TEST_F(Archive_Merger, WithoutFixedColumnsSiteAndAnisoRowsStayAsRead) {
    Shared_State().SETTINGS_DATA.CIF_format80 = false;
    Standard_Inputs();
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    EXPECT_TRUE(Has(lines, "Cl1 Cl 0.21234(8) 0.10234(5) 0.38765(5) 0.0521(2) Uani 1 1 d . . ."));
    EXPECT_TRUE(Has(lines, "Cl1 0.0512(3) 0.0498(3) 0.0556(3) -0.0012(2) 0.0123(2) 0.0034(2)"));
    EXPECT_TRUE(Has(lines, "Cl1  C1   1.7612(19)  .           ?"));
}

TEST_F(Archive_Merger, LoopsOfOtherItemsKeepTheirOwnHeaderAndRows) {
    // A later SHELXL atom-site loop (fifteen items) and a loop that ends at the next loop line.
    std::string job = Job_Cif();
    const std::string old_header = " _atom_site_symmetry_multiplicity\n _atom_site_calc_flag\n _atom_site_refinement_flags\n";
    job.replace(job.find(old_header), old_header.size(),
                " _atom_site_site_symmetry_order\n _atom_site_calc_flag\n _atom_site_refinement_flags_posn\n"
                " _atom_site_refinement_flags_adp\n _atom_site_refinement_flags_occupancy\n");
    // Each site row gets the two further values, up to the blank line that ends the loop.
    std::size_t at = job.find("\nCl1 Cl ");  // the line end before each row
    while (job[at + 1] != '\n') {
        at = job.find('\n', at + 1);
        job.insert(at, " . .");
        at += 4;
    }
    // The trigger of the hydrogen-bond loop before its last item, and a torsion loop without rows.
    const std::string hbond = " _geom_hbond_site_symmetry_A\n";
    job.replace(job.find(hbond), hbond.size(), " _geom_hbond_site_symmetry_A\n _geom_hbond_publ_flag\n");
    job.replace(job.find("O1 H1 Cl1 0.82 2.45 3.2012(15) 153.2 2_645"), 42, "O1 H1 Cl1 0.82 2.45 3.2012(15) 153.2 2_645 ?");
    const std::string torsions = "Cl1 C1 C2 O1 -178.23(12) . . . . ?\nCl1 C1 C2 C1 1.8(2) . . . 3_656 ?\n";
    job.replace(job.find(torsions), torsions.size(), "");
    const std::string bond_end = "C1 C2 1.5234(24) 3_656 ?\n\n";
    job.replace(job.find(bond_end), bond_end.size(), "C1 C2 1.5234(24) 3_656 ?\n");
    Write_File("job.cif", job);
    Inputs({"job.cif"});
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    EXPECT_TRUE(Has(lines, "    _atom_site_refinement_flags_occupancy"));
    EXPECT_FALSE(Has(lines, "    _atom_site_symmetry_multiplicity"));
    EXPECT_TRUE(Has(lines, "Cl1 Cl 0.21234(8) 0.10234(5) 0.38765(5) 0.0521(2) Uani 1 1 d . . . . ."));
    EXPECT_TRUE(Has(lines, "H1 H 0.6512 -0.1023 0.5678 0.068 Uiso 1 1 calc R . . . ."));
    EXPECT_TRUE(Has(lines, "    _geom_hbond_publ_flag"));
    EXPECT_TRUE(Has(lines, "O1 H1 Cl1 0.82 2.45 3.2012(15) 153.2 2_645 ?"));
    EXPECT_FALSE(Has(lines, "    _geom_torsion_publ_flag"));
    // The angle loop right after the bond rows is still found.
    EXPECT_TRUE(Has(lines, "O1   C2   C1   109.45(15)   .       .       ?"));
    // The archive matches the second sample that check_written_cif.py parses.
    const fs::path sample = Data / "archive_merger_other_items.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        fs::copy_file("vernadin_archive.cif", sample, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Read_Lines(sample));
}

TEST_F(Archive_Merger, AtomTypesOnOneLineLongNamesAndLongFormulas) {
    // Later SHELXL versions write the source on the row itself.
    std::string job = Job_Cif();
    const std::string two_lines = " 'C'  'C'   0.0033   0.0016\n 'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'\n";
    job.replace(job.find(two_lines), two_lines.size(), " 'C'  'C'   0.0033   0.0016 'Waasmaier & Kirfel (1995)'\n");
    const std::string formula = " 'C6 H12 Cl2 O'\n_chemical_formula_weight";
    job.replace(job.find(formula), formula.size(),
                " 'C1 H1 N1 O1 F1 Na1 Mg1 Al1 Si1 P1 S1 Cl1 K1 Ca1 Ti1 Fe1 Cu1'\n_chemical_formula_weight");
    const std::string name(80, 'j');
    Write_File(name + ".cif", job);
    Inputs({name + ".cif"});
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    EXPECT_TRUE(Has(lines, "C   C    0.0033  0.0016  'Waasmaier & Kirfel (1995)'"));
    EXPECT_TRUE(Has(lines, "H   H    0.0000  0.0000   'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'"));
    // A name too long for the frame is written whole, and the screen says so.
    EXPECT_TRUE(Has(lines, "#  1 " + name + ".cif #"));
    EXPECT_NE(screen.find("Archive header line longer than 78 columns"), std::string::npos);
    // Sixteen formula words at most, with a message.
    EXPECT_TRUE(Has(lines, "_chemical_formula_sum            'C1 H1 N1 O1 F1 Na1 Mg1 Al1 Si1 P1 S1 Cl1 K1 Ca1 Ti1 Fe1'"));
    EXPECT_NE(screen.find("More than 16 words in the chemical formula"), std::string::npos);
}

TEST_F(Archive_Merger, SiteRowTailsFollowTheFlagsAndTheMultiplicity) {
    std::string job = Job_Cif();
    const std::string row = "C2 C 0.5000 0.0000 0.5000 0.0387(6) Uani 0.50 2 d SP . .";
    job.replace(job.find(row), row.size(), "C2 C 0.5000 0.0000 0.5000 0.0387(6) Uani 0.50 12 d SP . .");
    const std::string plain = "C1 C 0.4123(3) 0.2345(2) 0.3876(2) 0.0401(6) Uani 1 1 d . . .";
    job.replace(job.find(plain), plain.size(), "C1 C 0.4123(3) 0.2345(2) 0.3876(2) 0.0401(6) Uani 1 12 d . . .");
    Write_File("job.cif", job);
    Inputs({"job.cif"});
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
    // P with a two-character multiplicity: a6 for the occupancy, a3 for the multiplicity.
    EXPECT_TRUE(Has(lines, "C2   C   0.5000       0.0000       0.5000       0.0387(6)   Uani 0.50  12 d    SP  . ."));
    // No P with a two-character multiplicity: a2, a3.
    EXPECT_TRUE(Has(lines, "C1   C   0.4123(3)    0.2345(2)    0.3876(2)    0.0401(6)   Uani 1 12 d    .  . ."));
}

TEST_F(Archive_Merger, EmbedsTheShelxFilesNamedAfterTheFirstFile) {
    struct Case {
        bool res, hkl;
        const char* first;
        bool res_file, hkl_file;
        const char* archive;
        bool res_section, hkl_section;
    };
    for (const Case& c : {Case{true, false, "job.cif", true, true, "vernadin_archive.cif", true, false},
                          Case{true, true, "job.cif", true, true, "vernadin_archive_hkl.cif", true, true},
                          Case{false, true, "job.cif", true, true, "vernadin_archive_hkl.cif", false, false},
                          Case{true, true, "job.cif", false, true, "vernadin_archive_hkl.cif", false, false},
                          Case{true, true, "job.cif", true, false, "vernadin_archive_hkl.cif", true, false},
                          Case{true, true, "job", true, true, "vernadin_archive_hkl.cif", false, false}}) {
        Enter(std::string("embed_") + (c.res ? "r" : "") + (c.hkl ? "h" : "") + (c.res_file ? "R" : "") +
              (c.hkl_file ? "H" : "") + c.first);
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        Shared_State().SETTINGS_DATA.Include_RES_file = c.res;
        Shared_State().SETTINGS_DATA.Include_HKL_file = c.hkl;
        Write_File(c.first, Job_Cif());
        Inputs({c.first});
        if (c.res_file) Write_File("job.res", "TITL job in P2(1)/c\nCELL 0.71073 7.1234 10.5 12.25 90 101.5 90\n;odd\nEND\n");
        if (c.hkl_file) Write_File("job.hkl", "   1   0   0  100.00    2.00\n   0   0   0    0.00    0.00\n");
        ASSERT_EQ(Run(), 0) << c.archive;
        ASSERT_TRUE(fs::exists(c.archive));
        const std::vector<std::string> lines = Read_Lines(c.archive);
        EXPECT_EQ(Has(lines, "_iucr_refine_instructions_details"), c.res_section) << c.archive;
        EXPECT_EQ(Has(lines, "_iucr_refine_reflections_details"), c.hkl_section) << c.archive;
        if (c.res_section) {
            EXPECT_TRUE(Has(lines, " .res SHELXL file: job.res"));
            EXPECT_TRUE(Has(lines, std::string(65, '.')));
            EXPECT_TRUE(Has(lines, "TITL job in P2(1)/c"));
            EXPECT_TRUE(Has(lines, " ;odd"));  // a ";" in column 1 would end the text field
            EXPECT_TRUE(Has(lines, "# End of res file"));
        }
        if (c.hkl_section) {
            EXPECT_TRUE(Has(lines, "   1   0   0  100.00    2.00"));
        }
        const bool reported = screen.find("does not exist") != std::string::npos;
        EXPECT_EQ(reported, c.res && (!c.res_file || (c.hkl && !c.hkl_file))) << c.archive;
    }
}

TEST_F(Archive_Merger, NoInputFileStopsWithoutAnArchive) {
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(screen.find(" >>> job.cif does not exist !"), std::string::npos);
    EXPECT_NE(screen.find(" >>> import.cif does not exist !"), std::string::npos);
    EXPECT_NE(screen.find("CIF files does not exist. Program will be stopped !"), std::string::npos);
    EXPECT_FALSE(fs::exists("vernadin_archive.cif"));
}

// Reading a malformed first file: the job either writes a whole archive or stops and leaves none
// (an archive already there is kept as it was).
TEST_F(Archive_Merger, MalformedFirstFilesGiveAWholeArchiveOrNone) {
    struct Case {
        const char* name;
        std::string text;
        bool written;
    };
    const std::string job = Job_Cif();
    const std::vector<Case> cases = {
        {"missing", "", false},
        {"empty", "", false},
        {"truncated", job.substr(0, job.find("Cl1 0.0512(3)") + 30), true},
        {"junk", std::string("\x01\x02 not a cif \xff\n;\n_atom_site_disorder_group\nx y\n"), true},
        {"oversized", job + std::string(300, 'x') + "\n" + job.substr(job.find("loop_\n _geom_bond")), true},
    };
    for (const Case& c : cases) {
        Enter(std::string("bad_") + c.name);
        Write_File("vernadin_archive.cif", "old\n");
        if (std::string(c.name) != "missing") Write_File("job.cif", c.text);
        fs::copy_file(Data / "merger_import.cif", "import.cif");
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        Inputs({"job.cif", "import.cif"});
        const int status = Run();
        EXPECT_EQ(status, c.written ? 0 : 1) << c.name;
        const std::vector<std::string> lines = Read_Lines("vernadin_archive.cif");
        EXPECT_TRUE(test_support::No_Temporary_Files("vernadin_archive.cif")) << c.name;
        if (!c.written) {
            EXPECT_EQ(lines, std::vector<std::string>{"old"}) << c.name;
            EXPECT_NE(screen.find("No lines could be read"), std::string::npos) << c.name;
            continue;
        }
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "#----------------------------------------------------------------------------#") << c.name;
    }
}

TEST_F(Archive_Merger, SpaceGroupFromTheSymbolTheHallSymbolOrTheOperators) {
    struct Case {
        const char* text;
        int number;
    };
    const std::vector<Case> cases = {
        {"_symmetry_space_group_name_H-M 'R -3 m::R'\n", 166},
        {"_symmetry_space_group_name_H-M ?\n_symmetry_space_group_name_Hall '-P 2ybc'\n", 14},
        // a symbol the table does not know: the operators decide
        {"_symmetry_space_group_name_H-M 'Q 9'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n", 2},
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n", 2},
        {"loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 x,y,z\n2 -x,y,-z\n\n", 3},
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,y,z+1/4'\n\n", 0},
        // No operator that reads, or no symmetry item at all: no group, never P 1.
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'q, r, s'\n\n", -1},
        {"_cell_length_a 5\n", -1},
    };
    for (const Case& c : cases) {
        Write_File("sg.cif", c.text);
        Shared_State().SYMMETRY_DATA.SPG = {};
        testing::internal::CaptureStdout();
        GET_SG_FROM_CIF("sg.cif");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, std::max(c.number, 0)) << c.text;
        EXPECT_EQ(out.find("Space group can not be deduced from symmetry operators list !!") != std::string::npos,
                  c.number == 0)
            << c.text;
        EXPECT_EQ(out.find("No space group read from the CIF file") != std::string::npos, c.number < 0) << c.text;
        if (c.number < 0) {
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, 0) << c.text;
        }
    }
    Write_File("sg.cif", "");
    testing::internal::CaptureStdout();
    EXPECT_THROW(GET_SG_FROM_CIF("sg.cif"), Calculator_Stop);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" > No lines could be read. Program will be stopped"),
              std::string::npos);
}

// The archive reads its first file's group twice; the second reading through the memo leaves
// what building the group again leaves (group, operator list, error pair, messages), whatever
// the state held in between, and a file of other lines gets its own group, not a held one.
TEST_F(Archive_Merger, SpaceGroupReadAgainThroughTheMemoIsTheGroupBuiltAgain) {
    namespace SG = LTMD_Space_Group_Operations;
    const std::vector<std::string> texts = {
        "_symmetry_space_group_name_H-M 'R -3 m::R'\n",
        "_symmetry_space_group_name_H-M 'Q 9'\n_symmetry_space_group_name_Hall '-P 2ybc'\n",
        "_symmetry_space_group_name_H-M 'Q 9'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n",
        "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 x,y,z\n2 -x,y,-z\n\n",
        "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,y,z+1/4'\n\n",
        "loop_\n_symmetry_equiv_pos_as_xyz\n'q, r, s'\n\n",
        "_cell_length_a 5\n",
    };
    struct Outcome {
        std::string screen;
        SG::Symmetry_Group_Type group;
        int operators = 0;
        std::array<std::array<std::array<float, 3>, 3>, Max_Symm_Op> rotations{};
        std::array<std::array<float, 3>, Max_Symm_Op> translations{};
        bool error = false;
        std::string error_message;
    };
    auto read = [](Cif_Group_Memo* memo) {
        // State a job may hold in between: another group, another operator list, a stale error.
        Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
        SG::Set_SpaceGroup("F m -3 m", S.SPG);
        S.SYMM_OP_count = 5;
        S.SYMM_OP_ROT = {};
        S.SYMM_OP_TRANS = {};
        SG::Set_Space_Group_Error("held from an earlier reading");
        testing::internal::CaptureStdout();
        GET_SG_FROM_CIF("sg.cif", memo);
        Outcome o;
        o.screen = testing::internal::GetCapturedStdout();
        o.group = S.SPG;
        o.operators = S.SYMM_OP_count;
        o.rotations = S.SYMM_OP_ROT;
        o.translations = S.SYMM_OP_TRANS;
        o.error = SG::Space_Group_Error;
        o.error_message = SG::Space_Group_Error_Message;
        return o;
    };
    Cif_Group_Memo memo;
    for (const std::string& text : texts) {
        Write_File("sg.cif", text);
        const Outcome built = read(nullptr);
        for (int pass = 0; pass < 2; ++pass) {
            const Outcome again = read(&memo);
            EXPECT_EQ(again.screen, built.screen) << text << pass;
            EXPECT_TRUE(again.group == built.group) << text << pass;
            EXPECT_EQ(again.operators, built.operators) << text << pass;
            EXPECT_EQ(again.rotations, built.rotations) << text << pass;
            EXPECT_EQ(again.translations, built.translations) << text << pass;
            EXPECT_EQ(again.error, built.error) << text << pass;
            EXPECT_EQ(again.error_message, built.error_message) << text << pass;
        }
    }
    EXPECT_EQ(memo.entries.size(), texts.size());
}

}  // namespace
