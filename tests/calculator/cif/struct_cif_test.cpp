// struct.cif: its lines for a whole job (checked with gemmi through the written sample), its
// unknown values, the block name, CIF quoting, and the file written whole beside the CIF output.
#include "calculator/cif/struct_cif.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;

// Fixture for the struct.cif tests. The code under test takes its values from Shared_State(), so
// each test starts from the start-up state and then sets what it needs, either through Set_Job or
// field by field.
class Struct_Cif : public ::testing::Test {
  protected:
    // Built before SetUp and destroyed after the test body, so it spans the use of relative names
    // such as struct.cif and vernadin.cif.
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        // These three groups are emptied before VERNADIN_INIT. The other way round, the
        // assignments would wipe any start-up values that call puts in them.
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        VERNADIN_INIT();
    }
};

// A monoclinic copper complex after a SAINT/SADABS import.
void Set_Job() {
    // Only the stem reaches the output: the folder and the extension are dropped, which gives the
    // block name data_cu_complex.
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "data/cu_complex.hkl";
    auto& c = Shared_State().CONTENT_DATA;
    // TYPE and NUMBER run in parallel, and nb_types says how many of their entries count. Each
    // counted entry becomes one row of the atom type loop.
    c.nb_types = 3;
    c.TYPE[0] = "C", c.TYPE[1] = "Cu", c.TYPE[2] = "O";
    // Counts for the whole cell, not the formula: with Z = 4, C6 gives 24 and O4 gives 16. Copper
    // is set just under its 4 so that truncation (3) and rounding (4) give different rows.
    c.NUMBER[0] = 24.0f, c.NUMBER[1] = 3.99f, c.NUMBER[2] = 16.0f;
    c.MOLECULE.formula = "C6 Cu O4";
    auto& p = Shared_State().CIF_PARAMETER;
    // Cell values are held as text with their uncertainties in brackets and come out unchanged, so
    // no digit is lost through a float.
    p.cell_length_a = "7.5123(12)", p.cell_length_b = "9.0345(15)", p.cell_length_c = "11.2767(20)";
    p.cell_angle_alpha = "90", p.cell_angle_beta = "104.352(3)", p.cell_angle_gamma = "90";
    p.RADIATION_wavelength = "0.71073";
    p.RADIATION_probe = "x-ray";
    p.RADIATION_source = "'fine-focus sealed tube'";  // held with the settings' quotes
    p.RADIATION_monochromator = "graphite";
    p.COMPUTING_data_collection = "'APEX2 (Bruker, 2008)'";
    p.COMPUTING_cell_refinement = "SAINT";
    p.COMPUTING_data_reduction = "SAINT";
    p.COMPUTING_structure_solution = "?";
    p.COMPUTING_structure_refinement = "?";
    p.COMPUTING_molecular_graphics = "?";
    // The apostrophes and the blank in this value make the writer choose double quotes instead of
    // the single quotes the other texts get.
    p.COMPUTING_publication_material_2 = "O'Brien's tools";
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    auto& m = Shared_State().CIF_CELL_MEASUREMENT;
    // One field feeds two items: the cell measurement temperature and the ambient temperature of
    // the diffraction both read 173(2).
    m.temperature = "173(2)";
    m.reflns_used = 4821;
    m.theta_min = 2.61f;
    m.theta_max = 27.48f;
    Shared_State().CRYSTAL.description = "block shaped";  // typed without quotes
    Shared_State().CRYSTAL.colour = "blue";
    // Set together with the three sizes below, which are written with three decimals: 0.32 becomes
    // 0.320.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
    Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX = 0.32f, Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MID = 0.21f;
    Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MIN = 0.08f;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Shared_State().SYMMETRY_DATA.SPG);
}

// Compares the complete list, so the order, the blank line and the column of each value count as
// much as the values. Date and time are passed in, which keeps the result independent of the
// clock.
TEST_F(Struct_Cif, TheLinesOfAWholeJob) {
    Set_Job();
    const std::vector<std::string> lines = Struct_Cif_Lines("05-03-2015", "14:07:33");
    const auto& g = Shared_State().SYMMETRY_DATA.SPG;
    // The expected list takes the crystal system and both symbols from this same group, so a wrong
    // group would agree with itself there. The fixed number 14 rules that out before the
    // comparison.
    ASSERT_EQ(g.IT_Number, 14);
    const std::vector<std::string> expected = {
        "data_cu_complex",
        "_audit_creation_method                 'VERNADIN routine'",
        "_audit_creation_date  '05-03-2015  at 14:07:33'",
        "",
        "loop_",
        "  _atom_type_symbol",
        "  _atom_type_number_in_cell",
        "C       24",
        "Cu       3",  // 3.99 toward zero
        "O       16",
        "_cell_length_a                         7.5123(12)",
        "_cell_length_b                         9.0345(15)",
        "_cell_length_c                         11.2767(20)",
        "_cell_angle_alpha                      90",
        "_cell_angle_beta                       104.352(3)",
        "_cell_angle_gamma                      90",
        "_cell_formula_units_Z                     4",
        "_cell_measurement_temperature          173(2)",
        "_cell_measurement_wavelength           0.71073",
        "_cell_measurement_reflns_used            4821",
        "_cell_measurement_theta_min              2.61",
        "_cell_measurement_theta_max             27.48",
        "_diffrn_ambient_temperature            173(2)",
        "_diffrn_radiation_probe                x-ray",
        "_diffrn_radiation_source               'fine-focus sealed tube'",
        "_diffrn_radiation_monochromator        graphite",
        "_exptl_crystal_description             'block shaped'",
        "_exptl_crystal_colour                  blue",
        "_exptl_crystal_size_max                 0.320",
        "_exptl_crystal_size_mid                 0.210",
        "_exptl_crystal_size_min                 0.080",
        "_exptl_crystal_density_method          'not measured'",
        "_chemical_formula_moiety               ?",
        "_chemical_formula_sum                  'C6 Cu O4'",
        "_chemical_compound_source              'synthesis as described'",
        "_symmetry_cell_setting                 " + g.Crystal_System,
        "_symmetry_space_group_name_H-M        '" + g.HM_Symbol + "'",
        "_symmetry_space_group_name_Hall       '" + g.Hall_Symbol + "'",
        "_symmetry_Int_Tables_number             14",
        "_computing_data_collection             'APEX2 (Bruker, 2008)'",
        "_computing_cell_refinement             SAINT",
        "_computing_data_reduction              SAINT",
        "_computing_structure_solution          ?",
        "_computing_structure_refinement        ?",
        "_computing_molecular_graphics          ?",
        "_computing_publication_material        \"O'Brien's tools\"",
    };
    EXPECT_EQ(lines, expected);
    // The opening quotes of the symbols in column 39, of the formula in column 40.
    EXPECT_EQ(expected[36].find('\''), 38u);
    // Indexes 36 and 33 are the Hermann-Mauguin symbol and the formula sum in the list above; a
    // line added before them shifts both. find counts from 0, so 38 means column 39.
    EXPECT_EQ(expected[33].find('\''), 39u);
}

TEST_F(Struct_Cif, TheSampleCheckedByGemmi) {
    Set_Job();
    const std::vector<std::string> lines = Struct_Cif_Lines("05-03-2015", "14:07:33");
    const std::filesystem::path sample = std::filesystem::path(REFINORA_TEST_DATA) / "struct_cif_sample.cif";
    // The null test must come first, because building a std::string from a null pointer is
    // undefined. Only the exact value 1 rewrites the sample; with any other value the comparison
    // runs.
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        // Binary mode keeps the line ends as a bare newline on every platform. The path leads to
        // the test data folder, so the new sample outlives the run.
        std::ofstream out(sample, std::ios::binary);
        for (const std::string& line : lines) out << line << "\n";
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(sample));
}

TEST_F(Struct_Cif, TheLibraryReadsTheCellAndGroupBack) {
    Set_Job();
    const std::vector<std::string> lines = Struct_Cif_Lines("05-03-2015", "14:07:33");
    const int last = static_cast<int>(lines.size());
    int first = 1;
    std::array<float, 6> cell{}, cell_std{};
    // Lines are numbered from 1 here, so first = 1 and last = size cover the whole list.
    LTMD_Structure_Files::Extract_Cif_Cell(lines, first, last, cell, &cell_std);
    const std::array<float, 6> expected = {7.5123f, 9.0345f, 11.2767f, 90.0f, 104.352f, 90.0f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], expected[i], 1e-4) << i;
    // The bracketed digits count in the last decimal place: 7.5123(12) means 0.0012 and 104.352(3)
    // means 0.003.
    EXPECT_NEAR(cell_std[0], 0.0012f, 1e-6);
    EXPECT_NEAR(cell_std[4], 0.003f, 1e-6);
    // Set back to 1 so that the symbol is searched for from the top again, whatever the cell read
    // did to first.
    first = 1;
    std::string hm;
    LTMD_Structure_Files::Extract_Cif_HM_Symbol(lines, first, last, hm);
    EXPECT_EQ(hm, Shared_State().SYMMETRY_DATA.SPG.HM_Symbol);

    // gemmi and cctbx read the cell and the group back (the file holds no atoms).
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // check below opens it.
        std::ofstream out("struct.cif", std::ios::binary);
        for (const std::string& line : lines) out << line << "\n";
    }
    test_support::Cif_Read_Back structure;
    structure.cell = {7.5123, 9.0345, 11.2767, 90.0, 104.352, 90.0};
    // The written lines name the group but list no operators. The expected ones come from the
    // group itself, its first Multiplicity entries, four for P 1 21/c 1.
    for (int k = 0; k < Shared_State().SYMMETRY_DATA.SPG.Multiplicity; ++k)
        structure.operators.push_back(Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[static_cast<std::size_t>(k)]);
    const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute("struct.cif"), structure);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

TEST_F(Struct_Cif, UnknownValuesAreQuestionMarks) {
    // Start-up state: no species, no group, no size, unknown numbers.
    const std::vector<std::string> lines = Struct_Cif_Lines("01-01-2020", "00:00:00");
    auto line_of = [&lines](std::string_view name) {
        for (const std::string& line : lines)
            if (line.starts_with(std::string(name) + " ")) return line;
        return std::string("<none>");
    };
    // A loop without rows is no CIF: with no species it is left out.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loop_"), 0);
    // For the reflection count and the theta limits the question mark is right aligned, in the
    // column where the last digit of 4821 or 2.61 would stand. The items after them have it at the
    // left of the value column.
    EXPECT_EQ(line_of("_cell_measurement_reflns_used"), "_cell_measurement_reflns_used               ?");
    EXPECT_EQ(line_of("_cell_measurement_theta_min"), "_cell_measurement_theta_min                 ?");
    EXPECT_EQ(line_of("_cell_measurement_temperature"), "_cell_measurement_temperature          ?");
    EXPECT_EQ(line_of("_cell_length_a"), "_cell_length_a                         ?");
    EXPECT_EQ(line_of("_exptl_crystal_size_max"), "_exptl_crystal_size_max                ?");
    EXPECT_EQ(line_of("_symmetry_space_group_name_H-M"), "_symmetry_space_group_name_H-M        ?");
    EXPECT_EQ(line_of("_symmetry_Int_Tables_number"), "_symmetry_Int_Tables_number            ?");
    EXPECT_EQ(line_of("_chemical_formula_sum"), "_chemical_formula_sum                  ?");
    // Z is the exception: it starts at 1, so a number is written even when nothing has been set.
    EXPECT_EQ(line_of("_cell_formula_units_Z"), "_cell_formula_units_Z                     1");
    // An empty text must become a question mark, not a pair of quotes with nothing between them.
    for (const std::string& line : lines) EXPECT_EQ(line.find("''"), std::string::npos) << line;
}

// Both values lie just under the next whole number, so rounding would give 12 and 4 where 11 and 3
// are expected.
TEST_F(Struct_Cif, NumbersAreTruncatedTowardZero) {
    Shared_State().CONTENT_DATA.nb_types = 1;
    Shared_State().CONTENT_DATA.TYPE[0] = "Si";
    Shared_State().CONTENT_DATA.NUMBER[0] = 11.99f;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 3.9f;
    const std::vector<std::string> lines = Struct_Cif_Lines("01-01-2020", "00:00:00");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Si      11"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "_cell_formula_units_Z                     3"), lines.end());

    // A count wider than its columns is written whole, never as asterisks.
    Shared_State().CONTENT_DATA.NUMBER[0] = 1536.0f;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 12000.0f;
    const std::vector<std::string> wide = Struct_Cif_Lines("01-01-2020", "00:00:00");
    // The count normally ends in column 10, as in the row with 11. The four digits of 1536 start
    // in column 8 and run to column 11, so the line grows by one.
    EXPECT_NE(std::find(wide.begin(), wide.end(), "Si     1536"), wide.end());
    EXPECT_NE(std::find(wide.begin(), wide.end(), "_cell_formula_units_Z                  12000"), wide.end());
    for (const std::string& line : wide) EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

// Both kinds of slash end a folder, only the last extension goes, outer blanks are trimmed and
// inner ones become underscores. An empty stem, from an empty name or from .hkl alone, falls back
// to vernadin.
TEST_F(Struct_Cif, TheBlockNameIsTheReflectionFileStem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"sample.hkl", "sample"},          {"../data/x.hkl", "x"},       {"C:\\run\\y.HKL", "y"},
        {"two.dots.hkl", "two.dots"},      {"noext", "noext"},           {"", "vernadin"},
        {".hkl", "vernadin"},              {"my file.hkl", "my_file"},   {"  spaced.hkl  ", "spaced"},
    };
    for (const auto& [file, block] : cases) EXPECT_EQ(Struct_Cif_Block_Name(file), block) << file;
}

// The unit is opened and written to before CREATE_STRUCT_CIF and again after it. Had the call
// closed or reused the unit, the second write would fail or vernadin.cif would hold other lines
// than these two.
TEST_F(Struct_Cif, TheFileIsWrittenBesideTheCifOutput) {
    Set_Job();
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    ASSERT_TRUE(runtime::Write_Line(CIF_OUTPUT_UNIT, "data_run").ok());
    testing::internal::CaptureStdout();
    CREATE_STRUCT_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("   >> struct.cif file has been created"), std::string::npos);
    // The run's CIF output stays open and goes on.
    ASSERT_TRUE(runtime::Write_Line(CIF_OUTPUT_UNIT, "_after 1").ok());
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    EXPECT_EQ(Calculator_Test::Read_Lines("vernadin.cif"), (std::vector<std::string>{"data_run", "_after 1"}));
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("struct.cif");
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "data_cu_complex");
    // CREATE_STRUCT_CIF supplies the date and time itself, so only the shape of the line can be
    // checked, not its digits.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("_audit_creation_date  '\\d\\d-\\d\\d-\\d{4}  at \\d\\d:\\d\\d:\\d\\d'")))
        << lines[2];
    EXPECT_TRUE(test_support::No_Temporary_Files("struct.cif"));
}

TEST_F(Struct_Cif, AFileThatCannotBeWrittenIsReported) {
    // A folder that is not empty takes the target name. A file cannot be renamed onto it, and a
    // plain remove fails as well, which would succeed on an empty folder.
    std::filesystem::create_directory("struct.cif");
    std::filesystem::create_directory("struct.cif/inside");
    testing::internal::CaptureStdout();
    CREATE_STRUCT_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen.find("has been created"), std::string::npos);
    EXPECT_NE(screen.find("   >> struct.cif could not be written"), std::string::npos);
    // The failed write must also leave what stood under the name untouched.
    EXPECT_TRUE(std::filesystem::is_directory("struct.cif/inside"));
}

}  // namespace
