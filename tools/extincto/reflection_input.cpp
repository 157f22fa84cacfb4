// extincto: reading the reflections of the space-group check in the five layouts.
#include "tools/extincto/reflection_input.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "library/formats/cif_read_support.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "tools/extincto/cif_items.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

namespace {

inline constexpr int Least_Capacity = 100;
inline constexpr int Least_Powder_Count = 5;

// The layouts of one reflection line.
inline constexpr std::string_view Shelx_Format = "(3I4,2F8.2)";
inline constexpr std::string_view Cif_Format = "(I4,2I5,2F9.2)";
inline constexpr std::string_view Cif_Cosines_Format = "(I4,2I5,2F9.5)";

// A Miller index of a CIF data line: one integer, with an optional "+" and standard
// uncertainty in brackets (3(0) is 3). A quoted value is text, not an index.
bool Cif_Index(const LTMD_Structure_Files::cif_detail::Row_Word& word, int& index) {
    std::string_view value = word.text;
    const std::size_t bracket = value.find('(');
    if (bracket != std::string_view::npos && value.back() == ')') value = value.substr(0, bracket);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (word.quoted || value.empty()) return false;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
    return error == std::errc() && end == value.data() + value.size();
}

// An intensity or its sigma: one finite number, its standard uncertainty in brackets dropped.
bool Cif_Value(const LTMD_Structure_Files::cif_detail::Row_Word& word, float& number) {
    float uncertainty = 0.0f;
    return !word.quoted && LTMD_Structure_Files::cif_detail::read_number_word(word.text, number, uncertainty);
}

// One reflection from a data line of the CIF loop, by its values: h, k, l, intensity and sigma
// at the places the loop's items give; whole tells whether the line held a value for every item
// of the loop. False when the line does not hold the five as numbers.
bool Read_Cif_Values(std::string_view line, const Cif_Reflection_Columns& columns, Observed_Reflection& r, bool& whole) {
    const auto& at = columns.index;
    const std::size_t wanted = std::size_t(std::max(columns.items, *std::max_element(at.begin(), at.end()) + 1));
    const auto values = LTMD_Structure_Files::cif_detail::split_row_words(line, wanted, line.size());
    whole = int(values.size()) >= columns.items;
    for (const int i : at)
        if (i >= int(values.size())) return false;
    return Cif_Index(values[std::size_t(at[0])], r.h) && Cif_Index(values[std::size_t(at[1])], r.k) &&
           Cif_Index(values[std::size_t(at[2])], r.l) && Cif_Value(values[std::size_t(at[3])], r.intensity) &&
           Cif_Value(values[std::size_t(at[4])], r.sigma);
}

// Single-crystal layouts: one reflection per read until a read fails. Reads into a work entry
// so that a failed read leaves the list as it was. A CIF data line is read by its values,
// separated by blanks as any CIF writer separates them; a line whose values do not give the
// reflection (fields of the suite's fixed layout that touch, as an intensity of 123456.78 does)
// is read in that fixed layout.
int Read_Single_Crystal(int unit, Observed_Reflection_List& list, float& imax) {
    const int kind = Conditions().hkl_kind;
    bool cosines = false;
    Cif_Reflection_Columns columns;
    if (kind == 2) Locate_Cif_Reflection_Loop(unit, cosines, &columns);
    std::string line;
    const int capacity = int(list.reflections.size());
    int n = 0;
    while (n < capacity) {
        Observed_Reflection r;
        runtime::Io_Result result;
        bool whole_row = false;
        if (kind == 1) {
            result = runtime::Read_List(unit, r.h, r.k, r.l, r.intensity, r.sigma);
        } else {
            if (!runtime::Read_Line(unit, line).ok()) break;
            if (kind == 2 && Read_Cif_Values(line, columns, r, whole_row)) {
                result = runtime::Io_Result{};
            } else {
                whole_row = false;
                const std::string_view format = kind == 2 ? (cosines ? Cif_Cosines_Format : Cif_Format) : Shelx_Format;
                result = runtime::Read(line, format, r.h, r.k, r.l, r.intensity, r.sigma);
            }
        }
        if (!result.ok()) break;
        // A CIF loop ends at its 0 0 0 line; in a SHELX list it is a reflection like any other.
        if (kind == 2 && r.h == 0 && r.k == 0 && r.l == 0) break;
        imax = std::max(imax, r.intensity);
        list.reflections[std::size_t(n)] = r;
        ++n;
        // The direction cosines' line (unless the reflection's line held all the loop's values);
        // a reflection whose cosines line is missing at the end of the file is kept, its values
        // having been read whole.
        if (kind == 2 && cosines && !whole_row && !runtime::Read_Line(unit, line).ok()) break;
    }
    return n;
}

// Integrated intensities: title line, count line, then h, k, l, an ignored integer, intensity,
// sigma, two-theta and FWHM per reflection up to the angle limit. -1 after a failure (shown).
int Read_Powder(int unit, const std::string& name, Observed_Reflection_List& list, float& imax) {
    std::string line;
    int count = 0;
    if (!runtime::Read_Line(unit, line).ok() || !runtime::Read_List(unit, count).ok()) {
        LTMD_Messages::Show_Error_Box("Error reading the number of reflections in file " + name);
        return -1;
    }
    Conditions().title = Stored_Text(line, Title_Width);
    if (count < Least_Powder_Count) {
        LTMD_Messages::Show_Error_Box(runtime::Format("(A,I2,A)", "The number of reflections read ", count, " is too low!"));
        return -1;
    }
    const int capacity = int(list.reflections.size());
    const Extincto_Conditions& c = Conditions();
    for (int i = 1; i <= count; ++i) {
        if (i > capacity) return i - 1;
        Observed_Reflection& r = list.reflections[std::size_t(i - 1)];
        int ignored = 0;
        const runtime::Io_Result result =
            runtime::Read_List(unit, r.h, r.k, r.l, ignored, r.intensity, r.sigma, r.two_theta, r.fwhm);
        imax = std::max(imax, r.intensity);
        if (!result.ok()) return i - 1;
        if (r.two_theta > c.max_angle + c.fwhm_distance * r.fwhm) return i - 1;
    }
    return count;
}

}  // namespace

bool Read_Observed_Reflections(Observed_Reflection_List& list, float& imax, const std::function<bool()>& create_report) {
    Extincto_Conditions& c = Conditions();
    list.n = 0;
    list.reflections.clear();
    imax = 0.0f;
    if (!c.cif_file && c.hkl_file.find('.') == std::string::npos)
        c.hkl_file = Stored_Text(std::string(LTMD_Text_Utilities::Trim_Right(c.hkl_file)) + ".hkl", Hkl_File_Width);
    const std::string name(LTMD_Text_Utilities::Trim_Right(c.hkl_file));
    const std::optional<std::string> found = runtime::Resolve_File_Name(name);
    if (name.empty() || !found) {
        LTMD_Messages::Show_Error_Box("Sorry, not found the reflection file " + name);
        return false;
    }

    int lines = 0;
    LTMD_Text_Utilities::Count_File_Lines(*found, lines);
    list.reflections.assign(std::size_t(std::max(lines + 1, Least_Capacity)), Observed_Reflection{});

    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, *found).ok()) {
        LTMD_Messages::Show_Error_Box("Error opening the file: " + name);
        return false;
    }
    // The report of the run may not replace it (a reflection file run.spg under the code run).
    runtime::Add_Run_Input(*found);
    if (create_report && !create_report()) {
        runtime::Close(unit);
        return false;
    }
    const int n = c.powder ? Read_Powder(unit, name, list, imax) : Read_Single_Crystal(unit, list, imax);
    runtime::Close(unit);
    if (n < 0) return false;
    list.n = n;
    return true;
}

}  // namespace Extincto
