// Input files: the reasons an input cannot be read, one file under two names, and the inputs
// of a run that no write may replace.
#include "platform/runtime/input_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/runtime/units.hpp"

namespace runtime {

namespace {

namespace fs = std::filesystem;

// The set the run-time consults: the innermost living one of the calling thread, so that a
// job on its own thread guards its own inputs.
constinit thread_local Run_Inputs* installed = nullptr;

// The reason the system gives for a file it cannot open for reading.
std::string Read_Refusal(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    switch (errno) {
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT: return "not found";
    case EISDIR: return "is a directory";
    case ENAMETOOLONG: return "name too long";
    default: return std::error_code(errno, std::generic_category()).message();
    }
}

}  // namespace

std::string Quoted_Input(std::string_view text) {
    if (text.size() <= Quoted_Input_Length) return std::string(text);
    constexpr std::size_t tail = 20;
    const std::size_t head = Quoted_Input_Length - tail - 5;
    return std::string(text.substr(0, head)) + " ... " + std::string(text.substr(text.size() - tail)) + " (" +
           std::to_string(text.size()) + " characters)";
}

std::string Input_File_Problem(std::string_view path) {
    if (path.empty()) return "no file name given";
    const std::string name = System_File_Name(path);
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (ec == std::errc::filename_too_long) return "name too long";
    if (fs::is_directory(status)) return "is a directory";
    const std::optional<std::string> existing = Resolve_File_Name(path);
    if (!existing) {
        // a folder on the way that cannot be searched hides the file from us
        if (ec == std::errc::permission_denied) return "permission denied";
        return "not found";
    }
    if (std::string refusal = Read_Refusal(*existing); !refusal.empty()) return refusal;
    if (fs::is_regular_file(*existing, ec) && fs::file_size(*existing, ec) == 0 && !ec) return "empty";
    return {};
}

std::string Output_File_Problem(std::string_view path) {
    if (path.empty()) return "no file name given";
    if (const std::optional<std::string> input = Input_Written_By(path)) return Output_Is_Input_Text(path, *input);
    const fs::path name = System_File_Name(path);
    std::error_code ec;
    if (fs::is_directory(name, ec)) return "is a directory";
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "no such folder";
    if (fs::exists(name, ec)) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
        if (errno == ENXIO && fs::is_fifo(name, ec)) return "it is a FIFO that no process reads";
        return errno == EACCES || errno == EPERM ? "permission denied" : std::error_code(errno, std::generic_category()).message();
    }
    return ::access(folder.c_str(), W_OK) == 0 ? std::string() : "permission denied";
}

std::string Input_Open_Failure(std::string_view looked_for, std::string_view typed) {
    std::string problem = Input_File_Problem(looked_for);
    if (problem.empty()) problem = "cannot be opened";
    std::string text;
    if (!typed.empty() && typed != looked_for)
        text = Quoted_Input(typed) + " (looked for " + Quoted_Input(looked_for) + ")";
    else
        text = Quoted_Input(looked_for);
    return text + ": " + problem;
}

std::optional<long long> First_Line_Longer_Than(std::string_view path, std::size_t limit) {
    const std::optional<std::string> existing = Resolve_File_Name(path);
    if (!existing) return std::nullopt;
    std::FILE* file = std::fopen(existing->c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<char> buffer(std::size_t(1) << 16);
    long long line = 1;
    std::size_t length = 0;  // characters of the current line so far, a last CR included
    bool last_cr = false;    // the last of them is a CR, which an LF would make the line's end
    const auto too_long = [&] { return length - (last_cr ? 1 : 0) > limit; };
    std::optional<long long> found;
    for (std::size_t got; !found && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                if (too_long()) break;
                ++line;
                length = 0;
                last_cr = false;
                continue;
            }
            ++length;
            last_cr = buffer[i] == '\r';
            if (length > limit + 1) break;
        }
        if (too_long()) found = line;
    }
    if (!found && too_long()) found = line;
    std::fclose(file);
    return found;
}

bool Same_File(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    // Each name is taken as the system finds it, the name as written first ("\\" is a character
    // of a name here, as well as a separator), and existing files are compared by device and
    // inode.
    std::error_code ec;
    const std::optional<std::string> ra = Resolve_File_Name(a), rb = Resolve_File_Name(b);
    if (ra && rb) {
        const bool same = fs::equivalent(*ra, *rb, ec);
        if (!ec) return same;
    }
    // names of files that do not exist (yet): one file when they name one place
    const fs::path pa = fs::absolute(ra ? fs::path(*ra) : fs::path(System_File_Name(a)), ec).lexically_normal();
    const fs::path pb = fs::absolute(rb ? fs::path(*rb) : fs::path(System_File_Name(b)), ec).lexically_normal();
    return !ec && pa == pb;
}

std::string Output_Is_Input_Text(std::string_view output, std::string_view input) {
    return "the output " + Quoted_Input(output) + " is the input file " + Quoted_Input(input) +
           ": it is not written over";
}

Run_Inputs::Run_Inputs() : outer_(installed) { installed = this; }

Run_Inputs::~Run_Inputs() {
    // sets end in the reverse order of their start; one that ends out of turn leaves the rest
    if (installed == this) installed = outer_;
}

// An input is kept by the name the reader opened it by, as written: the name with "\\" read as a
// separator may be another file or none.
void Run_Inputs::Add(std::string_view path) {
    if (path.empty()) return;
    const std::string name(path);
    if (std::find(files_.begin(), files_.end(), name) == files_.end()) files_.push_back(name);
}

void Run_Inputs::Allow_Rewrite(std::string_view path) {
    if (path.empty()) return;
    Add(path);
    const std::string name(path);
    if (std::find(rewritten_.begin(), rewritten_.end(), name) == rewritten_.end()) rewritten_.push_back(name);
}

std::optional<std::string> Run_Inputs::Input_Written_By(std::string_view output) const {
    for (const std::string& input : files_)
        if (Same_File(output, input)) return input;
    return std::nullopt;
}

std::optional<std::string> Run_Inputs::Input_Replaced_By(std::string_view output) const {
    std::error_code ec;
    const fs::path place = fs::absolute(System_File_Name(output), ec).lexically_normal();
    for (const std::string& input : files_) {
        if (!Same_File(output, input)) continue;
        const bool rewritten = std::find(rewritten_.begin(), rewritten_.end(), input) != rewritten_.end();
        if (rewritten && !ec && fs::absolute(System_File_Name(input), ec).lexically_normal() == place) continue;
        return input;
    }
    return std::nullopt;
}

std::optional<std::string> Input_Written_By(std::string_view output) {
    for (const Run_Inputs* set = installed; set; set = set->Outer())
        if (std::optional<std::string> input = set->Input_Written_By(output)) return input;
    return std::nullopt;
}

std::optional<std::string> Input_Replaced_By(std::string_view output) {
    for (const Run_Inputs* set = installed; set; set = set->Outer())
        if (std::optional<std::string> input = set->Input_Replaced_By(output)) return input;
    return std::nullopt;
}

void Add_Run_Input(std::string_view path) {
    if (installed) installed->Add(path);
}

void Add_Rewritten_Run_Input(std::string_view path) {
    if (installed) installed->Allow_Rewrite(path);
}

}  // namespace runtime
