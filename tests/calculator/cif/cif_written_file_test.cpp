// A whole CIF written by the block writer: it matches the checked sample of the data folder
// (which check_written_cif.py reads with gemmi's strict parser) and the library's CIF readers
// read the same structure back. REFINORA_WRITE_CIF_SAMPLE=1 rewrites the sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// This path is both the reference that the first test compares with and the target that a rewrite
// overwrites, so a rewrite run changes the test data folder itself.
const std::filesystem::path Sample = std::filesystem::path(REFINORA_TEST_DATA) / "block_writer_sample.cif";

// One row serves twice: SetUp copies it into the shared atom arrays, and the read-back test takes
// the same row as the expected result. The braces below fill the fields by position, so u lands in
// ATOM_UEQ and occ in ATOM_OCC_PERC; reordering the fields would silently shift the numbers.
struct Atom {
    const char* label;
    const char* type;
    float x, y, z, u, occ;
};
// A monoclinic molecular salt in P 1 21/c 1 (made-up coordinates).
const std::vector<Atom> Atoms = {{"Cu1", "Cu", 0.5f, 0.0f, 0.5f, 0.0215f, 0.5f},
                                 {"O1", "O", 0.61234f, 0.12345f, 0.38765f, 0.0301f, 1.0f},
                                 {"N12A", "N", 0.25f, 0.3333f, 0.7512f, 0.0412f, 1.0f},
                                 {"C101B", "C", -0.1234f, 0.4567f, 0.8901f, 0.0555f, 0.75f}};

// The block writer receives nothing but a key, so what it prints about the structure has to stand
// in the shared state beforehand. SetUp puts one complete structure there before each test, and
// the tests then write it to a file opened by relative name.
class CifWrittenFile : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        // Initialisation comes before the assignments below, so nothing it sets can replace the
        // values of the fixture.
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        auto& c = Shared_State().CELL_AND_BEAM_DATA;
        c.PARAM = {7.1234f, 10.5f, 12.25f, 90.0f, 101.5f, 90.0f};
        // The entries run parallel to PARAM: three lengths, then three angles. A zero stands for
        // an uncertainty that is not known, as for c (12.25) here, and the read-back test expects
        // it to return as zero.
        c.PARAM_ESD = {0.0012f, 0.002f, 0.0f, 0.0f, 0.01f, 0.0f};
        c.CELL_VOLUME = 897.654f;
        c.CELL_VOLUME_ESD = 0.3f;
        c.wavelength = 0.71073f;
        c.CRYSTAL_SIZE_MAX = 0.3f, c.CRYSTAL_SIZE_MID = 0.2f, c.CRYSTAL_SIZE_MIN = 0.1f;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        Shared_State().CIF_PARAMETER.cell_formula_units_Z = "4";
        // This text holds both kinds of quote. In CIF a quote character ends a quoted string only
        // when white space follows it: here the apostrophes are followed by letters, but the
        // second double quote is followed by a blank, so double quotes could not enclose this
        // text.
        Shared_State().CIF_PARAMETER.COMPUTING_publication_material_2 = "O'Brien's \"local\" tools";
        Shared_State().CIF_CELL_MEASUREMENT.temperature = "293(2)";
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Shared_State().SYMMETRY_DATA.SPG);
        // The count has to agree with the rows filled below. The operators are entered by hand,
        // next to the symbol passed to Set_SpaceGroup, and each is kept as three separate texts;
        // the library reader later returns the second one joined as "-x, y+1/2, -z+1/2".
        Shared_State().SYMMETRY_DATA.SYMM_OP_count = 4;
        Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0] = Text_Row<3>{"x", "y", "z"};
        Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[1] = Text_Row<3>{"-x", "y+1/2", "-z+1/2"};
        Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[2] = Text_Row<3>{"-x", "-y", "-z"};
        Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[3] = Text_Row<3>{"x", "-y+1/2", "z+1/2"};
        auto& a = Shared_State().ATOM_LIST_DATA;
        // The atom arrays are parallel and share one index, so the count and the entries 0 to
        // count-1 of each array must be set together.
        a.atom_count = static_cast<int>(Atoms.size());
        for (std::size_t i = 0; i < Atoms.size(); ++i) {
            a.ATOM_LABEL[i] = Atoms[i].label;
            a.ATOM_TYP[i] = Atoms[i].type;
            a.ATOM_COORD[i] = {Atoms[i].x, Atoms[i].y, Atoms[i].z};
            a.ATOM_UEQ[i] = Atoms[i].u;
            a.ATOM_OCC_PERC[i] = Atoms[i].occ;
        }
        auto& m = Shared_State().CONTENT_DATA.MOLECULE;
        m.common_name = "copper(II) O'Brien's salt";
        m.formula = "C H Cu N O";
        m.weight = 153.62f;
        m.F000 = 302.0f;
        Shared_State().CIF_DATA.MU = 24.6f;
        Shared_State().CIF_DATA.T_MIN = 0.52f;
        Shared_State().CIF_DATA.T_MAX = 0.79f;
        auto& r = Shared_State().HKL_ARRAYS;
        // The reflection arrays are parallel as well: index 1 is the reflection -2 3 1 with F2
        // 2.25, sigma 0.5 and theta 12.5. The count is kept apart from the arrays and must match
        // the number of entries.
        r.hkl_count = 3;
        r.h = {1, -2, 0}, r.k = {0, 3, -1}, r.l = {0, 1, 5};
        r.F2 = {10.5f, 2.25f, 100.0f}, r.sig_F2 = {1.0f, 0.5f, 3.0f}, r.code = {1, 1, 1};
        r.Theta_hkl = {5.0f, 12.5f, 20.25f};
        // The rows are finished text, and line_count must say how many there are. In the symmetry
        // code 2_655 the 2 names the second operator and 655 the cell shifts counted from 5, that
        // is +1, 0, 0.
        Shared_State().CIF_DIST.TEXT = {"Cu1  O1     1.95432  .  ?", "O1   N12A   1.40021  2_655  ?"};
        Shared_State().CIF_DIST.line_count = 2;
    }
};

// The blocks of a keyword run with CIF output, in an order that names every item once. The
// angle loop's header is left out: its rows come from the connectivity run, not from a block.
std::vector<std::string> Write_Sample() {
    runtime::Open_Options options;
    // With Replace, an earlier file of this name is discarded, so no old lines can mix with the
    // blocks written now.
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "written.cif", options).ok());
    // The data block header has to come first, since CIF items and loops must belong to a data
    // block.
    WRITE_CIF(CIF_OUTPUT_UNIT, "data_sample");
    // The order of the keys is the order of the file. A loop's header must directly precede its
    // rows, as with ATOMS_HEADER_LOOP before ATOM and DIST before DIST_values; moving a key also
    // changes the comparison with the sample.
    for (std::string_view key :
         {"CHEMICAL_INFORMATION", "CHEMICAL_2", "UNIT_CELL_INFO", "CELL_PARAM_ESD", "CIF_THMIN,THMAX", "SPACE_GROUP",
          "CRYSTAL_INFORMATION", "F000", "ABSORPTION", "TMIN", "TMAX", "SADABS", "APEX", "WAVE", "DATA_LIMITS",
          "COMPUTER_PROGRAMS", "REFINEMENT_INFO", "ATOMS_HEADER", "ATOMS_HEADER_LOOP", "ATOM", "MOLECULAR_GEOMETRY",
          "DIST", "DIST_values", "", "HKL_DATA"})
        WRITE_CIF_FILE_BLOCKS(key);
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    // The file is read after the unit has been closed, so everything written is on disk by then.
    return Calculator_Test::Read_Lines("written.cif");
}

// Line-by-line comparison with the stored sample, where any change of spacing, order or rounding
// in a block shows up as a difference.
TEST_F(CifWrittenFile, MatchesTheSampleCheckedByGemmi) {
    std::vector<std::string> lines = Write_Sample();
    const std::vector<std::string> sample = Calculator_Test::Read_Lines(Sample);
    // Rewriting needs exactly the value "1"; an unset variable or any other value leads on to the
    // comparison. GTEST_SKIP returns from the test, so a rewrite run is reported as skipped and
    // not as a match.
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        std::filesystem::copy_file("written.cif", Sample, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, sample);
}

// Every block in a data block of its own (so that items repeated between blocks stay apart);
// headers whose rows the caller writes go with the block that writes them.
std::vector<std::string> Write_Every_Block() {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "every.cif", options).ok());
    const std::vector<std::vector<std::string_view>> groups = {
        {"ABSORPTION", "TMIN", "TMAX"}, {"SADABS"}, {"ABS_CRYSALIS"}, {"SQUEEZE"}, {"DATACOL"},
        {"COMPUTER_PROGRAMS"}, {"APEX"}, {"KCCD"}, {"XCALIBUR"}, {"DATA_LIMITS", "HKL_DATA"}, {"EVAL_PROGRAMS"},
        {"CRYSTAL_INFORMATION", "F000"}, {"CHEMICAL_INFORMATION", "CHEMICAL_2"}, {"CRYSTAL_DENSITY"},
        {"WAVE", "ZUNIT", "UNIT_CELL_INFO", "CELL_PARAM"}, {"CELL_PARAM_ESD", "CIF_THMIN,THMAX"},
        {"SPACE_GROUP"}, {"SPACE_GROUP_PYMOL"}, {"CRYSTAL_SYSTEM"}, {"ATOMS_HEADER", "ATOMS_HEADER_LOOP", "ATOM"},
        {"ATOMS_PYMOL"}, {"MATRIX_SAINT"}, {"DIST", "DIST_values"}, {"REFINEMENT_INFO"}, {"MOLECULAR_GEOMETRY"},
        {"", "D8_VENTURE_CU"}};
    // The numbering starts at data_block_1 and follows the position in the list, which keeps the
    // block names distinct. A group inserted in the middle renumbers the ones after it, and the
    // sample changes with them.
    int n = 0;
    for (const auto& group : groups) {
        WRITE_CIF(CIF_OUTPUT_UNIT, "data_block_" + std::to_string(++n));
        for (std::string_view key : group) WRITE_CIF_FILE_BLOCKS(key);
    }
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    return Calculator_Test::Read_Lines("every.cif");
}

// Some blocks print data that the common SetUp does not fill, so this test adds it first: the
// SADABS line, the SQUEEZE lines, the crystal system, one crystal face and the orientation matrix.
// The counts for SQUEEZE and the faces are set along with their lines.
TEST_F(CifWrittenFile, EveryBlockMatchesTheSampleCheckedByGemmi) {
    Shared_State().CIF_DATA.SADABS_LINE_RATIO = "Ratio of minimum to maximum apparent transmission: 0.812345";
    Shared_State().CIF_DATA.SQUEEZE_line_count = 3;
    Shared_State().CIF_DATA.SQUEEZE_LINES[0] = "# title line of the result file";
    Shared_State().CIF_DATA.SQUEEZE_LINES[1] = "_platon_squeeze_void_probe_radius 1.20";
    Shared_State().CIF_DATA.SQUEEZE_LINES[2] = "_platon_squeeze_details ?";
    Shared_State().CELL_AND_BEAM_DATA.CELL_CRYSTAL_SYSTEM = "monoclinic";
    Shared_State().KEYWORD_FLAGS.NB_FACES = 1;
    Shared_State().KEYWORD_FLAGS.FACE_LINE[0] = "   1   0   0   0.1500";
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX = {{{0.1f, -0.02f, 0.003f}, {0.01f, 0.09f, -0.004f}, {0.002f, 0.005f, 0.08f}}};
    const std::vector<std::string> lines = Write_Every_Block();
    const std::filesystem::path every = std::filesystem::path(REFINORA_TEST_DATA) / "every_block_sample.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        std::filesystem::copy_file("every.cif", every, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(every));
}

// Checks the meaning of the written file and not its layout: the library's own readers must
// recover the cell, symbol, operators and atoms that SetUp put in.
TEST_F(CifWrittenFile, TheLibraryReadsTheStructureBack) {
    const std::vector<std::string> lines = Write_Sample();
    const int last = static_cast<int>(lines.size());
    // Line numbers count from 1 here, with last equal to the number of lines. The start is set
    // back to 1 before each reader, so every search covers the whole file whatever the previous
    // call left in the variable.
    int first = 1;
    std::array<float, 6> cell{}, cell_std{};
    LTMD_Structure_Files::Extract_Cif_Cell(lines, first, last, cell, &cell_std);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], Shared_State().CELL_AND_BEAM_DATA.PARAM[i], 1e-4) << i;
    // In CIF notation the bracketed digits count in the last decimals of the value, so 7.1234(12)
    // means 12 x 0.0001 = 0.0012; the reader has to undo that scaling.
    EXPECT_NEAR(cell_std[0], 0.0012f, 1e-6);
    EXPECT_NEAR(cell_std[4], 0.01f, 1e-6);
    EXPECT_EQ(cell_std[2], 0.0f);  // no esd claimed where none is known
    first = 1;
    std::string hm;
    LTMD_Structure_Files::Extract_Cif_HM_Symbol(lines, first, last, hm);
    EXPECT_EQ(hm, "P 1 21/c 1");
    first = 1;
    int n_ops = 0;
    std::vector<std::string> ops(48);
    LTMD_Structure_Files::Extract_Cif_Symmetry_Operators(lines, first, last, n_ops, ops);
    // A wrong count ends the test here, before an operator is looked up that may not have been
    // read.
    ASSERT_EQ(n_ops, 4);
    EXPECT_EQ(ops[1], "-x, y+1/2, -z+1/2");
    first = 1;
    int n_atoms = 0;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Extract_Cif_Atoms(lines, first, last, n_atoms, atoms);
    // The count must be right before the loop compares entry by entry, because atoms are matched
    // by position and not by label.
    ASSERT_EQ(n_atoms, static_cast<int>(Atoms.size()));
    for (std::size_t i = 0; i < Atoms.size(); ++i) {
        const auto& atom = atoms.Atom[i];
        EXPECT_EQ(atom.Label, Atoms[i].label);  // whole labels, also the five-character one
        EXPECT_NEAR(atom.X[0], Atoms[i].x, 1e-5);
        EXPECT_NEAR(atom.X[1], Atoms[i].y, 1e-5);
        EXPECT_NEAR(atom.X[2], Atoms[i].z, 1e-5);
        // Occupancies come back as they were given, 0.5 for Cu1 and 0.75 for C101B, with no
        // rescaling on the way.
        EXPECT_NEAR(atom.Occ, Atoms[i].occ, 1e-5);
    }
}

}  // namespace
