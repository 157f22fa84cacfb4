// The experimental-items reader: what every CIF job takes, what only the archive job takes, the
// first-file rule, the hydrogen treatment, and malformed files.
#include "calculator/cif/cif_experiment_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// Each test writes a small CIF into a scratch folder, has READ_CIF_INPUT_FILE_TR read it on one
// unit, and checks what landed in Shared_State(). That state is global and outlives a read, so the
// fixture resets the parts under test before each test, and the table-driven tests call SetUp
// again for every row. ARG_CREATE_ARCHIVE selects the archive job; SetUp clears it, so it has to
// be set after SetUp. The incident beam action is replaced by a counter, which shows how often a
// read triggers it.
constexpr int Unit = 55;
int Incident_Beam_Calls = 0;
void Record_Incident_Beam() { ++Incident_Beam_Calls; }

// Every CIF text item unset, as at start-up.
Cif_Parameter Start_Up_Items() {
    Cif_Parameter record{};
    // The table holds member pointers, so a text item missing from it would keep its default from
    // Cif_Parameter{} instead of "?".
    for (std::string Cif_Parameter::*item : CIF_PARAMETER_TEXTS) record.*item = "?";
    return record;
}

class Cif_Experiment_Reader : public ::testing::Test {
  protected:
    // Also called by hand inside the table loops, so it has to restore everything a previous row
    // may have changed. The scratch folder is a member and is not renewed by such a call.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().CIF_PARAMETER = Start_Up_Items();
        Shared_State().CRYSTAL = Crystal_Texts{};
        Shared_State().CIF_CELL_MEASUREMENT = Cif_Cell_Measurement{};
        Shared_State().CIF_DATA = Cif_Data{};
        Shared_State().DEBUG = Debug_State{};
        Incident_Beam_Calls = 0;
        Shared_State().ACTIONS.INCIDENT_BEAM = Record_Incident_Beam;
    }
    // Takes the counter out of the global action slot, so that code running after this fixture
    // does not call into it. The rest of the shared state stays as the test left it.
    void TearDown() override { Shared_State().ACTIONS.INCIDENT_BEAM = nullptr; }
    void Read(const std::string& text, const std::string& name = "x.cif") {
        Calculator_Test::Write_File(name, text);
        Read_Existing(name);
    }
    // Separate from Read so that a file that was never written can be read too. Printed output is
    // captured and dropped, and the unit is closed so that the next read can use the same number.
    void Read_Existing(const std::string& name) {
        testing::internal::CaptureStdout();
        READ_CIF_INPUT_FILE_TR(Unit, name);
        (void)testing::internal::GetCapturedStdout();
        (void)runtime::Close(Unit);
    }
    Calculator_Test::Scratch_Folder folder;
};

TEST_F(Cif_Experiment_Reader, One_Item_Changes_One_Target) {
    Read("data_x\n_cell_length_a 10.234(2)\n");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_length_a, "10.234(2)");
    Cif_Parameter expected = Start_Up_Items();
    expected.cell_length_a = "10.234(2)";
    expected.sample_ID = "x";  // the name of the data block
    // Comparing the whole record, not only the two items, makes a stray write to any other
    // compared item fail the test.
    EXPECT_EQ(Shared_State().CIF_PARAMETER, expected);
    EXPECT_EQ(Shared_State().CRYSTAL, Crystal_Texts{});
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT, Cif_Cell_Measurement{});
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_EQ(Incident_Beam_Calls, 0);
}

TEST_F(Cif_Experiment_Reader, Frame_Items_Of_Every_Cif_Job) {
    // The longer _wavelength_id name stands first on purpose: a look-up by prefix would give a
    // wavelength of 2 instead of 0.71073. The formula is written on the line after its name, which
    // must be accepted as well.
    Read("data_x\n"
         "_diffrn_radiation_wavelength_id 2\n"
         "_diffrn_radiation_wavelength 0.71073\n"
         "_cell_measurement_wavelength 0.71075\n"
         "_exptl_crystal_description 'Block Shaped'\n"
         "_exptl_crystal_colour colourless\n"
         "_exptl_crystal_size_max 0.30\n"
         "_exptl_crystal_size_mid 0.20(1)\n"
         "_exptl_crystal_size_min 0.10\n"
         "_cell_formula_units_Z 12\n"
         "_chemical_formula_weight 100.16\n"
         "_chemical_formula_sum\n"
         "'C6 H12 O'\n"
         "_cell_volume 234.5(6)\n"
         "_refine_ls_R_factor_gt 0.0345\n");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.71073f);
    // The two wavelengths differ only in the fifth decimal, 0.71073 and 0.71075, enough to show if
    // one were stored in the place of the other.
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.wavelength, 0.71075f);
    // One call, although the file holds two wavelength items.
    EXPECT_EQ(Incident_Beam_Calls, 1);
    // The description keeps its quotes, unlike the formula checked below.
    EXPECT_EQ(Shared_State().CRYSTAL.description, "'Block Shaped'");
    EXPECT_EQ(Shared_State().CRYSTAL.colour, "colourless");
    // Sizes kept in ascending order, the sorted ones beside them.
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.10f, 0.20f, 0.30f}));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX, 0.30f);
    // Written as 0.20(1) in the file: the uncertainty in brackets is dropped before the number is
    // used.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MID, 0.20f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MIN, 0.10f);
    // 0.30 x 0.20 x 0.10 = 0.006.
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_VOLUME, 0.006f, 1e-6f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    // Z is taken whatever its first digit.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 12.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_formula_units_Z, "12");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.chemical_formula_weight, "100.16");
    // The formula without its quotes, in its own case.
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, "C6 H12 O");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_volume, "234.5(6)");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 234.5f);
    // The bracketed digit counts in the last decimal place, so 234.5(6) gives 0.6 and not 6.
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME_ESD, 0.6f, 1e-6f);
    // Outside the archive job the refinement items are not read.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_R_factor_gt, "?");
}

// The formula in either kind of quotes, and the items in either spelling of their names (the
// DDLm "_chemical_formula.sum" of gemmi and cctbx): the same content each time.
TEST_F(Cif_Experiment_Reader, Formula_In_Double_Quotes_And_Dotted_Names) {
    struct Case {
        std::string text;
    };
    const std::vector<Case> cases = {
        {"data_x\n_chemical_formula_sum 'O2 Si'\n_cell_formula_units_Z 3\n_exptl_crystal_colour blue\n"},
        {"data_x\n_chemical_formula_sum \"O2 Si\"\n_cell_formula_units_Z 3\n_exptl_crystal_colour blue\n"},
        {"data_x\n_chemical_formula.sum \"O2 Si\"\n_cell.formula_units_Z 3\n_exptl_crystal.colour blue\n"},
    };
    for (const Case& c : cases) {
        // Without a fresh state, a row whose items were not read would still pass on the values
        // left by the row before.
        SetUp();
        Read(c.text);
        const Content_Data& D = Shared_State().CONTENT_DATA;
        // An ASSERT, because the checks below index the first two types and mean nothing if fewer
        // were found.
        ASSERT_EQ(D.nb_types, 2) << c.text;
        EXPECT_EQ(L_CASE(D.TYPE[0]), "o") << c.text;
        EXPECT_EQ(L_CASE(D.TYPE[1]), "si") << c.text;
        EXPECT_FLOAT_EQ(Shared_State().STO[0], 2.0f) << c.text;
        // An element without a number counts once: "O2 Si" gives 2 and 1, in the order of the
        // formula.
        EXPECT_FLOAT_EQ(Shared_State().STO[1], 1.0f) << c.text;
        EXPECT_EQ(D.MOLECULE.formula.find_first_of("'\""), std::string::npos) << D.MOLECULE.formula;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 3.0f) << c.text;
        EXPECT_EQ(Shared_State().CRYSTAL.colour, "blue") << c.text;
    }
}

TEST_F(Cif_Experiment_Reader, Partial_Sizes_And_Plain_Volume) {
    struct Case {
        const char* lines;
        // In ascending order, so sizes that were not read stay as zeros at the front: a maximum of
        // 0.4 alone gives {0, 0, 0.4}.
        std::array<float, 3> size;
        bool known;
    };
    const Case cases[] = {
        {"_exptl_crystal_size_mid 0.2\n_exptl_crystal_size_min 0.1\n", {0, 0, 0}, false},  // no max: no look-up
        {"_exptl_crystal_size_max 0\n_exptl_crystal_size_mid 0\n_exptl_crystal_size_min 0\n", {0, 0, 0}, false},
        {"_exptl_crystal_size_max 0.4\n_exptl_crystal_size_min 0.1\n", {0, 0, 0.4f}, false},  // no mid: no min
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.lines);
        Read(std::string(c.lines) + "_cell_volume 234.5\n");
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, c.size);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE, c.known);
        // Without an uncertainty in brackets only the text is kept and the number stays 0, whereas
        // 234.5(6) in the frame test sets both.
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 0.0f);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_volume, "234.5");
    }
}

TEST_F(Cif_Experiment_Reader, Archive_Job_Keeps_The_First_Files_Values) {
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    Read("data_a\n_reflns_number_total 1234\n_diffrn_reflns_av_sigmai/neti 0.0456\n"
         "_diffrn_reflns_limit_h_min -12 # comment\n_refine_ls_shift/su_max 0.001\n"
         "_cell_measurement_theta_min 2.5\n_exptl_absorpt_coefficient_mu 1.234\n"
         "_exptl_crystal_F_000 " + std::string(40, '9') + "\n_diffrn_reflns_theta_max 27.5\n",
         "a.cif");
    // No SetUp between the two reads: the second file must meet the values of the first.
    Read("data_b\n_reflns_number_total 999\n_diffrn_reflns_av_uneti/neti 0.0789\n"
         "_cell_measurement_theta_min 3.0\n_exptl_absorpt_coefficient_mu 9.9\n_refine_ls_R_factor_gt 0.05\n",
         "b.cif");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.reflns_number_total, "1234");
    // The two files use different names, sigmai/neti and uneti/neti, for one target, so the first
    // value holds even against the other spelling.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.diffrn_reflns_av_uneti_neti, "0.0456");
    // The trailing "# comment" is not part of the value.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.diffrn_reflns_limit_h_min, "-12");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_shift_su_max, "0.001");
    // Only the second file has this item, and it is taken: the first-file rule works item by item,
    // not by closing the record after one file.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_R_factor_gt, "0.05");
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_min, 2.5f);
    EXPECT_FLOAT_EQ(Shared_State().CIF_DATA.DIFFRN_THETA_MAX, 27.5f);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.diffrn_reflns_theta_max, "27.5");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF, "1.234");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.exptl_absorpt_coefficient_mu, "1.234");
    // The 40 digits written are cut to 32 characters.
    EXPECT_EQ(Shared_State().CRYSTAL.F000, std::string(32, '9'));
}

TEST_F(Cif_Experiment_Reader, Hydrogen_Treatment_From_The_Atom_Loop) {
    const std::string header =
        "data_h\n_atom_sites_solution_hydrogens geom\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
        "_atom_site_fract_x\n_atom_site_calc_flag\n";
    struct Case {
        const char* rows;
        const char* treatment;
    };
    // One H row with a flag other than "calc" is enough for "mixed", even when it is the only
    // hydrogen and its flag is ".". A loop without any H row still gives "constr".
    const Case cases[] = {
        {"C1 C 0.1 d\nH1 H 0.2 calc\nH2 H 0.3 calc\n", "constr"},
        {"C1 C 0.1 d\nH1 H 0.2 calc\nH2 H 0.3 d\n", "mixed"},
        {"H1 H 0.2 .\n", "mixed"},
        {"C1 C 0.1 d\nO1 O 0.2 d\n", "constr"},
        {"H1 h 0.2 d\nD1 D 0.2 d\nH2 H1 0.3 d\n", "constr"},  // only the symbol H counts
        {"C1 C 0.1 d\n# H9 H 0.9 d\nH1 H 0.2 calc\n", "constr"},  // a comment row is passed over
        {"C1 C 0.1 d\n\nH1 H 0.2 d\n", "constr"},               // a blank line ends the rows
        {"C1 C 0.1 d\nH1 H\nH2 H 0.2 d\n", "constr"},           // a short row ends the rows
    };
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    for (const Case& c : cases) {
        SetUp();
        // Has to follow SetUp, which puts the command line flags back to their defaults.
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        SCOPED_TRACE(c.rows);
        Read(header + c.rows);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment_input, c.treatment);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.atom_sites_solution_hydrogens, "geom");
    }
    SetUp();
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    // With no atom loop at all the item stays unset, unlike a loop without hydrogens, which gives
    // "constr".
    Read("data_n\n_cell_length_a 5\n");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment_input, "?");
}

TEST_F(Cif_Experiment_Reader, Wide_Atom_Loop_Leaves_The_Treatment) {
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    std::string text = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_calc_flag\n";
    // Makes 3 + 14 = 17 columns. The single row has an H flagged "d", which gives "mixed" in a
    // narrow loop, but here the treatment must stay "?".
    for (int i = 0; i < 14; ++i) text += "_atom_site_extra_" + std::to_string(i) + "\n";
    text += "H1 H d" + std::string(14 * 2, ' ') + "\n";
    Read(text);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment_input, "?");
}

TEST_F(Cif_Experiment_Reader, Malformed_Files) {
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    const std::string cases[] = {
        "",
        std::string("\x01\x02\xff junk ;;; '\n") + "loop_\n",
        "_diffrn_radiation_wavelength\n",                       // truncated after the name
        "_diffrn_radiation_wavelength abc\n_cell_formula_units_Z four\n_cell_volume (6)234\n"
        "_exptl_crystal_size_max x\n_cell_measurement_reflns_used 1e30\n",
        "_cell_length_a " + std::string(100000, '7') + "\n",   // oversized
    };
    for (const std::string& text : cases) {
        SetUp();
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
        // Cut to 40 characters, or a failure in the oversized case would print 100000 digits.
        SCOPED_TRACE(text.substr(0, 40));
        Read(text);
        // The same expectations serve the empty file and the unreadable numbers, so "four",
        // "(6)234" and 1e30 must leave the same values as no item at all.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 0.0f);
        // An upper bound and not an exact size, since the other cases leave the one-character "?"
        // here.
        EXPECT_LE(Shared_State().CIF_PARAMETER.cell_length_a.size(), 256u);
        EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, -1);
    }
    // A missing file is not created and changes nothing.
    SetUp();
    // Read would write the file first, so the missing file goes straight to Read_Existing.
    Read_Existing("absent.cif");
    EXPECT_FALSE(std::filesystem::exists("absent.cif"));
    EXPECT_EQ(Shared_State().CIF_PARAMETER, Start_Up_Items());
}

}  // namespace
