// Fuzz target: the final.y readers (GET_WAVELENGTH_FROM_FINAL_Y_FILE,
// GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE, GET_MODULATION_VECT, READ_REFLEXION_FROM_FINAL_Y,
// READ_MOD_REFLEXION_FROM_FINAL_Y, GET_REAL_VALUE_FROM_FINAL_Y, GET_INTEGER_VALUE_FROM_FINAL_Y).
//
// Input: the file final.y, read as the reflection-file reader reads it: wavelength, cell,
// modulation vectors, then every reflection to the end (the modulated reader when vectors were
// found). The attribute readers are also run on each of the first lines.
//
// Checks: the end of the file ends the reflections (the wavelength and cell readers may stop the
// program there, as they are meant to); at most three modulation vectors; the reflections come
// to an end within the file's lines.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/final_y_reader.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    calculator_fuzz::Start_Run();
    const std::string_view text = fuzz_support::As_Text(data, size);
    calculator_fuzz::Write_Input("final.y", text);
    calculator_fuzz::Open_For_Reading(FINAL_Y_UNIT, "final.y");
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    try {
        float wavelength = 0;
        GET_WAVELENGTH_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, wavelength);
        std::array<float, 6> cell{};
        GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, cell);
        bool found = false;
        int count = 0;
        GET_MODULATION_VECT(FINAL_Y_UNIT, found, count);
        FUZZ_CHECK(count >= 0 && count <= 3, "modulation vector count out of range");
        FUZZ_CHECK(found == (count > 0), "modulation vectors found without a count");
        int h = 0, k = 0, l = 0, m = 0;
        float intensity = 0, sigma = 0;
        bool ok = true;
        std::size_t reflections = 0;
        while (ok) {
            if (found)
                READ_MOD_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, m, intensity, sigma, count, ok);
            else
                READ_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, intensity, sigma, ok);
            if (ok) ++reflections;
            FUZZ_CHECK(reflections <= lines, "more reflections than lines in the file");
        }
    } catch (const Calculator_Stop&) {
    }
    for (std::string line : fuzz_support::Split_Lines(text, 8)) {
        float value = 0;
        int index = 0;
        std::string rest = line;
        GET_REAL_VALUE_FROM_FINAL_Y("LAMBDA=\"", value, rest);
        FUZZ_CHECK(rest.size() <= line.size(), "the attribute reader lengthened the line");
        rest = line;
        GET_INTEGER_VALUE_FROM_FINAL_Y("H=\"", index, rest);
        FUZZ_CHECK(rest.size() <= line.size(), "the attribute reader lengthened the line");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"final.y"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("final.y", text);
    return 0;
}
