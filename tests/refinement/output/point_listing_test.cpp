// The point table at the end of the listing: full blocks of 240 points and the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/output/plot_pattern_fixture.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace plot_fixture;

TEST(Point_Listing, BlocksAndRest) {
    test_support::Scratch_Directory dir("point_listing", true);
    struct Case {
        int points, uni;
        const char* title;
        std::vector<int> per_line;  // points on each line of the last block
    };
    std::vector<int> ones_then_empty(60, 0);
    for (int i = 0; i < 10; ++i) ones_then_empty[std::size_t(i)] = 1;
    const Case cases[] = {
        {240, 0, "2THETA   YOBS    YCALC VARIANCE ", std::vector<int>(60, 4)},
        {250, 2, "Energy   YOBS    YCALC VARIANCE ", ones_then_empty},
        {300, 1, "T.O.F.   YOBS    YCALC VARIANCE ", std::vector<int>(60, 1)},
        {360, 0, "2THETA   YOBS    YCALC VARIANCE ", std::vector<int>(60, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Set_Up_Pattern(c.points, Refl);
        Per_Pattern_Block[0].Uni = c.uni;
        const auto lines = Written("p.out", [] { Refinement_Output::List_Pattern_Points(Process_Job, 1); }, 7);
        const std::string header = std::string("1 ") + c.title + c.title + c.title + c.title;
        const bool rest = c.points % 240 != 0;
        ASSERT_EQ(lines.size(), rest ? 124u : 62u);
        EXPECT_EQ(lines[0], header);
        EXPECT_EQ(lines[61], "");
        const auto& a = Pattern_Point_Arrays;
        auto field = [&](int i) {
            return runtime::Format(c.uni == 1 ? "(1X,F7.0,3F8.0)" : "(1X,F7.3,3F8.0)", a.TXV[std::size_t(i - 1)],
                                   a.Y[std::size_t(i - 1)], a.YC[std::size_t(i - 1)], a.VAR[std::size_t(i - 1)]);
        };
        EXPECT_EQ(lines[1], field(1) + field(61) + field(121) + field(181));
        if (!rest) continue;
        EXPECT_EQ(lines[62], "");
        EXPECT_EQ(lines[63], header);
        for (int i = 1; i <= 60; ++i) {
            std::string expected;
            for (int j = 0; j < c.per_line[std::size_t(i - 1)]; ++j) expected += field(240 + 60 * j + i);
            EXPECT_EQ(lines[std::size_t(63 + i)], expected) << i;
        }
    }
}

struct Point_Listing_Abscissae : Pattern_Test {};

TEST_F(Point_Listing_Abscissae, ReadBackToTheirPoints) {
    // An energy pattern from 14 keV in steps of 0.02 (fifty points to each whole keV) and a
    // time-of-flight one in steps of 3.7 microseconds: every abscissa of the listing, read back
    // from its seven columns, is its point's within half a unit of the last decimal shown, so
    // that neighbouring points stay apart; the time of flight is shown whole.
    test_support::Scratch_Directory dir("point_listing_abscissae", true);
    struct Case {
        int uni;
        float start, step;
        double half_unit;
        const char* title;
    };
    const Case cases[] = {{2, 14.0f, 0.02f, 0.0005, "Energy"}, {1, 5000.0f, 3.7f, 0.5, "T.O.F."}};
    const int points = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Set_Up_Pattern(points, Refl);
        Per_Pattern_Block[0].Uni = c.uni;
        auto& a = Pattern_Point_Arrays;
        for (int i = 0; i < points; ++i) a.TXV[std::size_t(i)] = c.start + c.step * float(i);
        const auto lines = Written("p.out", [] { Refinement_Output::List_Pattern_Points(Process_Job, 1); }, 7);
        ASSERT_EQ(lines.size(), 124u);
        EXPECT_EQ(lines[0].substr(2, 6), c.title);
        std::vector<double> shown(std::size_t(points), -1.0);
        auto read = [&](std::size_t line, int first, int across) {
            for (int col = 0; col < across; ++col) {
                const std::string field = lines[line].substr(std::size_t(32 * col + 1), 7);
                ASSERT_EQ(field.find('*'), std::string::npos) << field;
                shown[std::size_t(first + 60 * col)] = std::stod(field);
            }
        };
        for (int i = 0; i < 60; ++i) {
            read(std::size_t(1 + i), i, 4);    // the full block, points 1..240
            read(std::size_t(64 + i), 240 + i, 1);  // the rest, points 241..300
        }
        for (int i = 0; i < points; ++i) {
            EXPECT_NEAR(shown[std::size_t(i)], double(a.TXV[std::size_t(i)]), c.half_unit * 1.0001) << i;
            if (i > 0) EXPECT_NE(shown[std::size_t(i)], shown[std::size_t(i - 1)]) << i;
        }
        if (c.uni == 1) EXPECT_EQ(lines[1].substr(1, 7), "  5000.");
        if (c.uni == 2) EXPECT_EQ(lines[1].substr(1, 7), " 14.000");
    }
}

}  // namespace
