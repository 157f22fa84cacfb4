// Fuzz target: the bond-valence front-end's input-file reader (the library's structure reader in
// its LMK form, then the job keywords line by line).
//
// Input: the text of the input file, written as job.lmk in a folder of the process.
//
// Checks: the reading never stops the program; it ends with the job read or with a message; the
// three lists keep to their counts and every text to its field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; message
// boxes are only recorded.
void Enter_Own_Folder() {
    if (fuzz_support::Enter_Own_Folder("nexalogui_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        LTMD_Messages::Headless_Screen_Unit = 0;
}

void Check_Texts(const std::vector<std::string>& list, std::size_t width, const char* what) {
    for (const std::string& text : list) FUZZ_CHECK(text.size() <= width, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Nexalogui;
    Enter_Own_Folder();
    fuzz_support::Write_File("job.lmk", fuzz_support::As_Text(data, size));
    LTMD_Messages::Reset_Headless_Messages();
    Nexalo_Input_Type& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    in.file_stem = "job";
    in.code = "job";
    const Load_Result result = Load_Input_File(in);
    FUZZ_CHECK(result == Load_Result::Read || result == Load_Result::Read_Error, "the file was not read");
    FUZZ_CHECK((result == Load_Result::Read) == LTMD_Messages::Recorded_Boxes.empty(), "a message without a failure");
    FUZZ_CHECK(in.number_of_atoms >= 0 && std::size_t(in.number_of_atoms) == in.atom_strings.size(), "atom count");
    FUZZ_CHECK(std::size_t(in.number_of_bond_valence_parameters) == in.bond_valence_parameter_lines.size(),
               "parameter count");
    FUZZ_CHECK(std::size_t(in.number_of_viewer_commands) == in.viewer_command_lines.size(), "command count");
    Check_Texts(in.atom_strings, Long_Text_Length, "atom string longer than its field");
    Check_Texts(in.bond_valence_parameter_lines, Short_Line_Length, "parameter line longer than its field");
    Check_Texts(in.viewer_command_lines, Short_Line_Length, "command line longer than its field");
    FUZZ_CHECK(in.title.size() <= Title_Length && in.space_group.size() <= Space_Group_Length, "title or group");
    for (const std::string* text : {&in.cell, &in.dmax_text, &in.tolerance_text, &in.map_parameters})
        FUZZ_CHECK(text->size() <= Long_Text_Length, "text longer than its field");
    // A file read sets both choices, "no map" and "no ASCII map" where it names none.
    FUZZ_CHECK(in.map_kind >= Map_Bond_Valence && in.map_kind <= Map_None && in.map_output >= Output_No_Ascii &&
                   in.map_output <= Output_Densmap,
               "map kind or output");
    // What was read writes again.
    const std::vector<std::string> lines = Input_File_Lines(in);
    FUZZ_CHECK(!lines.empty() && lines.front().rfind("Title ", 0) == 0, "the written file has no title line");
    return 0;
}
