/*
 * Ranks the three entries of SIZE and derives the volume of the box they span, with the radius of
 * a sphere of that volume. Both routines read SIZE from the shared cell data and store their
 * results beside it. Neither calls the other, so after a change of SIZE each has to be run again.
 */
#include "calculator/geometry/crystal_size.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr float Four_Pi = 12.566371f;

bool Asks_For_Report(std::string_view text) {
    // Keeps the loop inside the text; an empty or two-letter text asks for no report.
    if (text.size() < 3) return false;
    for (std::size_t k = 0; k < 3; ++k) {
        // Setting bit 0x20 lowers a capital letter, so "OUT" and "Output" both match.
        const char c = char(text[k] | 0x20);
        if (c != "out"[k]) return false;
    }
    return true;
}

}  // namespace

void GET_CRYSTAL_SIZE_MIN_MAX() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_crystal_size_min_max");
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    const auto& size = cell.SIZE;
    std::size_t i_max = 0, i_min = 0;
    for (std::size_t k = 1; k < 3; ++k) {
        if (size[k] > size[i_max]) i_max = k;
        if (size[k] < size[i_min]) i_min = k;
    }
    // The index left over by the other two. With three equal sizes i_max and i_min both stay 0 and
    // i_mid ends at 2, which holds the same value.
    std::size_t i_mid = 0;
    for (std::size_t k = 0; k < 3; ++k)
        if (k != i_max && k != i_min) i_mid = k;
    cell.CRYSTAL_SIZE_MIN = size[i_min];
    cell.CRYSTAL_SIZE_MAX = size[i_max];
    cell.CRYSTAL_SIZE_MID = size[i_mid];
}

void CRYSTAL_VOLUME_CALCULATION(std::string_view INPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "crystal_volume_calculation");
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    const bool report = Asks_For_Report(INPUT_STRING) && Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    if (report) {
        WRITE_INFO("");
        WRITE_INFO("          Crystal dimensions ");
        WRITE_INFO("          ------------------");
        WRITE_INFO("");
    }
    cell.CRYSTAL_VOLUME = cell.SIZE[0] * cell.SIZE[1] * cell.SIZE[2];
    // Solves V = 4/3 pi r^3 for r: sizes 0.1, 0.2 and 0.3 give V = 0.006 and r of about 0.113.
    cell.CRYSTAL_REQ = std::cbrt(3.0f * cell.CRYSTAL_VOLUME / Four_Pi);
    if (report) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(10X,A,3(1X,F6.3))", "  > Crystal size (mm)   : ", cell.SIZE));
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(A,F8.5)", "      . Crystal volume (mm3)             : ", cell.CRYSTAL_VOLUME));
        WRITE_INFO(runtime::Format("(A,F8.5)", "      . Crystal equiv. radius <Req> (mm) : ", cell.CRYSTAL_REQ));
        WRITE_INFO("");
    }
    // Outside the report test, so a silent call still writes the block, after the volume and
    // radius are stored.
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_CIF_FILE("CRYSTAL_INFORMATION");
}

}  // namespace Calculator
