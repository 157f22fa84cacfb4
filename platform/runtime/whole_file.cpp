// Files written whole through a temporary file and a rename.
#include "platform/runtime/whole_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units_internal.hpp"

namespace runtime {

namespace {

std::string Forward_Slashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The unit writing a temporary file that replaces `written`, or -1.
int Unit_Writing(const std::string& written) {
    for (int unit = Min_Unit; unit <= Max_Unit; ++unit)
        if (const detail::Unit_Slot* slot = detail::Connected_Slot(unit); slot && slot->replaces == written) return unit;
    return -1;
}

// The temporary file the unit writes for `written`, when it writes one.
std::optional<std::string> Held_Temporary(int unit, const std::string& written) {
    const detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot || slot->replaces.empty() || slot->replaces != written) return std::nullopt;
    return slot->name;
}

// The random part of a temporary file's name: 8 hexadecimal digits.
constexpr std::size_t Random_Part_Length = 8;

std::string Random_Part() {
    std::uint32_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        // No random bytes to be had (an early boot): the clock, the process and a counter still
        // give each attempt another name; O_EXCL keeps any name that is taken safe.
        static std::atomic<std::uint32_t> counter{0};
        bits = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint32_t>(::getpid()) << 16) ^ counter.fetch_add(0x9e3779b9u);
    }
    char text[Random_Part_Length + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(bits));
    return text;
}

bool Is_Hexadecimal_Digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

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

std::vector<std::string> Temporary_Files_Of(std::string_view target) {
    namespace fs = std::filesystem;
    const fs::path written = Written_Path(target);
    const std::string stem = written.filename().string() + ".";
    const fs::path folder = written.has_parent_path() ? written.parent_path() : fs::path(".");
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != stem.size() + Random_Part_Length + Temporary_File_Ending.size() || !name.starts_with(stem) ||
            !name.ends_with(Temporary_File_Ending))
            continue;
        const std::string_view part = std::string_view(name).substr(stem.size(), Random_Part_Length);
        if (std::all_of(part.begin(), part.end(), Is_Hexadecimal_Digit))
            found.push_back((written.has_parent_path() ? (folder / name) : fs::path(name)).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

int Create_Temporary_File(std::string_view target, std::string& temporary) {
    const std::string written = Written_Path(target);
    detail::Report_File_Size_Limit_As_Write_Failure();
    // Created new under a fresh name: a file, link or folder that already has the name, which
    // the run did not create, is never opened, followed, written or removed; another name is
    // taken instead.
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        temporary = written + "." + Random_Part() + std::string(Temporary_File_Ending);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string Copy_File_Whole(std::string_view source, std::string_view target) {
    if (source.empty() || target.empty()) return "no file name given";
    if (const std::optional<std::string> input = Input_Replaced_By(target)) return Output_Is_Input_Text(target, *input);
    const std::string from = Forward_Slashes(source);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Input_Open_Failure(from);
    std::string temporary;
    const int out = Create_Temporary_File(target, temporary);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return "cannot create a temporary file beside " + Quoted_Input(target) + ": " + std::strerror(error);
    }
    std::string failure;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failure = "cannot read " + Quoted_Input(from) + ": " + std::strerror(errno);
            break;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got && failure.empty();) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) failure = Write_Failure_Text(target, errno);
            else done += put;
        }
        if (!failure.empty()) break;
    }
    ::close(in);
    if (::close(out) != 0 && failure.empty()) failure = Write_Failure_Text(target, errno);
    const std::string written = Written_Path(target);
    if (failure.empty()) {
        Keep_Mode(temporary, written);
        if (std::rename(temporary.c_str(), written.c_str()) == 0) return {};
        failure = "cannot replace " + Quoted_Input(target) + ": " + std::strerror(errno);
    }
    Remove(temporary);
    Record_Failed_Write(failure);
    return failure;
}

Io_Result Open_Temporary(std::string_view target, Form form, int& unit, std::optional<int> given_unit) {
    unit = -1;
    if (target.empty()) return Io_Result{Io_Result::Open_Failed, "no file name given"};
    if (const std::optional<std::string> input = Input_Replaced_By(target))
        return Io_Result{Io_Result::Open_Failed, Output_Is_Input_Text(target, *input)};
    const std::string written = Written_Path(target);
    if (const int other = Unit_Writing(written); other >= 0)
        return Io_Result{Io_Result::Already_Connected, written + " is being written on unit " + std::to_string(other)};
    const int u = given_unit ? *given_unit : Free_Unit();
    if (u < 0) return Io_Result{Io_Result::Open_Failed, "no free unit for " + written};
    if (u < Min_Unit || u > Max_Unit)
        return Io_Result{Io_Result::Bad_Unit, "unit " + std::to_string(u) + " outside " + std::to_string(Min_Unit) + " to " +
                                                  std::to_string(Max_Unit)};
    if (detail::Connected_Slot(u)) return Io_Result{Io_Result::Already_Connected, "unit " + std::to_string(u) + " is already connected"};
    std::string temporary;
    const int fd = Create_Temporary_File(target, temporary);
    if (fd < 0)
        return Io_Result{Io_Result::Open_Failed,
                         "cannot create a temporary file beside " + Quoted_Input(target) + ": " + std::strerror(errno)};
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        Remove(temporary);
        return Io_Result{Io_Result::Open_Failed, "cannot open " + Quoted_Input(temporary) + ": " + std::strerror(error)};
    }
    Open_Options options;
    options.status = Status::New;
    options.access = Access::Write;
    options.form = form;
    detail::Connect_Stream(u, file, temporary, options, written);
    unit = u;
    return {};
}

Io_Result Commit_Temporary(int unit, std::string_view target, bool writes_ok) {
    const std::string written = Written_Path(target);
    const std::optional<std::string> temporary = Held_Temporary(unit, written);
    if (!temporary)
        return Io_Result{Io_Result::Not_Connected, "unit " + std::to_string(unit) + " does not hold a temporary file of " + written};
    const Io_Result closed = Close(unit);
    Io_Result result;
    if (!writes_ok) {
        result = Io_Result{Io_Result::Io_Failure, "a write to " + Quoted_Input(target) + " failed"};
    } else if (!closed.ok()) {
        result = closed;
    } else {
        Keep_Mode(*temporary, written);
        std::error_code ec;
        std::filesystem::rename(*temporary, written, ec);
        if (!ec) return result;
        result = Io_Result{Io_Result::Rename_Failed, "cannot replace " + Quoted_Input(target) + ": " + ec.message()};
        Record_Failed_Write(result.message);
    }
    Remove(*temporary);
    return result;
}

void Abandon_Temporary(int unit, std::string_view target) {
    const std::optional<std::string> temporary = Held_Temporary(unit, Written_Path(target));
    if (!temporary) return;
    Close(unit);
    Remove(*temporary);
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
