// extincto: reading the keyword file into the conditions of the check.
#include "tools/extincto/keyword_file.hpp"

#include <array>
#include <cmath>
#include <type_traits>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

namespace {

// Columns from..132 of the line (1-based), blank when the line is shorter.
std::string_view Columns_From(std::string_view line, std::size_t from) {
    // The length test keeps substr from throwing on a start beyond the end of a short line.
    return line.size() >= from ? line.substr(from - 1) : std::string_view();
}

// The first character of the left-justified value, blank when it holds none.
char First_Letter(std::string_view value) {
    // "SYST  m" arrives here as "  m" and gives 'm'; upper case is applied later, in
    // Read_Keyword_File.
    const std::string_view text = LTMD_Text_Utilities::Trim_Left(value);
    return text.empty() ? ' ' : text.front();
}

// A value read in free format, stored only when the read gave it. A real beyond single precision
// (1e39) reads as infinite and is refused like a text that is no number.
template <class T>
bool Read_Free(std::string_view text, T& target) {
    // Reads into a copy, so a refused text leaves target as it was.
    T value = target;
    std::vector<bool> nulls;
    const runtime::Io_Result r = runtime::Read_List_Nulls(text, nulls, value);
    // A null value, such as an empty field before a comma, can pass as a successful read without
    // giving a number; it is refused here so that the caller can warn.
    if (!r.ok() || nulls.empty() || nulls[0]) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return false;
    }
    target = value;
    return true;
}

}  // namespace

// Stores values line by line with no check of the crystal-system letter or the centring answer;
// Read_Keyword_File does that once all lines are in. An unknown keyword returns true, so it causes
// no warning.
bool Take_Keyword_Line(std::string_view whole_line) {
    const std::string_view line = whole_line.substr(0, std::min(whole_line.size(), Keyword_Line_Width));
    const std::string key = LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, std::min<std::size_t>(line.size(), 4)));
    Extincto_Conditions& c = Conditions();
    if (key == "TITL") {
        // Starting at column 6 skips the character after the keyword: "title quartz" has the key
        // TITL, its "e" in column 5 is passed over and the title is "quartz".
        c.title = Stored_Text(Left_Justified(Columns_From(line, 6)), Title_Width);
    } else if (key == "FILE") {
        c.hkl_file = Stored_Text(Left_Justified(Columns_From(line, 6)), Hkl_File_Width);
    } else if (key == "SYST") {
        c.crystal_system = First_Letter(Columns_From(line, 5));
    } else if (key == "CENT") {
        c.centred_answer = First_Letter(Columns_From(line, 5));
    } else if (key == "THRE") {
        return Read_Free(Columns_From(line, 5), c.threshold);
    } else if (key == "NSIG") {
        return Read_Free(Columns_From(line, 5), c.n_sigma);
    } else if (key == "HKL_") {
        // For "HKL_ 2" column 6 holds the 2, which selects CIF.
        return Read_Free(Columns_From(line, 6), c.hkl_kind);
    } else if (key == "LAMB" || key == "WAVE") {
        return Read_Free(Columns_From(line, 5), c.wavelength);
    } else if (key == "CELL") {
        // The six numbers go into a local array first, so lengths and angles change together or
        // not at all. "CELL 5.4 5.4 5.4 90 90 90" fills both; a line with a missing, null or
        // infinite number changes neither.
        std::array<float, 6> cell{};
        std::vector<bool> nulls;
        const runtime::Io_Result r = runtime::Read_List_Nulls(Columns_From(line, 5), nulls, cell);
        for (bool null : nulls)
            if (null) return false;
        for (float v : cell)
            if (!std::isfinite(v)) return false;
        if (!r.ok() || nulls.size() != cell.size()) return false;
        c.cell_lengths = {cell[0], cell[1], cell[2]};
        c.cell_angles = {cell[3], cell[4], cell[5]};
    } else if (key == "POWD") {
        // The keyword alone switches powder data on; the rest of the line is ignored and no
        // keyword switches it off.
        c.powder = true;
    } else if (key == "ANGM") {
        return Read_Free(Columns_From(line, 5), c.max_angle);
    } else if (key == "DFWH") {
        return Read_Free(Columns_From(line, 5), c.fwhm_distance);
    }
    return true;
}

// Lines override what Conditions already holds, so starting values must be in place before the
// call. All lines are read and the file is closed before the checks, because a later line may
// replace an earlier one. Each refusal returns at once, leaving the values read so far in the
// record.
void Read_Keyword_File() {
    const std::string name(LTMD_Text_Utilities::Trim_Right(State().keyword_file));
    const std::optional<std::string> found = runtime::Resolve_File_Name(name);
    const int unit = runtime::Free_Unit();
    // The order of the tests matters: found is dereferenced only after it is known to hold a name.
    if (name.empty() || !found || unit < 0 || !runtime::Open(unit, *found).ok()) {
        LTMD_Messages::Show_Error_Box("Error opening the file: " + name);
        State().input_error = true;
        return;
    }
    // No report of the runs may replace it (a keyword file job.spg, whose code is job).
    runtime::Add_Run_Input(*found);
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        if (!Take_Keyword_Line(line))
            LTMD_Messages::Show_Warning_Box("Unreadable value in the keyword file, line ignored: " +
                                            std::string(LTMD_Text_Utilities::Trim_Right(line)));
    }
    runtime::Close(unit);

    Extincto_Conditions& c = Conditions();
    // Blank means a SYST line without a letter. A file with no SYST line keeps the letter the
    // record had, which is M in the starting values.
    if (c.crystal_system == ' ') {
        LTMD_Messages::Show_Alert_Box("Crystallographic system was undefined!");
        State().input_error = true;
        return;
    }
    // Converted before the test, so that the message and the stored condition both carry the
    // capital.
    c.crystal_system = LTMD_Text_Utilities::Upper_Case_Copy(std::string(1, c.crystal_system))[0];
    if (Crystal_System_Item(c.crystal_system) == 0) {
        LTMD_Messages::Show_Alert_Box(std::string("Illegal crystal system: ") + c.crystal_system);
        State().input_error = true;
        return;
    }
    // Only N, in either case, turns centred lattices off: "n" gives N and false, while a blank or
    // "x" gives Y and true. The letter shown in the report and the flag are set together so that
    // they agree.
    if (c.centred_answer == ' ') c.centred_answer = 'Y';
    c.centred_answer = LTMD_Text_Utilities::Upper_Case_Copy(std::string(1, c.centred_answer))[0];
    if (c.centred_answer == 'N') {
        c.check_centred = false;
    } else {
        c.centred_answer = 'Y';
        c.check_centred = true;
    }
    // Only the file name is kept: "data/quartz.hkl" becomes "quartz.hkl". Both kinds of separator
    // count.
    const std::size_t separator = Last_Separator(c.hkl_file);
    if (separator != std::string::npos)
        c.hkl_file = std::string(LTMD_Text_Utilities::Trim_Right(std::string_view(c.hkl_file).substr(separator + 1)));
}

}  // namespace Extincto
