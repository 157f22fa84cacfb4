// Files written whole through a temporary file and a rename.
#include "platform/runtime/whole_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units_internal.hpp"

namespace runtime {

namespace {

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

// The temporary file's name begins with the name of the file it replaces, cut where the whole
// name would pass the longest name a folder holds (NAME_MAX bytes), so that a file of a long
// name is written whole as any other.
std::string Temporary_Stem(const std::string& file_name) {
    constexpr std::size_t Longest = NAME_MAX - 1 - Random_Part_Length - Temporary_File_Ending.size();
    return file_name.substr(0, std::min(file_name.size(), Longest));
}

bool Is_Hexadecimal_Digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The temporary files that exist now, by their full names, in a table of fixed size that a
// terminating signal's handler can read: SIGTERM, SIGINT and SIGHUP remove them before the
// process ends by the signal, so that a run stopped during a whole write leaves no temporary
// file. A slot is free (0), being filled or emptied (1) or holds a name (2).
constexpr int Live_Temporary_Slots = 64;
struct Live_Temporary {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
Live_Temporary Live_Temporaries[Live_Temporary_Slots];

// Only calls that are safe in a signal handler: unlink, then the signal again with its default
// action (SA_RESETHAND has restored it), which ends the process as the signal would have.
extern "C" void Remove_Temporaries_And_End(int signal_number) {
    for (Live_Temporary& temporary : Live_Temporaries)
        if (temporary.state.load() == 2) ::unlink(temporary.path);
    ::raise(signal_number);
}

// The handler is set for the signals whose action is still the default one: a program that
// handles or ignores one (a window program, a run under nohup) keeps its own.
void Remove_Temporaries_On_Terminating_Signals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction now {};
            if (::sigaction(signal_number, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = Remove_Temporaries_And_End;
            sigfillset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signal_number, &action, nullptr);
        }
    });
}

std::string Full_Name(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

void Remember_Temporary(const std::string& temporary) {
    Remove_Temporaries_On_Terminating_Signals();
    const std::string full = Full_Name(temporary);
    if (full.size() >= PATH_MAX) return;
    for (Live_Temporary& slot : Live_Temporaries) {
        int free = 0;
        if (!slot.state.compare_exchange_strong(free, 1)) continue;
        std::memcpy(slot.path, full.c_str(), full.size() + 1);
        slot.state.store(2);
        return;
    }
}

void Forget_Temporary(const std::string& temporary) {
    const std::string full = Full_Name(temporary);
    for (Live_Temporary& slot : Live_Temporaries) {
        if (slot.state.load() != 2 || full != slot.path) continue;
        int held = 2;
        if (!slot.state.compare_exchange_strong(held, 1)) continue;
        slot.path[0] = '\0';
        slot.state.store(0);
        return;
    }
}

// Removes a temporary file the run created.
void Remove_Temporary(const std::string& temporary) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    Forget_Temporary(temporary);
}

// The lock on the job's control file (Lock_Job_File): its descriptor, -1 when none is held, and
// the process that took it (a child made by fork shares the descriptor, not the lock's holding).
std::mutex Job_Lock_Guard;
int Job_Lock_Descriptor = -1;
pid_t Job_Lock_Holder = -1;

bool Same_Inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A link that another user planted in a sticky folder that every user may write to (/tmp) is
// followed only by its owner or when the folder's owner owns it: the rule the system applies
// with fs.protected_symlinks set (Debian's default), applied here whatever the setting, so that
// a run as root there never writes its output over a file of root's that the link names.
bool Link_Not_Followed(const std::filesystem::path& link) {
    struct stat node {}, folder {};
    if (::lstat(link.c_str(), &node) != 0 || !S_ISLNK(node.st_mode)) return false;
    const std::filesystem::path parent = link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
    if (::stat(parent.c_str(), &folder) != 0 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return false;
    return node.st_uid != ::geteuid() && node.st_uid != folder.st_uid;
}

// The first link on the way to `path` that Link_Not_Followed refuses: a link the system follows
// there, in a folder of the path (a planted link `lk` of `lk/x.log` that leads to a folder of
// root's), at its end, or along the chain of links any of them leads to. budget counts the links
// followed, as the system bounds them; a way that passes it is left to the open, which fails.
std::optional<std::string> Refused_Link_On_Way(const std::filesystem::path& path, int& budget) {
    namespace fs = std::filesystem;
    fs::path at = path;
    for (;;) {
        fs::path walked;
        for (auto part = at.begin(); part != at.end() && std::next(part) != at.end(); ++part) {
            walked = walked.empty() ? *part : walked / *part;
            std::error_code ec;
            if (!fs::is_symlink(fs::symlink_status(walked, ec))) continue;
            if (Link_Not_Followed(walked)) return walked.string();
            const fs::path next = fs::read_symlink(walked, ec);
            if (ec || --budget < 0) return std::nullopt;
            const fs::path folder = next.is_absolute() ? next : walked.parent_path() / next;
            if (std::optional<std::string> refused = Refused_Link_On_Way(folder, budget)) return refused;
        }
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return std::nullopt;
        if (Link_Not_Followed(at)) return at.string();
        const fs::path next = fs::read_symlink(at, ec);
        if (ec || --budget < 0) return std::nullopt;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
}

std::string Planted_Link_Text(std::string_view target, std::string_view link) {
    return "cannot write " + Quoted_Input(target) + ": the link " + Quoted_Input(link) +
           " is another user's, in a sticky folder that anyone may write to: it is not followed";
}

// The file a whole write replaces: the target itself, or, when the target is a symbolic link,
// the file the chain of links ends at, so that the link stays a link and its file is
// rewritten. A chain that loops or runs longer than the system allows leaves the target. A link
// the system would not follow (Link_Not_Followed), at the target, down its chain or in a folder
// on the way, is not followed here either: refused_link receives it and the target is left.
std::string Written_Path(std::string_view target, std::string* refused_link = nullptr) {
    namespace fs = std::filesystem;
    fs::path path = System_File_Name(target);
    if (refused_link) {
        int budget = 40;
        if (std::optional<std::string> refused = Refused_Link_On_Way(path, budget)) {
            *refused_link = *refused;
            return path.string();
        }
    }
    std::error_code ec;
    for (int depth = 0; depth < 40; ++depth) {
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path.string();
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return System_File_Name(target);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return System_File_Name(target);
}

// Why a whole write of target is refused before anything is made: the target is an input of the
// run, a link on its way is one the system would not follow, or the file it replaces is one
// the process may not write (a result its owner made read-only: the rename would replace it
// all the same, where an open in place is refused). Nothing when the write may go on; written
// receives the file the write replaces.
std::optional<std::string> Whole_Write_Refusal(std::string_view target, std::string& written) {
    if (const std::optional<std::string> input = Input_Replaced_By(target)) return Output_Is_Input_Text(target, *input);
    std::string link;
    written = Written_Path(target, &link);
    if (!link.empty()) return Planted_Link_Text(target, link);
    struct stat file {};
    if (::stat(written.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
        ::faccessat(AT_FDCWD, written.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return "cannot write " + Quoted_Input(target) + ": it is write-protected";
    return std::nullopt;
}

// The temporary file (open on fd) takes the owner, group and mode of the file it replaces (a
// file without write permission for its group, or write-protected, stays so; a file that root
// rewrites in another user's folder stays that user's). The owner is given where the process
// may give it (root), the group where it may (a group of the user); the mode comes last, as a
// change of owner clears the set-user-ID bits.
void Keep_Owner_And_Mode(int fd, const std::string& written) {
    struct stat old {}, now {};
    if (::stat(written.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::fstat(fd, &now) != 0) return;
    if (old.st_uid != now.st_uid || old.st_gid != now.st_gid)
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_gid != now.st_gid) (void)::fchown(fd, uid_t(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// Whether the path, or the file its links lead to, is neither a regular file nor a folder.
bool Is_Node(const std::string& path) {
    struct stat node {};
    return ::stat(path.c_str(), &node) == 0 && !S_ISREG(node.st_mode) && !S_ISDIR(node.st_mode);
}

// A target that is neither a regular file nor a folder, itself or at the end of its links (a
// device such as /dev/null or /dev/full, a FIFO), is written into in place: a node is never
// removed nor replaced by a file. Nothing when the target is a regular file, a folder or is not
// there (the write goes through a temporary file); otherwise the descriptor opened for writing,
// or -1 with errno set. A FIFO that no process reads is not waited for: the open fails (ENXIO).
std::optional<int> Open_Node_In_Place(const std::string& path) {
    if (!Is_Node(path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode)) {
        // a regular file took the node's place meanwhile: it is written whole, as any is
        ::close(fd);
        return std::nullopt;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string Node_Open_Failure(std::string_view target, int error) {
    if (error == ENXIO) {
        struct stat node {};
        if (::stat(System_File_Name(target).c_str(), &node) == 0 && S_ISFIFO(node.st_mode))
            return detail::Fifo_Without_Reader_Text(target);
    }
    return Write_Failure_Text(target, error);
}

// Why the output of a whole write could not be opened: the node written in place, or the
// temporary file created beside the target.
std::string Output_Open_Failure(std::string_view target, bool in_place, int error) {
    if (in_place) return Node_Open_Failure(target, error);
    return "cannot create a temporary file beside " + Quoted_Input(target) + ": " + std::strerror(error);
}

// The lock of the job's control file goes to the file that replaces it (the temporary file,
// before the rename), so that the control file's name stays locked while the run goes on. The
// descriptor of the new lock, or -1 when the lock stays as it is.
int Lock_For_Replacement(const std::string& temporary, const std::string& written) {
    const std::lock_guard<std::mutex> hold(Job_Lock_Guard);
    struct stat locked {}, replaced {};
    if (Job_Lock_Descriptor < 0 || ::fstat(Job_Lock_Descriptor, &locked) != 0 || ::stat(written.c_str(), &replaced) != 0 ||
        !Same_Inode(locked, replaced))
        return -1;
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// After the rename the new file's lock is the job's (the old file's is let go); when the rename
// failed the old one stays.
void Take_Replacement_Lock(int fd, bool replaced) {
    if (fd < 0) return;
    if (!replaced) {
        ::close(fd);
        return;
    }
    const std::lock_guard<std::mutex> hold(Job_Lock_Guard);
    if (Job_Lock_Descriptor >= 0) ::close(Job_Lock_Descriptor);
    Job_Lock_Descriptor = fd;
}

}  // namespace

namespace detail {

std::optional<std::string> Planted_Link_Refusal(std::string_view path, std::string_view named) {
    std::string link;
    (void)Written_Path(path, &link);
    if (link.empty()) return std::nullopt;
    return Planted_Link_Text(named, link);
}

}  // namespace detail

void Remove_Temporary_Files() {
    for (Live_Temporary& slot : Live_Temporaries) {
        int held = 2;
        if (!slot.state.compare_exchange_strong(held, 1)) continue;
        ::unlink(slot.path);
        slot.path[0] = '\0';
        slot.state.store(0);
    }
}

std::vector<std::string> Temporary_Files_Of(std::string_view target) {
    namespace fs = std::filesystem;
    const fs::path written = Written_Path(target);
    const std::string stem = Temporary_Stem(written.filename().string()) + ".";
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
    const std::string file_name = std::filesystem::path(written).filename().string();
    detail::Report_File_Size_Limit_As_Write_Failure();
    // Created new under a fresh name: a file, link or folder that already has the name, which
    // the run did not create, is never opened, followed, written or removed; another name is
    // taken instead.
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        temporary = written.substr(0, written.size() - file_name.size()) + Temporary_Stem(file_name) + "." + Random_Part() +
                    std::string(Temporary_File_Ending);
        // The terminating signals wait while the file is created and entered in the table of
        // those the signal handler removes, so that no signal ends the process in between.
        sigset_t terminating, before;
        sigemptyset(&terminating);
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&terminating, signal_number);
        ::pthread_sigmask(SIG_BLOCK, &terminating, &before);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd >= 0) Remember_Temporary(temporary);
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        errno = error;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string Copy_File_Whole(std::string_view source, std::string_view target) {
    if (source.empty() || target.empty()) return "no file name given";
    const auto refused = [](std::string failure) {
        Record_Failed_Write(failure);
        return failure;
    };
    std::string written;
    if (std::optional<std::string> refusal = Whole_Write_Refusal(target, written)) return refused(std::move(*refusal));
    const std::string from = System_File_Name(source);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Input_Open_Failure(from);
    std::string temporary;
    const std::optional<int> node = Open_Node_In_Place(System_File_Name(target));
    const int out = node ? *node : Create_Temporary_File(target, temporary);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return refused(Output_Open_Failure(target, node.has_value(), error));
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
    if (failure.empty() && !node) Keep_Owner_And_Mode(out, written);
    if (::close(out) != 0 && failure.empty()) failure = Write_Failure_Text(target, errno);
    if (node) {
        if (!failure.empty()) Record_Failed_Write(failure);
        return failure;
    }
    if (failure.empty()) {
        const int lock = Lock_For_Replacement(temporary, written);
        const bool replaced = std::rename(temporary.c_str(), written.c_str()) == 0;
        const int error = errno;
        Take_Replacement_Lock(lock, replaced);
        if (replaced) {
            Forget_Temporary(temporary);
            return {};
        }
        failure = "cannot replace " + Quoted_Input(target) + ": " + std::strerror(error);
    }
    Remove_Temporary(temporary);
    Record_Failed_Write(failure);
    return failure;
}

Io_Result Open_Temporary(std::string_view target, Form form, int& unit, std::optional<int> given_unit) {
    unit = -1;
    // Every output that cannot be opened is a failed write of the run, said with its cause.
    const auto refused = [](std::string message) {
        Record_Failed_Write(message);
        return Io_Result{Io_Result::Open_Failed, std::move(message)};
    };
    if (target.empty()) return refused("no file name given");
    std::string written;
    if (std::optional<std::string> refusal = Whole_Write_Refusal(target, written)) return refused(std::move(*refusal));
    // Two writers of one node (two outputs sent to /dev/null) each write into it.
    if (!Is_Node(written))
        if (const int other = Unit_Writing(written); other >= 0)
            return Io_Result{Io_Result::Already_Connected, written + " is being written on unit " + std::to_string(other)};
    const int u = given_unit ? *given_unit : Free_Unit();
    if (u < 0) return refused("no free unit for " + written);
    if (u < Min_Unit || u > Max_Unit)
        return Io_Result{Io_Result::Bad_Unit, "unit " + std::to_string(u) + " outside " + std::to_string(Min_Unit) + " to " +
                                                  std::to_string(Max_Unit)};
    if (detail::Connected_Slot(u)) return Io_Result{Io_Result::Already_Connected, "unit " + std::to_string(u) + " is already connected"};
    std::string temporary;
    const std::optional<int> in_place = Open_Node_In_Place(System_File_Name(target));
    const int fd = in_place ? *in_place : Create_Temporary_File(target, temporary);
    if (fd < 0) {
        const int error = errno;
        return refused(Output_Open_Failure(target, in_place.has_value(), error));
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        if (!in_place) Remove_Temporary(temporary);
        return refused("cannot open " + Quoted_Input(in_place ? std::string(target) : temporary) + ": " + std::strerror(error));
    }
    Open_Options options;
    options.status = Status::New;
    options.access = Access::Write;
    options.form = form;
    detail::Connect_Stream(u, file, in_place ? System_File_Name(target) : temporary, options, written);
    detail::Connected_Slot(u)->in_place = in_place.has_value();
    unit = u;
    return {};
}

Io_Result Open_Whole_Unit(int unit, std::string_view target, Form form) {
    int got = -1;
    const Io_Result opened = Open_Temporary(target, form, got, unit);
    if (opened.ok()) detail::Connected_Slot(got)->commit_on_close = true;
    return opened;
}

namespace {

// Closes the unit that writes `written` whole and puts the file in place: the temporary file is
// renamed over the file it replaces when every write (writes_ok and the unit's own), the close
// and the rename succeeded, otherwise removed; a node written in place is only closed.
Io_Result Commit_Slot(int unit, std::string_view target, bool writes_ok) {
    detail::Unit_Slot& slot = *detail::Connected_Slot(unit);
    const std::string temporary = slot.name, written = slot.replaces;
    const bool in_place = slot.in_place;
    slot.commit_on_close = false;
    // The buffered end goes out before the owner and mode are given; a failure there (a full
    // disk) is a failed write as any other, and the file is not put in place.
    writes_ok = writes_ok && !slot.write_failed;
    slot.committing = true;
    Io_Result flushed;
    if (writes_ok && !in_place) {
        if (std::fflush(slot.file) == 0) Keep_Owner_And_Mode(::fileno(slot.file), written);
        else flushed = Write_Failure(unit, errno);
    }
    const Io_Result closed = Close(unit);
    Io_Result result;
    if (!flushed.ok()) {
        result = flushed;
    } else if (!writes_ok) {
        result = Io_Result{Io_Result::Io_Failure, "a write to " + Quoted_Input(target) + " failed"};
    } else if (!closed.ok()) {
        result = closed;
    } else if (in_place) {
        return result;
    } else {
        const int lock = Lock_For_Replacement(temporary, written);
        std::error_code ec;
        std::filesystem::rename(temporary, written, ec);
        Take_Replacement_Lock(lock, !ec);
        if (!ec) {
            Forget_Temporary(temporary);
            return result;
        }
        result = Io_Result{Io_Result::Rename_Failed, "cannot replace " + Quoted_Input(target) + ": " + ec.message()};
        Record_Failed_Write(result.message);
    }
    if (!in_place) Remove_Temporary(temporary);
    return result;
}

}  // namespace

namespace detail {

void Remove_Abandoned_Temporary(const std::string& temporary) { Remove_Temporary(temporary); }

Io_Result Commit_Whole_Unit(int unit) {
    const Unit_Slot* slot = Connected_Slot(unit);
    if (!slot) return {};
    const std::string target = slot->replaces;
    return Commit_Slot(unit, target, true);
}

}  // namespace detail

Io_Result Commit_Temporary(int unit, std::string_view target, bool writes_ok) {
    const std::string written = Written_Path(target);
    if (!Held_Temporary(unit, written))
        return Io_Result{Io_Result::Not_Connected, "unit " + std::to_string(unit) + " does not hold a temporary file of " + written};
    return Commit_Slot(unit, target, writes_ok);
}

void Abandon_Temporary(int unit, std::string_view target) {
    const std::optional<std::string> temporary = Held_Temporary(unit, Written_Path(target));
    if (!temporary) return;
    // Closed without its commit, the unit's temporary file goes with it (Close).
    detail::Connected_Slot(unit)->commit_on_close = false;
    Close(unit);
}

std::string Lock_Job_File(std::string_view control_file) {
    const std::string path = System_File_Name(control_file);
    {
        // The lock of this very file, taken before, stays held: letting it go would let another
        // run take it in between.
        const std::lock_guard<std::mutex> hold(Job_Lock_Guard);
        struct stat locked {}, named {};
        if (Job_Lock_Descriptor >= 0 && Job_Lock_Holder == ::getpid() && ::fstat(Job_Lock_Descriptor, &locked) == 0 &&
            ::stat(path.c_str(), &named) == 0 && Same_Inode(locked, named))
            return {};
    }
    Unlock_Job_File();
    // A file that was replaced between its open and its lock (by the rewrite of another run) is
    // opened again, so that the lock held is the lock of the file under the name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return {};  // the job's reading says why
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return {};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            // a file system without locks: the run goes on without one
            if (error != EWOULDBLOCK) return {};
            return "the control file " + Quoted_Input(control_file) + " is in use by another run of the job";
        }
        if (::stat(path.c_str(), &named) == 0 && Same_Inode(opened, named)) {
            const std::lock_guard<std::mutex> hold(Job_Lock_Guard);
            Job_Lock_Descriptor = fd;
            Job_Lock_Holder = ::getpid();
            return {};
        }
        ::close(fd);
    }
    return {};
}

void Unlock_Job_File() {
    const std::lock_guard<std::mutex> hold(Job_Lock_Guard);
    if (Job_Lock_Descriptor >= 0) ::close(Job_Lock_Descriptor);
    Job_Lock_Descriptor = -1;
}

Folder_Lock::~Folder_Lock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::string Folder_Lock::Take(std::string_view file) {
    if (descriptor_ >= 0) return {};
    const std::filesystem::path folder = std::filesystem::path(System_File_Name(file)).parent_path();
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) return {};
        return Quoted_Input(file) + " is in use by another session in its folder";
    }
    descriptor_ = fd;
    return {};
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
