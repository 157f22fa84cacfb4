// Symmetry sessions run from end to end: the calculator's main program, in-process, reads a
// keyword file (named on the command line, each line at once; or chosen at menu choice 2, read
// whole and run in the fixed order) or keyword lines typed at the prompt, and the symmetry and
// transformation routines print their listings. The input-data keywords (CELL, SPGR, ATOM, HKL,
// QVEC) have their reader in a later group, and so have the whole-file reader of menu choice 2,
// the faces-file reader and the CIF output: small stand-ins store what those leave, and
// everything else (the command readers, the executors and the routines) is the program's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator::ATOM_LIST_DATA;
using Calculator::CELL_AND_BEAM_DATA;
using Calculator::KEYWORD_FLAGS;
using Calculator::SYMMETRY_DATA;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "data";

std::vector<std::string> Fields(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

float Number(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? std::stof(f[i]) : 0.0f; }

// The input-data reader's part in these sessions: values stored and flags raised as that reader
// leaves them; every other line is unknown to it.
void Input_Data_Stand_In(std::string_view line, std::string_view typed) {
    const std::vector<std::string> f = Fields(line);
    const std::vector<std::string> t = Fields(typed);
    const std::string word = f.empty() ? "" : f[0];
    auto& K = KEYWORD_FLAGS;
    if (word == "CELL") {
        for (std::size_t i = 0; i < 6; ++i) CELL_AND_BEAM_DATA.PARAM[i] = Number(f, i + 1);
        CELL_AND_BEAM_DATA.CELL_VOLUME = 0.0f;
        K.KEYWORD_CELL = true;
    } else if (word == "SPGR") {
        SYMMETRY_DATA.SPG_symbol = std::string(typed.substr(typed.find(' ') + 1));
        K.KEYWORD_SG = true;
    } else if (word == "ATOM") {
        const auto n = static_cast<std::size_t>(ATOM_LIST_DATA.atom_count++);
        ATOM_LIST_DATA.ATOM_LABEL[n] = t[1];
        ATOM_LIST_DATA.ATOM_TYP[n] = t[2];
        for (std::size_t i = 0; i < 3; ++i) ATOM_LIST_DATA.ATOM_COORD[n][i] = Number(f, 3 + i);
        K.KEYWORD_ATOM = true;
    } else if (word == "HKL") {
        for (std::size_t i = 1; i + 2 < f.size() && K.NB_HKL < 500; i += 3) {
            auto& h = K.H[static_cast<std::size_t>(K.NB_HKL++)];
            for (std::size_t j = 0; j < 3; ++j) h[j] = Number(f, i + j);
        }
    } else if (word == "QVEC") {
        for (std::size_t i = 0; i < 3; ++i) CELL_AND_BEAM_DATA.QVEC[i] = Number(f, i + 1);
        K.KEYWORD_QVEC = true;
    } else {
        Calculator::KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = true;
    }
}

// The reader of a whole keyword file (menu choice 2): every line up to END to the two readers,
// as the line loop hands them.
void Keyword_File_Stand_In(int unit) {
    for (std::string raw; runtime::Read_Line(unit, raw).ok();) {
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(raw, upper, typed)) continue;
        if (upper == "END") break;
        Calculator::KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = false;
        Calculator::IDENTIFICATION_LMK_KEYWORDS(upper, typed);
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
    }
}

// The faces-file reader: "FACE h k l d" lines and a "CELL" line, as that reader stores them.
void Faces_File_Stand_In(std::string_view name) {
    auto& K = KEYWORD_FLAGS;
    K.NB_FACES = 0;
    for (const std::string& line : Read_Lines(std::string(name))) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 5 && f[0] == "FACE") {
            const auto n = static_cast<std::size_t>(K.NB_FACES++);
            for (std::size_t i = 0; i < 3; ++i) K.FACE_INDEX[n][i] = std::stoi(f[i + 1]);
            K.FACE_DIM[n] = std::stof(f[4]);
        }
    }
}

// The CIF output's writer: records the blocks asked for.
std::vector<std::string> Cif_Blocks;
void Cif_Output_Stand_In(std::string_view key) { Cif_Blocks.emplace_back(key); }

class SymmetrySession : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = Input_Data_Stand_In;
        Calculator::SERVICES.WRITE_CIF_FILE = Cif_Output_Stand_In;
        Calculator::ACTIONS.READ_LMK_INPUT_FILE = Keyword_File_Stand_In;
        Calculator::ACTIONS.READ_FACES_FILE = Faces_File_Stand_In;
        Cif_Blocks.clear();
    }
    void TearDown() override {
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = nullptr;
        Calculator::SERVICES.WRITE_CIF_FILE = nullptr;
        Calculator::ACTIONS.READ_LMK_INPUT_FILE = nullptr;
        Calculator::ACTIONS.READ_FACES_FILE = nullptr;
    }

    // Runs the program with the arguments and the keyboard input; keeps the screen and the log.
    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream keyboard(input);
        std::streambuf* kept = std::cin.rdbuf(keyboard.rdbuf());
        std::cin.clear();
        testing::internal::CaptureStdout();
        const int status = Calculator::Run_Vernadin(args);
        std::fflush(stdout);
        screen_ = testing::internal::GetCapturedStdout();
        std::cin.rdbuf(kept);
        std::cin.clear();
        log_ = Read_File("vernadin.log");
        return status;
    }
    // A keyword file named on the command line: each line at once.
    int Run_File(const std::string& text) {
        Write_File("job.lmk", text);
        return Run({"job.lmk"});
    }
    // A keyword file chosen at menu choice 2: read whole, then the fixed order.
    int Run_Menu_File(const std::string& text) {
        Write_File("job.lmk", text);
        return Run({}, "quit\n2\njob\n0\n");
    }
    // Keyword lines typed at the prompt (menu choice 1).
    int Run_Prompt(const std::string& lines) { return Run({}, lines + "quit\n0\n"); }

    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    std::size_t Count(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + 1)) ++n;
        return n;
    }
    // Where a line as WRITE_INFO gives it stands on the screen (after `from`); npos if absent.
    std::size_t Line_At(const std::string& text, std::size_t from = 0) const {
        const std::size_t at = screen_.find("\n  " + text + "\n", from);
        return at == std::string::npos ? at : at + 1;
    }
    // A line as WRITE_INFO gives it: on the screen after two blanks, in the log as well.
    void Expect_Line(const std::string& text) const {
        EXPECT_NE(Line_At(text), std::string::npos) << "screen: [" << text << "]\n" << screen_;
        EXPECT_NE(log_.find(text + "\n"), std::string::npos) << "log: [" << text << "]";
    }
    // The lines expected in this order on the screen.
    void Expect_In_Order(const std::vector<std::string>& lines) const {
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t found = Line_At(line, at);
            ASSERT_NE(found, std::string::npos) << "[" << line << "] after position " << at << "\n" << screen_;
            at = found + 1;
        }
    }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_, log_;
};

TEST_F(SymmetrySession, Dump) {
    const char* job = std::getenv("SE_JOB");
    if (!job) GTEST_SKIP();
    const char* mode = std::getenv("SE_MODE");
    std::string text = Read_File(job);
    for (const char* extra : {"/tmp/se/data.hkl", "/tmp/se/absorb.ins"}) fs::copy_file(extra, fs::path(extra).filename());
    if (mode && std::string(mode) == "menu") Run_Menu_File(text);
    else if (mode && std::string(mode) == "prompt") Run_Prompt(text);
    else Run_File(text);
    std::cerr << screen_;
    for (const auto& entry : fs::directory_iterator(".")) std::cerr << "FILE " << entry.path() << "\n" << Read_File(entry.path()).substr(0, 600);
}

}  // namespace
