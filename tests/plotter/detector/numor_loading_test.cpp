// The numor loading of the detector mode on folders of synthetic numors written by the test:
// the listing and its fields, the read of a range (numors named twice, gaps, a failing numor,
// the strongest frame), the search in a data tree and the instrument definition.
#include "numor_test_files.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/detector_toolbar.hpp"
#include "plotter/detector/instrument_view.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The file dialog's answer: OK with that path (an empty path cancels).
Gui::Scripted_Answer File_Answer(const std::string& path) {
    Gui::Scripted_Answer answer;
    answer.file = path;
    return answer;
}

using namespace Detector_Test;
using Gui::Message_Kind;
namespace C = Detector_Control;
namespace fs = std::filesystem;

class PlotterNumorLoading : public Numor_Folder_Fixture {
protected:
    void SetUp() override {
        Numor_Folder_Fixture::SetUp();
        Load_Control_Dialog();
        // Boxes and file dialogs are answered by the script (none: cancelled, default button).
        Gui::Install_Script({});
    }
    static long long Field(int control) { return Gui::Get_Integer(Detector_Dialog, control).value; }
    static bool Enabled(int control) { return Gui::Is_Enabled(Detector_Dialog, control); }
    static void Put(int control, long long value) { ASSERT_TRUE(Gui::Put_Integer(Detector_Dialog, control, value)); }
    static Graphics::Colour Light() {
        const Graphics::Image light = Gui::Dialog_Image(Detector_Dialog, Numor_Read_Light);
        EXPECT_FALSE(light.pixels.empty());
        return light.pixels.empty() ? Graphics::Colour{} : Graphics::From_Argb(light.pixels[light.pixels.size() / 2]);
    }
    static void Press(int control) {
        Shared_State().Message_Record = Message(Message_Kind::Button, 0, Detector_Dialog, control);
        Handle_Detector_Button();
    }
    // The folder listed, the range typed and read.
    static void Read_Range(int first, int last, bool keep_range = false) {
        List_Numor_Directory(keep_range);
        Put(C::Read_From, first);
        Put(C::Read_To, last);
        Change_Read_Range();
        LTMD_Messages::Recorded_Boxes.clear();
        Press(C::Read_Button);
    }
};

const Graphics::Colour Red{255, 0, 0, 255}, Green{0, 255, 0, 255};

TEST_F(PlotterNumorLoading, ListingNamesReadAsWholeNumbersOrNot) {
    struct Row {
        std::string name;
        int number;
    };
    const std::vector<Row> rows{{"000123", 123}, {"123", 123}, {" 42 ", 42}, {"+7", 7},       {"-5", -5},
                                {"12a", -1},     {"notes.txt", -1}, {"", -1}, {"99999999999", -1}, {"1 2", -1}};
    for (const Row& row : rows) EXPECT_EQ(Listing_Name_Number(row.name), row.number) << '"' << row.name << '"';
}

TEST_F(PlotterNumorLoading, AListingGivesTheNumbersAndTheRangeFields) {
    Write("000124", 124, 2);
    Write("000123", 123, 2);
    Write_Text("notes.txt", "not a numor\n");
    fs::create_directories(data_ / "777");  // a folder is not an entry
    List_Numor_Directory(false);
    const auto& set = Detector_Part().Detector_Data_Set;
    EXPECT_EQ(set.Listing_Names, (std::vector<std::string>{"000123", "000124", "notes.txt"}));
    EXPECT_EQ(set.Listing_Numbers, (std::vector<int>{123, 124, -1}));
    EXPECT_EQ(set.Listing_Count, 3);
    EXPECT_EQ(Field(C::Numor_Initial), 123);
    EXPECT_EQ(Field(C::Numor_Final), 124);
    // From the smallest to the entry in the middle of the listing (3 div 2 = entry 1).
    EXPECT_EQ(Field(C::Read_From), 123);
    EXPECT_EQ(Field(C::Read_To), 123);
    EXPECT_TRUE(Enabled(C::Read_From) && Enabled(C::Read_To) && Enabled(C::Read_Button));
    EXPECT_EQ(fs::current_path(), fs::canonical(data_));
    // The fields take numors of the listing only.
    Put(C::Read_To, 125);
    const auto to = Gui::Get_Integer(Detector_Dialog, C::Read_To);
    EXPECT_TRUE(to.state == Gui::Field_State::Out_Of_Range || to.value == 124) << to.value;

    // Kept range: the listing is renewed, the range fields are not.
    Put(C::Read_To, 124);
    Write("000200", 200, 1);
    List_Numor_Directory(true);
    EXPECT_EQ(Field(C::Numor_Final), 200);
    EXPECT_EQ(Field(C::Read_From), 123);
    EXPECT_EQ(Field(C::Read_To), 124);

    // The middle entry is not a numor: the range runs to the largest.
    Write_Text("aaa", "x");
    Write_Text("bbb", "x");
    Write_Text("ccc", "x");
    List_Numor_Directory(false);  // 000123 000124 000200 aaa bbb ccc notes.txt: entry 3 is 000200
    EXPECT_EQ(Field(C::Read_To), 200);
    Write_Text("ddd", "x");
    List_Numor_Directory(false);  // 8 entries, entry 4 is "aaa"
    EXPECT_EQ(Field(C::Read_To), 200);
}

TEST_F(PlotterNumorLoading, AFolderWithoutNumorsLeavesTheRangeFieldsAlone) {
    Write_Text("notes.txt", "x");
    Write_Text("0", "x");
    for (const int control : {C::Read_From, C::Read_To, C::Read_Button}) Gui::Set_Enabled(Detector_Dialog, control, false);
    Put(C::Read_From, 7);
    List_Numor_Directory(false);
    EXPECT_EQ(Field(C::Numor_Initial), 2147483647);
    EXPECT_EQ(Field(C::Numor_Final), 0);
    EXPECT_EQ(Field(C::Read_From), 7);
    EXPECT_FALSE(Enabled(C::Read_From) || Enabled(C::Read_To) || Enabled(C::Read_Button));

    // An empty folder gives zeros; a blank data directory lists nothing.
    fs::remove(data_ / "notes.txt");
    fs::remove(data_ / "0");
    List_Numor_Directory(false);
    EXPECT_EQ(Field(C::Numor_Initial), 0);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Listing_Count, 0);
    LTMD_Instrument_Data::Instrm_Directory.clear();
    Put(C::Numor_Initial, 5);
    List_Numor_Directory(false);
    EXPECT_EQ(Field(C::Numor_Initial), 5);
}

// A range 100 to 110 of a folder holding 100, 102 (also as "102") and 105: three numors, in
// listing order, the numor named twice read once from its first name.
TEST_F(PlotterNumorLoading, AReadTakesEachNumorOfTheRangeOnce) {
    Write("000105", 105, 3);
    Write("000100", 100, 2);
    Write("000102", 102, 4);
    Write("102", 102, 1);
    Write("000111", 111, 1);
    Write_Text("notes.txt", "x");
    List_Numor_Directory(false);
    Put(C::Read_From, 100);
    Put(C::Read_To, 110);
    Change_Read_Range();
    EXPECT_EQ(Light(), Red);
    EXPECT_FALSE(Enabled(C::Display_Numor));

    Press(C::Read_Button);
    const auto& set = Detector_Part().Detector_Data_Set;
    ASSERT_EQ(set.Numor_Count, 3);
    ASSERT_EQ(set.Numors.size(), 3u);
    const std::vector<int> frames{2, 4, 3};
    const std::vector<int> numbers{100, 102, 105};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& record = set.Numors[i];
        EXPECT_EQ(record.Numor, numbers[i]);
        ASSERT_EQ(record.Num_Frames, frames[i]);
        ASSERT_EQ(record.Num_Pixels, Pixels);
        for (int k = 1; k <= frames[i]; ++k)
            for (int p = 1; p <= Pixels; ++p) ASSERT_EQ(record.Counts(p - 1, k - 1), float(100 * k + p));
    }
    EXPECT_EQ(set.First_Numor, 100);
    EXPECT_EQ(set.Last_Numor, 110);
    EXPECT_TRUE(set.Data_Loaded);
    EXPECT_EQ(set.Displayed_Numor, 100);
    EXPECT_EQ(set.Listing_Count, 0);
    EXPECT_TRUE(set.Listing_Names.empty());

    const auto& view = Detector_Part().Detector_View_State;
    EXPECT_EQ(view.Current_Numor, 1);
    EXPECT_EQ(view.Number_Of_Frames, 2);
    EXPECT_EQ(view.Current_Frame, 2);  // the counts grow with the frame
    EXPECT_EQ(Light(), Green);
    EXPECT_EQ(Field(C::Display_Numor), 100);
    EXPECT_EQ(Field(C::Display_Frame), 2);
    EXPECT_FALSE(Enabled(C::First_Numor) || Enabled(C::Previous_Numor));
    EXPECT_TRUE(Enabled(C::Next_Numor) && Enabled(C::Last_Numor));
    EXPECT_TRUE(Enabled(C::First_Frame) && Enabled(C::Previous_Frame));
    EXPECT_FALSE(Enabled(C::Next_Frame) || Enabled(C::Last_Frame));
    for (const int control : {C::Space_Box, C::Projection, C::Read_UB}) EXPECT_TRUE(Enabled(control)) << control;
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Title).value, "Ho2Ti2O7 at 1.5 K");
    // The progress dialog was shown and is gone; the displayed numor keeps to the range.
    const auto& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Numor_Progress_Dialog), shown.end());
    EXPECT_FALSE(Gui::Dialog_Loaded(Numor_Progress_Dialog));
    Put(C::Display_Numor, 111);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Numor).state, Gui::Field_State::Out_Of_Range);

    // Read again without a change of the range: the folder is listed again, nothing is lost.
    Press(C::Read_Button);
    EXPECT_EQ(set.Numor_Count, 3);
    EXPECT_EQ(set.Numors.size(), 3u);
}

TEST_F(PlotterNumorLoading, TheReadOpensOnTheFirstStrongestFrame) {
    // The largest count, 5000, in frames 4 and 9: frame 4.
    Write("000042", 42, 10, [](int p, int k) { return (k == 4 && p == 10) || (k == 9 && p == 2) ? 5000 : p + k; });
    List_Numor_Directory(false);
    ASSERT_TRUE(Read_Numor_Range());
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 4);
    EXPECT_EQ(Field(C::Display_Frame), 4);
}

TEST_F(PlotterNumorLoading, AReadFailingOnItsThirdNumorKeepsTheFirstTwo) {
    Write("000001", 1, 2);
    Write("000002", 2, 3);
    Write_Text("000003", "RRRRRRRRRR\n   garbage\n");
    Write("000004", 4, 2);
    Read_Range(1, 4);
    const auto& set = Detector_Part().Detector_Data_Set;
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Information Message");
    EXPECT_FALSE(LTMD_Messages::Recorded_Boxes[0].text.empty());
    EXPECT_EQ(set.Numor_Count, 3);  // the numor that failed counts
    EXPECT_EQ(set.Numors[0].Numor, 1);
    EXPECT_EQ(set.Numors[1].Numor, 2);
    EXPECT_EQ(set.Numors[1].Num_Frames, 3);
    // It holds nothing, so no numor move can land on a half-read numor.
    EXPECT_EQ(set.Numors[2].Numor, 0);
    EXPECT_FALSE(set.Numors[2].Counts.Allocated());
    EXPECT_FALSE(set.Data_Loaded);
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Numor, 1);
    EXPECT_EQ(Light(), Red);
    EXPECT_FALSE(Enabled(C::Display_Numor));
}

// A read that fails on its first numor, after an earlier read that worked, holds no numor: the
// view shows none (the blank record of the failed numor is not one), the displayed numor keeps
// to the range, the controls that work on the numor shown are disabled again, and the tool bar's
// commands draw an empty map without a fault report.
TEST_F(PlotterNumorLoading, AReadFailingOnItsFirstNumorShowsNoNumor) {
    Write("000001", 1, 2);
    Write("000002", 2, 3);
    Read_Range(1, 2);
    ASSERT_TRUE(Detector_Part().Detector_Data_Set.Data_Loaded);
    ASSERT_TRUE(Enabled(C::Space_Box));

    Write_Text("000003", "RRRRRRRRRR\n   garbage\n");
    Write("000004", 4, 2);
    Shared_State().Fault_Log.clear();
    Read_Range(3, 4, true);
    const auto& set = Detector_Part().Detector_Data_Set;
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Information Message");
    EXPECT_EQ(set.Numor_Count, 1);
    EXPECT_EQ(set.Numors[0].Numor, 0);
    EXPECT_EQ(set.Displayed_Numor, 3);
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Numor, 0);
    int index = -1;
    Find_Loaded_Numor(0, index);
    EXPECT_EQ(index, 0);
    for (const int control : {C::Space_Box, C::Projection, C::Read_UB}) EXPECT_FALSE(Enabled(control)) << control;

    LTMD_Messages::Recorded_Boxes.clear();
    Handle_Detector_Toolbar(Detector_Command::Log_Scale);
    Press(C::Preferences);
    EXPECT_TRUE(Shared_State().Fault_Log.empty()) << Shared_State().Fault_Log.front();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    const auto& values = Detector_Part().Intensity_Map_2D.Values;
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; }));
}

// A move to the next numor while reciprocal space is shown: the grid stays the one built when
// that space was chosen, and the view's frames stay its cuts, whatever frame of the new numor
// is the strongest (frames 5 and 6 here, of a grid of 2 cuts). A read rebuilds the grid (see
// detector_session_test.cpp).
TEST_F(PlotterNumorLoading, InReciprocalSpaceTheFramesStayTheGridsCuts) {
    Write("000001", 1, 6, [](int p, int k) { return k == 5 && p == 3 ? 900 : p; });
    Write("000002", 2, 6, [](int p, int k) { return k == 6 && p == 3 ? 900 : p; });
    Shared_State().Fault_Log.clear();
    Read_Range(1, 2);
    auto& grid = Detector_Part().Reciprocal_Map_Grid;
    grid.Divisions = {2, 3, 2};
    grid.H_Values = {0.0f, 1.0f};
    grid.K_Values = {0.0f, 1.0f, 2.0f};
    grid.L_Values = {0.0f, 1.0f};
    grid.Intensity.assign(12, 1.0f);
    auto& view = Detector_Part().Detector_View_State;
    view.Space = true;
    view.Current_Frame = 2;
    view.Number_Of_Frames = 2;
    Keep_Frames_To_Cuts();
    Put(C::Display_Frame, 3);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).state, Gui::Field_State::Out_Of_Range);
    Press(C::Next_Numor);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Displayed_Numor, 2);
    EXPECT_EQ(view.Number_Of_Frames, 2);
    EXPECT_EQ(view.Current_Frame, 2);
    // Along K the grid has 3 cuts; a projection has one.
    view.View_Axis = View_Axis_Kind::K;
    Press(C::Previous_Numor);
    EXPECT_EQ(view.Number_Of_Frames, 3);
    view.Projection = true;
    Press(C::Next_Numor);
    EXPECT_EQ(view.Number_Of_Frames, 1);
    EXPECT_EQ(view.Current_Frame, 1);
    EXPECT_TRUE(Shared_State().Fault_Log.empty()) << Shared_State().Fault_Log.front();
}

TEST_F(PlotterNumorLoading, RefusedReadsLeaveTheDataSetUnchanged) {
    Write("000010", 10, 2);
    Write("000020", 20, 2);
    List_Numor_Directory(false);
    Put(C::Read_From, 10);
    Put(C::Read_To, 20);
    ASSERT_TRUE(Read_Numor_Range());
    const auto numors = Detector_Part().Detector_Data_Set.Numors.size();

    struct Row {
        int from, to, points;
        std::string box;
    };
    const std::vector<Row> rows{
        {20, 10, Pixels, "No Numors for allocating are present!!!"},
        {10, 20, 0, "Pixels by Frame is zero!!!"},
        // A range that holds no numor file of the listing reads nothing and loses nothing.
        {11, 19, Pixels, "No Numors for allocating are present!!!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        Gui::Set_Range(Detector_Dialog, C::Read_From, 0, 100);
        Gui::Set_Range(Detector_Dialog, C::Read_To, 0, 100);
        Put(C::Read_From, row.from);
        Put(C::Read_To, row.to);
        Detector_Part().Intensity_Map_2D.Point_Count = row.points;
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_FALSE(Read_Numor_Range());
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{row.box});
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Numors.size(), numors);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.First_Numor, 10);
    }
}

// "P03" and other instruments the single-crystal reader does not know end the read at the first
// numor with the library's message.
TEST_F(PlotterNumorLoading, AnInstrumentTheSingleCrystalReaderRefusesEndsTheRead) {
    Write("000010", 10, 2);
    Write("000011", 11, 2);
    for (const std::string name : {"P03", "P25"}) {
        SCOPED_TRACE(name);
        Detector_Part().Detector_Data_Set.Instrument_Name = name;
        List_Numor_Directory(false);
        Put(C::Read_From, 10);
        Put(C::Read_To, 11);
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_FALSE(Read_Numor_Range());
        ASSERT_EQ(Box_Texts().size(), 1u);
        EXPECT_NE(Box_Texts()[0].find(name), std::string::npos) << Box_Texts()[0];
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Numor_Count, 1);
    }
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Powder_Numors.size(), 2u);
}

class PlotterNumorSearch : public PlotterNumorLoading {
protected:
    void SetUp() override {
        PlotterNumorLoading::SetUp();
        root_ = dir / "tree";
        fs::create_directories(root_);
        fs::create_directories(dir / "temp");
        Set_Variable("QXFDATA", root_.string());
        Set_Variable("TEMP", (dir / "temp").string());
        saved_root_ = LTMD_Instrument_Data::Data_Directory;
    }
    void TearDown() override {
        Restore("QXFDATA");
        Restore("TEMP");
        LTMD_Instrument_Data::Data_Directory = saved_root_;
        LTMD_Instrument_Data::Data_Directory_Exists = false;
        PlotterNumorLoading::TearDown();
    }
    void Set_Variable(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_env_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    void Restore(const char* name) {
        for (const auto& [n, value] : saved_env_)
            if (n == name) value ? (void)setenv(name, value->c_str(), 1) : (void)unsetenv(name);
    }
    void Plant(const std::string& folder, int numor) {
        fs::create_directories(root_ / folder);
        char name[8];
        std::snprintf(name, sizeof name, "%06d", numor);
        Make_Numor(numor, 2, Pixels).Write((root_ / folder / name).string());
    }
    static void Choose(int numor, int year_item, int cycle_item) {
        Put(C::Search_Numor, numor);
        Gui::Put_Option(Detector_Dialog, C::Year_Box, year_item);
        Gui::Put_Option(Detector_Dialog, C::Cycle_Box, cycle_item);
    }
    static void Years() {
        std::vector<std::string> items{"----"};
        for (int y = 1973; y <= 2026; ++y) items.push_back(std::to_string(y));
        Gui::Put_Items(Detector_Dialog, C::Year_Box, items);
    }
    fs::path root_;
    std::string saved_root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

TEST_F(PlotterNumorSearch, YearAndCycleChooseTheCycleFolder) {
    Years();
    Plant("data/p07/p07_0", 123);
    Plant("003/p07/p07_0", 123);
    Plant("003/p07/p07_0", 124);
    // The year 2000 (item 2000 - 1973 + 2) with cycle 3 searches with year 0 and cycle 3.
    Choose(123, 2000 - 1973 + 2, 3);
    Search_Numor_File();
    const std::string folder = (root_ / "003/p07/p07_0").string();
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Found_Numor_File.substr(Detector_Part().Detector_Data_Set.Found_Numor_File.size() - 6), "000123");
    EXPECT_NE(Detector_Part().Detector_Data_Set.Found_Numor_File.find("003"), std::string::npos) << Detector_Part().Detector_Data_Set.Found_Numor_File;
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(folder));
    EXPECT_EQ(Field(C::Numor_Initial), 123);
    EXPECT_EQ(Field(C::Numor_Final), 124);
    EXPECT_EQ(Field(C::Read_From), 123);
    EXPECT_EQ(Field(C::Read_To), 123);
    EXPECT_NE(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value.find("003"), std::string::npos);

    // Neither chosen: the plain data folder comes first.
    Choose(123, 1, 8);
    Search_Numor_File();
    EXPECT_NE(Detector_Part().Detector_Data_Set.Found_Numor_File.find("data"), std::string::npos) << Detector_Part().Detector_Data_Set.Found_Numor_File;
    // The read that follows reads just that numor.
    ASSERT_TRUE(Read_Numor_Range());
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Numor_Count, 1);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Numors[0].Numor, 123);
}

TEST_F(PlotterNumorSearch, OneOfYearAndCycleAloneOrANumorNotFoundIsSaid) {
    Years();
    Plant("data/p07/p07_0", 123);
    struct Row {
        int numor, year_item, cycle_item;
        std::string box;
        bool reset;
    };
    const std::vector<Row> rows{
        {123, 5, 8, "Please, Select a Year and the Reactor cycle on the respective list!!", false},
        {123, 1, 2, "Please, Select a Year and the Reactor cycle on the respective list!!", false},
        {999, 1, 8, "Given Numor not found! Please check it!", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        Choose(row.numor, row.year_item, row.cycle_item);
        LTMD_Messages::Recorded_Boxes.clear();
        Detector_Part().Detector_Data_Set.Found_Numor_File = "kept";
        Search_Numor_File();
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{row.box});
        EXPECT_EQ(Field(C::Search_Numor), row.reset ? 1 : row.numor);
        EXPECT_EQ(Gui::Get_Option(Detector_Dialog, C::Year_Box).value, row.reset ? 1 : row.year_item);
        EXPECT_EQ(Gui::Get_Option(Detector_Dialog, C::Cycle_Box).value, row.reset ? 8 : row.cycle_item);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Found_Numor_File, row.reset ? "" : "kept");
    }
}

TEST_F(PlotterNumorLoading, TheDataDirectoryIsChosenAndListed) {
    Write("000007", 7, 1);
    Write("000009", 9, 1);
    Gui::Remove_Script();
    Gui::Install_Script({}, {File_Answer(data_.string()), File_Answer(""),
                             File_Answer((dir / "missing").string())});
    Choose_Numor_Directory();
    EXPECT_EQ(LTMD_Instrument_Data::Instrm_Directory, data_.string() + "\\");
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value, data_.string() + "\\");
    EXPECT_EQ(Field(C::Numor_Initial), 7);
    EXPECT_EQ(Field(C::Numor_Final), 9);
    // Cancelled: nothing changes.
    Choose_Numor_Directory();
    EXPECT_EQ(LTMD_Instrument_Data::Instrm_Directory, data_.string() + "\\");
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Listing_Count, 2);
    // A folder that does not exist: the field is blank, the listing unchanged, no box.
    LTMD_Messages::Recorded_Boxes.clear();
    Choose_Numor_Directory();
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value, "");
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Listing_Count, 2);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

TEST_F(PlotterNumorLoading, AnInstrumentDefinitionIsReadOrItsErrorShown) {
    const std::string bad = (dir / "bad.inf").string();
    std::ofstream(bad) << "NAME before\nWAVE one\n";
    const std::string good = (dir / "good.inf").string();
    std::ofstream(good) << "NAME D9X\nWAVE 1.25\n";
    Gui::Remove_Script();
    Gui::Install_Script({}, {File_Answer(bad), File_Answer(""),
                             File_Answer(good)});
    Gui::Put_Text(Detector_Dialog, C::Instrument_File, "kept");
    // A stale error of the module does not make a read fail.
    LTMD_Instrument_Data::Set_Instrument_Data_Error("old");
    Choose_Instrument_File();
    ASSERT_EQ(Box_Texts().size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Error Message");
    EXPECT_NE(Box_Texts()[0], "old");
    EXPECT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error);
    EXPECT_TRUE(LTMD_Instrument_Data::Instrument_Data_Error_Message.empty());
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Instrument_File).value, "kept");
    // Cancelled: nothing read.
    LTMD_Messages::Recorded_Boxes.clear();
    Choose_Instrument_File();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Instrument_File).value, "kept");
    // Read: the name is shown and kept.
    Choose_Instrument_File();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Instrument_File).value, good);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_File, good);
    EXPECT_EQ(LTMD_Instrument_Data::Current_Instrm.name, "D9X");
}

}  // namespace

namespace {

using namespace Detector_Test;

class PlotterNumorLight : public Detector_Fixture {};

// The light beside "Read" is red from the mode's start.
TEST_F(PlotterNumorLight, TheReadLightStartsRed) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    const Graphics::Image light = Gui::Dialog_Image(Detector_Dialog, Numor_Read_Light);
    ASSERT_FALSE(light.pixels.empty());
    for (const std::uint32_t pixel : light.pixels) ASSERT_EQ(Graphics::From_Argb(pixel), (Graphics::Colour{255, 0, 0, 255}));
    Gui::Install_Script({});
    Leave_2D_Detector_Mode(saved);
}

}  // namespace
