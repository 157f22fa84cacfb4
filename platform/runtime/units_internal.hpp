// The unit table shared by the run-time's text and binary routines (not for use outside platform/).
#pragma once

#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/unit_table.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runtime::detail {

// One connected unit: the open C stream and how it was opened.
struct Unit_Slot {
    std::FILE* file = nullptr;
    std::string name;       // the name as given to Open
    Open_Options options;
    bool at_end = false;    // a read has met the end of the file
    unsigned long long connection = 0;  // which Open made the connection (1, 2, ... over the run)
    std::size_t line_limit = Longest_Line;  // the longest line Read_Line takes (bounded_lines.hpp)
    bool line_too_long = false;             // a line over the limit was met: nothing more is read
    long long records = 0;  // lines read since the open or the last rewind, less those backspaced over
    std::string replaces;   // a temporary file written whole: the file its commit replaces
    bool in_place = false;  // a whole write into a node (a device, a FIFO) that is not replaced
    bool commit_on_close = false;  // a whole write that Close commits (Open_Whole_Unit)
    bool committing = false;       // its commit closes the unit: Close keeps the temporary file
    bool write_failed = false;     // a write on the unit has failed
    int kept_digits = 7;    // the significant digits of Write_Keeping_Digits on the unit
};

// The slots of one unit table, indexed by unit number (slot 0 is never used).
struct Unit_Slots {
    std::array<Unit_Slot, Max_Unit + 1> slot{};
};

// The slot of a connected unit, or nullptr (unit 6 on standard output has no slot).
Unit_Slot* Connected_Slot(int unit);

Io_Result Error_Result(int iostat, std::string message);

// Connects an open stream to a free unit (the unit must not be connected); `replaces` names the
// file a whole write of this temporary file replaces (empty for any other file).
void Connect_Stream(int unit, std::FILE* file, std::string name, const Open_Options& options, std::string replaces);

// The run-time's answer to a write that would pass the file-size limit: the system's signal,
// which ends the process without a word, is ignored, so that the write fails with EFBIG and
// is reported as every other failed write is. Called before any file is opened for writing.
void Report_File_Size_Limit_As_Write_Failure();

// Commits the whole write of a unit opened by Open_Whole_Unit (Close calls it).
Io_Result Commit_Whole_Unit(int unit);

// Removes a temporary file of a whole write whose unit was closed without its commit.
void Remove_Abandoned_Temporary(const std::string& temporary);

// The failure of an output that is a FIFO no process reads: "cannot write <file>: it is a FIFO
// that no process reads".
std::string Fifo_Without_Reader_Text(std::string_view file);

// Why an output may not be written through its links: a link on the way to it (the output itself
// or a later link of the chain) that another user planted in a sticky folder that anyone may
// write to, which the system's own rule (fs.protected_symlinks) does not follow either ("cannot
// write <named>: the link <link> is another user's, in a sticky folder ..."). Nothing when no
// such link is on the way. The whole-file writer and every open in place apply it; the message
// names the output as the caller was given it (named).
std::optional<std::string> Planted_Link_Refusal(std::string_view path, std::string_view named);

// The file a message about a unit's writes names: the target of a temporary file written
// whole, otherwise the unit's own file.
std::string Written_File_Name(const Unit_Slot& slot);

}  // namespace runtime::detail
