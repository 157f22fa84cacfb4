// modalis: the basis functions of every irrep at one site by projection operators, their
// listings, the symbolic Fourier coefficients and the block for the control file.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <string_view>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Letters of the symbolic coefficients.
inline constexpr std::string_view Coefficient_Symbols = "uvwpqrabcdefglmnstUVWPQRABCDEFGLMNST";

// Names of the real constants: entry k-1 names constant k ("r0".."r9", then "p", "q", "s", "t").
inline const std::array<std::string, Max_Phase_Constants> Constant_Names = [] {
    std::array<std::string, Max_Phase_Constants> names;
    constexpr std::string_view letters = "rpqst";
    for (int k = 0; k < Max_Phase_Constants; ++k)
        names[k] = std::string{letters[k / 10], static_cast<char>('0' + k % 10)};
    return names;
}();

// Basis functions of every irrep at `site`, their listings in the result file and the
// BASR/BASI lines in the block file.
void Basis_Functions_By_Projection(int site);

// Takes a common factor out of the three component texts and writes the vector expression.
void Group_Common_Factor(std::array<std::string, 3>& texts, std::string& out);

// Joins the real and imaginary parts of a basis-vector expression, with a common factor.
void Merge_Complex_Basis_Text(std::string_view real_text, std::string_view imag_text,
                              std::string& result);

}  // namespace Modalis
