// Data blocks of a CIF file and phases of an RCF control file.
#include "library/formats/file_blocks.hpp"

#include <algorithm>
#include <vector>

#include "library/formats/cif_read_support.hpp"
#include "library/formats/rcf_internal.hpp"
#include "library/formats/rcf_phase.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Resets the whole of both lists, not just the entries a call will fill, so any early return
// leaves no block, name or range from an earlier call.
void start(int& n_blocks, std::span<std::string> names, std::span<std::array<int, 2>> ranges) {
    Clear_Structure_File_Error();
    n_blocks = 0;
    for (auto& name : names) name.clear();
    for (auto& range : ranges) range = {0, 0};
}

// The file's lines cut to width; false (pair set) when there are none.
bool load(std::string_view file_name, std::size_t width, std::vector<std::string>& lines) {
    const std::string name(Trim_Right(file_name));
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, n);
    // n starts at 0, so a count that leaves it untouched ends in this error as well.
    if (n <= 0) {
        Set_Structure_File_Error("No lines were readen for " + name + " !!");
        return false;
    }
    // The vector gets one entry per counted line before loading; the locators then take its size
    // as the file's last line number.
    lines.assign(std::size_t(n), std::string());
    LTMD_Text_Utilities::Load_Lines_From_File(name, n, lines);
    LTMD_Text_Utilities::Cut_Lines(lines, width);
    return true;
}

// The min lets the default name_length (npos) mean "no cut". Blanks are trimmed after cutting, so
// "Si diamond" cut to 3 gives "Si".
std::string cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(length, text.size()))));
}

void too_many(std::string_view file_name, std::size_t capacity) {
    Set_Structure_File_Error("More blocks in " + std::string(Trim_Right(file_name)) + " than the " +
                             std::to_string(capacity) + " the lists hold");
}

}  // namespace

void Locate_File_Blocks(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                        std::span<std::array<int, 2>> ranges, std::size_t name_length) {
    // Needed here although each locator resets again: the two extension errors below return
    // without reaching one.
    start(n_blocks, names, ranges);
    const std::string_view name = Trim_Right(file_name);
    const auto dot = LTMD_Text_Utilities::Extension_Point(name);
    if (dot == std::string_view::npos) {
        Set_Structure_File_Error("No extension was found in the name of the file!");
        return;
    }
    // Only three characters count, so "a.cif2" is taken as CIF; a name ending in "." gives an
    // empty extension and falls to the last branch.
    const std::string extension = LTMD_Text_Utilities::Upper_Case_Copy(name.substr(dot + 1, 3));
    if (extension == "CIF") {
        Locate_Cif_Data_Blocks(file_name, n_blocks, names, ranges, name_length);
    } else if (extension == "RCF") {
        Locate_Rcf_Phases(file_name, n_blocks, names, ranges, name_length);
    } else {
        Set_Structure_File_Error("Extension for this file not valid!");
    }
}

void Locate_Cif_Data_Blocks(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                            std::span<std::array<int, 2>> ranges, std::size_t name_length) {
    start(n_blocks, names, ranges);
    std::vector<std::string> lines;
    if (!load(file_name, Cif_Block_Line_Length, lines)) return;
    const std::size_t capacity = std::min(names.size(), ranges.size());
    const int n = int(lines.size());
    // Carries the text-field state from line to line, so the test in the loop must see each line,
    // before any other check can skip it.
    bool in_field = false;
    for (int i = 1; i <= n; ++i) {
        // The blocks as the structure reader numbers them: "data_" in any case (CIF names are
        // case-insensitive, DATA_two opens a block), a data_global block passed over only
        // before the first structure block (after one it is a block of its own). Lines of a
        // ";" text field are values (an embedded reflection file starts with a data_ line).
        if (cif_detail::in_text_field(lines[std::size_t(i - 1)], in_field)) continue;
        const std::string_view line = Trim_Left(lines[std::size_t(i - 1)]);
        if (line.empty() || line.front() == '#' || !cif_detail::starts_with_word(line, "data_")) continue;
        if (n_blocks == 0 && cif_detail::starts_with_word(line, "data_global")) continue;
        if (n_blocks >= 1) ranges[std::size_t(n_blocks - 1)][1] = i - 1;
        if (std::size_t(n_blocks) >= capacity) {
            too_many(file_name, capacity);
            return;
        }
        ranges[std::size_t(n_blocks)][0] = i;
        // Drops the five characters of "data_"; a bare "data_" line leaves a blank name but still
        // counts as a block.
        names[std::size_t(n_blocks)] = cut(Trim_Right(line.substr(5)), name_length);
        ++n_blocks;
    }
    // No later block closes the last one, so its end is still the 0 set by start and becomes the
    // file's last line.
    if (n_blocks >= 1 && ranges[std::size_t(n_blocks - 1)][1] == 0) ranges[std::size_t(n_blocks - 1)][1] = n;
}

void Locate_Rcf_Phases(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges, std::size_t name_length) {
    start(n_blocks, names, ranges);
    std::vector<std::string> lines;
    if (!load(file_name, Rcf_Block_Line_Length, lines)) return;
    const int n = int(lines.size());
    // The end n set here is the final one for the last phase; the closing loop below changes only
    // the phases before it.
    for (auto& range : ranges) range = {1, n};

    const int announced = rcf_detail::Announced_Phases(lines);
    if (announced <= 0) {
        Set_Structure_File_Error(rcf_detail::No_Phase_Message);
        return;
    }
    // Tested before the list capacity, so this refusal leaves n_blocks at 0 however long the lists
    // are.
    if (announced > Rcf_Max_Phases) {
        // The phase reader takes no more phases: a phase it cannot read is not offered.
        Set_Structure_File_Error(rcf_detail::Locating_Failed_Message);
        return;
    }
    const std::size_t capacity = std::min(names.size(), ranges.size());
    if (std::size_t(announced) > capacity) {
        n_blocks = int(capacity);
        too_many(file_name, capacity);
        return;
    }
    n_blocks = announced;
    std::vector<int> first(std::size_t(announced), 0);
    const int found = rcf_detail::Locate_Phase_Starts(lines, announced, first);
    // Runs before the shortfall check, so phases located before a failure keep their name and
    // first line. The starts are 1-based, hence the - 1 when indexing lines.
    for (int k = 0; k < found; ++k) {
        ranges[std::size_t(k)][0] = first[std::size_t(k)];
        names[std::size_t(k)] = cut(LTMD_Text_Utilities::Trim_Blanks(lines[std::size_t(first[std::size_t(k)] - 1)]), name_length);
    }
    if (found < announced) {
        Set_Structure_File_Error(rcf_detail::Locating_Failed_Message);
        return;
    }
    // Each phase ends just before the next start: starts 12 and 60 in a 100-line file give {12,
    // 59} and {60, 100}. A single phase skips the loop.
    for (int k = 0; k + 1 < found; ++k) ranges[std::size_t(k)][1] = ranges[std::size_t(k + 1)][0] - 1;
}

}  // namespace LTMD_Structure_Files
