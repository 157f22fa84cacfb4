// Reader of the gfortran tables of formatted I/O cases in tests/platform/data.
#pragma once

#include "platform/runtime/format.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace format_table {

// Load fills only the member that fits `type`; the rest keep their defaults. Reals stay as bit
// patterns, so a test can tell -0.0 from 0.0.
struct Value {
    std::string type;   // i4, i8, r4, r8, l, a
    long long integer = 0;
    std::uint64_t bits = 0;
    bool logical = false;
    int length = 0;
    std::string text;
};

struct Case {
    int line = 0;
    std::string format;
    std::vector<Value> values;
    std::vector<std::string> records;  // out [..] or in [..]
    bool has_iostat = false;
    int iostat = 0;
    std::string kind;  // "write", "internal" or "external" where the table says; empty otherwise
};

// Takes the text from the first '[' to the last ']', so blanks at either end and brackets inside a
// record survive: "out [a]b ]" gives "a]b ".
inline std::string Bracketed(const std::string& s) {
    const std::size_t open = s.find('[');
    const std::size_t close = s.rfind(']');
    return s.substr(open + 1, close - open - 1);
}

// Lines between "case" and "end" fill `current`, which joins the result only at "end". A file that
// cannot be opened gives an empty vector, so callers check how many cases they got.
inline std::vector<Case> Load(const std::string& path) {
    std::ifstream in(path);
    std::vector<Case> cases;
    std::string line;
    int number = 0;
    Case current;
    while (std::getline(in, line)) {
        ++number;
        // Skipped lines are already counted, so Case::line matches the file.
        if (line.empty() || line[0] == '#') continue;
        if (line == "case") {
            current = Case{};
            current.line = number;
        } else if (line == "end") {
            cases.push_back(current);
        } else if (line.rfind("fmt ", 0) == 0) {
            current.format = line.substr(4);
        } else if (line.rfind("out ", 0) == 0 || line.rfind("in ", 0) == 0) {
            current.records.push_back(Bracketed(line));
        } else if (line.rfind("kind ", 0) == 0) {
            current.kind = line.substr(5);
        } else if (line.rfind("iostat ", 0) == 0) {
            current.has_iostat = true;
            current.iostat = std::stoi(line.substr(7));
        } else {
            // Any other line is an item, "type value"; their order is the order of the statement's
            // items.
            Value v;
            const std::size_t space = line.find(' ');
            v.type = line.substr(0, space);
            const std::string rest = line.substr(space + 1);
            if (v.type == "i4" || v.type == "i8") v.integer = std::stoll(rest);
            else if (v.type == "r4" || v.type == "r8") v.bits = std::stoull(rest, nullptr, 16);
            else if (v.type == "l") v.logical = rest == "T";
            else if (v.type == "a") {
                // stoi stops at the first character that is no digit: "5 [ab]" gives length 5 and
                // text "ab".
                v.length = std::stoi(rest);
                v.text = Bracketed(rest);
            }
            current.values.push_back(v);
        }
    }
    return cases;
}

// The pattern is in the low 32 bits: 0x3f800000 gives 1.0f. memcpy keeps the bits without an
// aliasing violation.
inline float Float_Of(std::uint64_t bits) {
    const auto b = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

inline double Double_Of(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace format_table
