// Support for extincto's tests: a scratch folder entered for each test, the program's records
// and the headless message boxes reset, small files written and the report read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "tests/support/files.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto_Test {

namespace fs = std::filesystem;

class Extincto_Folder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch_ = std::make_unique<test_support::Scratch_Directory>(
            std::string("extincto_") + info->test_suite_name() + "_" + info->name(), true);
        Extincto::State() = {};
        Extincto::Set_Starting_Conditions();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    }
    void TearDown() override {
        LTMD_Messages::Reset_Headless_Messages();
        scratch_.reset();
    }

    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Texts of the boxes shown, in order, and of one kind.
    static std::vector<std::string> Boxes(LTMD_Messages::Box_Kind kind) {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == kind) texts.push_back(box.text);
        return texts;
    }
    static std::vector<std::string> Errors() { return Boxes(LTMD_Messages::Box_Kind::Error); }

    // The lines of the information window so far.
    static std::vector<std::string> Info_Lines() {
        std::vector<std::string> lines;
        const std::string& text = LTMD_Messages::Info_Window.text;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    std::unique_ptr<test_support::Scratch_Directory> scratch_;
};

}  // namespace Extincto_Test
