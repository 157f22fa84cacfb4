// Shubnikov group from a primed Hermann-Mauguin symbol.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/magnetic/shubnikov.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_elements.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

namespace SG = LTMD_Space_Group_Operations;

struct Primed_Element {
    std::string Text;  // at most 4 characters
    int Position_Class = 0;  // 0 lattice part, 1-3 after the first, second, third blank
    bool Matched = false;
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool Is_Mirror_Or_Glide(std::string_view e, std::string_view letters) {
    return e.size() == 1 && letters.find(e[0]) != std::string_view::npos;
}

// Whether the operator whose symmetry element is `symbol` is designated by the primed element,
// by the rules of the crystal system (its first four letters) and the element's place.
bool Accepts(std::string_view system, const Primed_Element& element, std::string_view symbol) {
    const std::string_view e = element.Text;
    if (e.empty()) return false;
    const int pc = element.Position_Class;
    const char first = e[0];
    if (first == '-') {
        std::string sense(e.substr(0, 2));
        sense += '+';
        if (!Contains(symbol, sense)) return false;
        return system != "Cubi" || Contains(symbol, "x,x,x");
    }
    const std::string letter(1, first);
    if (system == "Mono") return Contains(symbol, letter);
    if (system == "Orth") {
        if (first == '2') {
            if (!Contains(symbol, "2")) return false;
            return (pc == 1 && Contains(symbol, "x")) || (pc == 2 && Contains(symbol, "y")) ||
                   (pc == 3 && Contains(symbol, "z"));
        }
        if (Is_Mirror_Or_Glide(e, "mabcdn")) {
            if (!Contains(symbol, letter)) return false;
            return (pc == 1 && !Contains(symbol, "x")) || (pc == 2 && !Contains(symbol, "y")) ||
                   (pc == 3 && !Contains(symbol, "z"));
        }
        return false;
    }
    if (system == "Tetr") {
        if (first == '4') return Contains(symbol, "4+");
        if (first == '2') {
            if (!Contains(symbol, "2")) return false;
            return (pc == 2 && Contains(symbol, "x")) || (pc == 3 && Contains(symbol, "-x"));
        }
        if (Is_Mirror_Or_Glide(e, "mabcdn")) {
            if (!Contains(symbol, letter)) return false;
            return (pc == 1 && !Contains(symbol, "z")) || (pc == 2 && !Contains(symbol, "x")) ||
                   (pc == 3 && !Contains(symbol, "-x"));
        }
        return false;
    }
    // The library names the trigonal system "Trigonal"; its rows are those of the
    // rhombohedral one, which hexagonal groups share for their 2-fold axes and mirrors.
    const bool trigonal = system == "Rhom" || system == "Trig";
    if (trigonal || system == "Hexa") {
        if (trigonal && first == '3') return Contains(symbol, "3+");
        if (!trigonal && first == '6') return Contains(symbol, "6+");
        if (first == '2') {
            if (!Contains(symbol, "2")) return false;
            return (pc == 2 && Contains(symbol, "x,0")) || (pc == 3 && Contains(symbol, "-x"));
        }
        if (Is_Mirror_Or_Glide(e, "mc")) {
            if (!Contains(symbol, letter)) return false;
            return (pc == 1 && !Contains(symbol, "z")) || (pc == 2 && !Contains(symbol, "x")) ||
                   (pc == 3 && !Contains(symbol, "-x"));
        }
        return false;
    }
    if (system == "Cubi") {
        if (first == '4') return Contains(symbol, "4+") && Contains(symbol, "z");
        if (e == "3") return Contains(symbol, "3+") && Contains(symbol, "x,x,x");
        if (first == '2') {
            if (!Contains(symbol, "2")) return false;
            return (pc == 1 && Contains(symbol, "z")) || (pc == 3 && Contains(symbol, "-x"));
        }
        if (Is_Mirror_Or_Glide(e, "mabcdn")) {
            if (!Contains(symbol, letter)) return false;
            return (pc == 1 && Contains(symbol, "x,y,0")) || (pc == 3 && Contains(symbol, "x,x,z"));
        }
    }
    return false;
}

}  // namespace

void Shubnikov_Group_From_Symbol(std::string_view symbol, Shubnikov_Group_Record& group,
                                 Magnetic_Structure_Record& structure) {
    using LTMD_Text_Utilities::Trim_Left;
    using LTMD_Text_Utilities::Trim_Right;

    // 1-3. The symbol without leading blanks, lower case from its first blank on.
    group = Shubnikov_Group_Record{};
    std::string text(Trim_Right(Trim_Left(symbol).substr(0, Shubnikov_Symbol_Length)));
    const std::size_t length = text.size();
    std::array<std::size_t, 3> blank{length, length, length};  // 1-based positions
    for (std::size_t i = 0, found = 0; i < length && found < 3; ++i)
        if (text[i] == ' ') blank[found++] = i + 1;
    if (blank[0] >= 1 && blank[0] <= length)
        text = text.substr(0, blank[0] - 1) + LTMD_Text_Utilities::Lower_Case_Copy(text.substr(blank[0] - 1));
    group.Symbol = text;

    // 4. The unprimed symbol (20 characters) and the primed elements.
    std::string unprimed;
    std::vector<Primed_Element> elements;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\'') {
            if (unprimed.size() < 20) unprimed.push_back(c);
            continue;
        }
        if (int(elements.size()) >= Max_Primed_Elements) continue;
        std::size_t start = unprimed.size();
        while (start > 0 && unprimed[start - 1] != ' ' && unprimed[start - 1] != '/') --start;
        Primed_Element element;
        element.Text = unprimed.substr(start, 4);
        const std::size_t position = i + 1;
        element.Position_Class = position <= blank[0] ? 0 : position <= blank[1] ? 1 : position <= blank[2] ? 2 : 3;
        elements.push_back(element);
    }

    // 5. The lattice part is its first letter alone.
    const std::size_t first_blank = unprimed.find(' ');
    if (first_blank != std::string::npos && first_blank + 1 >= 3) unprimed.erase(1, first_blank - 1);

    // 6-7. The space group and the signs.
    SG::Set_SpaceGroup(unprimed, group.Space_Group);
    group.Time_Inversion.fill(1);
    const auto& sg = group.Space_Group;
    const int mult = std::min<int>({sg.Multiplicity, int(sg.SYMOPSYMB.size()), SG::Max_Operators});

    // 8. Element symbols of operators 2 to mult; the space-group error pair stays as the
    //    constructor left it.
    std::vector<std::string> element_symbols(std::size_t(std::max(mult, 0)));
    {
        LTMD_Error_Pairs::Saved_Error_Pair keep(SG::Space_Group_Error, SG::Space_Group_Error_Message);
        for (int i = 1; i < mult; ++i)
            SG::Symmetry_Element_Symbol_From_Text(sg.SYMOPSYMB[std::size_t(i)], element_symbols[std::size_t(i)], 40);
    }

    // 9. A primed -1 is the inversion following the reduced set, when the group has one.
    for (auto& element : elements) {
        if (element.Text != "-1") continue;
        const int inversion = sg.Num_Ops;  // 0-based index of operator Num_Ops + 1
        if (sg.Centric_Code != 1 && inversion >= 1 && inversion < mult) {
            group.Time_Inversion[std::size_t(inversion)] = -1;
            element.Matched = true;
        }
    }

    // 10-11. Each remaining element marks the first operator it designates.
    const std::string system = sg.Crystal_System.substr(0, 4);
    if (!elements.empty()) {
        for (int i = 1; i < mult; ++i) {
            bool open = false;
            for (auto& element : elements) {
                if (element.Matched) continue;
                open = true;
                if (Accepts(system, element, element_symbols[std::size_t(i)])) {
                    group.Time_Inversion[std::size_t(i)] = -1;
                    element.Matched = true;
                    break;
                }
            }
            if (!open) break;
        }
    }

    // 12.
    Init_Magnetic_Structure_Record(structure);
}

}  // namespace LTMD_Magnetic_Symmetry
