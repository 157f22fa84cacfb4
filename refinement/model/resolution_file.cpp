/*
 * Reads the instrumental resolution of one pattern from a text file into its Pattern_Record and
 * the Instrument_Resolution_Record inside it. Read_Resolution_File opens the file, or reads on in
 * one held open, and picks one of three section readers by Res and Uni. They take their lines
 * through next_line, which keeps the line number in Resolution_Open_File for the messages. Numbers
 * go into local variables first and reach the records once a whole line or list has been accepted.
 * Errors inside a section go through fail, which sets the job's error pair and closes the file.
 * Patterns sharing a file must be read in increasing order to go on where the last one ended.
 */
#include "refinement/model/resolution_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Model {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Error_Text_Length = 512;

// Patterns count from 1, the block from 0. With p = 0 the index would wrap to the largest
// std::size_t, so Read_Resolution_File checks the range of p before it calls this.
Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

std::string number(int n) { return std::to_string(n); }

// The next line of the file, whole (a table line may run past 132 columns); false at the end
// of the file.
bool next_line(Refinement_Job& job, std::string& line) {
    if (!runtime::Read_Line(Resolution_File_Unit, line).ok()) return false;
    ++job.Resolution_Open_File.line_number;
    return true;
}

// Looks at the first character only, so the line must already be trimmed on the left; an indented
// comment would otherwise pass for data.
bool is_comment(std::string_view line) { return !line.empty() && (line[0] == '!' || line[0] == '#'); }
bool starts(std::string_view line, std::string_view keyword) { return line.substr(0, keyword.size()) == keyword; }
// The column is capped at the line's length because substr throws beyond it: a bare "WAVE" gives
// an empty text, which then fails to read as numbers.
std::string_view after(std::string_view line, std::size_t column) { return line.substr(std::min(column, line.size())); }

// The values of a keyword line (WAVE, THRG, CTHM, ...) go to the pattern and come back in the
// control file written from the job, so their significant digits count with those the control
// file was read with. The parameter lines and the tables stay in the resolution file.
void note_keyword_values(Refinement_Job& job, std::string_view line) {
    // A line that begins with a digit, sign or point is left out here, which keeps parameter and
    // table lines from counting. The cast is needed because isalpha is undefined for a negative
    // char.
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) RCF_Reader::Note_Read_Digits(job, line);
}

// A real read is a value of the file only when it is finite: a number beyond single precision
// reads as infinity, and "NaN" reads as itself.
template <class T>
concept Real_Range = requires(const T& x) {
    // The element type decides, so arrays, vectors and spans of reals all qualify without being
    // named.
    requires std::is_floating_point_v<std::remove_cvref_t<decltype(*x.begin())>>;
};

// Single reals and ranges of reals are tested; integers and text fields have nothing to test and
// pass. The choice falls at compile time, so one read_values call can mix these kinds.
template <class T>
bool finite_values(const T& x) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::isfinite(x);
    } else if constexpr (Real_Range<T>) {
        return std::all_of(x.begin(), x.end(), [](auto v) { return std::isfinite(v); });
    } else {
        return true;
    }
}

// Free-format values of a keyword line; nothing is stored unless all of them are read.
template <class... T>
bool read_values(std::string_view text, T&... targets) {
    // The finite test comes after the read, so the targets may already be overwritten when the
    // result is false. Callers therefore read into locals and copy them on success; passing a
    // record's field directly would break that.
    return runtime::Read_List(text, targets...).ok() && (finite_values(targets) && ...);
}

// The values of a keyword line stored in `targets`, all of them or, where one is not read, none.
template <class... T>
void store_values(std::string_view text, T&... targets) {
    // The tuple takes the values first, and a single assignment through std::tie then sets every
    // target. A SIGMA line with only two numbers thus leaves Sig2_i, Sig1_i and Sig0_i as they
    // were.
    std::tuple<T...> v{};
    if (std::apply([&](auto&... x) { return read_values(text, x...); }, v)) std::tie(targets...) = v;
}

// Records the error and closes the file. Closing clears the name and line number that where and
// file_named use, so the text has to be complete before the call, as it is when built in the
// argument.
void fail(Refinement_Job& job, std::string_view text) {
    LTMD_Error_Pairs::Set_Error_Pair(job.Job_Error, job.Job_Error_Message, text, Error_Text_Length);
    Close_Resolution_File(job);
}

std::string where(const Refinement_Job& job) {
    const Resolution_File_Position_Record& file = job.Resolution_Open_File;
    return " at line " + number(file.line_number) + " of the Instrumental Resolution File: " + file.name;
}

// The start of a message about the open file: " => The Instrumental Resolution File: " and its name.
std::string file_named(const Refinement_Job& job) {
    return " => The Instrumental Resolution File: " + job.Resolution_Open_File.name;
}

// Numbers in free format over as many lines as they need, blank and comment lines between
// them skipped; the rest of the line holding the last one is not read.
enum class Collected { Ok, Bad, End };

// Returns Ok once out is full, End if the file runs out first, and Bad for a line that does not
// fit. For two entries of three columns out has 6 places: a line of four numbers fills 4, and the
// next line is read against the remaining 2. On End or Bad, out may be partly filled, so callers
// must drop it.
Collected collect_values(Refinement_Job& job, std::span<float> out) {
    std::size_t got = 0;
    std::string raw;
    std::vector<bool> nulls;
    while (got < out.size()) {
        if (!next_line(job, raw)) return Collected::End;
        const std::string_view line = Trim_Left(raw);
        if (Trim_Right(line).empty() || is_comment(line)) continue;
        std::span<float> rest = out.subspan(got);
        nulls.clear();
        const runtime::Io_Result r = runtime::Read_List_Nulls(line, nulls, rest);
        // Running out of line before rest is full is normal here and means that another line is
        // needed; other read errors spoil the table.
        if (!r.ok() && !r.end_of_file()) return Collected::Bad;
        // The values of a line must come first: a null value or "/" before the last one
        // given is not a table.
        const std::size_t given = std::size_t(std::find(nulls.begin(), nulls.end(), true) - nulls.begin());
        // given counts the values before the first null. In "1,,3" the null is at index 1, so
        // given is 1, and the value found after it makes the line Bad.
        if (std::find(nulls.begin() + std::ptrdiff_t(given), nulls.end(), false) != nulls.end()) return Collected::Bad;
        // A read that succeeded with fewer values than places was cut short by a null or "/". Only
        // a line that simply ran out may be continued on the next one.
        if (r.ok() && given < rest.size()) return Collected::Bad;
        if (!std::all_of(rest.begin(), rest.begin() + std::ptrdiff_t(given), [](float v) { return std::isfinite(v); }))
            return Collected::Bad;
        got += given;
    }
    return Collected::Ok;
}

// The count of a list keyword line and of a table; counts outside 1..400 are refused.
bool count_in_range(Refinement_Job& job, int n, std::string_view what, int p) {
    // Must pass before n sizes a buffer or indexes the lists: a negative count cast to std::size_t
    // would become huge.
    if (n >= 1 && n <= Max_Resolution_Entries) return true;
    fail(job, " => Number of entries (" + number(n) + ") of the " + std::string(what) + " of pattern#" + number(p) +
         " outside 1 to " + number(Max_Resolution_Entries) + where(job));
    return false;
}

// ---- keyword values shared by both grammars --------------------------------------------

void set_job_from_word(Pattern_Record& r, std::string_view text) {
    std::string word;
    runtime::Fixed_Text_In field = runtime::Fixed(word, 6);
    if (!read_values(text, field)) return;
    auto begins = [&](std::initializer_list<std::string_view> forms) {
        return std::any_of(forms.begin(), forms.end(), [&](std::string_view f) { return starts(word, f); });
    };
    // Longer words go first where a shorter one begins them: "xrc" also starts with "xr", and
    // "tofc" with "tof". The shorter word does not undo the longer one's setting: NEUT leaves Job
    // 3 alone but turns Job 2 into 1. Words in mixed case match nothing and leave Job unchanged.
    if (begins({"neuc", "NEUC"})) r.Job = 3;
    else if (begins({"neut", "NEUT"})) { if (r.Job != 3) r.Job = 1; }
    else if (begins({"xrc", "XRC"})) r.Job = 2;
    else if (begins({"xr", "XR"})) { if (r.Job != 2) r.Job = 0; }
    else if (begins({"tofc", "TOFC"})) r.Job = -3;
    else if (begins({"tof", "TOF"})) { if (r.Job != -3) r.Job = -1; }
}

// All three numbers are needed. "WAVE 1.5 1.6 0.5" sets Lambda1 to 1.5, Lambda2 to 1.6 and Ratio
// to 0.5, with weight 1 for the first; a shorter line changes nothing and does not set the flag.
void set_wavelengths(Pattern_Record& r, std::string_view text) {
    float lambda1 = 0, lambda2 = 0, ratio = 0;
    if (!read_values(text, lambda1, lambda2, ratio)) return;
    r.Lambda1 = lambda1;
    r.Lambda2 = lambda2;
    r.Lambda1_Weight = 1.0f;
    r.Ratio = ratio;
    r.Resolution_Gave_Wavelength = true;
}

// ---- constant wavelength and energy dispersive ------------------------------------------

// The number after a geometry word, searched lower case first, then upper case.
bool number_after_word(std::string_view line, std::string_view lower, std::string_view upper, float& value) {
    std::size_t at = line.find(lower);
    std::size_t length = lower.size();
    if (at == std::string_view::npos) {
        at = line.find(upper);
        length = upper.size();
    }
    if (at == std::string_view::npos) return false;
    float v = 0;
    // Reading starts directly behind the word, and value is changed only when a finite number
    // follows, so the caller can tell a missing number from a zero.
    if (!read_values(line.substr(at + length), v)) return false;
    value = v;
    return true;
}

// Matches the first word after GEOM by its beginning, in all lower or all upper case. "GEOM PSD
// 35" gives Ilo 1 and PSD 35; "GEOM SYNC 0.95" gives Ilo 3 and Rpolarz 0.95. An unknown word
// leaves the pattern as it was.
void set_geometry(Pattern_Record& r, std::string_view line) {
    std::string word;
    runtime::Fixed_Text_In field = runtime::Fixed(word, 6);
    if (!read_values(after(line, 4), field)) return;
    struct Geometry {
        std::string_view lower, upper;
        int ilo;
        enum { None, Polarisation, Psd } number;
    };
    static constexpr Geometry geometries[] = {
        {"brag", "BRAG", 0, Geometry::None},         {"deby", "DEBY", -2, Geometry::None},
        {"sync", "SYNC", 3, Geometry::Polarisation}, {"psd", "PSD", 1, Geometry::Psd},
        {"trmb", "TRMB", 2, Geometry::None},         {"trmf", "TRMF", 4, Geometry::Psd},
    };
    for (const Geometry& g : geometries) {
        if (!starts(word, g.lower) && !starts(word, g.upper)) continue;
        r.Ilo = g.ilo;
        // Set before the number is looked for: a geometry word alone is enough to change Ilo, and
        // PSD or Rpolarz then keeps its earlier value.
        r.Resolution.Gave_Geometry = true;
        float value = 0;
        if (g.number != Geometry::None && number_after_word(line, g.lower, g.upper, value)) {
            if (g.number == Geometry::Psd) {
                r.PSD = value;
            } else {
                r.Rpolarz = value;
                r.Resolution_Gave_Polarisation = true;
            }
        }
        return;
    }
}

// Takes four numbers, and with fewer not even Npr changes. For Npr 7 the three shape values must
// still be present to be read, but they are not passed on to the phases.
void set_profile_shape(Refinement_Job& job, Pattern_Record& r, std::string_view text) {
    int npr = 0;
    float shape1 = 0, x = 0, y = 0;
    if (!read_values(text, npr, shape1, x, y)) return;
    r.Npr = npr;
    if (npr == 7) return;
    // Profile slots 17 Shape1, 15 X, 16 Y of every phase in this pattern.
    for (int k = 1; k <= std::min(job.Job.Nph, Max_Phases); ++k) {
        Phase_Pattern_Record& ph = r.Phase[std::size_t(k - 1)];
        ph.Profile_Value[16] = shape1;
        ph.Profile_Value[14] = x;
        ph.Profile_Value[15] = y;
    }
}

using Six = std::array<float, 6>;

// Leaves v untouched unless six finite numbers are read. read_analytic_section depends on this to
// let the second wavelength keep the first one's set.
bool read_parameter_line(std::string_view line, Six& v) {
    Six t{};
    if (!read_values(line, t)) return false;
    v = t;
    return true;
}

// w is 0 for the first wavelength and 1 for the second; the line gives the values in the order U,
// V, W, X, Y, Z.
void store_parameters(Instrument_Resolution_Record& res, int w, const Six& v) {
    const std::size_t i = std::size_t(w);
    res.U_inst[i] = v[0];
    res.V_inst[i] = v[1];
    res.W_inst[i] = v[2];
    res.X_inst[i] = v[3];
    res.Y_inst[i] = v[4];
    res.Z_inst[i] = v[5];
}

// Keyword lines may come in any order before the parameter line. The first line that matches no
// keyword is taken as the parameter line and ends the section, so a misspelt keyword is reported
// as an error in the six parameters. A known keyword whose values cannot be read is passed over
// without a message.
bool read_analytic_section(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    Instrument_Resolution_Record& res = r.Resolution;
    std::string raw;
    while (next_line(job, raw)) {
        const std::string_view line = Trim_Left(raw);
        if (Trim_Right(line).empty() || is_comment(line)) continue;
        note_keyword_values(job, line);
        float a = 0, b = 0, c = 0;
        if (starts(line, "JOBT")) {
            set_job_from_word(r, after(line, 4));
        } else if (starts(line, "WAVE")) {
            set_wavelengths(r, after(line, 4));
        } else if (starts(line, "THRG") || starts(line, "ENRG")) {
            if (read_values(after(line, 4), a, b, c)) {
                // The step stands in the middle: "THRG 10 0.02 120" gives Thmin 10, Step 0.02 and
                // Thmax 120.
                r.Thmin = a;
                r.Step = b;
                r.Thmax = c;
                r.Range_Min = a;  // the observed-pattern readers keep the points inside it
                r.Range_Max = c;
                res.Gave_Scan_Range = true;
            }
        } else if (starts(line, "S2ENRG")) {
            if (read_values(after(line, 6), a, b, c)) {
                r.Dtt1_i = a;
                r.Dtt2_i = b;
                res.Zero_i = c;
            }
        } else if (starts(line, "TWOTH")) {
            if (read_values(after(line, 5), a)) r.TwoThetaBank = a;
        } else if (starts(line, "CTHM")) {
            if (read_values(after(line, 4), a)) {
                r.Cthm = a;
                r.Resolution_Gave_Monochromator = true;
            }
        } else if (starts(line, "RKK")) {
            if (read_values(after(line, 3), a)) {
                r.Rpolarz = a;
                r.Resolution_Gave_Polarisation = true;
            }
        } else if (starts(line, "GEOM")) {
            set_geometry(r, line);
        } else if (starts(line, "PROF")) {
            set_profile_shape(job, r, after(line, 4));
        } else if (starts(line, "ASYM")) {
            if (read_values(after(line, 4), a, b)) {
                // The single pair is kept as a list of one entry, in the same S_L and D_L arrays
                // that a Res 8 table fills for each position.
                res.S_L[0] = a;
                res.D_L[0] = b;
                res.List_Count = 1;
                res.Gave_Asymmetry = true;
            }
        } else {
            // The parameter line of the first wavelength; the next line is that of the
            // second, or, when it is not one, the first set serves for both.
            Six first{};
            if (!read_parameter_line(line, first)) {
                fail(job, " => Error reading the six resolution parameters of pattern#" + number(p) + where(job));
                return false;
            }
            Six second = first;
            // This line is used up whether or not it holds a second set, and a blank or comment
            // line counts as not holding one. A following pattern in the same file starts after
            // it.
            if (next_line(job, raw)) read_parameter_line(Trim_Left(raw), second);
            store_parameters(res, 0, first);
            store_parameters(res, 1, second);
            return true;
        }
    }
    fail(job, file_named(job) + " ends before the resolution parameters of pattern#" + number(p));
    return false;
}

// ---- tables (Res 4 and 8) ----------------------------------------------------------------

bool read_table_section(Refinement_Job& job, int p) {
    // Expects optional keyword lines, then the number of entries, then the numbers themselves. The
    // section ends with the line that holds the last number, which is where the next pattern of a
    // shared file goes on.
    Pattern_Record& r = pattern(job, p);
    Instrument_Resolution_Record& res = r.Resolution;
    std::string raw;
    while (next_line(job, raw)) {
        const std::string_view line = Trim_Left(raw);
        if (Trim_Right(line).empty() || is_comment(line)) continue;
        note_keyword_values(job, line);
        if (starts(line, "WAVE")) {
            set_wavelengths(r, after(line, 4));
            continue;
        }
        float a = 0, b = 0, c = 0;
        // Recognised for Res 4 only; with Res 8 such a line is taken for the count and refused.
        if (r.Res == 4 && starts(line, "S2ENRG")) {
            if (read_values(after(line, 6), a, b, c)) {
                r.Dtt1_i = a;
                r.Dtt2_i = b;
                res.Zero_i = c;
            }
            continue;
        }
        int n = 0;
        if (!read_values(line, n)) {
            fail(job, " => Error reading the number of entries of the resolution table of pattern#" + number(p) + where(job));
            return false;
        }
        if (!count_in_range(job, n, "resolution table", p)) return false;
        // Res 8 has two more columns, for S_L and D_L: 10 entries need 50 numbers there and 30
        // with Res 4.
        const std::size_t width = r.Res == 8 ? 5 : 3;
        std::vector<float> v(width * std::size_t(n));
        const Collected got = collect_values(job, v);
        if (got != Collected::Ok) {
            fail(job, got == Collected::End
                     ? file_named(job) + " ends inside the resolution table of pattern#" + number(p)
                     : " => Error reading the resolution table of pattern#" + number(p) + where(job));
            return false;
        }
        // The widths are interpolated along increasing positions: entries written from the high
        // end down are put in increasing order, each keeping its widths.
        std::vector<std::size_t> by_position(static_cast<std::size_t>(n));
        for (std::size_t j = 0; j < by_position.size(); ++j) by_position[j] = j;
        // Indices are sorted instead of rows: positions 120, 60, 90 give by_position 1, 2, 0.
        // Equal positions stay in file order. The comparison is a proper ordering only because
        // collect_values has refused NaN.
        std::stable_sort(by_position.begin(), by_position.end(),
                         [&](std::size_t i, std::size_t j) { return v[i * width] < v[j * width]; });
        res.List_Count = n;
        for (std::size_t j = 0; j < std::size_t(n); ++j) {
            const float* e = &v[by_position[j] * width];
            res.List_Position[j] = e[0];
            res.List_Gaussian[j] = e[1];
            res.List_Lorentzian[j] = e[2];
            if (width == 5) {
                res.S_L[j] = e[3];
                res.D_L[j] = e[4];
            }
        }
        return true;
    }
    fail(job, file_named(job) + " ends before the resolution table of pattern#" + number(p));
    return false;
}

// ---- time of flight ---------------------------------------------------------------------

// The look-up lists of a section share one column of d-spacings: a list after another must
// give the same d-spacings, else its values would be placed at the other list's.
bool same_d_spacings(Refinement_Job& job, const Instrument_Resolution_Record& res, int p, std::span<const float> v,
                     std::size_t width) {
    // With no list read yet there is nothing to agree with, and the new list sets the d-spacings.
    if (!res.Sigma_Gamma_List && !res.Alpha_Beta_List && !res.Shift_List) return true;
    const std::size_t n = v.size() / width;
    // The number of entries must match first, which also keeps the loop below within the entries
    // already stored. max keeps a negative List_Count from becoming a huge size.
    bool same = n == std::size_t(std::max(res.List_Count, 0));
    // Exact comparison, entry by entry: the same d-spacings in another order, or rounded
    // differently, are refused.
    for (std::size_t j = 0; j < n && same; ++j) same = v[j * width] == res.List_Position[j];
    if (!same)
        fail(job, " => The look-up list of pattern#" + number(p) + " does not give the d-spacings of the list before it" +
                      where(job));
    return same;
}

// The lists with one entry per line (five or six columns). A count that cannot be read
// makes the keyword line count for nothing; an entry that cannot be read ends the program.
bool read_line_list(Refinement_Job& job, Pattern_Record& r, int p, std::string_view line, std::size_t keyword_length, bool shift) {
    // Returns false only where the whole reading has to end. When the count is unreadable it
    // returns true, and the section reader then meets the entry lines itself and passes over them
    // as unknown.
    int n = 0;
    if (!read_values(after(line, keyword_length), n)) return true;
    if (!count_in_range(job, n, "look-up list", p)) return false;
    const int echo = job.Debug_Listing_Unit;
    if (echo >= 1) runtime::Write_Line(echo, Trim_Right(line));
    const std::size_t width = shift ? 6 : 5;
    // The entries are gathered here first, so a list that breaks off half-way leaves the record as
    // it was.
    std::vector<float> v(width * std::size_t(n), 0.0f);
    std::string raw;
    bool ok = true;
    for (int j = 1; j <= n && ok; ++j) {
        std::string_view entry;
        do {
            ok = next_line(job, raw);
            entry = Trim_Left(raw);
        } while (ok && (Trim_Right(entry).empty() || is_comment(entry)));
        if (!ok) break;
        if (echo >= 1) runtime::Write(echo, "(i8,2x,a)", j, Trim_Right(raw));
        std::span<float> e(&v[std::size_t(j - 1) * width], width);
        // Each entry must give all its columns on its own line; unlike in collect_values, a short
        // line is not continued on the next.
        ok = read_values(entry, e);
    }
    if (!ok) {
        const std::string text = shift
            ? " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, beta & Shift"
            : " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta";
        runtime::Write_Line(Listing_Unit, text);
        // The error is recorded and the file closed before the stop warning, so both are done even
        // if that call does not return.
        fail(job, text);
        Show_Stop_Warning(text, 1);
        return false;
    }
    Instrument_Resolution_Record& res = r.Resolution;
    if (!same_d_spacings(job, res, p, v, width)) return false;
    res.List_Count = n;
    for (std::size_t j = 0; j < std::size_t(n); ++j) {
        const float* e = &v[j * width];
        res.List_Position[j] = e[0];
        res.List_Gaussian[j] = e[1];
        res.List_Lorentzian[j] = e[2];
        res.List_Alpha[j] = e[3];
        res.List_Beta[j] = e[4];
        res.List_Shift[j] = shift ? e[5] : 0.0f;
    }
    res.Sigma_Gamma_List = res.Alpha_Beta_List = true;
    if (shift) res.Shift_List = true;
    return true;
}

// The free-format lists: d-spacing and one or two columns. A list that cannot be read
// counts for nothing, without a message.
enum class Free_List { Alpha_Beta, Shift, Sigma_Gamma };

// Reads a list whose numbers may run over several lines, with two columns for Shift and three for
// the other kinds. Only a count out of range or differing d-spacings make it return false.
bool read_free_list(Refinement_Job& job, Pattern_Record& r, int p, std::string_view text, Free_List kind) {
    int n = 0;
    if (!read_values(text, n)) return true;
    if (!count_in_range(job, n, "look-up list", p)) return false;
    const std::size_t width = kind == Free_List::Shift ? 2 : 3;
    std::vector<float> v(width * std::size_t(n));
    // The lines taken so far stay consumed; the section goes on with the line after them, and the
    // record is unchanged.
    if (collect_values(job, v) != Collected::Ok) return true;
    Instrument_Resolution_Record& res = r.Resolution;
    if (!same_d_spacings(job, res, p, v, width)) return false;
    res.List_Count = n;
    for (std::size_t j = 0; j < std::size_t(n); ++j) {
        const float* e = &v[j * width];
        res.List_Position[j] = e[0];
        // Only the columns of this kind are written, so that several lists can build up one table:
        // LISTSIGGAM after LISTALFBET adds widths beside the alpha and beta already there.
        switch (kind) {
            case Free_List::Alpha_Beta:
                res.List_Alpha[j] = e[1];
                res.List_Beta[j] = e[2];
                break;
            case Free_List::Shift: res.List_Shift[j] = e[1]; break;
            case Free_List::Sigma_Gamma:
                res.List_Gaussian[j] = e[1];
                res.List_Lorentzian[j] = e[2];
                break;
        }
    }
    switch (kind) {
        case Free_List::Alpha_Beta: res.Alpha_Beta_List = true; break;
        case Free_List::Shift: res.Shift_List = true; break;
        case Free_List::Sigma_Gamma: res.Sigma_Gamma_List = true; break;
    }
    return true;
}

// Ends at a line beginning with END or at the end of the file, and both count as success, since no
// line is compulsory here. Unknown lines are passed over without a message. A file shared by
// several patterns needs an END after each section, or the first pattern would take in the lines
// of the next.
bool read_time_of_flight_section(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    Instrument_Resolution_Record& res = r.Resolution;
    std::string raw;
    while (next_line(job, raw)) {
        const std::string_view line = Trim_Left(raw);
        if (starts(line, "END")) return true;
        if (Trim_Right(line).empty() || is_comment(line)) continue;
        note_keyword_values(job, line);
        std::array<float, 5> v{};
        int n = 0;
        if (starts(line, "JOBT")) {
            set_job_from_word(r, after(line, 4));
        } else if (starts(line, "NPROF") || starts(line, "PROF")) {
            if (read_values(after(line, 5), n)) r.Npr = n;
        } else if (starts(line, "ZD2TOF")) {
            // Zero comes first here, while D2TOF puts it last. With Res 5, "ZD2TOF -5 7000 -2"
            // gives Zero_i -5, Dtt1_i 7000 and Dtt2_i -2. Res 6 takes two numbers and clears
            // Dtt2_i, so that no earlier value remains.
            if (r.Res == 5 && read_values(after(line, 6), v[0], v[1], v[2])) {
                res.Zero_i = v[0];
                r.Dtt1_i = v[1];
                r.Dtt2_i = v[2];
            } else if (r.Res == 6 && read_values(after(line, 6), v[0], v[1])) {
                res.Zero_i = v[0];
                r.Dtt1_i = v[1];
                r.Dtt2_i = 0.0f;
            }
        } else if (starts(line, "ZD2TOT")) {
            if (read_values(after(line, 6), v)) {
                res.Zerot_i = v[0];
                r.Dtt1t_i = v[1];
                r.Dtt2t_i = v[2];
                res.xcross_i = v[3];
                res.wcross_i = v[4];
            }
        } else if (starts(line, "D2TOF")) {
            const std::string_view text = after(line, 5);
            if (r.Res == 5) {
                // The items are counted first because the zero is optional: "D2TOF 7000 -2 -5"
                // also sets Zero_i, while "D2TOF 7000 -2" leaves it alone. Any count other than
                // three falls back to the first two numbers.
                if (Count_Line_Items(text, std::nullopt, Resolution_Line_Length - 5) == 3) {
                    if (read_values(text, v[0], v[1], v[2])) {
                        r.Dtt1_i = v[0];
                        r.Dtt2_i = v[1];
                        res.Zero_i = v[2];
                    }
                } else if (read_values(text, v[0], v[1])) {
                    r.Dtt1_i = v[0];
                    r.Dtt2_i = v[1];
                }
            } else if (r.Res == 6 && read_values(text, v[0])) {
                // For Res 6 this keyword also sets the profile number, so a later NPROF line can
                // still replace it, while an earlier one is overridden.
                r.Npr = 10;
                r.Dtt1_i = v[0];
            }
        } else if (starts(line, "D2TOT")) {
            // Same order as ZD2TOT but without the leading Zerot_i, which keeps its value.
            store_values(after(line, 5), r.Dtt1t_i, r.Dtt2t_i, res.xcross_i, res.wcross_i);
        } else if (starts(line, "TOFRG")) {
            if (read_values(after(line, 5), v[0], v[1], v[2])) {
                r.Thmin = v[0];
                r.Step = v[1];
                r.Thmax = v[2];
                res.TOF_Range = {v[0], v[2]};
                r.Range_Min = v[0];
                r.Range_Max = v[2];
                res.Gave_Scan_Range = true;
            }
        } else if (starts(line, "TWOTH")) {
            if (read_values(after(line, 5), v[0])) r.TwoThetaBank = v[0];
        } else if (starts(line, "SIGMA")) {
            // The coefficients run from the highest index down: "SIGMA 10 5 1" gives Sig2_i 10,
            // Sig1_i 5 and Sig0_i 1. GAMMA follows the same order.
            store_values(after(line, 5), res.Sig2_i, res.Sig1_i, res.Sig0_i);
        } else if (starts(line, "GAMMA")) {
            store_values(after(line, 5), res.Gamma2_i, res.Gamma1_i, res.Gamma0_i);
        } else if (starts(line, "ALFBE")) {
            // Alpha and beta alternate, index 0 before index 1: Alpha0_i, Beta0_i, Alpha1_i,
            // Beta1_i.
            store_values(after(line, 5), res.Alpha0_i, res.Beta0_i, res.Alpha1_i, res.Beta1_i);
        } else if (starts(line, "ALFBT")) {
            store_values(after(line, 5), res.Alpha0t_i, res.Beta0t_i, res.Alpha1t_i, res.Beta1t_i);
        } else if (starts(line, "LIST_SIG_GAM_ALF_BET_SHIFT")) {
            // Has to be tested before the shorter keyword below, which is the beginning of this
            // one; the other way round, the shift column would never be read. 26 and 20 are the
            // lengths of the two keywords.
            if (!read_line_list(job, r, p, line, 26, true)) return false;
        } else if (starts(line, "LIST_SIG_GAM_ALF_BET")) {
            if (!read_line_list(job, r, p, line, 20, false)) return false;
        } else if (starts(line, "LISTALFBET")) {
            if (!read_free_list(job, r, p, after(line, 10), Free_List::Alpha_Beta)) return false;
        } else if (starts(line, "LIST_SHIFT")) {
            if (!read_free_list(job, r, p, after(line, 10), Free_List::Shift)) return false;
        } else if (starts(line, "LISTSIGGAM")) {
            if (!read_free_list(job, r, p, after(line, 10), Free_List::Sigma_Gamma)) return false;
        }
    }
    return true;
}

bool open_for(Refinement_Job& job, int p) {
    const Pattern_Record& r = pattern(job, p);
    // The unit is closed first because an earlier reading may have been broken off with its file
    // still connected.
    runtime::Close(Resolution_File_Unit);
    job.Resolution_Open_File = Resolution_File_Position_Record{};
    job.Resolution_Open_File.name = r.Resolution_File_Name;
    if (!runtime::Open(Resolution_File_Unit, r.Resolution_File_Name).ok()) {
        LTMD_Error_Pairs::Set_Error_Pair(job.Job_Error, job.Job_Error_Message,
                                         "Error opening Instrumental Resolution File: " +
                                             runtime::Input_Open_Failure(Trim_Right(r.Resolution_File_Name)),
                                         Error_Text_Length);
        return false;
    }
    std::string title;
    if (!next_line(job, title)) {
        fail(job, file_named(job) + " is empty");
        return false;
    }
    if (title.size() > Resolution_Line_Length) title.resize(Resolution_Line_Length);
    job.Resolution_File_Title = std::string(Trim_Right(title));
    return true;
}

}  // namespace

// Drops the held-open mark together with the position, so the next Read_Resolution_File starts its
// file from the top.
void Close_Resolution_File(Refinement_Job& job) {
    runtime::Close(Resolution_File_Unit);
    job.Resolution_File_Held_Open = false;
    job.Resolution_Open_File = Resolution_File_Position_Record{};
}

// Fills pattern p from its resolution file. Failure is reported through the job's error pair, not
// by a return value, so the caller has to check Job_Error. The settings after the section are made
// only when it was read successfully.
void Read_Resolution_File(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) {
        LTMD_Error_Pairs::Set_Error_Pair(
            job.Job_Error, job.Job_Error_Message,
            runtime::Format("(a,i3,a)", "The external instrumental function can be given only for ", Max_Patterns,
                            " patterns!"),
            Error_Text_Length);
        return;
    }
    Pattern_Record& r = pattern(job, p);
    // A file held open serves only the pattern it was kept for; anything else (a reading
    // that stopped half-way, a new control file) starts the file again.
    const Resolution_File_Position_Record& file = job.Resolution_Open_File;
    // After pattern 1 of a shared file next_pattern is 2: a call for pattern 2 reads on, while a
    // second call for pattern 1 closes the file and starts over.
    if (job.Resolution_File_Held_Open && (file.next_pattern != p || file.name != r.Resolution_File_Name))
        Close_Resolution_File(job);
    if (!job.Resolution_File_Held_Open && !open_for(job, p)) return;
    // Cleared before reading, so a section that is broken off cannot leave the file marked as
    // ready for another pattern.
    job.Resolution_File_Held_Open = false;

    Instrument_Resolution_Record& res = r.Resolution;
    // When the file was held open the title comes from its first opening, so patterns that share a
    // file share its title.
    res.Title = job.Resolution_File_Title;
    // Cleared before the section is read, so that each flag tells what this reading gave and not
    // what an earlier one did.
    r.Resolution_Gave_Wavelength = r.Resolution_Gave_Monochromator = r.Resolution_Gave_Polarisation = false;
    res.Gave_Scan_Range = res.Gave_Geometry = res.Gave_Asymmetry = false;
    res.Sigma_Gamma_List = res.Alpha_Beta_List = false;

    bool ok = false;
    // The table forms are chosen by Res alone, before Uni is looked at.
    if (r.Res == 4 || r.Res == 8) ok = read_table_section(job, p);
    else if (r.Uni == 1) ok = read_time_of_flight_section(job, p);
    else ok = read_analytic_section(job, p);
    if (!ok) return;

    // The next pattern reads on in the same file when it has a resolution file of the same name.
    if (job.Job.NPATT > 1 && p < job.Job.NPATT && p < Max_Patterns && pattern(job, p + 1).Res != 0 &&
        pattern(job, p + 1).Resolution_File_Name == r.Resolution_File_Name) {
        job.Resolution_File_Held_Open = true;
        // The unit stays connected at the line after this section, and the mark names the one
        // pattern allowed to go on from there.
        job.Resolution_Open_File.next_pattern = p + 1;
    } else {
        Close_Resolution_File(job);
    }

    // Done after the section so that it also overrides a CTHM line; abs brings in the
    // time-of-flight values -1 and -3.
    if (std::abs(r.Job) == 1 || std::abs(r.Job) == 3) r.Cthm = 0.0f;  // no monochromator for neutrons
    // The file may have changed Job and Ilo: keep the Debye-Scherrer switch in step with them.
    r.Job_Ilo_Switch = r.Job == 1 || r.Job == 3 || r.Ilo == 3 || r.Ilo == -2;
}

// Counts the items of a text as a fixed-length field: it is cut or padded with blanks to
// declared_length, or to one more than its own size when that is 0. A blank text gives 0.
int Count_Line_Items(std::string_view text, std::optional<char> separator, std::size_t declared_length) {
    const std::size_t length = declared_length > 0 ? declared_length : text.size() + 1;
    std::string padded(text.substr(0, std::min(length, text.size())));
    padded.resize(length, ' ');
    // Kept one below the length so that adjusted[i + 1] in the loop stays inside the string.
    const std::size_t n = std::min(Trim_Right(padded).size(), length - 1);
    if (n == 0) return 0;
    std::string adjusted(Trim_Left(padded));
    adjusted.resize(length, ' ');
    const char sep = separator.value_or(' ');
    // Starts at 1 for the first item and adds one wherever a separator is followed by something
    // else, so a run counts once: "a,b,,c" with ',' gives 3. Leading blanks were removed because
    // they would add an item when the separator is a blank.
    int count = 1;
    for (std::size_t i = 0; i < n; ++i)
        if (adjusted[i] == sep && adjusted[i + 1] != sep) ++count;
    return count;
}

}  // namespace Refinement_Model
