// The symbolic table of the irreps of G_k, its phase registry and the list of phase constants.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

namespace {

using LTMD_Numerics::Is_Near_Integer;
using LTMD_Numerics::Is_Near_Zero;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

constexpr float Phase_Match = 0.001f;  // phases closer than this are one constant
constexpr double Two_Pi = 2.0 * std::numbers::pi;

void put(std::string_view line) { runtime::Write_Line(Result_Unit, line); }

template <class... A>
void put(std::string_view format, const A&... items) {
    runtime::Write(Result_Unit, format, items...);
}

// First registered phase within the match distance of p; 0-based, or -1.
int registered_phase(float p) {
    Modalis_State& state = State();
    for (int l = 0; l < state.Num_Phases; ++l)
        if (std::fabs(p - state.Phase_List[std::size_t(l)]) <= Phase_Match) return l;
    return -1;
}

void write_table_header() {
    Modalis_State& state = State();
    const std::string equals = "    " + std::string(77, '=');
    const std::string rule(std::size_t(state.Num_Ops + 1) * 14, '-');
    put("");
    put("");
    put(equals);
    put("    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)");
    put("    Numeric values of symbols a,b,c,d, ... are given at the end of the table     ");
    put(equals);
    put("   ");
    put("   In this section the translations associated to Seitz symbols are simplified as");
    std::string fractions = "      ";
    std::string letters = "      ";
    for (std::size_t f = 0; f < Fraction_Texts.size(); ++f) {
        if (f > 0) {
            fractions += "  ";
            letters += "  ";
        }
        fractions += Fraction_Texts[f];
        letters += "  ";
        letters += Translation_Letters[f];
    }
    put(fractions);
    put(letters);
    put("   ");
    put("    The rotational part of Seitz symbols contains information about the orientation as ");
    // The h1..h48 and h1..h24 numbering of the rotation codes is Kovalev's (Representations
    // of the Crystallographic Space Groups, 2nd ed., 1993).
    put("   defined in Kovalev. The international symbols may be truncated (for format reasons) in");
    put("   the table below. The complete international symbols can be found in the previous list.");
    put(rule);
    put("  Ireps               Symmetry operators ->");
    std::string elements = "    v     ";
    std::string seitz = "    v     ";
    std::string numbers = "    v     ";
    for (int n = 0; n < state.Num_Ops; ++n) {
        elements += runtime::Format("(a14)", Fixed(state.Op_Element_Symbols[std::size_t(n)], 40));
        seitz += runtime::Format("(a14)", Fixed(state.Op_Seitz_Symbols[std::size_t(n)], 15));
        numbers += runtime::Format("(a,i2,a)", "   Symm(", n + 1, ")   ");
    }
    put(elements);
    put(seitz);
    put(numbers);
    put(rule);
}

// Text of one cell: an integer in K columns, a real as F6.3, a phase symbol in K columns or a
// modulus as F4.1 with ":" and the symbol.
std::string cell_text(float modulus, float phase, int k) {
    Modalis_State& state = State();
    const double angle = Two_Pi * double(phase);
    const float re = float(double(modulus) * std::cos(angle));
    const float im = float(double(modulus) * std::sin(angle));
    if (Is_Near_Zero(im)) {
        if (Is_Near_Integer(re)) return runtime::Format("(i" + std::to_string(k) + ")", int(std::lround(re)));
        return runtime::Format("(f6.3)", re);
    }
    int l = registered_phase(phase);
    if (l < 0) {
        // The numeric report registers every complex entry; a table written on its own (or
        // with another tolerance in force) registers what it meets, so that every symbol it
        // shows is in the list of constants.
        Register_Phase_Symbol(phase);
        l = state.Num_Phases - 1;
    }
    const std::string& symbol = state.Phase_Symbols[std::size_t(l)];
    if (Is_Near_Integer(modulus)) return runtime::Format("(a" + std::to_string(k) + ")", Fixed(symbol, 2));
    return runtime::Format("(f4.1,a,a)", modulus, ":", Fixed(symbol, 2));
}

void write_irrep_rows(int j) {
    Modalis_State& state = State();
    const int d = state.Irrep_Dims[std::size_t(j)];
    const int w = 11 / d;
    const std::size_t cell = std::size_t(w + 1);
    const int k = w / 2 + 1;
    std::string row;
    for (int r = 0; r < d; ++r) {
        row.clear();
        for (int n = 0; n < state.Num_Ops; ++n) {
            const Irrep_Slot& mod = state.Irrep_Modulus[std::size_t(n)][std::size_t(j)];
            const Irrep_Slot& phase = state.Irrep_Phase[std::size_t(n)][std::size_t(j)];
            for (int c = 0; c < d; ++c) {
                const std::string text = cell_text(mod[std::size_t(r)][std::size_t(c)],
                                                   phase[std::size_t(r)][std::size_t(c)], k);
                // A text wider than its cell (a real at dimension 3 and above, a modulus with
                // its symbol at dimension 2 and above) is shown as asterisks, as a number
                // too wide for its field is, rather than cut into a different number.
                if (text.size() > cell)
                    row.append(cell, '*');
                else
                    row.append(text).append(cell - text.size(), ' ');
            }
            row.append(2, ' ');
        }
        if (r == 0)
            put("(a,i2,a,a)", " IRrep(", j + 1, "):", Trim_Right(row));
        else
            put("(a,a)", std::string(11, ' '), Trim_Right(row));
    }
}

}  // namespace

void Clear_Phase_Registry() {
    Modalis_State& state = State();
    state.Num_Phases = 0;
    state.Phase_List.fill(0.0f);
    for (std::string& s : state.Phase_Symbols) s.clear();
    state.Next_Phase_Letter = 0;
}

void Register_Phase_Symbol(float phase) {
    Modalis_State& state = State();
    if (registered_phase(phase) >= 0) return;
    if (state.Next_Phase_Letter >= Max_Phase_Letters || state.Num_Phases >= Max_Phase_Constants)
        Stop_Fatal(" => More than 20 different phase factors in the irreps of G_k: the symbols a to w are used up"
                   " (new phase " + runtime::Format("(f8.5)", phase) + ")");
    const int m = state.Num_Phases++;
    state.Phase_List[std::size_t(m)] = phase;
    std::string& symbol = state.Phase_Symbols[std::size_t(m)];
    symbol = std::string(" ") + Phase_Letters[std::size_t(state.Next_Phase_Letter++)];
    if (std::fabs(phase - 0.25f) < Phase_Match) symbol = " i";
    if (std::fabs(phase - 0.75f) < Phase_Match) symbol = "-i";
    // A phase half a turn from a registered one is minus that constant.
    for (int l = 0; l < m; ++l) {
        const std::string& other = state.Phase_Symbols[std::size_t(l)];
        if (std::fabs(std::fabs(state.Phase_List[std::size_t(l)] - phase) - 0.5f) <= Phase_Match) {
            symbol = std::string(other[0] == '-' ? " " : "-") + other[1];
            break;
        }
    }
}

void Write_Symbolic_Irreps_Table() {
    write_table_header();
    for (int j = 0; j < State().Num_Irreps; ++j) {
        put("");
        write_irrep_rows(j);
    }
}

void Write_Phase_Constants() {
    Modalis_State& state = State();
    const std::string rule = " " + std::string(62, '-');
    put(" ");
    put(" ");
    put(rule);
    put(" List of constants and phase factors defined in the above table");
    put(rule);
    put(" ");
    put("(a,f8.5,a,f8.5,a,f8.5,a)", " The propagation vector is k=(", state.Kvec[0], ",", state.Kvec[1], ",", state.Kvec[2], ")");
    std::string exponent;
    for (int l = 0; l < state.Num_Phases; ++l) {
        const float p = state.Phase_List[std::size_t(l)];
        LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(p, exponent);
        if (!exponent.empty() && exponent[0] == '+') exponent[0] = ' ';
        const double angle = Two_Pi * double(p);
        put("(a,a,a,f8.5,a,f8.5,a,f8.5,a,a)", "  Phase factor: ", Fixed(state.Phase_Symbols[std::size_t(l)], 2),
            " = exp{2.pi.i.", p, "} = (", std::cos(angle), ",", std::sin(angle), ")     Exponent(fraction 2pi) = ",
            LTMD_Text_Utilities::Trim_Blanks(exponent));
    }
}

}  // namespace Modalis
