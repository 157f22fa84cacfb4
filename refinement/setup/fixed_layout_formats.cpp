// Observed patterns in the fixed-column layouts of particular diffractometers: the 400-point
// scan (INSTR 2), the scan header with counter pairs (INSTR 3), the file with two monitors and
// an end marker (INSTR 6) and the abscissa, intensity and sigma triplets (INSTR 7).
#include "refinement/setup/fixed_layout_formats.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {
namespace {

using Refinement_Model::Pattern_Record;

constexpr std::size_t Heading_Length = 132;
constexpr int Title_Length = 72;  // the title and the text of the points line (INSTR 3, 7)

Pattern_Record& Pattern(Refinement_Model::Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

void Check(const runtime::Io_Result& r) {
    if (!r.ok()) Stop_On_Intensity_File_Error();
}

template <class... A>
void Check_Finite(const A&... values) {
    if (!(std::isfinite(double(values)) && ...)) Stop_On_Intensity_File_Error();
}

template <std::size_t G>
void Check_Finite_All(const float (&values)[G]) {
    for (float v : values) Check_Finite(v);
}

// A line of ten (counter, intensity) pairs into rows first, first+1, ... of the pattern, the
// rows at or beyond `end` left alone.
void Store_Counter_Pairs(const int (&c)[10], const float (&v)[10], long long first, long long end,
                         std::span<int> iww, std::span<float> y) {
    for (int i = 0; i < 10 && first + i < end; ++i) {
        iww[std::size_t(first + i)] = c[i];
        y[std::size_t(first + i)] = v[i];
    }
}

// INSTR 2: date, title, IO and run number, two text lines, then 40 lines of an angle and 10
// intensities.
void Read_400_Point_Scan(Refinement_Model::Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    constexpr int Points = 400;
    Check_Point_Limit(job, Points);

    runtime::Write(Listing_Unit, "(A)", "  -> Parameters from *.dat file:");
    std::string date, title, text1, text2;
    Check(runtime::Read(Data_File_Unit, "(A80)", runtime::Fixed(date, 80)));
    runtime::Write(Listing_Unit, "(/,A,A80)", "=> Date of experiment: ", runtime::Fixed(date, 80));
    Check(runtime::Read(Data_File_Unit, "(A80)", runtime::Fixed(title, 80)));
    int io = 0, numor = 0;
    Check(runtime::Read_List(Data_File_Unit, io, numor));
    p.Numor = numor;
    Observed_Reader(job).Bank_Number = 1;
    // No temperature in this format: the run number takes its place in the records.
    p.Sample_Temperature = float(numor);
    Write_Datt_Record(job, n);
    runtime::Write(Summary_Unit, "(A,I6,F8.2)", " -> Numor & Tsample: ", p.Numor, p.Sample_Temperature);
    Check(runtime::Read(Data_File_Unit, "(A80)", runtime::Fixed(text1, 80)));
    Check(runtime::Read(Data_File_Unit, "(A80)", runtime::Fixed(text2, 80)));
    runtime::Write(Listing_Unit, "(A,I7,A,A,/,A,A,/,A,A,A,I5)", " => Numor: ", p.Numor, " Title of experiment: ",
                   runtime::Fixed(title, 80), "           ", runtime::Fixed(text1, 80), "           ",
                   runtime::Fixed(text2, 80), "IO: ", io);

    // Each of the 40 lines: the angle of its first point (seven columns), then its ten
    // intensities (six columns each). The start angle is that of line 1; the later lines'
    // angles follow from the step and are not used.
    float theta0 = 0.0f;
    float v[10] = {};
    for (int k = 1; k <= 40; ++k) {
        float angle = 0.0f;
        Check(runtime::Read(Data_File_Unit, "(F7.3,10F6.0)", angle, v));
        Check_Finite_All(v);
        if (k == 1) {
            Check_Finite(angle);
            theta0 = angle;
        }
        std::copy_n(v, 10, y.begin() + 10 * (k - 1));
    }

    p.Thmin = 2.0f * theta0;
    p.Step = 0.2f;
    p.NPTS = Points;
    p.Thmax = 2.0f * theta0 + 79.8f;
    y[0] = y[1];
    y[Points - 1] = y[Points - 2];
    std::copy_n(y.begin(), Points, var.begin());
    Fill_Regular_Abscissae(job, n);
}

// INSTR 3: Nset, texts and title, index and run number, the scan line, NPTS with a text, then
// lines of ten (counters, intensity) pairs and a last line with the bank number.
void Read_Scan_Header_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<int> iww = job.Pattern_Point_Arrays.IWW.Column(n - 1);

    runtime::Write(Listing_Unit, "(A)", "  -> Parameters from *.dat file:");
    int nset = 0;
    Check(runtime::Read(Data_File_Unit, "(I5)", nset));
    runtime::Write(Listing_Unit, "(A,I5)", "     Nset:", nset);
    std::string text18, text10, title;
    Check(runtime::Read(Data_File_Unit, "(1X,A18,A10,A)", runtime::Fixed(text18, 18), runtime::Fixed(text10, 10),
                        runtime::Fixed(title, Title_Length)));
    runtime::Write(Listing_Unit, "(A18,1X,A10,1X,A72)", runtime::Fixed(text18, 18), runtime::Fixed(text10, 10),
                   runtime::Fixed(title, Title_Length));
    int index = 0, numor = 0;
    Check(runtime::Read_List(Data_File_Unit, index, numor));
    runtime::Write(Listing_Unit, "(3I8)", index, numor);
    p.Numor = numor;

    float c1 = 0.0f, c2 = 0.0f;
    float g[10] = {};
    Check(runtime::Read(Data_File_Unit, "(F13.0,F9.0,1X,10(F8.3,1X))", c1, c2, g));
    Check_Finite(c1, c2);
    Check_Finite_All(g);
    runtime::Write(Listing_Unit, "(F13.0,F9.0,1X,10(F8.3,1X))", c1, c2, g);
    p.Thmin = g[0];
    p.Step = g[6];
    p.Sample_Temperature = g[9];

    int npts = 0;
    Check(runtime::Read(Data_File_Unit, "(I4,A)", npts, runtime::Fixed(title, Title_Length)));
    runtime::Write(Listing_Unit, "(I4,1X,A)", npts, runtime::Fixed(title, Title_Length));
    if (npts < 1) Stop_On_Intensity_File_Error();
    Check_Point_Limit(job, npts);
    p.NPTS = npts;

    runtime::Write(Listing_Unit, "(A,I6,F8.4)", " -> Numor & Tsample: ", p.Numor, p.Sample_Temperature);
    if (job.Job.Rpa >= 1)
        runtime::Write(Parameter_File_Unit, "(A,I8,I4,F12.2,7F8.3,A)", "DATT ", p.Numor, 1, p.Sample_Temperature, g[7],
                       g[8], g[1], g[2], g[3], g[4], g[5], runtime::Fixed(title, Title_Length));
    runtime::Write(Summary_Unit, "(A,I6,F8.2)", " => Numor & Tsample: ", p.Numor, p.Sample_Temperature);

    // The nearest whole number of lines; the pairs of a last line beyond NPTS are not points.
    const int lines = int(std::lround(double(npts) / 10.0));
    runtime::Write(Listing_Unit, "(A,I5,/)", " => Number of data lines: ", lines);
    p.Thmax = float(npts - 1) * p.Step + p.Thmin;
    const std::size_t m = std::size_t(npts);
    for (int k = 0; k < lines; ++k) {
        int c[10] = {};
        float v[10] = {};
        Check(Read_Interleaved(Data_File_Unit, "(10(I2,F8.0))", c, v));
        Check_Finite_All(v);
        Store_Counter_Pairs(c, v, 10LL * k, npts, iww, y);
    }
    // NPTS not a whole number of lines and rounded down (91 to 94 in nine lines): the file holds
    // no value for the last points. The pattern keeps the points the lines gave; the others
    // would be made-up intensities weighing on the fit. Their rows are left empty.
    std::size_t kept = m;
    if (10 * std::size_t(lines) < m) {
        kept = 10 * std::size_t(lines);
        for (std::size_t i = kept; i < m; ++i) {
            y[i] = 0.0f;
            var[i] = 0.0f;
            iww[i] = 1;
        }
        Refinement_Model::Write_Screen_Message(" => INSTR 3 file: its " + std::to_string(lines) + " data lines hold " +
                                               std::to_string(kept) + " of the " + std::to_string(npts) +
                                               " points announced; the pattern keeps " + std::to_string(kept));
        p.NPTS = int(kept);
        p.Thmax = float(p.NPTS - 1) * p.Step + p.Thmin;
    }
    int bank = 0;
    Check(runtime::Read(Data_File_Unit, "(I10)", bank));
    Observed_Reader(job).Bank_Number = bank;

    for (std::size_t i = 0; i < kept; ++i) {
        if (y[i] <= 1.0e-5f) y[i] = 1.0f;
        if (iww[i] < 1) iww[i] = 1;
        var[i] = y[i] / float(iww[i]);
    }
    Fill_Regular_Abscissae(job, n);
}

// INSTR 6: title, step, start, two monitors, then lines of ten (counters, intensity) pairs up
// to the line that starts with the intensity -1000.
void Read_Monitor_Marker_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<int> iww = job.Pattern_Point_Arrays.IWW.Column(n - 1);

    runtime::Write(Listing_Unit, "(A,/)", " -> Heading of input data:");
    std::string title;
    Check(runtime::Read_Line(Data_File_Unit, title));
    if (title.size() > Heading_Length) title.resize(Heading_Length);
    Read_Temperature_Keyword(job, title, n);
    runtime::Write(Listing_Unit, "(A,A,/)", "   ->   Title: ", title);
    float step = 0.0f, thmin = 0.0f, m1 = 0.0f, m2 = 0.0f;
    Check(runtime::Read(Data_File_Unit, "(16X,F8.3)", step));
    runtime::Write(Listing_Unit, "(A,F6.3)", "   ->    Step: ", step);
    Check(runtime::Read(Data_File_Unit, "(F8.3)", thmin));
    runtime::Write(Listing_Unit, "(A,F8.3)", "   ->   Thmin: ", thmin);
    Check(runtime::Read(Data_File_Unit, "(2F8.0)", m1, m2));
    Check_Finite(step, thmin, m1, m2);
    // The number of lines comes from the step: a step that is not positive gives none.
    if (!(step > 0.0f)) Stop_On_Intensity_File_Error();
    p.Step = step;
    p.Thmin = thmin;
    if (m2 < 1.0f) {
        m2 = m1;
        p.Variance_Ratio = 1.0f;
    } else {
        p.Variance_Ratio = m1 / m2;
    }
    runtime::Write(Listing_Unit, "(A,2F8.0)", "   -> Monitors: ", m1, m2);

    // Points beyond MaxPOINT are counted, not stored; the pattern then is refused below.
    const double q = 18.0 / double(step);
    const long long lines = q > 2.0e9 ? 2000000000LL : std::llround(q);
    const long long capacity = job.Refinement_Limits.MaxPOINT;
    long long j = 0;
    for (long long k = 0; k < lines; ++k) {
        int c[10] = {};
        float v[10] = {};
        Check(Read_Interleaved(Data_File_Unit, "(10(I2,F6.0))", c, v));
        if (std::fabs(v[0] + 1000.0f) <= 0.001f) break;
        Check_Finite_All(v);
        Store_Counter_Pairs(c, v, j, capacity, iww, y);
        j += 10;
    }
    // The ten points of the last line counted are not part of the pattern.
    const long long npts = j - 10;
    if (npts > capacity) Check_Point_Limit(job, int(std::min<long long>(npts, 2000000000LL)));
    if (npts < 1) Stop_On_Intensity_File_Error();
    p.NPTS = int(npts);
    // The last line's points were stored but are not part of the pattern: they leave their
    // rows as the driver left them, so that nothing outside the pattern (its largest
    // intensity, say) sees them.
    for (long long i = npts; i < std::min(j, capacity); ++i) {
        y[std::size_t(i)] = 0.0f;
        iww[std::size_t(i)] = 1;
    }
    p.Thmax = p.Step * float(p.NPTS - 1) + p.Thmin;
    for (std::size_t i = 0; i < std::size_t(p.NPTS); ++i) {
        if (y[i] <= 1.0e-5f) y[i] = 1.0f;
        if (iww[i] == 0) iww[i] = 1;
        var[i] = Finite_Point_Value(double(y[i]) * p.Variance_Ratio / iww[i], int(i) + 1,
                                    "variance (intensity times the monitor ratio)");
    }
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

// INSTR 7: NPTS, temperature and title, then five (abscissa, intensity, sigma) triplets a line.
void Read_Triplet_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);

    int npts = 0;
    float tsample = 0.0f;
    std::string title;
    Check(runtime::Read(Data_File_Unit, "(I5,1X,F5.0,1X,A72)", npts, tsample, runtime::Fixed(title, Title_Length)));
    Check_Finite(tsample);
    if (npts < 1) Stop_On_Intensity_File_Error();
    Check_Point_Limit(job, npts);
    p.NPTS = npts;
    p.Sample_Temperature = tsample;

    // The triplet block ends quietly at a line that does not read or at the end of the file.
    const std::size_t m = std::size_t(npts);
    std::size_t read = 0;
    // A triplet takes 22 columns; only the triplets the line holds count as points (the blank
    // rest of a short last line would read as points at 0).
    constexpr std::size_t Triplet_Width = 22;
    std::string line;
    while (read < m) {
        float x[5] = {}, v[5] = {}, s[5] = {};
        if (!runtime::Read_Line(Data_File_Unit, line).ok()) break;
        if (!Read_Interleaved_Text(line, "(5(F7.2,1X,F8.1,1X,F5.1))", x, v, s).ok()) break;
        std::size_t given = 0;
        for (std::size_t t = 0; t < 5; ++t)
            if (!LTMD_Text_Utilities::Trim_Blanks(std::string_view(line).substr(std::min(line.size(), t * Triplet_Width), Triplet_Width)).empty())
                given = t + 1;
        const std::size_t k = std::min<std::size_t>(given, m - read);
        bool finite = true;
        for (std::size_t i = 0; i < k; ++i) finite = finite && std::isfinite(x[i]) && std::isfinite(v[i]) && std::isfinite(s[i]);
        if (!finite) break;
        for (std::size_t i = 0; i < k; ++i) {
            txv[read + i] = x[i];
            y[read + i] = v[i];
            var[read + i] = s[i];
        }
        read += k;
        if (given < 5) break;
    }
    // Points the file announced but did not give would take their abscissae from whatever the
    // rows held: such a file is refused.
    if (read < m) {
        runtime::Write(Listing_Unit, "(A,I6,A,I6,A)", " => Only", int(read), " of the", npts,
                       " points announced could be read");
        Stop_On_Intensity_File_Error();
    }

    p.Constant_Step = 0;
    p.Thmin = txv[0];
    p.Step = npts >= 2 ? txv[1] - txv[0] : 0.0f;
    p.Thmax = txv[m - 1];
    float r = 0.0f;
    for (std::size_t i = 0; i < m; ++i) {
        var[i] = Finite_Point_Value(0.5 * var[i] * var[i], int(i) + 1, Sigma_Squared);
        r += var[i] / std::max(y[i], 0.001f);
    }
    p.Variance_Ratio = r / float(npts);
    Write_Datt_Record(job, n);
}

}  // namespace

void Read_Fixed_Layout_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    switch (Pattern(job, n).Ins) {
        case 2: Read_400_Point_Scan(job, n); break;
        case 3: Read_Scan_Header_Pattern(job, n); break;
        case 6: Read_Monitor_Marker_Pattern(job, n); break;
        case 7: Read_Triplet_Pattern(job, n); break;
        default: Refinement_Model::Show_Stop_Warning(" Invalid INSTR parameter ", 1);
    }
}

}  // namespace Refinement_Setup
