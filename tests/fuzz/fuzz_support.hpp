// Helpers shared by the fuzz targets: a folder of the process to work in, writing an input as a
// file, splitting an input into lines or parts, reading numbers from raw bytes, the files of the
// folder before and after a run, program starts replaced by a check, and an invariant check
// that stops the run with a message the fuzzer reports.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/process.hpp"
#include "platform/runtime/whole_file.hpp"

namespace fuzz_support {

// A broken invariant is a finding: print what broke and abort, so libFuzzer saves the input.
[[noreturn]] inline void Invariant_Failed(const char* file, int line, const char* condition, const std::string& what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, condition, what.c_str());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, what)                                                      \
    do {                                                                                 \
        if (!(condition)) ::fuzz_support::Invariant_Failed(__FILE__, __LINE__, #condition, (what)); \
    } while (0)

// Whether the checks of faults that are known and still open run too. They are off by default,
// so that a known fault does not stop every run while it is being mended; the inputs that show
// them are kept in tests/fuzz/found/ and reproduce with REFINORA_FUZZ_OPEN_FAULTS=1.
inline bool Check_Open_Faults() {
    static const bool on = [] {
        const char* v = std::getenv("REFINORA_FUZZ_OPEN_FAULTS");
        return v && *v && std::string_view(v) != "0";
    }();
    return on;
}

// What Enter_Own_Folder does with the standard streams of the process.
enum class Std_Streams {
    Kept,
    Output_Discarded,  // standard output goes to /dev/null
    Input_Empty,       // standard input reads /dev/null
};

// Makes a new folder prefix_XXXXXX for this process and enters it, on the first call only; the
// folder lies under REFINORA_FUZZ_SCRATCH when set (run_fuzz.sh removes it after the run), else
// in the system's temporary folder. True on the call that made it, for one-time set-ups.
inline bool Enter_Own_Folder(const char* prefix, Std_Streams streams = Std_Streams::Kept) {
    static bool done = false;
    if (done) return false;
    done = true;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) base = dir;
    const std::string pattern = (base / (std::string(prefix) + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    std::filesystem::current_path(buffer.data());
    if (streams == Std_Streams::Output_Discarded) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
    } else if (streams == Std_Streams::Input_Empty) {
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, STDIN_FILENO);
    }
    return true;
}

// Writes the bytes as the named file of the current folder.
inline void Write_File(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The whole file's bytes (empty when it cannot be read).
inline std::string Read_File(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the file exists; a name the system refuses (too long, say) does not.
inline bool File_Exists(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(name, ignored);
}

// The regular files of the current folder (not its subfolders) with their bytes.
using Folder_Files = std::map<std::string, std::string>;
inline Folder_Files Files_Of_Folder() {
    Folder_Files files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        if (entry.is_regular_file(ignored)) {
            const std::string name = entry.path().filename().string();
            files[name] = Read_File(name);
        }
    return files;
}

// Removes everything in the current folder.
inline void Empty_Folder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// Every file of `inputs` is still there, byte for byte.
inline void Check_Inputs_Kept(const Folder_Files& inputs) {
    for (const auto& [name, bytes] : inputs) {
        std::error_code ignored;
        FUZZ_CHECK(std::filesystem::is_regular_file(name, ignored), "the input " + name + " was removed");
        FUZZ_CHECK(Read_File(name) == bytes, "the input " + name + " was changed");
    }
}

// The names of the files the run added to the folder (those not among `before`).
inline std::vector<std::string> Files_Added(const Folder_Files& before) {
    std::vector<std::string> added;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        if (entry.is_regular_file(ignored)) {
            std::string name = entry.path().filename().string();
            if (!before.count(name)) added.push_back(std::move(name));
        }
    std::sort(added.begin(), added.end());
    return added;
}

// The files the run added whose names have the ending of the temporary file a file written
// whole stands in until it replaces its target (runtime::Temporary_File_Ending), other than those
// the input itself names (an answer or a keyword may name an output "x.tmp", which is then no
// temporary file; its own temporary file, "x.tmp.<random part>.tmp", is one while it stands).
inline std::vector<std::string> Temporary_Files_Left(const Folder_Files& before, std::string_view input) {
    const std::string_view ending = runtime::Temporary_File_Ending;
    std::vector<std::string> left;
    for (std::string& name : Files_Added(before))
        if (name.ends_with(ending) && input.find(name) == std::string_view::npos) left.push_back(std::move(name));
    return left;
}

// The argument lists of the programs the code under test asked to start since the last
// Replace_Program_Starts; nothing is started. A list that hands text to a shell is a finding.
inline std::vector<std::vector<std::string>>& Programs_Asked_For() {
    static std::vector<std::vector<std::string>> asked;
    return asked;
}

inline void Replace_Program_Starts() {
    Programs_Asked_For().clear();
    runtime::Replaced_Program_Start = [](const std::vector<std::string>& arguments) -> std::string {
        const std::string program =
            arguments.empty() ? std::string() : std::filesystem::path(arguments[0]).filename().string();
        for (const char* shell : {"sh", "bash", "dash", "cmd", "cmd.exe", "zsh"})
            FUZZ_CHECK(program != shell, "a program start through the shell " + program);
        Programs_Asked_For().push_back(arguments);
        return program + " is not started in a fuzz run";
    };
}

// The input cut at its NUL bytes into at most `count` parts (the last part keeps any further
// NUL); parts the input does not reach are empty.
inline std::vector<std::string_view> Split_Parts(std::string_view text, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t nul = text.find('\0');
        if (nul == std::string_view::npos) break;
        parts.push_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    parts.push_back(text);
    parts.resize(count);
    return parts;
}

// The input as text.
inline std::string_view As_Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text cut at every '\n' (a final empty line is kept only when the text ends with '\n'
// and has something before it, as a file of lines would be read).
inline std::vector<std::string> Split_Lines(std::string_view text, std::size_t max_lines = 64) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= text.size() && lines.size() < max_lines) {
        const std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) {
            if (from < text.size() || lines.empty()) lines.emplace_back(text.substr(from));
            break;
        }
        lines.emplace_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    return lines;
}

// Reads fixed-size values from the front of a byte string; past the end everything is zero.
class Byte_Reader {
public:
    Byte_Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (std::uint16_t(Byte()) << 8));
    }
    // A value in [lo, hi], 65536 steps.
    float In_Range(float lo, float hi) { return lo + (hi - lo) * (float(Word()) / 65535.0f); }
    // Any 32-bit pattern, NaN and infinities included.
    float Raw_Float() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(Byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    int Small_Int(int lo, int hi) { return lo + int(Byte() % unsigned(hi - lo + 1)); }
    std::string_view Rest() {
        const std::size_t from = pos_ < size_ ? pos_ : size_;
        pos_ = size_;
        return {reinterpret_cast<const char*>(data_ + from), size_ - from};
    }
    bool Empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Relative closeness for checks between two routes of one computation.
inline bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace fuzz_support
