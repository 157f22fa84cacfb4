// Fuzz target: the SHELX instruction file reader (READ_INS_INPUT_FILE).
//
// Input: the first byte chooses the reading mode (0: "NO_OUT", the silent full read; 1: "CELL";
// 2: the full read with echo, by its low bits); the rest is the file, written as job.ins.
//
// Checks: the reading keeps the file as it was; a program stop is not counted as a fault here
// (the content routines it calls may end the program on a formula they cannot take).
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/shelx_reader.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    calculator_fuzz::Start_Run();
    static const char* const modes[] = {"NO_OUT", "CELL", "out", "out"};
    const char* mode = modes[data[0] & 3];
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    calculator_fuzz::Write_Input("job.ins", text);
    try {
        READ_INS_INPUT_FILE("job.ins", mode);
    } catch (const Calculator_Stop&) {
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"job.ins"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("job.ins", text);
    calculator_fuzz::Release_Job_Records();
    // The atom reader keeps its notes of the lines it passed over until its next call; a call on
    // no lines gives them back, so that the input ends holding no more than it began with.
    LTMD_Atom_Lists::Site_Atom_List_Type none;
    LTMD_Structure_Files::Extract_Shelx_Atoms({}, 1, 0, 0, {}, {}, Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, none);
    LTMD_Structure_Files::Clear_Structure_File_Error();
    return 0;
}
