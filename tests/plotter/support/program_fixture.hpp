// Support for the tests that run the whole plotter: a private virtual X display for the test
// program (offscreen when Xvfb is missing), and for each test a fresh temporary HOME, installation
// folder and start folder, the current folder being the start folder.
#pragma once

#include "plotter/shared/reset_state.hpp"

#include "platform/gui/kit_messages.hpp"

#include "../../support/xvfb_display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace Program_Test {

namespace fs = std::filesystem;

class Program_Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new test_support::Xvfb_Display();
        if (display_->Running()) {
            setenv("DISPLAY", display_->Name().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        } else {
            std::cerr << "no Xvfb (" << display_->Problem() << "): offscreen instead\n";
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    // The folders are named after the program test's process, so test programs running side by
    // side keep apart.
    void Make_Folders(const std::string& name) {
        Plotter::Reset_Plotter_State();
        before_ = fs::current_path();
        root_ = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* folder : {"home", "install", "start"}) fs::create_directories(root_ / folder);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("REFINORA", (root_ / "install").c_str(), 1);
        fs::current_path(root_ / "start");
    }
    void TearDown() override {
        Gui::Remove_Script();
        fs::current_path(before_);
        fs::remove_all(root_);
    }

    inline static test_support::Xvfb_Display* display_ = nullptr;
    fs::path root_, before_;
};

}  // namespace Program_Test
