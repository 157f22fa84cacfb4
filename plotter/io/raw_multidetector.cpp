// Raw multidetector files of the Q01 and Q04 diffractometers: one profile per detector.
#include "plotter/io/pattern_files.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Raw_Line_Width = 575;
constexpr std::size_t Raw_Name_Width = 250;
// Line 2 gives the wavelength after this text.
constexpr std::string_view Wavelength_Mark = "lambda :";
constexpr std::size_t Raw_Message_Width = 200;
constexpr int Header_Lines = 12;

// What a failure to read header line n says ("" for the lines that are read over unchecked).
std::string_view Header_Line_Message(int n) {
    switch (n) {
        case 1: return "ERROR: Reading line #1";
        case 2: return "ERROR: Reading line #2: wavelength";
        case 4: return "ERROR: Reading line #4:";
        case 5: return "ERROR: Reading line #5: detectors shift";
        case 6: return "ERROR: Reading line #6: alpha1 divergency";
        case 7: return "ERROR: Reading line #7: monitor value";
        case 8: return "ERROR: Reading line #8: omega";
        case 9: return "ERROR: Reading line #9: sample temperature";
        case 10: return "ERROR: Reading line #10: sample owner";
        case 12: return "ERROR: Reading line #12: descriptors";
        default: return "";
    }
}

// The next line of the file, without its line end (either LF or CR LF), cut to the line width.
bool Next_Line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > Raw_Line_Width) line.resize(Raw_Line_Width);
    return true;
}

// Free-form numbers of one line into values (as many as it holds); true when all were read.
bool Read_Numbers(std::string_view text, std::vector<float>& values) {
    return runtime::Read_List(text, values).ok();
}

void Set_Message(std::string& message, std::string_view text) {
    message = std::string(text.substr(0, Raw_Message_Width));
}

// "Detector No. " and the detector in six columns, " of " and the file name.
std::string Detector_Title(int detector, std::string_view file_name) {
    char number[16];
    std::snprintf(number, sizeof number, "%6d", detector);
    std::string title = "Detector No. ";
    title += number;
    title += " of ";
    title += file_name;
    if (title.size() > LTMD_Diffraction_Patterns::Title_Length) title.resize(LTMD_Diffraction_Patterns::Title_Length);
    return title;
}

}  // namespace

int Raw_Detector_Count(std::string_view file_name) {
    if (file_name.find(".q04") != std::string_view::npos) return 70;
    if (file_name.find(".q01o") != std::string_view::npos) return 20;
    return 50;
}

void Read_Raw_Multidetector_File(std::string_view file_name, int detectors, int& profile_count, bool& error,
                                 std::string& message) {
    error = true;
    const std::string name(Trim_Blanks(file_name).substr(0, Raw_Name_Width));
    const std::optional<std::string> resolved = runtime::Resolve_File_Name(name);
    if (name.empty() || !resolved) {
        Set_Message(message, name.empty() ? std::string("ERROR 00: File not found")
                                          : "ERROR 00: File not found: " + runtime::Quoted_Input(name));
        return;
    }
    std::ifstream in(*resolved, std::ios::binary);
    if (!in) {
        Set_Message(message, "Error open file");
        return;
    }
    if (detectors < 1 || profile_count < 0 || profile_count > Max_Profiles - detectors) {
        Set_Message(message, Store_Full_Message);
        return;
    }

    // Directory and name: a separator at the very start leaves the whole name as the file name.
    const std::size_t separator = name.find_last_of("/\\");
    const bool has_directory = separator != std::string::npos && separator > 0;
    const std::string directory = has_directory ? name.substr(0, separator) : std::string();
    const std::string bare_name = has_directory ? name.substr(separator + 1) : name;

    const std::size_t n = static_cast<std::size_t>(detectors);
    float wavelength = 0.0f;
    std::vector<float> efficiencies(n, 1.0f), shifts(n, 0.0f);
    std::string line;
    for (int k = 1; k <= Header_Lines; ++k) {
        if (!Next_Line(in, line)) {
            const std::string_view what = Header_Line_Message(k);
            Set_Message(message, what.empty() ? Header_Line_Message(k == 3 ? 4 : 12) : what);
            return;
        }
        if (k == 2 && line.find(Wavelength_Mark) != std::string::npos) {
            // The number after "lambda :": a colon before it (a time of day, "run 12:") is no
            // part of the wavelength.
            float value = 0.0f;
            const std::size_t after = line.find(Wavelength_Mark) + Wavelength_Mark.size();
            if (runtime::Read_List(std::string_view(line).substr(after), value).ok()) {
                // A wavelength beyond single precision would be kept as an infinity.
                if (!std::isfinite(value)) {
                    Set_Message(message, Header_Line_Message(2));
                    return;
                }
                wavelength = value;
            }
        } else if (k == 4) {
            if (!Read_Numbers(line, efficiencies)) std::fill(efficiencies.begin(), efficiencies.end(), 1.0f);
            for (float& e : efficiencies)
                if (!(e > 0.0f)) e = 1.0f;
            if (!Shared_State().Raw_Efficiency_Correction) std::fill(efficiencies.begin(), efficiencies.end(), 1.0f);
        } else if (k == 5) {
            // Detectors the line leaves out keep no shift.
            std::fill(shifts.begin(), shifts.end(), 0.0f);
            (void)Read_Numbers(line, shifts);
        }
    }

    // The data lines; the count of non-blank ones is every detector's number of points.
    std::vector<std::string> data_lines;
    while (Next_Line(in, line)) {
        if (Trim_Blanks(line).empty()) continue;
        if (data_lines.size() >= static_cast<std::size_t>(Max_Raw_Points)) {
            Set_Message(message, "ERROR: more than " + std::to_string(Max_Raw_Points) + " data lines in " + bare_name);
            return;
        }
        data_lines.push_back(line);
    }
    const std::size_t points = data_lines.size();

    for (std::size_t d = 0; d < n; ++d) {
        Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(profile_count) + d];
        Profile_File_Record& f = Shared_State().Profile_Files[static_cast<std::size_t>(profile_count) + d];
        Clear_Profile_Data(p);
        Clear_Profile_File_Record(f);
        p.Title = Detector_Title(static_cast<int>(d) + 1, bare_name);
        p.Scattering_Variable = "2theta";
        p.Wavelengths[0] = p.Wavelengths[1] = wavelength;
        p.Point_Count = static_cast<int>(points);
        p.X.assign(points, 0.0f);
        p.Y.assign(points, 0.0f);
        p.Variance.assign(points, 0.0f);
        p.X_Allocated = p.Y_Allocated = p.Variance_Allocated = true;
        f.File_Name = std::string(has_directory ? bare_name : name).substr(0, Profile_File_Name_Width);
        f.Directory = directory.substr(0, Profile_File_Name_Width);
        f.Kind = "RAW";
    }

    // One line: the angle, a count per detector and one number more; what a short line leaves
    // out stays 0.
    std::vector<float> values(n + 2);
    for (std::size_t k = 0; k < points; ++k) {
        std::fill(values.begin(), values.end(), 0.0f);
        (void)Read_Numbers(data_lines[k], values);
        for (std::size_t d = 0; d < n; ++d) {
            Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(profile_count) + d];
            const float count = values[d + 1];
            const float e = efficiencies[d];
            p.X[k] = values[0] - shifts[d];
            p.Y[k] = count / e;
            // Counting statistics: the variance of count / e is |count| / e squared.
            p.Variance[k] = std::fabs(count) / (e * e);
            // A number too large for single precision (or a corrected count that grows past it)
            // would be kept as an infinity and spoil every range of the plot: the file is refused.
            if (!std::isfinite(p.X[k]) || !std::isfinite(p.Y[k]) || !std::isfinite(p.Variance[k])) {
                for (std::size_t c = 0; c < n; ++c) {
                    Clear_Profile_Data(Shared_State().Profile_Data[static_cast<std::size_t>(profile_count) + c]);
                    Clear_Profile_File_Record(Shared_State().Profile_Files[static_cast<std::size_t>(profile_count) + c]);
                }
                Set_Message(message, "ERROR: point " + std::to_string(k + 1) + " of detector " + std::to_string(d + 1) +
                                         " holds a value that single precision cannot hold");
                return;
            }
        }
    }

    for (std::size_t d = 0; d < n; ++d) {
        Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(profile_count) + d];
        p.X_Min = p.Y_Min = std::numeric_limits<float>::max();
        p.X_Max = p.Y_Max = -std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < points; ++k) {
            p.X_Min = std::min(p.X_Min, p.X[k]);
            p.X_Max = std::max(p.X_Max, p.X[k]);
            p.Y_Min = std::min(p.Y_Min, p.Y[k]);
            p.Y_Max = std::max(p.Y_Max, p.Y[k]);
        }
    }
    profile_count += detectors;
    error = false;
}

void Open_Raw_Multidetector_File(std::string_view file_name) {
    std::string name(Trim_Right(file_name).substr(0, Raw_Name_Width));
    // A single file handed back in the form of a several-file choice ends in a NUL and a blank.
    const std::size_t nul = name.find('\0');
    if (nul != std::string::npos && name.size() >= 2 && nul == name.size() - 2) name.resize(nul);
    if (name.find('\0') != std::string::npos) {
        LTMD_Messages::Show_Error_Box("Trying to select more than one file!");
        return;
    }

    Register_Raw_Efficiency_Dialog();
    Gui::Show_Modal(Raw_Efficiency_Dialog);
    const Gui::Field_Read<int> option = Gui::Get_Option(Raw_Efficiency_Dialog, Raw_Efficiency_Option);
    Shared_State().Raw_Efficiency_Correction = option.ok() && option.value == 1;
    Gui::Unload_Dialog(Raw_Efficiency_Dialog);

    const int detectors = Raw_Detector_Count(name);
    const int before = Shared_State().nperfiles;
    bool error = true;
    std::string message;
    Read_Raw_Multidetector_File(name, detectors, Shared_State().nperfiles, error, message);
    if (error) {
        LTMD_Messages::Show_Error_Box(message);
        Shared_State().nperfiles = before;
        return;
    }
    for (int slot = before + 1; slot <= before + detectors; ++slot) {
        int status = -1;
        std::string check;
        Match_Profile_Xspace(Shared_State().Profile_Data[static_cast<std::size_t>(slot) - 1],
                             Shared_State().Profile_Files[static_cast<std::size_t>(slot) - 1], status, check);
        if (status != 0) {
            LTMD_Messages::Show_Error_Box(Trim_Right(check));
            // Every profile of the file goes; their positions are freed for the next load.
            for (int s = before + 1; s <= before + detectors; ++s) {
                Clear_Profile_Data(Shared_State().Profile_Data[static_cast<std::size_t>(s) - 1]);
                Clear_Profile_File_Record(Shared_State().Profile_Files[static_cast<std::size_t>(s) - 1]);
            }
            Shared_State().nperfiles = before;
            return;
        }
    }
}

void Register_Raw_Efficiency_Dialog() {
    if (Gui::Dialog_Registered(Raw_Efficiency_Dialog)) return;
    Gui::Dialog_Table t;
    t.number = Raw_Efficiency_Dialog;
    t.title = "Raw Data (Efficiency Correction)";
    Gui::Control radio;
    radio.number = Raw_Efficiency_Option;
    radio.kind = Gui::Control_Kind::Radio;
    radio.items = {"Correct for Efficiency", "DO NOT correct for Efficiency"};
    radio.default_value = "1";
    radio.column_span = 2;
    Gui::Control ok;
    ok.number = 1;
    ok.kind = Gui::Control_Kind::Push_Button;
    ok.label = "OK";
    ok.row = 2;
    t.controls = {radio, ok};
    Gui::Register_Dialog(t);
}

}  // namespace Plotter
