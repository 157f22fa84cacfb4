// The R-factor report of a powder pattern. The conventional values are those computed on the
// net intensities (observed minus background) with the true variances of the observations.
#include "refinement/setup/r_factor_report.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
namespace U = Agreement_Undefined;

// Longest line sent to the screen by Write_Screen_Line; the rest is cut off.
constexpr std::size_t Screen_Line_Length = 132;

constexpr std::string_view All_Heading = " ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:";
constexpr std::string_view Bragg_Heading = " ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:";

// This layout and the next serve both the listing and the screen, so a change shows in both.
constexpr std::string_view R_Factor_Layout =
    "(' => R-Factors: ',2G10.3,' Chi2:',G10.3,' DW-Stat.:',F8.4,'   Patt#:',I3)";
constexpr std::string_view Expected_Layout = "(' => Expected :          ',G10.3,26X,F8.4)";
constexpr std::string_view Deviance_Layout = "(' => Deviance :',G10.3,'     Dev*: ',G11.4)";
constexpr std::string_view GoF_Layout = "(' => GoF-index:',G9.2,'     Sqrt(Residual/N)')";
constexpr std::string_view N_P_C_Layout = "(' => N-P+C: ',I5)";
constexpr std::string_view Not_Enough_Points =
    " => W A R N I N G: not enough points: N-P <= 0, Rexp, Chi2, DW-exp, Dev* and the N-sigma of the GoF are undefined";
constexpr std::string_view Sums_Layout =
    "(/,' =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition',/,' ',6G14.4,/)";
constexpr std::string_view Conventional_Layout =
    "(/,' => Conventional Rietveld Rp,Rwp,Re and Chi2: ',3G10.3,G11.4,/,"
    "' => (Values obtained using Ynet, but true sigma(y))',/,' =>  SumYnet, Sum(w Ynet**2): ',2G14.4,/)";
constexpr std::string_view Summary_R_Layout =
    "(' =>  R-factors (not corrected for background) for Pattern:',I3,/,"
    "' => Rp:',G10.3,' Rwp:',G10.3,' Rexp:',F8.2,' Chi2:',G10.3,'  ',A,' refinement')";
constexpr std::string_view Summary_Conventional_Layout =
    "(' => Conventional Rietveld R-factors for Pattern:',I3,/,"
    "' => Rp:',G10.3,' Rwp:',G10.3,' Rexp:',F8.2,' Chi2:',G10.3)";
constexpr std::string_view Summary_Deviance_Layout =
    "(' => Deviance: ',G10.3,'     Dev*  : ',G11.4,/,' => DW-Stat.: ',F9.4,'     DW-exp: ',F10.4)";
constexpr std::string_view Keyword_Layout = "(A,4G11.4)";
// As the layout above, with the signed N - P added as an integer at the end.
constexpr std::string_view Keyword_Count_Layout = "(A,4G11.4,I8)";

// What the report prints of one set of points.
struct Set_Report {
    // A reference, so the conventional values that Fill_Conventional stores after the Set_Report
    // is built still reach the lines written from it.
    Agreement_Set& values;
    int points;              // N or N_B
    int points_less_params;  // N - P, signed
    std::string_view heading;
    std::string_view keywords[3];  // the parameter-file keywords of the set
    // The two sets use different field widths for N-sigma, so each carries its own layout.
    std::string_view n_sigma_layout;
};

// sqrt(Residual/N), N as a real; 0 when there are no points.
float GoF_Index(const Agreement_Set& s, int points) {
    // The division comes before the test on points; in floating point, 0 points give infinity or
    // NaN, which the next line turns into 0. A residual of 450 over 200 points gives sqrt(2.25) =
    // 1.5.
    const float v = std::sqrt(s.Residual / static_cast<float>(points));
    return points > 0 && std::isfinite(v) ? v : 0.0f;
}

// Derives Rexp and Chi2 of the net intensities from sums already in the set. With N_P = 900 and
// SumwYnetSQ = 90000, Rexp is 100 sqrt(0.01) = 10, and an Rwp of 15 then gives Chi2 = 1.5 squared
// = 2.25.
void Fill_Conventional(Agreement_Set& s) {
    Store_Agreement_Value(s, s.Conventional_Rexp, U::Conventional_Rexp, 100.0f * std::sqrt(s.N_P / s.SumwYnetSQ),
                          s.SumwYnetSQ == 0.0f || (s.Undefined & (U::SumwYnetSQ | U::N_P)) != 0);
    // Uses the Rexp stored just above, so the two steps cannot be swapped. When Rexp is 0 the
    // ratio has no meaning, and the condition passed below marks Chi2 as undefined.
    const float ratio = s.Conventional_Rwp / s.Conventional_Rexp;
    // Chi2 is undefined as soon as either of the factors it is built from is.
    Store_Agreement_Value(s, s.Conventional_Chi2, U::Conventional_Chi2, ratio * ratio,
                          s.Conventional_Rexp == 0.0f ||
                              (s.Undefined & (U::Conventional_Rwp | U::Conventional_Rexp)) != 0);
}

// Uses none of the values set by Fill_Conventional, so it may run before it.
void Write_Factor_Lines(int n, const Set_Report& r) {
    const Agreement_Set& s = r.values;
    runtime::Write(Listing_Unit, R_Factor_Layout, s.Rp, s.Rwp, s.Chi2, s.DW_Stat, n);
    runtime::Write(Listing_Unit, Expected_Layout, s.Rexp, s.DW_exp);
    runtime::Write(Listing_Unit, Deviance_Layout, s.Deviance, s.Dev_Star);
    runtime::Write(Listing_Unit, GoF_Layout, GoF_Index(s, r.points));
}

// Takes its own copy of the line, which it can shorten in place.
void Write_Screen_Line(std::string line) {
    if (line.size() > Screen_Line_Length) line.resize(Screen_Line_Length);
    Write_Screen_Message(line);
}

// A value of the set as the parameter file records it: an undefined one (N not above P, no
// points, ...), held as 0, is written as NaN, so that a script reading the file does not take
// it for a perfect fit.
float Recorded(const Agreement_Set& s, float value, std::uint32_t bit) {
    return (s.Undefined & bit) != 0 ? std::numeric_limits<float>::quiet_NaN() : value;
}

// Needs Fill_Conventional to have run for the set. The summary prints the stored values, so an
// undefined factor appears there as 0, while the parameter file gets NaN for it.
void Write_Summary_Factors(const Refinement_Job& job, int n, const Set_Report& r, std::string_view label) {
    const Agreement_Set& s = r.values;
    runtime::Write(Summary_Unit, Summary_R_Layout, n, s.Rp, s.Rwp, s.Rexp, s.Chi2, runtime::Fixed(label, 4));
    runtime::Write(Summary_Unit, Summary_Conventional_Layout, n, s.Conventional_Rp, s.Conventional_Rwp,
                   s.Conventional_Rexp, s.Conventional_Chi2);
    runtime::Write(Summary_Unit, Summary_Deviance_Layout, s.Deviance, s.Dev_Star, s.DW_Stat, s.DW_exp);
    // The parameter file is written only for a positive Rpa; its unit is left alone otherwise.
    if (job.Job.Rpa > 0) {
        runtime::Write(Parameter_File_Unit, Keyword_Layout, r.keywords[0], Recorded(s, s.Rp, U::Rp),
                       Recorded(s, s.Rwp, U::Rwp), Recorded(s, s.Rexp, U::Rexp), Recorded(s, s.Chi2, U::Chi2));
        // The only keyword line that carries N - P, which lets a reader of the file see why values
        // are NaN.
        runtime::Write(Parameter_File_Unit, Keyword_Count_Layout, r.keywords[1],
                       Recorded(s, s.Conventional_Rp, U::Conventional_Rp), Recorded(s, s.Conventional_Rwp, U::Conventional_Rwp),
                       Recorded(s, s.Conventional_Rexp, U::Conventional_Rexp),
                       Recorded(s, s.Conventional_Chi2, U::Conventional_Chi2), r.points_less_params);
        runtime::Write(Parameter_File_Unit, Keyword_Layout, r.keywords[2], Recorded(s, s.Deviance, U::Deviance),
                       Recorded(s, s.Dev_Star, U::Dev_Star), Recorded(s, s.DW_Stat, U::DW_Stat),
                       Recorded(s, s.DW_exp, U::DW_exp));
    }
    // Written to the listing as well as to the summary, so this listing line depends on the
    // caller's summary flag and not on its listing flag.
    for (int unit : {Listing_Unit, Summary_Unit})
        runtime::Write(unit, r.n_sigma_layout, " => N-sigma of the GoF: ", s.N_Sigma_GoF);
}

// Needs Fill_Conventional first. The sums belong to the set, but the condition value belongs to
// the job, so both sets show the same one.
void Write_Sums_And_Conventional(const Refinement_Job& job, const Set_Report& r) {
    const Agreement_Set& s = r.values;
    runtime::Write(Listing_Unit, Sums_Layout, s.SumYdif, s.SumYobs, s.SumYcal, s.SumwYobsSQ, s.Residual,
                   job.Job.Condition_Value);
    runtime::Write(Listing_Unit, Conventional_Layout, s.Conventional_Rp, s.Conventional_Rwp, s.Conventional_Rexp,
                   s.Conventional_Chi2, s.SumYnet, s.SumwYnetSQ);
}

// After N-P+C, a set without more points than parameters says why its statistics are 0.
void Write_N_P_C(const Set_Report& r, bool listing, bool summary) {
    // Pairs each unit with its flag, so that the count and its warning go to exactly the units
    // asked for.
    for (auto [unit, wanted] : {std::pair{Listing_Unit, listing}, std::pair{Summary_Unit, summary}}) {
        if (!wanted) continue;
        runtime::Write(unit, N_P_C_Layout, r.points_less_params);
        // N equal to P counts as too few points as well, since the expected values rest on N - P
        // being positive.
        if (r.points_less_params <= 0) runtime::Write_Line(unit, Not_Enough_Points);
    }
}

}  // namespace

// Each set goes through the same order: factor lines, N-P+C, Fill_Conventional, then the lines
// that print the conventional values. Both flags may be off; the conventional values are still
// stored in the record and the screen lines for all points are still written.
void Write_Pattern_R_Factors(Refinement_Job& job, int n, bool listing, bool summary, int cycle, std::span<const std::string> labels) {
    if (n < 1 || n > Max_Patterns) return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    Pattern_Agreement_Record& record = job.Pattern_Agreement[std::size_t(n - 1)];
    const int parameters = Parameters_Per_Pattern(job);
    // Patterns beyond the end of the labels get an empty one. The view points into the caller's
    // strings, which outlive this call.
    const std::string_view label = std::size_t(n) <= labels.size() ? std::string_view(labels[std::size_t(n - 1)]) : "";

    // N - P is taken with signed integers: 20 points and 25 parameters give -5, which brings the
    // warning in Write_N_P_C.
    const Set_Report all{record.All,  p.Cycle_Points, p.Cycle_Points - parameters, All_Heading,
                         {"RFAR ", "RFAC ", "DEVA "}, "(A,F8.3)"};
    const Set_Report bragg{record.Bragg, p.Cycle_Bragg_Points, p.Cycle_Bragg_Points - parameters, Bragg_Heading,
                           {"RFBR ", "RFBC ", "DEVB "}, "(A,F12.3)"};

    // All non-excluded points.
    const Agreement_Set& a = record.All;
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A,I3,/)", all.heading, n);
        Write_Factor_Lines(n, all);
    }
    // Sent to the screen whatever the two flags say.
    Write_Screen_Line(runtime::Format(R_Factor_Layout, a.Rp, a.Rwp, a.Chi2, a.DW_Stat, n));
    Write_Screen_Line(runtime::Format(Expected_Layout, a.Rexp, a.DW_exp));
    if (summary) runtime::Write(Summary_Unit, "(/,A,I3,/,/,2(A,I3))", all.heading, n, "  => Cycle:", cycle,
                                " => MaxCycle:", job.Job.NCY);
    Write_N_P_C(all, listing, summary);
    // Must come before the conventional lines below, on the listing, the screen and the summary
    // alike; they would otherwise show what the record held before.
    Fill_Conventional(record.All);
    if (listing) Write_Sums_And_Conventional(job, all);
    Write_Screen_Message(" Conventional Rietveld R-factors for Pattern:" + runtime::Format("(I4)", n));
    Write_Screen_Line(runtime::Format("(A,G10.3,A,G10.3,A,F8.2,A,G10.3)", " => Rp:", a.Conventional_Rp, " Rwp:",
                                      a.Conventional_Rwp, " Rexp:", a.Conventional_Rexp,
                                      "                        Chi2:", a.Conventional_Chi2));
    if (summary) Write_Summary_Factors(job, n, all, label);

    // Points with Bragg contributions: listing and summary only.
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A,I3,/)", bragg.heading, n);
        Write_Factor_Lines(n, bragg);
    }
    if (summary) runtime::Write(Summary_Unit, "(/,A,I3,/)", bragg.heading, n);
    Write_N_P_C(bragg, listing, summary);
    // Runs even with both flags off, so the record of the Bragg set is completed as well.
    Fill_Conventional(record.Bragg);
    if (listing) Write_Sums_And_Conventional(job, bragg);
    if (summary) Write_Summary_Factors(job, n, bragg, label);
}

}  // namespace Refinement_Setup
