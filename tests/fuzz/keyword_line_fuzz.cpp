// Fuzz target: the calculator's keyword line reader.
//
// Input: keyword lines, one per line of the input, as the keyword loop would receive them from
// the keyboard or a keyword file. Each line is cleaned as the loop cleans it and read by the
// command-keyword reader.
//
// Checks: the keyword word within 32 characters, at most 20 argument fields of at most 64
// characters each, the upper-cased and the typed fields of the same lengths, no field past the
// count, and no blank-only keyword word recognised.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    static std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());  // warnings are not wanted here
    (void)previous;
    sink.str({});
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string raw = input.substr(start, end - start);
        start = end + 1;
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(raw, upper, typed)) continue;
        FUZZ_CHECK(upper.size() == typed.size(), "cleaned line and its upper-case copy differ in length");
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        const Calculator::Keyword_Line& K = Calculator::Shared_State().KEYWORD_LINE;
        FUZZ_CHECK(K.INPUT_KEYWORD.size() <= 32, "keyword word longer than 32 characters");
        FUZZ_CHECK(K.NB_ARG >= 0 && K.NB_ARG <= Calculator::Max_Keyword_Arguments, "argument count out of range");
        for (int i = 0; i < Calculator::Max_Keyword_Arguments; ++i) {
            const std::string& a = K.ARG_STRING[static_cast<std::size_t>(i)];
            const std::string& t = K.ARG_STRING_TYPED[static_cast<std::size_t>(i)];
            FUZZ_CHECK(a.size() <= 64, "argument field longer than 64 characters");
            FUZZ_CHECK(a.size() == t.size(), "typed field and upper-cased field differ in length");
            if (i >= K.NB_ARG) FUZZ_CHECK(a.empty(), "field past the argument count");
        }
        if (K.INPUT_KEYWORD.empty()) FUZZ_CHECK(K.UNKNOWN_COMMAND_KEYWORD, "empty keyword word recognised");
    }
    return 0;
}
