// Helpers shared by the fuzz targets: a folder of the process to work in, writing an input as a
// file, splitting an input into lines, reading numbers from raw bytes, and an invariant check
// that stops the run with a message the fuzzer reports.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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
