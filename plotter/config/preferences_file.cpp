// The preferences file: its 59 lines written from the records and read back into them.
#include "plotter/config/preferences_file.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/setting_lines.hpp"

#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

// The longest line the layout reads is the installation folder (512); the file has 59 lines.
constexpr std::size_t Preferences_Line_Width = 1024;
constexpr std::size_t Preferences_Max_Lines = 64;

constexpr std::string_view Unable_To_Write = "Unable to write setting file";
constexpr std::string_view Environment_Failure = "Error reading enviroment preferences values";

std::string Cut(std::string_view text, int width) {
    return std::string(Trim_Right(text.substr(0, static_cast<std::size_t>(width))));
}

std::string Padded(std::string_view text, int width) {
    std::string field(text.substr(0, static_cast<std::size_t>(width)));
    field.resize(static_cast<std::size_t>(width), ' ');
    return field;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The lines of the file, read one after another; a read past the last line fails, as a read at
// the end of the file does.
class Line_Cursor {
public:
    explicit Line_Cursor(const std::vector<std::string>& lines) : lines_(lines) {}
    bool Next(std::string& line) {
        if (at_ >= lines_.size()) return false;
        line = lines_[at_++];
        return true;
    }
    void Back() {
        if (at_ > 0) --at_;
    }
    // Reads the next line's fields with a format; the line is taken even when its fields are not
    // (the values read before the bad one are kept).
    template <class... A>
    bool Read(std::string_view format, A&... fields) {
        std::string line;
        if (!Next(line)) return false;
        return runtime::Read(line, format, fields...).ok();
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t at_ = 0;
};

void Clamp(int& value, int low, int high) { value = std::clamp(value, low, high); }

void Clamp_Choices(Plot_Preferences_Record& p, Main_Window_Preferences_Record& m) {
    Clamp(m.Window_Width, Window_Size_Min, Window_Size_Max);
    Clamp(m.Window_Height, Window_Size_Min, Window_Size_Max);
    const int fonts = static_cast<int>(Fonts.size());
    const int styles = static_cast<int>(Text_Styles.size());
    const int markers = static_cast<int>(Marker_Types.size());
    const int pitches = static_cast<int>(Pitches.size());
    for (auto& row : p.Profile_Style) {
        Clamp(row.Line_Style, -1, static_cast<int>(Line_Styles.size()) - 1);
        Clamp(row.Line_Pitch, 1, pitches);
        Clamp(row.Marker_Type, 1, markers);
    }
    auto& g = p.Graph2D_Preferences;
    Clamp(g.Title_Position, 1, static_cast<int>(Positions.size()));
    Clamp(g.XLabel_Position, 1, static_cast<int>(Positions.size()));
    Clamp(g.YLabel_Orientation, 1, static_cast<int>(Label_Orientations.size()));
    Clamp(g.Legend_Position, 1, static_cast<int>(Legend_Positions.size()));
    for (int* font : {&g.Title_Font, &g.XLabel_Font, &g.YLabel_Font, &g.XScale_Font, &g.YScale_Font, &g.Legend_Font})
        Clamp(*font, 1, fonts);
    for (int* style :
         {&g.Title_Style, &g.XLabel_Style, &g.YLabel_Style, &g.XScale_Style, &g.YScale_Style, &g.Legend_Style})
        Clamp(*style, 1, styles);
    auto& prf = p.Prf_Preferences;
    Clamp(prf.Ycalc_Line_Style, 0, static_cast<int>(Line_Styles.size()) - 1);
    Clamp(prf.Ydif_Line_Style, 0, static_cast<int>(Line_Styles.size()) - 1);
    for (int* pitch : {&prf.Ycalc_Pitch, &prf.Ydif_Pitch, &prf.Reflection_Pitch}) Clamp(*pitch, 1, pitches);
    Clamp(prf.Ycalc_Marker_Type, 1, markers);
    Clamp(prf.Ydif_Marker_Type, 1, markers);
    auto& contour = p.Contour2D_Preferences;
    Clamp(contour.Graph_Type, 1, static_cast<int>(Contour_Graph_Types.size()));
    // The granularity is one of the listed counts: the nearest one, the smaller on a tie.
    int nearest = Granularity_Values.front();
    for (int value : Granularity_Values)
        if (std::abs(static_cast<long long>(value) - contour.Granularity) <
            std::abs(static_cast<long long>(nearest) - contour.Granularity))
            nearest = value;
    contour.Granularity = nearest;
    Clamp(contour.Levels, Contour_Levels_Min, Contour_Levels_Max);
    Clamp(p.Surface3D_Preferences.Shading_Type, 1, static_cast<int>(Surface_Shadings.size()));
}

Preferences_Read Failure(std::string_view message) { return {true, std::string(message)}; }

// Lines 14 and 15 (refinement program, console prefix) came into the layout late: a file may
// have both, one or neither. The title after them holds "<"; where it stands says which lines
// are there. A single line is the refinement program when it names one ("refx"), else the
// console prefix. A blank line changes nothing.
bool Read_Optional_Environment_Lines(Line_Cursor& cursor, Environment_Preferences_Record& environment) {
    std::string first, second;
    if (!cursor.Next(first)) return false;
    if (Contains(first, "<")) {
        cursor.Back();
        return true;
    }
    if (!cursor.Next(second)) return false;
    const auto blank = [](const std::string& line) { return Trim_Blanks_And_Tabs(line).empty(); };
    if (Contains(second, "<")) {
        cursor.Back();
        if (Contains(first, "refx")) environment.Refinement_Exe = Cut(first, Program_Name_Width);
        else if (!blank(first)) Set_Program_Command(environment.Console_Prefix, first, Console_Prefix_Width);
        return true;
    }
    if (!blank(first)) environment.Refinement_Exe = Cut(first, Program_Name_Width);
    if (!blank(second)) Set_Program_Command(environment.Console_Prefix, second, Console_Prefix_Width);
    return true;
}

Preferences_Read Read_Preferences_Lines(const std::vector<std::string>& lines, Plot_Preferences_Record& p,
                                        Main_Window_Preferences_Record& m) {
    Line_Cursor cursor(lines);
    std::string line;
    auto& env = p.Environment_Preferences;
    if (!cursor.Next(line)) return Failure("Error reading line 1 of header");
    if (!cursor.Next(line)) return Failure("Error reading line 2 of header");
    if (!cursor.Next(line)) return Failure("Error reading line 1 of main window preferences values");
    if (!cursor.Read("(2I5,2I10,L3)", m.Window_Width, m.Window_Height, m.Title_Screen_Background,
                     m.Title_Screen_Text_Colour, m.Main_Window_Flag))
        return Failure("Error reading main window preferences values");
    if (!cursor.Next(line)) return Failure("Error reading title section environment");
    cursor.Read("(2L3)", env.Always_Save_Context, env.Use_Internal_Editor);
    if (cursor.Next(line)) env.Install_Path = Cut(line, Install_Path_Width);
    for (Program_Command* program : {&env.Editor_Program, &env.Browser_Program, &env.Pdf_Reader_Program,
                                     &env.Cif_Viewer_Program, &env.Ps_Viewer_Program})
        if (cursor.Next(line)) Set_Program_Command(*program, line, Program_Text_Width);
    if (!cursor.Next(line)) return Failure(Environment_Failure);
    Set_Program_Command(env.Compression_Program, line, Program_Text_Width);
    if (!Read_Optional_Environment_Lines(cursor, env)) return Failure(Environment_Failure);

    if (!cursor.Next(line)) return Failure("Error reading title section profiles data");
    for (auto& row : p.Profile_Style)
        if (!cursor.Read("(6I10,L3)", row.Line_Colour, row.Line_Style, row.Line_Pitch, row.Marker_Colour,
                         row.Marker_Type, row.Marker_Size, row.Match_Colour))
            return Failure("Error reading setting of profiles data");

    auto& g = p.Graph2D_Preferences;
    auto& prf = p.Prf_Preferences;
    if (!cursor.Next(line)) return Failure("Error reading title section graphic 2D");
    if (cursor.Next(line)) g.Single_Title = Cut(line, Plot_Title_Width);
    if (cursor.Next(line)) g.Multi_Title = Cut(line, Plot_Title_Width);
    cursor.Read("(3I10,L3)", g.Background_Colour, g.Foreground_Colour, prf.Excluded_Colour, prf.Show_Excluded_Regions);
    cursor.Read("(5I10)", g.Title_Colour, g.Title_Position, g.Title_Font, g.Title_Style, g.Title_Size);
    cursor.Read("(5I10)", g.XLabel_Colour, g.XLabel_Position, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size);
    cursor.Read("(5I10)", g.YLabel_Colour, g.YLabel_Orientation, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size);
    cursor.Read("(4I10)", g.Legend_Position, g.Legend_Font, g.Legend_Style, g.Legend_Size);
    cursor.Read("(5I10)", g.XScale_Colour, g.XScale_Format, g.XScale_Font, g.XScale_Style, g.XScale_Size);
    if (!cursor.Read("(5I10)", g.YScale_Colour, g.YScale_Format, g.YScale_Font, g.YScale_Style, g.YScale_Size))
        return Failure("Error reading graphic 2D preferences values");

    cursor.Next(line);
    cursor.Read("(5I10)", prf.Ycalc_Colour, prf.Ycalc_Line_Style, prf.Ycalc_Pitch, prf.Ycalc_Marker_Type,
                prf.Ycalc_Marker_Size);
    cursor.Read("(5I10)", prf.Ydif_Colour, prf.Ydif_Line_Style, prf.Ydif_Pitch, prf.Ydif_Marker_Type,
                prf.Ydif_Marker_Size);
    cursor.Read("(2I10,L3)", prf.Reflection_Colour, prf.Reflection_Pitch, prf.Live_Reflections);
    if (!cursor.Read("(I10,4L3)", prf.Excluded_Colour, prf.Show_Excluded_Regions, prf.Ignore_Side_Excluded,
                     prf.Excluded_Match_Foreground, prf.Hide_Negative_Values))
        return Failure("Error reading PRF preferences values");

    auto& contour = p.Contour2D_Preferences;
    cursor.Next(line);
    if (cursor.Next(line)) contour.Title = Cut(line, Contour_Title_Width);
    cursor.Read("(4I10)", contour.Background_Colour, contour.Foreground_Colour, contour.MinZ_Colour,
                contour.MaxZ_Colour);
    cursor.Read("(3I10)", contour.Graph_Type, contour.Granularity, contour.Levels);
    if (!cursor.Read("(20I10)", contour.Level_Colours))
        return Failure("Error reading graphic 2D contour preferences values");

    auto& g3 = p.Graph3D_Preferences;
    cursor.Next(line);
    if (cursor.Next(line)) g3.Title = Cut(line, Plot_Title_Width);
    if (!cursor.Read("(I10)", g3.Background_Colour)) return Failure("Error reading graphic 3D preferences values");

    auto& s3 = p.Surface3D_Preferences;
    cursor.Next(line);
    if (cursor.Next(line)) s3.Title = Cut(line, Plot_Title_Width);
    cursor.Read("(4I10)", s3.Background_Colour, s3.Lattice_Colour, s3.MinZ_Colour, s3.MaxZ_Colour);
    if (!cursor.Read("(I10)", s3.Shading_Type)) return Failure("Error reading graphic 3D Surface preferences values");

    auto& q = p.QuickView_Preferences;
    cursor.Next(line);
    cursor.Read("(2I10)", q.Background_Colour, q.Foreground_Colour);
    cursor.Read("(L3)", q.Aux_Flag);
    if (!cursor.Read("(I10)", q.Aux_Colour)) return Failure("Error reading QuickView preferences values");
    return {false, {}};
}

std::string Current_Folder() {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

std::string Home_Settings_Folder() {
    const char* home = std::getenv("HOME");
    const std::string folder = home ? std::string(Trim_Right(home)) : std::string();
    return folder.empty() ? std::string() : Join_Setting_Path(folder, Shared_State().Path_Separator, ".vpf");
}

bool Is_File(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string Preferences_File_Text(const Plot_Preferences_Record& p, const Main_Window_Preferences_Record& m) {
    std::vector<std::string> lines;
    const auto text = [&](std::string_view line) { lines.emplace_back(line); };
    const auto fields = [&](std::string_view format, const auto&... values) {
        lines.push_back(runtime::Format(format, values...));
    };
    const auto& env = p.Environment_Preferences;
    const auto& g = p.Graph2D_Preferences;
    const auto& prf = p.Prf_Preferences;
    const auto& contour = p.Contour2D_Preferences;
    const auto& s3 = p.Surface3D_Preferences;
    const auto& q = p.QuickView_Preferences;

    text("<<<<< Preferences setting file (do not edit and modify) >>>>>");
    text(std::string(Trim_Right(Shared_State().Program_Name)) + " " + std::string(Trim_Right(Shared_State().Program_Version)) + " " +
         std::string(Trim_Right(Shared_State().Program_Date)));
    text("<-- Main window Preferences -->");
    fields("(2I5,2I10,L3)", m.Window_Width, m.Window_Height, m.Title_Screen_Background, m.Title_Screen_Text_Colour,
           m.Main_Window_Flag);
    text("<-- Environment Preferences -->");
    fields("(2L3)", env.Always_Save_Context, env.Use_Internal_Editor);
    text(std::string(Trim_Right(env.Install_Path)));
    for (const Program_Command* program : {&env.Editor_Program, &env.Browser_Program, &env.Pdf_Reader_Program,
                                           &env.Cif_Viewer_Program, &env.Ps_Viewer_Program, &env.Compression_Program})
        text(Padded(program->Text, Program_Text_Width));
    text(std::string(Trim_Right(env.Refinement_Exe)));
    text(std::string(Trim_Right(env.Console_Prefix.Text)));
    text("<-- Profile Data Preferences -->");
    for (const auto& row : p.Profile_Style)
        fields("(6I10,L3)", row.Line_Colour, row.Line_Style, row.Line_Pitch, row.Marker_Colour, row.Marker_Type,
               row.Marker_Size, row.Match_Colour);
    text("<-- Graph 2D Preferences -->");
    text(Padded(g.Single_Title, Plot_Title_Width));
    text(Padded(g.Multi_Title, Plot_Title_Width));
    fields("(3I10,L3)", g.Background_Colour, g.Foreground_Colour, prf.Excluded_Colour, prf.Show_Excluded_Regions);
    fields("(5I10)", g.Title_Colour, g.Title_Position, g.Title_Font, g.Title_Style, g.Title_Size);
    fields("(5I10)", g.XLabel_Colour, g.XLabel_Position, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size);
    fields("(5I10)", g.YLabel_Colour, g.YLabel_Orientation, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size);
    fields("(4I10)", g.Legend_Position, g.Legend_Font, g.Legend_Style, g.Legend_Size);
    fields("(5I10)", g.XScale_Colour, g.XScale_Format, g.XScale_Font, g.XScale_Style, g.XScale_Size);
    fields("(5I10)", g.YScale_Colour, g.YScale_Format, g.YScale_Font, g.YScale_Style, g.YScale_Size);
    text("<-- Preferences Profile PRF-->");
    fields("(5I10)", prf.Ycalc_Colour, prf.Ycalc_Line_Style, prf.Ycalc_Pitch, prf.Ycalc_Marker_Type,
           prf.Ycalc_Marker_Size);
    fields("(5I10)", prf.Ydif_Colour, prf.Ydif_Line_Style, prf.Ydif_Pitch, prf.Ydif_Marker_Type, prf.Ydif_Marker_Size);
    fields("(2I10,L3)", prf.Reflection_Colour, prf.Reflection_Pitch, prf.Live_Reflections);
    fields("(I10,4L3)", prf.Excluded_Colour, prf.Show_Excluded_Regions, prf.Ignore_Side_Excluded,
           prf.Excluded_Match_Foreground, prf.Hide_Negative_Values);
    text("<-- Graph 2D Contour Preferences -->");
    text(Padded(contour.Title, Contour_Title_Width));
    fields("(4I10)", contour.Background_Colour, contour.Foreground_Colour, contour.MinZ_Colour, contour.MaxZ_Colour);
    fields("(3I10)", contour.Graph_Type, contour.Granularity, contour.Levels);
    fields("(20I10)", contour.Level_Colours);
    text("<-- Graph 3D Preferences -->");
    text(Padded(p.Graph3D_Preferences.Title, Plot_Title_Width));
    fields("(I10)", p.Graph3D_Preferences.Background_Colour);
    text("<-- Graph 3D Surface Preferences -->");
    text(Padded(s3.Title, Plot_Title_Width));
    fields("(4I10)", s3.Background_Colour, s3.Lattice_Colour, s3.MinZ_Colour, s3.MaxZ_Colour);
    fields("(I10)", s3.Shading_Type);
    text("<-- QuickView PRF Preferences -->");
    fields("(2I10)", q.Background_Colour, q.Foreground_Colour);
    fields("(L3)", q.Aux_Flag);
    fields("(I10)", q.Aux_Colour);

    std::string file;
    for (const auto& line : lines) file += line + '\n';
    return file;
}

Preferences_Read Read_Preferences_Text(std::string_view text, Plot_Preferences_Record& preferences,
                                       Main_Window_Preferences_Record& main_window) {
    const auto lines = Split_Setting_Lines(text, Preferences_Line_Width, Preferences_Max_Lines);
    Preferences_Read result = Read_Preferences_Lines(lines, preferences, main_window);
    Clamp_Choices(preferences, main_window);
    return result;
}

std::string Preferences_File_Path(std::string_view mode) {
    if (Trim_Blanks_And_Tabs(mode) == "local") return Join_Setting_Path(Current_Folder(), Shared_State().Path_Separator, Shared_State().Settings_File_Name);
    if (Shared_State().Os_Tag == "WIND") {
        const std::string& install = Shared_State().Plot_Preferences.Environment_Preferences.Install_Path;
        return Join_Setting_Path(install.empty() ? Shared_State().Start_Folder : install, Shared_State().Path_Separator, Shared_State().Settings_File_Name);
    }
    const std::string folder = Home_Settings_Folder();
    return folder.empty() ? std::string() : Join_Setting_Path(folder, Shared_State().Path_Separator, Shared_State().Settings_File_Name);
}

std::string Start_Preferences_File() {
    const std::string local = Preferences_File_Path("local");
    if (Is_File(local)) return local;
    const std::string global =
        Shared_State().Os_Tag == "WIND"
            ? Join_Setting_Path(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path, Shared_State().Path_Separator,
                                Shared_State().Settings_File_Name)
            : Preferences_File_Path("global");
    return Is_File(global) ? global : std::string();
}

void Write_Preferences_File(bool& failed, std::string& message, std::string_view mode) {
    failed = true;
    const std::string path = Preferences_File_Path(mode);
    if (path.empty()) {
        message = std::string(Unable_To_Write);
        return;
    }
    if (Trim_Blanks_And_Tabs(mode) != "local" && Shared_State().Os_Tag != "WIND") {
        std::error_code error;
        std::filesystem::create_directory(Home_Settings_Folder(), error);
    }
    const std::string text = Preferences_File_Text(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
    runtime::Whole_File file;
    if (!file.Open(path)) {
        message = std::string(Unable_To_Write);
        return;
    }
    for (const auto& line : Split_Setting_Lines(text, text.size(), Preferences_Max_Lines))
        file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) {
        message = std::string(Unable_To_Write);
        return;
    }
    failed = false;
}

void Read_Preferences_File(std::string_view path, bool& failed, std::string& message, int message_width) {
    failed = true;
    const auto lines = Read_Setting_Lines(std::string(Trim_Blanks_And_Tabs(path)), Preferences_Line_Width, Preferences_Max_Lines);
    Preferences_Read result;
    if (!lines) {
        result = Failure("Unable to read setting file");
    } else {
        result = Read_Preferences_Lines(*lines, Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
        Clamp_Choices(Shared_State().Plot_Preferences, Shared_State().Main_Window_Preferences);
    }
    failed = result.failed;
    if (failed) message = result.message.substr(0, static_cast<std::size_t>(std::max(message_width, 0)));
}

}  // namespace Plotter
