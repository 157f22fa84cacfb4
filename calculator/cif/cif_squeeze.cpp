#include "calculator/cif/cif_squeeze.hpp"

#include <array>
#include <optional>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {


using LTMD_Text_Utilities::Trim_Blanks;

void Framed_Message(const std::string& text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

}  // namespace

void READ_SQUEEZE_FILE(std::string_view name) {
    Cif_Data& d = Shared_State().CIF_DATA;
    const std::array<std::string, 3> TMP_SQZ_FILE = {std::string(Trim_Blanks(d.SQUEEZE_file)), "platon_sqr.sqf",
                                                     std::string(Trim_Blanks(name)) + ".sqz"};
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_SQUEEZE_FILE");
    d.SQUEEZE_found = false;

    std::optional<std::string> found;
    for (const std::string& candidate : TMP_SQZ_FILE)
        if (!candidate.empty() && (found = runtime::Resolve_File_Name(candidate))) break;
    if (!found || !Shared_State().SETTINGS_DATA.include_SQUEEZE) return;

    const runtime::Io_Result opened = runtime::Open(d.SQUEEZE_unit, *found);
    if (!opened.ok()) {
        Framed_Message("   >> The SQUEEZE file " + *found + " cannot be read: " + opened.message);
        return;
    }
    d.SQUEEZE_file = *found;
    // The lines of this file replace any held before: a second reading never doubles them.
    d.SQUEEZE_line_count = 0;
    const int capacity = static_cast<int>(d.SQUEEZE_LINES.size());
    std::string line;
    // Whether the copied lines (all but the title) leave a text field open: a line beginning
    // with ";" opens or closes one.
    bool text_field_open = false;
    while (Read_Cut_Line(d.SQUEEZE_unit, line).ok()) {
        if (d.SQUEEZE_line_count == capacity) {
            Framed_Message("   >> The SQUEEZE file " + *found + " holds more than " + std::to_string(capacity) +
                           " lines: only the first " + std::to_string(capacity) + " are copied.");
            break;
        }
        if (d.SQUEEZE_line_count > 0 && line.starts_with(';')) text_field_open = !text_field_open;
        d.SQUEEZE_LINES[static_cast<std::size_t>(d.SQUEEZE_line_count++)] = line;
    }
    (void)runtime::Close(d.SQUEEZE_unit);
    // A text field the file leaves open would take in every line the archive writes after it,
    // its closing frame too: it is closed where the copied lines end. When the file filled
    // every slot, its last line gives way to the closing line.
    if (text_field_open && d.SQUEEZE_line_count == capacity) {
        const std::string& last = d.SQUEEZE_LINES[static_cast<std::size_t>(--d.SQUEEZE_line_count)];
        if (d.SQUEEZE_line_count > 0 && last.starts_with(';')) text_field_open = false;
    }
    if (text_field_open) d.SQUEEZE_LINES[static_cast<std::size_t>(d.SQUEEZE_line_count++)] = ";";
    d.SQUEEZE_found = true;
    WRITE_CIF_FILE("SQUEEZE");
}

}  // namespace Calculator
