// kvescan: the main routine (file names, listing, reading, search, CPU time, final prompt).
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace Kvescan {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Writes the prompt without ending the line and reads one answer line (nullopt at the end of
// the input).
// The answer is read in bounded pieces (Console::Read_Prompt_Line): a line of any length costs
// no more than the longest answer kept.
std::optional<std::string> Prompt_Line(std::string_view prompt, std::istream& input) {
    return Console::Read_Prompt_Line(prompt, input);
}

// A typed name as typed (trailing blanks dropped); a blank answer or none gives the default.
std::string Typed_Name(std::string_view prompt, std::string_view default_name, std::istream& input) {
    const std::optional<std::string> answer = Prompt_Line(prompt, input);
    if (!answer || Trim_Blanks(*answer).empty()) return std::string(default_name);
    return std::string(Trim_Right(*answer));
}

// The end of the reading at a line over its limit, with the words that say it.
struct Long_Line_End {
    std::string text;
};

float Cpu_Seconds() { return float(std::clock()) / float(CLOCKS_PER_SEC); }

void Write_Cpu_Time(float seconds) {
    auto lines = [&](auto write_line, auto write) {
        write_line("");
        write_line("                  Total CPU-Time ");
        write_line("");
        write("(A,F14.2)", "             CPU-seconds: ", seconds);
        write("(A,F14.2)", "             CPU-minutes: ", seconds / 60.0f);
        write("(A,F14.2)", "             CPU-hours  : ", seconds / 60.0f / 60.0f);
    };
    lines([](std::string_view l) { Write_Screen_Line(l); },
          [](std::string_view f, const char* t, float v) { Write_Screen(f, t, v); });
    lines([](std::string_view l) { Write_Listing_Line(l); },
          [](std::string_view f, const char* t, float v) { Write_Listing(f, t, v); });
}

// The final prompt; its answer (or the end of the input) ends the run.
int Finish(int status, std::istream& input) {
    Write_Screen_Line("");
    Write_Screen_Line(" => Press <enter> to finish ");
    runtime::Skip_Rest_Of_Line(input);
    return status;
}

}  // namespace

Job_File_Names Job_Names_From_Argument(std::string_view argument) {
    const std::string name(Trim_Right(argument));
    // Only a dot in the file-name part counts: "run.d/job" has no extension.
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    if (has_extension) return {name, name.substr(0, dot) + ".kup"};
    return {name + ".sat", name + ".kup"};
}

bool Listing_Is_Input(std::string_view sat, std::string_view kup) {
    return runtime::Same_File(Trim_Right(sat), Trim_Right(kup));
}

std::vector<std::string> Program_Banner_Lines() {
    const std::string stars = "   " + std::string(43, '*');
    return {"",
            "",
            stars,
            "   *" + std::string(12, ' ') + "PROGRAM KVESCAN" + std::string(14, ' ') + "*",
            stars,
            "              (QXF - January 2009)",
            ""};
}

int Kvescan_Main(const std::vector<std::string>& arguments, std::istream& input, Kvescan_State& state) {
    const runtime::Record_Scope<Kvescan_State> installed(state);
    for (const std::string& line : Program_Banner_Lines()) Write_Screen_Line(line);

    if (!arguments.empty() && !Trim_Blanks(arguments.front()).empty()) {
        const Job_File_Names names = Job_Names_From_Argument(arguments.front());
        state.Sat_File_Name = names.Sat;
        state.Kup_File_Name = names.Kup;
    } else {
        state.Sat_File_Name = Typed_Name(" => Name of the  input file: ", "kvescan.sat", input);
        state.Kup_File_Name = Typed_Name(" => Name of the output file: ", "kvescan.kup", input);
    }
    const float start = Cpu_Seconds();

    // The listing is created only once the input has been read, and never over the input: an
    // input that is missing or wrong leaves an earlier listing as it was and creates no file.
    if (Listing_Is_Input(state.Sat_File_Name, state.Kup_File_Name)) {
        Write_Screen_Line(" => The listing file " + runtime::Quoted_Input(state.Kup_File_Name) +
                          " would replace the input file: give the input another extension than .kup");
        return Finish(Exit_Failed, input);
    }
    int error_flag = 0;
    try {
        // A line of the input over its limit ends the reading with its number.
        const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) { throw Long_Line_End{text}; });
        Read_Satellite_Input(error_flag);
    } catch (const Long_Line_End& end) {
        Write_Screen_Line(" => " + end.text);
        return Finish(Exit_Failed, input);
    }
    if (error_flag != 0) {
        Write_Screen_Line(" => Some errors have been found ");
        return Finish(Exit_Failed, input);
    }
    runtime::Whole_File listing;
    if (!listing.Open(state.Kup_File_Name, runtime::Form::Formatted, Listing_Unit)) {
        Write_Screen_Line(" => The listing file " + runtime::Quoted_Input(state.Kup_File_Name) +
                          " cannot be created: " + listing.Failure().message);
        return Finish(Exit_Failed, input);
    }
    state.Listing_Failure = runtime::Io_Result{};
    int status = Exit_Success;
    Write_Listing_Header();
    if (!Search_Propagation_Vector()) status = Exit_Failed;
    Write_Cpu_Time(Cpu_Seconds() - start);
    listing.Check(state.Listing_Failure);
    if (!listing.Commit()) {
        Write_Screen_Line(" => The listing file " + runtime::Quoted_Input(state.Kup_File_Name) +
                          " could not be written: " + listing.Failure().message);
        status = Exit_Failed;
    }
    return Finish(status, input);
}

}  // namespace Kvescan
