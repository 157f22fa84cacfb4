// Files written whole: a temporary file beside the target, renamed over it once complete.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/units.hpp"

namespace LTMD_File_Output {

// A file is written to "<target>.tmp" on a free unit and renamed over the target by Commit, so
// that a failed write never leaves a half-written file nor loses an earlier one. A Whole_File
// that goes out of scope without Commit removes its temporary file.
class Whole_File {
public:
    Whole_File() = default;
    Whole_File(const Whole_File&) = delete;
    Whole_File& operator=(const Whole_File&) = delete;
    ~Whole_File() { Abandon(); }

    // Connects the temporary file for writing in the given form; false when no unit is free or
    // the file cannot be created (no such directory, no right to write).
    bool Open(std::string_view target, runtime::Form form);
    int Unit() const { return unit_; }
    // Records the outcome of a write; a failed one makes Commit refuse.
    bool Check(const runtime::Io_Result& result) {
        if (!result.ok()) failed_ = true;
        return result.ok();
    }
    // Closes the temporary file and renames it over the target; false (temporary removed,
    // target as it was) when a write, the close or the rename failed.
    bool Commit();
    // Closes and removes the temporary file, leaving the target as it was.
    void Abandon();

private:
    int unit_ = -1;
    std::string target_;
    std::string temporary_;
    bool failed_ = false;
};

}  // namespace LTMD_File_Output
