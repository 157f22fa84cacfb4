/*
 * Checks how patterns are added, copied and removed when each one lives in two places: a record in
 * Per_Pattern_Block and a column in each of 30 allocated arrays. Marks that depend on pattern and
 * position are written first, the operation runs, and the tests then ask whose marks each column
 * and record holds. Status, messages, column counts and the memory total are checked beside them.
 * Increase, copy and decrease are expected to leave Job.NPATT to the caller. The state is global,
 * so the fixture sets it up for each test and Start for each case.
 */
#include "refinement/model/pattern_operations.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_arrays_table.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Status = Pattern_Operation_Status;

// A value that names its pattern and its place in the column, in the element's own type.
template <class T>
T Mark(std::int64_t pattern, std::int64_t i) {
    // Pattern 0 gives 100 to 196 and pattern 1 gives 200 to 296. As i % 97 stays below 100, marks
    // of two patterns do not meet, and a shift of rows shows unless it is a multiple of 97.
    return static_cast<T>((pattern + 1) * 100 + i % 97);
}
template <>
Extra_SX_Info Mark<Extra_SX_Info>(std::int64_t pattern, std::int64_t i) {
    // Gives the 15 values of an element a run of their own: element 1 of pattern 0 holds 1015 to
    // 1029, so a value moved within the record shows too.
    Extra_SX_Info info;
    for (int v = 0; v < 15; ++v) info.Value[v] = static_cast<float>((pattern + 1) * 1000 + i * 15 + v);
    return info;
}
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
// Chosen over the template above for this record, since a plain function wins over an equally good
// template.
bool Same(const Extra_SX_Info& a, const Extra_SX_Info& b) {
    for (int v = 0; v < 15; ++v)
        if (a.Value[v] != b.Value[v]) return false;
    return true;
}

// Fills column c of every per-pattern array with the marks of pattern c (columns beyond the
// patterns in use, such as Y's second one, too).
void Mark_All_Columns() {
    auto& r = Reflection_Arrays;
    auto& q = Pattern_Point_Arrays;
    // The visitor receives arrays in pairs, one from each set passed in. Both sets are the live
    // one here, so the second array goes unused.
    Array_Table::For_Each_Pattern_Array(r, q, r, q, [](char, int, auto& array, auto&) {
        using T = typename std::decay_t<decltype(array)>::value_type;
        for (std::int64_t c = 0; c < array.Columns; ++c) {
            auto column = array.Column(c);
            for (std::size_t i = 0; i < column.size(); ++i) column[i] = Mark<T>(c, static_cast<std::int64_t>(i));
        }
    });
}

// Whether column c of every per-pattern array holds the marks of pattern `from`; the first
// array that does not is named in `failure`.
bool Columns_Hold(std::int64_t c, std::int64_t from, std::string& failure) {
    auto& r = Reflection_Arrays;
    auto& q = Pattern_Point_Arrays;
    int index = 0;
    bool all = true;
    Array_Table::For_Each_Pattern_Array(r, q, r, q, [&](char kind, int inner, auto& array, auto&) {
        using T = typename std::decay_t<decltype(array)>::value_type;
        ++index;
        // Passes over the arrays after the first failure, so that the number and column in the
        // message stay those of the first.
        if (!all) return;
        const std::int64_t rows = kind == 'R' ? Refinement_Limits.MaxREFLX : Refinement_Limits.MaxPOINT;
        // Tested before the column is read, so a missing column or a wrong length is reported as a
        // failure instead of being read out of range. A row has inner values, so a column holds
        // rows * inner.
        if (array.Columns <= c || array.Column_Size() != rows * inner) {
            all = false;
        } else {
            auto column = array.Column(c);
            for (std::size_t i = 0; i < column.size() && all; ++i)
                all = Same(column[i], Mark<T>(from, static_cast<std::int64_t>(i)));
        }
        if (!all) failure = "array " + std::to_string(index) + " column " + std::to_string(c + 1);
    });
    return all;
}

// The column counts of the 30 arrays, as one list.
std::vector<std::int64_t> Column_Counts() {
    std::vector<std::int64_t> counts;
    auto& r = Reflection_Arrays;
    auto& q = Pattern_Point_Arrays;
    Array_Table::For_Each_Pattern_Array(r, q, r, q,
                                        [&](char, int, auto& array, auto&) { counts.push_back(array.Columns); });
    return counts;
}
std::vector<std::int64_t> Expected_Counts(std::int64_t patterns, std::int64_t y_columns) {
    std::vector<std::int64_t> counts(30, patterns);
    // Y is the 25th array visited. It keeps at least two columns, so its count is given apart.
    counts[24] = y_columns;
    return counts;
}

// Distinct values in labelled, unlabelled and per-phase members of pattern slot s.
void Mark_Slot(int s) {
    // High elements such as Background_Position[277] and Profile_Value[1799] of Phase[15] show
    // that the whole record travels, and the blanks after the file name must survive as well.
    // Slot_Holds repeats these expressions, which is why its exact float comparisons work; change
    // the two together.
    Pattern_Record& p = Per_Pattern_Block[s];
    p.Data_File_Name = "pattern" + std::to_string(s + 1) + ".dat   ";
    p.Resolution_File_Name = "res" + std::to_string(s + 1);
    p.Lambda1 = 1.5f + s;
    p.Pattern_Value[0] = 0.01f * (s + 1);
    p.Pattern_Code[13] = 10.0f * (s + 1);
    p.Background_Position[277] = 100.0f + s;
    p.HighT[29] = 150.0f + s;
    p.Phase[15].Profile_Value[1799] = 7.0f + s;
    p.Phase[3].Profile_Code[0] = 31.0f + s;
    p.Phase[2].Ph_Shift = s + 1;
    p.Anm = s + 1;
    p.Int = s % 2 == 0;
    p.NPTS = 1000 + s;
}
bool Slot_Holds(int slot, int from) {
    const Pattern_Record& p = Per_Pattern_Block[slot];
    return p.Data_File_Name == "pattern" + std::to_string(from + 1) + ".dat   " &&
           p.Resolution_File_Name == "res" + std::to_string(from + 1) && p.Lambda1 == 1.5f + from &&
           p.Pattern_Value[0] == 0.01f * (from + 1) && p.Pattern_Code[13] == 10.0f * (from + 1) &&
           p.Background_Position[277] == 100.0f + from && p.HighT[29] == 150.0f + from &&
           p.Phase[15].Profile_Value[1799] == 7.0f + from && p.Phase[3].Profile_Code[0] == 31.0f + from &&
           p.Phase[2].Ph_Shift == from + 1 && p.Anm == from + 1 && p.Int == (from % 2 == 0) &&
           p.NPTS == 1000 + from;
}

// Small limits keep the arrays short, and 7 and 5 differ so that byte counts tell the two row
// sizes apart. The ceiling of 1 << 30 bytes leaves ample room until a case lowers it. TearDown
// frees the arrays before it puts the default limits back.
class PatternOperations : public ::testing::Test {
protected:
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {7, 5, 3, 2};
        Model_Build_Kind = Model_Build::Refinement;
        Array_Storage_Ceiling = std::int64_t{1} << 30;
        // Marks the slots beyond the patterns in use too, so that a write outside the operation's
        // reach shows.
        for (int s = 0; s < Max_Patterns; ++s) Mark_Slot(s);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Job.NPATT = 1;
        Model_Build_Kind = Model_Build::Refinement;
        Array_Storage_Ceiling = 0;
    }
    // NPATT is set before the allocation, which takes its column counts from it, and the marks
    // come last because they need the columns. The records are left alone: a test whose earlier
    // case changed them has to call Mark_Slot again.
    static void Start(int patterns) {
        Deallocate_Refinement_Arrays(Process_Job);
        Job.NPATT = patterns;
        Allocate_Refinement_Arrays(Process_Job);
        Mark_All_Columns();
    }
};

TEST_F(PatternOperations, IncreaseKeepsEveryColumn) {
    struct Case {
        int patterns;
        std::int64_t y_columns_after;
        // A new pattern costs 168 bytes per row in the arrays of 5 rows and 24 in those of 7: 840
        // + 168 = 1008. Y adds 4 bytes per row only when it grows. From 0 or 1 patterns its two
        // columns are already there; from 3 it gains a fourth, giving 840 + 28 * 7 = 1036.
        std::int64_t bytes;  // growth of the count, by the column sizes of the 30 arrays
    } cases[] = {
        {0, 2, 168 * 5 + 24 * 7},
        {1, 2, 168 * 5 + 24 * 7},
        {3, 4, 168 * 5 + 28 * 7},
    };
    for (const Case& c : cases) {
        Start(c.patterns);
        const std::int64_t before = Array_Memory_Total;
        Screen_Message_Capture capture;
        EXPECT_EQ(Increase_Pattern_Arrays(Process_Job), Status::Done) << c.patterns;
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_EQ(Column_Counts(), Expected_Counts(c.patterns + 1, c.y_columns_after)) << c.patterns;
        std::string failure;
        for (int col = 0; col < c.patterns; ++col) EXPECT_TRUE(Columns_Hold(col, col, failure)) << failure;
        EXPECT_EQ(Array_Memory_Total - before, c.bytes) << c.patterns;
        EXPECT_EQ(Job.NPATT, c.patterns);
        // WGHT has entries by pattern but is not one of the column arrays. It must cover the new
        // pattern, and may be longer.
        EXPECT_GE(Reflection_Arrays.WGHT.size(), static_cast<std::size_t>(c.patterns + 1));
        for (int s = 0; s < Max_Patterns; ++s) EXPECT_TRUE(Slot_Holds(s, s)) << s;
    }
}

// The copy goes to the next place: with 2 patterns and k = 1, slot and column 3 receive pattern 1.
// With one pattern, Y already has a second column holding other marks, so that case fails if the
// copy fills only the columns it had to add.
TEST_F(PatternOperations, CopyDuplicatesBlockAndColumns) {
    struct Case {
        int patterns, k;
    } cases[] = {{2, 1}, {2, 2}, {1, 1}, {5, 3}};
    for (const Case& c : cases) {
        // The case before overwrote a slot with its copy, so the records are marked afresh.
        for (int s = 0; s < Max_Patterns; ++s) Mark_Slot(s);
        Start(c.patterns);
        EXPECT_EQ(Copy_Pattern(Process_Job, c.k), Status::Done);
        EXPECT_EQ(Job.NPATT, c.patterns);
        EXPECT_EQ(Column_Counts(), Expected_Counts(c.patterns + 1, std::max(c.patterns + 1, 2)));
        std::string failure;
        for (int col = 0; col < c.patterns; ++col) EXPECT_TRUE(Columns_Hold(col, col, failure)) << failure;
        EXPECT_TRUE(Columns_Hold(c.patterns, c.k - 1, failure)) << c.patterns << "," << c.k << ": " << failure;
        // The whole record moves: Anm, Int and Ph_Shift of the copy are those of pattern k.
        EXPECT_TRUE(Slot_Holds(c.patterns, c.k - 1));
        for (int s = 0; s < c.patterns; ++s) EXPECT_TRUE(Slot_Holds(s, s));
        // Looks one slot past the copy, to catch a write that runs too far.
        EXPECT_TRUE(Slot_Holds(c.patterns + 1, c.patterns + 1));
    }
}

// Columns after k close up: dropping pattern 1 of 4 leaves old patterns 2, 3 and 4 in columns 1 to
// 3. Y does not go below two columns, so from 2 patterns its count stays while its content still
// shifts.
TEST_F(PatternOperations, DecreaseDropsTheChosenColumn) {
    struct Case {
        int patterns, k;
        std::vector<int> kept;  // old pattern of each new column
        std::int64_t y_columns;
    } cases[] = {
        {3, 2, {0, 2}, 2},
        {4, 1, {1, 2, 3}, 3},
        {3, 3, {0, 1}, 2},
        {2, 1, {1}, 2},  // Y loses column 1 like every other array
        {2, 2, {0}, 2},
    };
    for (const Case& c : cases) {
        Start(c.patterns);
        // A flag to follow: WGHT is neither shortened nor shifted, so entry 1 keeps it even when
        // pattern 1 is dropped.
        Reflection_Arrays.WGHT[0].Refine = true;
        EXPECT_EQ(Decrease_Pattern_Arrays(Process_Job, c.k), Status::Done);
        EXPECT_EQ(Job.NPATT, c.patterns);
        EXPECT_EQ(Column_Counts(), Expected_Counts(c.patterns - 1, c.y_columns));
        std::string failure;
        for (std::size_t col = 0; col < c.kept.size(); ++col)
            EXPECT_TRUE(Columns_Hold(static_cast<std::int64_t>(col), c.kept[col], failure))
                << c.patterns << "," << c.k << ": " << failure;
        EXPECT_EQ(Reflection_Arrays.WGHT.size(), static_cast<std::size_t>(c.patterns));
        EXPECT_TRUE(Reflection_Arrays.WGHT[0].Refine);
    }
}

// Records after k move down one slot and the last slot in use keeps its old content: with 3
// patterns and k = 1 the slots hold old 2, 3 and 3.
TEST_F(PatternOperations, DeleteMovesLaterRecordsDown) {
    struct Case {
        int patterns, k;
        std::vector<int> slots;  // old slot now in each slot 1 to patterns
    } cases[] = {
        {3, 1, {1, 2, 2}},
        {3, 2, {0, 2, 2}},
        {3, 3, {0, 1, 2}},
        {80, 1, {}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < Max_Patterns; ++s) Mark_Slot(s);
        Start(c.patterns);
        EXPECT_EQ(Delete_Pattern_From_Model(Process_Job, c.k), Status::Done);
        std::vector<int> slots = c.slots;
        // An empty list stands for k = 1: each slot then holds the record of the next, and the
        // last keeps its own.
        if (slots.empty())
            for (int s = 0; s < c.patterns; ++s) slots.push_back(s < c.patterns - 1 ? s + 1 : s);
        for (int s = 0; s < c.patterns; ++s) EXPECT_TRUE(Slot_Holds(s, slots[s])) << c.patterns << "," << c.k << " slot " << s + 1;
        for (int s = c.patterns; s < Max_Patterns; ++s) EXPECT_TRUE(Slot_Holds(s, s));
        std::string failure;
        // One column fewer remains. Those before k stay and the others come from one place further
        // on: for 3 patterns and k = 2, column 2 holds old pattern 3.
        for (int col = 0; col < c.patterns - 1; ++col)
            EXPECT_TRUE(Columns_Hold(col, col < c.k - 1 ? col : col + 1, failure)) << failure;
    }
}

// A refusal gives its status, prints exactly one line and leaves columns, counts, memory total and
// records as they were. The limit depends on the build: 80 patterns for Refinement, 7 for Editor.
// A delete without memory must find the records still in place, so no record may move before the
// new arrays are secured.
TEST_F(PatternOperations, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        int patterns;
        Model_Build build;
        int op;  // 0 increase, 1 copy, 2 decrease, 3 delete
        int k;
        // In bytes; 0 asks the loop for a ceiling equal to what the model holds once started.
        std::int64_t ceiling;
        Status status;
        const char* line;
    } cases[] = {
        {"increase at 80", 80, Model_Build::Refinement, 0, 1, 1 << 30, Status::Pattern_Limit,
         " => Error increasing the number of Patterns. You have the maximum possible!"},
        {"copy at 80", 80, Model_Build::Refinement, 1, 1, 1 << 30, Status::Pattern_Limit,
         " => Error copying the Pattern. You already have the maximum number of patterns allowed!"},
        {"increase at 7 in the editor", 7, Model_Build::Editor, 0, 1, 1 << 30, Status::Pattern_Limit,
         " => Error increasing the number of Patterns. You have the maximum possible!"},
        {"copy at 7 in the editor", 7, Model_Build::Editor, 1, 2, 1 << 30, Status::Pattern_Limit,
         " => Error copying the Pattern. You already have the maximum number of patterns allowed!"},
        {"decrease one pattern", 1, Model_Build::Refinement, 2, 1, 1 << 30, Status::Nothing_To_Remove,
         " => Error decreasing the number of Patterns. You have 0 Patterns to delete!"},
        {"delete one pattern", 1, Model_Build::Refinement, 3, 1, 1 << 30, Status::Nothing_To_Remove,
         " => Error decreasing the number of Patterns. You have 0 Patterns to delete!"},
        {"copy of a pattern not in use", 2, Model_Build::Refinement, 1, 3, 1 << 30, Status::Bad_Pattern_Number,
         " => Error copying the Pattern. There is no Pattern #3"},
        {"delete of pattern 0", 3, Model_Build::Refinement, 3, 0, 1 << 30, Status::Bad_Pattern_Number,
         " => Error decreasing the number of Patterns. There is no Pattern #0"},
        {"increase without memory", 3, Model_Build::Refinement, 0, 1, 0, Status::No_Memory,
         " => Error Allocating the incremented Pattern Arrays"},
        {"copy without memory", 3, Model_Build::Refinement, 1, 1, 0, Status::No_Memory,
         " => Error Allocating the incremented Pattern Arrays"},
        {"delete without memory", 3, Model_Build::Refinement, 3, 1, 0, Status::No_Memory,
         " => Error Allocating the incremented Pattern Arrays"},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < Max_Patterns; ++s) Mark_Slot(s);
        Model_Build_Kind = c.build;
        Start(c.patterns);
        // No memory: the ceiling is what the model holds now, so no new array fits beside it.
        Array_Storage_Ceiling = c.ceiling == 0 ? Array_Storage_Bytes(Process_Job) : c.ceiling;
        const std::int64_t before = Array_Memory_Total;
        const std::vector<std::int64_t> counts = Column_Counts();
        // Begins after Start, so that only the operation's own lines are compared.
        Screen_Message_Capture capture;
        Status status = Status::Done;
        switch (c.op) {
            case 0: status = Increase_Pattern_Arrays(Process_Job); break;
            case 1: status = Copy_Pattern(Process_Job, c.k); break;
            case 2: status = Decrease_Pattern_Arrays(Process_Job, c.k); break;
            default: status = Delete_Pattern_From_Model(Process_Job, c.k); break;
        }
        // Raised again at once, so that the low ceiling does not bear on the next Start.
        Array_Storage_Ceiling = std::int64_t{1} << 30;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(Array_Memory_Total, before) << c.what;
        EXPECT_EQ(Column_Counts(), counts) << c.what;
        std::string failure;
        for (int col = 0; col < c.patterns; ++col) EXPECT_TRUE(Columns_Hold(col, col, failure)) << c.what << failure;
        for (int s = 0; s < Max_Patterns; ++s) EXPECT_TRUE(Slot_Holds(s, s)) << c.what << " slot " << s + 1;
        Model_Build_Kind = Model_Build::Refinement;
    }
}

// The two falls differ by 280000 bytes, 4 for each of 70000 rows of Y: from 3 patterns Y drops a
// column too, from 2 it stays at two. The other 5040000 is 168 * 20000 + 24 * 70000, the same
// costs per row as with the small limits.
TEST_F(PatternOperations, CountChangesWithStandardLimits) {
    Refinement_Limits = Refinement_Limits_Record{};
    struct Case {
        int patterns;
        std::int64_t fall;
    } cases[] = {{3, 5320000}, {2, 5040000}};
    for (const Case& c : cases) {
        Deallocate_Refinement_Arrays(Process_Job);
        Job.NPATT = c.patterns;
        Allocate_Refinement_Arrays(Process_Job);
        const std::int64_t before = Array_Memory_Total;
        // Stops here on a refusal, since the fall in memory means nothing unless a pattern was
        // removed.
        ASSERT_EQ(Decrease_Pattern_Arrays(Process_Job, 1), Status::Done);
        EXPECT_EQ(before - Array_Memory_Total, c.fall) << c.patterns;
    }
}

}  // namespace
