// Fuzz target: the refinement's dimension file refinora.dim as the toolbar rewrites it.
//
// Input: the whole file; its first two bytes also choose the values written.
//
// Checks: reading and rewriting never stop the program; the rewrite keeps every line (the
// template stands for a file of fewer than 4 lines, and a missing fraction line is added only
// for a new fraction); what it writes reads back to the values written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/tesseron/dimension_file.hpp"

using namespace Tesseron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader reader(data, size);
    const int limit = reader.Small_Int(Min_Limit, 200) * 49999;
    const float fraction = reader.In_Range(Min_Fraction, Max_Fraction);
    const std::vector<std::string> lines = fuzz_support::Split_Lines(fuzz_support::As_Text(data, size), 256);
    const Dimension_Contents shown = Dimension_From_Lines(&lines);
    const std::array<int, 4> limits{limit, limit + 1, limit + 2, Max_Limit};
    const std::vector<std::string> written = Dimension_Lines_To_Write(shown, limits, fraction);
    const std::size_t expected = shown.lines.size() + (shown.fraction_line < 0 && fraction != shown.fraction ? 1 : 0);
    FUZZ_CHECK(written.size() == expected, "a line was lost or added");

    const Dimension_Contents reread = Dimension_From_Lines(&written);
    FUZZ_CHECK(!reread.from_template, "the rewritten file is not taken as a dimension file");
    FUZZ_CHECK(reread.limits == limits, "a limit written does not read back");
    const bool fraction_written = shown.fraction_line >= 0 || fraction != shown.fraction;
    if (fraction_written)
        FUZZ_CHECK(std::fabs(reread.fraction - std::round(fraction * 1000.0f) / 1000.0f) < 1e-4f,
                   "the fraction written does not read back");
    return 0;
}
