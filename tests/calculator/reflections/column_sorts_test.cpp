// The stand-alone exchange sorts of a reflection table in the caller's arrays.
#include "calculator/reflections/column_sorts.hpp"

#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

class Column_Sorts : public Reflection_List {};

// The columns of one reflection table, row i holding values made from i, so that after a sort each
// column shows by itself which row it came from: row 2 starts with h 2, c4 20, code 102 and cos1
// 2.5. k, l and c5 are the same in each row and cannot show a row that was torn apart.
struct Table {
    std::vector<float> z, c4, c5, cos1;
    std::vector<int> h, k, l, code;
    explicit Table(std::vector<float> keys) : z(std::move(keys)) {
        // The loop counts z, since keys has already been moved from.
        for (std::size_t i = 0; i < z.size(); ++i) {
            h.push_back(static_cast<int>(i));
            k.push_back(1);
            l.push_back(2);
            c4.push_back(static_cast<float>(i) * 10.0f);
            c5.push_back(1.0f);
            code.push_back(static_cast<int>(i) + 100);
            cos1.push_back(static_cast<float>(i) + 0.5f);
        }
    }
};

TEST_F(Column_Sorts, Rows_Move_With_Their_Key_And_Equal_Keys_Swap_As_Described) {
    Table t({2.0f, 2.0f, 1.0f});  // rows a, b and the 1
    Cosine_Columns cos{};
    // Only the first cosine column is given; the others stay as default-made, and the sort has to
    // cope with them.
    cos[0] = t.cos1;
    CLASSEMENT_PAR_ORDRE_CROISSANT("stl  ", 3, {t.z, t.h, t.k, t.l, t.c4, t.c5, t.code, cos});
    EXPECT_EQ(t.z, (std::vector<float>{1.0f, 2.0f, 2.0f}));
    // The sort is not stable: exchanging row 0 (key 2) with row 2 (key 1) carries the first 2
    // behind the second, and equal keys are not exchanged back.
    EXPECT_EQ(t.h, (std::vector<int>{2, 1, 0}));  // 1, 2b, 2a
    EXPECT_EQ(t.code, (std::vector<int>{102, 101, 100}));
    EXPECT_EQ(t.cos1, (std::vector<float>{2.5f, 1.5f, 0.5f}));
    EXPECT_EQ(t.c4, (std::vector<float>{20.0f, 10.0f, 0.0f}));

    // Four rows but a count of 3: the NaN lies just past the sorted range, and h 3 must stay last.
    Table d({1.0f, 3.0f, 2.0f, std::nanf("")});
    CLASSEMENT_PAR_ORDRE_DECROISSANT("int  ", 3, {d.z, d.h, d.k, d.l, d.c4, d.c5, d.code});
    EXPECT_EQ(d.h, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_TRUE(std::isnan(d.z[3]));  // beyond the count: untouched
}

TEST_F(Column_Sorts, Labels_And_Progress_Lines) {
    // Ascending lines end with the row's indices, descending ones do not.
    struct Case {
        const char* type;
        bool ascending;
        int rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"isig ", true, 1, {"   ...     1 ...   I/sig =    0.00000  (   0   1   2)"}},
        {"int  ", true, 1, {"   ...     1 ...   intensity =    0.00000  (   0   1   2)"}},
        {"i", true, 1, {"   ...     1 ...   intensity =    0.00000  (   0   1   2)"}},
        {"d", true, 1, {"   ...     1 ...   d_hkl =    0.00000  (   0   1   2)"}},
        {"isig", false, 1, {"   ...     1 ...   I/sig =    0.00000"}},
        {"isigma", false, 1, {"   ...     1 ...    =    0.00000"}},
        {"stl", true, 1001, {"   ...  1000 ...   Sintheta/lambda =    0.00000  ( 999   1   2)",
                             "   ...  1001 ...   Sintheta/lambda =    0.00000  (1000   1   2)"}},
    };
    for (const Case& c : cases) {
        (void)Log();
        // Equal keys leave the rows in place, so the 1000th row still has h 999.
        Table t(std::vector<float>(static_cast<std::size_t>(c.rows), 0.0f));
        if (c.ascending)
            CLASSEMENT_PAR_ORDRE_CROISSANT(c.type, c.rows, {t.z, t.h, t.k, t.l, t.c4, t.c5, t.code});
        else
            CLASSEMENT_PAR_ORDRE_DECROISSANT(c.type, c.rows, {t.z, t.h, t.k, t.l, t.c4, t.c5, t.code});
        const std::vector<std::string> log = Log();
        // The size check catches extra lines, which the search below would miss.
        EXPECT_EQ(log.size(), c.lines.size()) << c.type;
        for (const std::string& line : c.lines) EXPECT_TRUE(Has_Line(log, line)) << c.type << ": " << line;
    }
    // 2500 rows: lines for 1000, 2000 and the closing 2500.
    Table t(std::vector<float>(2500, 1.0f));
    CLASSEMENT_PAR_ORDRE_CROISSANT("theta", 2500, {t.z, t.h, t.k, t.l, t.c4, t.c5, t.code});
    EXPECT_EQ(Log().size(), 3u);
    // An empty table prints nothing.
    CLASSEMENT_PAR_ORDRE_CROISSANT("theta", 0, {t.z, t.h, t.k, t.l, t.c4, t.c5, t.code});
    // The count of 0 decides, although the arrays hold 2500 rows; the log is empty here because
    // the previous Log() call drained it.
    EXPECT_TRUE(Log().empty());
}

}  // namespace
