// The input files written for outside programs: the SHELXL instruction file (its lines, its
// name, and the structure the calculator's own SHELX reader takes back from it for groups of
// every lattice type), the TIDY input, the checks of the structure-solution writers and their
// SIR97, SHELXS and SUPERFLIP files.
#include "calculator/export/outside_program_inputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/symmetry/shelx_cards.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/readers/shelx_reader.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cctbx_shelx_check.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Scratch_Folder;

// The log line of an empty WRITE_INFO text.
const std::string E = "   ";

// The writers read one shared state and take no model as an argument, so a test is a sequence:
// fill the state through the helpers, call the writer, compare the file and the log. File names
// are given relative and are looked up under folder_, so a test's output stays within its own
// scratch folder.
class Outside_Inputs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before the assignments below, which replace what it leaves in these records with
        // empty ones. The other way round, a test would start from whatever values the
        // initialisation sets there.
        VERNADIN_INIT();
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SHELX_MODULE = Shelx_Module{};
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        // Stands for a temperature that is not known: with it the SHELXS file has no TEMP line,
        // while -173 set in Shelxs_Input brings one.
        Shared_State().SETTINGS_DATA.INS_temperature = -999.0f;
        // An empty action keeps the export from calling anything real through this hook, so the
        // content a test sets with Species is the content the writer sees. TearDown clears it
        // again because the shared state outlives the test.
        Shared_State().ACTIONS.GET_CONTENT = [] {};
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test compares log
        // lines when there is no log to write to.
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void TearDown() override { Shared_State().ACTIONS.GET_CONTENT = nullptr; }

    // Taking the log also empties it: a second call returns just the lines written since the
    // first. Tests rely on this both to discard earlier output, with (void)Log(), and to show that
    // a step writes nothing.
    std::vector<std::string> Log() { return Calculator_Test::Take_Log(folder_.path()); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_.path() / name); }
    std::vector<std::string> File(const std::string& name) const { return Read_Lines(folder_.path() / name); }

    // Sets the group record and the keyword flag together, as the two are separate in the state. A
    // test that needs the record alone, such as the SHELX read-back, switches the flag off
    // afterwards.
    static void Group(const std::string& symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    }
    static void Cell(float a, float b, float c, float al, float be, float ga) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {a, b, c, al, be, ga};
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    }
    // nb_types tells how many entries count; slots beyond it keep their earlier values. An empty
    // list therefore sets nb_types to 0, which is how a test states that no cell content is given.
    static void Species(const std::vector<std::pair<std::string, float>>& species) {
        Shared_State().CONTENT_DATA.nb_types = int(species.size());
        for (std::size_t i = 0; i < species.size(); ++i) {
            Shared_State().CONTENT_DATA.TYPE[i] = species[i].first;
            Shared_State().CONTENT_DATA.NUMBER[i] = species[i].second;
        }
    }
    // Appends one atom: the old atom_count is the new atom's index, and the count grows by one. b
    // is an equivalent B, not a U, and goes to ATOM_ADP_EQUIV alone; ATOM_BISO is left as it was,
    // which the test without group or wavelength uses to give an atom its B by the other route.
    static void Atom(const std::string& label, const std::string& type, std::array<float, 3> x, float occ, float b) {
        Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
        const auto k = std::size_t(A.atom_count++);
        A.ATOM_LABEL[k] = label;
        A.ATOM_TYP[k] = type;
        A.ATOM_COORD[k] = x;
        A.ATOM_OCC[k] = occ;
        A.ATOM_OCC_PERC[k] = 1.0f;
        A.ATOM_ADP_EQUIV[k] = b;
    }
    // Everything the structure-solution writers check for.
    static void Solve_Inputs() {
        // Tests call this first and then overwrite the one item they study, for instance another
        // group or KEYWORD_FILE set to false. Calling it later would put P 21/c, the wavelength
        // and the flags back.
        Cell(10, 11, 12, 90, 100, 90);
        Group("P 21/c");
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        Shared_State().KEYWORD_FLAGS.HKL_FILE = "data.hkl";
        Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = "data.hkl";
        Species({{"C", 24}, {"O", 8}});
        // The SIR97 file takes its Content line from this text, while SFAC and UNIT of the SHELXS
        // file come from the species list, so both have to be set and to agree.
        Shared_State().CONTENT_DATA.MOLECULE.content = " C 24.00 O 8.00";
        Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = true;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    }

    Scratch_Folder folder_;
};

// Occupancies are written with 10 added, SHELXL's way of holding a parameter fixed: 0.5 becomes
// 10.50000. B is turned into U by dividing by 8 pi squared, so 1.2 gives 1.2 / 78.957 = 0.01520,
// and a B of 0 is written as 0.03000. There is no SYMM line, because the positive LATT already
// implies the inversion, the sole operator of P -1 beyond the identity.
TEST_F(Outside_Inputs, Shelxl_File_Of_A_Triclinic_Structure_Line_By_Line) {
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "test";
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    Cell(5.1f, 6.2f, 7.3f, 80, 85, 90);
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.002f, 0.002f, 0.01f, 0.01f, 0.01f};
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 2;
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    Group("P -1");
    // Oxygen shows that a given content wins over the atoms: UNIT keeps 2 for it, although its one
    // half-occupied atom would count 0.5 x 2 = 1. Nitrogen is left out on purpose, so its 1.0 x 2
    // = 2 has to come from the atom list.
    Species({{"C", 4}, {"O", 2}});
    Atom("C1", "C", {0.1f, 0.2f, 0.3f}, 1.0f, 1.2f);
    Atom("O1", "O", {0.4f, 0.5f, 0.6f}, 0.5f, 0.0f);
    Atom("N1", "N", {0.7f, 0.8f, 0.9f}, 1.0f, 0.0f);
    CREATE_INS_FILE("vernadin.ins", "");
    const std::vector<std::string> expected = {
        "TITL test",
        "CELL  0.71073   5.1000   6.2000   7.3000   80.000   85.000   90.000",
        "ZERR     2.00   0.0010   0.0020   0.0020    0.010    0.010    0.010",
        "LATT      1",
        "SFAC  C      O      N     ",
        "UNIT     4.0    2.0    2.0",
        "ACTA",
        "BOND $H",
        "WPDB -2",
        "L.S. 4",
        "WGHT 0.2",
        "FVAR 0.1",
        "C1          1   0.10000   0.20000   0.30000  11.00000   0.01520",
        "O1          2   0.40000   0.50000   0.60000  10.50000   0.03000",
        "N1          3   0.70000   0.80000   0.90000  11.00000   0.03000",
        "HKLF  4",
        "END",
    };
    EXPECT_EQ(File("vernadin.ins"), expected);
    // N is not in the cell content: it gets a species of its own, counted from its atom (one
    // atom line of P -1 stands for two atoms).
    EXPECT_EQ(Log(), (std::vector<std::string>{E, "     >> Not in the cell content, SFAC and UNIT from the atoms: N", E,
                                               "     >> vernadin.ins file has been created.", E}));
    // The model is not changed: a B of 0 stays 0, and a second export writes the same file.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_ADP_EQUIV[1], 0.0f);
    CREATE_INS_FILE("vernadin.ins", "");
    EXPECT_EQ(File("vernadin.ins"), expected);
}

// An empty kind keeps the name as it stands. Otherwise the name is cut at its last dot and
// "_KIND.INS" is added, with trailing blanks of the kind dropped.
TEST_F(Outside_Inputs, Shelxl_File_Names) {
    struct Case {
        std::string input, kind, name;
    };
    const std::vector<Case> cases = {
        {"vernadin.ins", "", "vernadin.ins"},      {"c.cif", "CIF", "c_CIF.INS"},
        {"nacl", "CIF", "_CIF.INS"},               {".cif", "CIF", "_CIF.INS"},
        {".hidden.cif", "CIF", ".hidden_CIF.INS"}, {"dir.d/x", "CIF", "_CIF.INS"},
        {"vernadin.in", "RCF", "vernadin_RCF.INS"}, {"dir/x.y.rcf", "RCF  ", "dir/x.y_RCF.INS"},
        {"C:\\set.b\\q.cif", "CIF", "C:\\set.b\\q_CIF.INS"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shelxl_Ins_File_Name(c.input, c.kind), c.name) << c.input;
}

// The size of LATT names the centring (P 1, I 2, R 3, F 4, A 5, B 6, C 7) and its sign tells
// whether SHELX is to add an inversion at the origin. Of the centric codes tried, only 2 gives a
// positive number.
TEST_F(Outside_Inputs, Lattice_Number_From_Letter_And_Centric_Code) {
    struct Case {
        std::string letter;
        int centric, latt;
    };
    // A centre off the origin (centric code 0) gives a negative number, as an acentric group.
    const std::vector<Case> cases = {{"F", 2, 4}, {"P", 1, -1}, {"C", 1, -7}, {"I", 0, -2}, {"R", 2, 3},
                                     {"A", 1, -5}, {"B", 0, -6}, {"Z", 1, -1}, {"Z", 2, 1}, {"", 0, -1}};
    for (const Case& c : cases) {
        Shared_State().SYMMETRY_DATA.SPG.Lattice_Type = c.letter;
        Shared_State().SYMMETRY_DATA.SPG.Centric_Code = c.centric;
        GET_SHELX_NLATT();
        EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LATT, c.latt) << c.letter << c.centric;
    }
}

// The LATT number and the SYMM lines agree with those cctbx's SHELX writer gives each group
// (data/shelx_latt_from_cctbx.py), with LATT and SYMM written for every group that holds
// operators; the file, read back by the calculator's SHELX reader, gives the same group, cell
// and atoms.
TEST_F(Outside_Inputs, Shelxl_File_Read_Back_By_The_Shelx_Reader) {
    struct Case {
        std::string symbol;
        int latt = 0, symm = 0;
    };
    // Each row of the data file has the form symbol|latt|count, where count is the number of SYMM
    // lines. The first and the last bar bound the middle number.
    std::vector<Case> cases;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/shelx_latt_from_cctbx.txt");
    for (std::string line; std::getline(in, line);) {
        const std::size_t a = line.find('|'), b = line.rfind('|');
        cases.push_back({line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1)), std::stoi(line.substr(b + 1))});
    }
    // A data file that cannot be opened gives no rows, and the loop below would then pass without
    // testing a group. The fixed count turns that, or a shortened file, into a failure.
    ASSERT_EQ(cases.size(), 32u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        VERNADIN_INIT();
        Shared_State().SHELX_MODULE = Shelx_Module{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        // The same cell serves each row whatever its crystal system, since this test is about the
        // symmetry cards and not about a metric that fits them.
        Cell(7.5f, 8.5f, 9.5f, 90, 90, 90);
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.54056f;
        Group(c.symbol);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = false;  // the group record alone brings LATT and SYMM
        // Kept in locals because the symmetry record is wiped before the file is read back.
        const int multiplicity = Shared_State().SYMMETRY_DATA.SPG.Multiplicity, number = Shared_State().SYMMETRY_DATA.SPG.IT_Number;
        Species({{"Si", 8}, {"O", 16}});
        Atom("Si1", "Si", {0.125f, 0.25f, 0.375f}, 1.0f, 0.8f);
        Atom("O1", "O", {0.1f, 0.2f, 0.3f}, 0.5f, 1.6f);
        CREATE_INS_FILE("q.cif", "CIF");
        const std::vector<std::string> lines = File("q_CIF.INS");
        int symm = 0;
        // rfind with position 0 is a test for a prefix; its true or false is added as 1 or 0,
        // which counts the SYMM lines.
        for (const std::string& l : lines) symm += l.rfind("SYMM ", 0) == 0;
        EXPECT_EQ(symm, c.symm);
        ASSERT_GE(lines.size(), 4u);
        // The number stands right-aligned in six columns, so a minus sign takes the place of one
        // blank: "LATT     -1" against "LATT      1". The card is the third line here, with TITL
        // and CELL alone before it.
        EXPECT_EQ(lines[2], "LATT " + std::string(c.latt < 0 ? "    " : "     ") + std::to_string(c.latt));

        // The state is emptied between writing and reading. Without this the comparisons below
        // could succeed on values left over from the export instead of values taken from the file.
        VERNADIN_INIT();
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        // The reader's screen output is captured and dropped to keep the test report readable.
        testing::internal::CaptureStdout();
        READ_INS_INPUT_FILE("q_CIF.INS", "NO_OUT");
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, multiplicity);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, number);
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 7.5f, 1e-4);
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.54056f, 1e-5);
        ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 2);
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[0], "Si");
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], 0.375f, 1e-5);
        // The file holds this occupancy as 10.50000, so 0.5 coming back shows that the reader
        // takes off the 10 the writer added.
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[1], 0.5f, 1e-5);
    }
}

// The SHELX cards of 22 groups (acentric, centre at the origin, and the eight whose centre lies
// off the origin in origin choice 1), as vernadin prints them (WRITE_SYM_OP SHELX) and writes
// them (CREATE_INS), against cctbx's reading of the same cards (data/shelx_cards_cctbx.txt,
// scripts/formats/shelx_cards_cctbx.py): cctbx reads each as the group of its symbol, and the
// calculator's SHELX reader takes the file back to the same operators modulo the lattice. A
// positive LATT with the reduced operators put the centre at the origin: P 4/n origin 1 read
// back as P 4/m.
TEST_F(Outside_Inputs, Shelx_Cards_Read_Back_As_Their_Group) {
    namespace SG = LTMD_Space_Group_Operations;
    // One row of the data file, in field order: symbol, LATT, the SYMM operators separated by
    // semicolons, then the group and number cctbx found and "1" when that group is the one of the
    // symbol.
    struct Row {
        std::string symbol;
        int latt = 0;
        std::vector<std::string> symm;
        std::string cctbx_group;
        int cctbx_number = 0;
        bool cctbx_same = false;
    };
    std::vector<Row> rows;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/shelx_cards_cctbx.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '|');) f.push_back(x);
        // An empty operator field between two bars still counts as a field, so a group that needs
        // no SYMM line also has six; its operator list then simply stays empty.
        ASSERT_EQ(f.size(), 6u) << line;
        Row r{f[0], std::stoi(f[1]), {}, f[3], std::stoi(f[4]), f[5] == "1"};
        std::istringstream ops(f[2]);
        for (std::string op; std::getline(ops, op, ';');) r.symm.push_back(op);
        rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 22u);
    // Brings a card to the spelling of the data file, without blanks and in lower case, so "-X, Y,
    // -Z+1/2" compares equal to "-x,y,-z+1/2". The cast is needed because std::tolower is
    // undefined for negative char values.
    const auto squeezed = [](std::string_view text) {
        std::string out;
        for (char c : text)
            if (c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Counts the groups with centric code 0. The check for 8 after the loop ensures that the rows
    // still contain the off-origin groups, where the sign of LATT matters most.
    int off_origin = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.symbol);
        EXPECT_TRUE(r.cctbx_same) << "cctbx reads the cards as " << r.cctbx_group;
        VERNADIN_INIT();
        Shared_State().SHELX_MODULE = Shelx_Module{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Cell(9.0f, 9.0f, 9.0f, 90, 90, 90);
        Group(r.symbol);
        // A symbol that is not accepted ends the test here; going on would compare cards made from
        // a group that was not set.
        ASSERT_FALSE(SG::Space_Group_Error);
        // A copy, not a reference: the shared record is cleared and refilled by the reader further
        // down, and the original operators are needed for the comparison after that.
        const SG::Symmetry_Group_Type group = Shared_State().SYMMETRY_DATA.SPG;
        off_origin += group.Centric_Code == 0;
        EXPECT_EQ(group.IT_Number, r.cctbx_number);

        // The cards on the screen and in the instruction file are those cctbx read.
        (void)Log();
        WRITE_SHELX_SYMM_CARD();
        std::vector<std::string> printed;
        for (const std::string& l : Log()) {
            // On the screen the card may stand anywhere in the line, so it is searched for, and at
            // + 5 skips "SYMM ". In the file it has to begin the line, hence the prefix test used
            // there.
            const std::size_t at = l.find("SYMM ");
            if (at != std::string::npos) printed.push_back(squeezed(l.substr(at + 5)));
            // Comparing the whole six-column field keeps the sign in the check: the field for 1 is
            // five blanks and a 1, which does not occur in the field for -1.
            if (l.find("LATT ") != std::string::npos) EXPECT_NE(l.find(runtime::Format("(I6)", r.latt)), std::string::npos) << l;
        }
        EXPECT_EQ(printed, r.symm);
        Species({{"C", 8}});
        Atom("C1", "C", {0.11f, 0.23f, 0.37f}, 1.0f, 1.0f);
        CREATE_INS_FILE("vernadin.ins", "");
        std::vector<std::string> written;
        // 0 is no lattice number, so a file without a LATT line fails the comparison below.
        int latt = 0;
        for (const std::string& l : File("vernadin.ins")) {
            if (l.rfind("SYMM ", 0) == 0) written.push_back(squeezed(l.substr(5)));
            if (l.rfind("LATT ", 0) == 0) latt = std::stoi(l.substr(5));
        }
        EXPECT_EQ(latt, r.latt);
        EXPECT_EQ(written, r.symm);

        // Read back: the same operators, each modulo the lattice translations.
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        testing::internal::CaptureStdout();
        READ_INS_INPUT_FILE("vernadin.ins", "NO_OUT");
        (void)testing::internal::GetCapturedStdout();
        const SG::Symmetry_Group_Type& read = Shared_State().SYMMETRY_DATA.SPG;
        EXPECT_EQ(read.IT_Number, group.IT_Number);
        // Comes before the search because that runs one way, from the group's operators to those
        // read. Equal multiplicities rule out that the reader returned a larger group which merely
        // contains the right one.
        ASSERT_EQ(read.Multiplicity, group.Multiplicity);
        const std::string letter = group.Lattice_Type.substr(0, 1);
        // The reader may list the operators in another order or with another centring translation,
        // so each is searched for instead of compared by index. In a C lattice, for instance,
        // x+1/2,y+1/2,z and x,y,z differ by a lattice translation and count as equal.
        for (const auto& op : group.SYMOP) {
            const bool found = std::any_of(read.SYMOP.begin(), read.SYMOP.end(), [&](const auto& q) {
                return SG::Operators_Equal_Modulo_Lattice(op, q, letter);
            });
            EXPECT_TRUE(found) << "an operator of the group is not read back";
        }
    }
    EXPECT_EQ(off_origin, 8);
}

// cctbx reads the written file with the atoms, SFAC and UNIT meant: with a cell content (and an
// atom type it lacks), and without one in a centred group, where UNIT counts the centring too;
// atoms labelled as a CIF may label them (longer than the 4 characters SHELX reads, or the
// same label twice) are written with names cctbx reads as the atoms meant.
TEST_F(Outside_Inputs, Shelxl_File_Reads_Back_In_Cctbx) {
    SKIP_WITHOUT_CCTBX();
    struct Case {
        std::string group;
        std::vector<std::pair<std::string, float>> content;
        std::string sfac, unit;
        std::array<std::string, 5> labels, names;  // given, and as cctbx must read them
    };
    const std::array<std::string, 5> plain = {"C1", "C2", "O1", "O2", "N1"};
    // UNIT is occupancy times the number of general positions, summed per element. In C 2/c that
    // number is 8: carbon 2 x 8 = 16, oxygen (1 + 0.5) x 8 = 12, nitrogen 0.5 x 8 = 4. In P 21/c
    // it is 4, giving 8, 6 and 2. The first case has a content, so its oxygen stays at the given 4
    // and nitrogen alone is counted from its atom.
    const std::vector<Case> cases = {
        {"P 21/c", {{"C", 8}, {"O", 4}}, "C O N", "8 4 2", plain, plain},
        {"C 2/c", {}, "C O N", "16 12 4", plain, plain},
        {"P 21/c", {}, "C O N", "8 6 2", {"C1A_long", "C1A_other", "Ow", "Ow", "N1"}, {"C1A_", "C1", "Ow", "O1", "N1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group + " " + c.labels[0]);
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "cctbx check";
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
        Cell(10.1f, 11.2f, 12.3f, 90, 101.5f, 90);
        Group(c.group);
        // For the cases without a content this passes an empty list, so SFAC and UNIT are built
        // from the atoms.
        Species(c.content);
        Atom(c.labels[0], "C", {0.1f, 0.2f, 0.3f}, 1.0f, 1.2f);
        Atom(c.labels[1], "C", {0.15f, 0.25f, 0.35f}, 1.0f, 1.5f);
        Atom(c.labels[2], "O", {0.4f, 0.1f, 0.6f}, 1.0f, 2.0f);
        // The 0.5 already allows for the special position: 0.5 x 8 gives the 4 atoms this site has
        // in the C 2/c cell. The type "O2-" has to join the species O, not open one of its own, as
        // the expected SFAC holds a single O.
        Atom(c.labels[3], "O2-", {0.0f, 0.5f, 0.0f}, 0.5f, 2.0f);  // on an inversion centre
        Atom(c.labels[4], "N", {0.7f, 0.8f, 0.9f}, 0.5f, 0.0f);
        CREATE_INS_FILE("vernadin.ins", "");
        // 8 pi squared, the factor between B and U. The expected text gives U = B / 78.95684,
        // except for the last atom, whose B of 0 is written as 0.03.
        const float eight_pi2 = 78.95684f;
        const std::string wanted = "sfac " + c.sfac + "\nunit " + c.unit +
                                   "\natom " + c.names[0] + " 0.1 0.2 0.3 1.0 " + std::to_string(1.2f / eight_pi2) +
                                   "\natom " + c.names[1] + " 0.15 0.25 0.35 1.0 " + std::to_string(1.5f / eight_pi2) +
                                   "\natom " + c.names[2] + " 0.4 0.1 0.6 1.0 " + std::to_string(2.0f / eight_pi2) +
                                   "\natom " + c.names[3] + " 0.0 0.5 0.0 0.5 " + std::to_string(2.0f / eight_pi2) +
                                   "\natom " + c.names[4] + " 0.7 0.8 0.9 0.5 0.03\n";
        std::string report;
        // The check returns 0 when cctbx reads what was wanted; its report is printed on a
        // mismatch, to show what differs.
        EXPECT_EQ(test_support::Cctbx_Shelx_Check(folder_.path() / "vernadin.ins", wanted, report), 0) << report;
    }
}

// SHELXL reads 4 characters of an atom name: a label that fits and is no other atom's is kept,
// any other gets a name of at most 4 characters that no other atom has (its first 4 characters,
// else its element and the lowest free number), and the screen says which.
TEST_F(Outside_Inputs, Shelxl_File_Atom_Names_Fit_Four_Characters) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> atoms;  // label, type
        std::vector<std::string> names;
    };
    // In the second case Si101 is cut to Si10. Si102 would be cut to the same name, so it falls
    // back to Si and a number: Si1 is the third atom's own label, which leaves Si2. Labels that
    // can stand are thus reserved before any name is made. The charge in "Fe3+" is not part of the
    // element, an atom with an empty label gets H1 from its type, and X stays X although its type
    // is N.
    const std::vector<Case> cases = {
        {{{"C1", "C"}, {"O1", "O"}}, {"C1", "O1"}},
        {{{"Si101", "Si"}, {"Si102", "Si"}, {"Si1", "Si"}}, {"Si10", "Si2", "Si1"}},
        // A name made for a long label never takes a later atom's own label.
        {{{"Fe_long", "Fe3+"}, {"Fe_l", "Fe"}, {"Fe1", "Fe"}}, {"Fe2", "Fe_l", "Fe1"}},
        // Case aside, as SHELXL compares names; a repeated label is renamed too.
        {{{"ow1", "O"}, {"OW1", "O"}, {"", "H"}, {"Oxygen1", ""}}, {"ow1", "O1", "H1", "Oxyg"}},
        {{{"X", "N"}}, {"X"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Cell(5, 5, 5, 90, 90, 90);
        for (const auto& [label, type] : cases[i].atoms) Atom(label, type, {0.1f, 0.2f, 0.3f}, 1.0f, 1.0f);
        CREATE_INS_FILE("vernadin.ins", "");
        const std::vector<std::string> lines = File("vernadin.ins");
        const std::vector<std::string> log = Log();
        std::vector<std::string> renamed;
        for (std::size_t k = 0; k < cases[i].names.size(); ++k) {
            const std::string& name = cases[i].names[k];
            ASSERT_LT(10 + k, lines.size());
            // The name is padded to nine columns. Comparing the blanks too shows that nothing of a
            // longer label is left behind the name.
            EXPECT_EQ(lines[10 + k].substr(0, 9), name + std::string(9 - name.size(), ' '));
            const std::string label = cases[i].atoms[k].first;
            // Collects the lines the log must hold, in atom order. A label that is kept must not
            // be reported.
            if (label != name) renamed.push_back("        " + label + " -> " + name);
        }
        const auto at = std::find(log.begin(), log.end(),
                                  "     >> Atom labels SHELX cannot read as they stand (longer than 4 characters, or "
                                  "taken by another atom), written as:");
        // When each label could stand, the heading itself has to be missing from the log, not just
        // be followed by an empty list.
        if (renamed.empty()) {
            EXPECT_EQ(at, log.end());
            continue;
        }
        ASSERT_NE(at, log.end());
        EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + std::ptrdiff_t(renamed.size())), renamed);
    }
    // 999 atoms of N labelled N1 to N999 take every name of N: a thousandth atom, N1000, gets a
    // name of another letter; the model keeps the labels.
    Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
    // Four characters leave room for three digits after N, so N1 to N999 use up the numbered
    // names. The first four characters of N1000 are N100, which is taken as well, and the search
    // moves on to A1.
    for (int n = 1; n <= 999; ++n) Atom("N" + std::to_string(n), "N", {0.1f, 0.2f, 0.3f}, 1.0f, 1.0f);
    Atom("N1000", "N", {0.1f, 0.2f, 0.3f}, 1.0f, 1.0f);
    CREATE_INS_FILE("vernadin.ins", "");
    const std::vector<std::string> lines = File("vernadin.ins");
    // Ten header lines, one line per atom, then HKLF and END.
    ASSERT_EQ(lines.size(), 10u + 1000u + 2u);
    EXPECT_EQ(lines[10 + 999].substr(0, 9), "A1       ");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[999], "N1000");
}

TEST_F(Outside_Inputs, Shelxl_File_Without_Group_Content_Or_Wavelength) {
    Cell(5, 5, 5, 90, 90, 90);
    Atom("X1", "Fe", {0, 0, 0}, 1, 1);
    Atom("X2", "Fe", {0.5f, 0.5f, 0.5f}, 1, 0);
    // ATOM_ADP_EQUIV of this atom is 0, so its B is taken from here: 1.5791367 / 78.95684 =
    // 0.02000. The 0.03000 seen in other tests is written only when this value gives nothing
    // either.
    Shared_State().ATOM_LIST_DATA.ATOM_BISO[1] = 1.5791367f;  // an atom of the ATOM keyword: its B kept apart
    CREATE_INS_FILE("vernadin.ins", "");
    const std::vector<std::string> lines = File("vernadin.ins");
    // With no group there is no LATT or SYMM line: ten header lines, two atoms, HKLF and END.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[1].substr(0, 13), "CELL  0.71073");
    // Without a cell content SFAC and UNIT come from the atoms' types.
    EXPECT_EQ(lines[2], "SFAC  Fe    ");
    // With no group to multiply by, each fully occupied atom counts once, so the two iron atoms
    // give 2.0.
    EXPECT_EQ(lines[3], "UNIT     2.0");
    EXPECT_EQ(lines[10].substr(0, 13), "X1          1");
    EXPECT_EQ(lines[11], "X2          1   0.50000   0.50000   0.50000  11.00000   0.02000");
    EXPECT_EQ(Log()[1], "     >> No cell content given: SFAC and UNIT from the atoms: Fe");
    // Without atoms either, the two lines stay for the user to fill in.
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    CREATE_INS_FILE("vernadin.ins", "");
    EXPECT_EQ(File("vernadin.ins")[2], "SFAC ?");
    EXPECT_EQ(File("vernadin.ins")[3], "UNIT ?");
}

TEST_F(Outside_Inputs, Unwritable_File_Is_Reported_And_Leaves_Nothing) {
    Cell(5, 5, 5, 90, 90, 90);
    // The folder does not exist and the writers do not create it. Each reports the full name it
    // tried, between two empty log lines, and no message of a created file follows.
    CREATE_INS_FILE("no_such_folder/a.cif", "CIF");
    CREATE_TIDY_FILE("no_such_folder/a.cif", "CIF");
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log, (std::vector<std::string>{E, "    !! no_such_folder/a_CIF.INS cannot be created.", E, E,
                                             "    !! no_such_folder/a_CIF_tidy.dat cannot be created.", E}));
}

TEST_F(Outside_Inputs, An_Input_File_Is_Never_Replaced) {
    Calculator_Test::Write_File(folder_.path() / "vernadin.ins", "TITL read\n");
    // Spelled differently from the name given to the export on purpose: "./vernadin.ins" and
    // "vernadin.ins" are the same file, so the guard cannot be a plain comparison of the two
    // texts.
    Shared_State().KEYWORD_FLAGS.INS_FILE_NAME = "./vernadin.ins";
    Cell(5, 5, 5, 90, 90, 90);
    CREATE_INS_FILE("vernadin.ins", "");
    EXPECT_EQ(Log(), (std::vector<std::string>{E, "    !! vernadin.ins is an input file of this session: it is not replaced.", E}));
    EXPECT_EQ(File("vernadin.ins"), std::vector<std::string>{"TITL read"});
    // Once the file is no longer the session's input, the same call does replace it. The new first
    // line is "TITL " with an empty title, where the old one read "TITL read".
    Shared_State().KEYWORD_FLAGS.INS_FILE_NAME = "other.ins";
    CREATE_INS_FILE("vernadin.ins", "");
    EXPECT_EQ(File("vernadin.ins")[0], "TITL ");
}

TEST_F(Outside_Inputs, Tidy_Input) {
    Group("P 21/c");
    Cell(5.1f, 6.2f, 7.3f, 90, 95.5f, 90);
    // Coordinates are brought into the range from 0 up to but not including 1 by whole cell
    // shifts: -0.25 becomes 0.75, 1.25 becomes 0.25, 1.0 becomes 0 and, in the next atom, -1.25
    // becomes 0.75. The label Si101 is cut to its first four characters.
    Atom("O1", "O", {-0.25f, 1.25f, 1.0f}, 0.5f, 1);
    Atom("Si101", "Si", {-1.25f, 0.0f, 0.5f}, 1.0f, 1);
    CREATE_TIDY_FILE("quartz.cif", "CIF");
    EXPECT_EQ(File("quartz_CIF_tidy.dat"), (std::vector<std::string>{
                                               " P 21/C",
                                               "    5.1000    6.2000    7.3000   90.0000   95.5000   90.0000",
                                               "",
                                               "O1     0.75000   0.25000   0.00000   0.50000",
                                               "Si10   0.75000   0.00000   0.50000   1.00000",
                                               "END",
                                           }));
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][0], -0.25f);  // the model keeps its coordinates
    EXPECT_EQ(Log(), (std::vector<std::string>{E, "     >> quartz_CIF_tidy.dat file has been created.", E}));

    struct Case {
        std::string input, kind, name;
    };
    // Unlike the SHELXL name, an input without an extension falls back to "vernadin_tidy.dat" and
    // the kind is dropped. A name that is nothing but an extension still counts as having one:
    // ".cif" gives "_CIF_tidy.dat". Dots in folder names are ignored, as "./set.b/quartz" shows.
    for (const Case& c : std::vector<Case>{{"", "", "vernadin_tidy.dat"},
                                           {"quartz", "CIF", "vernadin_tidy.dat"},
                                           {"x.res", "INS", "x_INS_tidy.dat"},
                                           {"C:\\set.b\\quartz.cif", "CIF", "C:\\set.b\\quartz_CIF_tidy.dat"},
                                           {"./set.b/quartz", "CIF", "vernadin_tidy.dat"},
                                           {".cif", "CIF", "_CIF_tidy.dat"}})
        EXPECT_EQ(Tidy_File_Name(c.input, c.kind), c.name) << c.input;
}

// The symbol, cell, blank and END lines are written whatever is missing, so the line positions
// stay the same; with no group the first line is a single blank.
TEST_F(Outside_Inputs, Tidy_Input_Without_Group_Or_Atoms_Has_Four_Lines) {
    CREATE_TIDY_FILE("", "");
    const std::vector<std::string> lines = File("vernadin_tidy.dat");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "END");
}

TEST_F(Outside_Inputs, Mandatory_Inputs) {
    // set makes the requirement true. It is a plain function pointer, so the lambdas in the table
    // cannot capture anything and act on the shared state alone. An empty message means that the
    // text is not compared again for that row.
    struct Case {
        std::string key;
        void (*set)();
        std::string message;
    };
    const std::string tail = "input file for X <<<";
    // The SPGR row fills only the group record and leaves KEYWORD_SG false, so the check looks at
    // the record. CHEM can be met in three ways: CONT, SFAC, or CHEM together with ZUNIT.
    const std::vector<Case> cases = {
        {"CELL", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true; }, "  >>> CELL keyword is mandatory to create an input file for X <<<"},
        {"SPGR", [] { LTMD_Space_Group_Operations::Set_SpaceGroup("P n m a", Shared_State().SYMMETRY_DATA.SPG); },
         "  >>> SPGR keyword is mandatory to create an input file for X <<<"},
        {"FILE", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true; }, "  >>> FILE keyword is mandatory to create an input file for X <<<"},
        {"CHEM", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true; },
         "  >>> Atom content (keywords: CONT, SFAC/UNIT, CHEM/ZUNIT) is mandatory to create an input file X <<<"},
        {"CHEM", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = true; }, ""},
        {"CHEM", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        // Starts as true so that the false seen after the first call must come from the check. The
        // second call then starts from false and has to set it to true: the result is written both
        // ways.
        bool ok = true;
        // The trailing blanks of the program name are there to be trimmed; the expected messages
        // hold a single blank before <<<.
        MANDATORY_KEYWORD(c.key, "X  ", ok);
        EXPECT_FALSE(ok);
        if (!c.message.empty()) {
            EXPECT_EQ(Log(), (std::vector<std::string>{E, "  " + c.message, E}));
        }
        (void)Log();
        c.set();
        MANDATORY_KEYWORD(c.key, "X", ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(Log().empty());
    }
    // A formula without Z is not enough; an unknown name is false without a word.
    Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
    Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = true;
    bool ok = true;
    MANDATORY_KEYWORD("CHEM", "X", ok);
    EXPECT_FALSE(ok);
    (void)Log();
    MANDATORY_KEYWORD("ZUNIT", "X", ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Outside_Inputs, Sir97_Input) {
    Solve_Inputs();
    CREATE_SIR_FILE();
    const std::vector<std::string> lines = File("vernadin_SIR97.in");
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[1], "%structure data");
    EXPECT_EQ(lines[3], "%job data   in P 21/c");
    EXPECT_EQ(lines[5], "      Cell             10.00000    11.00000    12.00000    90.00000   100.00000    90.00000");
    EXPECT_EQ(lines[6], "      Space        P 21/c");
    // The content is written as a field of 256 characters after a label of 19, whatever its
    // length, so the line has a fixed size and ends in blanks.
    EXPECT_EQ(lines[7].size(), 19u + 256u);
    EXPECT_EQ(lines[7].substr(0, 34), "      Content       C 24.00 O 8.00");
    EXPECT_EQ(lines[8], "      Reflections  data.hkl");
    EXPECT_EQ(lines[9], "      Format (3i4,2F8.2)");
    EXPECT_EQ(lines[16], "      shelx  data.res");
    EXPECT_EQ(lines[17], "%end");
    EXPECT_EQ(Log(), (std::vector<std::string>{E, "     >> vernadin_SIR97.in input file for SIR97 has been created", E}));

    struct Case {
        std::string hkl, root;
    };
    // The root is what stands before the extension of the last path component. Without an
    // extension it is empty, not the whole name: "data" gives "%structure " and ".res". The dots
    // of "../" and of the folder "a.b" do not count.
    for (const Case& c : std::vector<Case>{{"data", ""}, {"../data.hkl", "../data"}, {"a.b/data", ""}, {".hkl", ""}}) {
        Shared_State().KEYWORD_FLAGS.HKL_FILE = c.hkl;
        CREATE_SIR_FILE();
        const std::vector<std::string> again = File("vernadin_SIR97.in");
        EXPECT_EQ(again[1], "%structure " + c.root) << c.hkl;
        EXPECT_EQ(again[16], "      shelx  " + c.root + ".res") << c.hkl;
    }
}

TEST_F(Outside_Inputs, Failed_Check_Writes_Nothing_And_Keeps_An_Earlier_File) {
    // The old content shows that the checks come before the output file is opened; opening it for
    // writing first would already have emptied it.
    Calculator_Test::Write_File(folder_.path() / "vernadin_SIR97.in", "old\n");
    // The checks stop at the first missing input, so a state that lacks several things yields one
    // message.
    CREATE_SIR_FILE();  // neither cell nor reflection file: the CELL message alone
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         E, "    >>> CELL keyword is mandatory to create an input file for SIR97 <<<", E}));
    EXPECT_EQ(File("vernadin_SIR97.in"), std::vector<std::string>{"old"});

    Solve_Inputs();
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = false;
    // The common call checks on behalf of the three programs, naming them in one message, and
    // starts none of the writers when the check fails.
    CREATE_SOLVE_INPUT_FILES();  // reported once, no file written
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         E, "    >>> FILE keyword is mandatory to create an input file for SIR97, SHELXS and SUPERFLIP <<<",
                         E}));
    EXPECT_FALSE(Exists("vernadin_SHELXS.ins"));
    EXPECT_FALSE(Exists("vernadin_SUPERFLIP.in"));
    EXPECT_EQ(File("vernadin_SIR97.in"), std::vector<std::string>{"old"});
}

TEST_F(Outside_Inputs, Shelxs_Input) {
    Solve_Inputs();
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0;
    // Has to follow Solve_Inputs, which sets P 21/c. LATT 7 stands for the C centring and the
    // inversion together, so of the 8 operators of C 2/c just the twofold one is left to write as
    // SYMM.
    Group("C 2/c");
    CREATE_SOLVE_INPUT_FILES();
    // A wavelength of 0 is replaced by 0.71073, and without a Z the ZERR line gives 1.00. The SYMM
    // operator is padded to 50 characters: 11 of text and 39 blanks.
    EXPECT_EQ(File("vernadin_SHELXS.ins"),
              (std::vector<std::string>{
                  "TITL ",
                  "CELL  0.71073  10.0000  11.0000  12.0000   90.000  100.000   90.000",
                  "ZERR     1.00   0.0000   0.0000   0.0000    0.000    0.000    0.000",
                  "LATT      7",
                  "SYMM -x,y,-z+1/2" + std::string(39, ' '),
                  "SFAC  C      O     ",
                  "UNIT    24.0    8.0",
                  "PATT",
                  "HKLF  4",
                  "END",
              }));
    const std::vector<std::string> log = Log();
    // Three writers with three lines each, a message between two empty lines, so the messages
    // stand at 1, 4 and 7 in the order SIR97, SHELXS, SUPERFLIP.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[4], "     >> vernadin_SHELXS.ins input file for SHELXS/T has been created");
    EXPECT_EQ(log[7], "     >> vernadin_SUPERFLIP.in input file for SUPERFLIP has been created");

    // A known temperature, crystal size and Z; ten species.
    Shared_State().SETTINGS_DATA.INS_temperature = -173.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.1f, 0.25f, 0.3f};
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 8;
    Species({{"C", 1}, {"H", 2}, {"N", 3}, {"O", 4}, {"S", 5}, {"P", 6}, {"Cl", 7}, {"Br", 8}, {"I", 9}, {"F", 10}});
    CREATE_SHELXS_FILE();
    const std::vector<std::string> lines = File("vernadin_SHELXS.ins");
    // TEMP and SIZE come on top of the ten lines of the first file, directly after UNIT.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2].substr(0, 13), "ZERR     8.00");
    EXPECT_EQ(lines[5], "SFAC  C      H      N      O      S      P      Cl     Br     I      F     ");
    EXPECT_EQ(lines[6], "UNIT     1.0    2.0    3.0    4.0    5.0    6.0    7.0    8.0    9.0   10.0");
    EXPECT_EQ(lines[7], "TEMP    -173.");
    EXPECT_EQ(lines[8], "SIZE    0.100  0.250  0.300");
}

TEST_F(Outside_Inputs, Superflip_Input) {
    Solve_Inputs();
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "t ";
    Group("C 2/c");
    CREATE_SUPERFLIP_FILE();
    std::vector<std::string> lines = File("vernadin_SUPERFLIP.in");
    // The file has 51 lines with one operator and a wavelength, and one line more for each further
    // operator: 51 + 8 - 1 = 58 for C 2/c. SUPERFLIP is given the full list, including the
    // operators made by the inversion and the centring, which the SHELX cards leave to LATT.
    ASSERT_EQ(lines.size(), 51u + 8u - 1u);
    EXPECT_EQ(lines[2], "title t");
    EXPECT_EQ(lines[16], "cell    10.0000   11.0000   12.0000   90.0000  100.0000   90.0000");
    EXPECT_EQ(lines[17], "lambda    0.71073");
    EXPECT_EQ(lines[19], "# Space group  C 2/c");
    EXPECT_EQ(lines[21], "symmetry");
    // An operator line is 48 characters wide. Appending 48 blanks and cutting at 48 builds the
    // expected line without counting the length of the operator.
    const std::string pad(48, ' ');
    EXPECT_EQ(lines[22], ("x1  x2  x3" + pad).substr(0, 48));
    EXPECT_EQ(lines[23], ("-x1  x2  -x3+1/2" + pad).substr(0, 48));
    EXPECT_EQ(lines[30], "endsymmetry");
    EXPECT_EQ(lines[32], " 0.00000 0.00000 0.00000");
    // The species and the content text are set, yet the composition stays a commented example: the
    // line is filled from MOLECULE.formula, which is still empty here.
    EXPECT_EQ(lines[45], "#composition C62 H46 N14 (cell content !)");
    EXPECT_EQ(lines[56], "fbegin  data.hkl");
    EXPECT_EQ(lines[57], "endf");

    // P 1, a formula and no wavelength: one operator, a composition line, no lambda line.
    Group("P 1");
    Shared_State().CONTENT_DATA.MOLECULE.formula = "C3 O1 ";
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0;
    CREATE_SUPERFLIP_FILE();
    lines = File("vernadin_SUPERFLIP.in");
    // Compared with the 58 lines before, seven operators and the lambda line are gone. The missing
    // lambda line moves the first operator from 22 to 21, and the composition moves up by eight,
    // from 45 to 37.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[17], "");
    EXPECT_EQ(lines[21], ("x1  x2  x3" + pad).substr(0, 48));
    EXPECT_EQ(lines[22], "endsymmetry");
    // The formula was given with a trailing blank, which is trimmed, as it is for the title "t "
    // above.
    EXPECT_EQ(lines[37], "composition C3 O1");
}

}  // namespace
