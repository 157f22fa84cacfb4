// Cell-transformation and twinning keywords: the listings of the axis permutations, the
// triclinic and monoclinic setting changes and the hexagonal and pseudo-hexagonal twin
// matrices, the rhombohedral and hexagonal axes conversions, and the obverse/reverse twinning
// analysis with its twin-law choice. Only OBV_REV reads an argument.
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

void Read_Permut() { Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = true; }
void Read_Triclinic() { Shared_State().KEYWORD_FLAGS.KEYWORD_TRICLINIC = true; }
void Read_Monoclinic() { Shared_State().KEYWORD_FLAGS.KEYWORD_MONOCLINIC = true; }
void Read_Twin_Hexa() { Shared_State().KEYWORD_FLAGS.KEYWORD_TWIN_HEXA = true; }
void Read_Twin_Pseudo_Hexa() { Shared_State().KEYWORD_FLAGS.KEYWORD_TWIN_PSEUDO_HEXA = true; }
void Read_Rhomb_Hex() { Shared_State().KEYWORD_FLAGS.KEYWORD_RHOMB_HEX = true; }
void Read_Hex_Rhomb() { Shared_State().KEYWORD_FLAGS.KEYWORD_HEX_RHOMB = true; }

// OBV_REV [law]: law 2, or 1 for any other whole number; a field that is no whole number
// leaves the law as it was, as does a line without one.
void Read_Obv_Rev() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_OBV_REV = true;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) return;
    int law = 0;
    if (Read_Integer_Field(Shared_State().KEYWORD_LINE.ARG_STRING[0], law)) Shared_State().KEYWORD_FLAGS.OBV_REV_LAW = law == 2 ? 2 : 1;
}

}  // namespace

void Register_Cell_Transformation_Keywords() {
    static const Keyword_Form forms[] = {
        {"PERMUT", Read_Permut},
        {"PERMUTATION", Read_Permut},
        {"PERMUT_ABC", Read_Permut},
        {"PERMUTATION_ABC", Read_Permut},
        {"TRICLINIC", Read_Triclinic},
        {"TRICL", Read_Triclinic},
        {"MONOCLINIC", Read_Monoclinic},
        {"MONOC", Read_Monoclinic},
        {"MONOCL", Read_Monoclinic},
        {"HEXA_TWIN", Read_Twin_Hexa},
        {"HEXA_TWINNING", Read_Twin_Hexa},
        {"HEXAGONAL_TWIN", Read_Twin_Hexa},
        {"HEXAGONAL_TWINNING", Read_Twin_Hexa},
        {"TWIN_HEXA", Read_Twin_Hexa},
        {"TWIN_HEXAGONAL", Read_Twin_Hexa},
        {"TWINNING_HEXA", Read_Twin_Hexa},
        {"TWINNING_HEXAGONAL", Read_Twin_Hexa},
        {"TWIN_PSEUDO_HEXA", Read_Twin_Pseudo_Hexa},
        {"OBV_REV", Read_Obv_Rev},
        {"OBVERSE_REVERSE", Read_Obv_Rev},
        {"TWIN_OBVERSE_REVERSE", Read_Obv_Rev},
        {"TWIN_OBV_REV", Read_Obv_Rev},
        {"TWINNING_OBVERSE_REVERSE", Read_Obv_Rev},
        {"TWINNING_OBV_REV", Read_Obv_Rev},
        {"RHOMB_HEX", Read_Rhomb_Hex},
        {"RHOMB_HEXA", Read_Rhomb_Hex},
        {"RHOMB_TO_HEX", Read_Rhomb_Hex},
        {"RHOMB_TO_HEXA", Read_Rhomb_Hex},
        {"HEX_RHOMB", Read_Hex_Rhomb},
        {"HEXA_RHOMB", Read_Hex_Rhomb},
        {"HEX_TO_RHOMB", Read_Hex_Rhomb},
        {"HEXA_TO_RHOMB", Read_Hex_Rhomb},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
