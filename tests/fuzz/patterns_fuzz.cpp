// Fuzz target: the observed-pattern readers behind the reader by mode, and the multi-bank reader.
//
// Input bytes: a byte choosing the mode word (of the table below; the PANalytical layouts by
// the file's extension), a byte of flags (bit 0: read as a multi-bank file into four records),
// then the file's bytes, written to a scratch file that the reader opens.
//
// Checks: every reader returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); when no error is reported the point count is not negative and no
// larger than any of the seven per-point arrays, and every point's abscissa, intensity and
// variance is finite.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/patterns/pattern_banks.hpp"
#include "library/patterns/pattern_by_mode.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace dp = LTMD_Diffraction_Patterns;

namespace {

struct Mode {
    const char* word;
    const char* extension;
};
constexpr std::array<Mode, 22> Modes = {{{"P02", ".dat"},       {"P14", ".dat"},    {"NLS", ".dat"},
                                         {"Q02", ".dat"},       {"P01", ".dat"},    {"Q03", ".dat"},
                                         {"P01OLD", ".dat"},    {"DMC", ".dat"},    {"HRPT", ".dat"},
                                         {"SOCABIM", ".uxd"},   {"XYSIGMA", ".xy"}, {"GSAS", ".gss"},
                                         {"GSASTOF2", ".gss"},  {"PANALYTICAL", ".csv"}, {"PANALYTICAL", ".udf"},
                                         {"PANALYTICAL", ".jcp"}, {"PANALYTICAL", ".xrdml"}, {"TIMEVARIABLE", ".dat"},
                                         {"", ".dat"},          {"FREE", ".dat"},   {"P03", ".dat"},
                                         {"OLDP03", ".dat"}}};

void check(const dp::Diffraction_Pattern& p) {
    const auto n = static_cast<std::size_t>(p.Point_Count);
    FUZZ_CHECK(p.Point_Count >= 0, "negative point count");
    FUZZ_CHECK(p.X.size() >= n && p.Y.size() >= n && p.Variance.size() >= n && p.Point_Status.size() >= n &&
                   p.Y_Calc.size() >= n && p.Background.size() >= n && p.Contribution_Count.size() >= n,
               "point count beyond the arrays: " + std::to_string(p.Point_Count));
    for (std::size_t i = 0; i < n; ++i)
        FUZZ_CHECK(std::isfinite(p.X[i]) && std::isfinite(p.Y[i]) && std::isfinite(p.Variance[i]),
                   "a point that is not finite: " + std::to_string(i + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const Mode& mode = Modes[in.Byte() % Modes.size()];
    const std::uint8_t flags = in.Byte();
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_patterns_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string file = (dir / (std::string("pattern") + mode.extension)).string();
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (flags & 1) {
        std::array<dp::Diffraction_Pattern, 4> patterns;
        int count = static_cast<int>(patterns.size());
        dp::Read_Multiple_Patterns(file, patterns, count, mode.word);
        if (dp::Pattern_Error_Flag) return 0;
        FUZZ_CHECK(count >= 0 && count <= static_cast<int>(patterns.size()), "bank count beyond the records");
        for (int k = 0; k < count; ++k) check(patterns[static_cast<std::size_t>(k)]);
        return 0;
    }
    dp::Diffraction_Pattern pattern;
    dp::Read_Pattern_By_Mode(file, pattern, mode.word);
    if (!dp::Pattern_Error_Flag) check(pattern);
    return 0;
}
