// Files written whole: a temporary file beside the target, renamed over it once complete.
// A target that is a symbolic link is written through it: the temporary file stands beside
// the file the link names and replaces that file, so the link stays. The file replaced keeps
// its mode. A file the run reads (Run_Inputs, input_files.hpp) is never the target.
// The temporary file is created new in the folder of the file it replaces, under a name no other
// file has (that file's name, a dot, 8 random hexadecimal digits and ".tmp"), never through a
// link; the run removes only temporary files it created itself, so a file, link or folder a user
// left under any name (<target>.tmp among them) is never followed, written or removed. The name
// of a file whose temporary name would pass NAME_MAX is cut to fit in it (its first 242 bytes). The
// temporary files that exist are removed when SIGTERM, SIGINT or SIGHUP ends the process (where
// the program leaves the signal its default action). The file replaced keeps its owner and group
// too, where the process may give them.
// A target that is not a regular file nor a folder, itself or at the end of its links (a device
// such as /dev/null, a FIFO), is written into in place: a node is never removed nor replaced. A
// FIFO that no process reads is not waited for: the write fails.
// Every output that cannot be opened (an input of the run, a temporary file that cannot be
// created) counts as a failed write (Record_Failed_Write), as a failed write, close or rename does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/units.hpp"

namespace runtime {

// The ending of every temporary file that stands for a target while it is written.
inline constexpr std::string_view Temporary_File_Ending = ".tmp";
// The temporary files of the target that exist now (the names the run-time gives them, in its
// folder; "\" read as a directory separator, as Open does): none after every write is done.
std::vector<std::string> Temporary_Files_Of(std::string_view target);

// Removes every temporary file of the process that no commit has put in place (writes still
// open when a program ends, a run that stopped before its commits), so that none is left.
void Remove_Temporary_Files();

// Creates a temporary file for target: new, beside the file a whole write of target replaces,
// under a fresh name, opened for writing without following a link. The descriptor (-1 on
// failure, with errno set) and the name. A name something already has is left alone and another
// is taken.
int Create_Temporary_File(std::string_view target, std::string& temporary);
// Replaces target by a copy of source, whole, through a temporary file; the target keeps its
// mode. An empty text on success, otherwise why the copy failed; the target is then as it was.
// A source that is an input of the run may be copied; a target that is one is refused.
std::string Copy_File_Whole(std::string_view source, std::string_view target);

// The three steps of a whole-file write, for holders that keep their own unit and state.
// Open_Temporary connects a new temporary file of target for writing in the given form on
// given_unit, or on the lowest free unit; unit receives it (-1 on failure). The open fails when
// the name is empty, the target is an input of the run (one that Run_Inputs::Allow_Rewrite
// names under its own name excepted), no unit is free, the unit is taken, the target is already
// being written whole on another unit (a second writer of the same target) or the temporary
// file cannot be created new.
Io_Result Open_Temporary(std::string_view target, Form form, int& unit, std::optional<int> given_unit = std::nullopt);
// Closes the temporary file and renames it over target when writes_ok and the close succeeded;
// otherwise removes it. The result names the step that failed (a write, the close, the rename);
// on any failure the target is as it was and no temporary file is left. A unit that does not
// hold the temporary file of target is left alone (Not_Connected).
Io_Result Commit_Temporary(int unit, std::string_view target, bool writes_ok);
// Closes and removes the temporary file, leaving the target as it was.
void Abandon_Temporary(int unit, std::string_view target);

// A file that grows over a run and is complete when its unit is closed (a summary, a profile
// file): Open_Temporary on `unit`, and Close(unit) commits it, renaming it over target when no
// write on the unit failed. A run that ends before (killed) leaves the target as it was.
Io_Result Open_Whole_Unit(int unit, std::string_view target, Form form = Form::Formatted);

// A lock on a job's control file for the time of a run, so that a second run of the same job
// is refused instead of writing the same outputs at the same time: flock(2) on the file itself,
// no lock file made. A whole write that replaces the locked file hands the lock to the new file
// before the rename, so that the name stays locked. Empty when the lock is held, or when none
// can be taken (the file cannot be opened, which the job's reading will say, or the file system
// has no locks); otherwise the refusal ("the control file <name> is in use by another run of
// the job"). A lock held before on another file is let go first; the lock of the same file stays
// held.
std::string Lock_Job_File(std::string_view control_file);
void Unlock_Job_File();

// A lock on the folder of a file that a program writes in place for the whole of a session (a
// session's log), so that a second session of the program in that folder is refused instead of
// writing into the same file at the same time: flock(2) on the folder itself, no lock file made,
// held until the lock goes out of scope. Take gives an empty text when the lock is held (also
// when none can be taken: the folder cannot be opened, which the open of the file will say, or
// the file system has no locks); otherwise the refusal ("<file> is in use by another session in
// its folder"). Taken again, a lock held stays held.
class Folder_Lock {
public:
    Folder_Lock() = default;
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;
    ~Folder_Lock();

    std::string Take(std::string_view file);
    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// A file written whole: Open connects the temporary file, every write's outcome goes through
// Check, Commit renames the file over the target only when every write, the close and the rename
// succeeded. Going out of scope without Commit abandons the file. Failure() keeps the first
// failure (open, write, close or rename) for the caller's message.
class Whole_File {
public:
    Whole_File() = default;
    Whole_File(const Whole_File&) = delete;
    Whole_File& operator=(const Whole_File&) = delete;
    ~Whole_File() { Abandon(); }

    // False when the temporary file cannot be opened (see Open_Temporary).
    bool Open(std::string_view target, Form form = Form::Formatted, std::optional<int> unit = std::nullopt);
    // The unit of the temporary file, -1 when none is open.
    int Unit() const { return unit_; }
    const std::string& Target() const { return target_; }
    // Records the outcome of a write; a failed one makes Commit refuse.
    bool Check(const Io_Result& result) {
        if (!result.ok() && failure_.ok()) failure_ = result;
        return result.ok();
    }
    // True when the file now stands whole under the target's name.
    bool Commit();
    void Abandon();
    const Io_Result& Failure() const { return failure_; }

private:
    int unit_ = -1;
    std::string target_;
    Io_Result failure_;
};

}  // namespace runtime
