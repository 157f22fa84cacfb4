// Fuzz target: the cell and structure files of other programs (READ_M50_FILE, READ_HKM_INPUT_FILE,
// READ_X_INPUT_FILE, READ_RMAT_INPUT_FILE, READ_CEL_INPUT_FILE).
//
// Input: the first byte chooses the reader (0 JANA .m50, 1 .hkm, 2 DENZO .x, 3 DIRAX .rmat,
// 4 PowderCELL .cel, by its value modulo 5); the rest is the file.
//
// Checks: the reading never stops the program and keeps its file as it was.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/cell_files.hpp"
#include "calculator/readers/powdercell_reader.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    calculator_fuzz::Start_Run();
    static const char* const names[] = {"job.m50", "job.hkm", "job.x", "job.rmat", "job.cel"};
    const int reader = data[0] % 5;
    const std::string name = names[reader];
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    calculator_fuzz::Write_Input(name, text);
    bool read_ok = false;
    try {
        switch (reader) {
            case 0: READ_M50_FILE(name, read_ok); break;
            case 1: READ_HKM_INPUT_FILE(name, read_ok); break;
            case 2: READ_X_INPUT_FILE(name, read_ok); break;
            case 3: READ_RMAT_INPUT_FILE(name, read_ok); break;
            default: READ_CEL_INPUT_FILE(name); break;
        }
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading " + name + " stopped the program");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({name});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept(name, text);
    return 0;
}
