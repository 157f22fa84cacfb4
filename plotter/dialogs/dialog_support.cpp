/*
 * Puts together what the profile dialogs have in common: real-number fields and grid columns for
 * their tables, fixed-width texts, and the arithmetic needed when a profile is shifted or scaled.
 * The number texts give asterisks rather than outgrow their width, so columns stay aligned. The
 * range and variance functions change the pattern passed to them in place and take their bounds
 * from Points_In_Use. Stays_Finite changes nothing, so it can be asked before a shift or
 * multiplier is applied.
 */
#include "plotter/dialogs/dialog_support.hpp"

#include "plotter/shared/plotter_status.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace Plotter::Dialog_Support {

Gui::Control Make_Real(int number, std::string label, int row, int column, std::string format, std::string start) {
    Gui::Control c = Gui::Make_Control(number, Gui::Control_Kind::Real, std::move(label), row, column);
    c.format = std::move(format);
    c.default_value = std::move(start);
    return c;
}

Gui::Grid_Column Column(std::string title, Gui::Cell_Kind kind, std::string format) {
    Gui::Grid_Column c;
    c.title = std::move(title);
    c.kind = kind;
    c.format = std::move(format);
    return c;
}

// A refusal is reported but not returned, so a caller learns of it only when the dialog fails to
// load.
void Register_Once(const Gui::Dialog_Table& table) {
    if (Gui::Dialog_Registered(table.number)) return;
    std::string error;
    if (!Gui::Register_Dialog(table, &error)) Plotter_Fault("plotter_dialogs", "Register_Dialog", table.number, error);
}

std::string Fixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '*');
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    // snprintf gives the full length needed: 123456.78 in width 8 with 2 decimals needs 9 places
    // and becomes eight asterisks.
    if (n < 0 || n > width) return std::string(static_cast<std::size_t>(width), '*');
    return buffer;
}

std::string Right_Integer(long long n, int width) {
    std::string text = std::to_string(n);
    // A minus sign takes a place too: -5 in width 4 has two leading blanks.
    if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string Row_Label(int row) { return Right_Integer(row, 4); }

std::size_t Points_In_Use(const Diffraction_Pattern& pattern) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t count = static_cast<std::size_t>(std::max(pattern.Point_Count, 0));
    return std::min({count, pattern.X.size(), pattern.Y.size()});
}

namespace {
void Range(const std::vector<float>& values, std::size_t count, float& low, float& high) {
    // The limits start inverted so that the first value replaces both. A NaN loses both
    // comparisons and leaves them as they are.
    low = std::numeric_limits<float>::max();
    high = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < count; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
}
}  // namespace

void Recompute_X_Range(Diffraction_Pattern& pattern) {
    Range(pattern.X, Points_In_Use(pattern), pattern.X_Min, pattern.X_Max);
}

void Recompute_Y_Range(Diffraction_Pattern& pattern) {
    Range(pattern.Y, Points_In_Use(pattern), pattern.Y_Min, pattern.Y_Max);
}

// Checks whole arrays, beyond the points in use too. Values already infinite or NaN are passed
// over; the products are formed in double, where they cannot overflow before the comparison.
bool Stays_Finite(const Diffraction_Pattern& pattern, float shift, float multiplier) {
    const auto fits = [](double v) { return std::fabs(v) <= double(std::numeric_limits<float>::max()); };
    const double d = shift, e = multiplier;
    for (const float x : pattern.X)
        if (std::isfinite(x) && !fits(double(x) + d)) return false;
    for (const float y : pattern.Y)
        if (std::isfinite(y) && !fits(double(y) * e)) return false;
    for (const float v : pattern.Variance)
        if (std::isfinite(v) && !fits(double(v) * e * e)) return false;
    return true;
}

void Give_Counting_Variances(Diffraction_Pattern& pattern) {
    if (pattern.Variance_Allocated && pattern.Variance.size() >= pattern.Y.size()) return;
    // Existing variances are kept and just the missing tail is filled: with 3 variances for 5
    // intensities, indices 3 and 4 are set.
    const std::size_t from = pattern.Variance_Allocated ? pattern.Variance.size() : 0;
    pattern.Variance.resize(pattern.Y.size());
    for (std::size_t i = from; i < pattern.Y.size(); ++i) pattern.Variance[i] = std::fabs(pattern.Y[i]);
    pattern.Variance_Allocated = true;
}

void Scale_Variances(Diffraction_Pattern& pattern, double factor) {
    // Without variances n is 0 and nothing happens, so Give_Counting_Variances has to come first
    // if they are wanted. A variance of 9 with factor 2 becomes 36, the deviation going from 3 to
    // 6.
    const std::size_t n = std::min(Points_In_Use(pattern), pattern.Variance.size());
    constexpr double largest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i)
        pattern.Variance[i] = static_cast<float>(std::min(double(pattern.Variance[i]) * factor * factor, largest));
}

bool Fixed_Kind(const Profile_File_Record& record) {
    const std::string kind = std::string(Trim_Blanks(record.Kind));
    return kind == "PRF" || kind == "MONO";
}

void Tick_Column(int dialog, int grid, int column, bool ticked) {
    const int rows = Gui::Grid_Rows(dialog, grid);
    for (int row = 1; row <= rows; ++row) {
        const auto state = Gui::Get_Cell_State(dialog, grid, row, column);
        // Rows whose state cannot be read, or is not Editable, keep their tick as it is.
        if (state && *state == Gui::Cell_State::Editable) Gui::Put_Cell_Check(dialog, grid, row, column, ticked);
    }
}

}  // namespace Plotter::Dialog_Support
