// Writing and reading whole files, scratch directories, and scratch report files on a unit, for
// tests that compare written output with fixtures.
#pragma once

#include <filesystem>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace test_support {

// The bytes of a file as they stand (empty when it cannot be read).
inline std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True when no temporary file of a whole write of target is left beside it (the names the
// run-time gives them; a user's file that only looks like one does not count).
inline bool No_Temporary_Files(const std::filesystem::path& target) {
    return runtime::Temporary_Files_Of(target.string()).empty();
}

// Makes path a FIFO that no program writes to (its folder first) and runs read; true when read
// came back within the given seconds. A reader still waiting on the FIFO is let go (its write
// end is opened and closed, which gives it an empty file), so the test ends either way.
inline bool Returns_Beside_Fifo(const std::filesystem::path& path, const std::function<void()>& read,
                                double seconds = 5.0) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    if (::mkfifo(path.c_str(), 0600) != 0) return false;
    std::future<void> done = std::async(std::launch::async, read);
    const bool soon = done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    std::filesystem::remove(path);
    return soon;
}

// Writes the text as the whole file, making its folder first when the path names one.
inline void Write_File(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a text as std::getline gives them: split at each '\n' (a '\r' before it stays),
// a last line without one included, no empty line after a final '\n'.
inline std::vector<std::string> Split_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a file as Split_Lines gives them (none when it cannot be read).
inline std::vector<std::string> Read_Lines(const std::filesystem::path& path) { return Split_Lines(Read_File(path)); }

// Replaces the first `from` in `text` by `to`; false (and `text` as it was) when it has none.
inline bool Replace_First(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The line with its blank-separated word `index` (0-based) replaced by `value`, right-aligned
// in the columns the word and the blanks before it held, as the fixed columns of a control
// file's rows are; a value too wide for them takes one blank before it. The line as it was
// when it has no such word.
inline std::string Replace_Word(const std::string& line, std::size_t index, const std::string& value) {
    std::size_t start = 0, end = 0;  // the columns of the word and the blanks before it
    for (std::size_t word = 0;; ++word) {
        const std::size_t begin = line.find_first_not_of(' ', end);
        if (begin == std::string::npos) return line;
        start = end;
        end = line.find(' ', begin);
        if (end == std::string::npos) end = line.size();
        if (word == index) break;
    }
    const std::size_t width = end - start;
    const std::string field = value.size() < width ? std::string(width - value.size(), ' ') + value : " " + value;
    return line.substr(0, start) + field + line.substr(end);
}

// A fresh directory "refinora_<name>" in the temporary directory, removed with all it holds when
// the object goes. With enter, it is the current directory while the object lives (the files a
// routine names without a directory land in it).
class Scratch_Directory {
public:
    explicit Scratch_Directory(const std::string& name, bool enter = false)
        // The process number keeps two runs of the same test (two build trees) apart.
        : dir_(std::filesystem::temp_directory_path() / ("refinora_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (enter) {
            old_ = std::filesystem::current_path();
            std::filesystem::current_path(dir_);
        }
    }
    ~Scratch_Directory() {
        std::error_code ec;
        if (!old_.empty()) std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch_Directory(const Scratch_Directory&) = delete;
    Scratch_Directory& operator=(const Scratch_Directory&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};

// A unit connected for writing to a scratch file in the temporary directory (named by the
// process too: ctest runs the tests of one program side by side); Output() closes the unit
// and returns what was written. The file goes when the object does.
class Report_File {
public:
    Report_File(int unit, const std::string& name)
        : unit_(unit),
          path_(std::filesystem::temp_directory_path() /
                ("refinora_" + name + "_" + std::to_string(::getpid()) + ".txt")) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        opened_ = runtime::Open(unit_, path_.string(), options).ok();
    }
    ~Report_File() {
        runtime::Close(unit_);
        std::filesystem::remove(path_);
    }
    Report_File(const Report_File&) = delete;
    Report_File& operator=(const Report_File&) = delete;

    bool opened() const { return opened_; }
    std::string Output() {
        runtime::Close(unit_);
        return Read_File(path_);
    }

private:
    int unit_;
    std::filesystem::path path_;
    bool opened_ = false;
};

// While it lives, the process's soft limit of the resource is the value given (the limit before
// comes back at its end). active() is false when the limit could not be set.
class Lowered_Limit {
public:
    Lowered_Limit(int resource, rlim_t value) : resource_(resource) {
        if (::getrlimit(resource_, &before_) != 0) return;
        rlimit lowered = before_;
        lowered.rlim_cur = value;
        set_ = ::setrlimit(resource_, &lowered) == 0;
    }
    ~Lowered_Limit() { Restore(); }
    Lowered_Limit(const Lowered_Limit&) = delete;
    Lowered_Limit& operator=(const Lowered_Limit&) = delete;
    bool active() const { return set_; }

protected:
    // The limit before, back now (once).
    void Restore() {
        if (set_) ::setrlimit(resource_, &before_);
        set_ = false;
    }

private:
    int resource_;
    rlimit before_{};
    bool set_ = false;
};

// While it lives, every write into a regular file fails as on a full disk: the process's file-size
// limit is 0 (files can still be created, renamed and removed), and the signal that limit sends
// is ignored, so that the write reports the failure (EFBIG) to the code under test. With room,
// a file may grow to that many bytes and a write past them fails (a disk that fills up).
class Failing_Writes : public Lowered_Limit {
public:
    explicit Failing_Writes(std::size_t room = 0) : Lowered_Limit(RLIMIT_FSIZE, static_cast<rlim_t>(room)) {
        std::signal(SIGXFSZ, SIG_IGN);
    }
    // Standard output sent to a file fails too while the limit holds: the error marks of its
    // streams go with the limit, so that the tests after this one still write to the screen.
    ~Failing_Writes() {
        Restore();
        std::clearerr(stdout);
        std::cout.clear();
    }
};

// While it lives, no file can be opened or created: the process's limit on open descriptors is
// the lowest one free, so every new open fails (EMFILE) as when a file cannot be created, while the
// files already open stay usable. Keep its scope to the call under test, and to calls that write
// files rather than the screen: the undefined-behaviour checker of a sanitizer build needs a
// descriptor of its own to check a virtual call it has not seen yet, and reports one it cannot.
class Failing_Opens : public Lowered_Limit {
public:
    Failing_Opens() : Lowered_Limit(RLIMIT_NOFILE, Lowest_Free_Descriptor()) {}

private:
    static rlim_t Lowest_Free_Descriptor() {
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowest < 0) return RLIM_INFINITY;
        ::close(lowest);
        return static_cast<rlim_t>(lowest);
    }
};

}  // namespace test_support
