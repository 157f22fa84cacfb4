// File units: the table of connected files, opening, closing and line records.
#include "platform/runtime/units.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/folder_listing.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/unit_table.hpp"
#include "platform/runtime/units_internal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <mutex>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/runtime/input_files.hpp"

namespace runtime {

namespace {

namespace fs = std::filesystem;

// The process's table, built at first use (so that units opened while other statics are
// built find it) and never destroyed: the C library flushes its streams at the program's end.
Unit_Table& Process_Unit_Table() {
    static Unit_Table* const table = new Unit_Table;
    return *table;
}

// The table of the thread's innermost scope; nullptr: the process's.
constinit thread_local Unit_Table* Installed_Table = nullptr;

// Numbers of the connections over the run, shared by every table so that none is given twice.
std::atomic<unsigned long long> Connections{0};

std::array<detail::Unit_Slot, Max_Unit + 1>& unit_table() { return Current_Unit_Table().slot_table->slot; }

bool Valid_Unit(int unit) { return unit >= Min_Unit && unit <= Max_Unit; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Regular_File_Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

// Whether an entry's name is `wanted` (lower case) in any case, compared in place.
bool Same_Name(std::string_view name, std::string_view wanted) {
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(wanted[i])) return false;
    return true;
}

// Calls `each` with the names of the folder's entries (not "." and ".."), in the order the
// system gives them, until it returns true. Read with the system's own calls: a folder of
// thousands of entries (a program folder) is gone through without a path or a name being built
// for each entry.
template <class Each>
void For_Each_Entry_Name(const fs::path& folder, Each each) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (each(name)) break;
    }
    closedir(listing);
}

// The folder listings kept while a Folder_Listing_Scope is open on this thread: per folder as
// searched, the names of its entries in the order the system gave them, each ended by a NUL
// (none for a path that is no folder).
struct Kept_Listings {
    int scopes = 0;
    std::vector<std::pair<std::string, std::string>> folders;
};
constinit thread_local Kept_Listings* Listings = nullptr;

// The listing of the folder, read once per scope.
const std::string& Kept_Listing(const fs::path& scan_dir) {
    for (const auto& [folder, names] : Listings->folders)
        if (folder == scan_dir.native()) return names;
    std::string names;
    For_Each_Entry_Name(scan_dir, [&](std::string_view name) {
        names.append(name);
        names.push_back('\0');
        return false;
    });
    return Listings->folders.emplace_back(scan_dir.native(), std::move(names)).second;
}

void Drop_Kept_Listings() {
    if (Listings) Listings->folders.clear();
}

// The case-insensitive match of the last component of `path` in its directory: the first entry
// of the folder, in the system's order, that is no folder and has that name in any case.
std::optional<std::string> Case_Insensitive_Match(const fs::path& path) {
    const fs::path dir = path.parent_path();
    const fs::path scan_dir = dir.empty() ? fs::path(".") : dir;
    const std::string wanted = Lower(path.filename().string());
    if (wanted.empty()) return std::nullopt;
    std::optional<std::string> found;
    const auto take = [&](std::string_view name) {
        if (!Same_Name(name, wanted)) return false;
        std::error_code ec;
        if (fs::is_directory(scan_dir / std::string(name), ec)) return false;
        found = (dir / std::string(name)).string();
        return true;
    };
    if (!Listings) {
        For_Each_Entry_Name(scan_dir, take);
        return found;
    }
    const std::string& names = Kept_Listing(scan_dir);
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        if (take(std::string_view(names).substr(at, end - at))) break;
        at = end + 1;
    }
    return found;
}

// The path with "\" read as a directory separator.
std::string Forward_Slashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace

namespace {

// The failed writes of the process, for the program's closing status.
struct Failed_Writes {
    std::mutex lock;
    int count = 0;
    std::string first;
};

Failed_Writes& Process_Failed_Writes() {
    static Failed_Writes* const writes = new Failed_Writes;
    return *writes;
}

}  // namespace

void Record_Failed_Write(std::string_view message) {
    Failed_Writes& writes = Process_Failed_Writes();
    const std::lock_guard<std::mutex> hold(writes.lock);
    if (writes.count++ == 0) writes.first.assign(message);
}

int Failed_Write_Count() {
    Failed_Writes& writes = Process_Failed_Writes();
    const std::lock_guard<std::mutex> hold(writes.lock);
    return writes.count;
}

std::string First_Failed_Write() {
    Failed_Writes& writes = Process_Failed_Writes();
    const std::lock_guard<std::mutex> hold(writes.lock);
    return writes.first;
}

void Clear_Failed_Writes() {
    Failed_Writes& writes = Process_Failed_Writes();
    const std::lock_guard<std::mutex> hold(writes.lock);
    writes.count = 0;
    writes.first.clear();
}

std::string Write_Failure_Text(std::string_view file, int error) {
    return "cannot write " + Quoted_Input(file) + ": " + std::strerror(error);
}

namespace detail {

std::string Fifo_Without_Reader_Text(std::string_view file) {
    return "cannot write " + Quoted_Input(file) + ": it is a FIFO that no process reads";
}

}  // namespace detail

Io_Result Write_Failure(int unit, int error) {
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    const std::string file = slot ? detail::Written_File_Name(*slot) : std::string("standard output");
    Io_Result result = detail::Error_Result(Io_Result::Io_Failure, Write_Failure_Text(file, error));
    if (slot) {
        slot->write_failed = true;  // a whole write of the unit does not replace its target
        Record_Failed_Write(result.message);
    }
    return result;
}

Unit_Table::Unit_Table() : slot_table(new detail::Unit_Slots) {}

Unit_Table::~Unit_Table() {
    for (detail::Unit_Slot& slot : slot_table->slot)
        if (slot.file) std::fclose(slot.file);
    delete slot_table;
}

Unit_Table_Scope::Unit_Table_Scope(Unit_Table& table) : outer_(Installed_Table) { Installed_Table = &table; }

Unit_Table_Scope::~Unit_Table_Scope() { Installed_Table = outer_; }

Unit_Table& Current_Unit_Table() { return Installed_Table ? *Installed_Table : Process_Unit_Table(); }

namespace detail {

Unit_Slot* Connected_Slot(int unit) {
    if (!Valid_Unit(unit)) return nullptr;
    Unit_Slot& slot = unit_table()[static_cast<std::size_t>(unit)];
    return slot.file ? &slot : nullptr;
}

Io_Result Error_Result(int iostat, std::string message) { return Io_Result{iostat, std::move(message)}; }

void Connect_Stream(int unit, std::FILE* file, std::string name, const Open_Options& options, std::string replaces) {
    // A file opened for writing may be new in its folder.
    if (options.access != Access::Read) Drop_Kept_Listings();
    Unit_Slot& slot = unit_table()[static_cast<std::size_t>(unit)];
    slot.file = file;
    slot.name = std::move(name);
    slot.options = options;
    slot.at_end = false;
    slot.connection = Connections.fetch_add(1, std::memory_order_relaxed) + 1;
    slot.replaces = std::move(replaces);
    slot.kept_digits = Default_Kept_Digits;
    slot.line_limit = Longest_Line;
    slot.line_too_long = false;
}

void Report_File_Size_Limit_As_Write_Failure() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

std::string Written_File_Name(const Unit_Slot& slot) { return slot.replaces.empty() ? slot.name : slot.replaces; }

}  // namespace detail

std::optional<std::string> Exact_File_Name(std::string_view path) {
    if (path.empty()) return std::nullopt;
    if (Regular_File_Exists(fs::path(std::string(path)))) return std::string(path);
    const std::string slashed = Forward_Slashes(path);
    if (slashed != path && Regular_File_Exists(fs::path(slashed))) return slashed;
    return std::nullopt;
}

std::string System_File_Name(std::string_view path) {
    const std::string written(path);
    const std::string slashed = Forward_Slashes(path);
    if (slashed == written) return written;
    struct stat node {};
    if (::lstat(written.c_str(), &node) == 0) return written;
    if (::lstat(slashed.c_str(), &node) == 0) return slashed;
    const auto folder_exists = [](const std::string& name) {
        const fs::path folder = fs::path(name).parent_path();
        std::error_code ec;
        return folder.empty() || fs::is_directory(folder, ec);
    };
    if (!folder_exists(slashed) && folder_exists(written)) return written;
    return slashed;
}

std::optional<std::string> Resolve_File_Name(std::string_view path) {
    if (path.empty()) return std::nullopt;
    if (auto exact = Exact_File_Name(path)) return exact;
    const std::string slashed = Forward_Slashes(path);
    if (auto match = Case_Insensitive_Match(fs::path(std::string(path)))) return match;
    if (slashed != path) return Case_Insensitive_Match(fs::path(slashed));
    return std::nullopt;
}

bool File_Exists(std::string_view path) { return Resolve_File_Name(path).has_value(); }

bool Is_Connected(int unit) { return unit == Output_Unit || detail::Connected_Slot(unit) != nullptr; }

Io_Result Open(int unit, std::string_view path, const Open_Options& options) {
    using detail::Error_Result;
    if (!Valid_Unit(unit))
        return Error_Result(Io_Result::Bad_Unit, "unit " + std::to_string(unit) + " outside " + std::to_string(Min_Unit) + " to " + std::to_string(Max_Unit));
    if (detail::Connected_Slot(unit))
        return Error_Result(Io_Result::Already_Connected, "unit " + std::to_string(unit) + " is already connected");

    std::FILE* file = nullptr;
    std::string name(path);
    if (options.status == Status::Scratch) {
        file = std::tmpfile();
    } else {
        if (path.empty()) return Error_Result(Io_Result::Open_Failed, "no file name given");
        // A file written from its start (made or replaced) is the file as named: one whose name
        // differs only in letter case is another file on this system and stays as it was. The
        // other opens (reading, appending, updating in place, a file that must be there) take
        // the existing file in any case of its name.
        const bool writes_anew = options.access != Access::Read && !options.append &&
                                 (options.status == Status::Replace || options.status == Status::New ||
                                  (options.status == Status::Unknown && options.access == Access::Write));
        const std::optional<std::string> existing = writes_anew ? Exact_File_Name(path) : Resolve_File_Name(path);
        // A file the system creates gets the name as given (with "\" as a separator where that
        // folder exists).
        const std::string target = existing ? *existing : System_File_Name(path);
        if (options.status == Status::Old && !existing)
            return Error_Result(Io_Result::Open_Failed, "cannot open " + Input_Open_Failure(name));
        if (options.status == Status::New && existing)
            return Error_Result(Io_Result::Open_Failed, "file already exists: " + Quoted_Input(name));
        // No connection for writing replaces a file the run reads.
        // The refusal is a failed write of the run, as that of a file written whole is.
        if (options.access != Access::Read)
            if (const std::optional<std::string> input = Input_Written_By(path)) {
                const std::string text = Output_Is_Input_Text(name, *input);
                Record_Failed_Write(text);
                return Error_Result(Io_Result::Open_Failed, text);
            }
        // Nor through a link another user planted in a sticky folder, as a whole write is not.
        if (options.access != Access::Read)
            if (std::optional<std::string> refusal = detail::Planted_Link_Refusal(target, name)) {
                Record_Failed_Write(*refusal);
                return Error_Result(Io_Result::Open_Failed, std::move(*refusal));
            }
        if (options.access != Access::Read) detail::Report_File_Size_Limit_As_Write_Failure();
        const char* mode = "rb";
        switch (options.access) {
            case Access::Read:
                if (!existing) return Error_Result(Io_Result::Open_Failed, "cannot open " + Input_Open_Failure(name));
                mode = "rb";
                break;
            case Access::Write:
                mode = options.append ? "ab" : "wb";
                break;
            case Access::Read_Write:
                if (options.append) mode = "a+b";
                else if (existing && options.status != Status::Replace) mode = "r+b";
                else mode = "w+b";
                break;
        }
        if (options.access == Access::Read) {
            file = std::fopen(target.c_str(), mode);
        } else {
            // A file written in place is opened without waiting: a FIFO that no process reads
            // fails at once (ENXIO) instead of holding the run in its open for ever.
            int flags = O_CREAT | O_NONBLOCK | O_CLOEXEC | (options.access == Access::Write ? O_WRONLY : O_RDWR);
            if (options.append) flags |= O_APPEND;
            else if (mode[0] == 'w') flags |= O_TRUNC;
            if (mode[0] == 'r') flags &= ~O_CREAT;
            const int fd = ::open(target.c_str(), flags, 0666);
            if (fd < 0 && errno == ENXIO) {
                struct stat node {};
                if (::stat(target.c_str(), &node) == 0 && S_ISFIFO(node.st_mode)) {
                    const std::string text = detail::Fifo_Without_Reader_Text(name);
                    Record_Failed_Write(text);
                    return Error_Result(Io_Result::Open_Failed, text);
                }
                errno = ENXIO;
            }
            if (fd >= 0) {
                if (const int now = ::fcntl(fd, F_GETFL); now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
                file = ::fdopen(fd, mode);
                if (!file) {
                    const int error = errno;
                    ::close(fd);
                    errno = error;
                }
            }
        }
        if (!file) {
            const int error = errno;
            const std::string why = options.access == Access::Read ? Input_File_Problem(target) : std::string();
            return Error_Result(Io_Result::Open_Failed,
                                "cannot open " + Quoted_Input(name) + ": " +
                                    (why.empty() ? std::error_code(error, std::generic_category()).message() : why));
        }
    }
    if (!file) return Error_Result(Io_Result::Open_Failed, "cannot open a scratch file");
    // A file opened for reading only is read in 64 KiB blocks (the stream's default is a page):
    // a reader of a large file then spends its time on the lines, not on the reads below them.
    if (options.access == Access::Read) std::setvbuf(file, nullptr, _IOFBF, std::size_t(1) << 16);
    if (options.append) std::fseek(file, 0, SEEK_END);
    detail::Connect_Stream(unit, file, name, options, {});
    return {};
}

Folder_Listing_Scope::Folder_Listing_Scope() {
    if (!Listings) Listings = new Kept_Listings;
    ++Listings->scopes;
}

Folder_Listing_Scope::~Folder_Listing_Scope() {
    if (--Listings->scopes == 0) {
        delete Listings;
        Listings = nullptr;
    }
}

Io_Result Close(int unit) {
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot) {
        if (unit == Output_Unit) std::fflush(stdout);
        return {};
    }
    if (slot->commit_on_close) return detail::Commit_Whole_Unit(unit);
    const bool writing = slot->options.access != Access::Read;
    const std::string name = detail::Written_File_Name(*slot);
    // A temporary file of a whole write closed without its commit (a run that stopped before
    // it) is removed with its unit: it never stands for its target.
    const std::string abandoned = !slot->replaces.empty() && !slot->in_place && !slot->committing ? slot->name : std::string();
    const int rc = std::fclose(slot->file);
    const int error = errno;
    *slot = detail::Unit_Slot{};
    if (!abandoned.empty()) {
        detail::Remove_Abandoned_Temporary(abandoned);
        return {};
    }
    if (rc != 0 && writing) {
        Record_Failed_Write(Write_Failure_Text(name, error));
        return detail::Error_Result(Io_Result::Io_Failure, Write_Failure_Text(name, error));
    }
    if (rc != 0)
        return detail::Error_Result(Io_Result::Io_Failure, "error closing " + Quoted_Input(name) + ": " + std::strerror(error));
    return {};
}

Io_Result Read_Line(int unit, std::string& line) {
    line.clear();
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot) return detail::Error_Result(Io_Result::Not_Connected, "unit " + std::to_string(unit) + " is not connected");
    if (slot->options.form != Form::Formatted)
        return detail::Error_Result(Io_Result::Wrong_Form, "unit " + std::to_string(unit) + " is not a formatted unit");
    if (slot->options.access == Access::Write)
        return detail::Error_Result(Io_Result::Io_Failure, "unit " + std::to_string(unit) + " is open for writing only");
    // The line is read in bounded pieces: a line over the unit's limit is never held whole, and
    // the unit reads nothing more after it (the rest of a line of gigabytes is not gone through).
    if (slot->line_too_long)
        return detail::Error_Result(Io_Result::Line_Too_Long, Long_Line_Text(slot->name, slot->records + 1, slot->line_limit));
    const Line_Read read = Read_Bounded_Line(slot->file, line, slot->line_limit);
    if (read == Line_Read::End) {
        slot->at_end = true;
        return detail::Error_Result(Io_Result::End_Of_File, "end of file on unit " + std::to_string(unit));
    }
    if (read == Line_Read::Too_Long) {
        const std::string text = Long_Line_Text(slot->name, slot->records + 1, slot->line_limit);
        line.clear();
        slot->line_too_long = true;
        Stop_On_Long_Line(text);
        return detail::Error_Result(Io_Result::Line_Too_Long, text);
    }
    ++slot->records;
    return {};
}

void Set_Line_Limit(int unit, std::size_t limit) {
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) slot->line_limit = limit;
}

Io_Result Write_Line(int unit, std::string_view line) {
    std::FILE* out = nullptr;
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) {
        if (slot->options.form != Form::Formatted)
            return detail::Error_Result(Io_Result::Wrong_Form, "unit " + std::to_string(unit) + " is not a formatted unit");
        if (slot->options.access == Access::Read)
            return detail::Error_Result(Io_Result::Io_Failure, "unit " + std::to_string(unit) + " is open for reading only");
        out = slot->file;
    } else if (unit == Output_Unit) {
        out = stdout;
    } else {
        return detail::Error_Result(Io_Result::Not_Connected, "unit " + std::to_string(unit) + " is not connected");
    }
    // An empty view may carry a null pointer, which fwrite must not be given.
    const bool body_ok = line.empty() || std::fwrite(line.data(), 1, line.size(), out) == line.size();
    if (!body_ok || std::fputc('\n', out) == EOF) return Write_Failure(unit, errno);
    return {};
}

Io_Result Flush(int unit) {
    std::FILE* out = nullptr;
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) out = slot->file;
    else if (unit == Output_Unit) out = stdout;
    else return detail::Error_Result(Io_Result::Not_Connected, "unit " + std::to_string(unit) + " is not connected");
    if (std::fflush(out) != 0) return Write_Failure(unit, errno);
    return {};
}

Io_Result Rewind(int unit) {
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot) return {};  // rewinding standard output or an unconnected unit has no effect
    std::rewind(slot->file);
    slot->at_end = false;
    slot->line_too_long = false;
    slot->records = 0;
    return {};
}

Io_Result End_File(int unit) {
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot) return {};  // standard output and an unconnected unit have no file to end
    std::FILE* f = slot->file;
    if (std::fflush(f) != 0) return Write_Failure(unit, errno);
    const long at = std::ftell(f);
    if (at < 0 || ::ftruncate(::fileno(f), at) != 0) return Write_Failure(unit, errno);
    slot->at_end = true;
    return {};
}

Io_Result Backspace(int unit) {
    detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    if (!slot) return {};
    std::FILE* f = slot->file;
    long pos = std::ftell(f);
    if (pos <= 0) return {};
    if (slot->options.form == Form::Unformatted) {
        // The trailing length marker of the previous record says how far to go back.
        if (pos < 8 || std::fseek(f, pos - 4, SEEK_SET) != 0)
            return detail::Error_Result(Io_Result::Bad_Record, "cannot backspace unit " + std::to_string(unit));
        unsigned char m[4];
        if (std::fread(m, 1, 4, f) != 4)
            return detail::Error_Result(Io_Result::Bad_Record, "cannot backspace unit " + std::to_string(unit));
        const long length = static_cast<long>(static_cast<std::uint32_t>(m[0]) | (static_cast<std::uint32_t>(m[1]) << 8) |
                                              (static_cast<std::uint32_t>(m[2]) << 16) | (static_cast<std::uint32_t>(m[3]) << 24));
        if (length + 8 > pos) return detail::Error_Result(Io_Result::Bad_Record, "corrupt record marker on unit " + std::to_string(unit));
        std::fseek(f, pos - 8 - length, SEEK_SET);
        slot->at_end = false;
        return {};
    }
    if (slot->options.form == Form::Stream) return {};
    // Formatted: after an end of file the file position is already at the start of the
    // end-of-file "record"; otherwise it is just after the LF of the last record read.
    if (slot->at_end) {
        slot->at_end = false;
        std::clearerr(f);
        return {};
    }
    long p = pos - 1;  // the LF closing the current record
    while (p > 0) {
        std::fseek(f, p - 1, SEEK_SET);
        if (std::getc(f) == '\n') break;
        --p;
    }
    std::fseek(f, p, SEEK_SET);
    if (slot->records > 0) --slot->records;
    return {};
}

std::optional<std::string> Connected_Name(int unit) {
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) return slot->name;
    return std::nullopt;
}

long long Records_Read(int unit) {
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) return slot->records;
    return 0;
}

unsigned long long Connection_Number(int unit) {
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit)) return slot->connection;
    return 0;
}

int Free_Unit() {
    for (int unit = Min_Unit; unit <= Max_Unit; ++unit)
        if (!Is_Connected(unit)) return unit;
    return -1;
}

}  // namespace runtime
