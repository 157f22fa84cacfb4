// The fenced code blocks of a Markdown document, for tests that run a document's commands or
// read its samples, and a comparison of program output that allows for the last digit.
//
// A block is the lines between a line that starts with ``` (followed by its info string:
// "sh run", "text output", "text file=name" ...) and the next line that is ``` alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace doc_test {

// Runs the script with bash -e -o pipefail in the current directory, standard input empty and
// standard output written to `out`. The exit status, or -1 when bash did not run or end
// normally.
inline int Run_Shell(const std::string& script, const std::string& out) {
    const pid_t pid = test_support::Start_Program("/bin/bash", {"-e", "-o", "pipefail", "-c", script}, "/dev/null", out);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct Fenced_Block {
    std::string info;  // the words after the opening fence
    std::string body;  // the lines of the block, each ended by '\n'
    int line = 0;      // line of the opening fence in the document, from 1
};

inline std::vector<Fenced_Block> Fenced_Blocks(const std::string& markdown) {
    std::vector<Fenced_Block> blocks;
    const std::vector<std::string> lines = test_support::Split_Lines(markdown);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("```", 0) != 0) continue;
        Fenced_Block block;
        block.info = lines[i].substr(3);
        block.line = int(i) + 1;
        for (++i; i < lines.size() && lines[i] != "```"; ++i) block.body += lines[i] + "\n";
        blocks.push_back(block);
    }
    return blocks;
}

// The value of "key=value" in an info string, empty when the key is absent.
inline std::string Info_Value(const std::string& info, const std::string& key) {
    std::istringstream words(info);
    for (std::string word; words >> word;)
        if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
    return {};
}

inline bool Info_Has(const std::string& info, const std::string& word) {
    std::istringstream words(info);
    for (std::string w; words >> w;)
        if (w == word) return true;
    return false;
}

// A line cut into the numbers it holds and the text between them (runs of blanks made one,
// trailing blanks dropped).
struct Cut_Line {
    std::vector<std::string> texts;
    std::vector<std::string> numbers;
};

inline Cut_Line Cut_Numbers(const std::string& line) {
    static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([EeDd][-+]?\d+)?)");
    Cut_Line cut;
    auto squeeze = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (c == ' ' && !out.empty() && out.back() == ' ') continue;
            out += c;
        }
        return out;
    };
    std::string rest = line;
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    std::smatch m;
    while (std::regex_search(rest, m, number)) {
        cut.texts.push_back(squeeze(m.prefix()));
        cut.numbers.push_back(m.str());
        rest = m.suffix();
    }
    cut.texts.push_back(squeeze(rest));
    return cut;
}

inline double Number_Of(std::string text) {
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(text.c_str(), nullptr);
}

// Two units of the last digit the expected number shows (of its mantissa for E forms), or one
// part in 10^5 of it where that is larger: a refined value's last printed digits move with the
// compiler's optimisation (a Debug build sums in another order and stops its cycles a little
// apart), by far less than its esd.
inline double Last_Digit_Tolerance(const std::string& expected) {
    const std::size_t e = expected.find_first_of("EeDd");
    const std::string mantissa = expected.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    double unit = std::pow(10.0, -decimals);
    if (e != std::string::npos) unit *= std::pow(10.0, std::atoi(expected.c_str() + e + 1));
    return std::max(2.0 * unit, 1e-5 * std::fabs(Number_Of(expected)));
}

// Empty when the output matches the quoted text line for line (numbers within the tolerance
// above, the rest equal); else the first difference.
inline std::string Output_Difference(const std::string& quoted, const std::string& output) {
    const std::vector<std::string> want = test_support::Split_Lines(quoted);
    const std::vector<std::string> got = test_support::Split_Lines(output);
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
        const std::string w = i < want.size() ? want[i] : "<no line>";
        const std::string g = i < got.size() ? got[i] : "<no line>";
        const Cut_Line a = Cut_Numbers(w), b = Cut_Numbers(g);
        bool same = a.texts == b.texts && a.numbers.size() == b.numbers.size();
        for (std::size_t k = 0; same && k < a.numbers.size(); ++k)
            same = std::fabs(Number_Of(a.numbers[k]) - Number_Of(b.numbers[k])) <= Last_Digit_Tolerance(a.numbers[k]);
        if (!same) return "line " + std::to_string(i + 1) + ": quoted \"" + w + "\", got \"" + g + "\"";
    }
    return {};
}

// What following a document's blocks gave: the number of commands run and outputs checked,
// and every failure with its place.
struct Followed {
    int Commands = 0, Quotes = 0;
    std::vector<std::string> Failures;
};

// Follows the document's blocks in order in the folder (which must be the current directory):
// "sh run" blocks run in bash, "file=name" blocks are saved as that file, and an "output"
// block must be what the "sh run" block before it printed. A failed command ends the reading.
inline Followed Follow_Document(const std::string& markdown, const std::string& name,
                                const std::filesystem::path& folder) {
    Followed f;
    std::string last_output;
    bool output_pending = false;
    for (const Fenced_Block& block : Fenced_Blocks(markdown)) {
        const std::string where = "block at line " + std::to_string(block.line) + " of " + name;
        if (Info_Has(block.info, "sh") && Info_Has(block.info, "run")) {
            // The commands' own output goes to a file outside the folder, which "ls" lists.
            const std::filesystem::path out = folder.string() + "_output_" + std::to_string(block.line);
            const int status = Run_Shell(block.body, out.string());
            last_output = test_support::Read_File(out);
            std::filesystem::remove(out);
            ++f.Commands;
            output_pending = true;
            if (status != 0) {
                f.Failures.push_back(where + " failed:\n" + block.body + "printed:\n" + last_output);
                return f;
            }
        } else if (Info_Has(block.info, "output")) {
            ++f.Quotes;
            if (!output_pending) {
                f.Failures.push_back(where + " quotes an output that no command before it printed");
                continue;
            }
            if (const std::string d = Output_Difference(block.body, last_output); !d.empty())
                f.Failures.push_back(where + ": " + d + "\nthe commands printed:\n" + last_output);
            output_pending = false;
        } else if (const std::string file = Info_Value(block.info, "file"); !file.empty()) {
            test_support::Write_File(folder / file, block.body);
        }
    }
    return f;
}

}  // namespace doc_test
