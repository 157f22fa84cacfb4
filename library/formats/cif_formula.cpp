// Chemical formula from the lines of a CIF file.
#include "library/formats/cif_formula.hpp"

#include "library/formats/cif_read_items.hpp"

namespace LTMD_Chemical_Formula {

void Extract_Cif_Formula_Sum(std::span<const std::string> lines, int& first, int last, int& element_count,
                             std::span<std::string> symbols, std::optional<std::span<float>> counts) {
    LTMD_Structure_Files::Extract_Cif_Formula_Sum(lines, first, last, element_count, symbols, counts,
                                                  Element_Symbol_Length);
}

}  // namespace LTMD_Chemical_Formula
