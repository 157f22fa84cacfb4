// Files written whole through a temporary file and a rename.
#include "platform/runtime/whole_file.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/input_files.hpp"

namespace runtime {

namespace {

std::string Forward_Slashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The unit connected to the named file, or -1.
int Unit_Writing(const std::string& name) {
    for (int unit = Min_Unit; unit <= Max_Unit; ++unit)
        if (Connected_Name(unit) == name) return unit;
    return -1;
}

bool Holds(int unit, const std::string& temporary) { return Connected_Name(unit) == temporary; }

void Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The file a whole write replaces: the target itself, or, when the target is a symbolic link,
// the file the chain of links ends at, so that the link stays a link and its file is
// rewritten. A chain that loops or runs longer than the system allows leaves the target.
std::string Written_Path(std::string_view target) {
    namespace fs = std::filesystem;
    fs::path path = Forward_Slashes(target);
    std::error_code ec;
    for (int depth = 0; depth < 40; ++depth) {
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path.string();
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return Forward_Slashes(target);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return Forward_Slashes(target);
}

// The temporary file takes the mode of the file it replaces (a file without write permission
// for its group, or write-protected, stays so).
void Keep_Mode(const std::string& temporary, const std::string& written) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status old = fs::status(written, ec);
    if (ec || !fs::is_regular_file(old)) return;
    fs::permissions(temporary, old.permissions(), fs::perm_options::replace, ec);
}

}  // namespace

std::string Temporary_File_Name(std::string_view target) { return Forward_Slashes(target) + ".tmp"; }

Io_Result Open_Temporary(std::string_view target, Form form, int& unit, std::optional<int> given_unit) {
    unit = -1;
    if (target.empty()) return Io_Result{Io_Result::Open_Failed, "no file name given"};
    if (const std::optional<std::string> input = Input_Written_By(target))
        return Io_Result{Io_Result::Open_Failed, Output_Is_Input_Text(target, *input)};
    const std::string temporary = Temporary_File_Name(Written_Path(target));
    if (const int other = Unit_Writing(temporary); other >= 0)
        return Io_Result{Io_Result::Already_Connected, temporary + " is being written on unit " + std::to_string(other)};
    const int u = given_unit ? *given_unit : Free_Unit();
    if (u < 0) return Io_Result{Io_Result::Open_Failed, "no free unit for " + temporary};
    Open_Options options;
    options.status = Status::Replace;
    options.access = Access::Write;
    options.form = form;
    Io_Result result = Open(u, temporary, options);
    if (result.ok()) unit = u;
    return result;
}

Io_Result Commit_Temporary(int unit, std::string_view target, bool writes_ok) {
    const std::string written = Written_Path(target);
    const std::string temporary = Temporary_File_Name(written);
    if (!Holds(unit, temporary))
        return Io_Result{Io_Result::Not_Connected, "unit " + std::to_string(unit) + " does not hold " + temporary};
    const Io_Result closed = Close(unit);
    Io_Result result;
    if (!writes_ok) {
        result = Io_Result{Io_Result::Io_Failure, "a write to " + temporary + " failed"};
    } else if (!closed.ok()) {
        result = closed;
    } else {
        Keep_Mode(temporary, written);
        std::error_code ec;
        std::filesystem::rename(temporary, written, ec);
        if (!ec) return result;
        result = Io_Result{Io_Result::Rename_Failed, "cannot rename " + temporary + ": " + ec.message()};
    }
    Remove(temporary);
    return result;
}

void Abandon_Temporary(int unit, std::string_view target) {
    const std::string temporary = Temporary_File_Name(Written_Path(target));
    if (!Holds(unit, temporary)) return;
    Close(unit);
    Remove(temporary);
}

bool Whole_File::Open(std::string_view target, Form form, std::optional<int> unit) {
    Abandon();
    failure_ = {};
    target_.assign(target);
    failure_ = Open_Temporary(target_, form, unit_, unit);
    return failure_.ok();
}

bool Whole_File::Commit() {
    if (unit_ < 0) {
        if (failure_.ok()) failure_ = Io_Result{Io_Result::Not_Connected, "no file open for " + target_};
        return false;
    }
    const Io_Result result = Commit_Temporary(unit_, target_, failure_.ok());
    unit_ = -1;
    return Check(result);
}

void Whole_File::Abandon() {
    if (unit_ < 0) return;
    Abandon_Temporary(unit_, target_);
    unit_ = -1;
}

}  // namespace runtime
