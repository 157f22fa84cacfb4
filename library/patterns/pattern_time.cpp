// Pattern reader of step scans with a counting time per point.
#include "library/patterns/pattern_time.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/patterns/pattern_instrument_reading.hpp"

namespace LTMD_Diffraction_Patterns {

// Brings a scan whose points were counted for different times to one common time. The header range
// gives the number of points and so the size of the arrays; the pairs then fill Y and a local list
// of times. One pass checks and sums the times, and a second scales the counts, which needs the
// mean of all of them. A failure returns at once, and the record keeps what was stored so far.
void Read_Pattern_Time_Variable(int unit, Diffraction_Pattern& p) {
    using namespace Reading;
    constexpr std::string_view message = " Error in  Intensity file, check your instr parameter!";
    constexpr int pairs_per_line = 5;
    Clear_Pattern_Error();
    p.Sample_Temperature = 0.0f;
    p.Set_Temperature = 0.0f;
    p.Monitor = 0.0f;

    std::string line;
    if (!Next_Line(unit, line, Title_Length)) return Set_Pattern_Error(message);
    p.Title = line;
    for (int k = 0; k < 3; ++k)
        if (!Next_Line(unit, line, 132)) return Set_Pattern_Error(message);
    std::array<float, 3> range{};
    if (!Free_Reals(unit, range)) return Set_Pattern_Error(message);
    p.X_Min = range[0];
    p.Step = range[1];
    p.X_Max = range[2];
    // The extra half absorbs rounding in the division: 10 to 20 in steps of 0.02 gives about 501.5
    // and so 501 points, even when the quotient falls slightly below 500.
    const std::optional<int> count = Points_From((p.X_Max - p.X_Min) / p.Step + 1.5f);
    if (!count) return Set_Pattern_Error(Too_Many_Points_Message);
    const int n = *count;
    p.Point_Count = n;
    if (n <= 0) return Set_Pattern_Error(message);
    if (!Allocate_Points(p, n)) return;

    std::vector<float> time(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; i += pairs_per_line) {
        if (!Next_Line(unit, line, 180)) return Set_Pattern_Error(message);
        // The last line may be short: with 12 points the third line starts at i = 10 and gives two
        // pairs.
        for (int j = 0; j < std::min(pairs_per_line, n - i); ++j) {
            const auto k = static_cast<std::size_t>(i + j);
            // A pair takes 16 columns, so j = 2 reads its time from column 33 and its counts from
            // column 39.
            if (!Fixed_Real(line, 1 + 16 * j, 6, 0, time[k]) || !Fixed_Real(line, 7 + 16 * j, 10, 0, p.Y[k]))
                return Set_Pattern_Error(message);
        }
    }
    float sum = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        if (time[i] < 1.0e-6f) return Set_Pattern_Error(" Zero time in *.DAT ");
        p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
        sum += time[i];
    }
    const float mean = sum / static_cast<float>(n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        // With a mean time of 2, a count of 100 collected in time 4 becomes 50. The pass above has
        // already refused times too small to divide by.
        p.Y[i] = p.Y[i] * mean / time[i];
        // Counting statistics; a negative count (background subtracted) keeps a positive
        // variance, as in the module's other readers.
        p.Variance[i] = std::fabs(p.Y[i]);
    }
    Set_Intensity_Range(p);
}

}  // namespace LTMD_Diffraction_Patterns
