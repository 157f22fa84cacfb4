// The window store of a block pass (Reflection_Slot_Scratch::Window_Values through Window_Room).
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "refinement/cycle/reflection_slot_terms.hpp"

namespace {

using namespace Refinement_Cycle;

// A block that meets many reflections (a wide peak window) forms each reflection's window once:
// the store grows when a window does not fit in what is left and keeps the windows already
// formed where they are, with their generation. A store of fixed room that dropped every window
// when full formed them again and again, 15 to 34 times the work of time-of-flight jobs with a
// window past about 21 FWHM. A later block pass of the same need takes no new room.
TEST(Reflection_Slot_Scratch, WindowRoomGrowsAndKeepsTheWindowsFormed) {
    Reflection_Slot_Scratch scratch;
    const unsigned generation = scratch.Generation;
    constexpr std::size_t Window = 8 * 256;  // eight arrays over a block's points
    constexpr int Windows = 700;             // more than three times the first room
    const auto fill_block = [&] {
        scratch.Window_Used = 0;
        std::vector<std::size_t> offsets;
        for (int w = 0; w < Windows; ++w) {
            float* d = Window_Room(scratch, Window);
            EXPECT_EQ(d, scratch.Window_Values.data() + scratch.Window_Used);
            for (std::size_t j = 0; j < Window; ++j) d[j] = float(w) + float(j) * 1.0e-4f;
            offsets.push_back(scratch.Window_Used);
            scratch.Window_Used += Window;
        }
        return offsets;
    };
    const std::vector<std::size_t> offsets = fill_block();
    EXPECT_EQ(scratch.Generation, generation);
    ASSERT_GE(scratch.Window_Values.size(), std::size_t(Windows) * Window);
    for (int w = 0; w < Windows; ++w)
        for (const std::size_t j : {std::size_t(0), Window / 2, Window - 1})
            ASSERT_EQ(scratch.Window_Values[offsets[std::size_t(w)] + j], float(w) + float(j) * 1.0e-4f)
                << "window " << w << ", value " << j;

    const float* data = scratch.Window_Values.data();
    const std::size_t size = scratch.Window_Values.size();
    fill_block();
    EXPECT_EQ(scratch.Window_Values.data(), data);
    EXPECT_EQ(scratch.Window_Values.size(), size);
}

}  // namespace
