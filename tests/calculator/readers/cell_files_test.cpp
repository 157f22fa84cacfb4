/*
 * Checks how unit cells are read from files: each test writes small files, calls a reader and
 * compares the shared calculator state, and in places the captured screen, with what is expected.
 * Three tests call the readers directly through one function-pointer type, and two go through
 * READ_CELL_FROM_FILE, which picks the reader from the file's extension. Results come back mostly
 * through Shared_State(), so the loops plant or reset the fields they check before each call. What
 * a failed read must leave alone is tested as closely as what a good one stores.
 */
#include "calculator/readers/cell_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/readers/cell_from_file.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/readers/cell_readers_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Write_File;

// The body is empty because the base does the work: its SetUp resets the state and empties the
// ACTIONS and SERVICES tables before each test, and its Screen captures output as lines.
class CellFiles : public Calculator_Test::Cell_Reader_Test {};

using Reader = void (*)(std::string_view, bool&);
using Cell = std::array<float, 6>;

TEST_F(CellFiles, EachReaderTakesItsKeywords) {
    struct Case {
        // More than a label: the last check of the loop compares it with "m50" to pick the
        // expected uncertainties, so renaming that case changes what is expected.
        std::string what;
        Reader read;
        std::string text;
        bool read_ok;
        Cell cell;
        float wavelength;  // 0: not given
        bool esd;
    };
    // The first case has two cell lines and expects 5.4307, so the first one counts. In "rmat" the
    // second line is in lower case, which that reader does not recognise at all.
    const std::vector<Case> cases = {
        {"m50", READ_M50_FILE,
         "title sample\ncell 5.4307 5.4307 5.4307 90 90 90\nlambda 0.71073\nesdcell 0.0003 0.0003 0.0003 0 0 0\n"
         "cell 1 1 1 90 90 90\n",
         true, {5.4307f, 5.4307f, 5.4307f, 90, 90, 90}, 0.71073f, true},
        // "lambda" after "esdcell" is not read; upper-case keywords are not recognised.
        {"m50 late lambda", READ_M50_FILE, "cell 3 4 5 90 95 90\nesdcell 1 1 1 0 0 0\nlambda 1.54\n", true,
         {3, 4, 5, 90, 95, 90}, 0.0f, true},
        {"m50 upper case", READ_M50_FILE, "CELL 3 4 5 90 95 90\nLAMBDA 1.54\n", false, {}, 0.0f, false},
        {"hkm any case", READ_HKM_INPUT_FILE, "Cell 6 7 8 90 90 120\nwave 1.54056\n", true, {6, 7, 8, 90, 90, 120},
         1.54056f, false},
        {"x", READ_X_INPUT_FILE,
         "wavelength 0.8\nunit cell   4.1 4.2 4.3 89 91 92\ncrystal rotx 0.1\n", true, {4.1f, 4.2f, 4.3f, 89, 91, 92},
         0.8f, false},
        {"rmat", READ_RMAT_INPUT_FILE, "RMAT\nCELL 9 9 9 90 90 90\ncell 1 1 1 90 90 90\n", true, {9, 9, 9, 90, 90, 90},
         0.0f, false},
        {"rmat lower case", READ_RMAT_INPUT_FILE, "cell 9 9 9 90 90 90\n", false, {}, 0.0f, false},
    };
    // The uncertainties of an earlier cell go when a file gives a cell without its own, and stay
    // when the file gives no cell.
    const Cell earlier = {0.001f, 0.002f, 0.003f, 0.0f, 0.01f, 0.0f};
    for (const Case& c : cases) {
        // The cases expected to fail compare PARAM with an all-zero cell and the wavelength with
        // 0, so this reset must come before every read.
        VERNADIN_INIT();
        // Planted after the reset, so that the uncertainties and their flag are there when the
        // reader starts. Without them "cleared" and "left alone" would look the same.
        Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = earlier;
        Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
        Write_File("cell.file", c.text);
        // Starts as the opposite of the expected answer, so a reader that never sets it fails the
        // check.
        bool read_ok = !c.read_ok;
        // The name ends in a blank that the written file does not have; the reader must still find
        // the file.
        c.read("cell.file ", read_ok);
        EXPECT_EQ(read_ok, c.read_ok) << c.what;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, c.cell) << c.what;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, c.wavelength) << c.what;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE, c.wavelength != 0.0f) << c.what;
        // The flag stays up in two ways. "m50" gives its own uncertainties, and "rmat lower case"
        // gives no cell, so the planted flag is kept. "x" gives a cell without uncertainties, so
        // the flag must drop.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN, c.esd || !c.read_ok) << c.what;
        if (!c.read_ok)
            EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, earlier) << c.what;
        else if (!c.esd)
            EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, Cell{}) << c.what;
        else
            EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, c.what == "m50" ? (Cell{0.0003f, 0.0003f, 0.0003f, 0, 0, 0}) : (Cell{1, 1, 1, 0, 0, 0})) << c.what;
    }
}

TEST_F(CellFiles, HkmSpaceGroupKeepsItsBlanksAndSlash) {
    // The blanks before P and after c are dropped, while the one inside the symbol stays: "  P
    // 21/c   " becomes "P 21/c".
    Write_File("data.hkm", "CELL 7 8 9 90 100 90\nSPGR  P 21/c   \n");
    bool read_ok = false;
    READ_HKM_INPUT_FILE("data.hkm", read_ok);
    EXPECT_TRUE(read_ok);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 21/c");
    // 14 is the International Tables number of P 21/c, which shows that the group was built and
    // not only its symbol stored.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    // A symbol the library cannot use still raises the flag; the group is not built.
    VERNADIN_INIT();
    Write_File("bad.hkm", "spgr Q 99\n");
    // read_ok is still true from the first file, so the check below proves that this call lowers
    // it. The file has no cell line.
    READ_HKM_INPUT_FILE("bad.hkm", read_ok);
    EXPECT_FALSE(read_ok);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);
}

TEST_F(CellFiles, MalformedFilesLeaveTheCell) {
    // "truncated" has two of the six values and "oversized" a single word of 10000 digits. In
    // "junk" the keyword is right but its values are letters, followed by control bytes and bare
    // commas.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"truncated", "cell 5.1 5.2"},
        {"junk", "cell a b c d e f\n\x01\x02\x03 \xff\n,,,,\n"},
        {"oversized", "cell " + std::string(10000, '7') + "\n"},
    };
    for (Reader read : {READ_M50_FILE, READ_HKM_INPUT_FILE, READ_X_INPUT_FILE, READ_RMAT_INPUT_FILE}) {
        for (const auto& [name, text] : files) {
            // Planted again for every pair of reader and file, so a cell damaged by one pass
            // cannot upset the next.
            Shared_State().CELL_AND_BEAM_DATA.PARAM = {1, 2, 3, 90, 90, 90};
            Write_File(name, text);
            bool read_ok = true;
            read(name, read_ok);
            EXPECT_FALSE(read_ok) << name;
            EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (Cell{1, 2, 3, 90, 90, 90})) << name;
        }
        bool read_ok = true;
        // The lambda captures by reference, so the read_ok checked below is the one the reader
        // wrote. A missing file must lower it and also print its name between two lines of blanks.
        const auto screen = Screen([&] { read("nowhere.m50", read_ok); });
        EXPECT_FALSE(read_ok);
        EXPECT_EQ(screen, (std::vector<std::string>{"   ", "   >>> nowhere.m50 does not exist !", "   "}));
    }
}

// The CELL file form: the kind by the extension after the last point of the file name. A file
// that gives no cell (missing, or its reader not in this build) is a problem: nothing is taken.
TEST_F(CellFiles, CellFileFormChoosesTheReaderByExtension) {
    // Three of these are asked for below in another letter case (data.p4p, JANA.M50, ./frame.X),
    // so the lookup must find a file whatever the case of its name.
    Write_File("data.P4P", "CELL 10 11 12 90 90 90 1320\n");
    Write_File("jana.M50", "cell 3 3 3 90 90 90\n");
    Write_File("my.data.hkm", "CELL 2 2 2 90 90 90\n");
    Write_File("frame.x", "unit cell 4 4 4 90 90 90\n");
    struct Case {
        std::string argument;
        Cell_File_Outcome outcome;
        // Pointers to members name the flag and the file-name field that a case should set, so one
        // loop can check every kind. Both are null where the argument is not a file.
        bool Keyword_Flags::*flag;
        std::string Keyword_Flags::*name;
        float a;  // PARAM(1) afterwards
    };
    // "5.4307" has a point too, but "4307" is no known extension, so it is left as a number. In
    // "dir.p4p/cell" the point belongs to the folder and does not count. The .cif_od and .res
    // cases are a Problem because SetUp left the action table empty, so no reader can be called.
    const std::vector<Case> cases = {
        {"5.4307", Cell_File_Outcome::Not_A_File, nullptr, nullptr, 1.0f},
        {"data.p4p", Cell_File_Outcome::Read, &Keyword_Flags::CELL_FILE_P4P, &Keyword_Flags::CELL_P4P_FILE_NAME, 10.0f},
        {"JANA.M50", Cell_File_Outcome::Read, &Keyword_Flags::CELL_FILE_M50, &Keyword_Flags::CELL_M50_FILE_NAME, 3.0f},
        {"my.data.hkm", Cell_File_Outcome::Read, &Keyword_Flags::CELL_FILE_HKM, &Keyword_Flags::CELL_HKM_FILE_NAME, 2.0f},
        {"./frame.X", Cell_File_Outcome::Read, &Keyword_Flags::CELL_FILE_X, &Keyword_Flags::CELL_X_FILE_NAME, 4.0f},
        {"missing.p4p", Cell_File_Outcome::Problem, &Keyword_Flags::CELL_FILE_P4P, &Keyword_Flags::CELL_P4P_FILE_NAME, 1.0f},
        {"missing.m50", Cell_File_Outcome::Problem, &Keyword_Flags::CELL_FILE_M50, &Keyword_Flags::CELL_M50_FILE_NAME, 1.0f},
        {"missing.rmat", Cell_File_Outcome::Problem, &Keyword_Flags::CELL_FILE_RMAT, &Keyword_Flags::CELL_RMAT_FILE_NAME, 1.0f},
        {"crystal.cif_od", Cell_File_Outcome::Problem, &Keyword_Flags::CELL_FILE_CIF, &Keyword_Flags::CELL_CIF_FILE_NAME, 1.0f},
        {"sample.res", Cell_File_Outcome::Problem, &Keyword_Flags::CELL_FILE_INS, &Keyword_Flags::CELL_INS_FILE_NAME, 1.0f},
        {"dir.p4p/cell", Cell_File_Outcome::Not_A_File, nullptr, nullptr, 1.0f},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.CELL_FILE_HKM = Shared_State().KEYWORD_FLAGS.CELL_FROM_FILE = true;  // a previous line's kind
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {1, 1, 1, 90, 90, 90};
        EXPECT_EQ(READ_CELL_FROM_FILE(c.argument), c.outcome) << c.argument;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], c.a) << c.argument;
        // The flag says that a file was named, not that it was read: it is up for "missing.p4p"
        // and must be lowered for "5.4307".
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CELL_FROM_FILE, c.flag != nullptr) << c.argument;
        // At most one kind may be up. For "data.p4p" the HKM flag planted above must fall and the
        // P4P flag rise; with a null c.flag no pointer matches, so all seven must be down.
        for (bool Keyword_Flags::*flag :
             {&Keyword_Flags::CELL_FILE_P4P, &Keyword_Flags::CELL_FILE_M50, &Keyword_Flags::CELL_FILE_CIF,
              &Keyword_Flags::CELL_FILE_INS, &Keyword_Flags::CELL_FILE_X, &Keyword_Flags::CELL_FILE_RMAT,
              &Keyword_Flags::CELL_FILE_HKM})
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*flag, flag == c.flag) << c.argument;
        // The name is kept as typed, "./frame.X" for example, and also when the file is missing.
        if (c.name) {
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*(c.name), c.argument);
        }
    }
}

TEST_F(CellFiles, CellFileProblemsAndTheReadersOfOtherGroups) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    // Taken as a baseline because the check below counts from here: missing.p4p and bad.p4p add
    // one each, hence failed + 2. That check has to stay ahead of the .hkm and .x calls, which
    // fail as well.
    const int failed = Shared_State().COMMAND_LINE_FLAGS.FAILED_INPUT_FILES;
    auto screen = Screen([] { READ_CELL_FROM_FILE("missing.p4p"); });
    EXPECT_EQ(screen, (std::vector<std::string>{"   ", "   >>> missing.p4p does not exist !", "   ", "   ",
                                                "     >>> Problem reading P4P file <<<", "   "}));
    // A .P4P file of text where its cell should be is no cell file: the earlier cell stays, it
    // is not echoed as read, and a job that named the file ends with status 1.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5, 5, 5, 90, 90, 90};
    Write_File("bad.p4p", "CELL abc def\nSOURCE MO\n");
    EXPECT_EQ(READ_CELL_FROM_FILE("bad.p4p"), Cell_File_Outcome::Problem);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{5, 5, 5, 90, 90, 90}));
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.FAILED_INPUT_FILES, failed + 2);
    screen = Screen([] { READ_CELL_FROM_FILE("missing.hkm"); });
    // The reader's own message fills entries 0 to 2 and the caller's 3 to 5, so entry 4 is the
    // line that names the kind of file.
    EXPECT_EQ(screen.at(4), "     >>> Problem reading HKLMERGE .hkm file");
    screen = Screen([] { READ_CELL_FROM_FILE("missing.x"); });
    EXPECT_EQ(screen.at(4), "     >>> Problem reading DENZO .x file");
    // The CIF and SHELX readers are reached through the action table with the file and mode.
    static std::string called;
    // The lambda has no capture and reaches `called` only because that string is static. It joins
    // file and mode with a bar so that one comparison checks both.
    Shared_State().ACTIONS.READ_CIF_INPUT_FILE = [](std::string_view file, std::string_view mode) {
        called = std::string(file) + "|" + std::string(mode);
    };
    // Both kinds share one stub, so the mode tells them apart: "out" for CIF and "CELL" for INS.
    // The file name must arrive in the case it was typed.
    Shared_State().ACTIONS.READ_INS_INPUT_FILE = Shared_State().ACTIONS.READ_CIF_INPUT_FILE;
    READ_CELL_FROM_FILE("Crystal.CIF");
    EXPECT_EQ(called, "Crystal.CIF|out");
    READ_CELL_FROM_FILE("sample.INS");
    EXPECT_EQ(called, "sample.INS|CELL");
}

}  // namespace
