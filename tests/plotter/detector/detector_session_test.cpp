// The detector mode as a person goes through it, on folders of numor files of a 32 x 32 P07
// detector: the window opened, the instrument chosen in the control dialog, numors read with its
// Read button, reciprocal space chosen, and the picture the pane shows afterwards.
#include "numor_test_files.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
namespace C = Detector_Control;
namespace fs = std::filesystem;

constexpr int Item_P07 = 3;
constexpr int Detector_Space = 1, Reciprocal_Space = 2;
constexpr int Pixels_P07 = 32 * 32;

// An omega scan of the P07 detector: frames 0.5 degrees apart from omega 10 with the detector at
// gamma 40, a diagonal UB matrix of 0.2 and a wavelength of 1; pixel p (from 0) of frame f
// (from 1) counts by the rule.
numor_fixture::Numor_Writer Scan_Numor(int numor, int frames, const std::function<int(int, int)>& counts,
                                       const std::string& title) {
    using namespace numor_fixture;
    Numor_Writer w;
    w.R(numor);
    w.A(A1_Text("P07"));
    std::string a2 = title;
    a2.resize(72, ' ');
    w.A(a2 + "   omega");
    w.I(Integers(31, {{2, 2}, {4, 3}, {5, 4}, {7, frames}, {9, 1}, {24, Pixels_P07}}));
    w.F(Reals(50, {{1, 1.0}, {6, 10.0}, {7, 40.0}, {9, 0.2}, {13, 0.2}, {17, 0.2}, {18, 1.0}, {22, 1.0}}));
    for (int f = 1; f <= frames; ++f) {
        std::vector<int> cells;
        for (int p = 0; p < Pixels_P07; ++p) cells.push_back(counts(p, f));
        const double total = std::accumulate(cells.begin(), cells.end(), 0.0);
        w.F({1000.0, 20000.0, total, 40000.0, 10000.0 + 500.0 * f, 0.0, 0.0});
        w.I(cells);
    }
    return w;
}

class PlotterDetectorSession : public Numor_Folder_Fixture {
protected:
    void SetUp() override {
        Numor_Folder_Fixture::SetUp();
        Gui::Install_Script({});
        saved_root_ = LTMD_Instrument_Data::Data_Directory;
    }
    void TearDown() override {
        if (saved_qxfdata_) {
            *saved_qxfdata_ ? (void)setenv("QXFDATA", saved_qxfdata_->value().c_str(), 1) : (void)unsetenv("QXFDATA");
        }
        LTMD_Instrument_Data::Data_Directory = saved_root_;
        LTMD_Instrument_Data::Data_Directory_Exists = false;
        Detector_Part().Detector_Data_Set = Detector_Data_Set_Record{};
        Numor_Folder_Fixture::TearDown();
    }
    void Set_Qxfdata(const std::string& value) {
        const char* old = std::getenv("QXFDATA");
        saved_qxfdata_ = old ? std::optional<std::string>(old) : std::optional<std::string>();
        setenv("QXFDATA", value.c_str(), 1);
    }
    static void Press(int control) {
        Shared_State().Message_Record = Message(Message_Kind::Button, 0, Detector_Dialog, control);
        Handle_Detector_Button();
    }
    static void Choose(int control, int option) {
        ASSERT_TRUE(Gui::Put_Option(Detector_Dialog, control, option));
        Shared_State().Message_Record = Message(Message_Kind::Field_Changed, 0, Detector_Dialog, control);
        Handle_Detector_Field_Change();
    }
    // The folder listed and one numor read with the Read button.
    static void Read_Numor(const fs::path& folder, int numor) {
        LTMD_Instrument_Data::Set_Instrm_Directory(folder.string());
        List_Numor_Directory(false);
        ASSERT_TRUE(Gui::Put_Integer(Detector_Dialog, C::Read_From, numor));
        ASSERT_TRUE(Gui::Put_Integer(Detector_Dialog, C::Read_To, numor));
        Change_Read_Range();
        Press(C::Read_Button);
    }

    std::string saved_root_;
    std::optional<std::optional<std::string>> saved_qxfdata_;
};

// A Read done while reciprocal space is shown draws the grid of the numor read, as choosing
// reciprocal space afresh with that numor draws it, not the grid of the numor shown before.
TEST_F(PlotterDetectorSession, AReadInReciprocalSpaceShowsTheGridOfTheNumorRead) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    const fs::path first = data_ / "crystal1", second = data_ / "crystal2";
    fs::create_directories(first);
    fs::create_directories(second);
    Scan_Numor(123, 5, [](int p, int f) { return p == 5 && f == 2 ? 1000 : (p * 7 + f * 3) % 11; }, "First crystal")
        .Write((first / "000123").string());
    Scan_Numor(200, 5, [](int p, int f) { return p == 600 && f == 4 ? 3000 : (p * 5 + f) % 13; }, "Other crystal")
        .Write((second / "000200").string());
    auto& view = Detector_Part().Detector_View_State;

    Choose(C::Instrument_Box, Item_P07);
    Read_Numor(first, 123);
    ASSERT_TRUE(Detector_Part().Detector_Data_Set.Data_Loaded);
    Choose(C::Space_Box, Reciprocal_Space);
    const std::vector<float> grid_123 = Detector_Part().Reciprocal_Map_Grid.Intensity;
    const Graphics::Image shown_123 = view.Pane_Bitmap;
    ASSERT_FALSE(grid_123.empty());

    Read_Numor(second, 200);
    ASSERT_EQ(Detector_Part().Detector_Data_Set.Displayed_Numor, 200);
    EXPECT_NE(Gui::Get_Text(Detector_Dialog, C::Title).value.find("Other crystal"), std::string::npos);
    const std::vector<float> grid_after_read = Detector_Part().Reciprocal_Map_Grid.Intensity;
    const Graphics::Image shown_after_read = view.Pane_Bitmap;
    const int cuts_after_read = view.Number_Of_Frames;

    // Numor 200's own grid: detector space and back to reciprocal space.
    Choose(C::Space_Box, Detector_Space);
    Choose(C::Space_Box, Reciprocal_Space);
    EXPECT_EQ(grid_after_read, Detector_Part().Reciprocal_Map_Grid.Intensity);
    EXPECT_NE(grid_after_read, grid_123);
    EXPECT_EQ(cuts_after_read, view.Number_Of_Frames);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Frame_Count).value, view.Number_Of_Frames);
    ASSERT_GT(shown_after_read.width, 0);
    EXPECT_TRUE(shown_after_read.pixels == view.Pane_Bitmap.pixels);
    EXPECT_FALSE(shown_after_read.pixels == shown_123.pixels);
    EXPECT_TRUE(Shared_State().Fault_Log.empty()) << Shared_State().Fault_Log.front();
    Leave_2D_Detector_Mode(saved);
}

// The first instrument choice lists the instrument's folder of the data tree QXFDATA names.
TEST_F(PlotterDetectorSession, TheFirstInstrumentChoiceTakesTheDataTreeOfQxfdata) {
    const fs::path tree = dir / "qxf";
    fs::create_directories(tree / "data" / "P07");
    for (const int numor : {300, 301})
        Scan_Numor(numor, 2, [](int p, int) { return p % 3; }, "Tree").Write((tree / "data" / "P07" / ("000" + std::to_string(numor))).string());
    Set_Qxfdata(tree.string());
    LTMD_Instrument_Data::Data_Directory = LTMD_Instrument_Data::Default_Data_Directory;
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    LTMD_Messages::Recorded_Boxes.clear();
    Choose(C::Instrument_Box, Item_P07);
    EXPECT_TRUE(Box_Texts().empty()) << Box_Texts().front();
    const std::string folder = Gui::Get_Text(Detector_Dialog, C::Data_Directory).value;
    EXPECT_EQ(folder.rfind(tree.string(), 0), 0u) << folder;
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Listing_Count, 2);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Numor_Initial).value, 300);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Numor_Final).value, 301);
    Leave_2D_Detector_Mode(saved);
}

}  // namespace
