#include "calculator/geometry/species_weight.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/atomic_features.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// The entry of the calculator's element table for a row of NUM_ATOM (1 to 201), filled on first
// use; none for any other row.
const Atomic_Features_Type* Row_Entry(int row) {
    Fill_Atomic_Labels_And_Features();
    if (row < 1 || row > Atom_Entry_Count) return nullptr;
    return &Atom_Entry(row);
}

// The element row matched to species i, 0 when the species has none (not identified, or beyond
// the 201 entries of NUM_ATOM).
int Row_Of_Species(int i) {
    return i < Element_Count ? Shared_State().CONTENT_DATA.NUM_ATOM[std::size_t(i)] : 0;
}

// Formula label of a symbol with its count per formula unit: the whole count in as many digits
// as it has when it is within 0.01 above its truncation, the count with two decimals otherwise;
// counts of 1000 and more give "?".
std::string Formula_Label(std::string_view symbol, float sto) {
    // Counts beyond any int (a UNIT of 1e12, NaN) are "?" too, before they are truncated.
    if (!(std::fabs(sto) < 1000.0f)) return "?";
    const int k = int(sto);  // truncated toward zero
    const bool integral = std::fabs(float(k) - sto) < 0.01f;
    if (k >= 1000) return "?";
    const char* whole = k < 10 ? "(A,I1)" : k < 100 ? "(A,I2)" : "(A,I3)";
    const char* decimal = k < 10 ? "(A,F5.2)" : k < 100 ? "(A,F6.2)" : "(A,F7.2)";
    return integral ? runtime::Format(whole, symbol, k) : runtime::Format(decimal, symbol, sto);
}

}  // namespace

std::string Right_Adjusted_Symbol(std::string_view symbol, std::size_t width) {
    const std::string_view text = Trim_Right(symbol);
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

float Element_Row_Weight(int row) {
    const auto* entry = Row_Entry(row);
    return entry ? entry->WEIGHT : 0.0f;
}

int Element_Row_Z(int row) {
    const auto* entry = Row_Entry(row);
    return entry ? entry->Z : 0;
}

void ATOMIC_IDENTIFICATION() {
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "atomic_identification");
    Fill_Atomic_Labels_And_Features();
    Content_Data& content = Shared_State().CONTENT_DATA;
    const int n = content.nb_types;
    content.types_identified = true;
    for (int i = 0; i < n; ++i) {
        std::string& type = content.TYPE[std::size_t(i)];
        const std::string_view left = Trim_Left(type);
        type = std::string(left) + std::string(type.size() - left.size(), ' ');
        const std::string key(Trim_Right(U_CASE(type)));
        int row = 0;
        // The first row whose symbol is the whole upper-case symbol: no charge or digit is cut,
        // and a blank symbol names no element.
        for (int r = 1; r <= Atom_Entry_Count && row == 0 && !key.empty(); ++r)
            if (Trim_Right(Atom_Entry(r).SYMB) == key) row = r;
        if (row == 0) {
            // No row of this and the later species is kept from an earlier content: a stale
            // row would give them the weight and electrons of another element.
            for (int j = i; j < n && j < Element_Count; ++j) content.NUM_ATOM[std::size_t(j)] = 0;
            WRITE_INFO("");
            WRITE_INFO("   !!! " + std::string(Trim_Right(type)) + ": incorrect atomic symbol !!");
            // The weight, density and mu that follow lack this species: in a job that is a
            // calculation that could not be made, not a result.
            NOTE_REFUSED_CALCULATION();
            content.types_identified = false;
            return;
        }
        if (i < Element_Count) content.NUM_ATOM[std::size_t(i)] = row;
    }
}

void MOLECULAR_WEIGHT() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "molecular_weight");
    Content_Data& content = Shared_State().CONTENT_DATA;
    Molecule_Features& molecule = content.MOLECULE;
    const bool on_screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    const int n = content.nb_types;
    const float z = Shared_State().CELL_AND_BEAM_DATA.Z_unit;
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO("          Molecular features ");
        WRITE_INFO("          ------------------");
    }

    std::string formula;
    float mol_weight = 0.0f;
    float total_sto = 0.0f;
    float electrons = 0.0f;
    for (int i = 0; i < n; ++i) {
        const std::size_t s = std::size_t(i);
        std::string& type = content.TYPE[s];
        const std::string_view symbol = Trim_Right(type);
        if (symbol.size() == 2 && type[1] >= 'A' && type[1] <= 'Z') type[1] = char(type[1] - 'A' + 'a');
        // A per-cell content with no formula unit gives no formula-unit counts.
        if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM) Shared_State().STO[s] = z > 0.0f ? content.NUMBER[s] / z : 0.0f;
        formula += ' ';
        formula += Formula_Label(Trim_Right(type), Shared_State().STO[s]);
        const int row = Row_Of_Species(i);
        mol_weight += Element_Row_Weight(row) * Shared_State().STO[s];
        total_sto += Shared_State().STO[s];
        electrons += float(Element_Row_Z(row)) * Shared_State().STO[s];
    }
    // A sum beyond the range of int (from absurd counts) is kept at its largest value.
    constexpr double Int_Min = std::numeric_limits<int>::min(), Int_Max = std::numeric_limits<int>::max();
    const int n_electrons = std::isnan(electrons) ? 0 : int(std::clamp(double(electrons), Int_Min, Int_Max));
    molecule.weight = mol_weight;
    molecule.total_electrons = n_electrons;
    if (n != 0) molecule.formula = formula;

    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO("   >> Molecular formula: " + std::string(Trim_Right(molecule.formula)));
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(A,F8.2)", "   >> Molecular weight: ", mol_weight));
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(A,I6)", "   >> Total number of electrons in the molecule: ", n_electrons));
        WRITE_INFO("");
        WRITE_INFO("    Atom       Z      Atomic weight    Stoechiometry        % atomic        % weight");
        WRITE_INFO("");
        for (int i = 0; i < n; ++i) {
            const std::size_t s = std::size_t(i);
            const int row = Row_Of_Species(i);
            const float weight = Element_Row_Weight(row);
            // Percentages of an empty formula unit are 0 rather than undefined.
            const float weight_percent = mol_weight != 0.0f ? 100.0f * weight * Shared_State().STO[s] / mol_weight : 0.0f;
            const float atomic_percent = total_sto != 0.0f ? 100.0f * Shared_State().STO[s] / total_sto : 0.0f;
            const std::string line = runtime::Format("(A8,4X,I4,11X,F8.4,11X,F6.2,10X,F6.2,10X,F6.2)",
                                                     Right_Adjusted_Symbol(content.TYPE[s], 8), Element_Row_Z(row),
                                                     weight, Shared_State().STO[s], atomic_percent, weight_percent);
            WRITE_INFO(Trim_Right(line));
        }
    }
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) {
        WRITE_CIF_FILE("CHEMICAL_INFORMATION");
        WRITE_CIF_FILE("CHEMICAL_2");
    }
}

}  // namespace Calculator
