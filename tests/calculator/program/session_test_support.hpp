// Whole calculator sessions run in-process: the main program reads a keyword file (named on the
// command line, each line at once; or chosen at menu choice 2, read whole and run in the fixed
// order) or keyword lines typed at the prompt; the screen and the log are kept for the checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Session_Test {

// The blank-separated fields of a line.
inline std::vector<std::string> Fields(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// Field i as a number, 0 when there is none.
inline float Number(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? std::stof(f[i]) : 0.0f; }

// A number in the fixed format of the listings.
inline std::string F(double value, int width, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return text;
}

// A CIF names each item once in a data block: the items of every block of the lines (outside
// text fields, case aside) are checked.
inline void Expect_Each_Item_Once_Per_Block(const std::vector<std::string>& cif) {
    std::set<std::string> names;
    bool in_text = false;
    for (const std::string& line : cif) {
        if (line.starts_with(';')) in_text = !in_text;
        if (in_text || line.starts_with(';')) continue;
        if (line.starts_with("data_")) names.clear();
        const std::vector<std::string> f = Fields(line);
        if (f.empty() || f[0][0] != '_') continue;
        std::string name = f[0];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(name).second) << "item named twice in a block: " << name;
    }
}

class Session : public ::testing::Test {
  protected:
    // Runs the program with the arguments and the keyboard input; keeps the screen and the log.
    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        // Each run starts as a new process does. The keyboard mode outlives the program's
        // resets on purpose (a RESET typed at the prompt stays at the prompt), so a prompt run
        // of an earlier test would otherwise make the next job count none of its failed lines.
        Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
        std::istringstream keyboard(input);
        std::streambuf* kept = std::cin.rdbuf(keyboard.rdbuf());
        std::cin.clear();
        testing::internal::CaptureStdout();
        const int status = Calculator::Run_Vernadin(args);
        std::fflush(stdout);
        screen_ = testing::internal::GetCapturedStdout();
        std::cin.rdbuf(kept);
        std::cin.clear();
        log_ = Calculator_Test::Read_File("vernadin.log");
        return status;
    }
    // A keyword file named on the command line: each line at once.
    int Run_File(const std::string& text) {
        Calculator_Test::Write_File("job.lmk", text);
        return Run({"job.lmk"});
    }
    // A keyword file chosen at menu choice 2: read whole, then the fixed order.
    int Run_Menu_File(const std::string& text) {
        Calculator_Test::Write_File("job.lmk", text);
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
    // An empty line is written as one blank.
    std::size_t Line_At(const std::string& text, std::size_t from = 0) const {
        const std::size_t at = screen_.find("\n  " + (text.empty() ? std::string(" ") : text) + "\n", from);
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

}  // namespace Session_Test
