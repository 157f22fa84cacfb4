// Support for the tests of halbus's window: the kit started headless once, the root window with
// its menus, bars and dialog tables built once, a script installed for every test, the shared
// state reset, and a cubic cell with its group in place.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"

namespace Halbus_Test {

inline Halbus::Cell_Type Make_Cell(float a, float b, float c, float alpha, float beta, float gamma) {
    Halbus::Cell_Type cell{};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, cell);
    return cell;
}

inline Halbus::Symmetry_Group_Type Make_Group(const std::string& symbol) {
    Halbus::Symmetry_Group_Type group{};
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    return group;
}

class Halbus_Ui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gui_Test::Start_Headless();
        static const bool built = [] {
            Halbus::MAIN_WINDOW();
            Halbus::Install_Halbus_Message_Boxes();
            return true;
        }();
        (void)built;
    }

    void SetUp() override {
        // Opening a file makes its folder the working one, as in the program; a test that
        // removes that folder afterwards must not leave the next test in a deleted folder.
        start_folder = std::filesystem::current_path();
        Gui::Install_Script({});
        Gui_Test::Drain_Messages();
        Halbus::INIT_GLOBAL_PARAMETERS();
        Halbus::Shared_State().ERR_HALB = false;
        Halbus::Shared_State().CELLS = {};
        Halbus::Shared_State().CELLS[0] = Make_Cell(5.431f, 5.431f, 5.431f, 90, 90, 90);
        Halbus::Shared_State().N_CELLS = 1;
        Halbus::Shared_State().SPACE_GROUP = Make_Group("F d -3 m");
        Halbus::Shared_State().CELL_RANGES = {{{{{-3, 3}, {-3, 3}, {-3, 3}}}, {{{-3, 3}, {-3, 3}, {-3, 3}}},
                                {{{-3, 3}, {-3, 3}, {-3, 3}}}}};
    }

    void TearDown() override {
        for (int dialog : {103, 105, 106, 109, 110, 111, 112, 115, 116, 122}) Gui::Unload_Dialog(dialog);
        Gui::Remove_Script();
        std::filesystem::current_path(start_folder);
    }

    std::filesystem::path start_folder;

    // The person's answers to the dialogs and boxes to come, and the messages of the loop.
    static void Script(std::deque<Gui::Scripted_Answer> answers, std::deque<Gui::Message> messages = {}) {
        Gui::Install_Script(std::move(messages), std::move(answers));
    }

    static Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
        Gui::Scripted_Answer answer;
        answer.exit_button = button;
        answer.fields = std::move(fields);
        return answer;
    }

    static std::vector<std::string> Error_Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == "Error Message") texts.push_back(box.text);
        return texts;
    }

    // A command of the menu or tool bar, handled as the event loop hands it over.
    static void Command(int number) {
        Halbus::Shared_State().EVENT = Gui::Message{Gui::Message_Kind::Command, 0, 0, number};
        Halbus::EVENTO_MENU();
    }

    static void Field_Changed(int dialog, int field, int column = 0, int row = 0) {
        Halbus::Shared_State().EVENT = Gui::Message{Gui::Message_Kind::Field_Changed, 0, dialog, field, double(column), double(row)};
        Halbus::EVENTO_FIELDCHANGED();
    }
};

}  // namespace Halbus_Test
