// Reference rotations of the cubic and hexagonal holohedries, rotation classes and crystal system.
#include "library/symmetry/space_group_rotations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_exact_operator.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Space_Group_Operations {

// Rotations of m-3m (1-24) and of 6/mmm on hexagonal axes (25-36) with the symbols and
// the codes of the numbering of point operations of International Tables A, Tables 11.2.2.1
// and 11.2.2.2.
const std::array<Reference_Rotation_Type, Num_Reference_Rotations> Reference_Rotations = {{
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "( x, y, z)", "  1", " h1", " -1", "h25"},
    {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, "(-x,-y, z)", "  2 ( 0, 0, z)", " h4", "  m ( x, y, 0)", "h28"},
    {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, "(-x, y,-z)", "  2 ( 0, y, 0)", " h3", "  m ( x, 0, z)", "h27"},
    {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, "( x,-y,-z)", "  2 ( x, 0, 0)", " h2", "  m ( 0, y, z)", "h26"},
    {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, "( z, x, y)", " 3+ ( x, x, x)", " h9", "-3+ ( x, x, x)", "h33"},
    {{{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}, "( z,-x,-y)", " 3+ (-x, x,-x)", "h10", "-3+ (-x, x,-x)", "h34"},
    {{{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}, "(-z,-x, y)", " 3+ ( x,-x,-x)", "h12", "-3+ ( x,-x,-x)", "h36"},
    {{{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}}, "(-z, x,-y)", " 3+ (-x,-x, x)", "h11", "-3+ (-x,-x, x)", "h35"},
    {{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, "( y, z, x)", " 3- ( x, x, x)", " h5", "-3- ( x, x, x)", "h29"},
    {{{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}}, "(-y, z,-x)", " 3- ( x,-x,-x)", " h7", "-3- ( x,-x,-x)", "h31"},
    {{{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}, "( y,-z,-x)", " 3- (-x,-x, x)", " h6", "-3- (-x,-x, x)", "h30"},
    {{{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}}, "(-y,-z, x)", " 3- (-x, x,-x)", " h8", "-3- (-x, x,-x)", "h32"},
    {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, "( y, x,-z)", "  2 ( x, x, 0)", "h16", "  m ( x,-x, z)", "h40"},
    {{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, "(-y,-x,-z)", "  2 ( x,-x, 0)", "h13", "  m ( x, x, z)", "h37"},
    {{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, "( y,-x, z)", " 4- ( 0, 0, z)", "h15", "-4- ( 0, 0, z)", "h39"},
    {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, "(-y, x, z)", " 4+ ( 0, 0, z)", "h14", "-4+ ( 0, 0, z)", "h38"},
    {{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}, "( x, z,-y)", " 4- ( x, 0, 0)", "h20", "-4- ( x, 0, 0)", "h44"},
    {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, "(-x, z, y)", "  2 ( 0, y, y)", "h18", "  m ( x, y,-y)", "h42"},
    {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, "(-x,-z,-y)", "  2 ( 0, y,-y)", "h17", "  m ( x, y, y)", "h41"},
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, "( x,-z, y)", " 4+ ( x, 0, 0)", "h19", "-4+ ( x, 0, 0)", "h43"},
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, "( z, y,-x)", " 4+ ( 0, y, 0)", "h24", "-4+ ( 0, y, 0)", "h48"},
    {{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, "( z,-y, x)", "  2 ( x, 0, x)", "h23", "  m (-x, y, x)", "h47"},
    {{{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}, "(-z, y, x)", " 4- ( 0, y, 0)", "h22", "-4- ( 0, y, 0)", "h46"},
    {{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, "(-z,-y,-x)", "  2 (-x, 0, x)", "h21", "  m ( x, y, x)", "h45"},
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "( x  ,   y, z)", "  1", " h1", " -1", "h13"},
    {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, "(  -y, x-y, z)", " 3+ ( 0, 0, z)", " h3", "-3+ ( 0, 0, z)", "h15"},
    {{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, "(-x+y,-x  , z)", " 3- ( 0, 0, z)", " h5", "-3- ( 0, 0, z)", "h17"},
    {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, "(-x  ,  -y, z)", "  2 ( 0, 0, z)", " h4", "  m ( x, y, 0)", "h16"},
    {{{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, "(   y,-x+y, z)", " 6- ( 0, 0, z)", " h6", "-6- ( 0, 0, z)", "h18"},
    {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, "( x-y, x  , z)", " 6+ ( 0, 0, z)", " h2", "-6+ ( 0, 0, z)", "h14"},
    {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, "(   y, x  ,-z)", "  2 ( x, x, 0)", "h11", "  m ( x,-x, z)", "h23"},
    {{{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}}, "( x-y,  -y,-z)", "  2 ( x, 0, 0)", " h9", "  m ( x,2x, z)", "h21"},
    {{{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}}, "(-x  ,-x+y,-z)", "  2 ( 0, y, 0)", " h7", "  m (2x, x, z)", "h19"},
    {{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, "(  -y,-x  ,-z)", "  2 ( x,-x, 0)", " h8", "  m ( x, x, z)", "h20"},
    {{{{-1, 1, 0}, {0, 1, 0}, {0, 0, -1}}}, "(-x+y,   y,-z)", "  2 ( x,2x, 0)", "h12", "  m ( x, 0, z)", "h24"},
    {{{{1, 0, 0}, {1, -1, 0}, {0, 0, -1}}}, "( x  , x-y,-z)", "  2 (2x, x, 0)", "h10", "  m ( 0, y, z)", "h22"},
}};

namespace {

// Width of the longest moment text, a hexagonal one: two brackets, two commas, two components of 6
// characters and a third of 3 make 19. Cubic texts have 13 and are padded.
constexpr std::size_t Moment_Text_Length = 19;

// Signed 1-based index of r in entries first..last (positive matches first), 0 when none.
int search(const Mat3<int>& r, int first, int last) {
    // Clamping keeps n - 1 inside the table for whatever range the caller passes; a range that
    // ends before it starts finds nothing.
    const int lo = std::max(first, 1);
    const int hi = std::min(last, Num_Reference_Rotations);
    for (int n = lo; n <= hi; ++n)
        if (Reference_Rotations[std::size_t(n - 1)].Rotation == r) return n;
    // The table stores proper rotations, so an improper matrix is found through its negative: the
    // inversion matches the identity entry and gives -1. A matrix and its negative cannot both be
    // proper, so the sign is unambiguous.
    const Mat3<int> minus = Negated_Rotation(r);
    for (int n = lo; n <= hi; ++n)
        if (Reference_Rotations[std::size_t(n - 1)].Rotation == minus) return -n;
    return 0;
}

// The message names the space group whose operators make up the searched range, so the same bounds
// must be passed here as to search.
void set_no_match_error(int first, int last) {
    std::string m = " Try to re-write your S.O. using a rotational part";
    if (first == First_Cubic_Rotation && last == Last_Cubic_Rotation)
        m += " identical to a S.O. of the space group P m -3 m";
    else if (first == First_Hexagonal_Rotation && last == Last_Hexagonal_Rotation)
        m += " identical to a S.O. of the space group P 6/m m m";
    else
        m += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
    Set_Space_Group_Error(m);
}

// Signed index in the part of the table chosen by Current_Hexagonal_Axes; sets the error
// pair when there is none.
int search_current_part(const Mat3<int>& r) {
    // Some matrices occur in both parts with different codes, so the axes setting decides the
    // answer: the twofold along (x, x, 0) is entry 13 with h16 in the cubic part and entry 31 with
    // h11 in the hexagonal one.
    const int first = Current_Hexagonal_Axes ? First_Hexagonal_Rotation : First_Cubic_Rotation;
    const int last = Current_Hexagonal_Axes ? Last_Hexagonal_Rotation : Last_Cubic_Rotation;
    const int s = search(r, first, last);
    if (s == 0) set_no_match_error(first, last);
    return s;
}

std::string without_trailing_blanks(std::string_view s) { return std::string(LTMD_Text_Utilities::Trim_Right(s)); }

// Signed entry's bracket form.
std::string bracket_of(int s) {
    // The index must not be 0, the result of a failed search, since abs(s) - 1 would then point
    // before the table. symbol_of and code_of have the same precondition.
    const Reference_Rotation_Type& e = Reference_Rotations[std::size_t(std::abs(s) - 1)];
    return s > 0 ? std::string(e.Bracket) : Negated_Bracket_Form(e.Bracket);
}

// The moment text: M before every letter, padded to the moment-text width.
std::string moment_text(int s) {
    std::string text = Lettered_Rotation_Text(s, 'M');
    text.resize(Moment_Text_Length, ' ');
    return text;
}

std::string symbol_of(int s) {
    const Reference_Rotation_Type& e = Reference_Rotations[std::size_t(std::abs(s) - 1)];
    return without_trailing_blanks(s > 0 ? e.Symbol : e.Negative_Symbol);
}

// The negative code is the code of the same rotation combined with the inversion: 24 higher in the
// cubic part, 12 higher in the hexagonal one, such as h4 with h28 or h16.
std::string code_of(int s) {
    const Reference_Rotation_Type& e = Reference_Rotations[std::size_t(std::abs(s) - 1)];
    return std::string(s > 0 ? e.Code : e.Negative_Code);
}

}  // namespace

// Walks through the components of the bracket form and puts the letter before each x, y or z. With
// M, entry 2 turns from (-x,-y, z) into (-Mx,-My, Mz). The argument is a signed 1-based table
// index other than 0.
std::string Lettered_Rotation_Text(int r, char letter) {
    const std::string b = bracket_of(r);
    const bool hexagonal = std::abs(r) >= First_Hexagonal_Rotation;
    std::string text = "(";
    std::size_t i = 1;
    int component = 0;
    while (i < b.size()) {
        std::size_t end = b.find_first_of(",)", i);
        if (end == std::string::npos) end = b.size();
        const std::string_view part(b.data() + i, end - i);
        std::string m;
        for (char c : part) {
            if (c == 'x' || c == 'y' || c == 'z') m += letter;
            m += c;
        }
        // Only the first two hexagonal components can hold two terms, as in " Mx-My", so shorter
        // ones are widened to the same 6 characters to keep the commas aligned.
        if (hexagonal && component < 2 && m.size() < 6) {
            // A trailing blank in the table marks a component whose single term stands on the
            // left, so its padding goes to the right; otherwise it goes in front.
            const bool left_aligned = !part.empty() && part.back() == ' ';
            const std::string pad(6 - m.size(), ' ');
            m = left_aligned ? m + pad : pad + m;
        }
        text += m;
        if (end < b.size()) text += b[end];
        ++component;
        i = end + 1;
    }
    return text;
}

// Changes signs in place, so the text keeps its length and its alignment: (  -y, x-y, z) becomes (
// y,-x+y,-z).
std::string Negated_Bracket_Form(std::string_view bracket) {
    std::string b(bracket);
    std::size_t i = 1;
    while (i < b.size()) {
        std::size_t end = b.find_first_of(",)", i);
        if (end == std::string::npos) end = b.size();
        bool first_term = true;
        for (std::size_t k = i; k < end; ++k) {
            const char c = b[k];
            if (c == ' ') continue;
            // The first term of a component has no written plus: a minus is blanked, and a
            // positive term gets its minus in the blank before it. The table's components each
            // start with a blank or a minus, which provides that place.
            if (first_term) {
                if (c == '-')
                    b[k] = ' ';
                else if (k > i)
                    b[k - 1] = '-';
                first_term = false;
            } else if (c == '+') {
                b[k] = '-';
            } else if (c == '-') {
                b[k] = '+';
            }
        }
        i = end + 1;
    }
    return b;
}

// Gives a sign column plus three characters, so recognised translations line up in the Seitz
// symbol: 0.5 becomes " 1/2" and -0.3333 becomes "-1/3". A value that matches no entry gives an
// empty text.
std::string Seitz_Translation_Text(float t) {
    struct Value {
        float v;
        const char* text;
    };
    static constexpr Value Values[] = {
        {0.0f, " 0 "},        {0.5f, "1/2"},        {1.0f / 3.0f, "1/3"}, {2.0f / 3.0f, "2/3"},
        {0.25f, "1/4"},       {0.75f, "3/4"},       {1.0f / 6.0f, "1/6"}, {5.0f / 6.0f, "5/6"},
        {0.125f, "1/8"},      {0.375f, "3/8"},      {0.625f, "5/8"},      {0.875f, "7/8"},
        {1.0f, "1  "},        {2.0f, "2  "},        {3.0f, "3  "},        {4.0f, "4  "}};
    // Comparing absolute values lets one table serve both signs; the tolerance accepts thirds and
    // sixths given to four decimals.
    const float a = std::fabs(t);
    for (const Value& v : Values)
        if (std::fabs(a - v.v) <= 2.0e-4f) return std::string(t < 0.0f ? "-" : " ") + v.text;
    return "";
}

// A proper rotation by an angle a has trace 1 + 2 cos a, so determinant and trace identify the
// order without looking for the axis. A fourfold has determinant 1 and trace 1 and gives 4. Any
// other combination gives 0, which callers must treat as no crystallographic rotation.
int Rotation_Type_From_Matrix(const Mat3<int>& r) {
    const int d = LTMD_Vector_Geometry::Determinant_3x3_Integer(r);
    const int t = LTMD_Numerics::Integer_Matrix_Trace(r);
    if (d == 1) {
        switch (t) {
            case 3: return 1;
            case 2: return 6;
            case 1: return 4;
            case 0: return 3;
            case -1: return 2;
            default: return 0;
        }
    }
    if (d == -1) {
        // An improper matrix is the negative of a proper one and its trace changes sign too: a
        // mirror has trace 1, the opposite of the twofold's -1, and gives -2.
        switch (t) {
            case 1: return -2;
            case 0: return -3;
            case -1: return -4;
            case -2: return -6;
            case -3: return -1;
            default: return 0;
        }
    }
    return 0;
}

// The index is positive for a table rotation, negative for one times the inversion, and 0 together
// with the error when the range holds neither.
void Reference_Rotation_Index(const Mat3<int>& r, int first, int last, int& index) {
    Clear_Space_Group_Error();
    index = search(r, first, last);
    if (index == 0) set_no_match_error(first, last);
}

std::string Reference_Rotation_Element_Symbol(const Mat3<int>& r) {
    Clear_Space_Group_Error();
    const int s = search_current_part(r);
    return s == 0 ? std::string() : symbol_of(s);
}

std::string Reference_Rotation_Symbol(const Mat3<int>& r) {
    Clear_Space_Group_Error();
    const int s = search_current_part(r);
    if (s == 0) return std::string();
    std::string symbol(s > 0 ? Reference_Rotations[std::size_t(s - 1)].Symbol
                             : Reference_Rotations[std::size_t(-s - 1)].Negative_Symbol);
    // Symbols vary in length, so padding to the 14 characters of a full one such as "  2 ( 0, 0,
    // z)" aligns the arrows when several are listed.
    symbol.resize(14, ' ');
    return symbol + " -> " + code_of(s);
}

// Searches both parts whatever the current axes are. A matrix present in both is found in the
// cubic part first, so the identity gives ( Mx, My, Mz) without the wider hexagonal spacing.
std::string Reference_Rotation_Table_Text(const Mat3<int>& r) {
    Clear_Space_Group_Error();
    const int s = search(r, 1, Num_Reference_Rotations);
    if (s == 0) {
        set_no_match_error(1, Num_Reference_Rotations);
        return std::string();
    }
    return without_trailing_blanks(moment_text(s));
}

// Writes one table line per operator, with a second line for moment and phase when full is set. A
// rotation missing from the current part still gets its line, with empty symbol and code and
// blanks for the rotation in the Seitz text.
void Write_Reference_Operator_Line(int unit, int number, const Mat3<int>& r, const Vec3<float>& t, float phase,
                                   bool full) {
    Clear_Space_Group_Error();
    const int s = search_current_part(r);
    const bool hexagonal = Current_Hexagonal_Axes;

    std::string op;
    Operator_Text_From_Matrix(r, t, op, 35);

    std::string seitz = "{";
    if (s != 0) {
        const std::string b = bracket_of(s);
        // The round brackets are dropped because the braces replace them. Entry 2 with translation
        // (1/2, 0, 1/2) gives {-x,-y, z| 1/2  0  1/2}.
        seitz += b.substr(1, b.size() - 2);
    } else {
        // The blanks are as wide as a bracket form without its brackets, 12 characters on
        // hexagonal axes and 8 on cubic ones, so the bar stays in its column.
        seitz += std::string(hexagonal ? 12 : 8, ' ');
    }
    seitz += '|';
    for (float c : t) seitz += Seitz_Translation_Text(c);
    seitz += '}';
    if (seitz.size() > 40) seitz.resize(40);

    const std::string symbol = s != 0 ? symbol_of(s) : std::string();
    const std::string code = s != 0 ? code_of(s) : std::string();
    const std::string line = " :: " + symbol + " :: " + code + " :: " + op + " :: " + without_trailing_blanks(seitz);
    runtime::Write(unit, "(i4,a)", number, line);
    if (full) {
        const std::string moment = s != 0 ? moment_text(s) : std::string(Moment_Text_Length, ' ');
        runtime::Write(unit, "(a,i2,a,a,a,f12.4)", "      (", number, "): ", runtime::Fixed(moment, 19),
                       " MPhas: ", phase);
    }
}

// Drops repeats and, when the inversion is in the list, also keeps just one of each pair r and -r.
// The earlier member stays and the order is preserved: 1, 2, -1, m reduces to 1, 2.
std::vector<Mat3<int>> Reduced_Rotations(std::span<const Mat3<int>> rotations) {
    const bool centric = std::find(rotations.begin(), rotations.end(), Inversion_Rotation) != rotations.end();
    std::vector<Mat3<int>> reduced;
    for (const Mat3<int>& r : rotations) {
        if (std::find(reduced.begin(), reduced.end(), r) != reduced.end()) continue;
        // Without the inversion in the list this test is skipped, since r and -r are then separate
        // operations and not a pair made by it.
        if (centric && std::find(reduced.begin(), reduced.end(), Negated_Rotation(r)) != reduced.end()) continue;
        reduced.push_back(r);
    }
    return reduced;
}

// Identifies the system from how many reduced rotations of each order there are. An empty list
// gives code 1 and letter a; a matrix that is no crystallographic rotation sets the error and
// leaves code and letter unchanged.
void Crystal_System_From_Rotations(int n, std::span<const Mat3<int>> rotations, int& code, char& letter) {
    static constexpr char Family_Letters[7] = {'a', 'm', 'o', 't', 'h', 'h', 'c'};
    int n6 = 0, n4 = 0, n3 = 0, n2 = 0;  // proper and improper counted together
    // The count is limited to the span's length, and a negative one becomes 0, because first must
    // not be asked for more elements than exist.
    const std::size_t count = std::min<std::size_t>(n > 0 ? std::size_t(n) : 0, rotations.size());
    // A full list counts as its reduced list: twice the rotations of 6/mmm are no crystal system.
    const std::vector<Mat3<int>> reduced = Reduced_Rotations(rotations.first(count));
    for (const Mat3<int>& r : reduced) {
        switch (Rotation_Type_From_Matrix(r)) {
            case 6: case -6: ++n6; break;
            case 4: case -4: ++n4; break;
            case 3: case -3: ++n3; break;
            case 2: case -2: ++n2; break;
            case 1: case -1: break;
            default:
                Set_Space_Group_Error(" Axes rotation wrong");
                return;
        }
    }
    int c = 1;
    // The order of the tests matters, since higher symmetries also contain lower axes. Point group
    // 6 has two threefold rotations besides its two sixfold ones, and 32 has three twofold axes
    // besides its two threefold rotations, so testing for 2 or 3 first would pick too low a
    // system.
    if (n3 == 8)
        c = 7;
    else if (n6 == 2)
        c = 6;
    else if (n3 == 2)
        c = 5;
    else if (n4 == 2)
        c = 4;
    else if (n2 == 3)
        c = 3;
    else if (n2 == 1)
        c = 2;
    code = c;
    // Codes 5 and 6 share the letter h, so the code is needed to tell trigonal from hexagonal.
    letter = Family_Letters[c - 1];
}

// Turns the texts into matrices and leaves the decision to Crystal_System_From_Rotations;
// translations play no part.
void Crystal_System_From_Operator_Texts(int n, std::span<const std::string> texts, int& code, char& letter) {
    const std::size_t count = std::min<std::size_t>(n > 0 ? std::size_t(n) : 0, texts.size());
    std::vector<Mat3<int>> rotations(count);
    // Each reading clears the error pair; a failed reading is kept for the caller.
    std::string failure;
    bool failed = false;
    for (std::size_t k = 0; k < count; ++k) {
        Read_Operator_Text(texts[k], 1, rotations[k]);
        if (Space_Group_Error) {
            failed = true;
            // Reading continues after a failure, so with several unreadable texts the message of
            // the last one is kept.
            failure = Space_Group_Error_Message;
        }
    }
    if (failed) Set_Space_Group_Error(failure);
    Crystal_System_From_Rotations(int(count), rotations, code, letter);
}

}  // namespace LTMD_Space_Group_Operations
