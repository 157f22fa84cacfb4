// extincto: items and the reflection loop of a CIF file.
#include "tools/extincto/cif_items.hpp"

#include <algorithm>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

namespace {

// A line as a fixed-length text of `width` characters holds it, without trailing blanks.
std::string Cut(std::string_view line, std::size_t width) { return Stored_Text(line, width); }

}  // namespace

// Rewinds first, so the result does not depend on where the unit stood. On a match the unit is
// left just after the matched line, and Read_Cif_Item_Value counts on that position to go on
// reading the loop form.
void Read_Cif_Item(int unit, std::string_view item, std::string& value, bool& found, std::size_t value_width) {
    found = false;
    runtime::Rewind(unit);
    const std::string_view key = LTMD_Text_Utilities::Trim_Right(item);
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        const std::string text = Left_Justified(Cut(line, 256));
        if (text.compare(0, key.size(), key) != 0 || text.size() < key.size()) continue;
        value = Stored_Text(Left_Justified(std::string_view(text).substr(key.size())), value_width);
        // The first matching line settles the search even when its value is unknown; later lines
        // are not tried.
        if (value.empty() || value.front() == '?') return;
        // For the line _symmetry_cell_setting 'monoclinic' the value becomes monoclinic. The
        // length test keeps a lone quote from serving as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
        found = true;
        return;
    }
}

void Read_Cif_Item_Value(int unit, std::string_view /*file_name*/, std::string_view key, std::string& value) {
    const std::string which(LTMD_Text_Utilities::Trim_Right(LTMD_Text_Utilities::Lower_Case_Copy(key)));
    bool found = false;
    if (which == "symmetry") {
        Read_Cif_Item(unit, "_symmetry_cell_setting", value, found, Cif_Value_Width);
        // The item reader may have left a "?" text in value, so it is cleared to give callers a
        // blank.
        if (!found) value.clear();
    } else if (which == "wave") {
        Read_Cif_Item(unit, "_diffrn_radiation_wavelength", value, found, Cif_Value_Width);
        if (found) return;
        value.clear();
        // The loop form: the wavelength item, then its identifier item, then the data line.
        std::string line;
        // In the loop form the item name stands alone on its line, so the search stopped there
        // with a blank value and the identifier item is expected next. If the item was absent the
        // unit is at the end of the file and this read fails.
        if (!runtime::Read_Line(unit, line).ok()) return;
        const std::string next = LTMD_Text_Utilities::Lower_Case_Copy(Left_Justified(Cut(line, Cif_Value_Width)));
        if (next.compare(0, 31, "_diffrn_radiation_wavelength_id") != 0) return;
        if (!runtime::Read_Line(unit, line).ok()) return;
        std::string first;
        std::vector<bool> nulls;
        // Only the first value of the data line is taken: "0.71073 1" gives "0.71073". A null
        // value leaves the result blank.
        if (runtime::Read_List_Nulls(line, nulls, runtime::Fixed(first, int(Cif_Value_Width))).ok() && !nulls.empty() &&
            !nulls[0])
            value = first;
    }
}

void Locate_Cif_Reflection_Loop(int unit, bool& direction_cosines, Cif_Reflection_Columns* columns) {
    direction_cosines = false;
    runtime::Rewind(unit);
    long long count = 0;
    std::string line;
    bool in_loop = false;
    // The item names of the loop being read, from its loop_ line on (lower case).
    std::vector<std::string> items;
    const auto item_name = [](std::string_view text) {
        const std::string name = Left_Justified(text);
        return LTMD_Text_Utilities::Lower_Case_Copy(name.substr(0, name.find_first_of(" \t")));
    };
    while (runtime::Read_Line(unit, line).ok()) {
        ++count;
        // The items above this one are already collected, so its place in the list is its column
        // in a data row.
        if (Cut(line, 128).compare(0, 22, "_refln_F_squared_sigma") == 0) {
            items.push_back(item_name(Cut(line, 128)));
            in_loop = true;
            break;
        }
        const std::string text = Left_Justified(Cut(line, 128));
        if (LTMD_Text_Utilities::Lower_Case_Copy(text.substr(0, 5)) == "loop_") {
            // A new loop_ or a data line drops the names gathered so far, since they belong to
            // something else; blank and comment lines keep them.
            items.clear();
        } else if (!text.empty() && text.front() == '_') {
            items.push_back(item_name(text));
        } else if (!text.empty() && text.front() != '#') {
            items.clear();
        }
    }
    if (in_loop) {
        while (runtime::Read_Line(unit, line).ok()) {
            const std::string text = Cut(line, 128);
            // This line is not counted: it is the first data line and must be read again by the
            // caller.
            if (text.empty() || text.front() != '_') break;
            ++count;
            items.push_back(item_name(text));
            if (text == "_refln_nonius_diffracted_cos_cstar" || text == "_nonius_refln_diffracted_cos_cstar")
                direction_cosines = true;
        }
    }
    if (columns) {
        *columns = Cif_Reflection_Columns{};
        constexpr std::string_view names[] = {"_refln_index_h", "_refln_index_k", "_refln_index_l",
                                              "_refln_f_squared_meas", "_refln_f_squared_sigma"};
        Cif_Reflection_Columns found;
        bool all = true;
        for (std::size_t i = 0; i < 5; ++i) {
            const auto at = std::find(items.begin(), items.end(), names[i]);
            all = all && at != items.end();
            if (at != items.end()) found.index[i] = int(at - items.begin());
        }
        // All five names or none: a partly named loop keeps the default places 0 to 4 rather than
        // a mixture, while items still gives the true number of names.
        if (all) *columns = found;
        columns->items = in_loop ? int(items.size()) : 0;
    }
    runtime::Rewind(unit);
    for (long long i = 0; i < count; ++i)
        if (!runtime::Read_Line(unit, line).ok()) break;
}

}  // namespace Extincto
