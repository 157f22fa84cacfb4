#include "calculator/readers/coordinate_texts.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Component_Length = 32;

// Takes the next blank-separated component of the text and leaves the text after the blank that
// ends it. An empty result when only blanks remain.
std::string Take_Component(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return {};
    }
    const std::size_t blank = text.find(' ', first);
    std::string component = text.substr(first, blank == std::string::npos ? std::string::npos : blank - first);
    text = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    return component;
}

// Reads three components into values; all three must be readable, else values is unchanged.
bool Read_Three_Components(std::string& text, std::array<float, 3>& values) {
    std::array<float, 3> read = values;
    for (float& v : read) {
        const std::string component = Take_Component(text);
        // A component longer than 32 characters is refused, not read from its cut first part.
        if (component.empty() || component.size() > Component_Length || !Read_Coordinate_Component(component, v))
            return false;
    }
    values = read;
    return true;
}

}  // namespace

bool Read_Coordinate_Component(std::string_view text, float& value) {
    return Read_Fraction_Field(text, value);
}

bool GET_ATOM_COORD(std::string& INPUT_LINE) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_ATOM_COORD");
    const int atom_count = Shared_State().ATOM_LIST_DATA.atom_count;
    if (atom_count < 1 || atom_count > Max_Atoms) return false;
    const std::size_t n = static_cast<std::size_t>(atom_count - 1);
    if (!Read_Three_Components(INPUT_LINE, Shared_State().ATOM_LIST_DATA.ATOM_COORD[n])) return false;

    // Biso and occupancy after z: plain numbers, one or two fields; with none, or with three and
    // more, the caller's values stand.
    std::string rest = INPUT_LINE;
    const std::size_t first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    if (rest.size() > Component_Length) rest.resize(Component_Length);
    int NB_COL = 0;
    NOMBRE_DE_COLONNES(rest, NB_COL);
    if (NB_COL != 1 && NB_COL != 2) return true;
    float biso = 0.0f, occupancy = 1.0f;
    if (!Read_Real_Field(Take_Component(rest), biso)) return false;
    if (NB_COL == 2 && !Read_Real_Field(Take_Component(rest), occupancy)) return false;
    Shared_State().ATOM_LIST_DATA.ATOM_BISO[n] = biso;
    Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[n] = occupancy;
    return true;
}

bool GET_QVEC_COORD(std::string& INPUT_LINE) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_QVEC_COORD");
    return Read_Three_Components(INPUT_LINE, Shared_State().CELL_AND_BEAM_DATA.QVEC);
}

void CHECK_MATRICE(const LTMD::Mat3<float>& matrix) {
    if (Shared_State().DEBUG.Debug_mode) (void)runtime::Write_Line(Shared_State().DEBUG.debug_unit, " . routine : CHECK_MATRICE");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.MATRIX_IS_INTEGER = false;
    int integer_elements = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float m = matrix[i][j];
            const float nearest = std::floor(m + 0.5f);
            // A NaN fails the comparison and is not counted.
            if (std::fabs(m - nearest) < 0.001f) ++integer_elements;
        }
    if (integer_elements == 9) K.MATRIX_IS_INTEGER = true;
    K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(matrix);
}

}  // namespace Calculator
