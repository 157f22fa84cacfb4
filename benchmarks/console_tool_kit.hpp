// What the benchmarks of the console tools share: a scratch folder that the run works in, and
// the console lines of a tool kept off the benchmark's own report.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/runtime/units.hpp"

namespace Benchmark_Support {

// A folder of its own under the temporary directory, entered on creation and removed (with what
// the run left there) at the end of the program. The tools read and write their files by
// relative names, as they do when a user starts them in a data folder.
class Scratch_Folder {
public:
    explicit Scratch_Folder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
          previous_(std::filesystem::current_path()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~Scratch_Folder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    Scratch_Folder(const Scratch_Folder&) = delete;
    Scratch_Folder& operator=(const Scratch_Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Enters the subfolder `name`, emptied first: a job that writes new files finds only what
    // it writes itself (opening a file that does not exist yet looks through the folder for a
    // name that differs in case only).
    void Enter_Empty(const std::string& name) const {
        const std::filesystem::path sub = path_ / name;
        std::filesystem::current_path(path_);
        std::filesystem::remove_all(sub);
        std::filesystem::create_directories(sub);
        std::filesystem::current_path(sub);
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Standard output sent to /dev/null while it lives: the progress lines a tool writes on its
// console would otherwise run through the benchmark's table.
class Quiet_Standard_Output {
public:
    Quiet_Standard_Output() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~Quiet_Standard_Output() {
        runtime::Flush(runtime::Output_Unit);
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    Quiet_Standard_Output(const Quiet_Standard_Output&) = delete;
    Quiet_Standard_Output& operator=(const Quiet_Standard_Output&) = delete;

private:
    int saved_ = -1;
};

}  // namespace Benchmark_Support
