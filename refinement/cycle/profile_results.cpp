// The profile step of the cycle results for one phase in one pattern. Slots are shifted in
// order with the clamps of their physical ranges; a clamp halves the slot's multiplier for
// the rest of the job, so a parameter that keeps running into its bound moves less and less.
#include "refinement/cycle/profile_results.hpp"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/cell_deviations.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/cycle/profile_listing.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/cycle/shift_limits.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;



constexpr int TOF_Uni = 1;
constexpr float Clamp_Sigma = 1.0f;  // deviation shown for X, Y, L_Aniso_Strain, absorption clamped at the floor
constexpr float Tiny_Scale = 1.0e-10f;
constexpr float Right_Angle_Tolerance = 2.0e-5f;

struct Call {
    Pattern_Record& pattern;
    Phase_Pattern_Record& pair;
    Phase_Record& phase;
    int p;
    int q;
    int npr;
    Profile_Results_Work& work;  // the job's: what this call leaves for its listing
    float& value(int s) { return pair.Profile_Value[std::size_t(s - 1)]; }
    float& mult(int s) { return pair.Profile_Code[std::size_t(s - 1)]; }
    int number(int s) const { return pair.Profile_Param_Number[std::size_t(s - 1)]; }
    float& shift(int s) { return work.Profile_Slot_Shifts[std::size_t(s - 1)]; }
    float& sigma(int s) { return work.Profile_Slot_Sigmas[std::size_t(s - 1)]; }
};

// The screen line and the listing line of a clamp; clamps are reported in every cycle.
void Clamp_Message(std::string_view screen, std::string_view listing) {
    Write_Screen_Message(screen);
    runtime::Write(Listing_Unit, "(A)", listing);
}

// The message-and-integer form of the screen line.
void Screen_Message_Integer(std::string_view text, int value) {
    Write_Screen_Message(std::string(text) + runtime::Format("(I8)", value));
}

// A slot below 0 set to `floor`, its multiplier halved and its deviation set.
void Floor_Slot(Call& c, int s, float floor, float sigma, std::string_view message) {
    c.value(s) = floor;
    c.mult(s) *= 0.5f;
    c.sigma(s) = sigma;
    Clamp_Message(message, message);
}

// A slot below 0 set back to its value before this cycle's shift.
void Restore_Slot(Call& c, int s, std::string_view message) {
    c.value(s) -= c.shift(s);
    c.mult(s) *= 0.5f;
    c.sigma(s) = 0.0f;
    Clamp_Message(message, message);
}

// The clamps of the unbounded path, for slot s just shifted.
void Unbounded_Clamps(Call& c, int s) {
    if (c.npr == 7 || c.npr == 4) {
        if (s == 15 && c.value(15) < 0.0f)
            Floor_Slot(c, 15, 0.0001f, Clamp_Sigma, " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2");
        if (s == 33 && c.value(33) < 0.0f)
            Floor_Slot(c, 33, 0.00001f, Clamp_Sigma,
                       " WARNING, parameter L_Aniso_Strain < 0, fixed to 0.00001: Multiplier divided by 2");
        if (s == 16 && c.value(16) < 0.0f)
            Floor_Slot(c, 16, 0.0001f, Clamp_Sigma, " WARNING, parameter Y < 0, fixed to 0.0001: Multiplier divided by 2");
    }
    if (c.pattern.Uni != TOF_Uni) return;
    if (s == 41 && c.pattern.Iabscor == 4 && c.value(41) < 0.0f)
        Floor_Slot(c, 41, 0.0001f, Clamp_Sigma,
                   " WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2");
    if (s == 47 && c.value(47) < 0.0f && c.pattern.Res == 0)
        Restore_Slot(c, 47, " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2");
    if (s == 4 && c.value(4) < 0.0f && c.pattern.Res == 0)
        Restore_Slot(c, 4, " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2");
}

// The scale factors and domain fractions of integrated intensities, in the order of their clamps.
constexpr int Intensity_Scale_Slots[] = {1, 2, 3, 4, 5, 12, 20, 21, 22, 23, 24, 25, 26, 27,
                                         28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

bool Integrated_Intensities(const Call& c) { return c.pair.Irf == 4 || c.pair.Irf == -4; }

bool Intensity_Scale_Slot(int s) { return std::find(std::begin(Intensity_Scale_Slots), std::end(Intensity_Scale_Slots), s) != std::end(Intensity_Scale_Slots); }

void Shift_Slots(Refinement_Job& job, Call& c, int& out_of_limits, std::span<Logical_Flag> stored) {
    for (int s = 1; s <= Profile_Slots; ++s) {
        const int n = c.number(s);
        Refined_Shift r = Shift_Refined_Quantity(job, c.value(s), n, c.mult(s), job.Job.R_pr, out_of_limits);
        // A scale factor or domain fraction of integrated intensities has its derivative for the
        // value itself: its standard deviation is the fit's, whatever multiplier (halved by the
        // clamp of a negative value) damps its shift.
        if (Integrated_Intensities(c) && Intensity_Scale_Slot(s) && c.mult(s) != 0.0f) r.Sigma /= std::fabs(c.mult(s));
        c.shift(s) = r.Shift;
        c.sigma(s) = r.Sigma;
        if (n == 0) continue;
        const bool bounded = job.Job.Nre != 0 && n <= job.Job.N_Refined_Parameters;
        if (!bounded) Unbounded_Clamps(c, s);
        Store_Refined_Values(job, stored, n, c.mult(s), c.value(s), Refined_Shift{c.shift(s), c.sigma(s)});
    }
}

void Further_Parameters(Refinement_Job& job, Call& c, bool listing, bool final) {
    const int furth = std::clamp(c.phase.Furth, 0, Max_Mode_Amplitudes);
    if (c.p != 1 || furth <= 0) return;
    Write_Further_Parameter_Heading(job, c.q, listing, final);
    for (int h = 1; h <= furth; ++h) {
        if (c.phase.Max_Amplitude_Given) {
            const float limit = c.phase.Max_Amplitude;
            c.value(97 + h) = std::min(limit, std::max(-limit, c.value(97 + h)));
        }
        Write_Further_Parameter_Line(job, c.q, h, listing, final);
    }
    Write_Further_Parameter_End(final);
}

void Halve(Call& c, int s, float floor) {
    c.value(s) = floor;
    c.mult(s) *= 0.5f;
}

void Positivity_Clamps(Refinement_Job& job, Call& c) {
    if (Integrated_Intensities(c)) {
        // The parameter is named (Dom_x1_ph1_pat1, Scale2_ph1_pat1): with twin domains the slots
        // after the first hold domain fractions, not scale factors.
        std::string name;
        for (const int s : Intensity_Scale_Slots) {
            if (!(c.value(s) < 0.0f)) continue;
            Halve(c, s, Tiny_Scale);
            Phase_Profile_Parameter_Name(job, c.q, s, c.p, name);
            const bool fraction = c.phase.N_Domains != 0 && s != 1;
            Write_Screen_Message(std::string(fraction ? " WARNING, Negative domain fraction: " : " WARNING, Negative Scale factor: ") +
                                 name);
            Write_Screen_Message(" Program is fixing it to 1.E-10 and dividing by 2 the multiplier of shifts (its esd stays the fit's)");
            runtime::Write(Listing_Unit, "(A)", " WARNING, " + name + " <0, fixed to 1.E-10: Multiplier divided by 2");
        }
        return;
    }
    if (c.value(1) < 0.0f) {
        Halve(c, 1, Tiny_Scale);
        Screen_Message_Integer(" WARNING, Negative Scale factor for phase:", c.q);
        Write_Screen_Message(" Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts");
        runtime::Write(Listing_Unit, "(A)", " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2");
    }
    if (c.pattern.Uni == TOF_Uni) {
        if (c.value(17) < 0.0f) {
            Halve(c, 17, 0.0001f);
            Screen_Message_Integer(" WARNING, Negative Extinction for phase:", c.q);
            Write_Screen_Message(" Program is fixing Extinction to 0.0001 and dividing by 2 the multiplier of shifts");
            runtime::Write(Listing_Unit, "(A)", " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2");
        }
        if (c.pattern.Iabscor == 4 && c.value(41) < 0.0f) {
            Halve(c, 41, 0.0001f);
            Clamp_Message(" WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2",
                          " WARNING, Absorption <0, fixed to 0.0001: Multiplier divided by 2");
        }
    }
    if (c.value(13) < 0.0f) {
        Halve(c, 13, 0.0f);
        constexpr std::string_view text = " WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2";
        Clamp_Message(text, text);
    }
    if (c.value(13) > 1.0f) {
        Halve(c, 13, 1.0f);
        constexpr std::string_view text = " WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2";
        Clamp_Message(text, text);
    }
    if (c.pattern.Nor == 1 && c.value(12) < 0.0f) {
        Halve(c, 12, 1.0f);
        constexpr std::string_view text = " WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2";
        Clamp_Message(text, text);
    }
}

// The first refined pattern the phase contributes to: its vectors, held per phase, move in
// that pattern's call only, so once per cycle.
int First_Refined_Pattern(Refinement_Job& job, int q) {
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    for (int p = 1; p <= patterns; ++p) {
        const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
        if (r.Pattern_Flag != 0 && r.Phase[std::size_t(q - 1)].Contribution != 0) return p;
    }
    return 0;
}

void Propagation_Vectors(Refinement_Job& job, Call& c, int& out_of_limits, std::span<Logical_Flag> stored) {
    const int nvk = std::clamp(c.phase.Nvk, 0, Max_Operators);
    if (c.work.Kvector_Shifts.size() < std::size_t(nvk)) {
        c.work.Kvector_Shifts.resize(std::size_t(nvk));
        c.work.Kvector_Sigmas.resize(std::size_t(nvk));
    }
    const bool move = First_Refined_Pattern(job, c.q) == c.p;
    const Parameter_Arrays_Record& a = job.Parameter_Arrays;
    for (int i = 0; i < nvk; ++i) {
        for (int k = 0; k < 3; ++k) {
            float& shift = c.work.Kvector_Shifts[std::size_t(i)][std::size_t(k)];
            float& sigma = c.work.Kvector_Sigmas[std::size_t(i)][std::size_t(k)];
            const int n = int(c.phase.Propagation_Vector_Param_Numbers[std::size_t(i)][std::size_t(k)]);
            const float m = c.phase.Propagation_Vector_Codes[std::size_t(i)][std::size_t(k)];
            shift = 0.0f;
            sigma = 0.0f;
            if (n < 1 || std::size_t(n) > a.VX.size() || n > a.RJAC.Rows || n > a.RJAC.Columns) continue;
            // The component moves by m times the parameter's shift: its deviation is m times
            // the parameter's, as for every other refined quantity.
            sigma = std::fabs(Refined_Parameter_Sigma(job, n, &job.Cycle_Loop_State.Conditioning) * m);
            shift = job.Job.R_pr * m * a.VX[std::size_t(n - 1)];
            if (!move) continue;
            float& value = c.phase.Propagation_Vectors[std::size_t(i)][std::size_t(k)];
            if (job.Job.Nre != 0 && n <= job.Job.N_Refined_Parameters)
                Apply_Shift_Within_Limits(job, value, shift, m, n, out_of_limits);
            else
                value += shift;
            Store_Refined_Values(job, stored, n, m, value, Refined_Shift{shift, sigma});
        }
    }
}

float Snap_Angle(float angle) {
    if (std::fabs(angle - 90.0f) < Right_Angle_Tolerance) angle = 90.0f;
    if (std::fabs(angle - 120.0f) < Right_Angle_Tolerance) angle = 120.0f;
    return angle;
}

void Cell_Step(Refinement_Job& job, Call& c) {
    Cell_Covariance V{};
    Cell_Six cell{};
    Cell_Parameter_Covariances(job, c.p, V, cell, c.q, &job.Cycle_Loop_State.Conditioning);
    // A cell none of whose metric coefficients is refined keeps its constants: they come back
    // from the single-precision metric, and taking that round trip each cycle made a fixed
    // cell creep (c of corundum by 1e-6 A a run). A refined coefficient may move every
    // constant of an oblique cell, so then all come from the metric.
    bool metric_refined = false;
    for (int s = 6; s <= 11; ++s) metric_refined = metric_refined || c.number(s) >= 1;
    if (!metric_refined)
        for (int i = 0; i < 6; ++i) cell[std::size_t(i)] = c.pair.Direct_Cell[std::size_t(i)];
    for (int i = 3; i < 6; ++i) cell[std::size_t(i)] = Snap_Angle(cell[std::size_t(i)]);
    for (int i = 0; i < 6; ++i) {
        c.work.Cell_Constants[std::size_t(i)] = cell[std::size_t(i)];
        c.work.Cell_Sigmas[std::size_t(i)] = V[std::size_t(i + 6 * i)];
        c.shift(6 + i) = cell[std::size_t(i)] - c.pair.Direct_Cell[std::size_t(i)];
        c.pair.Direct_Cell[std::size_t(i)] = cell[std::size_t(i)];
    }
    const bool hexagonal = c.phase.Laue >= 8 && c.phase.Laue <= 12;
    Parameter_Arrays_Record& a = job.Parameter_Arrays;
    for (int s = 6; s <= 11; ++s) {
        if (hexagonal && s != 6 && s != 8) continue;
        const int n = c.number(s);
        if (n < 1 || std::size_t(n) >= a.VALX.size() || std::size_t(n) >= a.SVALX.size()) continue;
        a.VALX[std::size_t(n)] = c.work.Cell_Constants[std::size_t(s - 6)];
        a.SVALX[std::size_t(n)] = c.work.Cell_Sigmas[std::size_t(s - 6)];
    }
    const auto& d = c.pair.Direct_Cell;
    const float ca = LTMD_Numerics::Cosine_Deg_Single(d[3]);
    const float cb = LTMD_Numerics::Cosine_Deg_Single(d[4]);
    const float cg = LTMD_Numerics::Cosine_Deg_Single(d[5]);
    // A metric that spans no cell gives a zero volume rather than a NaN.
    const float radicand = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    const float volume = d[0] * d[1] * d[2] * std::sqrt(std::max(0.0f, radicand));
    const float sa = c.work.Cell_Sigmas[0], sb = c.work.Cell_Sigmas[1], sc = c.work.Cell_Sigmas[2];
    const auto relative = [](float s, float l) { return l != 0.0f ? (s * s) / (l * l) : 0.0f; };
    c.pair.Cell_Volume = volume;
    c.pair.Volume_Variance = (relative(sa, d[0]) + relative(sb, d[1]) + relative(sc, d[2])) * volume * volume;
    c.pair.Scale_Variance = c.sigma(1) * c.sigma(1);

    // The cell record is rebuilt from a cell that exists; a zero metric leaves the record.
    if (!(d[0] > 0.0f && d[1] > 0.0f && d[2] > 0.0f && volume > 0.0f)) return;
    const LTMD_Unit_Cell::Vec3<float> lengths{d[0], d[1], d[2]};
    const LTMD_Unit_Cell::Vec3<float> angles{d[3], d[4], d[5]};
    LTMD_Unit_Cell::Cell_Type rebuilt;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, rebuilt, "A");
    if (LTMD_Unit_Cell::Cell_Error_Flag) return;
    rebuilt.Lengths_Std = {sa, sb, sc};
    const auto& sigmas = c.work.Cell_Sigmas;
    rebuilt.Angles_Std = hexagonal ? LTMD_Unit_Cell::Vec3<float>{0.0f, 0.0f, 0.0f}
                                   : LTMD_Unit_Cell::Vec3<float>{sigmas[3], sigmas[4], sigmas[5]};
    c.phase.Cell = rebuilt;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            c.phase.Orth_Cr_Matrix[i][j] = rebuilt.Orth_Cr_cel[i][j];
            c.phase.Orth_Cr_Transpose[j][i] = rebuilt.Orth_Cr_cel[i][j];
            c.phase.Cr_Orth_Matrix[i][j] = rebuilt.Cr_Orth_cel[i][j];
        }
}

}  // namespace

const Profile_Results_Work& Last_Profile_Results(const Refinement_Job& job) { return job.Cycle_Work.Profile_Results; }

void Write_Profile_Results(Refinement_Job& job, int pattern, int phase, int& out_of_limits, bool listing, bool final,
                           std::span<Logical_Flag> stored_this_cycle) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pair = pat.Phase[std::size_t(phase - 1)];
    Call c{pat, pair, job.Phase[std::size_t(phase - 1)], pattern, phase, pair.Npr != 0 ? pair.Npr : pat.Npr,
           job.Cycle_Work.Profile_Results};
    Shift_Slots(job, c, out_of_limits, stored_this_cycle);
    Further_Parameters(job, c, listing, final);
    Write_Profile_Heading(job, pattern, phase, listing, final);
    Positivity_Clamps(job, c);
    Propagation_Vectors(job, c, out_of_limits, stored_this_cycle);
    Cell_Step(job, c);
    Write_Profile_Blocks(job, pattern, phase, listing, final);
    Write_Profile_Extra_Blocks(job, pattern, phase, listing, final);
}

}  // namespace Refinement_Cycle
