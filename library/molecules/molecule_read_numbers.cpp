// Numbers of the atom lines of molecule and free-atom blocks: plain or value(su).
#include "library/molecules/molecule_read_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "library/maths/text_state.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Molecules::detail {

namespace {

// One word as one number; false when it is none. A value(su) word must end at its ")".
bool read_word(std::string_view word, float& value, float& su, int& integer) {
    // For a word without "(", open stays npos, and substr(0, open) further down then takes the
    // whole word.
    const auto open = word.find('(');
    // back() needs a non-empty word; the caller stops at an empty one before it gets here.
    if (open != std::string_view::npos && word.back() != ')') return false;
    std::array<float, 1> v{}, s{};
    int n = 0;
    LTMD_Text_Utilities::Parse_Values_With_Sigmas(word, v, s, n);
    if (LTMD_Text_Utilities::Text_Utilities_Error || n != 1) return false;
    std::array<float, 1> g{};
    std::array<int, 1> i{};
    // GETNUM gets only the part before the parenthesis, "0.1234" of "0.1234(5)", because it is
    // called here just for the integer part.
    LTMD_Text_Utilities::GETNUM(word.substr(0, open), g, i, n);
    if (LTMD_Text_Utilities::Text_Utilities_Error || n != 1) return false;
    // The outputs are written only after both parses gave exactly one number, so a refused word
    // leaves them as they were.
    value = v[0];
    su = s[0];
    integer = i[0];
    return true;
}

}  // namespace

Atom_Numbers Read_Atom_Numbers(std::string_view text, std::span<float> values, std::span<float> sus,
                               std::span<int> integers, int& count) {
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(sus.begin(), sus.end(), 0.0f);
    std::fill(integers.begin(), integers.end(), 0);
    count = 0;
    // If one of the lists is empty, room is 0 and the result is Read with count 0, whatever the
    // text holds.
    const std::size_t room = std::min({values.size(), sus.size(), integers.size()});
    // Cut_First_Word takes words off the string it is given, so the loop works on its own copy of
    // the text.
    std::string rest(text);
    while (std::size_t(count) < room) {
        std::string word;
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
        if (word.empty() || word.front() == '!') break;
        const auto k = std::size_t(count);
        if (!read_word(word, values[k], sus[k], integers[k])) {
            values[k] = sus[k] = 0.0f;
            integers[k] = 0;
            return Atom_Numbers::Not_A_Number;
        }
        // Counted before the finite test: when the second word overflows, count is 2 and the
        // non-finite value stays in entry 1.
        ++count;
        if (!std::isfinite(values[k]) || !std::isfinite(sus[k])) return Atom_Numbers::Not_Finite;
    }
    return Atom_Numbers::Read;
}

}  // namespace LTMD_Molecules::detail
