// A folder of the process's own, for files a routine must write but the user never asked for.
#pragma once

#include <filesystem>

namespace runtime {

// Creates a new folder, readable only by the user, under the system's temporary folder ($TMPDIR,
// else /tmp); the folder and everything in it are removed when the object goes out of scope.
// Ok() is false when the folder could not be created (path() is then empty).
class Private_Folder {
public:
    Private_Folder();
    ~Private_Folder();
    Private_Folder(const Private_Folder&) = delete;
    Private_Folder& operator=(const Private_Folder&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace runtime
