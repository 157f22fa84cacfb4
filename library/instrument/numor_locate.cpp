// Numor file location in the raw-data tree and decompression through an outside archiver.
#include "library/instrument/numor_locate.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>


#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/directory_date_time.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Instrument_Data {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Width = 80;
constexpr std::string_view Frame_Marker = "SSSSSSSSSS";

// The path as the operating system takes it: "\" separates directories too.
std::string System_Path(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

int Current_Two_Digit_Year() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) % 100;
}

void Step_Back_One_Cycle() {
    if (Cycle_Number == 1) {
        Cycle_Number = 7;
        Cycle_Year = Cycle_Year == 0 ? 99 : Cycle_Year - 1;
    } else {
        Cycle_Number -= 1;
    }
}

// Runs the command with the file added as its last argument and its standard output written to
// output. Returns an empty text on success, else what went wrong.
std::string Run_To_File(const std::vector<std::string>& command, const std::string& file, const std::string& output) {
    std::vector<std::string> arguments = command;
    // A root given as a relative path may begin with "-": the archiver must not take it for
    // one of its options.
    arguments.push_back(runtime::File_Argument(file));
    return runtime::Run_Program_To_File(arguments, output);
}

// Working texts of one search.
struct Numor_Search {
    std::string numor_text;   // six digits
    std::string instrument;   // folder name, lower case, at most 8 characters
    std::string sub_folder;   // "<instrument>_<d>\" or empty
    std::string* path = nullptr;
    std::string* compressed_path = nullptr;
    bool failed = false;      // a decompression failed: the search stops
};

std::string Numor_Path(const Numor_Search& s, std::string_view folder) {
    std::string p(Trim_Right(Data_Directory));
    p += Trim_Right(folder);
    p += '\\';
    p += s.instrument;
    p += '\\';
    p += s.sub_folder;
    p += s.numor_text;
    return p;
}

void Set_Results(Numor_Search& s, const std::string& path, const std::string& compressed) {
    *s.path = path;
    if (s.compressed_path) *s.compressed_path = compressed;
}

// Decompresses the ".Z" file into the temporary directory: written under a temporary name and
// renamed once the archiver has ended well, so a failure never leaves a copy that reads as found.
bool Decompress(Numor_Search& s, const std::string& compressed) {
    const std::string target = std::string(Trim_Right(Temp_Directory)) + s.numor_text;
    const std::string target_os = System_Path(target);
    const std::string partial = target_os + ".part";
    const std::string source = System_Path(runtime::Resolve_File_Name(compressed).value_or(compressed));
    if (Uncompress_Command.empty()) Uncompress_Command = Default_Uncompress_Command;

    std::string failure = Run_To_File(Uncompress_Command, source, partial);
    std::error_code ec;
    if (failure.empty()) {
        std::filesystem::rename(partial, target_os, ec);
        if (ec) failure = "the copy " + target + " cannot be written";
    }
    if (!failure.empty()) {
        std::filesystem::remove(partial, ec);
        // The cause first: the message is cut at 150 characters and the path may be long.
        Set_Instrument_Data_Error(" Decompression failed, " + failure + ": " + compressed);
        return false;
    }
    Set_Results(s, target, compressed);
    return true;
}

// The file of the numor in one folder of the tree; with compressed_allowed its ".Z" copy too.
bool Try_Folder(Numor_Search& s, std::string_view folder, bool compressed_allowed) {
    const std::string path = Numor_Path(s, folder);
    Set_Results(s, path, path);
    if (runtime::File_Exists(path)) return true;
    if (!compressed_allowed) return false;
    const std::string compressed = path + ".Z";
    if (!runtime::File_Exists(compressed)) return false;
    // The temporary directory is needed only here: a plain file of the tree is found without it.
    if (!Temp_Directory_Exists) {
        Temp_Directory_Exists = LTMD_Directory_Date_Time::Directory_Exists(Temp_Directory);
        if (!Temp_Directory_Exists) {
            // The cause first: the message is cut at 150 characters and the path may be long.
            Set_Instrument_Data_Error(" Decompression failed, the temporary directory does not exist: " +
                                      std::string(Trim_Right(Temp_Directory)));
            s.failed = true;
            Set_Results(s, "", "");
            return false;
        }
    }
    if (!Decompress(s, compressed)) {
        s.failed = true;
        Set_Results(s, "", "");
        return false;
    }
    return true;
}

}  // namespace

void Set_Uncompress_Command(std::string_view program, std::span<const std::string> arguments) {
    Uncompress_Command.clear();
    const std::string_view p = Trim_Blanks(program);
    if (p.empty()) return;
    Uncompress_Command.emplace_back(p);
    Uncompress_Command.insert(Uncompress_Command.end(), arguments.begin(), arguments.end());
}

std::string Cycle_Code(int year, int cycle) {
    if (year == 72 || year < 0 || year > 9999 || cycle < 0 || cycle > 9) return {};
    char code[8];
    std::snprintf(code, sizeof code, "%04d%d", year, cycle);
    return std::string(code + 2);
}

void Cycle_Folder_Text(std::string& text, std::optional<bool> reset) {
    if (reset.has_value()) {
        if (*reset) {
            Cycle_Year = Current_Two_Digit_Year();
            Cycle_Number = 7;
        }
    } else {
        Step_Back_One_Cycle();
    }
    text = Cycle_Code(Cycle_Year, Cycle_Number);
}

void Locate_Numor_File(int numor, std::string_view instrument, std::string& path, std::optional<int> year,
                       std::optional<int> cycle, std::string* compressed_path) {
    Numor_Search s;
    s.path = &path;
    s.compressed_path = compressed_path;
    Set_Results(s, "", "");

    if (!Data_Directory_Exists) Set_Data_Directories();
    if (!Data_Directory_Exists) return;
    if (numor < 0 || numor > 999999) {
        Set_Instrument_Data_Error(" Numor " + std::to_string(numor) + " is outside 0 to 999999");
        return;
    }

    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", numor);
    s.numor_text = digits;
    s.instrument = std::string(Trim_Left(instrument)).substr(0, 8);
    LTMD_Text_Utilities::Lower_Case_In_Place(s.instrument);
    s.instrument = std::string(Trim_Right(s.instrument));
    static constexpr std::string_view Sub_Folder_Instruments[] = {"p02", "p14", "p07", "p10", "p13", "p11"};
    for (std::string_view code : Sub_Folder_Instruments)
        if (s.instrument == code) s.sub_folder = s.instrument + "_" + s.numor_text[1] + "\\";

    if (year && cycle) {
        const std::string code = Cycle_Code(*year, *cycle);
        if (!code.empty() && (Try_Folder(s, code, true) || s.failed)) return;
    }
    if (Try_Folder(s, "data", false)) return;
    if (Try_Folder(s, "data-1", false)) return;

    Cycle_Year = Current_Two_Digit_Year();
    Cycle_Number = 7;
    for (std::string code = Cycle_Code(Cycle_Year, Cycle_Number); !code.empty();
         code = Cycle_Code(Cycle_Year, Cycle_Number)) {
        if (Try_Folder(s, code, true) || s.failed) return;
        Step_Back_One_Cycle();
    }
    Set_Results(s, "", "");
}

void Count_Numor_Lines(std::string_view file_name, int& header_lines, int& frame_lines) {
    Clear_Instrument_Data_Error();
    frame_lines = 1;
    header_lines = 0;
    const std::string name(Trim_Right(file_name));
    if (!runtime::File_Exists(name)) {
        Set_Instrument_Data_Error(" The file " + name + " does not exist.");
        return;
    }
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, name).ok()) {
        Set_Instrument_Data_Error(" The file " + name + " cannot be opened.");
        return;
    }
    auto is_marker = [](const std::string& line) {
        return std::string_view(line).substr(0, std::min(line.size(), Line_Width)).starts_with(Frame_Marker);
    };
    std::string line;
    bool marker = false;
    while (runtime::Read_Line(unit, line).ok()) {
        if (is_marker(line)) {
            marker = true;
            break;
        }
        ++header_lines;
    }
    if (header_lines == 0) {
        runtime::Close(unit);
        Set_Instrument_Data_Error(" " + name + " has no header.");
        return;
    }
    if (marker) {
        while (runtime::Read_Line(unit, line).ok()) {
            if (is_marker(line)) break;
            ++frame_lines;
        }
    }
    runtime::Close(unit);
    if (frame_lines == 1) Set_Instrument_Data_Error(" " + name + " has no frame.");
}

}  // namespace LTMD_Instrument_Data
