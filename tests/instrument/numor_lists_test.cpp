// Lists of numor records: sizes passed on to every record, old records discarded.
#include "library/instrument/numor_lists.hpp"

#include <gtest/gtest.h>

using namespace LTMD_Instrument_Data;

TEST(Numor_Lists, Every_Record_Gets_The_Extents) {
    std::vector<Powder_Numor_Record> powder;
    // The extents are 64 pixels, 4 values per frame and 9 frames; frames are the columns of both
    // arrays.
    Allocate_Powder_Numor_List(3, 64, 4, 9, powder);
    ASSERT_EQ(powder.size(), 3u);
    for (const auto& r : powder) {
        EXPECT_EQ(r.Counts.Rows, 64);
        EXPECT_EQ(r.Counts.Columns, 9);
        EXPECT_EQ(r.Per_Frame_Values.Rows, 4);
        EXPECT_EQ(r.Per_Frame_Values.Columns, 9);
        EXPECT_TRUE(r.Title.empty());
    }
    // Leaves a mark in an old record. The next call must replace the records, not just resize the
    // list, or this title would survive.
    powder[1].Title = "kept?";
    Allocate_Powder_Numor_List(2, 64, std::nullopt, std::nullopt, powder);  // no frame count: nothing allocated
    ASSERT_EQ(powder.size(), 2u);
    for (const auto& r : powder) {
        EXPECT_FALSE(r.Counts.Allocated());
        EXPECT_FALSE(r.Per_Frame_Values.Allocated());
        EXPECT_EQ(r.Num_Pixels, 64);
        EXPECT_TRUE(r.Title.empty());
    }
}

TEST(Numor_Lists, Zero_Or_Negative_Count_Gives_Empty_List) {
    std::vector<Sxtal_Numor_Record> sxtal;
    // Zero extents still give two records, but without arrays.
    Allocate_Sxtal_Numor_List(2, 0, 0, 0, sxtal);
    ASSERT_EQ(sxtal.size(), 2u);
    EXPECT_FALSE(sxtal[0].Counts.Allocated());
    // The list holds two records at this point, so a negative count has to clear it.
    Allocate_Sxtal_Numor_List(-4, 10, 3, 2, sxtal);
    EXPECT_TRUE(sxtal.empty());
}
