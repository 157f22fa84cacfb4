// The reading state the control-file snippet tests look at: a snippet written and opened on
// the control-file unit, the error code, line number and message lines, and the line after
// the one the reader stopped at.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace rcf_test {

// Writes `text` to `path` and opens it on the control-file unit (closed first); true when open.
inline bool Open_Snippet_File(const std::filesystem::path& path, const std::string& text) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    runtime::Close(RCF_Reader::Control_File_Unit);
    return runtime::Open(RCF_Reader::Control_File_Unit, path.string()).ok();
}

inline int Error_Code() { return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code; }
inline int Line_Number() { return LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number; }

// The message lines, each followed by `end` (or, with `between`, separated by it).
inline std::string Joined_Messages(std::string_view end = "\n", bool between = false) {
    const auto& s = LTMD_Text_Utilities::FindFMT_State;
    std::string all;
    for (int i = 0; i < s.FindFMT_Message_Count; ++i) {
        if (between && i > 0) all += end;
        all += s.FindFMT_Message_Lines[std::size_t(i)];
        if (!between) all += end;
    }
    return all;
}

// The next line of the control file after the reader stopped, `at_end` past its end.
inline std::string Next_Control_Line(const std::string& at_end) {
    std::string line;
    if (!runtime::Read_Line(RCF_Reader::Control_File_Unit, line).ok()) return at_end;
    return line;
}

}  // namespace rcf_test
