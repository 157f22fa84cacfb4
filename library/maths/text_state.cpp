// Case conversion, blank removal and comparison of sets of texts.
#include <algorithm>

#include "library/maths/text_case.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Text_Utilities {

namespace {
// Converts, strips and compares texts byte by byte, without locale or shared state. The copying
// case functions duplicate their input and hand it to the in-place ones, which apply a
// per-character rule to the whole string. Set comparison reduces both elements to their
// fixed-length form before testing them. The UTF-8 check decodes each sequence to its code point,
// so that the value can be judged as well as the byte pattern.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lower(char c) { return Lower_Case_Char(c); }

// A fixed-length element as held in memory: cut to its length, trailing blanks dropped.
std::string_view fixed_element(std::string_view s, std::size_t length) {
    return Trim_Right(s.substr(0, std::min(s.size(), length)));
}
}  // namespace

std::string Upper_Case_Copy(std::string_view text) {
    std::string out(text);
    Upper_Case_In_Place(out);
    return out;
}

std::string Lower_Case_Copy(std::string_view text) {
    std::string out(text);
    Lower_Case_In_Place(out);
    return out;
}

void Upper_Case_In_Place(std::string& text) { std::transform(text.begin(), text.end(), text.begin(), upper); }

void Lower_Case_In_Place(std::string& text) { std::transform(text.begin(), text.end(), text.begin(), lower); }

std::string Remove_Blanks(std::string_view text) {
    // Sized for the worst case, no blanks at all, because remove_copy writes through an iterator
    // and cannot grow the string; "a b" starts at 3 characters and is cut to 2.
    std::string out(text.size(), ' ');
    out.resize(std::size_t(std::remove_copy(text.begin(), text.end(), out.begin(), ' ') - out.begin()));
    return out;
}

bool String_Sets_Equal(std::span<const std::string> first, int n, std::span<const std::string> second, int m,
                       std::size_t first_length, std::size_t second_length) {
    if (n != m) return false;
    if (first_length != second_length) return false;
    // Also keeps a negative count from the unsigned casts below, where it would become huge.
    if (n <= 0) return true;
    const std::size_t count1 = std::min<std::size_t>(std::size_t(n), first.size());
    const std::size_t count2 = std::min<std::size_t>(std::size_t(m), second.size());
    for (std::size_t i = 0; i < count1; ++i) {
        const std::string_view a = fixed_element(first[i], first_length);
        bool found = false;
        // Matches are not used up, so duplicates do not count: {A, A} against {A, B} is true, {A,
        // B} against {A, A} false.
        for (std::size_t j = 0; j < count2 && !found; ++j) found = (a == fixed_element(second[j], second_length));
        if (!found) return false;
    }
    return true;
}

bool String_Sets_Equal(std::span<const std::string> first, int n, std::span<const std::string> second, int m) {
    // Equal npos lengths pass the length test and cut nothing.
    return String_Sets_Equal(first, n, second, m, std::string::npos, std::string::npos);
}

std::string Latin1_To_Utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            out.push_back(ch);
        } else {
            // The top two bits go in the lead byte, the low six in the next: 0xE9 becomes 0xC3
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

bool Is_Valid_Utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0, smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // Must precede the loop, which reads up to text[i + length - 1]; a sequence cut off by the
        // end is invalid.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // 0xC0 0x80 decodes to 0, below the two-byte minimum 0x80, and is refused; 0xED 0xA0 0x80
        // gives the surrogate 0xD800.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace LTMD_Text_Utilities
