// Fuzz target: the CIF readers (READ_CIF_INPUT_FILE, READ_CIF_INPUT_FILE_TR, GET_SAMPLE_ID,
// DETERMINE_H_TREATMENT) and the CIF item routines (GET_CHAMP_VALUE, GET_CIF_CHAMP_NB,
// GET_CIF_CHAMP_NUMOR, GET_CIF_NUMORS, GET_FMT).
//
// Input: the first byte chooses the reading (low two bits: 0 the structure reader silently
// ("NO_OUT"), 1 the structure reader in full, 2 the experiment reader, 3 neither; bit 2 the
// archive job for the experiment reader; bits 4-5 the layout option of GET_FMT); the rest is the
// CIF file. The sample identifier, the item look-ups and the hydrogen treatment then read the
// same file on a unit of their own, and GET_FMT lays out the words of the file's first line.
//
// Checks: no reading stops the program, but the structure reader on a file without lines (which
// it is meant to stop on); the file is kept as it was; the item positions are never negative;
// an item looked up in the lines read once has the value it has on the unit; the layout text
// stays within 64 characters.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/cif/cif_experiment_reader.hpp"
#include "calculator/cif/cif_items.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/cif/cif_structure_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    calculator_fuzz::Start_Run();
    const int reading = data[0] & 3;
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    calculator_fuzz::Write_Input("job.cif", text);
    Shared_State().SETTINGS_DATA.create_PAT_PRF = false;
    Shared_State().SETTINGS_DATA.create_PAT_PRF_out = false;
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = (data[0] & 4) != 0;
    try {
        if (reading == 0) READ_CIF_INPUT_FILE("job.cif", "NO_OUT");
        if (reading == 1) READ_CIF_INPUT_FILE("job.cif", "out");
        if (reading == 2) READ_CIF_INPUT_FILE_TR(CIF_KEYWORD_INPUT_UNIT, "job.cif");
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(reading < 2 && text.empty(),
                   "reading a CIF file with lines stopped the program");
    }
    calculator_fuzz::Close_Units();

    constexpr int Unit = 30;
    calculator_fuzz::Open_For_Reading(Unit, "job.cif");
    try {
        GET_SAMPLE_ID(Unit);
        const Cif_Item_Lines lines = Read_Cif_Item_Lines(Unit);
        for (const char* item : {"_cell_length_a", "_symmetry_space_group_name_H-M", "_chemical_formula_sum",
                                 "_diffrn_radiation_wavelength"}) {
            std::string value, held;
            bool found = false, found_held = false;
            GET_CHAMP_VALUE(Unit, item, value, found);
            GET_CHAMP_VALUE(lines, item, held, found_held);
            FUZZ_CHECK(value == held && found == found_held,
                       std::string("the look-up of ") + item + " in the lines read answers otherwise");
        }
        int count = 0, loop_line = 0, numor = 0;
        GET_CIF_CHAMP_NB(Unit, "_atom_site_label", count, loop_line);
        FUZZ_CHECK(count >= 0 && loop_line >= 0, "negative loop size or line");
        GET_CIF_CHAMP_NUMOR(Unit, "_atom_site_fract_x", numor);
        FUZZ_CHECK(numor >= 0, "negative item position");
        GET_CIF_NUMORS(Unit);
        std::string treatment = "?";
        DETERMINE_H_TREATMENT(Unit, treatment);
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "an item look-up stopped the program");
    }
    calculator_fuzz::Close_Units();

    std::vector<std::string> words;
    std::istringstream first(fuzz_support::Split_Lines(text, 1).front());
    for (std::string word; first >> word && words.size() < 12;) words.push_back(word);
    static const int options[] = {0, 100, -100, 7};
    std::string layout;
    GET_FMT(static_cast<int>(words.size()), words, layout, options[(data[0] >> 4) & 3]);
    FUZZ_CHECK(layout.size() <= 64, "layout text longer than 64 characters: " + layout);

    calculator_fuzz::Check_No_Files_Written({"job.cif"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("job.cif", text);
    return 0;
}
