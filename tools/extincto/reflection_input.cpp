// extincto: reading the reflections of the space-group check in the five layouts.
#include "tools/extincto/reflection_input.hpp"

#include <algorithm>
#include <string>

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

// Single-crystal layouts: one reflection per read until a read fails. Reads into a work entry
// so that a failed read leaves the list as it was.
int Read_Single_Crystal(int unit, Observed_Reflection_List& list, float& imax) {
    const int kind = Conditions().hkl_kind;
    bool cosines = false;
    if (kind == 2) Locate_Cif_Reflection_Loop(unit, cosines);
    std::string line;
    const int capacity = int(list.reflections.size());
    int n = 0;
    while (n < capacity) {
        Observed_Reflection r;
        runtime::Io_Result result;
        if (kind == 1) {
            result = runtime::Read_List(unit, r.h, r.k, r.l, r.intensity, r.sigma);
        } else {
            if (!runtime::Read_Line(unit, line).ok()) break;
            const std::string_view format = kind == 2 ? (cosines ? Cif_Cosines_Format : Cif_Format) : Shelx_Format;
            result = runtime::Read(line, format, r.h, r.k, r.l, r.intensity, r.sigma);
        }
        if (!result.ok()) break;
        // A CIF loop ends at its 0 0 0 line; in a SHELX list it is a reflection like any other.
        if (kind == 2 && r.h == 0 && r.k == 0 && r.l == 0) break;
        imax = std::max(imax, r.intensity);
        list.reflections[std::size_t(n)] = r;
        ++n;
        // The direction cosines' line; a reflection whose cosines line is missing at the end of
        // the file is kept, its values having been read whole.
        if (kind == 2 && cosines && !runtime::Read_Line(unit, line).ok()) break;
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
