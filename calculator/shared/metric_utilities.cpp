// Cell metrics, 3x3 algebra and setting-text coefficients of the calculator.
#include "calculator/shared/metric_utilities.hpp"

#include <cmath>
#include <regex>
#include <string>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

std::string Cell_Refusal(const std::array<float, 6>& p) {
    static constexpr std::array<const char*, 6> Names{"a", "b", "c", "alpha", "beta", "gamma"};
    // Fixed columns, trimmed: a zero keeps its leading digit.
    const auto text = [](const char* format, float x) {
        return std::string(LTMD_Text_Utilities::Trim_Blanks(runtime::Format(format, x)));
    };
    const auto value = [&](std::size_t i) { return std::string(Names[i]) + " = " + text("(F16.4)", p[i]); };
    for (std::size_t i = 0; i < 6; ++i)
        if (!std::isfinite(p[i])) return std::string(Names[i]) + " is not a finite number";
    for (std::size_t i = 0; i < 3; ++i)
        if (!(p[i] > 0.0f)) return value(i) + " is not a length above 0";
    for (std::size_t i = 3; i < 6; ++i)
        if (!(p[i] > 0.0f && p[i] < 180.0f)) return value(i) + " is not an angle between 0 and 180 degrees";
    constexpr double Rad = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(p[3] * Rad), cb = std::cos(p[4] * Rad), cg = std::cos(p[5] * Rad);
    const double squared = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    // The supplements of the three angles change the sign of the triple product only.
    const double supplements = 1.0 - ca * ca - cb * cb - cg * cg - 2.0 * ca * cb * cg;
    const bool take_supplements = squared < 0.0 && double(p[3]) + p[4] + p[5] > 360.0 && supplements > 0.0;
    const double ratio_squared = take_supplements ? supplements : squared;
    const double min_ratio = Min_Cell_Volume_Ratio;
    if (!(ratio_squared >= min_ratio * min_ratio))
        return "the angles " + text("(F12.2)", p[3]) + ", " + text("(F12.2)", p[4]) + ", " + text("(F12.2)", p[5]) +
               " span no volume";
    return {};
}

float TRANSMISSION(float MU, float X) { return std::exp(-MU * X); }

void ORTHOG(const Vec3<float>& CELL_LENGTHS, const Vec3<float>& CELL_ANGLES, Mat3<float>& MATRIX) {
    // Frame "C": z along c, y in the bc-plane; cos(gamma*) from the direct angles.
    LTMD_Unit_Cell::Set_Cr_Orth_Matrix(CELL_LENGTHS, CELL_ANGLES, MATRIX, "C");
}

void METRIC(const Vec3<float>& A, const Vec3<float>& ANGLES, Mat3<float>& E) {
    E = LTMD_Unit_Cell::Metric_Tensor_From_Cell(A, ANGLES);
}

void MATINV(const Mat3<float>& M, Mat3<float>& B, int& IFAIL) {
    IFAIL = 0;
    // The library inverse divides the adjugate by this same first-row determinant.
    const float det = MATRIX_DETERMINANT_33(M);
    if (std::abs(det) < 1.0e-8f) {
        IFAIL = 1;
        return;
    }
    B = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(M);
}

void LENGTH(const Mat3<float>& A, const Vec3<float>& B, float& C) {
    C = LTMD_Vector_Geometry::Transformed_Vector_Length(A, B);
}

void MATVEC(const Mat3<float>& A, const Vec3<float>& B, Vec3<float>& V) { V = MV_PRODUCT(B, A); }

void SCALPR(const Vec3<float>& A, const Vec3<float>& B, float& C) { C = A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

void GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(const Mat3<float>& M, Mat3<float>& C) {
    // The cofactors of row i are the cross product of the two other rows, taken cyclically.
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    const Mat3<float> c = {Vector_Cross_Product_Real(M[1], M[2]), Vector_Cross_Product_Real(M[2], M[0]),
                           Vector_Cross_Product_Real(M[0], M[1])};
    C = c;  // M and C may be the same matrix
}

void GET_MATRIX_TRANSPOSEE_33(const Mat3<float>& M, Mat3<float>& T) {
    Mat3<float> t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = M[j][i];
    T = t;  // M and T may be the same matrix
}

float MATRIX_DETERMINANT_33(const Mat3<float>& M) {
    // row1 . (row2 x row3) is the expansion along the first row, term for term.
    return LTMD_Vector_Geometry::Scalar_Triple_Product_Real(M[0], M[1], M[2]);
}

Vec3<float> MV_PRODUCT(const Vec3<float>& VI, const Mat3<float>& M) {
    Vec3<float> vo;
    for (int i = 0; i < 3; ++i) vo[i] = M[i][0] * VI[0] + M[i][1] * VI[1] + M[i][2] * VI[2];
    return vo;
}

Mat3<float> MATMUL_33(const Mat3<float>& A, const Mat3<float>& B) {
    Mat3<float> c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    return c;
}

namespace {

// One term of a new axis: a signed factor (a number or a fraction) before an old axis, or a
// divisor after it: "A", "-2B", "1/2A", "0.5C", "A/2", "-2A/3".
bool Is_Axis_Term(const std::string& term) {
    static const std::regex Term(R"([+-]?(([0-9]+(\.[0-9]*)?|\.[0-9]+)(/([0-9]+(\.[0-9]*)?|\.[0-9]+))?)?[ABC])"
                                 R"((/([0-9]+(\.[0-9]*)?|\.[0-9]+))?)");
    return std::regex_match(term, Term);
}

}  // namespace

bool Read_Axis_Setting(std::string_view text, Vec3<float>& row) {
    const std::string axis = LTMD_Text_Utilities::Remove_Blanks(LTMD_Text_Utilities::Upper_Case_Copy(text));
    if (axis.empty()) return false;
    // Terms begin at each sign but one that opens the text; each names one old axis.
    std::size_t start = 0;
    for (std::size_t i = 1; i <= axis.size(); ++i) {
        if (i < axis.size() && axis[i] != '+' && axis[i] != '-') continue;
        if (!Is_Axis_Term(axis.substr(start, i - start))) return false;
        start = i;
    }
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    Vec3<float> read{};
    LTMD_Text_Utilities::Parse_Linear_Expression(axis, read, "ABC");
    // A letter named twice, or a factor that is no finite number ("1/0A").
    if (LTMD_Text_Utilities::Text_Utilities_Error) {
        LTMD_Text_Utilities::Clear_Text_Utilities_Error();
        return false;
    }
    row = read;
    return true;
}

void GET_MAT_FROM_SETTING(std::string_view INPUT_STRING, int ROW, std::string_view INPUT_CAR,
                          Mat3<float>& MATRICE) {
    if (ROW < 1 || ROW > 3 || INPUT_CAR.empty()) return;
    const char letter = INPUT_CAR[0];
    if (letter != 'A' && letter != 'B' && letter != 'C') return;
    const int column = letter - 'A';
    float& element = MATRICE[ROW - 1][column];

    // A setting that reads whole gives each letter its coefficient, a divisor after the letter
    // included ("A/2+B/2" is half of a plus half of b); other texts are read letter by letter.
    if (Vec3<float> row{}; Read_Axis_Setting(INPUT_STRING, row)) {
        element = row[static_cast<std::size_t>(column)];
        return;
    }

    const std::size_t at = INPUT_STRING.find(letter);
    if (at == std::string_view::npos) {
        element = 0.0f;
        return;
    }
    // The factor is the run of digits, points and slashes just before the letter, with the
    // sign in front of it; "A", "+A", "-2B", "2C" and "1/2A" read as 1, 1, -2, 2 and 0.5.
    std::size_t start = at;
    while (start > 0) {
        const char c = INPUT_STRING[start - 1];
        if ((c < '0' || c > '9') && c != '.' && c != '/') break;
        --start;
    }
    if (start > 0 && (INPUT_STRING[start - 1] == '+' || INPUT_STRING[start - 1] == '-')) --start;
    float coefficient = 0.0f;
    LTMD_Text_Utilities::Read_Coefficient(INPUT_STRING.substr(start, at - start), coefficient);
    element = coefficient;
}

}  // namespace Calculator
