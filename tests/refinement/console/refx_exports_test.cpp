// The built console program's exported files, run as a process on the example's simulated
// anglesite pattern (examples/pbso4): the sigma of the Fourier files of a powder pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

// The example's control file with `edit` applied to its lines, written as pbso4.rcf.
template <class Edit>
void Write_Control_File(Edit edit) {
    std::vector<std::string> lines = test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    ASSERT_GT(lines.size(), 15u);
    edit(lines);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    test_support::Write_File("pbso4.rcf", text);
}

// Rows of the output-option line (Ipr ... Fou) and of the control line (NCY ... Thmax).
constexpr std::size_t Output_Options = 5, Control_Line = 10;

// h k l -> (F, sigma) of the Fourier file in the Fou 2 and -2 layout (3I4,2F8.2).
std::map<std::string, std::pair<double, double>> Fourier_Rows(const fs::path& file) {
    std::map<std::string, std::pair<double, double>> rows;
    for (const std::string& line : test_support::Read_Lines(file)) {
        if (line.size() < 28 || line.rfind(" Phase no.:", 0) == 0) continue;
        rows[line.substr(0, 12)] = {std::stod(line.substr(12, 8)), std::stod(line.substr(20, 8))};
    }
    return rows;
}

// The example refined for three cycles with the given Fou; its Fourier file's rows.
std::map<std::string, std::pair<double, double>> Run_With_Fou(const std::string& fou) {
    test_support::Scratch_Directory dir("refx_exports_fou" + fou, true);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    Write_Control_File([&](std::vector<std::string>& l) {
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 14, fou);
        l[Control_Line] = test_support::Replace_Word(l[Control_Line], 0, "3");
    });
    EXPECT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    return Fourier_Rows("pbso4.fou");
}

// sigma(Fo) of the Fou 2 file (the HKLF 3 pair of the SHELX export) is sigma(Fo^2)/(2 Fo): its
// relative value is that of the Fou -2 file, reflection by reflection, within the rounding of
// the two decimals (it was 0.00 for most rows: the variance of a ratio added to Fc^2).
TEST(Refx_Exports, FourierSigmaOfAPowderPatternFollowsTheCountingStatistics) {
    const auto two = Run_With_Fou("2"), minus_two = Run_With_Fou("-2");
    ASSERT_GT(two.size(), 50u);
    ASSERT_EQ(two.size(), minus_two.size());
    int compared = 0;
    for (const auto& [hkl, row] : two) {
        const auto it = minus_two.find(hkl);
        ASSERT_NE(it, minus_two.end()) << hkl;
        const auto [f, sigma] = row;
        const auto [fm, sigma_m] = it->second;
        if (f > 1.0) EXPECT_GT(sigma, 0.0) << hkl;
        if (f < 5.0 || fm < 5.0) continue;
        ++compared;
        EXPECT_NEAR(sigma / f, sigma_m / fm, 0.006 / f + 0.006 / fm) << hkl << ": " << f << " " << sigma << " against " << fm
                                                                      << " " << sigma_m;
    }
    EXPECT_GT(compared, 50);
}

}  // namespace
