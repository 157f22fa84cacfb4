// Positions of words and of signs in the texts of basis-function expressions.
#include <cstddef>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

// Texts are fixed-length fields: their trailing blanks do not count, leading ones do.
// An empty word is found nowhere (it would otherwise match at every position).
void Find_Word_Positions(std::string_view text, std::string_view word, int& count, std::vector<int>* positions) {
    count = 0;
    if (positions) positions->clear();
    const std::string_view t = LTMD_Text_Utilities::Trim_Right(text);
    const std::string_view w = LTMD_Text_Utilities::Trim_Right(word);
    if (w.empty()) return;
    for (std::size_t at = t.find(w); at != std::string_view::npos; at = t.find(w, at + 1)) {
        ++count;
        if (positions) positions->push_back(int(at) + 1);
    }
}

void Find_Sign_Positions(std::string_view text, int& count, std::vector<int>& positions) {
    count = 0;
    positions.clear();
    const std::string_view t = LTMD_Text_Utilities::Trim_Right(text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '+' || t[i] == '-') {
            ++count;
            positions.push_back(int(i) + 1);
        }
    }
}

}  // namespace Modalis
