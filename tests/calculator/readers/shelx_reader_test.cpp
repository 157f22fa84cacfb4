// The SHELX .INS/.RES reader: files written in SHELXL's layout from structures cctbx holds
// (data/shelx_from_cctbx.py, with what cctbx's own SHELX parser reads from them), the
// instruction order, modes, operators that LATT implies, the SIZE scan, and malformed files.
#include "calculator/readers/shelx_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/maths/text_state.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Scratch_Folder;

// One atom as cctbx reads it: label, species, x y z, sof, Ueq, multiplicity, U11 U22 U33 U12 U13 U23.
struct Oracle_Atom {
    std::string label, species;
    std::array<float, 3> x{};
    float sof = 0, ueq = 0;
    int mult = 0;
    // The last three run U12 U13 U23, while an atom line of the file holds U23 U13 U12, so the
    // index-by-index comparison passes only if the reader has turned them round.
    std::array<float, 6> u{};
};
// number is the International Tables number of the space group and order its count of operators,
// centring included; the atoms stand in file order, which the comparison relies on because it
// matches them by index and not by label.
struct Oracle_File {
    std::string name;
    int number = 0, order = 0;
    std::array<float, 6> cell{};
    std::vector<Oracle_Atom> atoms;
};

// Each line is a keyword followed by its values. A "file" line opens a new entry and the other
// records go to the entry opened last, so "file" has to come before them. Lines with another
// keyword, and blank lines, are passed over.
std::vector<Oracle_File> Read_Oracle() {
    // If the file cannot be opened the loop ends at once and the result is empty; the caller's
    // check for two files turns that into a failure.
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/shelx_from_cctbx.txt");
    std::vector<Oracle_File> files;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "file") {
            files.emplace_back();
            s >> files.back().name;
        } else if (key == "spacegroup") {
            s >> files.back().number >> files.back().order;
        } else if (key == "cell") {
            for (float& v : files.back().cell) s >> v;
        } else if (key == "atom") {
            Oracle_Atom a;
            // The extraction order is the column order of the record: multiplicity comes after Ueq
            // and before the six U values, so a column added to the data file has to be added here
            // at the same place.
            s >> a.label >> a.species >> a.x[0] >> a.x[1] >> a.x[2] >> a.sof >> a.ueq >> a.mult;
            for (float& v : a.u) s >> v;
            files.back().atoms.push_back(a);
        }
    }
    return files;
}

// Runs the reader on short texts written to a scratch folder. A test calls Read, which returns the
// log, and then looks at Shared_State(), where the reader leaves its results. Since a test may
// call Read several times without a new SetUp, several tests rely on what the second reading
// replaces, clears or leaves alone.
class Shelx_Reader : public ::testing::Test {
  protected:
    // The four data blocks are replaced whole after the general initialisation, so that atoms,
    // operators, species and formula found later come from the file under test and not from a test
    // that ran before in the same process.
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().SHELX_MODULE = Shelx_Module{};
        // The hook is given a function that does nothing, so the content and weights checked below
        // are those the reader works out without it.
        Shared_State().ACTIONS.GET_CONTENT = [] {};
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes looking
        // for log lines when the log could not be opened.
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    // Takes the empty function out again, so that the tests of this fixture do not leave it
    // installed in the shared state.
    void TearDown() override { Shared_State().ACTIONS.GET_CONTENT = nullptr; }

    // Writes the file, reads it in the mode and returns the log lines of the reading.
    std::vector<std::string> Read(const std::string& text, const std::string& mode = "ALL",
                                  const std::string& name = "s.ins") {
        // The text goes into the scratch folder, but the reader gets only the bare name, so both
        // mean the same file only while that folder is the working directory. A second call with
        // the default name reuses s.ins.
        Calculator_Test::Write_File(folder_.path() / name, text);
        // GoogleTest allows one capture of stdout at a time, so each CaptureStdout needs its
        // GetCapturedStdout before the next one starts. The captured text is dropped here because
        // the tests look at the log.
        testing::internal::CaptureStdout();
        READ_INS_INPUT_FILE(name, mode);
        (void)testing::internal::GetCapturedStdout();
        return Calculator_Test::Take_Log(folder_.path());
    }
    // Whether the log holds the line WRITE_INFO makes of the text (two blanks before it).
    static bool Has_Line(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l == "  " + text) return true;
        return false;
    }
    Scratch_Folder folder_;
};

// The group has 8 operators: the identity and the SYMM line, doubled by the inversion and again by
// the C centring of LATT 7. O1 lies on the twofold axis, since -X, Y, 1/2-Z takes (0, 0.3, 0.25)
// to (0, 0.3, 0.5 - 0.25), which is the same point. Its multiplicity is therefore 4 and its
// occupancy is given as 10.5, that is 0.5 held fixed.
const std::string Small_C2c =
    "TITL small C2/c\n"
    "CELL 0.71073 10.0 11.0 12.0 90 100.0 90\n"
    "ZERR 4 0.001 0.002 0.003 0 0.01 0\n"
    "LATT 7\n"
    "SYMM -X, Y, 1/2-Z\n"
    "SFAC C O\n"
    "UNIT 16 8\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.02\n"
    "O1 2 0.0 0.3 0.25 10.5 0.03\n"
    "END\n";

TEST_F(Shelx_Reader, Files_Written_From_Cctbx_Structures_Read_As_Cctbx_Reads_Them) {
    const std::vector<Oracle_File> files = Read_Oracle();
    // The count is fixed so that a missing or shortened oracle file fails here instead of letting
    // the loop pass without comparing anything.
    ASSERT_EQ(files.size(), 2u);
    for (const Oracle_File& f : files) {
        SCOPED_TRACE(f.name);
        VERNADIN_INIT();
        READ_INS_INPUT_FILE(std::string(REFINORA_TEST_DATA) + "/" + f.name, "ALL");
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[i], f.cell[i], 1e-3);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, f.number);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, f.order);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.71073f);
        // Fatal on purpose: the loop below indexes both lists by the same i, and a different count
        // would pair the wrong atoms.
        ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, static_cast<int>(f.atoms.size()));
        for (std::size_t i = 0; i < f.atoms.size(); ++i) {
            const Oracle_Atom& a = f.atoms[i];
            SCOPED_TRACE(a.label);
            // Only the reader's label is raised to upper case, so the oracle has to hold
            // upper-case labels already.
            EXPECT_EQ(U_CASE(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[i]), a.label);
            EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[i], a.species);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[i][k], a.x[k], 1e-5);
            EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[i], a.sof, 1e-5);
            EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_UEQ[i], a.ueq, 2e-5);
            EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[i], a.mult);
            // The site occupancy is the file's value freed of the special-position factor. With
            // order 8, multiplicity 4 and sof 0.5 it is 0.5 * (8 / 4) = 1. The integer division is
            // exact because a site's multiplicity divides the order of the group; a multiplicity
            // of 0 in the oracle would divide by zero.
            EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[i], a.sof * static_cast<float>(f.order / a.mult), 1e-5);
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[i][k], a.u[k], 1e-5);
            // B is 8 pi^2 U, about 78.96 U, so U = 0.05 gives 3.948. The tolerance follows from
            // that of Ueq: an error of 2e-5 in U becomes about 1.6e-3 in B, just inside 2e-3.
            EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_BISO[i], a.ueq * 8.0f * 3.1415927f * 3.1415927f, 2e-3);
        }
        // The content comes from SFAC and UNIT, Z from ZERR.
        EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, Shared_State().SHELX_MODULE.NB_ELEM_ATM);
        // This equality belongs to the two files, whose ZERR gives as many formula units as the
        // group has operators. It is no general rule: Small_C2c has Z = 4 in a group of order 8.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, static_cast<float>(f.order));
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    }
}

// SHELXL's result layout (the atom lines break after U22) and another writer's (after U33, a
// continuation continued, six U on one line), with riders, PART 1/2 disorder on free variables,
// a mixed site and Q peaks after END; cctbx's reading of them stands beside each file.
TEST_F(Shelx_Reader, Both_Break_Layouts_Read_As_Cctbx_Reads_Them) {
    const std::string folder = std::string(REFINORA_TEST_DATA) + "/../../../formats/data/shelx/";
    for (const std::string name : {"breaks_u22", "breaks_u33"}) {
        SCOPED_TRACE(name);
        struct Site {
            std::string label;
            std::array<float, 5> v{};  // x y z sof u
        };
        std::vector<Site> atoms;
        // Holds entries only for atoms with an "aniso" record. Since the label is the key, two
        // anisotropic atoms of one label would overwrite each other.
        std::map<std::string, std::array<float, 6>> aniso;
        std::ifstream in(folder + name + ".expected");
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, label;
            words >> kind >> label;
            if (kind == "atom") {
                atoms.push_back({label});
                for (float& v : atoms.back().v) words >> v;
            } else if (kind == "aniso") {
                for (float& v : aniso[label]) words >> v;
            }
        }
        // Checked before the reader runs, because the comparison loop goes over this list and
        // would pass without doing anything if the .expected file were missing.
        ASSERT_EQ(atoms.size(), 29u);
        VERNADIN_INIT();
        testing::internal::CaptureStdout();
        READ_INS_INPUT_FILE(folder + name + ".res", "ALL");
        const std::string screen = testing::internal::GetCapturedStdout();
        // The reader marks its complaints with ">>>", so their absence shows that it took each
        // broken and continued atom line without a report; a failure prints the whole screen text.
        EXPECT_EQ(screen.find(">>>"), std::string::npos) << screen;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
        ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 29);  // the Q peaks follow END
        const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const Site& w = atoms[i];
            SCOPED_TRACE(w.label);
            EXPECT_EQ(A.ATOM_LABEL[i], w.label);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(A.ATOM_COORD[i][k], w.v[k], 1e-6);
            EXPECT_NEAR(A.ATOM_OCC[i], w.v[3], 2e-6);
            EXPECT_NEAR(A.ATOM_UEQ[i], w.v[4], 2e-6);
            // Looked up with find because operator[] would insert an entry for an isotropic atom.
            // An atom without a record must have six zeros, so values left over from a
            // neighbouring atom would be noticed.
            const auto u = aniso.find(w.label);
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(A.ATOM_ADP_ANISO[i][k], u == aniso.end() ? 0.0f : u->second[k], 1e-6);
        }
        // Site holds no species, so the types of these two neighbouring atoms, counted from 0 in
        // file order, are checked by hand.
        EXPECT_EQ(A.ATOM_TYP[25], "Fe");
        EXPECT_EQ(A.ATOM_TYP[26], "Co");
    }
}

TEST_F(Shelx_Reader, Atom_Lines_That_Cannot_Be_Read_Are_Reported_With_Their_Line) {
    // The C1 line has seven numbers, too many for an isotropic atom (six at most) and too few for
    // an anisotropic one (ten). The O1 line ends in "=", but the next line begins in the first
    // column and is itself an atom, so it must not be swallowed as the continuation.
    const auto log = Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT -1\nSFAC C O\nUNIT 2 2\nFVAR 1.0\n"
                          "C1 1 0.1 0.2 0.3 11.0 0.02 0.03 0.04\n"
                          "O1 2 0.1 0.2 0.3 11.0 0.02 0.03 =\n"
                          "O2 2 0.1 0.1 0.1 11.0 0.02\nEND\n");
    // A rejected line takes no place in the list, so O2, the third atom line, is stored at index
    // 0.
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0], "O2");
    EXPECT_TRUE(Has_Line(log, "   >>> line 7: not read as an atom, 7 numbers after the species (x y z [sof [Uiso [peak]]] "
                              "or x y z sof U11 U22 U33 U23 U13 U12 expected): C1 1 0.1 0.2 0.3 11.0 0.02 0.03 0.04"));
    // The report quotes the atom line without its closing "=".
    EXPECT_TRUE(Has_Line(log, "   >>> line 8: not read as an atom, the line ends in \"=\" and no continuation line "
                              "follows: O1 2 0.1 0.2 0.3 11.0 0.02 0.03"));
}

TEST_F(Shelx_Reader, Q_Peaks_After_End_Are_Atoms_Only_When_Asked_For) {
    const std::string path = std::string(REFINORA_TEST_DATA) + "/cctbx_c2c.ins";
    READ_INS_INPUT_FILE(path, "ALL");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 9);
    // The flag is set between two readings of the same file. The second must give 10 atoms and not
    // 19, which also shows that a reading replaces the atom list instead of adding to it.
    Shared_State().KEYWORD_FLAGS.READ_Q_PEAKS = true;
    READ_INS_INPUT_FILE(path, "ALL");
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 10);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[9], "Q1");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[9], "Cu");
    EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_UEQ[9], 0.05f, 1e-6);
}

// SFAC names ions as SHELXL users write them: each atom is typed by its element, the key of the
// form-factor and anomalous-dispersion tables ("O2-" is O, not "O2", which has no f' and f'').
TEST_F(Shelx_Reader, Ion_Species_Keep_Their_Element_And_Its_Dispersion_Terms) {
    // The four ions cover a charge with a digit and without one, both signs, and elements of one
    // and of two letters. They are written in capitals, while the stored type has the table's
    // usual form: FE3+ becomes Fe and O2- becomes O.
    Read("TITL ions\nCELL 1.54056 8.4 8.4 8.4 90 90 90\nLATT 1\nSFAC FE3+ O2- NA+ CL1-\nUNIT 8 8 4 4\n"
         "FVAR 1.0\n"
         "FE1 1 0.0 0.0 0.0 11.0 0.01\nO1 2 0.25 0.25 0.25 11.0 0.02\n"
         "NA1 3 0.5 0.5 0.5 11.0 0.02\nCL1 4 0.1 0.2 0.3 11.0 0.02\nEND\n");
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 4);
    namespace Tables = LTMD_Element_Scattering_Data;
    // The table has to be filled before it can be searched and is released again at the end of the
    // test.
    Tables::Fill_Anomalous_Dispersion_Table();
    const std::vector<std::string> elements = {"Fe", "O", "Na", "Cl"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[std::size_t(i)], elements[std::size_t(i)]);
        // The table's symbols are in lower case and the comparison is exact, so the type is
        // lowered first: "Fe" is looked up as "fe".
        const std::string key = LTMD_Text_Utilities::Lower_Case_Copy(Shared_State().ATOM_LIST_DATA.ATOM_TYP[std::size_t(i)]);
        const auto row = std::find_if(Tables::ANOMALOUS_SCFAC.begin(), Tables::ANOMALOUS_SCFAC.end(),
                                      [&](const auto& r) { return r.Symbol == key; });
        // Fatal because the next line reads through row, which may not be done with the end
        // iterator.
        ASSERT_NE(row, Tables::ANOMALOUS_SCFAC.end()) << key;
        EXPECT_GT(row->Dfpp[2], 0.0f) << key;  // f'' at Cu K-alpha
    }
    Tables::Free_Anomalous_Dispersion_Table();
}

// A formula read before the file (CHEM, or a CIF's formula) was for other species: the file's
// UNIT gives the content and the formula, as when the file is read first.
TEST_F(Shelx_Reader, Unit_Replaces_A_Formula_Read_Before) {
    const std::string file = "TITL b\nCELL 1.54178 6.0 7.0 8.0 90 95 90\nLATT 1\nSFAC C O\nUNIT 4 4\n"
                             "C1 1 0.1 0.2 0.3 11.0 0.05\nO1 2 0.2 0.3 0.4 11.0 0.05\nEND\n";
    Read(file);
    const float weight = Shared_State().CONTENT_DATA.MOLECULE.weight;
    // Without a ZERR line Z is 1, so the molecule is the whole UNIT content: 4 * 12.011 + 4 *
    // 15.9994 = 112.04.
    EXPECT_NEAR(weight, 4 * 12.011 + 4 * 15.9994, 0.01);
    // Stands in for an earlier formula of one Si atom. Slot 1 of STO is set to 0 so that the 4
    // found there afterwards can only come from the second reading.
    Shared_State().CONTENT_DATA.nb_types = 1;
    Shared_State().CONTENT_DATA.TYPE[0] = "Si";
    Shared_State().STO[0] = 1.0f;
    Shared_State().STO[1] = 0.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = true;
    Read(file);
    // The flag must be cleared as well; left set, it would still announce the Si formula as the
    // one in force.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
    EXPECT_FLOAT_EQ(Shared_State().STO[0], 4.0f);
    EXPECT_FLOAT_EQ(Shared_State().STO[1], 4.0f);
    // The weight of the first reading serves as the reference: the order in which formula and file
    // arrive must make no difference.
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.MOLECULE.weight, weight);
}

TEST_F(Shelx_Reader, Lattice_Adds_Inversion_And_Centring_And_Is_Echoed) {
    // latt_line is put into the file as it stands, so an empty one tests a file without LATT,
    // which counts as LATT 1. A negative number means no inversion. The number's size picks the
    // centring, which adds one translation for C, two for R and three for F.
    struct Case {
        std::string latt_line;
        std::vector<std::string> added;  // after the SYMM operator
        std::string echo;
    };
    const std::vector<Case> cases = {
        {"", {"-X,-Y,-Z"}, "  . LATT:  1 (centric )"},
        {"LATT -1\n", {}, "  . LATT: -1 (acentric )"},
        {"LATT 7\n", {"-X,-Y,-Z", "x+1/2,y+1/2,z"}, "  . LATT:  7 (centric / C centred)"},
        {"LATT -7\n", {"x+1/2,y+1/2,z"}, "  . LATT: -7 (acentric / C centred)"},
        {"LATT 3\n", {"-X,-Y,-Z", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}, "  . LATT:  3 (centric / Rhomb. Hex)"},
        {"LATT 4\n", {"-X,-Y,-Z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}, "  . LATT:  4 (centric / F centred)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo);
        const auto log = Read("TITL t\nCELL 1.0 10 10 10 90 90 90\n" + c.latt_line + "SYMM -X, Y, 1/2-Z\nEND\n");
        EXPECT_TRUE(Has_Line(log, c.echo));
        // The stored operators are generators and not the whole group, and the identity is not
        // among them. LATT 4 with one SYMM line stores 1 + 1 + 3 = 5 strings, though the group
        // they build has 2 * 2 * 4 = 16 operators.
        ASSERT_EQ(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, static_cast<int>(1 + c.added.size()));
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, Shared_State().SHELX_MODULE.NB_CAR_SYMOP);
        EXPECT_EQ(Shared_State().SHELX_MODULE.CAR_SYMOP[0], "-X, Y, 1/2-Z");
        // The order is fixed: the file's own operators first, then the inversion, then the
        // centring translations.
        for (std::size_t i = 0; i < c.added.size(); ++i) EXPECT_EQ(Shared_State().SHELX_MODULE.CAR_SYMOP[i + 1], c.added[i]);
        // CAR_SYMOP keeps the text of the line with its blanks, while SYMM_OP_STRING holds the
        // three parts split at the commas and trimmed.
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0], (Text_Row<3>{"-X", "Y", "1/2-Z"}));
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SYMM);
    }
}

TEST_F(Shelx_Reader, Special_Position_Occupancy_And_Echo_Lines) {
    const auto log = Read(Small_C2c);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 15);
    EXPECT_TRUE(Has_Line(log, "     >> SPACE GROUP : " + Shared_State().SYMMETRY_DATA.SPG_symbol));
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 2);
    // O1 is the atom on the twofold axis: 10.5 is decoded to 0.5, its multiplicity is 4 of 8, and
    // 0.5 * (8 / 4) gives full occupancy of the site.
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC[1], 0.5f);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[1], 4);
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[1], 1.0f);
    EXPECT_TRUE(Has_Line(log, "  . TITL: small C2/c"));
    // The first number of the CELL instruction is the wavelength, so it is left out of this line
    // and echoed under WAVE; the uncertainties from ZERR follow on a line of their own without a
    // keyword.
    EXPECT_TRUE(Has_Line(log, "  . CELL:    10.0000   11.0000   12.0000   90.0000  100.0000   90.0000"));
    EXPECT_TRUE(Has_Line(log, "              0.0010    0.0020    0.0030    0.0000    0.0100    0.0000"));
    EXPECT_TRUE(Has_Line(log, "  . WAVE:    0.71073"));
    EXPECT_TRUE(Has_Line(log, "  . Z:      4"));
    EXPECT_TRUE(Has_Line(log, "  . SFAC:   C   O"));
    EXPECT_TRUE(Has_Line(log, "  . UNIT:   16.0   8.0"));
    EXPECT_TRUE(Has_Line(log, "     #  1: -X          Y           1/2-Z"));
    // The repeat count in both format strings is the number of species, 2 for C and O.
    EXPECT_EQ(Shared_State().SHELX_MODULE.SFAC_FORMAT, "(a,2(2x,a))");
    EXPECT_EQ(Shared_State().SHELX_MODULE.UNIT_FORMAT, "(a,2F6.1)");
    // The columns are number, label, species, x y z, occupancy from the file, Ueq, multiplicity,
    // site occupancy and six U values, which are zero for an isotropic atom.
    const std::string atom_echo = "    2 O1   O      0.00000   0.30000   0.25000   0.50000   0.03000   4   1.00000"
                                  "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000";
    EXPECT_TRUE(Has_Line(log, atom_echo));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL && Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE && Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC && Shared_State().KEYWORD_FLAGS.KEYWORD_CONT);
    // The echo frees the library's atom list.
    EXPECT_TRUE(Shared_State().Atm_list.Atom.empty());
}

TEST_F(Shelx_Reader, Modes_Are_Compared_Exactly) {
    // atoms_read says whether the atom list is filled, echoed whether the TITL line reaches the
    // log, and labels_unique whether the library's atom list survives with its labels made
    // distinct.
    struct Case {
        std::string mode;
        bool atoms_read, echoed, labels_unique;
    };
    // Blanks after the mode are ignored, but blanks before it and lower case are not: " NO_OUT"
    // and "no_out" match no mode and behave like "ALL".
    const std::vector<Case> cases = {
        {"NO_OUT", true, false, true}, {"NO_OUT  ", true, false, true}, {"CELL", false, true, false},
        {"no_out", true, true, false}, {"cell", true, true, false},     {" NO_OUT", true, true, false},
        {"ALL", true, true, false},
    };
    const std::string text = "TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT -1\nSFAC C O\nUNIT 2 2\nFVAR 1.0\n"
                             "O1 2 0.1 0.1 0.1 11.0 0.02\nO1 2 0.2 0.2 0.2 11.0 0.02\nO2 2 0.3 0.3 0.3 11.0 0.02\nEND\n";
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.mode + "]");
        // Both lists are emptied for each case. CELL reads no atoms and comes after a case that
        // leaves three, so an old count could be mistaken for atoms read in this mode.
        Shared_State().ATOM_LIST_DATA.atom_count = 0;
        LTMD_Atom_Lists::Free_Atom_List(Shared_State().Atm_list);
        const auto log = Read(text, c.mode);
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, c.atoms_read ? 3 : 0);
        EXPECT_EQ(Has_Line(log, "  . TITL: t"), c.echoed);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
        if (c.labels_unique) {
            // Only NO_OUT leaves this list filled, since the echo of the other modes frees it. The
            // repeated label O1 gets a running digit from 0, giving O10 and O11, while O2 is
            // unique and stays. ATOM_LABEL keeps the label of the file.
            ASSERT_EQ(Shared_State().Atm_list.Atom.size(), 3u);
            EXPECT_EQ(Shared_State().Atm_list.Atom[0].Label, "O10");
            EXPECT_EQ(Shared_State().Atm_list.Atom[1].Label, "O11");
            EXPECT_EQ(Shared_State().Atm_list.Atom[2].Label, "O2");
            EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[1], "O1");
        }
    }
}

TEST_F(Shelx_Reader, Free_Variables_Move_The_Atom_Search_And_Decode_Occupancies) {
    // With two free variables the search starts after FVAR; occupancy 21 is fv(2), -21 is 1 - fv(2).
    Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 2\nFVAR 1.0 0.7\n"
         "C1 1 0.1 0.1 0.1 21.0 0.02\nC2 1 0.2 0.2 0.2 -21.0 0.02\nEND\n");
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 2);
    EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[0], 0.7f, 1e-6);
    EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[1], 0.3f, 1e-6);
    // The first FVAR number, the overall scale, counts as a variable too. That is why 21 refers to
    // the 0.7: the tens digit 2 picks the second value, and the 1 left over is its multiplier.
    EXPECT_EQ(Shared_State().SHELX_MODULE.NB_FVAR, 2);
    // A riding hydrogen with no atom before it keeps a negative Ueq and gets Biso 1.
    Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nSFAC H\nUNIT 2\nFVAR 1.0\nH1 1 0.1 0.1 0.1 11.0 -1.2\nEND\n");
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
    // In SHELXL a Uiso of -1.2 means 1.2 times the Ueq of the atom it rides on. With no such atom
    // the value cannot be resolved, and multiplying it by 8 pi^2 would give a B of about -94.7, so
    // 1 is used instead.
    EXPECT_LT(Shared_State().ATOM_LIST_DATA.ATOM_UEQ[0], 0.0f);
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_BISO[0], 1.0f);
}

TEST_F(Shelx_Reader, Long_Label_Is_Echoed_With_Four_Characters_And_Kept_Whole) {
    const auto log = Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 1\nFVAR 1.0\n"
                          "C12345 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0], "C12345");
    bool echoed = false;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test; the
    // rest of the atom line is left open. The prefix includes the two blanks that WRITE_INFO adds.
    for (const std::string& line : log) echoed = echoed || line.rfind("      1 C123 C      0.10000", 0) == 0;
    EXPECT_TRUE(echoed);
}

TEST_F(Shelx_Reader, Cell_Uncertainties_Are_Known_Only_From_Zerr) {
    Read(Small_C2c);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nEND\n");
    // The second file has no ZERR, so the flag set by the first must be taken back and the
    // uncertainties returned to zero; otherwise those of Small_C2c would pass for this cell's.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.ZERR_Z, 1.0f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
    for (float e : Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD) EXPECT_EQ(e, 0.0f);
}

TEST_F(Shelx_Reader, Size_Lines_Anywhere_The_Last_Wins) {
    // Three values that occur in neither SIZE line, so that the result must have been read from
    // the file.
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {9, 9, 9};
    // The last SIZE line stands after END, is in lower case and separates its numbers with commas,
    // and it must still win over the one before END.
    Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nSIZE 0.1 0.2 0.3\nEND\nsize 0.4, 0.5, 0.6\n");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    // Cleared by hand so that the check below shows that the incomplete SIZE line does not set it
    // again. The line has two numbers where three are needed, and the size of the previous file
    // stays.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = false;
    const auto log = Read("TITL t\nCELL 1.0 10 10 10 90 90 90\nSIZE 0.1 0.2\nEND\n");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    // The read-error report is written as it stands, not through WRITE_INFO.
    EXPECT_NE(std::find(log.begin(), log.end(), "   >> Error reading file at line: SIZE !"), log.end());
}

// Sixteen SFAC species, one more than the table holds: the first fifteen species keep their UNIT
// numbers, and the content built from them is not empty.
TEST_F(Shelx_Reader, Sixteen_Species_Keep_The_First_Fifteen_Unit_Numbers) {
    // The UNIT numbers simply count up from 1, so a number stored one place off shows at once: the
    // species at index i must have i + 1. FE, the sixteenth, falls away together with its 16.
    const auto log = Read("TITL s\nCELL 0.71073 5 5 5 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\n"
                          "SFAC C H N O F NA MG AL SI P S CL K CA TI FE\n"
                          "UNIT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nFVAR 1.0\n"
                          "C1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
    EXPECT_TRUE(Has_Line(log, "   >>> Too many SFAC species or UNIT numbers in the SHELX file: the first 15 are kept."));
    const Shelx_Module& shx = Shared_State().SHELX_MODULE;
    ASSERT_EQ(shx.NB_ELEM_ATM, 15);
    EXPECT_EQ(shx.ELEM_ATM[14], "TI");
    for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(shx.N_ELEM[std::size_t(i)], float(i + 1)) << i;
    EXPECT_TRUE(Has_Line(log, "  . UNIT:    1.0   2.0   3.0   4.0   5.0   6.0   7.0   8.0   9.0  10.0  11.0  12.0  13.0"
                              "  14.0  15.0"));
}

TEST_F(Shelx_Reader, Malformed_Files_Are_Reported_And_Bounded) {
    // Sixty lines are more than the 44 that are kept, and LATT 4 asks for four more operators on
    // top of them, so the operator store is pressed by the file's lines and by the implied ones.
    std::string many_symm = "TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT 4\n";
    for (int i = 0; i < 60; ++i) many_symm += "SYMM X, Y, Z\n";
    many_symm += "END\n";
    std::string many_atoms = "TITL t\nCELL 1.0 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 1\nFVAR 1.0\n";
    for (int i = 0; i < 1100; ++i) many_atoms += "C" + std::to_string(i) + " 1 0.1 0.2 0.3 11.0 0.02\n";
    many_atoms += "END\n";
    std::string many_species = "TITL t\nCELL 1.0 10 10 10 90 90 90\nSFAC";
    for (int i = 0; i < 20; ++i) many_species += " C";
    many_species += "\nFVAR 1 2 3 4 5 6 7 8 9 10 11 12\nEND\n";
    // A fixed pattern instead of random bytes, so a failure can be repeated. As 37 is odd, the
    // sequence runs through all 256 byte values in every 256 characters, including the null
    // character and line ends.
    std::string junk(3000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 37 + 11) % 256);

    // write is false only for the case in which no file may exist. An empty message means that no
    // particular log line is demanded; the case then checks the bounds on the counts.
    struct Case {
        std::string name, text;
        bool write;
        std::string message;  // a log line that must be there ("" none)
    };
    const std::vector<Case> cases = {
        {"missing", "", false, " >>> s.ins: No lines could be read"},
        {"empty", "", true, " >>> s.ins: No lines could be read"},
        {"only END", "END\nCELL 1 2 3 4 90 90 90\n", true, " >>> s.ins: No lines could be read"},
        {"truncated cell", "TITL t\nCELL 0.7 10.0 11.0\n", true, ""},
        {"junk", junk, true, ""},
        {"60 SYMM lines", many_symm, true, "   >>> Too many SYMM lines in the SHELX file: the first 44 are kept."},
        {"1100 atoms", many_atoms, true, "   >>> Too many atoms in the SHELX file: the first 1000 are kept."},
        {"20 species", many_species, true, "   >>> Too many SFAC species or UNIT numbers in the SHELX file: the first 15 are kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the same name, so the file of the previous one is removed first;
        // "missing" depends on this. Removing a file that does not exist is no error.
        std::filesystem::remove(folder_.path() / "s.ins");
        std::vector<std::string> log;
        if (c.write) {
            log = Read(c.text);
        } else {
            // Does what Read does apart from writing the file, which would defeat the case.
            testing::internal::CaptureStdout();
            READ_INS_INPUT_FILE("s.ins", "ALL");
            (void)testing::internal::GetCapturedStdout();
            log = Calculator_Test::Take_Log(folder_.path());
        }
        if (!c.message.empty()) {
            EXPECT_TRUE(Has_Line(log, c.message));
        }
        // The four counts are used as loop limits over fixed stores, so they must stay within the
        // capacities whatever the file holds, junk included.
        EXPECT_LE(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, Max_Car_Symop);
        EXPECT_LE(Shared_State().SHELX_MODULE.NB_ELEM_ATM, Shelx_Species_Max);
        EXPECT_LE(Shared_State().SHELX_MODULE.NB_FVAR, Shelx_Fvar_Max);
        EXPECT_LE(Shared_State().ATOM_LIST_DATA.atom_count, Max_Atoms);
        // Reading never creates the file.
        if (!c.write) {
            EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.ins"));
        }
    }
    // A UNIT count far beyond any int: the formula shows "?" in its place and the electron count is
    // held at the largest int instead of overflowing.
    std::string huge_unit = Small_C2c;
    // The 9 is the length of "UNIT 16 8". With Z = 4 the formula gets 8E12 / 4 = 2E12 carbon
    // atoms, above the largest int of 2147483647, and 8 / 4 = 2 oxygen atoms, hence " ? O2".
    huge_unit.replace(huge_unit.find("UNIT 16 8"), 9, "UNIT 8E12 8");
    Read(huge_unit);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, " ? O2");
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, std::numeric_limits<int>::max());
    Read(many_symm);
    // Equality and not only a bound: a file with too many operators fills the store to its last
    // place.
    EXPECT_EQ(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, Max_Car_Symop);
    // Twelve FVAR values: all of them are kept (SHELXL's free variables go to 99).
    Read(many_species);
    EXPECT_EQ(Shared_State().SHELX_MODULE.NB_FVAR, 12);
}

}  // namespace
