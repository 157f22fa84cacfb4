// The Laue intensity reader and the installer of the Laue reading routines.
#include "refinement/intensities/laue_intensity_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "library/crystal/reflections_absences.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/laue_agreement.hpp"
#include "refinement/intensities/wavelength_histogram.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/intensity_sums.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "refinement/setup/reflection_lists.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;

// Fills one phase's share of a pattern's reflection arrays from the pattern's text files and
// gathers the phase's observation sums on the way. Read_Laue_Intensities finds the free block from
// the counts of the earlier phases, hands each file to Read_File and stores the statistics.
// Read_File has Parse_Laue_Data_Line split each line, checks the values and writes from the
// block's highest index downwards. Phases have to come in ascending order, because the block's
// place rests on the earlier counts. Unreadable or out-of-range input ends the run.
constexpr int Unit = Laue_File_Unit;

// Closes the unit before stopping, so callers inside the read loop need no clean-up of their own.
[[noreturn]] void Stop_Reading(std::string_view text) {
    runtime::Close(Unit);
    Stop_With_Warning(text);
}

// The next value of a line: the characters up to a blank, tab or comma.
bool Next_Token(std::string_view line, std::size_t& pos, std::string_view& token) {
    // A carriage return counts as a separator, so lines ending in CR LF read the same. Runs of
    // separators count as one: "1,,2" gives two values, not an empty one between them.
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
    while (pos < line.size() && separator(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    const std::size_t start = pos;
    while (pos < line.size() && !separator(line[pos])) ++pos;
    // The token is a view into the line and holds only until the line buffer is read into again.
    token = line.substr(start, pos - start);
    return true;
}

// "" when the token is a whole integer; else what is wrong with it.
std::string_view Integer_Token(std::string_view t, int& v) {
    // from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) return "an integer beyond the range of the program";
    // The whole token has to be used up: "12.5" stops at the point and is refused rather than read
    // as 12.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return "an integer expected";
    return {};
}

// "" when the token is a whole finite real (a Fortran D exponent is read as E).
std::string_view Real_Token(std::string_view t, float& v) {
    char buffer[64];
    // Tokens of 64 characters or more do not fit the buffer and are refused, not cut.
    if (t.size() >= sizeof buffer) return "a real expected";
    std::size_t n = 0;
    // The copy exists because from_chars knows no D exponent: "1.5D+03" becomes "1.5e+03" and
    // reads as 1500.
    for (char c : t) buffer[n++] = (c == 'd' || c == 'D') ? 'e' : c;
    const char* begin = buffer;
    if (n > 0 && buffer[0] == '+') ++begin;
    const auto r = std::from_chars(begin, buffer + n, v);
    if (r.ec == std::errc::result_out_of_range) return "a real beyond the range of the program";
    if (r.ec != std::errc() || r.ptr != buffer + n) return "a real expected";
    // from_chars accepts "inf" and "nan" as reals, so they have to be turned away here.
    if (!std::isfinite(v)) return "a real beyond the range of the program";
    return {};
}

[[noreturn]] void Stop_Too_Many(int capacity) {
    runtime::Write(Listing_Unit, "(a,i4)", " -> Too many reflections!!! More than :", capacity);
    Write_Screen_Message_Values(" Too many reflections, more than :", capacity, 0.0f, 1);
    Stop_Reading(" Too many reflections ");
}

using Refinement_Setup::Intensity_Sums;
using Sums = Intensity_Sums;

// Where the reflections of the phase go and how many the pattern may hold.
struct Block {
    // Zero-based, unlike the pattern number it comes from.
    int col = 0;       // pattern column
    int S = 0;         // integrated-intensity reflections of the earlier phases
    int S2 = 0;        // reflections the list generators stored for the earlier phases
    // Raised before a reflection is stored, so it is 1 for the first one.
    int n = 0;         // reflections of this phase so far
    int capacity = 0;  // MaxREFLX, bounded by the arrays
};

// One file of the list: every data line into the block.
void Read_File(Refinement_Job& job, int f, const std::string& name, int pattern, int phase, Block& b, Sums& s) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    auto& a = job.Reflection_Arrays;

    runtime::Close(Unit);
    if (!runtime::Open(Unit, name).ok())
        Stop_Reading(" Error opening the Laue intensity file: " + runtime::Input_Open_Failure(name));
    Write_Screen_Message(" => Reading Laue intensities from file " + name);
    std::string& line = job.Intensity_Work.Laue_Reader_Line;
    if (!runtime::Read_Line(Unit, line).ok()) Stop_Reading(" Error reading the title line of the Laue intensity file: " + name);

    const bool vector = ph.Nvk != 0;
    const bool multiphase = p.Multiphase_Flag;
    const bool nuclear = Phase_Kind_Of(ph) == Phase_Kind::Nuclear || Positive_Form_Of(ph.Jbt, Phase_Kind::Rigid_Body) ||
                         Positive_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
    const bool magnetic_symmetry = ph.Magnetic_Symmetry_Given == 1 || ph.MagMat != 0;
    const float dlim = pp.dlim;
    Laue_Data_Line d;
    int number = 1;
    for (;;) {
        const runtime::Io_Result r = runtime::Read_Line(Unit, line);
        if (r.end_of_file()) break;
        ++number;
        if (!r.ok())
            Stop_Reading(" Error reading the Laue intensity file " + name + ", line " + std::to_string(number));
        // Whatever lies beyond the length limit is dropped before parsing.
        if (line.size() > std::size_t(Laue_Line_Length)) line.resize(std::size_t(Laue_Line_Length));
        if (!line.empty() && (line.front() == '!' || line.front() == '#')) continue;
        // A blank line ends the data of the file, as the end line does.
        if (LTMD_Text_Utilities::Trim_Right(line).empty()) break;
        const std::string_view fault = Parse_Laue_Data_Line(line, vector, multiphase, d);
        if (!fault.empty())
            Stop_Reading(" Error reading the Laue intensity file " + name + ", line " + std::to_string(number) + ": " +
                         std::string(fault));
        // The end line passes through the parser first, so it too needs the full number of values.
        // With a propagation vector, 0 0 0 with a non-zero vector index is a satellite of the
        // origin and is kept.
        if (d.h == 0 && d.k == 0 && d.l == 0 && d.ivk == 0) break;
        auto refuse = [&](std::string_view what) {
            Stop_Reading(" Error reading the Laue intensity file " + name + ", line " + std::to_string(number) + ": " +
                         std::string(what));
        };
        auto packable = [](int v) { return v >= -128 && v <= 127; };
        // The three indices are packed with the phase number into one code below, which is why
        // their range is limited.
        if (!packable(d.h) || !packable(d.k) || !packable(d.l)) refuse("indices beyond -128..127");
        if (d.ivk < 0 || d.ivk > ph.Nvk) refuse("propagation-vector index out of range");
        // The code is later cut to an integer and held in a char, so its magnitude has to stay
        // below 128.
        if (multiphase && std::fabs(d.phase_code) >= 128.0f) refuse("phase code out of range");
        const float F2 = d.c[0], dspacing = d.c[3], lambda = d.c[6];
        if (!(dspacing > 0.0f)) refuse("d-spacing not positive");
        if (!(lambda > 0.0f)) refuse("wavelength not positive");
        // By Bragg's law this is 1/sin(theta). With d = 2 and lambda = 1 it is 4, and the 16
        // stored below is 1/sin^2(theta). The square is tested because it can overflow although
        // both inputs are finite.
        const float q = 2.0f * dspacing / lambda;
        if (!std::isfinite(q * q)) refuse("d-spacing over wavelength beyond the range of the program");

        // Reflections below the d limit take no slot and enter no sum, but their values have
        // already been checked, so a bad line stops the run even there.
        if (dspacing < dlim) continue;
        // Tested before the count goes up, so nothing is written outside the block. Both the
        // earlier phases' observed reflections and their generated ones use up capacity.
        if (b.S2 + b.S + b.n + 1 > b.capacity) Stop_Too_Many(job.Refinement_Limits.MaxREFLX);
        ++b.n;
        // Fills downwards below the earlier phases: with capacity 1000 and S = 200, the first
        // reflection goes to index 800 and the second to 799.
        const int i = std::max(b.capacity - b.S - b.n + 1, 1);
        // A zero, tiny or negative sigma is replaced by 2, which also keeps the division by sigma
        // in the weighted sum finite.
        const float sigma = d.c[1] < 1.0e-8f ? 2.0f : d.c[1];
        a.IREFS(i - 1, b.col) = Refinement_Setup::Powder_Lists::Packed_Reflection_Code(phase, 1, d.h, d.k, d.l);
        a.FOBS(i - 1, b.col) = F2;
        a.SIGM(i - 1, b.col) = sigma;
        a.IHKL(i - 1, b.col) = d.ivk;
        // The fraction is cut off, so 2.9 is stored as 2.
        if (multiphase && i - 1 < a.Code_ph.Rows && b.col < Max_Patterns)
            a.Code_ph(i - 1, b.col) = static_cast<char>(static_cast<int>(d.phase_code));

        // 1 marks a reflection in use, 0 an excluded one, and -1 one that the space group forbids
        // but that is kept because the phase has magnetic symmetry. Excluded reflections still
        // keep their slot and count in b.n.
        int code = 1;
        const bool absent = nuclear && LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({d.h, d.k, d.l}, ph.Phase_Space_Group);
        if (absent) {
            if (magnetic_symmetry) {
                code = -1;
            } else {
                code = 0;
                runtime::Write(Listing_Unit, "(a,3i4,a,f12.2,a,f12.2,a,i2,a)", " -> Reflection: (", d.h, d.k, d.l,
                               ") with intensity:", F2, "(", sigma, ")  of set ", f, " is forbidden (excluded)");
            }
        }
        // Comes after the absence test so that it overrides it: a -1 outside the wavelength range
        // becomes 0. Both limits themselves are inside the range.
        if (lambda < p.Lambda_min || lambda > p.Lambda_max) {
            code = 0;
            runtime::Write(Listing_Unit, "(a,3i4,a,f12.2,a,f12.2,a,i2,a)", " -> Reflection: (", d.h, d.k, d.l,
                           ") with intensity:", F2, "(", sigma, ")  of set ", f, " is excluded");
            runtime::Write(Listing_Unit, "(a,f8.5)",
                           "    because it is outside then considered wavelength range. Observed Lambda =", lambda);
        }
        a.ICOD(i - 1, b.col) = code;
        auto& iww = job.Pattern_Point_Arrays.IWW;
        // Remembers which file, counted from 1, the reflection came from.
        if (i - 1 < iww.Rows) iww(i - 1, b.col) = f;
        a.REFS(i - 1, 2, b.col) = q * q;
        // This is sin(theta)/lambda, which depends on d alone: 0.25 for d = 2.
        a.REFS(i - 1, 3, b.col) = 0.5f / dspacing;
        a.REFS(i - 1, 4, b.col) = lambda;
        // From here on, arrays are used as plain storage for the remaining columns of the data
        // line; this one holds the d-spacing.
        a.HALFL(i - 1, b.col) = dspacing;
        a.HALFG(i - 1, b.col) = d.c[2];
        a.ALFI(i - 1, b.col) = d.c[4];
        a.BETI(i - 1, b.col) = d.c[5];
        a.SL_I(i - 1, b.col) = d.c[7];
        a.DL_I(i - 1, b.col) = d.c[8];

        // Only the sums leave out weak reflections; the arrays keep them. With Rmub = 3 and sigma
        // = 2, an F2 of 5.9 is stored but not summed. Code -1 is summed like code 1.
        if (F2 >= pp.Rmub * sigma && code != 0) {
            const double w = double(F2 / sigma) * double(F2 / sigma);
            ++s.n;
            s.F2 += F2;
            s.F2w += w;
            s.variance += double(sigma) * sigma;
            // Index 0 is a fundamental, any higher one a satellite, so the two partial sums add up
            // to the totals above.
            if (d.ivk == 0) {
                ++s.n_fund;
                s.F2_fund += F2;
                s.F2w_fund += w;
            } else {
                ++s.n_sat;
                s.F2_sat += F2;
                s.F2w_sat += w;
            }
        }
    }
    runtime::Close(Unit);
}

}  // namespace

std::string_view Parse_Laue_Data_Line(std::string_view line, bool vector, bool multiphase, Laue_Data_Line& d) {
    // Cleared first so that no value of the previous line survives. After a fault the record is
    // only partly filled and is not to be used.
    d = Laue_Data_Line{};
    std::size_t pos = 0;
    std::string_view t;
    for (int* v : {&d.h, &d.k, &d.l}) {
        if (!Next_Token(line, pos, t)) return "too few values";
        if (auto e = Integer_Token(t, *v); !e.empty()) return e;
    }
    if (vector) {
        if (!Next_Token(line, pos, t)) return "too few values";
        if (auto e = Integer_Token(t, d.ivk); !e.empty()) return e;
    }
    // A full line holds 12 values, 13 with either a vector index or a phase code, and 14 with
    // both.
    for (float& v : d.c) {
        if (!Next_Token(line, pos, t)) return "too few values";
        if (auto e = Real_Token(t, v); !e.empty()) return e;
    }
    if (multiphase) {
        if (!Next_Token(line, pos, t)) return "too few values (the phase code is missing)";
        if (auto e = Real_Token(t, d.phase_code); !e.empty()) return e;
    }
    return {};
}

void Read_Laue_Intensities(Refinement_Job& job, int pattern, int phase) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    auto& a = job.Reflection_Arrays;

    Block b;
    b.col = pattern - 1;
    // The smaller of the configured limit and the rows really allocated, so indices counted down
    // from it stay inside IREFS.
    b.capacity = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, a.IREFS.Rows));
    // Relies on NrefInt and Reflection_Count of every earlier phase being final for this run.
    for (int i = 1; i < phase; ++i) {
        b.S += p.Phase[std::size_t(i - 1)].NrefInt;
        b.S2 += p.Phase[std::size_t(i - 1)].Reflection_Count;
    }
    // Done before the already-read test, so a phase that gets no reflections does not keep old
    // sums.
    Refinement_Setup::Clear_Intensity_Sums(pp);
    pp.Itypdata = 0;
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, " => Reading Laue (or monochromatic) raw intensity data:");
    if (pp.dlim > 0.001f)
        runtime::Write(Listing_Unit, "(a,f7.4,a)", " => Only reflections with d > dmin: ", pp.dlim,
                       " Angstroms are considered");

    Sums s;
    const bool already_read = job.Laue_Data_Read[std::size_t(pattern - 1)];
    if (!already_read && p.Laue_Sets > 0) {
        const int sets = std::min(p.Laue_Sets, job.Laue_File_Names.Allocated() ? job.Laue_File_Names.Rows : 0);
        // Covers both a name table that was not allocated and one with too few rows.
        if (sets < p.Laue_Sets) Stop_Reading(" The Laue intensity files of the pattern are not named in the control file");
        for (int f = 1; f <= sets; ++f) {
            const std::string name(LTMD_Text_Utilities::Trim_Right(job.Laue_File_Names.At(f, pattern)));
            Read_File(job, f, name, pattern, phase, b, s);
        }
    }

    if (b.S2 + b.S + b.n > b.capacity ||
        b.S2 + b.S + b.n + job.Refinement_Limits.MaxPOINT - job.Refinement_Limits.MaxREFLX < p.NPTS)
        Stop_Too_Many(job.Refinement_Limits.MaxREFLX);
    // Earlier phases count here, so a later phase without reflections of its own passes as long as
    // S is above 0.
    if (b.S + b.n < 1) {
        Write_Screen_Message(" No reflection read: Probably the format given in the INT file is wrong");
        Stop_Reading(" Zero reflections!! ");
    }
    // Set only after the capacity and empty-list checks have passed.
    job.Laue_Data_Read[std::size_t(pattern - 1)] = true;
    // Later phases add this count to their S, which places their block directly below this one.
    pp.NrefInt = b.n;
    if (already_read) {
        // The files of a multiphase pattern are read once, by its first phase: every
        // reflection sits in that phase's block and carries its own phase code.
        const std::string text = runtime::Format("(a,i3,a,i3,a)", " => Phase", phase, ": the Laue intensities of pattern",
                                                 pattern, " were read with an earlier phase; no reflections of its own");
        runtime::Write_Line(Listing_Unit, text);
        Write_Screen_Message(text);
    }

    // SumF over the block, from its highest index down.
    const int last = b.capacity - b.S;
    const Refinement_Setup::F_Sums F = Refinement_Setup::Observed_F_Sums(job, b.col, last, last - b.n + 1, pp.Rmub);
    // A phase without included reflections keeps a zero mean variance and its sums undivided.
    if (!Refinement_Setup::Store_Intensity_Sums(pp, s, F, p.Iwg, ph.Nvk != 0))
        Stop_Reading(" The sums of the Laue intensity files are beyond the range of the program: "
                     "check their F2 and Sig(F2) values");
    Refinement_Setup::Report_Intensity_Statistics(pp, p.Iwg, false);
}

void Install_Laue_Reading_Routines() {
    // Nothing in this file calls the reader directly; it is reached through this table, so the
    // installer has to run before a Laue pattern is set up.
    Refinement_Setup::Installed_Reflection_Services().Read_Laue_Intensities = Read_Laue_Intensities;
    Refinement_Setup::Installed_Reflection_Services().Build_Wavelength_Histogram = Build_Wavelength_Histogram;
    Refinement_Setup::Reset_Reflection_Services();
    Refinement_Cycle::Cycle_Routines.Laue_Agreement = Write_Laue_Agreement_Factors;
}

}  // namespace Refinement_Intensities
