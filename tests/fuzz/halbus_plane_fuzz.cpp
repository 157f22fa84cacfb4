// Fuzz target: halbus's electron-diffraction plane file.
//
// Input: the whole file, read from its unit as the input file's ELDFIL reading does.
//
// Checks: the reading never stops the program; at most forty planes, each selected, labels
// within their field, the planes in order of their first basis length past the leading run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/units.hpp"
#include "tests/fuzz/halbus_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halbus_fuzz::Enter_Own_Folder();
    fuzz_support::Write_File("planes.eld", std::string_view(reinterpret_cast<const char*>(data), size));
    // Settings read by one file are kept for the next one; start each from the same values.
    Halbus::Shared_State().CAMERA_CONSTANT = 1.0f;
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, "planes.eld").ok()) return 0;
    Halbus::READ_INPUT_ED(unit);
    runtime::Close(unit);
    halbus_fuzz::Check_Planes();
    return 0;
}
