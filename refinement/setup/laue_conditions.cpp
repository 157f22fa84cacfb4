// Laue pattern conditions. The model coefficients of a Laue pattern sit in the pattern's
// global parameter places (values Pattern_Value, codes Pattern_Code, 1-based places):
// 1-12 detector efficiency, 13-16 exponential absorption (13-18 pseudo-spherical), 17-28 and
// 29-40 the absorption Chebychev coefficients of the horizontal and vertical variables,
// 41-100 the incident-spectrum Chebychev coefficients, 41-40+N the fluxes of a histogram of N
// points whose wavelengths are the pattern's background positions.
#include "refinement/setup/laue_conditions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/rcf_laue.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Connected only while Read_Incident_Spectrum_Histogram collects the lines; it is closed before
// they are interpreted.
constexpr int Histogram_Unit = 12;
// A 1-based place, so the first flux or spectrum coefficient sits at index 40 of Pattern_Value and
// Pattern_Code.
constexpr int First_Flux_Place = 41;

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

// Six values of places first..first+5 (1-based), then their six codes.
void Six_Values(const Pattern_Record& p, int first) {
    // Place 17 starts at index 16 and the line runs to index 21; the caller must pass a first
    // place with five more behind it.
    const std::size_t i = std::size_t(first - 1);
    const auto& v = p.Pattern_Value;
    runtime::Write(Listing_Unit, "(6f12.5)", v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]);
}
void Six_Codes(const Pattern_Record& p, int first) {
    const std::size_t i = std::size_t(first - 1);
    const auto& c = p.Pattern_Code;
    runtime::Write(Listing_Unit, "(6f12.2)", c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
}

// Expects text already trimmed on the left. Blank lines, "!" comments and headings starting with
// XY or TIT in either case are passed over silently, whereas other lines without two numbers are
// reported by the reader.
bool Skipped_Line(std::string_view left) {
    if (left.empty()) return true;
    if (left.front() == '!') return true;
    const std::string head = LTMD_Text_Utilities::Upper_Case_Copy(std::string(left.substr(0, 3)));
    return head.rfind("XY", 0) == 0 || head == "TIT";
}

// Room for `rows` points in every column; what the table holds is kept.
void Ensure_Rows(Refinement_Job& job, int rows) {
    // The table only grows. Each pattern owns one column of Rows entries in a flat vector, so a
    // new row count moves every column but the first and the points must be copied one by one
    // instead of resizing the vectors.
    auto& t = job.Incident_Spectrum_Histogram;
    if (t.Allocated() && t.Rows >= rows) return;
    const int old_rows = t.Rows;
    std::vector<float> w(std::size_t(rows) * Max_Patterns, 0.0f), f(w.size(), 0.0f);
    // A table not yet allocated has nothing to copy, and only the points in use are carried over;
    // the remaining entries stay 0.
    for (int k = 1; k <= Max_Patterns && t.Allocated(); ++k)
        for (int j = 1; j <= std::min(old_rows, t.Points[std::size_t(k - 1)]); ++j) {
            // Point 2 of pattern 3 lies at index 1 + 2 * 100 = 201 with 100 rows and at 1 + 2 *
            // 500 = 1001 with 500.
            const std::size_t to = std::size_t(j - 1) + std::size_t(rows) * std::size_t(k - 1);
            w[to] = t.Wavelength_At(j, k);
            f[to] = t.Flux_At(j, k);
        }
    // The table is switched to the new layout only here, after the copy, because the loop above
    // still reads the old values through it.
    t.Rows = rows;
    t.Wavelength = std::move(w);
    t.Flux = std::move(f);
}

// Besides listing the model this may change the pattern: a histogram, from a file (2) or from the
// control values (3 and above), sets the wavelength range. For 0 and 1 the record is left as it
// is.
void Incident_Spectrum(Refinement_Job& job, int n, Pattern_Record& p) {
    if (p.Inc_Spect == 0) {
        Listing("");
        Listing(" => Incident spectrum assumed to be constant and equal to 1.0 for all wavelegths");
    } else if (p.Inc_Spect == 1) {
        Listing("");
        Listing(" => Modelling of incident spectrum with exponential of Chebychev polynomials");
        Listing("           Lambda_min          Lambda_max         Lambda_norm  (in angstroms)");
        runtime::Write(Listing_Unit, "(3f20.5)", p.Lambda_min, p.Lambda_max, p.Lambda_norm);
        Listing(" -> Chebychev coefficients and refinement codes:  ");
        // Ten rows of six cover all sixty coefficients: row 0 lists places 41-46 and row 9 places
        // 95-100.
        for (int row = 0; row < 10; ++row) {
            Six_Values(p, First_Flux_Place + 6 * row);
            Six_Codes(p, First_Flux_Place + 6 * row);
        }
    } else if (p.Inc_Spect == 2) {
        // Must run before the listing lines below, which print the point count and the wavelength
        // range that it sets.
        Read_Incident_Spectrum_Histogram(job, n);
        Listing("");
        Listing(" => Modelling of incident spectrum with FIXED Histogram");
        Listing("    The histogram is stored in file: " + std::string(Trim_Blanks(p.Histogram_File_Name)));
        runtime::Write(Listing_Unit, "(a,i5,2(a,f10.5),a)", "    It contains ",
                       job.Incident_Spectrum_Histogram.Points[std::size_t(n - 1)], " points between Lambda_min =",
                       p.Lambda_min, " and lambda_max =", p.Lambda_max, " angstroms");
    } else if (p.Inc_Spect >= 3) {
        // From 3 upwards Inc_Spect is itself the number of points, capped at the reader's maximum.
        // A value of 20 lists the fluxes at places 41-60.
        const int points = std::min(p.Inc_Spect, RCF_Reader::Max_Histogram_Points);
        Listing("");
        Listing("=> Histogram coefficients for interpolating the incident spectrum ");
        Listing("    Wavelength       Flux             Code ");
        for (int j = 1; j <= points; ++j) {
            // Turns point j into a 0-based index: point 1 gives 40 and point 20 gives 59.
            const std::size_t place = std::size_t(First_Flux_Place - 1 + j - 1);
            runtime::Write(Listing_Unit, "(2f15.5,f15.2)", p.Background_Position[std::size_t(j - 1)],
                           p.Pattern_Value[place], p.Pattern_Code[place]);
        }
        // The ends of the range are simply the first and last positions. Nothing is sorted here,
        // unlike the histogram read from a file, so the positions have to come in rising order.
        p.Lambda_min = p.Background_Position[0];
        p.Lambda_max = p.Background_Position[std::size_t(points - 1)];
        p.Lambda_norm = 0.5f * (p.Lambda_min + p.Lambda_max);
    }
}

void Absorption(const Pattern_Record& p) {
    if (p.Abs_Model == 0) {
        Listing("");
        Listing(" => No absorption correction (Transmission factor A=1)");
    } else if (p.Abs_Model == 1) {
        // The exponential model uses places 13-40: four coefficients, then twelve for each of the
        // two variables, printed as two lines of six with their codes.
        const auto& v = p.Pattern_Value;
        const auto& c = p.Pattern_Code;
        Listing("!");
        Listing(" => Coefficients for modelling the absorption correction");
        Listing(" -> A, B, C, D coefficients (exponential) and codes");
        runtime::Write(Listing_Unit, "(4f12.5)", v[12], v[13], v[14], v[15]);
        runtime::Write(Listing_Unit, "(4f12.2)", c[12], c[13], c[14], c[15]);
        Listing(" -> Absorption Chebychev coefficients for horizontal variable ");
        for (int first : {17, 23}) {
            Six_Values(p, first);
            Six_Codes(p, first);
        }
        Listing(" -> Absorption Chebychev coefficients for vertical variable ");
        for (int first : {29, 35}) {
            Six_Values(p, first);
            Six_Codes(p, first);
        }
        Listing("");
    } else if (p.Abs_Model == 2) {
        Listing("");
        Listing(" =>  Absorption Coefficients for pseudo-spherical correction ");
        // These are places 13-18, which the exponential model fills with A to D and its first two
        // horizontal coefficients. Abs_Model therefore decides what the values mean, and the two
        // models cannot be held side by side.
        Six_Values(p, 13);
        Six_Codes(p, 13);
    }
}

void Detector_Efficiency(const Pattern_Record& p) {
    if (p.Det_Eff == 0) {
        Listing("");
        Listing(" => No Efficiency correction (just use 1/cos(Nu))");
    } else if (p.Det_Eff == 1) {
        Listing("");
        Listing(" => Detector Efficiency correction coefficients and codes");
        // Concerns place 1 alone, the first number of the line that follows; for other values of
        // Job the same twelve places are listed without this remark.
        if (p.Job == 0 || p.Job == 2) Listing(" -> The First coefficient is the synchrotron polarisation: rho ");
        Six_Values(p, 1);
        Six_Codes(p, 1);
        Six_Values(p, 7);
        Six_Codes(p, 7);
    }
}

}  // namespace

// Assigning an empty table drops the histograms of all patterns at once, not just one. The
// wavelength limits already copied into the pattern records remain.
void Free_Incident_Spectrum_Histogram(Refinement_Job& job) { job.Incident_Spectrum_Histogram = Incident_Spectrum_Histogram_Table{}; }

bool Write_Pattern_Banner(const Refinement_Job& job, int n) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    // An integrated-intensity pattern gets a banner only when Uni is 10; the result tells the
    // caller whether it was written.
    if (p.Int && p.Uni != 10) return false;
    Listing("");
    Listing(" =>--------------------------->");
    runtime::Write(Listing_Unit, "(a,i3)", " =>------->  PATTERN number:", n);
    Listing(" =>--------------------------->");
    return true;
}

// Works in two passes: all lines are collected first, so that the table can be sized, and then
// each is turned into a point. The accepted points replace the pattern's earlier histogram and are
// put in order of wavelength before the range is taken from them.
void Read_Incident_Spectrum_Histogram(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::string name(Trim_Blanks(p.Histogram_File_Name));
    const runtime::Open_Options read_old{runtime::Status::Old, runtime::Access::Read};
    // An empty name is refused before any attempt to open it. On this path neither the table nor
    // the pattern's wavelength range has been touched.
    if (name.empty() || !runtime::Open(Histogram_Unit, name, read_old).ok()) {
        Show_Stop_Warning(" Input-output error opening the histogram file: " + runtime::Input_Open_Failure(name), 1);
        return;
    }
    std::vector<std::string> lines;
    for (std::string line; runtime::Read_Line(Histogram_Unit, line).ok();) lines.push_back(line);
    runtime::Close(Histogram_Unit);

    // Sized by the counted lines, so the points of any file fit.
    Ensure_Rows(job, std::max<int>(1, int(lines.size())));
    auto& t = job.Incident_Spectrum_Histogram;
    int points = 0;
    for (const std::string& line : lines) {
        const std::string_view left = Trim_Left(Trim_Right(line));
        if (Skipped_Line(left)) continue;
        float wavelength = 0.0f, flux = 0.0f;
        // An item left out between separators can read without error and leave its variable at 0.
        // The flags tell such a gap from a written 0, which is accepted as a flux.
        std::vector<bool> nulls;
        // A number single precision cannot hold (read as infinity), or not a number, is no point.
        if (!runtime::Read_List_Nulls(left, nulls, wavelength, flux).ok() || nulls[0] || nulls[1] ||
            !std::isfinite(wavelength) || !std::isfinite(flux)) {
            Write_Screen_Message(" => Line of the histogram file " + name + " without wavelength and flux left out: " +
                                 std::string(left));
            continue;
        }
        // Counted only once a line is accepted, so the points fill rows 1 to points without gaps
        // whatever was skipped between them.
        ++points;
        t.Wavelength_At(points, n) = wavelength;
        t.Flux_At(points, n) = flux;
    }
    // Stored even when it is 0, so a file without points does not leave the count of an earlier
    // histogram standing.
    t.Points[std::size_t(n - 1)] = points;
    // The flux is interpolated in a table of rising wavelength: a file listed from the longest
    // wavelength down (or in any order) gives the same spectrum and the same range once ordered.
    if (points > 1) {
        // Wavelength and flux are sorted as pairs so that each flux stays with its wavelength.
        // Equal wavelengths are all kept, and the stable sort leaves them in file order.
        std::vector<std::pair<float, float>> table(static_cast<std::size_t>(points));
        for (int i = 1; i <= points; ++i) table[std::size_t(i - 1)] = {t.Wavelength_At(i, n), t.Flux_At(i, n)};
        std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 1; i <= points; ++i) {
            t.Wavelength_At(i, n) = table[std::size_t(i - 1)].first;
            t.Flux_At(i, n) = table[std::size_t(i - 1)].second;
        }
    }
    // Without a point there is no first or last row to take the range from, so the earlier limits
    // are left alone.
    if (points == 0) {
        Show_Stop_Warning(" The histogram file " + name + " gives no wavelength and flux", 1);
        return;
    }
    // Relies on the sort above: wavelengths listed as 3.0, 1.0, 2.0 give a minimum of 1.0, a
    // maximum of 3.0 and a midpoint of 2.0.
    p.Lambda_min = t.Wavelength_At(1, n);
    p.Lambda_max = t.Wavelength_At(points, n);
    p.Lambda_norm = 0.5f * (p.Lambda_min + p.Lambda_max);
}

void Write_Laue_Conditions(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    Listing("");
    runtime::Write(Listing_Unit, "(a,i4)", " => Number of Integrated intensity files to be read: ", p.Laue_Sets);
    // The second bound stops at the rows of the name table, so a Laue_Sets larger than that lists
    // only the names there is room for.
    for (int j = 1; j <= p.Laue_Sets && j <= job.Laue_File_Names.Rows; ++j)
        runtime::Write(Listing_Unit, "(a,i4,a)", "      -> File #", j,
                       ":" + std::string(Trim_Blanks(job.Laue_File_Names.At(j, n))));
    Listing("");
    // For a Laue pattern Thmin and Thmax hold limits in sin(theta)/lambda, not angles.
    runtime::Write(Listing_Unit, "(a,2f9.5,a)",
                   " => Calculated intensities to be generated in the sinTheta/Lambda range: ", p.Thmin, p.Thmax,
                   " reciprocal angstroms");
    runtime::Write(Listing_Unit, "(a,f9.5,a)", " => The width for indexing is Delta(sinTheta/Lambda): ",
                   p.Delta_SinT_Lamb, " reciprocal angstroms");
    // The only one of the three calls that can change the pattern, or stop on a histogram file;
    // the other two take it as const and just list it.
    Incident_Spectrum(job, n, p);
    Absorption(p);
    Detector_Efficiency(p);
}

}  // namespace Refinement_Setup
