// The ARCHIVE.CIF job: a SHELXL archive copied into the completed archive. The sample run
// matches archive_completion_sample.cif, which check_written_cif.py reads with gemmi's strict
// parser; REFINORA_WRITE_CIF_SAMPLE=1 rewrites it.
#include "calculator/cif/archive_completion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// The rule that frames the heading and the closing lines: 1 + 76 + 1 = 78 characters. Text lines
// inside a frame are padded to the same width, so the 59 characters of the "completed" line need
// 18 blanks and a final "#".
const std::string Separator = "#" + std::string(76, '-') + "#";
// A quoted CIF value with blanks inside. It must stay one column when a loop row is laid out
// again; splitting at blanks would break the row.
const std::string Source = "'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'";

// A SHELXL archive of a small molecule with one refined and one riding hydrogen atom.
const std::string Archive_Head = R"(#  CIF files read  : job
data_job

_audit_creation_method            'SHELXL-97'
_chemical_name_systematic         ?
_chemical_formula_moiety          'C6 H6 O'
_chemical_formula_sum             'C6 H6 O'
_chemical_formula_weight          94.11

loop_
 _atom_type_symbol
 _atom_type_description
 _atom_type_scat_dispersion_real
 _atom_type_scat_dispersion_imag
 _atom_type_scat_source
 C C 0.0033 0.0016 'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'
 O O 0.0106 0.0060 'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'
 H H 0.0000 0.0000 'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'

_space_group_crystal_system       monoclinic
_space_group_name_H-M_alt         'P 21/c'
_space_group_name_Hall            '-P 2ybc'

loop_
 _space_group_symop_operation_xyz
 'x, y, z'
 '-x, y+1/2, -z+1/2'
 '-x, -y, -z'
 'x, -y-1/2, z-1/2'

_cell_length_a                    7.1234(12)
_cell_length_b                    10.500(2)
_cell_length_c                    12.250(2)
_cell_angle_alpha                 90.00
_cell_angle_beta                  101.50(1)
_cell_angle_gamma                 90.00
_cell_volume                      897.7(3)
_cell_formula_units_Z             4
_exptl_absorpt_coefficient_mu     0.085
_exptl_absorpt_correction_type    none
_diffrn_ambient_temperature       293(2)
_diffrn_radiation_wavelength      0.71073
_computing_structure_solution     'SHELXS-97 (Sheldrick, 1990)'
_computing_publication_material
 ?
_atom_sites_solution_hydrogens    geom
_refine_ls_hydrogen_treatment     constr
_refine_diff_density_rms          0.041

loop_
 _atom_site_label
 _atom_site_type_symbol
 _atom_site_fract_x
 _atom_site_fract_y
 _atom_site_fract_z
 _atom_site_U_iso_or_equiv
 _atom_site_adp_type
 _atom_site_occupancy
 _atom_site_symmetry_multiplicity
 _atom_site_calc_flag
 _atom_site_refinement_flags
 _atom_site_disorder_assembly
 _atom_site_disorder_group
O1 O 0.2500(3) 0.1000(2) 0.3000(2) 0.0450(5) Uani 1 1 d . . .
C1 C 0.3500(4) 0.2000(3) 0.4000(3) 0.0400(6) Uani 1 1 d . . .
H1 H 0.4100 0.2500 0.4500 0.048 Uiso 1 1 calc R . .
)";
// A hydrogen row whose coordinates and U carry standard uncertainties and whose flag is "d",
// against "calc R" for the riding H1. It has to follow Archive_Head directly, because that text
// ends inside the atom-site loop and this row continues it.
const std::string Refined_H = "H2 H 0.2000(30) 0.0500(20) 0.2500(20) 0.060(8) Uiso 1 1 d . . .\n";
// The raw string begins with a line break, which puts an empty line after the atom rows and so
// ends their loop. It has no line break after the last angle row, so a run with this text also
// covers an archive whose final line is unterminated.
const std::string Archive_Tail = R"(
loop_
 _atom_site_aniso_label
 _atom_site_aniso_U_11
 _atom_site_aniso_U_22
 _atom_site_aniso_U_33
 _atom_site_aniso_U_23
 _atom_site_aniso_U_13
 _atom_site_aniso_U_12
O1 0.0400(9) 0.0500(9) 0.0450(9) -0.0020(7) 0.0100(7) 0.0010(7)
C1 0.0380(12) 0.0420(12) 0.0400(12) 0.0000(10) 0.0080(10) -0.0020(10)

loop_
 _geom_bond_atom_site_label_1
 _geom_bond_atom_site_label_2
 _geom_bond_distance
 _geom_bond_site_symmetry_2
 _geom_bond_publ_flag
O1 C1 1.365(3) . ?
C1 H1 0.9300 . ?

loop_
 _geom_angle_atom_site_label_1
 _geom_angle_atom_site_label_2
 _geom_angle_atom_site_label_3
 _geom_angle
 _geom_angle_site_symmetry_1
 _geom_angle_site_symmetry_3
 _geom_angle_publ_flag
O1 C1 H1 120.0 . . ?)";

// vernadin.cif of the run: its absorption block replaces the archive's absorption items.
const std::string Vernadin_Cif = R"(data_vernadin
#----------------------------------------------------------------------------#
#                    ABSORPTION CORRECTION                                   #
#----------------------------------------------------------------------------#

_exptl_absorpt_coefficient_mu                        0.085
_exptl_absorpt_correction_T_min                      0.971
_exptl_absorpt_correction_T_max                      0.985
_exptl_absorpt_correction_type                       multi-scan
_exptl_absorpt_process_details
;
  SADABS (Sheldrick, 2008)
;

#----------------------------------------------------------------------------#
#                    DATA COLLECTION                                         #
#----------------------------------------------------------------------------#
)";

// Each test starts in a folder named like a real measurement folder, writes its input there with
// Run and compares the lines of the completed archive. The calculator's state is shared, not made
// anew by the fixture, so tests with several cases call VERNADIN_INIT again before a case that
// needs the start-up values.
class ArchiveCompletion : public ::testing::Test {
  protected:
    // Built with the fixture, before SetUp, so the current folder is already a temporary one when
    // the first file is written. Its destructor goes back to the previous folder before removing
    // the tree.
    Calculator_Test::Scratch_Folder scratch;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF = true;
        // A WINGXDIR set on the machine that runs the tests must not reach them. The tests that
        // need it set it to their own folder and clear it at their end.
        unsetenv("WINGXDIR");
        // The part before "_" becomes the sample name and the part after it the date of the
        // experiment. The expected "data_ABC12" and "2015-02-12" below come from this name.
        Enter("abc12_2015-02-12");
    }
    // Works in a folder of that name inside the scratch folder.
    void Enter(const std::string& name) {
        // Built from the scratch path and not from the current folder, so a second Enter in one
        // test gives a sibling folder, not a nested one. A folder that exists already is simply
        // entered.
        std::filesystem::create_directories(scratch.path() / name);
        std::filesystem::current_path(scratch.path() / name);
    }
    // Writes the input into the current folder, runs the job and reads its output back. An empty
    // `vernadin` writes nothing but does not remove a vernadin.cif left by an earlier Run in the
    // same folder, so runs without that file must come first. The output name follows the Include
    // settings in force at the call.
    static Lines Run(const std::string& archive, const std::string& vernadin = "") {
        Calculator_Test::Write_File("archive.cif", archive);
        if (!vernadin.empty()) Calculator_Test::Write_File("vernadin.cif", vernadin);
        READ_AND_MODIF_ARCHIVE(11);
        return Calculator_Test::Read_Lines(Completed_Archive_Name());
    }
    // Compares whole lines, blanks included. The tests use the spacing to tell a line copied from
    // the archive from one that was rewritten or taken from vernadin.cif.
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool Has_Start(const Lines& lines, const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    }
    // The position of the first line with that beginning, or -1. It is signed so that the tests
    // can step backwards from it; -1 converted to size_t would be a huge index, which is why
    // several callers assert on the result before using it.
    static long Index(const Lines& lines, const std::string& start) {
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
        return at == lines.end() ? -1 : at - lines.begin();
    }
};

// The values carry their CIF quotes already, and the expected lines show them unchanged. In the
// C++ source "\\w" and "\\f" stand for \w and \f, the CIF codes for omega and phi.
void Set_Apex_Device() {
    Shared_State().SETTINGS_DATA.DEVICE_diffractometer = "apex2";
    Shared_State().CIF_PARAMETER.MEASUREMENT_device_type = "'Bruker APEX-II CCD'";
    Shared_State().CIF_PARAMETER.MEASUREMENT_method = "'\\w and \\f scans'";
    Shared_State().CIF_PARAMETER.DIFFRACTION_detector = "'CCD plate'";
}

// Covers the whole job in one run: the device lines, a SQUEEZE block, both kinds of hydrogen atom
// and the absorption block of vernadin.cif. The state has to be filled before Run, since the job
// reads it while it writes.
TEST_F(ArchiveCompletion, MatchesTheSampleCheckedByGemmi) {
    Set_Apex_Device();
    // Three lines are stored, but the first is a title that is not CIF. The checks below expect
    // the two "_platon" lines in the output and the title left out.
    Shared_State().CIF_DATA.SQUEEZE_found = true;
    Shared_State().CIF_DATA.SQUEEZE_line_count = 3;
    Shared_State().CIF_DATA.SQUEEZE_LINES[0] = "PLATON SQUEEZE result";
    Shared_State().CIF_DATA.SQUEEZE_LINES[1] = "_platon_squeeze_void_probe_radius 1.20";
    Shared_State().CIF_DATA.SQUEEZE_LINES[2] = "_platon_squeeze_details ?";
    const Lines lines = Run(Archive_Head + Refined_H + Archive_Tail, Vernadin_Cif);
    EXPECT_FALSE(runtime::Is_Connected(CIF_OUTPUT_UNIT));
    const std::filesystem::path sample = std::filesystem::path(REFINORA_TEST_DATA) / "archive_completion_sample.cif";
    // Just the value "1" rewrites the sample. GTEST_SKIP leaves the test at once, so a rewriting
    // run checks neither the sample nor the facts below; a second run without the variable does
    // that.
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        std::filesystem::copy_file(Completed_Archive_Name(), sample, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(sample));

    // gemmi and cctbx read back the archive's structure: its cell, group and atoms (the
    // anisotropic ones without a U here: the archive's Ueq is not that of its made-up U_ij).
    test_support::Cif_Read_Back structure;
    // The block name is the sample part of the folder name in upper case, while sample_ID keeps
    // "abc12" as it stands in the folder name.
    structure.block = "ABC12";
    // The archive's values without their standard uncertainties: 7.1234(12) is compared as 7.1234.
    structure.cell = {7.1234, 10.5, 12.25, 90.0, 101.5, 90.0};
    structure.operators = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y-1/2,z-1/2"};
    structure.atoms = {{"O1", 0.25, 0.1, 0.3, std::nullopt}, {"C1", 0.35, 0.2, 0.4, std::nullopt},
                       {"H1", 0.41, 0.25, 0.45, 0.048}, {"H2", 0.2, 0.05, 0.25, 0.06}};
    const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute(Completed_Archive_Name()), structure);
    EXPECT_EQ(read_back.status, 0) << read_back.output;

    // The facts the sample stands for, line by line.
    ASSERT_GE(lines.size(), 12u);
    // A comment line ahead of the data block is copied first, and the heading follows it.
    EXPECT_EQ(lines[0], "#  CIF files read  : job");
    EXPECT_EQ(lines[1], Separator);
    EXPECT_EQ(lines[2], "#  CIF file completed and formatted by VERNADIN (Feb. 2015)" + std::string(18, ' ') + "#");
    EXPECT_EQ(lines[3].size(), 78u);
    EXPECT_TRUE(lines[3].starts_with("#  Date of diffraction experiment : 2015-02-12 "));
    // The heading takes 8 lines when the folder gives a date, 7 when it does not. With the
    // archive's one comment line in front, the block name is at index 1 + 8 = 9.
    EXPECT_EQ(lines[9], "data_ABC12");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.sample_ID, "abc12");
    EXPECT_FALSE(Has_Start(lines, "data_job"));
    // Rewritten items have their value after 40 characters: the 24 of this name and 16 blanks. The
    // quotes belong to the file; the state holds the formula without them, as the sum formula
    // below shows.
    EXPECT_TRUE(Has(lines, "_chemical_formula_moiety                'C6 H6 O'"));
    EXPECT_EQ(Shared_State().CIF_PARAMETER.chemical_formula_sum, "C6 H6 O");
    // The absorption block of vernadin.cif in place of the archive's two items.
    const long mu = Index(lines, "_exptl_absorpt_coefficient_mu");
    ASSERT_GT(mu, 0);
    // Both files give 0.085, so the value alone would not show its origin. The wide gap is that of
    // vernadin.cif; the archive has five blanks here.
    EXPECT_EQ(lines[static_cast<std::size_t>(mu)], "_exptl_absorpt_coefficient_mu                        0.085");
    // Counted from the coefficient: T_min, T_max, the type and the name of the process details are
    // +1 to +4, the text field with its two semicolons is +5 to +7, and the empty line that ends
    // the block is +8.
    EXPECT_EQ(lines[static_cast<std::size_t>(mu) + 8], "");
    EXPECT_EQ(lines[static_cast<std::size_t>(mu) + 9], "");  // SQUEEZE block after the dropped type line
    EXPECT_EQ(lines[static_cast<std::size_t>(mu) + 10], Separator);
    EXPECT_FALSE(Has(lines, "_exptl_absorpt_correction_type    none"));
    EXPECT_TRUE(Has(lines, "_platon_squeeze_details ?"));
    EXPECT_FALSE(Has(lines, "PLATON SQUEEZE result"));
    // Device lines before the temperature; the refined H atom makes the treatment "mixed".
    const long temperature = Index(lines, "_diffrn_ambient_temperature");
    // The three device lines stand at -3 to -1 before the temperature, with the device type first.
    EXPECT_EQ(lines[static_cast<std::size_t>(temperature) - 3],
              "_diffrn_measurement_device_type         'Bruker APEX-II CCD'");
    // The archive says "constr". H1 rides and H2 is refined, so the value is replaced, whereas the
    // solution item on the next check keeps its own spacing and is a plain copy.
    EXPECT_TRUE(Has(lines, "_refine_ls_hydrogen_treatment           mixed"));
    EXPECT_TRUE(Has(lines, "_atom_sites_solution_hydrogens    geom"));
    // The publication material as a text field; its archive value line is gone.
    const long material = Index(lines, "_computing_publication_material");
    // The field takes five lines: the name, a semicolon, two lines of text and a semicolon at +4.
    // The archive's " ?" on the line after the name would follow at +5 if it were not dropped; a
    // value there would belong to no item.
    EXPECT_EQ(lines[static_cast<std::size_t>(material) + 1], ";");
    EXPECT_EQ(lines[static_cast<std::size_t>(material) + 4], ";");
    EXPECT_NE(lines[static_cast<std::size_t>(material) + 5], " ?");
    // Re-laid rows, each loop followed by two empty lines; the archive ends in the angle rows.
    EXPECT_TRUE(Has(lines, "O1   C1   1.365(3)    .           ?"));
    // The quoted source holds blanks and is still laid out as the one last value of its row.
    EXPECT_TRUE(Has(lines, "C   C    0.0033  0.0016  " + Source));
    // Even though the archive stops without a line break after its last angle row, the loop is
    // closed with an empty line before the end frame.
    EXPECT_EQ(lines[lines.size() - 4], "");
    EXPECT_EQ(lines[lines.size() - 3], Separator);
    EXPECT_EQ(lines[lines.size() - 2], "#===END OF CIF FILE FOR ABC12" + std::string(48, ' ') + "#");
    EXPECT_EQ(lines.back(), Separator);
    // The loop has two rows, so the second is at +1, the empty lines are at +2 and +3 and the
    // angle loop opens at +4. The archive itself has a single empty line there.
    const long bonds = Index(lines, "O1   C1   1.365(3)");
    EXPECT_EQ(lines[static_cast<std::size_t>(bonds) + 2], "");
    EXPECT_EQ(lines[static_cast<std::size_t>(bonds) + 3], "");
    EXPECT_EQ(lines[static_cast<std::size_t>(bonds) + 4], "loop_");
}

// The two hydrogen items stand before the atom-site loop in the archive, yet what is written for
// them depends on the rows further down. A change to the job must keep that knowledge available
// before the items are written.
TEST_F(ArchiveCompletion, HydrogenItemsFollowTheAtomSites) {
    struct Case {
        std::string name, rows;
        bool hydrogen_items;
        std::string treatment;
    };
    for (const Case& c : std::vector<Case>{
             {"riding and refined H", Refined_H, true, "mixed"},
             {"riding H only", "", true, "constr"},
         }) {
        // Starts each case from the start-up values, so that what the previous archive left in the
        // state cannot decide the treatment of this one.
        VERNADIN_INIT();
        const Lines lines = Run(Archive_Head + c.rows + Archive_Tail);
        EXPECT_EQ(Has_Start(lines, "_atom_sites_solution_hydrogens"), c.hydrogen_items) << c.name;
        EXPECT_TRUE(Has(lines, "_refine_ls_hydrogen_treatment           " + c.treatment)) << c.name;
    }
    // Without hydrogen rows both items are dropped.
    VERNADIN_INIT();
    std::string no_h = Archive_Head;
    // H1 is the last row of Archive_Head, so erasing from there to the end removes just that row.
    // The loop keeps O1 and C1, and Archive_Tail then closes it.
    no_h.erase(no_h.find("H1 H 0.4100"));
    const Lines lines = Run(no_h + Archive_Tail);
    EXPECT_FALSE(Has_Start(lines, "_atom_sites_solution_hydrogens"));
    EXPECT_FALSE(Has_Start(lines, "_refine_ls_hydrogen_treatment"));
}

TEST_F(ArchiveCompletion, DeviceLinesByTheDiffractometersName) {
    struct Case {
        std::string device, archive_extra;
        // The lines expected directly above the temperature. When no device lines are added, this
        // is whatever the archive has there, so the case also shows that nothing was put in
        // between.
        Lines before_temperature;
    };
    const std::string apex_type = "_diffrn_measurement_device_type         'Bruker APEX-II CCD'";
    for (const Case& c : std::vector<Case>{
             {"apex2", "", {apex_type, "_diffrn_measurement_method              '\\w and \\f scans'",
                            "_diffrn_detector                        'CCD plate'"}},
             {"Nonius KappaCCD", "", {"_exptl_absorpt_correction_type    none"}},
             // the archive names its device already: no device lines
             {"APEX", "_diffrn_measurement_device_type  'Siemens SMART'\n",
              {"_diffrn_measurement_device_type  'Siemens SMART'"}},
         }) {
        VERNADIN_INIT();
        // The CIF values for the APEX are set in each case, including the one named "Nonius
        // KappaCCD". Since that case still gets no such lines, it is the diffractometer's name
        // that decides, not the presence of the values.
        Set_Apex_Device();
        Shared_State().SETTINGS_DATA.DEVICE_diffractometer = c.device;
        std::string archive = Archive_Head;
        // The extra text goes directly before the temperature item; an empty one leaves the
        // archive as it was.
        archive.insert(archive.find("_diffrn_ambient_temperature"), c.archive_extra);
        const Lines lines = Run(archive);
        const long t = Index(lines, "_diffrn_ambient_temperature");
        // Guards the iterator arithmetic below. Each case expects at least one line, so a missing
        // temperature item, with t = -1, fails here too.
        ASSERT_GE(t, static_cast<long>(c.before_temperature.size())) << c.device;
        // The lines just before the temperature: with three expected lines, the positions t - 3 to
        // t - 1.
        const Lines before(lines.begin() + t - static_cast<long>(c.before_temperature.size()), lines.begin() + t);
        EXPECT_EQ(before, c.before_temperature) << c.device;
    }
    // The KCCD's six lines.
    VERNADIN_INIT();
    Shared_State().SETTINGS_DATA.DEVICE_diffractometer = "kccd";
    const Lines kccd = Run(Archive_Head);
    const long t = Index(kccd, "_diffrn_ambient_temperature");
    // Six lines are expected, so the first, the source, is at t - 6 and the last, the method,
    // directly above the temperature.
    EXPECT_TRUE(kccd[static_cast<std::size_t>(t) - 6].starts_with("_diffrn_source "));
    EXPECT_TRUE(kccd[static_cast<std::size_t>(t) - 1].starts_with("_diffrn_measurement_method "));
}

// The date is the text after the last "_" of the last folder name, with "/" and "\" both taken as
// separators. "abc12_run_2015-02-12" gives 2015-02-12, and "abc_" gives an empty date because
// nothing follows the "_".
TEST_F(ArchiveCompletion, SampleAndDateComeFromTheLastFolderName) {
    struct Case {
        std::string folder, date;
    };
    for (const Case& c : std::vector<Case>{
             {"C:\\data\\abc12_2015-02-12", "2015-02-12"},
             {"/data/x/abc12_run_2015-02-12", "2015-02-12"},
             {"C:\\my_data\\abc", ""},  // the last folder name has no "_"
             {"/data/abc", ""},
             {"abc_", ""},
         })
        EXPECT_EQ(Experiment_Date_From_Folder(c.folder), c.date) << c.folder;

    // A name without "_" gives neither a sample nor a date: the block is called JOB, not by the
    // archive's own "x", and the heading has no date line.
    Enter("plain");
    const Lines lines = Run("data_x\n_cell_length_a 5.0\n");
    EXPECT_EQ(lines, (Lines{Separator, "#  CIF file completed and formatted by VERNADIN (Feb. 2015)" + std::string(18, ' ') + "#",
                            Separator, "", Separator, Separator, "", "data_JOB", "_cell_length_a 5.0", Separator,
                            "#===END OF CIF FILE FOR JOB" + std::string(50, ' ') + "#", Separator}));
    // A folder name that begins with "_" gives no empty block name.
    Enter("_2015-03-01");
    EXPECT_TRUE(Has(Run("data_x\n"), "data_JOB"));
}

TEST_F(ArchiveCompletion, ValuesOnTheNextLinesStayWithTheirItems) {
    // Three items whose values are text fields on the following lines. One is copied, and two are
    // replaced from the state, where the old field has to go together with its item.
    const std::string archive = "data_x\n"
                                "_chemical_formula_moiety\n"
                                ";\n C6 H6 O\n;\n"
                                "_computing_structure_solution\n"
                                ";\n SHELXS\n;\n"
                                "_computing_publication_material\n"
                                ";\n WinGX\n more\n;\n"
                                "_refine_ls_R_factor_gt 0.041\n";
    const Lines lines = Run(archive);
    // Cuts off the frame: 8 heading lines and the block name in front, 3 closing lines behind.
    const Lines body(lines.begin() + 9, lines.end() - 3);
    // The formula keeps its field line for line. The solution item becomes one line and its three
    // field lines vanish; the publication material gets a new field with two lines from the state.
    // A leftover semicolon would open a text field and swallow the items after it.
    EXPECT_EQ(body, (Lines{"_chemical_formula_moiety", ";", " C6 H6 O", ";",
                           "_computing_structure_solution           " + Shared_State().CIF_PARAMETER.COMPUTING_structure_solution,
                           "_computing_publication_material", ";", Shared_State().CIF_PARAMETER.COMPUTING_publication_material_1,
                           Shared_State().CIF_PARAMETER.COMPUTING_publication_material_2, ";", "_refine_ls_R_factor_gt 0.041"}));
    // A formula given as a text field is passed through to the output but not taken into the
    // state.
    EXPECT_TRUE(Shared_State().CIF_PARAMETER.chemical_formula_moiety.empty());
}

TEST_F(ArchiveCompletion, FormulasAreWrittenByCifQuotingRules) {
    // The apostrophe inside the first formula rules out plain single quotes as the sure choice, so
    // double quotes are expected again. The "?" must stay bare: in quotes it would be a text and
    // no longer the mark for an unknown value.
    const Lines lines = Run("data_x\n_chemical_formula_moiety \"C6 H5 O', Na\"\n_chemical_formula_sum ?\n");
    EXPECT_TRUE(Has(lines, "_chemical_formula_moiety                \"C6 H5 O', Na\""));
    EXPECT_EQ(Shared_State().CIF_PARAMETER.chemical_formula_moiety, "C6 H5 O', Na");
    EXPECT_TRUE(Has(lines, "_chemical_formula_sum                   ?"));
    // Both quotes: a text field.
    const Lines both = Run("data_x\n_chemical_formula_moiety 'C6 \"a\" b'c'\n");
    // In the input the apostrophe of b'c does not end the value, since a closing quote in CIF is
    // followed by a blank or the line end. The value read is therefore C6 "a" b'c, and it takes
    // four lines: name, semicolon, text, semicolon.
    const long at = Index(both, "_chemical_formula_moiety");
    ASSERT_GT(at, 0);
    EXPECT_EQ(Lines(both.begin() + at, both.begin() + at + 4),
              (Lines{"_chemical_formula_moiety", ";", "C6 \"a\" b'c", ";"}));
}

TEST_F(ArchiveCompletion, AbsorptionItemsAreNeitherLostNorDoubled) {
    // The order of the three runs matters. The first needs a folder without vernadin.cif, and the
    // file written for the second stays there afterwards.
    const std::string archive = "data_x\n"
                                "_exptl_absorpt_coefficient_mu     0.085\n"
                                "_exptl_absorpt_correction_type    none\n"
                                "_exptl_absorpt_correction_T_min   0.90\n"
                                "_exptl_absorpt_correction_T_max   0.95\n";
    // No vernadin.cif: the archive's items stay.
    Lines lines = Run(archive);
    EXPECT_TRUE(Has(lines, "_exptl_absorpt_coefficient_mu     0.085"));
    EXPECT_TRUE(Has(lines, "_exptl_absorpt_correction_type    none"));
    EXPECT_FALSE(std::filesystem::exists("vernadin.cif"));  // reading never creates a file
    // With the block: each item once, from vernadin.cif.
    lines = Run(archive, Vernadin_Cif);
    // The blank added to each name makes the comparison cover the whole name, not just the
    // beginning of a longer one.
    for (const std::string item : {"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type",
                                   "_exptl_absorpt_correction_T_min", "_exptl_absorpt_correction_T_max"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(item + " "); }),
                  1)
            << item;
    EXPECT_TRUE(Has(lines, "_exptl_absorpt_correction_type                       multi-scan"));
    // An archive with its own process details keeps its absorption items.
    lines = Run(archive + "_exptl_absorpt_process_details    ?\n", Vernadin_Cif);
    // The process details alone decide this, even with the value "?": the narrow spacing and the
    // type "none" show that the archive's items were kept although vernadin.cif offers its block.
    EXPECT_TRUE(Has(lines, "_exptl_absorpt_coefficient_mu     0.085"));
    EXPECT_TRUE(Has(lines, "_exptl_absorpt_correction_type    none"));
}

TEST_F(ArchiveCompletion, ShelxlFilesEmbeddedOnRequest) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The job's files are found in two steps: WINGXDIR names the folder of wingx.ini, and the
    // [Structure] section there names the folder and the base name of job.res and job.hkl. Here
    // both folders are the current one.
    Calculator_Test::Write_File("wingx.ini", "[Structure]\nStructureDirectory=" + here.string() + "\nStructureName=job\n");
    Calculator_Test::Write_File("job.res", "TITL job\nCELL 0.71073 7.1 10.5 12.2 90 101.5 90\nEND\n");
    // The reflection 0 0 0 ends the list, as SHELXL files have it.
    Calculator_Test::Write_File("job.hkl", "   1   0   0   10.50    1.00\n   0   0   0    0.00    0.00\n");
    setenv("WINGXDIR", here.string().c_str(), 1);
    // The embedded files belong between these two items, so both are needed to check the place of
    // insertion.
    const std::string archive = "data_x\n_refine_diff_density_rms 0.041\n_refine_ls_R_factor_gt 0.041\n";
    struct Case {
        bool res, hkl;
        std::string name;
        bool res_in, hkl_in;
    };
    // The .hkl file goes in only together with the .res file. With the .hkl setting alone the
    // output still has the "_hkl" name, but neither file is embedded.
    for (const Case& c : std::vector<Case>{{true, false, "archive_vernadin.cif", true, false},
                                           {true, true, "archive_vernadin_hkl.cif", true, true},
                                           {false, true, "archive_vernadin_hkl.cif", false, false}}) {
        Shared_State().SETTINGS_DATA.Include_RES_file = c.res;
        Shared_State().SETTINGS_DATA.Include_HKL_file = c.hkl;
        EXPECT_EQ(Completed_Archive_Name(), c.name);
        const Lines lines = Run(archive);
        EXPECT_EQ(Has(lines, "_iucr_refine_instructions_details"), c.res_in) << c.name;
        EXPECT_EQ(Has(lines, "_iucr_refine_reflections_details"), c.hkl_in) << c.name;
        if (!c.res_in) continue;
        const long at = Index(lines, "_iucr_refine_instructions_details");
        // From the item's name: an empty line at -1, the title of the file at +2, a line of 65
        // dots at +3 and the first line of job.res at +4.
        EXPECT_EQ(lines[static_cast<std::size_t>(at) - 1], "");
        EXPECT_EQ(lines[static_cast<std::size_t>(at) + 2], " .res SHELXL file: job.res");
        EXPECT_EQ(lines[static_cast<std::size_t>(at) + 3], std::string(65, '.'));
        EXPECT_EQ(lines[static_cast<std::size_t>(at) + 4], "TITL job");
        EXPECT_TRUE(Has(lines, "# End of res file"));
        EXPECT_EQ(Has(lines, "# End of hkl file"), c.hkl_in);
        // A separator closes the embedded part, directly before the archive's next item.
        EXPECT_EQ(lines[static_cast<std::size_t>(Index(lines, "_refine_ls_R_factor_gt")) - 1], Separator);
    }
    // A missing .res file is reported and nothing is embedded.
    Shared_State().SETTINGS_DATA.Include_RES_file = true;
    std::filesystem::remove("job.res");
    EXPECT_FALSE(Has(Run(archive), "_iucr_refine_instructions_details"));
    // The environment belongs to the process, not to the fixture, and would otherwise outlast this
    // test.
    unsetenv("WINGXDIR");
}

// A .res line that begins with ";" would end the text field it is copied into: it gets a
// leading blank, the rest of the file stays inside the field, and gemmi reads the archive.
TEST_F(ArchiveCompletion, AResLineStartingWithASemicolonStaysInsideTheTextField) {
    const std::filesystem::path here = std::filesystem::current_path();
    Calculator_Test::Write_File("wingx.ini", "[Structure]\nStructureDirectory=" + here.string() + "\nStructureName=job\n");
    Calculator_Test::Write_File("job.res", "TITL job\n;odd line starting with semicolon\nCELL 0.71073 7.1 10.5 12.2 90 101.5 90\nEND\n");
    setenv("WINGXDIR", here.string().c_str(), 1);
    Shared_State().SETTINGS_DATA.Include_RES_file = true;
    // The archive has a complete cell for the comparison after reading back, and the density item
    // followed by the R factor, between which the .res file is placed.
    const Lines lines = Run("data_x\n_cell_length_a 7.1\n_cell_length_b 10.5\n_cell_length_c 12.2\n_cell_angle_alpha 90\n"
                            "_cell_angle_beta 101.5\n_cell_angle_gamma 90\n_refine_diff_density_rms 0.041\n"
                            "_refine_ls_R_factor_gt 0.041\n");
    unsetenv("WINGXDIR");
    const long at = Index(lines, "_iucr_refine_instructions_details");
    ASSERT_GT(at, 0);
    ASSERT_GE(lines.size(), static_cast<std::size_t>(at) + 9);
    // Four lines of job.res and the semicolon that closes the field, from +4 to +8. The size check
    // above keeps this slice within the output.
    const Lines field(lines.begin() + at + 4, lines.begin() + at + 9);
    EXPECT_EQ(field, (Lines{"TITL job", " ;odd line starting with semicolon", "CELL 0.71073 7.1 10.5 12.2 90 101.5 90",
                            "END", ";"}));
    test_support::Cif_Read_Back expected;
    expected.cell = {7.1, 10.5, 12.2, 90.0, 101.5, 90.0};
    // The R factor comes after the embedded field. Reading it back as an item shows that the field
    // ended where it should and did not take in the rest of the archive.
    expected.items = {{"_refine_ls_R_factor_gt", "0.041"}};
    const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute(Completed_Archive_Name()), expected);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

TEST_F(ArchiveCompletion, MalformedOrMissingArchives) {
    struct Case {
        std::string name;
        // No value means that there is no archive.cif at all, which is a different case from an
        // empty file.
        std::optional<std::string> archive;
        Lines out;
    };
    const std::string wide(300, 'x');
    // The heading and the "END OF CIF FILE" line depend on a data block: without one, the output
    // is the archive's lines and a single separator. A loop header without rows is closed with one
    // empty line.
    for (const Case& c : std::vector<Case>{
             {"missing", std::nullopt, {Separator}},
             {"empty", "", {Separator}},
             {"no data block", "# only a comment\n_cell_length_a 5\n", {"# only a comment", "_cell_length_a 5", Separator}},
             {"junk", "\x01\x02 junk\n", {"\x01\x02 junk", Separator}},
             {"long line kept whole", "#" + wide + "\n", {"#" + wide, Separator}},
             {"loop header cut short", "loop_\n_geom_bond_publ_flag\n", {"loop_", "_geom_bond_publ_flag", "", Separator}},
         }) {
        // Removed before each case, or the file of the previous one would stand in for a missing
        // archive. Run is not used here because it writes an archive in any case.
        std::filesystem::remove("archive.cif");
        if (c.archive) Calculator_Test::Write_File("archive.cif", *c.archive);
        READ_AND_MODIF_ARCHIVE(11);
        EXPECT_EQ(Calculator_Test::Read_Lines("archive_vernadin.cif"), c.out) << c.name;
        // The job must not create the archive it fails to find, nor remove the one it has read.
        EXPECT_EQ(std::filesystem::exists("archive.cif"), c.archive.has_value()) << c.name;
    }
}

TEST_F(ArchiveCompletion, TheArchiveIsFoundInAnyCaseAndTheOutputWrittenWhole) {
    // The name in the folder and the name in the keyword differ in case, so a plain open would
    // fail where file names are case-sensitive.
    Calculator_Test::Write_File("Archive.CIF", "data_x\n");
    Shared_State().KEYWORD_FLAGS.ARCHIVE_CIF = "ARCHIVE.CIF";
    READ_AND_MODIF_ARCHIVE(11);
    EXPECT_TRUE(Has(Calculator_Test::Read_Lines("archive_vernadin.cif"), "data_ABC12"));
    EXPECT_TRUE(runtime::Temporary_Files_Of("archive_vernadin.cif").empty());
    // An output that cannot be written (a full disk) ends the job with a failure status.
    std::filesystem::remove("archive_vernadin.cif");
    try {
        // Lives inside the try block, so it is destroyed before the handler runs and the checks
        // after it work with normal writes. The assertion on active() makes sure that writes
        // really fail; without it, a stop for another reason could pass as this case.
        test_support::Failing_Writes full;
        ASSERT_TRUE(full.active());
        READ_AND_MODIF_ARCHIVE(11);
        ADD_FAILURE() << "no stop";
    } catch (const Calculator_Stop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    // The earlier output was removed before the failing run, so a file found here could come from
    // that run alone. Neither a partial archive nor its temporary file may stay behind.
    EXPECT_FALSE(std::filesystem::exists("archive_vernadin.cif"));
    EXPECT_TRUE(runtime::Temporary_Files_Of("archive_vernadin.cif").empty());
}

}  // namespace
