/*
 * Reads the instrument part of the control file into the pattern records: wavelength or
 * time-of-flight lines, the cycle and range line, background points, excluded regions and
 * scattering factors. The functions share the job and one reading position, so they must run in
 * the order of the lines in the file; a line read ahead and not wanted is given back for the next
 * reader. The VARY and FIX lines kept with the instrument lines are used again when the background
 * is read, as are the range limits. A bool result of false means that a read failed or an error
 * was set, and the reading must stop.
 */
#include "refinement/model/rcf_instrument.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_head.hpp"
#include "refinement/model/rcf_laue.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;

namespace {

// Patterns are numbered from 1 but stored from 0, so p = 1 is element 0 and p must be at least 1.
Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

bool contains(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

// One optional keyword line: comment lines ("!" in column 1) are skipped; the first other
// line is taken when it holds the keyword, else given back.
void read_keyword_line(Refinement_Job& job, std::string_view keyword, std::string& target, bool& flag) {
    std::string line;
    for (;;) {
        // On a failed read the target and the flag keep the values they had.
        if (!Read_Own_Line(job, line).ok()) return;  // the next line of numbers reports the end
        // An empty line also ends the loop; testing for it first keeps line[0] within the text.
        if (line.empty() || line[0] != '!') break;
    }
    if (contains(line, keyword)) {
        target = std::string(LTMD_Text_Utilities::Trim_Right(line));
        flag = true;
    } else {
        // Only the last line goes back; comment lines skipped before it stay consumed.
        Give_Back_Line();
    }
}

// Values that a resolution file may already have set are read into locals first, so that the line
// cannot overwrite them; the others go straight into the record.
bool read_wavelength_line(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    float lambda1 = 0, lambda2 = 0, ratio = 0, cthm = 0, rpolarz = 0;
    if (!Read_Numbers(job, "ffffffffff", lambda1, lambda2, ratio, r.Bkpos, r.Wdt, cthm, r.muR, r.AsyLim, rpolarz,
                      r.Second_muR))
        return false;
    // Values the resolution file gave win over those of the line.
    if (r.Res == 0 || !r.Resolution_Gave_Wavelength) {
        r.Lambda1 = lambda1;
        r.Lambda2 = lambda2;
        r.Ratio = ratio;
    }
    if (r.Res == 0 || !r.Resolution_Gave_Monochromator) r.Cthm = cthm;
    if (r.Res == 0 || !r.Resolution_Gave_Polarisation) r.Rpolarz = rpolarz;
    // The sign of muR selects the absorption treatment and is then dropped: -0.8 gives Iabscor 4
    // and muR 0.8. From 0 to 0.0001 Iabscor stays as it was.
    if (r.muR < 0.0f) {
        r.Iabscor = 4;
        r.muR = std::abs(r.muR);
    } else if (r.muR > 1.0e-4f) {
        r.Iabscor = r.Ilo == 2 ? 1 : 2;
    }
    // A negative ratio is a switch as well as a value: -0.5 sets Lambda2_UVW to 1 and leaves 0.5.
    // The ratio tested is the one held after the choice above, so it may come from the resolution
    // file.
    if (r.Ratio < 0.0f) {
        r.Lambda2_UVW = 1;
        r.Ratio = std::abs(r.Ratio);
    } else {
        r.Lambda2_UVW = 0;
    }
    r.Lambda1_Weight = 1.0f;
    // Needs the signs of muR and Ratio already removed. With a ratio strictly between 0 and 1, a
    // second muR that is practically zero takes the first one's value.
    if (r.Ratio > 0.0f && r.Ratio < 1.0f && r.Second_muR < 1.0e-9f) r.Second_muR = r.muR;
    r.Wdt = std::max(r.Wdt, 3.0f);
    // Must come before the test of Vary_Flag below, which depends on the line read here.
    Read_Vary_Fix_Lines(job, p);
    if (Values_Made_Ready_For_The_Run() && r.Vary_Flag && contains(r.Vary_Line, "ratio")) {
        // Index 12 is the slot of the ratio; the background points start right after it, at index
        // 13.
        r.Pattern_Value[12] = r.Ratio;
        r.Pattern_Code[12] = 1.0f;
    }
    return true;
}

bool read_tof_energy_line(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    float absorption_kind = 0;
    if (!Read_Numbers(job, "fff", r.Bkpos, r.Wdt, absorption_kind)) return false;
    // The kind is read as a real number and rounded to the nearest integer, so 1.9999 becomes 2
    // and is not cut to 1.
    r.Iabscor = int(std::lround(absorption_kind));
    Read_Vary_Fix_Lines(job, p);
    r.Lambda1 = r.Lambda2 = r.Lambda1_Weight = r.Ratio = 1.0f;
    // Only for Uni 1: profile numbers other than 7, 9, 10 and 13 are replaced by 9, after Prf has
    // been forced to 3 where the job type or Prf 1 calls for it.
    if (r.Uni == 1) {
        if (std::abs(r.Job) == 3 || r.Prf == 1) r.Prf = 3;
        if (r.Npr != 7 && r.Npr != 9 && r.Npr != 10 && r.Npr != 13) r.Npr = 9;
    }
    return true;
}

// The range values of a pattern: with a resolution file the larger of the line's value and
// the one the file set. A resolution file without a range line sets no range: its Thmin, Step
// and Thmax are then the line's, not the larger of the line's and the defaults.
void set_range(Pattern_Record& r, const float v[5]) {
    // The order of these pointers must match the order in which the callers fill v.
    float* held[5] = {&r.Thmin, &r.Step, &r.Thmax, &r.PSD, &r.Sent0};
    for (int i = 0; i < 5; ++i) {
        // PSD and Sent0 are compared whenever there is a resolution file, the first three only if
        // it gave a range. With 10 from the file and 5 on the line, Thmin stays 10.
        const bool file_value = r.Res != 0 && (i >= 3 || r.Resolution.Gave_Scan_Range);
        *held[i] = file_value ? std::max(*held[i], v[i]) : v[i];
    }
}

}  // namespace

void Read_Vary_Fix_Lines(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    // These lines are not copied to the debug listing.
    const Listing_Held held(job);
    // VARY is looked for before FIX. If FIX stands first, this call gives it back and the next one
    // takes it, leaving a VARY line after it to the following reader.
    read_keyword_line(job, "VARY", r.Vary_Line, r.Vary_Flag);
    read_keyword_line(job, "FIX", r.Fix_Line, r.Fix_Flag);
}

bool Read_Instrument_Lines(Refinement_Job& job) {
    // Nothing is read in this case; weight and ratio get fixed values in every slot, not just in
    // those up to NPATT.
    if (job.Job.Cry != 0 && pattern(job, 1).Uni != 10) {
        Set_In_Every_Slot(job.Per_Pattern_Block, 1.0f, &Pattern_Record::Lambda1_Weight);
        Set_In_Every_Slot(job.Per_Pattern_Block, 0.0f, &Pattern_Record::Ratio);
        return true;
    }
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        const Pattern_Record& r = pattern(job, p);
        // A Laue pattern holds integrated intensities, but its lines stand here all the same.
        bool ok = true;
        if (r.Uni == 10) ok = Read_Laue_Pattern_Lines(job, p);
        else if (r.Int) continue;
        else if (r.Uni == 1 || r.Uni == 2) ok = read_tof_energy_line(job, p);
        else ok = read_wavelength_line(job, p);
        if (!ok) return false;
    }
    return true;
}

bool Read_Control_And_Range_Lines(Refinement_Job& job) {
    float v[5] = {};
    // In this layout the five range values share the line with the cycle count and the relaxation
    // values; otherwise each pattern without Int has a range line of its own.
    if (job.Job.Single_Pattern_Layout && job.Job.NPATT == 1) {
        if (!Read_Numbers(job, "iffffffffff", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl, v[0], v[1], v[2],
                          v[3], v[4]))
            return false;
        if (pattern(job, 1).Uni != 10) set_range(pattern(job, 1), v);
    } else {
        if (!Read_Numbers(job, "ifffff", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl)) return false;
        for (int p = 1; p <= job.Job.NPATT; ++p) {
            if (pattern(job, p).Int) continue;
            if (!Read_Numbers(job, "fffff", v[0], v[1], v[2], v[3], v[4])) return false;
            set_range(pattern(job, p), v);
        }
    }
    if (Values_Made_Ready_For_The_Run()) {
        // Applied only when values are made ready for a run; otherwise Eps and NCY stay as read,
        // for example NCY = 0.
        if (job.Job.Eps < 0.001f) job.Job.Eps = 0.01f;
        if (job.Job.NCY < 1) job.Job.NCY = 1;
    }
    return true;
}

bool Read_Background_And_Excluded_Regions(Refinement_Job& job) {
    if (job.Job.Cry != 0) return true;
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Pattern_Record& r = pattern(job, p);
        if (r.Bkpos <= 0.0f) r.Bkpos = (r.Thmax - r.Thmin) * 0.5f;
        if (r.Int) continue;
        // Whether point lines follow depends on the count and its sign flag: 4 points are read
        // only with Nba_Sign 1, 8 points in either case, 1 never.
        const bool points = r.Nba >= 2 && (r.Nba_Sign == 1 || r.Nba >= 6);
        if (points) {
            for (int i = 1; i <= r.Nba; ++i) {
                const std::size_t place = std::size_t(12 + i);  // place 13 + i
                if (!Read_Numbers(job, "fff", r.Background_Position[std::size_t(i - 1)], r.Pattern_Value[place],
                                  r.Pattern_Code[place]))
                    return false;
                // A single point with a code above 0.5 in magnitude is enough to mark the
                // background as refined.
                if (std::abs(r.Pattern_Code[place]) > 0.5f) r.Background_Refined = true;
            }
        }
        for (int i = 1; i <= r.Nex; ++i)
            if (!Read_Numbers(job, "ff", r.LowT[std::size_t(i - 1)], r.HighT[std::size_t(i - 1)])) return false;
        if (Values_Made_Ready_For_The_Run() && r.Vary_Flag && contains(r.Vary_Line, "backgd")) {
            for (int i = 1; i <= r.Nba; ++i) {
                const float position = r.Background_Position[std::size_t(i - 1)];
                bool excluded = false;
                for (int j = 0; j < r.Nex && !excluded; ++j)
                    excluded = r.LowT[std::size_t(j)] <= position && position <= r.HighT[std::size_t(j)];
                if (excluded) continue;
                float& code = r.Pattern_Code[std::size_t(12 + i)];
                // Only codes near zero are replaced, so a code given in the file survives. With a
                // region from 20 to 25, a point at 22 is left alone and one at 30 with code 0 gets
                // 1.
                if (std::abs(code) < 0.05f) code = 1.0f;
            }
            r.Background_Refined = true;
        }
        // Comes after the VARY step, so FIX wins when both lines name the background.
        if (Values_Made_Ready_For_The_Run() && r.Fix_Flag && contains(r.Fix_Line, "backgd")) {
            for (int i = 1; i <= r.Nba; ++i) r.Pattern_Code[std::size_t(12 + i)] = 0.0f;
            r.Background_Refined = false;
        }
    }
    return true;
}

namespace {

// The ordinates are interpolated along increasing abscissae: a table written from the high end
// down is put in increasing order, each ordinate kept with its abscissa.
void sort_table_by_abscissa(Scattering_Factor_Entry& s) {
    // A negative count is taken as 0; converted directly it would become a huge size.
    const std::size_t n = std::size_t(std::max(s.N_Points, 0));
    std::vector<std::pair<float, float>> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = {s.Point_X[i], s.Point_Y[i]};
    // A stable sort keeps points with equal abscissae in file order. (0.5, 3), (0.1, 8) becomes
    // (0.1, 8), (0.5, 3).
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < n; ++i) std::tie(s.Point_X[i], s.Point_Y[i]) = points[i];
}

bool is_table_end(float x) { return std::abs(x + 100.0f) < 1.0e-4f; }

// After a table filled to its last place: the line that closes it (first value -100), which the
// control-file writer writes after every table, is taken when it comes next (comment lines before
// it skipped); otherwise the lines looked at are given back, as a full table needs no closing line.
void take_closing_line(Refinement_Job& job) {
    // Every line read is remembered, because the number given back at the end must equal the
    // number read.
    std::vector<std::string> looked_at;
    runtime::Io_Result r;
    {
        Listing_Held held(job);
        std::string line;
        while ((r = Read_Own_Line(job, line)).ok()) {
            looked_at.push_back(line);
            const std::string_view text = LTMD_Text_Utilities::Trim_Right(line);
            if (text.empty() || line[0] == '!' || line[0] == '#') continue;
            const std::size_t from = text.find_first_not_of(" \t");
            // The first value ends at a blank, tab or comma: "-100.0, 0" gives "-100.0".
            const std::string first(text.substr(from, text.find_first_of(" \t,", from) - from));
            char* end = nullptr;
            const float x = std::strtof(first.c_str(), &end);
            // The whole word must be a number, so "-100abc" does not close the table.
            if (end == first.c_str() + first.size() && is_table_end(x)) {
                for (const std::string& l : looked_at) List_Own_Line(job, l);
                return;
            }
            // The first line with content that does not close the table ends the search.
            break;
        }
    }
    if (r.end_of_file()) Give_Back_Line(false);  // back before the end of the file first
    for (std::size_t i = 0; i < looked_at.size(); ++i) Give_Back_Line();
}

}  // namespace

bool Read_Scattering_Factors(Refinement_Job& job) {
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Pattern_Record& r = pattern(job, p);
        // The magnitude of Nsc is the number of entries; its sign selects coefficients (positive)
        // or tables (negative) for those that need more lines.
        const int count = std::abs(r.Nsc);
        for (int e = 0; e < count; ++e) {
            Scattering_Factor_Entry& s = r.Scattering_Factor[std::size_t(e)];
            // Clears what an earlier reading may have left, since not every kind of entry fills
            // all the fields.
            s = Scattering_Factor_Entry{};
            if (!Read_Numbers(job, "4ffi", s.Name, s.Dfp, s.Dfpp, s.Kind)) return false;
            if (s.Kind == 0) {
                if (std::abs(r.Job) == 1 || std::abs(r.Job) == 3) continue;
                s.Name = LTMD_Text_Utilities::Lower_Case_Copy(s.Name);
            }
            if (s.Kind == 2) continue;
            if (r.Nsc > 0) {
                bool found = false;
                for (int line = 0; line < Max_Scattering_Points && !found; ++line) {
                    float c[9] = {};
                    if (!Read_Numbers(job, "fffffffff", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]))
                        return false;
                    // The first line whose third value is not zero supplies the nine coefficients;
                    // lines before it are read and dropped.
                    if (std::abs(c[2]) > 1.0e-6f) {
                        std::copy(c, c + 9, s.Coefficients.begin());
                        found = true;
                    }
                }
                if (!found) {
                    Set_RCF_Error(RCF_Reader_Error, {" Too many scattering factor entries "});
                    return false;
                }
            } else {
                s.N_Points = 0;
                bool closed = false;
                // Holds at most Max_Scattering_Points - 1 points. A closing line met earlier is
                // consumed here and not stored; after a full table it is still unread, hence the
                // call below.
                for (int i = 0; i < Max_Scattering_Points - 1; ++i) {
                    float x = 0, y = 0;
                    if (!Read_Numbers(job, "ff", x, y)) return false;
                    closed = is_table_end(x);
                    if (closed) break;
                    s.Point_X[std::size_t(i)] = x;
                    s.Point_Y[std::size_t(i)] = y;
                    ++s.N_Points;
                }
                if (!closed) take_closing_line(job);
                sort_table_by_abscissa(s);
            }
        }
    }
    return true;
}

}  // namespace RCF_Reader
