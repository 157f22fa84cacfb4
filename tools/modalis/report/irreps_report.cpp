// The report of the working group G_k: operators reduced to the standard form, irreps
// corrected by the matching phase and written numerically, characters of the irreps.
#include "tools/modalis/report/irreps_report.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"

namespace Modalis {

namespace {

using LTMD_Numerics::Is_Near_Integer;
using LTMD_Numerics::Is_Near_Zero;
using LTMD_Text_Utilities::Remove_Blanks;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

constexpr double Two_Pi = 2.0 * std::numbers::pi;

// From 2^24 on, adding 1.0 to a single-precision value no longer changes it, so the
// reduction by steps of 1 would never end.
constexpr float Max_Reducible_Translation = 16777216.0f;

// Plain text goes through this overload. A call without items prefers it to the template below, so
// the line is written as it stands and is not read as a format.
void put(std::string_view line) { runtime::Write_Line(Result_Unit, line); }

template <class... A>
void put(std::string_view format, const A&... items) {
    runtime::Write(Result_Unit, format, items...);
}

// Must run before anything else in the report, because the later loops index the state's arrays
// with these counts and dimensions unchecked. Zero operators or zero irreps pass, and the loops
// over them then do nothing.
void check_bounds() {
    Modalis_State& state = State();
    if (state.Num_Ops < 0 || state.Num_Ops > Max_Ops)
        Stop_Fatal(" => The group G_k has " + std::to_string(state.Num_Ops) + " operators: at most " +
                   std::to_string(Max_Ops) + " are allowed");
    if (state.Num_Irreps < 0 || state.Num_Irreps > Max_Irreps)
        Stop_Fatal(" => The group G_k has " + std::to_string(state.Num_Irreps) + " irreps: at most " +
                   std::to_string(Max_Irreps) + " are allowed");
    // Comes after the check of Num_Irreps, since that count bounds the index into Irrep_Dims.
    for (int j = 0; j < state.Num_Irreps; ++j) {
        const int d = state.Irrep_Dims[std::size_t(j)];
        if (d < 1 || d > Max_Built_Irrep_Dim)
            Stop_Fatal(" => Irrep " + std::to_string(j + 1) + " has dimension " + std::to_string(d) +
                       ": the report of the irreps handles dimensions 1 to " + std::to_string(Max_Built_Irrep_Dim));
    }
    for (int n = 0; n < state.Num_Ops; ++n)
        for (const float t : state.Group_Translations[std::size_t(n)])
            if (!(std::fabs(t) < Max_Reducible_Translation))
                Stop_Fatal(" => The translation of operator " + std::to_string(n + 1) +
                           " cannot be reduced into the cell: " + runtime::Format_List(t));
}

void write_summary() {
    Modalis_State& state = State();
    put("");
    put(" " + std::string(58, '-') + " ");
    put("(a,i3)", " => Number of elements of G_k: ", state.Num_Ops);
    put("(a,i3)", " => Number of irreducible representations of G_k: ", state.Num_Irreps);
    std::string dims = " => Dimensions: ";
    for (int j = 0; j < state.Num_Irreps; ++j) runtime::Append_Integer(dims, state.Irrep_Dims[std::size_t(j)], 2);
    put(dims);
    put("");
    put(" => Symmetry elements of G_k and irreps:");
    put("    Symmetry elements reduced to the standard form (positive translations < 1) ");
    put("    The matrices of IRreps have been multiplied by the appropriate phase factor");
    put("");
}

// Brings the translation of operator n into [0, 1) by single-precision steps of 1 and
// returns k.s for the shift s made, in turns.
float reduce_translation(int n) {
    Modalis_State& state = State();
    Vec3<float>& t = state.Group_Translations[std::size_t(n)];
    Vec3<float> s{};
    for (std::size_t i = 0; i < 3; ++i) {
        // A translation of -0.25 becomes 0.75 with s = 1, and 1.5 becomes 0.5 with s = -1. With a
        // k component of 0.5 these shifts contribute 0.5 and -0.5 turns to the returned phase.
        while (t[i] < 0.0f) {
            t[i] += 1.0f;
            s[i] += 1.0f;
        }
        // This loop has to follow the one for negative values: a tiny negative such as -1e-9 plus
        // 1 rounds to exactly 1.0 in single precision. The step down then brings it to 0 and takes
        // s back to 0, so no phase is added.
        while (t[i] >= 1.0f) {
            t[i] -= 1.0f;
            s[i] -= 1.0f;
        }
    }
    return state.Kvec[0] * s[0] + state.Kvec[1] * s[1] + state.Kvec[2] * s[2];
}

std::string integer_text(float x) { return std::to_string(std::lround(x)); }

// The format pads to eight columns. The padding is removed so that the real and imaginary parts
// can be joined without gaps.
std::string fixed_text(float x) { return Remove_Blanks(runtime::Format("(f8.4)", x)); }

// Multiplies the matrices of every irrep at operator n by exp(2 pi i Op_K_Phase(n)), storing
// the phases back as fractions of a turn in [0, 1), and writes them.
void write_operator_irreps(int n) {
    Modalis_State& state = State();
    // The 10 added here is a whole number of turns, so it leaves the phase factor unchanged, and
    // the floor below takes it out again.
    const float q = state.Op_K_Phase[std::size_t(n)] + 10.0f;
    std::string row;
    for (int j = 0; j < state.Num_Irreps; ++j) {
        const int d = state.Irrep_Dims[std::size_t(j)];
        const Irrep_Slot& mod = state.Irrep_Modulus[std::size_t(n)][std::size_t(j)];
        Irrep_Slot& phase = state.Irrep_Phase[std::size_t(n)][std::size_t(j)];
        put("(a,i2,a)", "    Matrix of IRrep(", j + 1, "):");
        for (int r = 0; r < d; ++r) {
            row.assign(20, ' ');
            for (int c = 0; c < d; ++c) {
                float& p = phase[std::size_t(r)][std::size_t(c)];
                // Keeps the fractional part of the old phase plus the correction. With p = 0.75
                // and a correction of 0.5, q is 10.5, the floor of 11.25 is 11, and p becomes -0.5
                // + 0.75 = 0.25. The result replaces the input phase in the state, so the table
                // and the characters work from corrected values.
                p = (q - std::floor(p + q)) + p;
                const float m = mod[std::size_t(r)][std::size_t(c)];
                const double angle = Two_Pi * double(p);
                const float re = float(double(m) * std::cos(angle));
                const float im = float(double(m) * std::sin(angle));
                // Entries that are real within 0.001 take no letter, and neither do zero entries,
                // whatever phase they carry. Letters are handed out in the order phases are met
                // here: by operator, then irrep, row and column.
                if (std::fabs(im) > 0.001f) Register_Phase_Symbol(p);
                row.append(" ").append(Trim_Right(Matrix_Entry_Text(re, im))).append(" ");
            }
            put(row);
        }
    }
}

// Each character is the trace of the matrix, so only diagonal entries count: moduli 1 and 1 with
// phases 0 and 0.5 give 1 - 1 = 0. It reads the stored phases and therefore has to run after
// write_operator_irreps has corrected them for every operator.
void compute_characters() {
    Modalis_State& state = State();
    for (int n = 0; n < state.Num_Ops; ++n) {
        for (int j = 0; j < state.Num_Irreps; ++j) {
            const Irrep_Slot& mod = state.Irrep_Modulus[std::size_t(n)][std::size_t(j)];
            const Irrep_Slot& phase = state.Irrep_Phase[std::size_t(n)][std::size_t(j)];
            double re = 0.0;
            double im = 0.0;
            for (int i = 0; i < state.Irrep_Dims[std::size_t(j)]; ++i) {
                const double angle = Two_Pi * double(phase[std::size_t(i)][std::size_t(i)]);
                re += double(mod[std::size_t(i)][std::size_t(i)]) * std::cos(angle);
                im += double(mod[std::size_t(i)][std::size_t(i)]) * std::sin(angle);
            }
            // The index order turns round here: the matrices are stored by operator and then
            // irrep, the characters by irrep and then operator, which is how
            // Decompose_Representations reads them.
            state.Irrep_Char_Re[std::size_t(j)][std::size_t(n)] = float(re);
            state.Irrep_Char_Im[std::size_t(j)][std::size_t(n)] = float(im);
        }
    }
}

}  // namespace

std::string Matrix_Entry_Text(float re, float im) {
    // Integer forms are used only when both parts are near integers: an imaginary part such as
    // 0.866 next to a real part 0 is written with its decimals, not rounded to "i".
    const bool integral = Is_Near_Integer(re) && Is_Near_Integer(im);
    const bool re_zero = Is_Near_Zero(re);
    std::string text;
    bool blank_in_front = false;
    // A near-zero imaginary part is dropped before its sign is looked at, so rounding noise never
    // adds a "+" or "-" term to a real entry.
    if (Is_Near_Zero(im)) {
        text = Is_Near_Integer(re) ? integer_text(re) : fixed_text(re);
        blank_in_front = re >= 0.0f;
    } else if (im > 0.0f) {
        if (integral) {
            if (!re_zero) text = integer_text(re) + "+";
            // A unit coefficient is left out: re = 0, im = 1 gives " i", while re = 1, im = 2
            // gives " 1+2i".
            text += std::lround(im) == 1 ? std::string("i") : integer_text(im) + "i";
        } else {
            text = fixed_text(re) + "+" + fixed_text(im) + "i";
        }
        blank_in_front = re >= 0.0f || re_zero;
    } else {
        // No separator is added in this branch because the text of the negative imaginary part
        // brings its own minus sign: re = 1, im = -2 gives " 1-2i".
        if (integral) {
            if (!re_zero) text = integer_text(re);
            text += std::lround(im) == -1 ? std::string("-i") : integer_text(im) + "i";
        } else {
            text = fixed_text(re) + fixed_text(im) + "i";
        }
        // Unlike the branch above, a zero real part gets no blank, since the integer form then
        // starts with the minus sign, as in "-i".
        blank_in_front = re > 0.0f;
    }
    if (blank_in_front) text.insert(text.begin(), ' ');
    // Two decimal parts of at most eight characters, a sign, the "i" and the leading blank make
    // 19, so the cut can only touch long integer forms.
    if (text.size() > 20) text.resize(20);
    return text;
}

// Checks the sizes, then handles each operator completely before the symbolic table is written,
// because the table uses the phases registered on the way. The state is changed in place: a second
// call finds the translations already reduced, so it computes a zero correction and overwrites
// Op_K_Phase with it.
void Write_Little_Group_Irreps() {
    Modalis_State& state = State();
    check_bounds();
    write_summary();
    // Has to precede the operator loop, which fills the registry; otherwise constants of an
    // earlier run would keep their letters.
    Clear_Phase_Registry();

    for (int n = 0; n < state.Num_Ops; ++n) {
        const Mat3<int>& rotation = state.Group_Rotations[std::size_t(n)];
        // Goes first in the loop: the operator text, and the element and Seitz symbols derived
        // from it, must describe the reduced translation, and write_operator_irreps reads the
        // phase stored here.
        state.Op_K_Phase[std::size_t(n)] = reduce_translation(n);
        LTMD_Space_Group_Operations::Operator_Text_From_Matrix(rotation, state.Group_Translations[std::size_t(n)],
                                                               state.Op_Texts[std::size_t(n)], 30);
        const std::string rotation_text = LTMD_Space_Group_Operations::Reference_Rotation_Symbol(rotation);
        std::string element;
        LTMD_Space_Group_Operations::Symmetry_Element_Symbol_From_Text(state.Op_Texts[std::size_t(n)], element, 40);
        state.Op_Element_Symbols[std::size_t(n)] = std::string(Trim_Blanks(element));
        state.Op_Seitz_Symbols[std::size_t(n)] = Build_Seitz_Symbol(state.Op_Texts[std::size_t(n)], rotation_text);

        put("(a,a10,a,a25,a,a,a,a)", " -> ", Fixed(state.Op_Labels[std::size_t(n)], 10), ":  ",
            Fixed(state.Op_Texts[std::size_t(n)], 30), ": ", Fixed(rotation_text, 30), "  Int. symbol: ",
            state.Op_Element_Symbols[std::size_t(n)]);
        put("(a,f8.4)", "    Phase factor for correcting input data:", state.Op_K_Phase[std::size_t(n)]);
        write_operator_irreps(n);
    }

    // The table comes before the list of constants because writing a cell can still register a new
    // phase, which the list then has to include.
    Write_Symbolic_Irreps_Table();
    Write_Phase_Constants();

    for (int n = 0; n < state.Num_Ops; ++n)
        state.Op_Determinants[std::size_t(n)] = LTMD_Vector_Geometry::Determinant_3x3_Integer(state.Group_Rotations[std::size_t(n)]);
    compute_characters();
}

}  // namespace Modalis
