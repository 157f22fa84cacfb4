// The examples of the keyword manual are keyword lines the calculator takes: each entry's
// examples, typed at the prompt after a small structure and a reflection file, are refused by
// none of the keyword readers.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/documentation/keyword_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Write_File;

// The example lines of an entry: the values of its "example:" and "examples:" fields with their
// continuation lines, in every section of the entry.
std::vector<std::string> Examples_Of(int entry) {
    const auto& t = Calculator::Shared_State().TEXT_MODULE;
    const std::size_t k = static_cast<std::size_t>(entry - 1);
    std::vector<std::string> examples;
    bool in = false;
    for (int i = 0; i < t.HELP_LINES_NB[k]; ++i) {
        const std::string& line = t.HELP_LINE[k][static_cast<std::size_t>(i)];
        const bool continuation = line.size() > 27 && line.compare(0, 27, std::string(27, ' ')) == 0;
        if (line.starts_with("    . example:") || line.starts_with("    . examples:")) in = true;
        else if (!continuation) in = false;
        if (!in) continue;
        std::string text = line.substr(27);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        examples.push_back(text);
    }
    return examples;
}

// The texts by which a keyword reader or a calculation refuses a line.
const std::vector<std::string> Refusals = {
    " > Unknown",   "Unknown argument", " ... unknown ", "Error reading", "Warning",  "mandatory",
    "not taken",    "does not exist",   "Wrong",         "uncorrect",     "Incorrect", "Problem",
    "could not",    "not defined in the setting", "is missing", "has to be", "incorrect atomic symbol",
    "are expected", "bad input",
};

// The screen lines that hold a refusal, but for the lines of the manual and the report's search
// for a structure picture, which only says where it looked.
std::vector<std::string> Refused_Lines(const std::string& screen, const std::set<std::string>& help_lines) {
    std::vector<std::string> refused;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) {
        std::string text = line.size() >= 2 ? line.substr(2) : line;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (help_lines.count(text) != 0 || text.find(".gif does not exist") != std::string::npos) continue;
        for (const std::string& refusal : Refusals)
            if (text.find(refusal) != std::string::npos) {
                refused.push_back(text);
                break;
            }
    }
    return refused;
}

class Keyword_Help_Examples : public Session_Test::Session {
  protected:
    // The structure CIF the examples read; an example that writes struct.cif (CREATE_SOLVE) does
    // not change what the next entry's examples read.
    static void Write_Struct_Cif() {
        Write_File("struct.cif",
                   "data_quartz\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4052\n"
                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                   "_symmetry_space_group_name_H-M 'P 32 2 1'\n"
                   "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                   "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                   "Si1 Si 0.4697 0.0000 0.66667 0.006\nO1 O 0.4135 0.2669 0.78577 0.010\n");
    }
    void SetUp() override {
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "p21c.hkl", "data.hkl");
        Write_File("vernadin.ini", "[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0  1 0 0  0 0 -1 ! b,a,-c\n\n");
        Write_Struct_Cif();
    }
};

TEST_F(Keyword_Help_Examples, every_example_of_the_manual_runs_at_the_prompt) {
    // The lines typed before an entry's examples: the structure of alpha-quartz with its cell
    // content (MU needs one) and a reflection file, which the examples name.
    const std::string prelude =
        "CELL 4.9134 4.9134 5.4052 90 90 120\nSPGR P 32 2 1\nWAVE 1.5406\n"
        "ATOM Si1 Si 0.4697 0.0000 0.66667 0.45\nATOM O1 O 0.4135 0.2669 0.78577 0.80\n"
        "CONT Si 3 O 6\nFILE data.hkl NO_STAT\n";
    // Answers a keyword asks for at the prompt after its line.
    const std::map<std::string, std::string> answers = {{"SFAC Si O", "3 6\n"}, {"SORT D OUT", "0 0\n"},
                                                        {"SORT ISIG OUT_20", "0 0\n"}, {"SHELL STL PLOT", "0 0\n"},
                                                        {"MATMUL", "0 1 0 0 0 1 1 0 0\n1 0 0 0 1 0 0 0 1\n"},
                                                        {"PAUSE", "\n"}};

    // The manual as the program holds it after a run (the program's start-up numbers its
    // entries); a run starts the calculator afresh, so the pages are read before the next one.
    ASSERT_EQ(Run_Prompt(prelude), 0);
    Calculator::DEF_KEYWORDS_LINES();
    // The manual's own lines (MAN's examples print pages) are no refusal.
    std::set<std::string> help_lines;
    for (const auto& entry : Calculator::Shared_State().TEXT_MODULE.HELP_LINE)
        for (std::string line : entry) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) help_lines.insert(line);
        }
    std::map<int, std::vector<std::string>> examples;
    for (const std::string& name : Calculator::Shared_State().HELP_STRING) {
        const int entry = Calculator::Help_Index_Of(name);
        examples[entry] = Examples_Of(entry);
    }
    ASSERT_FALSE(examples[Calculator::Help_Index_Of("GEN_HKL")].empty());
    // The prelude alone is refused nowhere, so that a refusal below is an example's.
    ASSERT_TRUE(Refused_Lines(screen_, help_lines).empty()) << screen_;

    // An entry's examples run in order after the prelude, each followed by a keyword that must
    // still be read as one: a question left open would take it as its answer. A keyword that
    // asks a question at the prompt gets its answer.
    for (const auto& [entry, lines] : examples) {
        if (lines.empty()) continue;
        std::string typed;
        for (const std::string& line : lines) {
            const auto answer = answers.find(line);
            typed += line + "\n" + (answer == answers.end() ? "" : answer->second) + "HEADER\n";
        }
        SCOPED_TRACE("entry " + std::to_string(entry) + ":\n" + typed);
        Write_Struct_Cif();
        ASSERT_EQ(Run_Prompt(prelude + typed), 0);
        std::size_t at = screen_.find(">> Input command: FILE DATA.HKL NO_STAT\n");
        ASSERT_NE(at, std::string::npos);
        const std::size_t first = at;
        for (const std::string& line : lines) {
            // The prompt echoes the line in capitals; END leaves it for the menu.
            std::string echo = line;
            for (char& c : echo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            at = screen_.find(echo == "END" ? "****           VERNADIN main menu" : ">> Input command: " + echo + "\n", at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << screen_;
            if (echo == "END") continue;
            at = screen_.find(">> Input command: HEADER\n", at);
            ASSERT_NE(at, std::string::npos) << "after " << line << "\n" << screen_;
        }
        for (const std::string& refused : Refused_Lines(screen_.substr(first), help_lines)) ADD_FAILURE() << refused;
    }
}

}  // namespace
