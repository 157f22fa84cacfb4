// Numor records: reset, sizes, allocation rules and the module's error pair.
#include "library/instrument/numor_records.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace LTMD_Instrument_Data;

namespace {

// One call of a reset function and the array extents it must leave. An empty optional stands for a
// size that is passed as absent, which the record then reports as 0.
struct Reset_Case {
    std::optional<int> angles, pixels, frames;
    int frame_rows, frame_columns;  // Per_Frame_Values extent, 0 x 0 when not allocated
    int count_rows, count_columns;  // Counts extent
};

// An array is allocated only when both of its extents are positive. The size fields keep the
// number given even then: with -2 pixels Num_Pixels is -2 while Counts stays 0 x 0.
const Reset_Case reset_cases[] = {
    {std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, 0},
    {5, std::nullopt, 3, 5, 3, 0, 0},
    {4, 64, std::nullopt, 0, 0, 0, 0},  // no frame count: nothing allocated
    {4, 64, 9, 4, 9, 64, 9},
    {0, 64, 9, 0, 0, 64, 9},
    {4, -2, 9, 4, 9, 0, 0},
    {4, 64, 0, 0, 0, 0, 0},
    {4, 64, -1, 0, 0, 0, 0},
};

// Runs the table for either record type. Each record is dirtied first with a numor, a title and a
// 10 x 10 Counts, so a reset that left old contents behind would show up in the rows that allocate
// nothing.
template <class Record, class Init>
void Check_Reset(Init init) {
    for (const auto& c : reset_cases) {
        Record r;
        r.Numor = 77;
        r.Title = "old";
        r.Counts.Allocate(10, 10);
        init(r, c.angles, c.pixels, c.frames);
        // -99 marks an absent size in the failure trace, which keeps it apart from a size of 0.
        SCOPED_TRACE(testing::Message() << c.angles.value_or(-99) << " " << c.pixels.value_or(-99) << " "
                                        << c.frames.value_or(-99));
        EXPECT_EQ(r.Numor, 0);
        EXPECT_TRUE(r.Title.empty());
        EXPECT_EQ(r.Num_Angles, c.angles.value_or(0));
        EXPECT_EQ(r.Num_Pixels, c.pixels.value_or(0));
        EXPECT_EQ(r.Num_Frames, c.frames.value_or(0));
        EXPECT_EQ(r.Per_Frame_Values.Rows, c.frame_rows);
        EXPECT_EQ(r.Per_Frame_Values.Columns, c.frame_columns);
        EXPECT_EQ(r.Per_Frame_Values.Values.size(), std::size_t(c.frame_rows * c.frame_columns));
        EXPECT_EQ(r.Counts.Rows, c.count_rows);
        EXPECT_EQ(r.Counts.Columns, c.count_columns);
        EXPECT_EQ(r.Counts.Values.size(), std::size_t(c.count_rows * c.count_columns));
        for (float v : r.Per_Frame_Values.Values) EXPECT_EQ(v, 0.0f);
        for (float v : r.Counts.Values) EXPECT_EQ(v, 0.0f);
    }
}

}  // namespace

TEST(Numor_Records, Powder_Reset_Table) { Check_Reset<Powder_Numor_Record>(Init_Powder_Numor); }

TEST(Numor_Records, Sxtal_Reset_Table_And_Selected_Frames_Freed) {
    Check_Reset<Sxtal_Numor_Record>(Init_Sxtal_Numor);
    Sxtal_Numor_Record r;
    r.File_Name = "/data/000123";
    r.Selected_Frames = {1, 2, 3};
    r.UB[1][2] = 0.5f;
    r.Header_Line_Count = 40;
    Init_Sxtal_Numor(r, 5, 4, 2);
    EXPECT_TRUE(r.File_Name.empty());
    EXPECT_TRUE(r.Selected_Frames.empty());
    EXPECT_EQ(r.UB[1][2], 0.0f);
    EXPECT_EQ(r.Header_Line_Count, 0);
}

TEST(Numor_Records, Arrays_Are_Stored_Column_By_Column) {
    Numor_Array a;
    a.Allocate(3, 2);
    // Element (2, 1) of a 3 x 2 array lies at 1 * 3 + 2 = 5, and at index 2 within its column.
    a(2, 1) = 7.0f;
    EXPECT_EQ(a.Values[5], 7.0f);
    EXPECT_EQ(a.Column(1)[2], 7.0f);
    // A zero extent releases the earlier 3 x 2 storage and sets Rows back to 0.
    a.Allocate(0, 4);
    EXPECT_FALSE(a.Allocated());
    EXPECT_EQ(a.Rows, 0);
}

TEST(Numor_Records, Error_Pair_Is_Cut_And_Cleared) {
    // The message is longer than the 150 characters kept, so the cut is visible in its size.
    Set_Instrument_Data_Error(std::string(200, 'x'));
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(Instrument_Data_Error_Message.size(), 150u);
    Clear_Instrument_Data_Error();
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_TRUE(Instrument_Data_Error_Message.empty());
}
