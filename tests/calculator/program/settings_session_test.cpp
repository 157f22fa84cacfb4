// Whole sessions that take their settings from vernadin.ini in the current folder: the Cartesian
// frame of the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Write_File;
using Session_Test::Fields;

const double Pi = std::acos(-1.0);

class SettingsSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // The fields of the first screen line of `size` fields (any number when 0) whose fields from
    // `at` on are the ones given.
    std::vector<std::string> Row(const std::vector<std::string>& key, std::size_t at, std::size_t size = 0) const {
        std::size_t begin = 0;
        while (begin < screen_.size()) {
            const std::size_t end = std::min(screen_.find('\n', begin), screen_.size());
            const std::vector<std::string> f = Fields(screen_.substr(begin, end - begin));
            const bool sized = size == 0 ? f.size() >= at + key.size() : f.size() == size;
            if (sized && std::equal(key.begin(), key.end(), f.begin() + static_cast<long>(at))) return f;
            begin = end + 1;
        }
        return {};
    }
};

// cartesian_frame%type = C: the frame of the library's cell record, z along c and y in the
// bc-plane, is the one the list names. In a = 10, b = 11, c = 12, beta = 105 degrees,
// (0.1, 0.2, 0.3) is (0.1 a sin(beta), 0.2 b, 0.1 a cos(beta) + 0.3 c) and (0, 0, 1/2) is
// (0, 0, c/2).
TEST_F(SettingsSession, TheCartesianFrameCIsNamedAsItsCoordinatesAre) {
    Write_File("vernadin.ini", "[OPTIONS]\ncartesian_frame%type = C\n");
    ASSERT_EQ(Run_File("CELL 10 11 12 90 105 90\nSPGR P 1\nATOM O1 O 0.1 0.2 0.3\nATOM O2 O 0 0 0.5\n"
                       "WRITE_ATOMS CART\nEND\n"),
              0);
    Expect_Line(" Cartesian frame type : z // c");
    const double beta = 105 * Pi / 180;
    const struct {
        const char* label;
        double x, y, z;
    } expected[] = {{"O1", 1 * std::sin(beta), 2.2, 1 * std::cos(beta) + 3.6}, {"O2", 0, 0, 6}};
    for (const auto& e : expected) {
        const std::vector<std::string> row = Row({e.label, "O"}, 1, 6);
        ASSERT_EQ(row.size(), 6u) << e.label << "\n" << screen_;
        EXPECT_NEAR(std::stod(row[3]), e.x, 2e-6) << e.label;
        EXPECT_NEAR(std::stod(row[4]), e.y, 2e-6) << e.label;
        EXPECT_NEAR(std::stod(row[5]), e.z, 2e-6) << e.label;
    }
}

}  // namespace
