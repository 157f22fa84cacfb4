// The multi-axial March-Dollase model of a phase in a pattern (orientation functions 2 and 3):
// after the cycle's shifts, an r outside [0, 3] or a fraction outside [0, 1] goes back by its
// shift with its multiplier halved, and the last axis's fraction closes the sum of the others.
// The listing shows the values as the shift left them (the ones that triggered a warning), and
// the last fraction as it closes the sum, while the model keeps the corrected values the next
// cycle starts from. The corrections run
// on every cycle, listed or not.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;

constexpr float Max_March_Dollase_R = 3.0f;

// Slot of r of axis a (1-based); its fraction is the next slot.
constexpr int R_Slot(int a) { return 83 + 2 * a; }
constexpr int Fraction_Slot(int a) { return 84 + 2 * a; }

struct Axis_Row {
    float r = 0.0f;
    float r_sigma = 0.0f;
    float fraction = 0.0f;
    float fraction_sigma = 0.0f;
};

// A warning goes to the screen and to the listing file, whether the cycle is listed or not.
void Warn(std::string_view text) {
    Write_Screen_Message(text);
    runtime::Write(Listing_Unit, "(A)", text);
}

void Write_Axes(int unit, const Pattern_Record& pat, const Phase_Pattern_Record& pair,
                const std::array<Axis_Row, Preferred_Orientation_Axes>& table, int rows) {
    runtime::Write(unit, "(/,/,A,/,A,I5)", " =>  March-Dollase multi-axial model for preferred orientation ",
                   "     Number of Preferred Orientation Directions: ", pair.naxes);
    if (pat.Nor == 3)
        runtime::Write(unit, "(A,I5)", "     Number of Steps for Integration of cones around (hkl): ", pair.N_Int_steps);
    runtime::Write(unit, "(A)", "     Pref-hkl         March-Dollase(r)          Fraction  ");
    for (int a = 1; a <= rows; ++a) {
        const Axis_Row& t = table[std::size_t(a - 1)];
        runtime::Write(unit, "(3F6.2,F12.4,F9.4,F12.4,F9.4)", pair.PO_Axis_Direction[std::size_t(a - 1)], t.r,
                       t.r_sigma, t.fraction, t.fraction_sigma);
    }
}

}  // namespace

void Correct_And_Write_Orientation_Axes(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    if (pat.Nor != 2 && pat.Nor != 3) return;
    Phase_Pattern_Record& pair = pat.Phase[std::size_t(phase - 1)];
    const Profile_Results_Work& work = Last_Profile_Results(job);
    auto value = [&](int s) -> float& { return pair.Profile_Value[std::size_t(s - 1)]; };
    auto mult = [&](int s) -> float& { return pair.Profile_Code[std::size_t(s - 1)]; };
    auto shift = [&](int s) { return work.Profile_Slot_Shifts[std::size_t(s - 1)]; };
    auto sigma = [&](int s) { return work.Profile_Slot_Sigmas[std::size_t(s - 1)]; };

    // Five axes fill slots 85 .. 94; slot 95 belongs to the phase's zero shift.
    const int naxes = pair.naxes;
    const int rows = (naxes >= 1 && naxes <= Preferred_Orientation_Axes) ? naxes : 0;
    std::array<Axis_Row, Preferred_Orientation_Axes> table{};
    for (int a = 1; a <= rows; ++a) {
        Axis_Row& t = table[std::size_t(a - 1)];
        t = {value(R_Slot(a)), sigma(R_Slot(a)), value(Fraction_Slot(a)), sigma(Fraction_Slot(a))};
        if (t.r < 0.0f || t.r > Max_March_Dollase_R) {
            Warn(" WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2");
            value(R_Slot(a)) -= shift(R_Slot(a));
            mult(R_Slot(a)) *= 0.5f;
        }
        if (t.fraction < 0.0f || t.fraction > 1.0f) {
            Warn(" WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2");
            value(Fraction_Slot(a)) -= shift(Fraction_Slot(a));
            mult(Fraction_Slot(a)) *= 0.5f;
        }
    }
    if (rows > 0) {
        // The last fraction is never free: it closes the sum of the others as the model now
        // holds them, a pulled-back fraction with the value it went back to, so that the
        // fractions the next cycle starts from add up to 1.
        float sum = 0.0f;
        for (int a = 1; a < rows; ++a) sum += value(Fraction_Slot(a));
        const float last = 1.0f - sum;
        table[std::size_t(rows - 1)].fraction = last;
        value(Fraction_Slot(rows)) = last;
        if (last < 0.0f) {
            Warn(" WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes");
            const float even = 1.0f / float(rows);
            for (int a = 1; a <= rows; ++a) value(Fraction_Slot(a)) = even;
        }
    }
    if (listing) Write_Axes(Listing_Unit, pat, pair, table, rows);
    if (final) Write_Axes(Summary_Unit, pat, pair, table, rows);
}

}  // namespace Refinement_Cycle
