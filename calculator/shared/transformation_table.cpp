// The cell-transformation table. Row r of an entry gives the new axis r on the old axes:
// new a = m11 a + m12 b + m13 c, and so on.
#include "calculator/shared/transformation_table.hpp"

#include <array>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

// Fills the shared table of cell transformations in two stages: the constant built-in entries
// first, then the user slots behind them. Each built-in row pairs a display text with its matrix,
// and both are copied to the same index, so a number shown to the user selects the matrix it
// describes. The user slot texts are formatted on first use and reused by later calls. Every call
// rewrites all entries, so it has to come before user matrices are stored.
struct Builtin_Transformation {
    const char* text;
    LTMD::Mat3<float> matrix;
};

// One half is exact in binary, while the thirds are rounded, so going through #8 and back through
// #9 can miss the identity by a rounding error.
constexpr float h = 0.5f;
constexpr float t1 = 1.0f / 3.0f;  // nearest single-precision values of 1/3 and 2/3
constexpr float t2 = 2.0f / 3.0f;

// Position fixes the number: entry #n sits at index n - 1, and the number inside the text is typed
// by hand, so a row inserted in the middle shifts all later ones. A row too few would leave a null
// text. Opposite settings are inverses: the first row of #19, (0, h, h), applied to #18 gives
// h(1,-1,1) + h(1,1,-1) = (1,0,0).
const Builtin_Transformation Builtin[Transf_Mat_Builtin] = {
    {" #1: a b c  ==>  a  b  c", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {" #2: a b c  ==> -a -b -c", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}},
    {" #3: a b c  ==>  a -c  b", {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
    {" #4: a b c  ==>  b  a -c", {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}},
    {" #5: a b c  ==> -c  b  a", {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
    {" #6: a b c  ==>  b  c  a", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},
    {" #7: a b c  ==>  c  a  b", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
    {" #8: P      ==>  R", {{{1, -1, 0}, {0, 1, -1}, {1, 1, 1}}}},
    {" #9: R      ==>  P", {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}},
    {"#10: R_reverse  ==>  O_obverse", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
    {"#11: R_obverse  ==>  R_reverse", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
    {"#12: P      ==>  A", {{{-1, 0, 0}, {0, -1, 1}, {0, 1, 1}}}},
    {"#13: A      ==>  P", {{{-1, 0, 0}, {0, -h, h}, {0, h, h}}}},
    {"#14: P      ==>  B", {{{-1, 0, 1}, {0, -1, 0}, {1, 0, 1}}}},
    {"#15: B      ==>  P", {{{-h, 0, h}, {0, -1, 0}, {h, 0, h}}}},
    {"#16: P      ==>  C", {{{1, 1, 0}, {1, -1, 0}, {0, 0, -1}}}},
    {"#17: C      ==>  P", {{{h, h, 0}, {h, -h, 0}, {0, 0, -1}}}},
    {"#18: P      ==>  F    (ex : rhomb. ==> cubic F)", {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}},
    {"#19: F      ==>  P    (ex : cubic F ==> rhomb.)", {{{0, h, h}, {h, 0, h}, {h, h, 0}}}},
    {"#20: P      ==>  I    (ex : rhomb.  ==> cubic I)", {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}},
    {"#21: I      ==>  P    (ex : cubic I ==> rhomb.)", {{{-h, h, h}, {h, -h, h}, {h, h, -h}}}},
    {"#22: a b c  ==> -a-b    a  c (hexa. setting)", {{{-1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
    {"#23: a b c  ==>    b -a-b  c (hexa. setting)", {{{0, 1, 0}, {-1, -1, 0}, {0, 0, 1}}}},
    {"#24: a b c  ==>   -a  a+b -c (hexa. setting)", {{{-1, 0, 0}, {1, 1, 0}, {0, 0, -1}}}},
    {"#25: a b c  ==>   -b   -a -c (hexa. setting)", {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}},
    {"#26: a b c  ==>  a+b   -b -c (hexa. setting)", {{{1, 1, 0}, {0, -1, 0}, {0, 0, -1}}}},
    {"#27: a b c  ==> -a-c    b    a (mono. setting)", {{{-1, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
    {"#28: a b c  ==>    c    b -a-c (mono. setting)", {{{0, 0, 1}, {0, 1, 0}, {-1, 0, -1}}}},
    {"#29: a b c  ==>   -a   -b  a+c (mono. setting)", {{{-1, 0, 0}, {0, -1, 0}, {1, 0, 1}}}},
    {"#30: a b c  ==>   -c   -b   -a (mono. setting)", {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}},
    {"#31: a b c  ==>  a+c   -b   -c (mono. setting)", {{{1, 0, 1}, {0, -1, 0}, {0, 0, -1}}}},
    {"#32: a b c  ==>    c   -b   a (mono. setting)", {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}},
    {"#33: a b c  ==>    a   -b  -a-c (mono. setting)", {{{1, 0, 0}, {0, -1, 0}, {-1, 0, -1}}}},
};

// The texts of the user slots, the same for every job: formatted once.
struct User_Slot_Texts {
    // For slot 1, entry holds "#34: user matrix #1", numbered within the whole table, and user
    // holds "#u 1: user matrix #1", numbered among the user slots alone.
    std::array<std::string, User_Mat_Max> entry, user;
};

const User_Slot_Texts& User_Texts() {
    static const User_Slot_Texts texts = [] {
        User_Slot_Texts t;
        for (int i = 1; i <= User_Mat_Max; ++i) {
            // The I1 field has room for one digit, so these formats suit at most nine user slots.
            t.entry[i - 1] = runtime::Format("('#',I2,': user matrix #',I1)", Transf_Mat_Builtin + i, i);
            t.user[i - 1] = runtime::Format("('#u',I2,': user matrix #',I1)", i, i);
        }
        return t;
    }();
    return texts;
}

}  // namespace

void DEF_TRANSFORMATION_MATRIX() {
    for (int n = 0; n < Transf_Mat_Builtin; ++n) {
        Shared_State().TRANSF_MAT_TEXT[n] = Builtin[n].text;
        Shared_State().TRANSF_MAT[n] = Builtin[n].matrix;
    }
    // An identity leaves the cell unchanged if a user slot is chosen before a matrix has been put
    // in it.
    const LTMD::Mat3<float> identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const User_Slot_Texts& texts = User_Texts();
    for (int i = 1; i <= User_Mat_Max; ++i) {
        // Slot i is counted from 1: slot 5 is entry 38, stored at index 37.
        const int entry = Transf_Mat_Builtin + i;
        Shared_State().TRANSF_MAT_TEXT[entry - 1] = texts.entry[i - 1];
        Shared_State().USER_MAT_TEXT[i - 1] = texts.user[i - 1];
        Shared_State().TRANSF_MAT[entry - 1] = identity;
    }
}

}  // namespace Calculator
