// Files written whole through a temporary file and a rename.
#include "library/export/file_output.hpp"

#include <filesystem>
#include <system_error>

namespace LTMD_File_Output {

bool Whole_File::Open(std::string_view target, runtime::Form form) {
    // An output still open is dropped first, so one object never holds two temporary files. The
    // target itself is not touched until Commit.
    Abandon();
    failed_ = false;
    const int unit = runtime::Free_Unit();
    if (unit < 0 || target.empty()) return false;
    target_.assign(target);
    temporary_ = target_ + ".tmp";
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    options.form = form;
    if (!runtime::Open(unit, temporary_, options).ok()) {
        target_.clear();
        temporary_.clear();
        return false;
    }
    unit_ = unit;
    return true;
}

bool Whole_File::Commit() {
    if (unit_ < 0) return false;
    const bool closed = runtime::Close(unit_).ok();
    unit_ = -1;
    std::error_code ec;
    // The rename needs a successful close and no recorded write failure. Otherwise the temporary
    // file is removed and an earlier target stays as it was.
    if (closed && !failed_) {
        std::filesystem::rename(temporary_, target_, ec);
        if (!ec) {
            temporary_.clear();
            target_.clear();
            return true;
        }
    }
    std::filesystem::remove(temporary_, ec);
    temporary_.clear();
    target_.clear();
    return false;
}

// unit_ below 0 means nothing is open, so a call after Commit or a second call does nothing.
void Whole_File::Abandon() {
    if (unit_ < 0) return;
    runtime::Close(unit_);
    unit_ = -1;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    temporary_.clear();
    target_.clear();
}

}  // namespace LTMD_File_Output
