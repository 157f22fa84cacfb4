/*
 * Reads the lines that a Laue pattern has in place of a wavelength line and stores them in the
 * pattern's record. The control line comes first, and its counts and switches decide which blocks
 * follow: reflection file names, VARY and FIX lines, incident spectrum, absorption and detector
 * efficiency. Values and refinement codes share one numbering of places. The keyword steps run
 * last because the blocks before them may read codes from the file, which would overwrite what the
 * keywords set. A step that fails returns false and ends the reading of the pattern.
 */
#include "refinement/model/rcf_laue.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_head.hpp"
#include "refinement/model/rcf_instrument.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;

namespace {

// Places of the global parameter list (1-based) of a Laue pattern.
constexpr int Efficiency_Places = 12;    // 1 to 12
constexpr int Absorption_Terms = 12;     // 17-28 horizontal, 29-40 vertical
constexpr int First_Flux_Place = 41;     // 41 to 300

std::string i3(int n) { return runtime::Format("(i3)", n); }

void fail(const std::string& line) { Set_RCF_Error(RCF_Reader_Error, {line}); }

// Six values into places first to first + 5.
bool read_six(Refinement_Job& job, Pattern_Record& r, int first, bool codes = false) {
    // Places count from 1 and the arrays from 0, so first = 41 fills elements 40 to 45.
    auto& v = codes ? r.Pattern_Code : r.Pattern_Value;
    const std::size_t i = std::size_t(first - 1);
    return Read_Numbers(job, "ffffff", v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]);
}

// The number of sets must already be checked against the rows of the name table, because j goes
// straight into it as a row. With no sets, no line is read.
bool read_intensity_file_names(Refinement_Job& job, int k, int sets) {
    std::string line;
    for (int j = 1; j <= sets; ++j) {
        if (!Read_Name_Line(job, line, true)) {
            Report_Missing_Line(" Error reading the names of Laue reflections files of pattern " + i3(k));
            return false;
        }
        // The name as it stands, however long: a name cut short could name another file.
        std::string name(Trim_Blanks(line));
        if (name.empty() || !runtime::File_Exists(name)) {
            fail(" The LAUE reflection file: " + name + " does not exist! -> Pattern#" + i3(k));
            return false;
        }
        job.Laue_File_Names.At(j, k) = std::move(name);
    }
    return true;
}

// Lines are passed over until one holds the keyword W_HISTOGRAM. Reaching the end of the file
// without it is an error.
bool read_histogram_file_name(Refinement_Job& job, int k, Pattern_Record& r) {
    std::string line;
    for (;;) {
        if (!Read_Own_Line(job, line).ok()) {
            Report_Missing_Line(" Error reading the name of Flux vs. wavelength histogram file of pattern " + i3(k));
            return false;
        }
        line = std::string(Trim_Blanks(line));
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
        const std::size_t at = line.find("W_HISTOGRAM");
        if (at == std::string::npos) continue;
        // The keyword is 11 characters long, hence at + 11: "W_HISTOGRAM flux.dat" leaves "
        // flux.dat", which is trimmed to "flux.dat".
        r.Histogram_File_Name = std::string(Trim_Blanks(std::string_view(line).substr(at + 11)));
        break;
    }
    if (r.Histogram_File_Name.empty() || !runtime::File_Exists(r.Histogram_File_Name)) {
        fail(" The F(L) histogram file: " + r.Histogram_File_Name + " does not exist! -> Pattern#" + i3(k));
        return false;
    }
    return true;
}

// Inc_Spect picks the form: 0 has no lines, 1 has a wavelength line and ten lines of six
// coefficients (places 41 to 100), 2 names a histogram file, and from 3 up it is itself the number
// of points, one line each.
bool read_incident_spectrum(Refinement_Job& job, int k, Pattern_Record& r) {
    if (r.Inc_Spect == 0) return true;
    if (r.Inc_Spect == 1) {
        if (!Read_Numbers(job, "fff", r.Lambda_min, r.Lambda_max, r.Lambda_norm)) return false;
        for (int line = 0; line < 10; ++line)
            if (!read_six(job, r, First_Flux_Place + 6 * line)) return false;
        return true;
    }
    if (r.Inc_Spect == 2) return read_histogram_file_name(job, k, r);
    const int n = r.Inc_Spect;
    for (int j = 1; j <= n; ++j) {
        // Point j goes to place 40 + j: point 1 to element 40 and point 260 to element 299. The
        // range check on Inc_Spect in Read_Laue_Pattern_Lines keeps j within this.
        const std::size_t place = std::size_t(First_Flux_Place - 1 + j - 1);
        if (!Read_Numbers(job, "fff", r.Background_Position[std::size_t(j - 1)], r.Pattern_Value[place],
                          r.Pattern_Code[place]))
            return false;
    }
    // The limits are taken from the first and last points, so the points are expected in rising
    // order.
    r.Lambda_min = r.Background_Position[0];
    r.Lambda_max = r.Background_Position[std::size_t(n - 1)];
    return true;
}

// Model 1 has four values, their four codes, and then four lines of values for places 17 to 40,
// for which no codes are read. Model 2 has six values and six codes for places 13 to 18. Other
// models have no lines.
bool read_absorption(Refinement_Job& job, Pattern_Record& r) {
    if (r.Abs_Model == 1) {
        auto& v = r.Pattern_Value;
        auto& c = r.Pattern_Code;
        if (!Read_Numbers(job, "ffff", v[12], v[13], v[14], v[15])) return false;
        if (!Read_Numbers(job, "ffff", c[12], c[13], c[14], c[15])) return false;
        for (int line = 0; line < 4; ++line)
            if (!read_six(job, r, 17 + 6 * line)) return false;
    } else if (r.Abs_Model == 2) {
        if (!read_six(job, r, 13) || !read_six(job, r, 13, true)) return false;
    }
    return true;
}

// A code of 0 (below 0.001 in absolute value) becomes 1.0: the place is refined.
void free_place(Pattern_Record& r, int place) {
    float& code = r.Pattern_Code[std::size_t(place - 1)];
    // A larger code is kept, so one given in the file survives the keyword.
    if (std::abs(code) < 0.001f) code = 1.0f;
}

// Counts beyond the room are cut: eff_20 frees places 1 to 11, flux_10 frees 41 to 50, and abs_3
// sets 17 to 19 and 29 to 31.
void apply_vary_keywords(Pattern_Record& r) {
    if (!r.Vary_Flag || !Refinement_Model::Values_Made_Ready_For_The_Run()) return;
    const std::string& line = r.Vary_Line;
    if (const auto n = Keyword_Number(line, "eff_"))
        for (int i = 1; i <= std::min(*n, Efficiency_Places - 1); ++i) free_place(r, i);
    if (const auto n = Keyword_Number(line, "flux_"))
        for (int i = 1; i <= std::min(*n, Max_Histogram_Points); ++i) free_place(r, First_Flux_Place - 1 + i);
    if (const auto n = Keyword_Number(line, "abs_"); n && *n > 0) {
        // The coefficients of each variable end at the 12th.
        for (int i = 1; i <= std::min(*n, Absorption_Terms); ++i) {
            // Unlike free_place, this overwrites a code that is already there.
            r.Pattern_Code[std::size_t(16 + i - 1)] = 1.0f;
            r.Pattern_Code[std::size_t(28 + i - 1)] = 1.0f;
        }
    }
    if (line.find("multiphase") != std::string::npos) r.Multiphase_Flag = true;
}

// Clears the codes from the numbered coefficient onwards. After VARY flux_10, a FIX flux_5 clears
// place 45 and above and leaves 41 to 44 refined. It must run after the VARY step, which would
// otherwise free the same places again.
void apply_fix_keywords(Pattern_Record& r) {
    if (!r.Fix_Flag || !Refinement_Model::Values_Made_Ready_For_The_Run()) return;
    const std::string& line = r.Fix_Line;
    // Numbers below 1 would reach places before the coefficients they name: ignored.
    if (const auto n = Keyword_Number(line, "flux_"); n && *n >= 1 && *n <= Max_Histogram_Points)
        for (int place = First_Flux_Place - 1 + *n; place <= Pattern_Parameter_Slots; ++place)
            r.Pattern_Code[std::size_t(place - 1)] = 0.0f;
    if (const auto n = Keyword_Number(line, "abs_"); n && *n >= 1 && *n <= Absorption_Terms) {
        // abs_5 clears places 21 to 28 and 33 to 40; the first four of each variable keep their
        // codes.
        for (int place = 16 + *n; place <= 28; ++place) r.Pattern_Code[std::size_t(place - 1)] = 0.0f;
        for (int place = 28 + *n; place <= 40; ++place) r.Pattern_Code[std::size_t(place - 1)] = 0.0f;
    }
}

}  // namespace

bool Read_Laue_Pattern_Lines(Refinement_Job& job, int k) {
    Pattern_Record& r = job.Per_Pattern_Block[std::size_t(k - 1)];
    if (!Read_Numbers(job, "iiiifff", r.Laue_Sets, r.Inc_Spect, r.Abs_Model, r.Det_Eff, r.Thmin, r.Thmax,
                      r.Delta_SinT_Lamb))
        return false;
    // The run's width for a width of 0; the editor keeps the file's.
    if (Values_Made_Ready_For_The_Run() && r.Delta_SinT_Lamb <= 1.0e-6f) r.Delta_SinT_Lamb = 0.01f;
    if (r.Inc_Spect < 0 || r.Inc_Spect > Max_Histogram_Points) {
        Refuse_File_Value(" Number of histogram points of the incident spectrum (Inc_Spect): " +
                          std::to_string(r.Inc_Spect) + " outside 0 to " + std::to_string(Max_Histogram_Points));
        return false;
    }
    // The table gets columns for Max_Patterns patterns at once. A first pattern without sets
    // leaves it to be made by a later one.
    if (!job.Laue_File_Names.Allocated() && r.Laue_Sets >= 1) {
        job.Laue_File_Names.Rows = r.Laue_Sets;
        job.Laue_File_Names.Name.assign(std::size_t(r.Laue_Sets) * Max_Patterns, std::string());
    }
    if (r.Laue_Sets < 0 || r.Laue_Sets > job.Laue_File_Names.Rows) {
        Refuse_File_Value(" Number of Laue data sets (Laue_Sets): " + std::to_string(r.Laue_Sets) +
                          " outside 0 to " + std::to_string(job.Laue_File_Names.Rows) + " of the table of file names");
        return false;
    }
    if (!read_intensity_file_names(job, k, r.Laue_Sets)) return false;
    Read_Vary_Fix_Lines(job, k);
    // Zeroed first, because Inc_Spect 0 and 2 set no wavelength range here.
    r.Lambda_min = r.Lambda_max = 0.0f;
    if (!read_incident_spectrum(job, k, r)) return false;
    if (!read_absorption(job, r)) return false;
    // The efficiency block holds values alone, places 1 to 12 in two lines.
    if (r.Det_Eff == 1 && (!read_six(job, r, 1) || !read_six(job, r, 7))) return false;
    apply_vary_keywords(r);
    apply_fix_keywords(r);
    return true;
}

}  // namespace RCF_Reader
