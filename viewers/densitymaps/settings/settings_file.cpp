// densmap.set, the level palette and the remembered working directory.
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Densmap {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// An unset variable and one holding only blanks both come back as an empty string, so callers test
// empty() alone and never handle a null pointer.
std::string Variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(Trim_Right(Trim_Left(value)));
}

// Tests os_tag at run time, so Reset_Program_State, which sets it, has to run before a settings
// file or the remembered directory is looked up.
bool Windows_Variant() { return Settings_Part().Densmap_Settings.os_tag == "WIND"; }

// An empty folder would give a name starting with the separator, which on UNIX is a path in the
// root directory. The callers therefore check the folder for empty first.
std::string Join(const std::string& folder, const std::string& name) {
    return folder + Settings_Part().Densmap_Settings.path_separator + name;
}

// The folder of densmap.set: on UNIX $HOME/.vpf, on Windows the folder the variable names;
// empty means the current directory. Reading and writing both go through here, so the file
// written at exit is the one read at the next start.
std::string Settings_Folder(const std::string& variable) {
    // Only the Windows branch uses the variable for the place of the file; on UNIX it still gives
    // program_directory in Read_Settings_File.
    if (Windows_Variant()) return Variable(variable);
    const std::string home = Variable("HOME");
    return home.empty() ? std::string() : Join(home, ".vpf");
}

// With HOME set to /home/u this gives /home/u/.vpf/densmap.set. Without HOME it is the bare name,
// which is looked up in whatever directory is current when the file is opened.
std::string Settings_Path(const std::string& variable) {
    const std::string folder = Settings_Folder(variable);
    return folder.empty() ? std::string("densmap.set") : Join(folder, "densmap.set");
}

// Up to ten numbers of a line, integer parts; numbers missing count as 0.
std::array<int, 10> Line_Numbers(std::string_view line, int& count) {
    // GETNUM fills both arrays, but the float values are dropped here. A negative count is treated
    // as no numbers, and the loop then overwrites every entry from count on, so callers may index
    // all ten without looking at count.
    std::array<float, 10> values{};
    std::array<int, 10> integers{};
    count = 0;
    LTMD_Text_Utilities::GETNUM(line, values, integers, count);
    if (count < 0) count = 0;
    for (int i = count; i < 10; ++i) integers[i] = 0;
    return integers;
}

// Next has already taken off leading blanks, so a line of blanks arrives here empty and is skipped
// like a "!" heading.
bool Comment_Line(std::string_view line) { return line.empty() || line.front() == '!' || line.front() == ' '; }

// Lines of a text file, read one by one with leading blanks removed.
class Line_Source {
public:
    explicit Line_Source(const std::string& path) : in_(path) {}
    bool Open() const { return in_.is_open(); }
    bool Next(std::string& line) {
        if (!in_ || !std::getline(in_, line)) return false;
        // A file with CR LF line ends leaves the CR on the line when it is read on UNIX; without
        // this it would become part of the last value, such as a directory name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = std::string(Trim_Left(line));
        return true;
    }
    // Skips headings and empty lines. Read_Settings_File mixes this with Next, which does not
    // skip, so the choice of call decides whether a heading is passed over or taken as data.
    bool Next_Data(std::string& line) {
        while (Next(line))
            if (!Comment_Line(line)) return true;
        return false;
    }

private:
    std::ifstream in_;
};

// Only a regular file (also through links) is read as a settings file: a FIFO would stop the
// start until some program writes to it, a device such as /dev/zero would be read without end.
bool Settings_File_There(const std::string& path) {
    // The error_code form makes a missing or unreachable path a plain false instead of an
    // exception at start-up.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Gives an empty string when the current directory cannot be determined, for instance because it
// has been removed.
std::string Current_Directory() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string() : std::string(Trim_Right(path.string()));
}

// Makes the directory current and the working directory; false when it cannot be entered.
// Changes to the directory and remembers where that is as an absolute path: a relative name
// ("..") would name another directory once the program has moved.
bool Enter_Directory(const std::string& directory) {
    // The change holds for the whole process, so relative names used afterwards are looked up in
    // the new directory. If the new place cannot be read back, the name as given is stored
    // instead.
    std::error_code error;
    std::filesystem::current_path(directory, error);
    if (error) return false;
    const std::filesystem::path now = std::filesystem::current_path(error);
    Settings_Part().Fourier_Input_Data.working_directory = error ? directory : now.string();
    return true;
}

}  // namespace

// The palette is a copy: a change of the colours, of level_colour_set or of the user colours shows
// in it only after this has run again.
void Load_Level_Palette() {
    Settings_State& settings = Settings_Part();
    settings.Palette[Background_Entry] = settings.Map_View_State.background_colour;
    settings.Palette[Foreground_Entry] = settings.Map_View_State.foreground_colour;
    for (int i = 0; i < Level_Count_Max; ++i) {
        int colour = 0;
        if (settings.Densmap_Settings.level_colour_set == 2) {
            colour = Pack_Colour(Level_Colour_Set_2[i][0], Level_Colour_Set_2[i][1], Level_Colour_Set_2[i][2]);
        } else if (settings.Densmap_Settings.level_colour_set == 3) {
            const Rgb_Triplet& c = settings.Densmap_Settings.user_level_colours[i];
            colour = Pack_Colour(c.red, c.green, c.blue);
        } else {
            colour = Pack_Colour(Level_Colour_Set_1[i][0], Level_Colour_Set_1[i][1], Level_Colour_Set_1[i][2]);
        }
        // Level 1 (i = 0) goes to entry 197 and level 20 (i = 19) to entry 216, so the entry at
        // First_Level_Entry itself is not written here.
        settings.Palette[First_Level_Entry + i + 1] = colour;
    }
}

// Reads in the order Write_Settings_File writes: the two colours, the set number, one line per
// level, then the browser. A setting the file does not reach keeps its present value, so the
// caller puts the defaults in first. Without a file the function returns before the palette is
// loaded, and the caller's palette stands.
void Read_Settings_File(const std::string& variable) {
    Settings_State& settings = Settings_Part();
    settings.Densmap_Settings.program_directory = Variable(variable);
    settings.Densmap_Settings.settings_file = Settings_Path(variable);
    if (!Settings_File_There(settings.Densmap_Settings.settings_file)) return;

    Line_Source source(settings.Densmap_Settings.settings_file);
    if (source.Open()) {
        std::string line;
        int count = 0;
        // more stays true while the file still yields lines; each later section is read only then,
        // so a file that ends early stops cleanly at that point.
        bool more = source.Next_Data(line);
        if (more) {
            const auto numbers = Line_Numbers(line, count);
            settings.Map_View_State.background_colour = numbers[0];
            settings.Map_View_State.foreground_colour = numbers[1];
            more = source.Next_Data(line);
        }
        if (more) {
            const auto numbers = Line_Numbers(line, count);
            // The set changes only when the line holds exactly one number, as the writer produces
            // it: "  3" is taken, "3 1" is not.
            if (count == 1) settings.Densmap_Settings.level_colour_set = numbers[0];
        }
        const int set = settings.Densmap_Settings.level_colour_set;
        if (more && (set >= 1 && set <= 3)) {
            // Level lines go by position, so Next is used and an empty line counts as a level with
            // zeros. The index is tested before Next is called, so after the last level no further
            // line is consumed and the browser search starts right behind it.
            for (int i = 0; i < Level_Count_Max && (more = source.Next(line)); ++i) {
                const auto numbers = Line_Numbers(line, count);
                Level_Style& style = settings.Densmap_Settings.level_styles[i];
                if (set == 3) {
                    // Undoes the packing R + 256 G + 65536 B: 16744448 gives red 0, green
                    // (16744448 >> 8) & 255 = 128 and blue 255.
                    settings.Densmap_Settings.user_level_colours[i] = {numbers[0] & 255, (numbers[0] >> 8) & 255,
                                                              (numbers[0] >> 16) & 255};
                    style.line_type = numbers[1];
                    style.line_width = numbers[2];
                } else {
                    // Sets 1 and 2 have built-in colours, so their lines carry only type and
                    // width; in set 3 the packed colour comes first and moves both one place on.
                    style.line_type = numbers[0];
                    style.line_width = numbers[1];
                }
            }
        }
        if (more && !Windows_Variant()) {
            while (source.Next_Data(line)) {
                // The leading blanks the writer puts before "Browser" are already gone, so the
                // keyword is compared at position 0. The first such line decides; without "=" it
                // empties the browser name.
                if (line.compare(0, 4, "Brow") != 0) continue;
                const auto equals = line.find('=');
                settings.Densmap_Settings.browser =
                    equals == std::string::npos ? std::string()
                                                : std::string(Trim_Right(Trim_Left(line.substr(equals + 1))));
                break;
            }
        }
    }
    // Needed because the colours and the set may have just changed; it also runs when the file
    // turned out to be empty or could not be opened.
    Load_Level_Palette();
}

void Write_Settings_File(const std::string& variable) {
    Settings_State& settings = Settings_Part();
    const std::string folder = Settings_Folder(variable);
    if (!folder.empty()) {
        std::error_code error;
        // The error is not examined here: if the folder is still missing, the Open below fails and
        // the user is told then.
        std::filesystem::create_directories(folder, error);
    }
    const std::string path = folder.empty() ? std::string("densmap.set") : Join(folder, "densmap.set");

    runtime::Whole_File file;
    // The user asked for the save: a file that cannot be written is said, not passed over.
    const auto refused = [&] {
        // Captures by reference, so the message is the one Failure() holds at the time of the
        // call; the same lambda serves a failed Open and a failed Commit.
        LTMD_Messages::Show_Error_Box("The settings file " + path + " could not be written: " + file.Failure().message);
    };
    if (!file.Open(path)) {
        refused();
        return;
    }
    // The result of each line is handed to Check and not looked at here; the outcome of the whole
    // save is taken from Commit.
    auto line = [&](const std::string& text) { file.Check(runtime::Write_Line(file.Unit(), text)); };
    char buffer[64];
    line("!---- Background /Foreground ----!");
    std::snprintf(buffer, sizeof buffer, "%20d %19d", settings.Map_View_State.background_colour,
                  settings.Map_View_State.foreground_colour);
    line(buffer);
    line("!---- Levels ----!");
    const int set = settings.Densmap_Settings.level_colour_set;
    std::snprintf(buffer, sizeof buffer, "%3d", set);
    line(buffer);
    // No heading may be written between the set number and these lines, because the reader takes
    // the lines directly after the number as level 1 onwards. For a set outside 1 to 3 neither
    // side handles level lines.
    if (set >= 1 && set <= 3) {
        for (int i = 0; i < Level_Count_Max; ++i) {
            const Level_Style& style = settings.Densmap_Settings.level_styles[i];
            if (set == 3) {
                const Rgb_Triplet& c = settings.Densmap_Settings.user_level_colours[i];
                std::snprintf(buffer, sizeof buffer, "%15d %4d %4d", Pack_Colour(c.red, c.green, c.blue),
                              style.line_type, style.line_width);
            } else {
                std::snprintf(buffer, sizeof buffer, "%5d %4d", style.line_type, style.line_width);
            }
            line(buffer);
        }
    }
    if (!Windows_Variant()) {
        line("!---- Browser for Linux version ----!");
        line("  Browser = " + settings.Densmap_Settings.browser);
        line(" ");
    }
    if (!file.Commit()) refused();
}

void Last_Directory(const std::string& mode) {
    const std::string_view trimmed = Trim_Left(mode);
    // The cast to unsigned char is required: tolower has undefined behaviour for a negative char,
    // which a non-ASCII letter can be. An empty mode counts as reading.
    const char first = trimmed.empty() ? 'r' : static_cast<char>(std::tolower(static_cast<unsigned char>(trimmed[0])));

    std::string directory_file, toolbar_file;
    if (Windows_Variant()) {
        std::string folder = Variable("REFINORA");
        if (folder.empty()) folder = Variable("DENSMAP");
        if (folder.empty()) return;
        directory_file = Join(folder, "densmap.dir");
        toolbar_file = Join(folder, "tesseron.set");
    } else {
        const std::string home = Variable("HOME");
        if (home.empty()) return;
        directory_file = Join(home, ".densmap_dir");
        toolbar_file = Join(Join(home, ".vpf"), "tesseron.set");
    }

    if (first == 'w') {
        runtime::Whole_File file;
        if (!file.Open(directory_file)) return;
        file.Check(runtime::Write_Line(file.Unit(), Current_Directory()));
        // Unlike Write_Settings_File, a failure here is passed over without a message, since the
        // user did not ask for this save.
        file.Commit();
        return;
    }

    std::string line;
    // This file has precedence: once it exists, directory_file is not consulted, even when no line
    // in it names a directory that can be entered.
    if (Settings_File_There(toolbar_file)) {
        Line_Source source(toolbar_file);
        while (source.Next(line)) {
            if (line.find("LastD") == std::string::npos) continue;
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string directory(Trim_Right(Trim_Left(line.substr(equals + 1))));
            // A line "LastDirectory = /data/run1" gives /data/run1. If that directory is empty or
            // cannot be entered, the search goes on to the next matching line.
            if (!directory.empty() && Enter_Directory(directory)) return;
        }
        return;
    }
    if (Settings_File_There(directory_file)) {
        Line_Source source(directory_file);
        // Only the first line counts, matching the single line written in "w" mode; a directory
        // that no longer exists leaves the current one unchanged.
        if (source.Next(line)) {
            const std::string directory(Trim_Right(line));
            if (!directory.empty()) Enter_Directory(directory);
        }
    }
}

}  // namespace Densmap
