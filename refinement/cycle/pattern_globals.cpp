// The pattern step of the cycle results. Every slot of a taking-part pattern is shifted first;
// the wavelength, microabsorption, background and calibration corrections then work on the
// shifted values, and the listing reads the shifts and deviations of the slots.
#include "refinement/cycle/pattern_globals.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/cycle/shift_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/r_factor_report.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;




// Patterns with this Uni value get past the Int test of the main loop and are finished by
// Laue_Steps alone, without the wavelength, background, calibration and R factor steps.
constexpr int Laue_Uni = 10;
// Standard deviation that marks a transforming coefficient reset to 0.
constexpr float Reset_Sigma = 0.9999f;

// Slot k (1-based) of the pattern being listed, with its shift and deviation (the job's).
struct Slots {
    // Both members are references, so a const Slots still reads live values: a slot reset by one
    // correction shows its new value in the lines written afterwards. Slot numbers are not checked
    // here, so a caller must stay within 1..Pattern_Parameter_Slots. Slot 41, for example, is
    // element 40.
    Pattern_Record& p;
    Pattern_Globals_Work& work;
    float v(int k) const { return p.Pattern_Value[std::size_t(k - 1)]; }
    float s(int k) const { return work.Cycle_Shifts[std::size_t(k - 1)]; }
    float e(int k) const { return work.Cycle_Sigmas[std::size_t(k - 1)]; }
    bool refined(int k) const { return p.Pattern_Param_Number[std::size_t(k - 1)] != 0; }
    // value, shift, deviation of slots first..last
    std::vector<float> triples(int first, int last) const {
        // The numbers are interleaved slot by slot, so triples(10, 12) gives nine floats in the
        // order v10, s10, e10, v11 and so on, which fits formats that print three to a row. When
        // last is below first the result is empty.
        std::vector<float> out;
        for (int k = first; k <= last; ++k) out.insert(out.end(), {v(k), s(k), e(k)});
        return out;
    }
    // value, deviation of slots first..last
    std::vector<float> pairs(int first, int last) const {
        std::vector<float> out;
        for (int k = first; k <= last; ++k) out.insert(out.end(), {v(k), e(k)});
        return out;
    }
    // This one and the next two return one kind of number for a run of slots, for rows that print
    // values, shifts and deviations on separate lines.
    std::vector<float> values(int first, int last) const {
        std::vector<float> out;
        for (int k = first; k <= last; ++k) out.push_back(v(k));
        return out;
    }
    std::vector<float> sigmas(int first, int last) const {
        std::vector<float> out;
        for (int k = first; k <= last; ++k) out.push_back(e(k));
        return out;
    }
    std::vector<float> shifts(int first, int last) const {
        std::vector<float> out;
        for (int k = first; k <= last; ++k) out.push_back(s(k));
        return out;
    }
};

// The rpa switch is set only for a final pass with job.Job.Rpa above 0, so the parameter file is
// never written without the summary.
struct Outputs {
    bool listing;
    bool summary;
    bool rpa;
};

template <class... A>
void Listing(const Outputs& o, std::string_view format, const A&... items) {
    // The switch is tested after the caller has built the arguments, so the vectors are formed
    // even when nothing is written. Changes to the pattern must therefore not depend on this
    // switch.
    if (o.listing) runtime::Write(Listing_Unit, format, items...);
}
template <class... A>
void Summary(const Outputs& o, std::string_view format, const A&... items) {
    if (o.summary) runtime::Write(Summary_Unit, format, items...);
}
template <class... A>
void Rpa(const Outputs& o, std::string_view format, const A&... items) {
    if (o.rpa) runtime::Write(Parameter_File_Unit, format, items...);
}

// Runs once per pattern, before a Slots view is read. The work arrays belong to the job and not to
// the pattern, so each call overwrites the shifts and deviations of the pattern before. Slots with
// parameter number 0 are passed through as well, which leaves no entry over from an earlier
// pattern.
void Shift_Pattern_Slots(Refinement_Job& job, Pattern_Record& p, int& out_of_limits, std::span<Logical_Flag> stored) {
    Pattern_Globals_Work& Work = job.Cycle_Work.Pattern_Globals;
    for (int k = 1; k <= Pattern_Parameter_Slots; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const Refined_Shift r = Shift_Refined_Quantity(job, p.Pattern_Value[i], p.Pattern_Param_Number[i],
                                                       p.Pattern_Code[i], job.Job.R_gl, out_of_limits);
        Work.Cycle_Shifts[i] = r.Shift;
        Work.Cycle_Sigmas[i] = r.Sigma;
        Store_Refined_Values(job, stored, p.Pattern_Param_Number[i], p.Pattern_Code[i], p.Pattern_Value[i], r);
    }
}

// ----- Laue patterns -------------------------------------------------------------------
void Write_Six_Rows(const Slots& q, int first) {
    // These writes go to the listing without looking at the switches, so callers must have made
    // sure that the listing is on.
    runtime::Write(Listing_Unit, "(/,A,6F12.5)", " Values: ", q.values(first, first + 5));
    runtime::Write(Listing_Unit, "(A,6F12.5)", " Shifts: ", q.shifts(first, first + 5));
    runtime::Write(Listing_Unit, "(A,6F12.5)", " Sigmas: ", q.sigmas(first, first + 5));
}

// The slots of a Laue pattern are divided by use: 1 to 12 hold the detector efficiency, 13 to 40
// the absorption and 41 onwards the incident spectrum. The same slot numbers mean other things in
// a powder pattern.
void Laue_Steps(const Slots& q, const Outputs& o) {
    const Pattern_Record& p = q.p;
    if (p.Abs_Model == 0 && p.Inc_Spect == 0 && p.Det_Eff == 0) {
        constexpr std::string_view none =
            " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS";
        Listing(o, "(A)", none);
        Summary(o, "(A)", none);
    } else {
        Listing(o, "(A,/)", " => Global parameters of Laue pattern");
        Summary(o, "(A,/)", " => Global parameters of Laue pattern");
    }
    // Much of what follows writes straight to the listing unit, so the routine must leave here
    // when the listing is off. As a result the summary gets its coefficient lines only in a pass
    // that also lists; its heading is already written above.
    if (!o.listing) return;
    const Outputs both{true, o.summary, false};
    if (p.Inc_Spect == 1) {
        constexpr std::string_view head = " => Chebychev coefficients for modelling the incident spectrum (up to 60 values) ";
        Listing(both, "(A)", head);
        Listing(both, "(1(1X,3F12.5,/))", q.triples(41, 100));
        Summary(both, "(A)", head);
        Summary(both, "(1(1X,2F12.5,/))", q.pairs(41, 100));
    } else if (p.Inc_Spect != 0 && p.Inc_Spect != 2) {
        constexpr std::string_view head = " =>  Histogram coefficients for interpolating the incident spectrum ";
        Listing(both, "(A)", head);
        Listing(both, "(A)", "    Wavelength       Flux          Shift          Sigma ");
        Summary(both, "(A)", head);
        // The histogram occupies slots 41 .. 40 + Inc_Spect, at most up to the last slot.
        const int points = std::min(p.Inc_Spect, Pattern_Parameter_Slots - 40);
        std::vector<float> rows;
        for (int i = 1; i <= points; ++i) {
            // The abscissa comes from Background_Position, which may have fewer places than the
            // histogram has points; points beyond its end are listed with abscissa 0 instead of
            // reading past the array.
            const float x = i <= Background_Position_Slots ? p.Background_Position[std::size_t(i - 1)] : 0.0f;
            Listing(both, "(4F15.5)", x, q.v(40 + i), q.s(40 + i), q.e(40 + i));
            rows.insert(rows.end(), {x, q.v(40 + i), q.e(40 + i)});
        }
        if (!rows.empty()) Summary(both, "(3F15.5,/)", rows);
    }
    // Model 1 uses slots 13 to 16 for the exponential terms, 17 to 28 for the horizontal and 29 to
    // 40 for the vertical variable, ending just before the incident spectrum. Model 2 uses only
    // slots 13 to 18.
    if (p.Abs_Model == 1) {
        runtime::Write(Listing_Unit, "(A)", " => Coefficients for modelling the absorption correction");
        runtime::Write(Listing_Unit, "(A)", " ->  A, B, C, D coefficients (exponential) ");
        runtime::Write(Listing_Unit, "(4F12.5)", q.values(13, 16));
        runtime::Write(Listing_Unit, "(A)", " -> Absorption Chebychev coefficients for horizontal variable ");
        Write_Six_Rows(q, 17);
        Write_Six_Rows(q, 23);
        runtime::Write(Listing_Unit, "(A)", " -> Absorption Chebychev coefficients for vertical variable ");
        Write_Six_Rows(q, 29);
        Write_Six_Rows(q, 35);
        runtime::Write(Listing_Unit, "(A)", " ");
    } else if (p.Abs_Model == 2) {
        runtime::Write(Listing_Unit, "(A)", " ");
        runtime::Write(Listing_Unit, "(A)", " -> Absorption Coefficients for pseudo-spherical correction ");
        runtime::Write(Listing_Unit, "(A,6F12.5)", " Values: ", q.values(13, 18));
        runtime::Write(Listing_Unit, "(A,6F12.5)", " Shifts: ", q.shifts(13, 18));
        runtime::Write(Listing_Unit, "(A,6F12.5)", " Sigmas: ", q.sigmas(13, 18));
    }
    if (p.Det_Eff == 1) {
        runtime::Write(Listing_Unit, "(A)", " ");
        runtime::Write(Listing_Unit, "(A)", " -> Detector Efficiency correction coefficients ");
        if (p.Job == 0 || p.Job == 2)
            runtime::Write(Listing_Unit, "(A)", "    The First coefficient is the synchrotron polarisation: rho ");
        Write_Six_Rows(q, 1);
        Write_Six_Rows(q, 7);
    }
}

// ----- powder patterns -----------------------------------------------------------------
// A refined wavelength keeps the ratio of the two wavelengths of a doublet.
void Update_Wavelength(const Slots& q) {
    Pattern_Record& p = q.p;
    if (q.refined(9) && q.v(9) > 0.0f) {
        // The ratio must be taken before Lambda1 is overwritten. With wavelengths 1.5 and 1.8 it
        // is 1.2, so a refined value of 1.6 gives 1.6 and 1.92. If either old wavelength is not
        // positive the ratio is 1 and both become the refined value.
        const float ratio = p.Lambda1 > 0.0f && p.Lambda2 > 0.0f ? p.Lambda2 / p.Lambda1 : 1.0f;
        p.Lambda1 = q.v(9);
        p.Lambda2 = q.v(9) * ratio;
    }
    // Ratio is a separate field and does not enter the wavelengths set above. A slot value that is
    // zero or negative leaves the old Ratio in place, as it does for the wavelengths.
    if (q.refined(13) && q.v(13) > 0.0f) p.Ratio = q.v(13);
}

// Sets slot k (1-based) back by its shift and halves its multiplier.
void Restore_Microabsorption(const Slots& q, int k) {
    // This relies on Cycle_Shifts still holding the shift just applied. A value of 1.04 reached by
    // a shift of 0.06 returns to 0.98, and a multiplier of 1.0 becomes 0.5. The recorded shift and
    // deviation are left as they were.
    const std::size_t i = std::size_t(k - 1);
    q.p.Pattern_Value[i] -= q.work.Cycle_Shifts[i];
    q.p.Pattern_Code[i] *= 0.5f;
}

// Must run before the summary and parameter file lines of Instrument_Lines, so that they show the
// restored values. The corrections and their warnings do not depend on the output switches.
void Microabsorption(const Slots& q, const Outputs& o) {
    if (q.v(10) > 1.0f) {
        Restore_Microabsorption(q, 10);
        Write_Screen_Message(" Warning! Microabsorption parameter P0 > 1, fixed to previous value !");
        runtime::Write(Listing_Unit, "(/,A,/,A)", " ----> Warning! Microabsorption parameter P0 >1 !",
                       "       Program is fixing P0 to previous value (s.d. unreliable)");
    }
    for (int k = 10; k <= 12; ++k) {
        if (!(q.v(k) < 0.0f)) continue;
        Restore_Microabsorption(q, k);
        Write_Screen_Message(" Warning! Some microabsorption parameter < 0");
        Write_Screen_Message(" Program is fixing such parameters to previous values! ");
        runtime::Write(Listing_Unit, "(/,A,/,A)", " ----> Warning! Some microabsorption parameter is negative!",
                       "    Program is fixing such parameters to previous values (s.d. unreliables)");
        break;
    }
    // For a restored slot this shows the previous value beside the shift and deviation computed in
    // this cycle, so the listed shift is not contained in the listed value.
    Listing(o, "(/,A,/,3(1X,3F12.5,/))", " => Microabsorption parameters ==> ", q.triples(10, 12));
}

void Instrument_Lines(const Slots& q, const Outputs& o) {
    // MORE acts as two flags: 1 and 3 bring in microabsorption here, while 2 and 3 bring in the
    // additional background profiles in the main loop.
    const bool more = q.p.MORE == 1 || q.p.MORE == 3;
    Listing(o, "(/,A,3F10.4)", " => Zero-point: ", q.triples(1, 1));
    if (q.refined(9)) Listing(o, "(A,3F10.6)", " => Refined wavelength: ", q.triples(9, 9));
    if (q.refined(13)) Listing(o, "(A,3F10.6)", " => Refined ratio(Lamba2/Lambda1): ", q.triples(13, 13));
    if (more) Microabsorption(q, o);
    Summary(o, "(/,A,2F10.4)", " => Zero-point: ", q.pairs(1, 1));
    if (q.refined(9)) Summary(o, "(A,2F10.6)", " => Refined wavelength: ", q.pairs(9, 9));
    if (q.refined(13)) Summary(o, "(A,2F10.6)", " => Refined ratio(Lamba2/Lambda1): ", q.pairs(13, 13));
    if (more) Summary(o, "(/,A,/,3(29X,2F12.5,/))", " => Microabsorption parameters ==> ", q.pairs(10, 12));
    Rpa(o, "(A,2F10.5)", "ZERO ", q.pairs(1, 1));
    if (q.refined(9)) Rpa(o, "(A,2F10.5)", "LAMB ", q.pairs(9, 9));
    // One record holds all three parameters, each value followed by its deviation, six numbers in
    // all.
    if (more) Rpa(o, "(A,6F10.5)", "MICR ", q.pairs(10, 12));
}

// Writes two records, the six values under the given key and then their deviations under SIGM, for
// slots first to first + 5.
void Six_Coefficient_Rpa(const Slots& q, const Outputs& o, std::string_view key, int first) {
    Rpa(o, "(A,6E12.4)", key, q.values(first, first + 5));
    Rpa(o, "(A,6E12.4)", "SIGM ", q.sigmas(first, first + 5));
}

void Background_Lines(const Slots& q, const Outputs& o) {
    const Pattern_Record& p = q.p;
    if (p.Background_Refined) {
        constexpr std::string_view head = " => Background Parameters (linear interpolation)  ==>";
        // The interpolated background starts at slot 14, so 20 points end at slot 33. The cap
        // keeps a larger Nba from running on into slots beyond the background points.
        const int last = 13 + std::min(p.Nba, Max_Background_Points);
        Listing(o, "(A,/,1(5X,3E15.6))", head, q.triples(14, last));
        Summary(o, "(A,/,1(29X,2E15.6))", head, q.pairs(14, last));
    }
    // Nba has two readings: a negative Nba_Sign makes it the code of a background model, otherwise
    // it is not taken as one. Nba 4 thus selects the cosine series only with a negative sign. Nba
    // 0 takes the polynomial branch whatever the sign.
    const bool model = p.Nba_Sign < 0;
    if (p.Nba == 0 || (model && (p.Nba == 1 || p.Nba == 3))) {
        constexpr std::string_view head = " => Background Polynomial Parameters ==>";
        Listing(o, "(A,/,1(5X,3E12.5))", head, q.triples(14, 19));
        if (p.Nba == 3) Listing(o, "(5X,3E12.5)", q.triples(20, 25));
        Summary(o, "(A,/,1(29X,2E12.5))", head, q.pairs(14, 19));
        if (p.Nba == 3) Summary(o, "(29X,2E12.5)", q.pairs(20, 25));
        Summary(o, "(A)", " ");
        Six_Coefficient_Rpa(q, o, "BACK ", 14);
        if (p.Nba == 3) {
            Rpa(o, "(A,12E12.4)", "BACK ", q.pairs(20, 25));
            Rpa(o, "(A,12E12.4)", "SIGM ", q.sigmas(20, 25));
        }
        if (p.Nba == 1) {
            std::vector<float> rows;
            std::vector<float> summary_rows;
            // Each row joins two slots six apart, Bc from 26 to 31 and d from 32 to 37. For i = 2
            // these are slots 28 and 34. The parameter file keeps the two sets apart, under BACQ
            // and BACD.
            for (int i = 0; i <= 5; ++i) {
                rows.insert(rows.end(), {q.v(26 + i), q.s(26 + i), q.e(26 + i), q.v(32 + i), q.s(32 + i), q.e(32 + i)});
                summary_rows.insert(summary_rows.end(), {q.v(26 + i), q.e(26 + i), q.v(32 + i), q.e(32 + i)});
            }
            Listing(o, "(/,A,/,/,A,/,/,1(3F10.4,2X,3F10.4))", " => Background Debye-Parameters ==>",
                    "     Bc       DBc       SBc           d       Dd        Sd", rows);
            Summary(o, "(/,A,/,/,A,/,/,1(2F10.4,2X,2F10.4))", " => Background Debye-Parameters ==>",
                    "      Bc        SBc            d       Sd", summary_rows);
            Summary(o, "(A)", " ");
            Six_Coefficient_Rpa(q, o, "BACQ ", 26);
            Six_Coefficient_Rpa(q, o, "BACD ", 32);
        }
    } else if (model && (p.Nba == 4 || p.Nba == 5)) {
        const bool cosine = p.Nba == 4;
        // Groups have six coefficients each, so the cosine series covers slots 14 to 31 and the
        // Chebychev series 14 to 37. The first group is written with the heading, which is why the
        // loops below start at 1.
        const int groups = cosine ? 3 : 4;
        Listing(o, "(A,/,1(5X,3E12.5))",
                cosine ? " =>  Cosine Fourier Background Parameters ==>" : " =>  Chebychev Polynomials Background Parameters ==>",
                q.triples(14, 19));
        for (int g = 1; g < groups; ++g) Listing(o, "(5X,3E12.5)", q.triples(14 + 6 * g, 19 + 6 * g));
        Summary(o, "(A,/,1(29X,2E12.5))",
                cosine ? " => Cosine Fourier Background Parameters ==>" : " => Chebychev Polynomials Background Parameters ==>",
                q.pairs(14, 19));
        for (int g = 1; g < groups; ++g) Summary(o, "(29X,2E12.5)", q.pairs(14 + 6 * g, 19 + 6 * g));
        Summary(o, "(A)", " ");
        Six_Coefficient_Rpa(q, o, "BACK ", 14);
        Six_Coefficient_Rpa(q, o, "BACK ", 20);
    }
}

void Additional_Profiles(const Slots& q, const Outputs& o) {
    // The clamp keeps the slot range valid for any profile count. Two profiles read slots 291 and
    // 292; a count of 0 gives the range 291 to 290, which is empty.
    const int count = std::clamp(q.p.N_Background_Profiles, 0, Max_Background_Profiles);
    constexpr std::string_view head = " => Additional background coefficients (linear combination of user-given profiles)";
    Listing(o, "(A,/,1(5X,3F15.6))", head, q.triples(291, 290 + count));
    Summary(o, "(A,/,1(29X,2F15.6))", head, q.pairs(291, 290 + count));
}

void Transformed_File_Background(const Slots& q, const Outputs& o) {
    Pattern_Record& p = q.p;
    // A refined slot 16 outside -0.1 to 0.1, or slot 17 outside -3 to 3, is set to 0 rather than
    // back to its previous value: -0.12 in slot 16 becomes 0, while 0.08 stays. This happens
    // before any line is written, so the outputs show the 0 with its marking deviation. Unrefined
    // slots are left alone.
    if (q.refined(16) && std::fabs(q.v(16)) > 0.1f) {
        p.Pattern_Value[15] = 0.0f;
        q.work.Cycle_Sigmas[15] = Reset_Sigma;
    }
    if (q.refined(17) && std::fabs(q.v(17)) > 3.0f) {
        p.Pattern_Value[16] = 0.0f;
        q.work.Cycle_Sigmas[16] = Reset_Sigma;
    }
    Listing(o, "(/,A,/,1(10X,3F16.6))", " => Background transforming coefficients ==>", q.triples(14, 17));
    Summary(o, "(/,A,/,/,A,/,/,4(F14.5),/,4(F14.5))", " => Background transforming coefficients  ==>",
            "         a/Sa          b/Sb          c/Sc          d/Sd ", q.values(14, 17), q.sigmas(14, 17));
    Summary(o, "(A)", " ");
    Rpa(o, "(A,6E12.4)", "BACT ", q.values(14, 17));
    Rpa(o, "(A,6E12.4)", "SIGM ", q.sigmas(14, 17));
}

// Uni decides what slots 2 and 3 mean: time-of-flight constants, energy constants, or the cosine
// and sine displacement terms of an angle pattern. The effective constants are updated even when
// every output is off.
void Calibration_Lines(const Slots& q, const Outputs& o) {
    Pattern_Record& p = q.p;
    if (p.Uni == 1) {
        Listing(o, "(/,A,3F10.2)", " => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):", q.triples(2, 2));
        Listing(o, "(A,3F10.2)", " => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):", q.triples(3, 3));
        Summary(o, "(/,A,2F10.2)", " => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):", q.pairs(2, 2));
        Summary(o, "(A,2F10.2)", " => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):", q.pairs(3, 3));
        // The slot holds an increment to the starting constant, not the constant itself. With
        // Dtt1_i 5000 and slot 2 at 1.5 the effective value is 5001.5. It is formed anew from the
        // starting constant, so repeated cycles do not add the increment twice.
        p.Dtt1_Effective = p.Dtt1_i + q.v(2);
        p.Dtt2_Effective = p.Dtt2_i + q.v(3);
        // Profile 10 uses slots 4 to 8 as well, in the order of the texts below. Only slots 5 and
        // 6 have a starting constant to be added to.
        if (p.Npr == 10) {
            static constexpr std::string_view texts[5] = {
                " => T.O.F.- Zero-Thermal component      :", " => T.O.F.- dtt1t(    TOFo=dtt1t*dsp   ):",
                " => T.O.F.- dtt2t(TOF= TOFo - dtt2t/dsp):", " => T.O.F.- X-cross-over (in 1/dsp)     :",
                " => T.O.F.- Width of cross-over in  dsp :"};
            for (int i = 0; i < 5; ++i) Listing(o, "(A,3F10.4)", texts[i], q.triples(4 + i, 4 + i));
            for (int i = 0; i < 5; ++i) Summary(o, "(A,2F10.4)", texts[i], q.pairs(4 + i, 4 + i));
            p.Dtt1t_Effective = p.Dtt1t_i + q.v(5);
            p.Dtt2t_Effective = p.Dtt2t_i + q.v(6);
        }
    } else if (p.Uni == 2) {
        Listing(o, "(/,A,3F12.5)", " => Energy-StE1 (       Eo=StE1*s       ):", q.triples(2, 2));
        Listing(o, "(A,3F12.5)", " => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):", q.triples(3, 3));
        Summary(o, "(/,A,2F12.5)", " => Energy-StE1 (       Eo=StE1*s       ):", q.pairs(2, 2));
        Summary(o, "(A,2F12.5)", " => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):", q.pairs(3, 3));
        p.Dtt1_Effective = p.Dtt1_i + q.v(2);
        p.Dtt2_Effective = p.Dtt2_i + q.v(3);
    } else {
        // The same switch makes the phase contribution file multiply slot 2 by cos(2theta) instead
        // of cos(theta), so the label has to follow it.
        const std::string_view first =
            p.Job_Ilo_Switch ? " => Cos(2theta)-shift parameter : " : " => Cos( theta)-shift parameter : ";
        Listing(o, "(/,A,3F8.4)", first, q.triples(2, 2));
        Listing(o, "(A,3F8.4)", " => Sin(2theta)-shift parameter : ", q.triples(3, 3));
        Summary(o, "(A,2F8.4)", first, q.pairs(2, 2));
        Summary(o, "(A,2F8.4)", " => Sin(2theta)-shift parameter : ", q.pairs(3, 3));
    }
}

}  // namespace

// The reference points into the job's own work arrays, so its contents change at the next pattern
// treated. Patterns that are passed over leave them untouched, and deviations marked by a
// background reset are included.
const Pattern_Globals_Work& Last_Pattern_Globals(const Refinement_Job& job) { return job.Cycle_Work.Pattern_Globals; }

void Write_Pattern_Global_Results(Refinement_Job& job, int c, bool listing, bool final, int& out_of_limits,
                                  std::span<Logical_Flag> stored_this_cycle, std::span<const std::string> fit_labels) {
    // The final flag alone switches the summary on; the parameter file also needs Rpa above 0.
    const Outputs o{listing, final, final && job.Job.Rpa > 0};
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    for (int n = 1; n <= patterns; ++n) {
        Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
        // An inactive pattern, or one with Int set that is not a Laue pattern, is passed over
        // before the shift step, so its slots stay unchanged and it gets no heading.
        if (p.Pattern_Flag == 0 || (p.Int && p.Uni != Laue_Uni)) continue;
        Shift_Pattern_Slots(job, p, out_of_limits, stored_this_cycle);
        const Slots q{p, job.Cycle_Work.Pattern_Globals};
        Listing(o, "(/,A,I3,/)", " ==> GLOBAL PARAMETERS FOR PATTERN#", n);
        Summary(o, "(/,A,I3,/)", " ==> GLOBAL PARAMETERS FOR PATTERN#", n);
        if (p.Uni == Laue_Uni) {
            Laue_Steps(q, o);
            continue;
        }
        // From here the order matters: wavelengths are updated from the shifted slots, and each
        // later step corrects its slots before writing them.
        Update_Wavelength(q);
        Instrument_Lines(q, o);
        Background_Lines(q, o);
        if (p.MORE == 2 || p.MORE == 3) Additional_Profiles(q, o);
        // Nba 1 with a positive sign means the transformed background, whereas with a negative
        // sign it is the Debye model already written by Background_Lines, so the two never both
        // apply.
        if (p.Nba == 1 && p.Nba_Sign > 0) Transformed_File_Background(q, o);
        Calibration_Lines(q, o);
        Refinement_Setup::Write_Pattern_R_Factors(job, n, listing, final, c, fit_labels);
    }
}

}  // namespace Refinement_Cycle
