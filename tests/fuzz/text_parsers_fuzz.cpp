// Fuzz target: the text parsers of the maths library.
//
// Input: the first line is an auxiliary text (symbols of the expression parsers, the field
// descriptor of FindFMT, the searched text, a separator set), the rest is the line that every
// parser reads. The numbers read feed the number-to-text routines.
//
// Checks: counts within the arrays given, positions increasing and inside the text, words
// without blanks, texts within their declared lengths, and a format that FindFMT builds without
// error reading its own line.
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace tu = LTMD_Text_Utilities;

namespace {

// Positions here are 1-based, so a text of length 5 allows 1 to 5. The order test is strict, which
// also rejects a position reported twice. The caller has to bound n by the vector's size first,
// because the loop indexes without looking at it.
void check_increasing(const std::vector<int>& positions, int n, std::size_t length, const std::string& what) {
    for (int k = 0; k < n; ++k) {
        FUZZ_CHECK(positions[std::size_t(k)] >= 1 && std::size_t(positions[std::size_t(k)]) <= length,
                   what + ": position " + std::to_string(positions[std::size_t(k)]) + " outside the text");
        if (k) FUZZ_CHECK(positions[std::size_t(k)] > positions[std::size_t(k - 1)], what + ": positions out of order");
    }
}

// A format FindFMT built without error must read its line: one integer per "i", one real per
// "f", one text per "a" (a count of integer digits that overflows 32 bits excepted).
void read_with_findfmt_format(const std::string& line, const std::string& format) {
    // Rebuilds the item list from the format alone and lets the runtime's own reader judge the
    // line. A letter counts as a descriptor only directly after an opening bracket or a comma, so
    // "(i4,f8.3,a4)" yields an integer, a real and a text, in that order.
    std::vector<runtime::detail::In_Item> items;
    // One slot per descriptor at the most: the format never holds more descriptors than characters.
    std::vector<int> ints(format.size());
    // The items keep pointers into these vectors, so they get their full size here and must not
    // grow afterwards; a reallocation would leave the pointers dangling.
    std::vector<float> reals(format.size());
    std::vector<std::string> texts(format.size());
    std::size_t ni = 0, nr = 0, nt = 0;
    // Stops one short of the end because the body reads format[k + 1].
    for (std::size_t k = 0; k + 1 < format.size(); ++k) {
        if (format[k] != '(' && format[k] != ',') continue;
        const char d = format[k + 1];
        if (d == 'i' && ni < ints.size()) items.push_back({runtime::detail::Item_Kind::Integer4, &ints[ni++], -1});
        if (d == 'f' && nr < reals.size()) items.push_back({runtime::detail::Item_Kind::Real4, &reals[nr++], -1});
        if (d == 'a' && nt < texts.size())
            items.push_back({runtime::detail::Item_Kind::Character, &texts[nt++], 64});
    }
    const runtime::Io_Result r = runtime::detail::Read_Text_Items(line, format, items);
    if (r.ok()) return;
    // Integers of ten digits and more may not fit an INTEGER(4); reals past the range overflow.
    int run = 0, longest = 0;
    // Finds the longest unbroken run of digits: "12 34567" gives 5. The cast is needed because
    // isdigit is undefined for negative char values.
    for (char c : line) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // Nine digits reach at most 999999999, which fits 32 bits, so a shorter run is no excuse for a
    // bad value.
    if (r.iostat == runtime::Io_Result::Bad_Value && longest >= 10) return;
    // An exponent can push a short number out of range, as 1e99 does for a float. The letter is
    // accepted anywhere in the line, not just inside a number.
    if (r.iostat == runtime::Io_Result::Bad_Value && line.find_first_of("eEdD") != std::string::npos) return;
    fuzz_support::Invariant_Failed(__FILE__, __LINE__, "FindFMT format reads its line",
                                   "format '" + format + "' on '" + line + "': iostat " + std::to_string(r.iostat) +
                                       " " + r.message);
}

// Width may be zero or negative, since the caller derives it from an input byte. It is clamped
// before the cast to size_t, where a negative value would wrap to a huge limit; for such widths
// the text must be empty.
void numbers_to_text(float x, float su, int width) {
    const std::string t = tu::Real_To_Text_Width(x, width);
    FUZZ_CHECK(t.size() <= 40 && t.size() <= std::size_t(std::max(width, 0)),
               "Real_To_Text_Width(" + std::to_string(x) + ", " + std::to_string(width) + ") gave '" + t + "'");
    std::string f9, f24, triplet;
    tu::Real_To_Fraction_Text_Upto9(x, f9);
    tu::Real_To_Fraction_Text_Upto24(x, f24);
    tu::Triplet_To_Fraction_Text_Upto24({x, su, -x}, triplet, 34);
    FUZZ_CHECK(triplet.size() <= 34, "triplet text '" + triplet + "' longer than 34");
    // Called without a length, so its result is not measured; like the two single fractions above,
    // it only has to return.
    tu::Triplet_To_Fraction_Text_Upto9({x, su, 0.5f}, triplet);
    for (std::size_t length : {std::size_t(1), std::size_t(8), std::size_t(20)}) {
        std::string text;
        tu::Format_Value_With_Sigma(x, su, text, length);
        FUZZ_CHECK(text.size() <= length, "Format_Value_With_Sigma gave '" + text + "' for " + std::to_string(length) +
                                              " columns");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Returning -1 tells libFuzzer not to add the input to its corpus, which keeps the inputs
    // short.
    if (size > 2048) return -1;
    const std::string_view input = fuzz_support::As_Text(data, size);
    // For "xyz", newline, "2x+1/3", aux is "xyz" and line is "2x+1/3". Without a newline the whole
    // input becomes aux and line is empty.
    const std::size_t nl = input.find('\n');
    const std::string aux(input.substr(0, nl));
    const std::string line(nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1));
    // The error state outlives a call and the fuzzer runs many inputs in one process, so it is
    // cleared before and after the parsing.
    tu::Clear_Text_Utilities_Error();

    float coefficient = 0.0f;
    tu::Read_Coefficient(line, coefficient);
    LTMD::Vec3<float> coef{};
    tu::Parse_Linear_Expression(line, coef, "xyz");
    // An auxiliary text is passed as symbols only when it has at least three characters; the
    // setting parser further down asks for four.
    if (aux.size() >= 3) tu::Parse_Linear_Expression(line, coef, aux);
    LTMD::Mat3<float> M{};
    tu::Parse_Expression_Triplet(line, M, "abc");
    tu::Parse_Expression_Triplet(line, M, aux.size() >= 3 ? std::string_view(aux) : std::string_view("xyz"));
    LTMD::Vec3<float> origin{};
    tu::Parse_Setting_Transformation(line, M, origin);
    if (aux.size() >= 4) tu::Parse_Setting_Transformation(line, M, origin, aux);

    // Zero-filled, because the first two values are used at the end even when the line holds no
    // number.
    std::array<float, 8> values{};
    std::array<int, 8> integers{};
    int count = 0;
    tu::GETNUM(line, values, integers, count);
    FUZZ_CHECK(count >= 0 && count <= int(values.size()), "GETNUM count " + std::to_string(count));

    std::array<float, 6> v{}, s{};
    int n = 0;
    tu::Parse_Values_With_Sigmas(line, v, s, n);
    FUZZ_CHECK(n >= 0 && n <= int(v.size()), "Parse_Values_With_Sigmas count " + std::to_string(n));

    std::string rest = line, word;
    int rest_length = 0, word_length = 0;
    tu::Cut_First_Word(rest, &rest_length, &word, &word_length);
    FUZZ_CHECK(word.find(' ') == std::string::npos, "Cut_First_Word word '" + word + "' holds a blank");
    FUZZ_CHECK(word_length >= 0 && std::size_t(word_length) <= word.size() + 1, "Cut_First_Word word length");
    FUZZ_CHECK(rest_length >= 0 && std::size_t(rest_length) <= line.size(), "Cut_First_Word rest length");

    // The count may be one above the eight slots, but the length limit of 12 is checked on the
    // slots themselves, used or not.
    std::array<std::string, 8> dire;
    int words = 0;
    tu::Split_Words_Quoted(line, dire, words, 12);
    FUZZ_CHECK(words >= 0 && words <= int(dire.size()) + 1, "Split_Words_Quoted count " + std::to_string(words));
    for (const auto& w : dire) FUZZ_CHECK(w.size() <= 12, "Split_Words_Quoted word '" + w + "' longer than 12");

    std::array<int, 16> found{};
    int hits = 0;
    tu::Find_Text_Positions(line, aux, found, hits);
    // This has to come before the copy below, as begin() + hits is only valid for 0 to 16.
    FUZZ_CHECK(hits >= 0 && hits <= int(found.size()), "Find_Text_Positions count " + std::to_string(hits));
    check_increasing(std::vector<int>(found.begin(), found.begin() + hits), hits, line.size(), "Find_Text_Positions");

    std::vector<int> columns;
    int m = 0;
    // substr(0, 1) of an empty aux is an empty view, not an exception, so the search also runs
    // with no character to look for.
    tu::Find_Char_Positions_Unquoted(line, std::string_view(aux).substr(0, 1), columns, m);
    FUZZ_CHECK(m >= 0 && std::size_t(m) == columns.size(), "Find_Char_Positions_Unquoted count");
    check_increasing(columns, m, line.size(), "Find_Char_Positions_Unquoted");

    // The second round leaves only 12 characters for the format. Each round takes a fresh copy of
    // the line and a reset state, so nothing carries over from the first.
    for (std::size_t length : {std::size_t(256), std::size_t(12)}) {
        std::string copy = line, format;
        tu::Reset_FindFMT_State();
        tu::FindFMT(0, copy, aux, format, length);
        const auto& st = tu::FindFMT_State;
        FUZZ_CHECK(format.size() <= length, "FindFMT format '" + format + "' longer than " + std::to_string(length));
        FUZZ_CHECK(st.FindFMT_Message_Count >= 0 && st.FindFMT_Message_Count <= tu::FindFMT_Max_Messages,
                   "FindFMT message count");
        for (const auto& text : st.FindFMT_Message_Lines)
            FUZZ_CHECK(text.size() <= tu::FindFMT_Message_Line_Length, "FindFMT message line too long");
        // Only a closed format is tried for reading. The empty test must precede back(), which is
        // undefined on an empty string.
        if (st.FindFMT_Error_Code == 0 && !format.empty() && format.back() == ')') read_with_findfmt_format(copy, format);
    }

    // Maps the first byte of aux to a width from -64 to 191: "A" (65) gives 1, "J" gives 10 and
    // "@" gives 0.
    const int width = aux.empty() ? 10 : int(static_cast<unsigned char>(aux[0])) - 64;
    numbers_to_text(values[0], values[1], width);
    numbers_to_text(v[0], s[0], 12);
    numbers_to_text(coefficient, M[0][0], 8);
    tu::Clear_Text_Utilities_Error();
    return 0;
}
