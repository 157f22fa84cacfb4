// Variance correction file. Layout: a header line; ivar and fact; then one "X v" entry per
// line, X in the variable chosen by ivar (0 2theta, 1 T.O.F., 2 s=1/d, 3 Q=2pi/d, other values
// the pattern's own abscissa), X increasing. The correction interpolated at a point is taken
// between the squares v^2 of the table values.
#include "refinement/setup/variance_correction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/setup/profile_files.hpp"

namespace Refinement_Setup {

using Refinement_Model::Listing_Unit;
namespace {

constexpr int Table_Unit = 43;
constexpr int Diagnostic_Unit = 93;         // test_var.xy (test_var_N.xy of pattern N of several)
constexpr int Second_Diagnostic_Unit = 94;  // test_var2.xy (test_var2_N.xy)
constexpr int Minimum_Entries = 6;

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

void Not_Used(std::string_view first_line) {
    Listing("");
    Listing(first_line);
    Listing(" => WARNING: corrected variances are not used!");
    Listing("");
}

struct Correction_Table {
    std::vector<float> x;
    std::vector<float> v2;  // squares of the values
};

// Entries up to the end of the file, at most `limit`, stopping at the first line that does not
// hold two numbers (nothing of that line is used).
Correction_Table Read_Entries(int limit) {
    Correction_Table t;
    std::string line;
    for (int j = 0; j < limit; ++j) {
        // Lines are read whole: wide columns must not lose their last digits.
        if (!runtime::Read_Line(Table_Unit, line).ok()) break;
        float x = 0.0f, v = 0.0f;
        std::vector<bool> nulls;
        if (!runtime::Read_List_Nulls(line, nulls, x, v).ok() || nulls[0] || nulls[1]) break;
        // A value whose square overflows the single-precision variance is not a usable entry.
        if (!std::isfinite(x) || !std::isfinite(v * v)) break;
        t.x.push_back(x);
        t.v2.push_back(v * v);
    }
    return t;
}

// The point's abscissa in the table's variable: G = (1-a) x + b * (variable of the pattern).
bool Table_Variable(const Refinement_Model::Pattern_Record& p, int ivar, float x, float& g) {
    float a = 0.0f, b = 0.0f;
    if (ivar == 2) a = b = 1.0f;
    if (ivar == 3) a = 1.0f, b = 6.2831855f;
    float reciprocal_d = 0.0f;  // 1/d of the point, needed only when b is not 0
    if (p.Uni == 0) {
        if (b != 0.0f) reciprocal_d = 2.0f * std::sin((x - p.Pattern_Value[0]) / 114.59156f) / p.Lambda1;
    } else if (p.Uni == 1) {
        // d = TOF / Dtt1, with the whole of the pattern's Dtt1 (a resolution file gives part of it)
        if (b != 0.0f) reciprocal_d = p.Dtt1_Effective / x;
    } else {
        return false;
    }
    g = (1.0f - a) * x + b * reciprocal_d;
    return std::isfinite(g);
}

// Linear interpolation of the squared values at g inside [X_1, X_c]; 0 outside or where no
// interval of positive width brackets g.
float Interpolate(const Correction_Table& t, float g) {
    const std::size_t c = t.x.size();
    if (!(g >= t.x.front() && g <= t.x.back())) return 0.0f;
    // First interval whose upper end reaches g; found by bisection, so points whose table
    // variable decreases along the pattern (1/d in time of flight) are found as well.
    const std::size_t upper = std::size_t(std::lower_bound(t.x.begin(), t.x.end(), g) - t.x.begin());
    std::size_t j = upper == 0 ? 0 : upper - 1;
    while (j + 1 < c && !(t.x[j + 1] > t.x[j] && t.x[j] <= g && g <= t.x[j + 1])) ++j;
    if (j + 1 >= c) return 0.0f;
    const float value = t.v2[j] + (g - t.x[j]) * (t.v2[j + 1] - t.v2[j]) / (t.x[j + 1] - t.x[j]);
    if (std::isfinite(value)) return value;
    // Squares near the top of the single-precision range overflow the product above although
    // the interpolated value lies between two finite squares: weigh the two ends instead.
    const float w = (g - t.x[j]) / (t.x[j + 1] - t.x[j]);
    return (1.0f - w) * t.v2[j] + w * t.v2[j + 1];
}

}  // namespace

void Apply_Variance_Correction_File(Refinement_Model::Refinement_Job& job, int n, int npts) {
    using namespace Refinement_Model;
    auto& var = job.Pattern_Point_Arrays.VAR;
    auto& txv = job.Pattern_Point_Arrays.TXV;
    if (n < 1 || n > Max_Patterns || n > var.Columns || n > txv.Columns) return;  // no points stored for it
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    npts = std::max(0, std::min<int>(npts, int(std::min(var.Rows, txv.Rows))));

    // A. Which file
    std::string file = std::string(LTMD_Text_Utilities::Trim_Right(p.Data_File_Name)) + ".wgt";
    if (!runtime::File_Exists(file)) {
        file = "corr_var.wgt";
        if (!runtime::File_Exists(file)) {
            Not_Used(" => WARNING: File corr_var.wgt, for correcting variances, not found!");
            return;
        }
    }

    // B. Header, variable and multiplier
    if (!runtime::Open(Table_Unit, file).ok()) {
        Not_Used(" => WARNING: error reading file => " + file);
        return;
    }
    std::string header, second;
    if (!runtime::Read_Line(Table_Unit, header).ok()) header.clear();
    int ivar = 0;
    float fact = 0.0f;
    std::vector<bool> nulls;
    // A factor beyond single precision (a long digit string read as infinity) would make
    // fact * corr not a number where the correction is 0: not a usable line.
    if (!runtime::Read_Line(Table_Unit, second).ok() || !runtime::Read_List_Nulls(second, nulls, ivar, fact).ok() ||
        nulls[0] || nulls[1] || !std::isfinite(fact)) {
        runtime::Close(Table_Unit);
        Not_Used(" => WARNING: error reading file => " + file);
        return;
    }
    Listing("");
    Listing(" => File for modifying variances => " + file);
    Listing(" => Variances are modified according to Var= Var(statistics) - fact * corr ");
    Listing("    Where corr is interpolated between the SQUARES of the given values ");
    Listing(" => Header: " + std::string(LTMD_Text_Utilities::Trim_Right(header)));
    runtime::Write(Listing_Unit, "(a,f10.4)", "    Multiplier factor: ", fact);
    switch (ivar) {
    case 0: Listing("    Scattering variable: 2Theta "); break;
    case 1: Listing("    Scattering variable: T.O.F. "); break;
    case 2: Listing("    Scattering variable: s=1/d "); break;
    case 3: Listing("    Scattering variable: Q= 2pi/d "); break;
    default: break;
    }

    // C. The table
    const Correction_Table table = Read_Entries(npts);
    runtime::Close(Table_Unit);
    if (int(table.x.size()) < Minimum_Entries) {
        Not_Used(" => WARNING: too small number of points in file => " + file);
        return;
    }

    // D. Correction at every point
    std::vector<float> corr(std::size_t(npts), 0.0f);
    for (int i = 0; i < npts; ++i) {
        float g = 0.0f;
        if (Table_Variable(p, ivar, txv(i, n - 1), g)) corr[std::size_t(i)] = Interpolate(table, g);
    }

    // E. New variances and the two diagnostic files. The stored variance is the one the
    // listing states, floored so that every weight 1/VAR stays finite and positive. Each
    // pattern of a multi-pattern job has its own pair of files, so none replaces another's.
    const runtime::Open_Options replace{runtime::Status::Replace, runtime::Access::Write};
    const std::string suffix = Pattern_File_Suffix(job, n);
    runtime::Open(Diagnostic_Unit, "test_var" + suffix + ".xy", replace);
    runtime::Open(Second_Diagnostic_Unit, "test_var2" + suffix + ".xy", replace);
    int floored = 0;
    for (int i = 0; i < npts; ++i) {
        const float before = var(i, n - 1);
        const float c = corr[std::size_t(i)];
        const float corrected = before - fact * c;
        if (c > 0.0f) {
            const float ratio = fact * c != 0.0f ? before / (fact * c) : 0.0f;
            runtime::Write(Second_Diagnostic_Unit, "(3f20.5)", corrected, txv(i, n - 1), ratio);
        }
        float after = corrected;
        const float floor = Variance_Floor_Fraction * before;
        if (c != 0.0f && !(corrected >= floor)) {  // also catches a correction that is not a number
            after = floor;
            ++floored;
        } else if (std::isinf(corrected)) {
            // A negative factor times a large correction: the largest variance there is, so that
            // the weight 1/VAR stays finite and positive.
            after = std::numeric_limits<float>::max();
        }
        var(i, n - 1) = after;
        runtime::Write(Diagnostic_Unit, "(4f20.5)", txv(i, n - 1), before, c, after);
    }
    runtime::Close(Second_Diagnostic_Unit);
    runtime::Close(Diagnostic_Unit);
    runtime::Write(Listing_Unit, "(a,i8,a)", " => Corrected variances floored at 1.0E-06 of Var(statistics): ", floored,
                   " points");
}

}  // namespace Refinement_Setup
