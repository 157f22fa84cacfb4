// extincto: starting values of the conditions and the small text rules shared by the program.
#include "tools/extincto/extincto_state.hpp"

#include <algorithm>
#include <cctype>

#include "library/maths/text_trim.hpp"

namespace Extincto {

void Set_Starting_Conditions() { Conditions() = Extincto_Conditions{}; }

int Crystal_System_Item(char letter) {
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    const std::size_t at = Crystal_System_Letters.find(upper);
    return upper == ' ' || at == std::string_view::npos ? 0 : int(at) + 1;
}

int Crystal_System_Item_Of_Name(std::string_view name) {
    // The library names the trigonal groups "Trigonal", which no three-letter prefix below
    // matches; it selects the "Trigonal/Rombohedral" item like "Rho" does.
    if (LTMD_Text_Utilities::Trim_Right(name) == "Trigonal") return 4;
    const std::string_view prefix = name.substr(0, 3);
    if (prefix == "Mon") return 1;
    if (prefix == "Ort") return 2;
    if (prefix == "Tet") return 3;
    if (prefix == "Rho") return 4;
    if (prefix == "Hex") return 5;
    if (prefix == "Cub") return 6;
    return 0;
}

std::size_t Last_Separator(std::string_view path) { return path.find_last_of("/\\"); }

std::string Stored_Text(std::string_view text, std::size_t width) {
    return std::string(LTMD_Text_Utilities::Trim_Right(text.substr(0, std::min(text.size(), width))));
}

std::string Left_Justified(std::string_view text) { return std::string(LTMD_Text_Utilities::Trim_Blanks(text)); }

}  // namespace Extincto
