// Fuzz target: halbus's input file and the data files it names.
//
// Input: the input file, then optionally a NUL byte and the text of the data files. The first
// part is written as job.lmk; the second as each of d.hkl, d.ref, d.ang and d.eld, so that the
// input's HKLFIL, REFFIL, ANGFIL and ELDFIL lines can name them.
//
// Checks: the reading never stops the program; counts stay within their tables and agree with
// the arrays; limits, wavelength and texts stay within their fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/halbus_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halbus_fuzz::Enter_Own_Folder();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto nul = all.find('\0');
    const std::string_view input = all.substr(0, nul);
    const std::string_view files = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
    fuzz_support::Write_File("job.lmk", input);
    for (const char* name : {"d.hkl", "d.ref", "d.ang", "d.eld"}) fuzz_support::Write_File(name, files);
    // A small generated list: the fuzzer's cells may be large.
    Halbus::Shared_State().DMIN = 1.0f;
    Halbus::Shared_State().INPUT_FILE_NAME = "job.lmk";
    Halbus::READ_INPUT_FILE();
    LTMD_Messages::Recorded_Boxes.clear();
    halbus_fuzz::Check_State();
    return 0;
}
