// Grouping of the numors read into output files: one per numor, all in one, blocks, and
// temperature windows with the warning listing of numors in no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;

namespace {

class Numfetch_Grouping : public Numfetch_Test {
protected:
    // A list of powder numors 101, 102, ... at the sample temperatures given.
    void Numors_At(const std::vector<float>& temperatures) {
        State().Powder_Instrument = true;
        State().Powder_Numors.assign(temperatures.size(), {});
        for (std::size_t i = 0; i < temperatures.size(); ++i) {
            State().Powder_Numors[i].Numor = 101 + int(i);
            State().Powder_Numors[i].Temperatures = {0.0f, 0.0f, temperatures[i]};
        }
        State().Numors_Read = int(temperatures.size());
    }
};

}  // namespace

TEST_F(Numfetch_Grouping, Modes) {
    struct Case {
        const char* what;
        int numors;
        bool add;
        int block;
        std::vector<int> groups;
        int files;
    };
    const std::vector<Case> cases = {
        {"one file per numor", 5, false, 0, {1, 2, 3, 4, 5}, 5},
        {"blocks of three", 10, true, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4}, 3},  // the tenth in no file
        {"fewer than a block", 2, true, 5, {1, 1}, 0},
        {"all in one", 4, true, 0, {1, 1, 1, 1}, 1},
        {"nothing read, all in one", 0, true, 0, {}, 1},
        {"nothing read, one per numor", 0, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Numors_At(std::vector<float>(std::size_t(c.numors), 10.0f));
        State().Add_Numors = c.add;
        State().Add_Block_Size = c.block;
        Screen([] { Group_Numors(); });
        EXPECT_EQ(State().Numor_Group, c.groups);
        EXPECT_EQ(State().Output_File_Count, c.files);
        EXPECT_EQ(State().Numor_Active.size(), std::size_t(c.numors));
    }
}

TEST_F(Numfetch_Grouping, Temperature_Windows) {
    // Centres at 10, 12, 14, ... 30: the windows between 12 and 30 K are empty and take no number.
    Numors_At({10.0f, 30.0f, 12.0f, 10.5f});
    State().Add_Numors = true;
    State().Add_Temperature_Window = 1.0f;
    Screen([] { Group_Numors(); });
    EXPECT_EQ(State().Numor_Group, (std::vector<int>{1, 3, 2, 1}));
    EXPECT_EQ(State().Output_File_Count, 3);
    EXPECT_EQ(State().Numor_Temperature, (std::vector<float>{10.0f, 30.0f, 12.0f, 10.5f}));

    // Window centres met with temperatures far beyond a window's precision: the scan ends
    // without looping, and the numors it could not reach are reported.
    Numors_At({1.0e8f, 1.0e8f + 8.0f});
    State().Add_Temperature_Window = 0.01f;
    const std::string shown = Screen([] { EXPECT_THROW(Group_Numors(), Numfetch_Stop); });
    EXPECT_EQ(State().Numor_Group[0], 1);
    EXPECT_EQ(State().Numor_Group[1], 0);
    EXPECT_NE(shown.find("    Numor: 000102  Interval:     0\n"), std::string::npos);
}

TEST_F(Numfetch_Grouping, Numor_Exactly_dT_Away_Stops_The_Program) {
    Numors_At({10.0f, 11.0f});
    State().Add_Numors = true;
    State().Add_Temperature_Window = 1.0f;
    int status = -1;
    const std::string shown = Screen([&] {
        try {
            Group_Numors();
        } catch (const Numfetch_Stop& stop) {
            status = stop.status;
        }
    });
    EXPECT_EQ(status, Exit_Fatal);
    EXPECT_EQ(State().Numor_Group, (std::vector<int>{1, 0}));
    EXPECT_EQ(shown,
              " => Message Error: Some Numors weren't selected to be added in a particular range\n"
              "    Numor: 000101  Interval:     1\n"
              "    Numor: 000102  Interval:     0\n"
              "\n"
              " => Press <enter> to finish \n");
}
