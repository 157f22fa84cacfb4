// Support for the detector mode's tests: the kit started headless, the plotter's and the mode's
// state reset, the calls of the routines still answering through their stand-ins, and the
// synthetic numors of the library's reader tests.
#pragma once

#include "plotter/detector/detector_mode.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_state.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/numor_read.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "tests/instrument/numor_read_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Detector_Test {

using namespace Plotter;

// The calls of routines still standing in, followed by the redraws, folder listings and
// section plots the real routines counted.
inline std::vector<std::string> Seen_Detector_Calls() {
    std::vector<std::string> seen;
    seen.insert(seen.end(), static_cast<std::size_t>(Detector_Part().Numor_Listing_Count), "List_Numor_Directory");
    seen.insert(seen.end(), static_cast<std::size_t>(Detector_Part().Section_Plot_Count), "Plot_Section_Or_Scan");
    seen.insert(seen.end(), static_cast<std::size_t>(Detector_Part().Detector_Redraw_Count), "Redraw_Detector_Views");
    return seen;
}
inline void Forget_Detector_Calls() {
    Detector_Part().Numor_Listing_Count = Detector_Part().Section_Plot_Count = Detector_Part().Detector_Redraw_Count = 0;
}

class Detector_Fixture : public numor_fixture::Numor_Read_Test {
protected:
    void SetUp() override {
        numor_fixture::Numor_Read_Test::SetUp();
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        Detector_Part().Detector_View_State = Detector_View_State_Record{};
        Detector_Part().Detector_Data_Set = Detector_Data_Set_Record{};
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Recorded_Boxes.clear();
        Forget_Detector_Calls();
        Shared_State().Fault_Log.clear();
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        if (Gui::Dialog_Loaded(Detector_Dialog)) Gui::Unload_Dialog(Detector_Dialog);
        LTMD_Messages::Headless_Screen_Unit = 6;
        numor_fixture::Numor_Read_Test::TearDown();
    }

    // A synthetic numor of the library's reader tests, read as the mode reads it.
    LTMD_Instrument_Data::Sxtal_Numor_Record Read_Synthetic(const std::string& code, int frames, int angles,
                                                            int pixels, const std::string& scan = "omega") {
        LTMD_Instrument_Data::Sxtal_Numor_Record record;
        const std::string path = Save(numor_fixture::Make_Sxtal(code, frames, angles, pixels, scan), code + scan);
        LTMD_Instrument_Data::Read_Sxtal_Numor(path, code, record);
        EXPECT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error)
            << LTMD_Instrument_Data::Instrument_Data_Error_Message;
        return record;
    }
    // The numors as the data set holds them after a read.
    void Hold(std::vector<LTMD_Instrument_Data::Sxtal_Numor_Record> numors) {
        Detector_Part().Detector_Data_Set.Numor_Count = static_cast<int>(numors.size());
        Detector_Part().Detector_Data_Set.Numors = std::move(numors);
        Detector_Part().Detector_Data_Set.Data_Loaded = true;
    }
    static void Load_Control_Dialog() {
        Register_Detector_Dialog();
        ASSERT_TRUE(Gui::Load_Dialog(Detector_Dialog));
    }
};

inline Gui::Message Message(Gui::Message_Kind kind, int window, int dialog, int value) {
    Gui::Message m;
    m.kind = kind;
    m.window = window;
    m.dialog = dialog;
    m.value = value;
    return m;
}

inline Gui::Message Close_Dialog_Pane() { return Message(Gui::Message_Kind::Close_Request, 0, Detector_Dialog, 0); }

inline std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace Detector_Test
