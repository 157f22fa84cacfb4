// Window services that record what the window build shows and answer its dialogs from lists,
// for the tests of the window build's model.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/console/console_screen.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_screen.hpp"
#include "refinement/window/window_services.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace window_test {

struct Box {
    std::string text, title;
    int icon = 0;
};

struct File_Request {
    std::string filter, title, start;
};

// Puts itself behind the global Program.Services for its lifetime, so only one may live at a time:
// a second would take over the services, and its end would clear them for both.
struct Recorder {
    std::vector<std::string> pane;
    std::vector<Box> boxes;
    std::vector<File_Request> file_requests;
    // Used from the front, one per request: with "a.rcf" then nothing queued, the first request
    // gets a.rcf, the second is cancelled, and so is a third, as the list has run out.
    std::deque<std::optional<std::string>> file_answers;  // nothing: cancelled
    std::vector<std::vector<std::string>> launches;
    // Returned by every launch until a test changes it; the launch is recorded either way.
    std::string launch_failure;
    // In call order with repeats kept, so the last pair for a number is its latest state.
    std::vector<std::pair<int, bool>> checks;
    std::deque<std::optional<Refinement_Window::Sequential_Options>> sequential_answers;
    int clears = 0;
    std::vector<Refinement_Window::Plot_Picture> pictures;

    Recorder() {
        using namespace Refinement_Window;
        // Starting from a fresh set keeps services not assigned below at their defaults.
        Program.Services = Window_Services{};
        // The text is copied because a view need not outlive the call.
        Program.Services.Append_Listing_Line = [this](std::string_view l) { pane.emplace_back(l); };
        Program.Services.Message_Box = [this](std::string_view t, std::string_view ti, int icon) {
            boxes.push_back({std::string(t), std::string(ti), icon});
        };
        Program.Services.Select_Open_File = [this](std::string_view f, std::string_view t, std::string_view s) {
            file_requests.push_back({std::string(f), std::string(t), std::string(s)});
            if (file_answers.empty()) return std::optional<std::string>();
            std::optional<std::string> a = file_answers.front();
            file_answers.pop_front();
            return a;
        };
        Program.Services.Launch = [this](const std::vector<std::string>& a) {
            launches.push_back(a);
            return launch_failure;
        };
        Program.Services.Set_Menu_Check = [this](int c, bool on) { checks.emplace_back(c, on); };
        Program.Services.Show_Sequential_Options = [this]() {
            // An empty list answers as a cancelled dialog, which also keeps front() off an empty
            // deque.
            if (sequential_answers.empty()) return std::optional<Sequential_Options>();
            std::optional<Sequential_Options> a = sequential_answers.front();
            sequential_answers.pop_front();
            return a;
        };
        Program.Services.Clear_Plot_Pane = [this] { ++clears; };
        Program.Services.Draw_Plot = [this](const Plot_Picture& p) { pictures.push_back(p); };
        Install_Window_Screen(Refinement_Model::Process_Job);
        // This unit and the two states below are global, and the destructor leaves them alone, so
        // each recorder resets them here.
        Refinement_Console::Screen_Unit = Refinement_Console::Standard_Output_Unit;
        Program.Shell = Window_Shell_State{};
        Program.Window_Plot = Live_Plot{};
    }
    // The lambdas hold this object's address and must not stay installed after it is gone.
    ~Recorder() {
        Refinement_Window::Program.Services = Refinement_Window::Window_Services{};
        Refinement_Model::Stop_Warning_Box_Hook = nullptr;
        Refinement_Model::Screen_Message_Sink = nullptr;
    }
    // A copy's lists would stay empty, since the installed lambdas write to the original.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The part must lie within one line; text split over two lines is not found.
    bool Pane_Has(std::string_view part) const {
        for (const std::string& l : pane)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace window_test
