// Magnetic operator texts, Seitz symbols, setting texts and products of operator texts.
#include "library/symmetry/space_group_magnetic.hpp"

#include <array>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Point operations in the numbering of the tables of irreducible representations
// (Bradley & Cracknell, The Mathematical Theory of Symmetry in Solids, 1972, Tables 1.4 and 1.5).
constexpr std::array<std::string_view, 48> Cubic_Operation_Symbols = {
    "1",     "4x",     "4x-1",  "4y",     "4y-1",  "4z",     "4z-1",  "2x",     "2y",     "2z",      "2xy",    "2-xy",
    "2yz",   "2-yz",   "2xz",   "2-xz",   "3xyz",  "3xyz-1", "3-xyz", "3-xyz-1", "3x-yz", "3x-yz-1", "3xy-z",  "3xy-z-1",
    "-1",    "-4x",    "-4x-1", "-4y",    "-4y-1", "-4z",    "-4z-1", "mx",     "my",     "mz",      "mxy",    "m-xy",
    "myz",   "m-yz",   "mxz",   "m-xz",   "-3xyz", "-3xyz-1", "-3-xyz", "-3-xyz-1", "-3x-yz", "-3x-yz-1", "-3xy-z",
    "-3xy-z-1"};
// Entries 1 to 6 are successive powers of 6z, and entry n + 12 is entry n combined with the
// inversion: 4 is 2z and 16 is mz. Magnetic_Seitz_Symbol indexes by position, so the order carries
// the meaning.
constexpr std::array<std::string_view, 24> Hexagonal_Operation_Symbols = {
    "1",  "6z",  "3z",  "2z", "3z-1",  "6z-1",  "2x", "2xy", "2y", "21", "22", "23",
    "-1", "-6z", "-3z", "mz", "-3z-1", "-6z-1", "mx", "mxy", "my", "m1", "m2", "m3"};

using LTMD_Text_Utilities::Trim_Right;

std::string fraction(float x) {
    std::string t;
    LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(x, t);
    return t;
}

std::string without(std::string s, char c) {
    std::erase(s, c);
    return s;
}

// Fills the empty fields of an operator text with "0": before a leading comma, after a
// trailing one and between the first pair of adjacent commas.
std::string fill_empty_fields(std::string s) {
    // Filling both ends first lets the single search below finish any three-field text: ",,"
    // becomes "0,,", then "0,,0", then "0,0,0".
    if (!s.empty() && s.front() == ',') s.insert(0, "0");
    if (!s.empty() && s.back() == ',') s += '0';
    if (const std::size_t k = s.find(",,"); k != std::string::npos) s.insert(k + 1, "0");
    return LTMD_Text_Utilities::Remove_Blanks(s);
}

}  // namespace

// The last comma splits the text into moment part and time reversal, and the moment part is then
// scanned once, row by row. A refusal can leave theta and the rows read so far in the outputs, so
// callers must look at the error pair before using them.
void Read_Magnetic_Operator_Text(std::string_view text, Mat3<int>& moment, int& theta, std::optional<bool> check) {
    Clear_Space_Group_Error();
    moment = Mat3<int>{};
    theta = 0;
    const std::string whole(Trim_Right(text));
    std::string work = LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Trim_Left(whole));

    // A text without time reversal is refused later on: "u,v,w" splits into "u,v" and "w", which
    // leaves the moment part one component short.
    const std::size_t last_comma = work.rfind(',');
    if (last_comma == std::string::npos) {
        Set_Space_Group_Error(" Blank operator field " + whole);
        return;
    }
    // Read into a local so that a failed conversion leaves theta at 0; this alone is not an error.
    int value = 0;
    if (runtime::Read_List(std::string_view(work).substr(last_comma + 1), value).ok()) theta = value;

    // The offset 5 skips the four-letter keyword and the one character after it, so "msym
    // -u,v,-w,-1" yields the part "-u,v,-w".
    const std::size_t start = (work.rfind("msym", 0) == 0 || work.rfind("dsym", 0) == 0) ? 5 : 0;
    const std::string part = start < last_comma ? work.substr(start, last_comma - start) : std::string();
    std::size_t p = 0;
    // p carries over from row to row. In "-u,v,-w" row 0 ends with p at 3, just past the first
    // comma, and row 2 ends at the end of the text with closed still false.
    for (std::size_t row = 0; row < 3; ++row) {
        int sign = 1;
        int letters = 0;
        bool closed = false;
        for (; p < part.size(); ++p) {
            const char c = part[p];
            if (c == ' ') continue;
            if (c == ',' || c == '*') {
                ++p;
                closed = true;
                break;
            }
            if (c == '+' || c == '-') {
                sign = c == '+' ? 1 : -1;
            } else if (c == 'u' || c == 'v' || c == 'w') {
                // A sign holds for one letter and then falls back to plus, so "u-v" gives the row
                // 1,-1,0. Digits are not accepted, which keeps the entries to -1, 0 and 1.
                moment[row][std::size_t(c - 'u')] = sign;
                sign = 1;
                ++letters;
            } else {
                Set_Space_Group_Error(std::string(" Invalid character... ") + c + " in Sym. Op.");
                return;
            }
        }
        // A component without letters, or fewer than three components, is refused.
        if (letters == 0 || (row < 2 && !closed)) {
            Set_Space_Group_Error(" Blank operator field " + whole);
            return;
        }
        // A separator after the third component opens a fourth ("u,v,w,-w,-1"): refused, as
        // the spatial reader refuses one, rather than dropped.
        if (row == 2 && closed) {
            Set_Space_Group_Error(" More than three components in operator string: " + whole);
            return;
        }
    }
    // Only the error pair reports a singular matrix; moment and theta keep the values read.
    if (check.value_or(false) && LTMD_Vector_Geometry::Determinant_3x3_Integer(moment) == 0)
        Set_Space_Group_Error(" The above operator is wrong " + whole);
}

void Magnetic_Operator_Text(const Mat3<int>& rotation, const Mat3<int>& moment, const Vec3<float>& translation,
                            std::string& text, std::optional<bool> form) {
    std::string s, u;
    // The limit of 25 characters applies to the whole text of three components, not to each one.
    Operator_Text_From_Matrix(rotation, translation, s, 25);
    Operator_Text_From_Matrix(moment, Vec3<float>{}, u, 25);
    for (char& c : u)
        if (c == 'x' || c == 'y' || c == 'z') c = char(c - 'x' + 'u');
    s = fill_empty_fields(s);
    u = fill_empty_fields(u);
    if (!form) {
        text = "(" + s + ";" + u + ")";
        return;
    }
    // The moment is an axial vector, so without time reversal it transforms by det(R) R. For the
    // mirror x,y,-z the determinant is -1 and the moment matrix must be diag(-1,-1,1) to give
    // "+1"; any other matrix gives "-1", not just the exact negative.
    const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(rotation);
    bool time_even = true;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) time_even = time_even && det * rotation[i][j] - moment[i][j] == 0;
    std::string m;
    for (char c : u) {
        if (c == 'u' || c == 'v' || c == 'w')
            m += std::string("m") + char(c - 'u' + 'x');
        else
            m += c;
    }
    text = s + " " + m + " " + (time_even ? "+1" : "-1");
}

// The meaning of n depends on the shared Current_Hexagonal_Axes, which must be set for the right
// axes before the call. An n out of range sets no error and leaves the part before the bar empty.
int Seitz_Symbol_Text(int n, const Vec3<float>& translation, std::string& text) {
    const int half = Current_Hexagonal_Axes ? 12 : 24;
    const int first = Current_Hexagonal_Axes ? First_Hexagonal_Rotation : First_Cubic_Rotation;
    std::string bracket;
    if (n >= 1 && n <= 2 * half) {
        // Numbers above half reuse the same rotations, negated. On cubic axes n = 26 gives (26 -
        // 1) % 24 = 1, hence the second rotation of the cubic part in its negated form.
        const int entry = first + (n - 1) % half;
        bracket = std::string(Reference_Rotations[std::size_t(entry - 1)].Bracket);
        if (n > half) bracket = Negated_Bracket_Form(bracket);
        // Drops the enclosing bracket characters, since the symbol supplies its own braces.
        bracket = bracket.substr(1, bracket.size() - 2);
    }
    text = "{" + bracket + "|";
    for (float t : translation) text += Seitz_Translation_Text(t);
    text += "}";
    return int(text.size());
}

// An n outside the table in use leaves the symbol empty, with no error set. Only theta = -1 adds
// the prime, so an unread theta of 0 looks the same as +1.
void Magnetic_Seitz_Symbol(int n, int theta, const Vec3<float>& translation, std::string& text) {
    std::string_view symbol;
    if (Current_Hexagonal_Axes) {
        if (n >= 1 && n <= int(Hexagonal_Operation_Symbols.size())) symbol = Hexagonal_Operation_Symbols[std::size_t(n - 1)];
    } else if (n >= 1 && n <= int(Cubic_Operation_Symbols.size())) {
        symbol = Cubic_Operation_Symbols[std::size_t(n - 1)];
    }
    const std::string shift =
        without(fraction(translation[0]) + "," + fraction(translation[1]) + "," + fraction(translation[2]), '+');
    text = LTMD_Text_Utilities::Remove_Blanks("(" + std::string(symbol) + "|" + shift + ")");
    if (theta == -1) text += "'";
}

void Basis_Origin_Text(const Mat3<int>& p, const Vec3<float>& origin, std::string& text) {
    std::string basis;
    Operator_Text_From_Matrix(p, Vec3<float>{}, basis);
    for (char& c : basis)
        if (c == 'x' || c == 'y' || c == 'z') c = char(c - 'x' + 'a');
    // Blanks are removed before the basis is joined on, so the one blank after the semicolon
    // survives.
    const std::string shift = LTMD_Text_Utilities::Remove_Blanks(
        without(fraction(origin[0]) + "," + fraction(origin[1]) + "," + fraction(origin[2]) + ";", '+'));
    text = "(" + shift + " " + basis + ")";
}

void Fraction_Triplet_Text(const Vec3<float>& v, std::string& text) {
    text = "(" + fraction(v[0]) + "," + fraction(v[1]) + "," + fraction(v[2]) + ")";
    for (char& c : text)
        if (c == '+') c = ' ';
}

void Operator_Text_Product(std::string_view first, std::string_view second, std::string& product,
                           std::optional<bool> reduce, std::size_t length) {
    Symmetry_Operator_Type a, b;
    Read_Operator_Text(first, 1, a.Rotation, &a.Translation);
    Read_Operator_Text(second, 1, b.Rotation, &b.Translation);
    // The product has rotation Ra Rb and translation Ra tb + ta. For "-x,-y,z+1/2" taken twice the
    // z shift is 1/2 + 1/2 = 1, which wraps to 0 and gives "x,y,z"; with reduce false it stays
    // "x,y,z+1".
    const Symmetry_Operator_Type c = Operator_Product_In_Cell(a, b, reduce.value_or(true));
    Operator_Text_From_Matrix(c.Rotation, c.Translation, product, length);
}

}  // namespace LTMD_Space_Group_Operations
