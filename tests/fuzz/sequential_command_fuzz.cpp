// Fuzz target: refx's sequential command text, the split of its data code and the probing of
// the numbers' width.
//
// Input: the command text ("code data-code first last [switches [count] [-temp file]]"), then
// after a NUL byte the names of files to create in the folder, one per line (names that hold a
// folder separator are left out), so that the probe finds plain or zero-padded data files.
//
// Checks: a command that is read has a control-file code and a data code that are not empty,
// its data code is split into a prefix and an extension of at most six characters that begins
// with a dot, and the probe answers -1, or 0 or a width up to 8 for which the named data file
// exists; nothing is written and no program is
// started.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "refinement/console/sequential_mode.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace rc = Refinement_Console;
using LTMD_Text_Utilities::Trim_Blanks;

namespace {

constexpr std::size_t Max_Input = 4096;

// The split of a data code by its own rule: the last dot of the file name (never one of a
// folder) starts the extension, which keeps at most six characters; no such dot gives ".dat".
void Check_Split(const std::string& code) {
    std::string prefix, extension;
    rc::Split_Data_Code(code, prefix, extension);
    const std::size_t separator = code.find_last_of("/\\");
    const std::string file = separator == std::string::npos ? code : code.substr(separator + 1);
    if (file.find('.') == std::string::npos || file == "." || file == "..") {
        FUZZ_CHECK(prefix == code && extension == ".dat", "a data code without a dot in its file name split as " + prefix + "|" + extension);
        return;
    }
    const std::string cut = code.substr(std::min(prefix.size(), code.size()));
    FUZZ_CHECK(code.compare(0, prefix.size(), prefix) == 0 && !cut.empty() && cut.front() == '.' &&
                   cut.find_first_of("./\\", 1) == std::string::npos,
               "the prefix does not end at the last dot of the file name: " + prefix);
    FUZZ_CHECK(extension == cut.substr(0, 6), "the extension is not the last dot and at most five characters after it: " + extension);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Max_Input) return 0;
    if (fuzz_support::Enter_Own_Folder("sequential_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        fuzz_support::Replace_Program_Starts();
    fuzz_support::Empty_Folder();
    const std::vector<std::string_view> parts = fuzz_support::Split_Parts(fuzz_support::As_Text(data, size), 2);
    for (const std::string& name : fuzz_support::Split_Lines(parts[1], 16))
        if (!Trim_Blanks(name).empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..")
            fuzz_support::Write_File(name, "x");
    const fuzz_support::Folder_Files inputs = fuzz_support::Files_Of_Folder();

    const std::string command(parts[0]);
    const std::optional<rc::Sequential_Settings> s = rc::Parse_Sequential_Command(command);
    // Any word may be a data code.
    Check_Split(command);
    for (std::size_t from = 0, blank = 0; from < command.size() && blank != std::string::npos; from = blank + 1) {
        blank = command.find(' ', from);
        Check_Split(command.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
    }
    if (s) {
        FUZZ_CHECK(!Trim_Blanks(s->Code).empty(), "a command read with an empty control-file code");
        FUZZ_CHECK(!Trim_Blanks(s->Prefix + s->Extension).empty(), "a command read with an empty data code");
        FUZZ_CHECK(s->Extension.size() <= 6 && !s->Extension.empty() && s->Extension.front() == '.',
                   "an extension that is not a dot and at most five characters: " + s->Extension);
        for (bool multi : {false, true}) {
            const int width = rc::Probe_Number_Width(*s, multi);
            if (multi) {
                FUZZ_CHECK(width == 0, "a multi-pattern probe that is not plain numbering");
                continue;
            }
            const int probe = std::min(s->First, s->Last);
            FUZZ_CHECK(width >= -1 && width <= 8,
                       "a probed width of " + std::to_string(width) + " for " + std::to_string(probe));
            if (width >= 0)
                FUZZ_CHECK(fuzz_support::File_Exists(rc::Sequential_File_Name(s->Prefix, probe, width) + s->Extension),
                           "a probed width whose data file does not exist");
        }
    }
    fuzz_support::Check_Inputs_Kept(inputs);
    FUZZ_CHECK(fuzz_support::Files_Added(inputs).empty(), "the command wrote a file");
    FUZZ_CHECK(fuzz_support::Programs_Asked_For().empty(), "the command asked to start a program");
    return 0;
}
