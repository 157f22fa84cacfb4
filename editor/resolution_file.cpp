// The editor's resolution files: lines written from the tool's pages and read back into them.
#include "editor/resolution_file.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "library/maths/text_state.hpp"
#include "library/maths/text_words.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Editor {

// Converts between the values of a Resolution_Tool_Pages and the lines of an instrument resolution
// file. Writing runs from Resolution_File_Lines, which picks the blocks by the kind's page, to
// Write_Resolution_File_Pages, which puts the lines on disk. Reading runs from
// Read_Resolution_File_Pages, which collects the lines, to Parse_Resolution_File_Lines, which
// knows a line by its keyword or, without one, by how many numbers it holds. Both directions share
// the word and code arrays and the column positions, so a change to a written layout needs the
// matching change in the parser.
const std::array<const char*, 6> Irf_Job_Words = {"XR", "XRC", "NEUT", "NEUC", "TOF", "TOFC"};
const std::array<const char*, 6> Irf_Job_Texts = {"X-Ray", "X-Ray - Pattern calculation", "Neutron",
                                                  "Neutron - Pattern Calculation", "T.O.F.",
                                                  "T.O.F. - Pattern Calculation"};
// The position in this array plus one is the geometry code, so the order is part of the meaning:
// PSD is code 4. The texts below must keep the same order.
const std::array<const char*, 6> Irf_Geometry_Words = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};
const std::array<const char*, 6> Irf_Geometry_Texts = {"Bragg-Bretano (BB)",
                                                       "Debye-Scherrer (DS)",
                                                       "Synchroton (BB, DS)",
                                                       "Flat plate PSD Geometry",
                                                       "Transmission bisecting Geometry",
                                                       "Transmission fixed Geometry"};
const std::array<const char*, 13> Irf_Profile_Texts = {
    "Cauchy (Lorentzian)",
    "Gaussian",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Numerical profile",
    "Pearson VII",
    "Pseudo-Voigt",
    "Pseudo-Voigt * Axial divergence asymmetry",
    "Split pseudo-Voigt",
    "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
    "Tripled pseudo-Voigt",
    "T.O.F. pseudo-Voigt * Exponential function",
    "T.O.F. pseudo-Voigt * D-Spacing"};
// Indexed by list item minus one, parallel to Irf_Profile_Texts: item 10 (Thompson-Cox-Hastings)
// has code 7. The codes 0 to 12 occur once each, which lets Irf_Profile_Item search the array
// backwards.
const std::array<int, 13> Irf_Profile_Codes = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10};

// An item outside 1..13 gives 0, which is also the code of item 2 (Gaussian), so the result alone
// does not tell the two apart.
int Irf_Profile_Code(int item) { return item >= 1 && item <= 13 ? Irf_Profile_Codes[std::size_t(item - 1)] : 0; }

// Linear search for the code, returning its position plus one: code 12 stands at index 7 and gives
// item 8.
int Irf_Profile_Item(int code) {
    for (std::size_t i = 0; i < Irf_Profile_Codes.size(); ++i)
        if (Irf_Profile_Codes[i] == code) return int(i) + 1;
    return 0;
}

// The result steers the writer as well as the dialog: it decides which keyword blocks go into the
// file and which tab is shown. The numbers do not follow the kinds: kind 4 is page 3, while kinds
// 5 and 6 are page 2.
int Irf_Page_Of_Kind(int ireso) {
    switch (ireso) {
    case 1: case 2: case 3: case -1: return 1;
    case 5: case 6: return 2;
    case 4: return 3;
    default: return 0;
    }
}

namespace {

// A value in fixed notation of width w with at least d decimals: more decimals (while they
// fit the width) when d would not give the value back, so that a file read and written again
// keeps its values.
std::string Fixed_Width(float v, int w, int d);

// Fields are written side by side: a value that fills its whole width gets a blank in front,
// so that it never runs into the value before it.
std::string Separated(std::string text) { return !text.empty() && text[0] != ' ' ? " " + text : text; }

// The result can be one character wider than w, because the blank is added after formatting. That
// does no harm to the parser here, which splits numbers at blanks and not at fixed columns.
std::string Fixed(float v, int w, int d) { return Separated(Fixed_Width(v, w, d)); }

// Tries d decimals first and then one more at a time up to eight, stopping at the first text that
// strtof turns back into exactly v. With w 12 and d 4, 0.12345 fails at four decimals and is
// returned with five.
std::string Fixed_Width(float v, int w, int d) {
    // Kept as the fallback: when no tried text gives v back, the text with d decimals is returned,
    // provided it fits the width.
    const std::string plain = runtime::Format("(F" + std::to_string(w) + "." + std::to_string(d) + ")", v);
    for (int dd = d; dd <= 8; ++dd) {
        const std::string text = runtime::Format("(F" + std::to_string(w) + "." + std::to_string(dd) + ")", v);
        // Fortran formatting fills the field with asterisks when a number does not fit. More
        // decimals need still more room, so there is no point in going on.
        if (text.find('*') != std::string::npos) break;
        if (std::strtof(text.c_str(), nullptr) == v) return text;
    }
    // Asterisks here mean that even d decimals overflow. With w 12 and d 4, 12345678 would need 13
    // characters (12345678.0000), so it takes the general form below.
    if (plain.find('*') == std::string::npos) return plain;
    // too large for the width: the exact value in general notation, wider
    return " " + runtime::Format("(G16.8)", v);
}

// Joins the first count values into one text, each through Fixed. A count above N is cut to N;
// D2TOF passes 1 to write the first of its two values alone.
template <std::size_t N>
std::string Values(const std::array<float, N>& v, int w, int d, std::size_t count = N) {
    std::string s;
    for (std::size_t i = 0; i < count && i < N; ++i) s += Fixed(v[i], w, d);
    return s;
}

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Line_End;

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be
    // where char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Builds the whole file in memory, title first, then the blocks of the kind's page in a fixed
// order. Comment lines starting with an exclamation mark are skipped when the file is parsed, so
// they can be reworded freely.
std::optional<std::vector<std::string>> Resolution_File_Lines(const Resolution_Tool_Pages& p, std::string* error) {
    const int page = Irf_Page_Of_Kind(p.Ireso);
    // A job outside 1..6 becomes 0, meaning none, which keeps the index into Irf_Job_Words within
    // range.
    const int job = p.Job >= 1 && p.Job <= 6 ? p.Job : 0;
    // Jobs 1 to 4 belong to constant wavelength and jobs 5 and 6 to time of flight. Job 5 with
    // kind 1 is refused, as is job 2 with kind 5; a table kind is not checked because its job is
    // not written.
    if (p.Jobt && ((page == 1 && (job == 5 || job == 6)) || (page == 2 && job >= 1 && job <= 4))) {
        if (error) *error = "JOBT and IRESO are incompatibles!";
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::string title = std::string(Trim_Left(Trim_Line_End(p.Title)));
    if (title.size() > std::size_t(Irf_Line_Length)) title.resize(std::size_t(Irf_Line_Length));
    // A title loaded from a file still carries its ireso word, since the parser keeps the whole
    // first line. Such a title is written as it stands, so that saving again does not append a
    // second word.
    if (title.find("ireso") != std::string::npos) {
        out.push_back(title);
    } else {
        // The kind goes at the end of the title: the title gives way so that the line stays
        // within the 150 characters the readers take of it, or the kind would be lost.
        const std::string kind = " ireso " + runtime::Format("(I4)", p.Ireso);
        // The appended text is 11 characters long, 7 for the word with its blanks and 4 for the
        // number, so at most 139 characters of the title remain.
        title.resize(std::min(title.size(), std::size_t(Irf_Line_Length) - kind.size()));
        out.push_back(std::string(Trim_Line_End(title)) + kind);
    }
    // A kind without a page has no values to write: the file is the title line alone.
    if (page == 0) return out;

    if (page != 3 && p.Jobt) {
        out.push_back("!       JOBT");
        // With no job chosen the comment line stands alone, and reading the file back leaves Jobt
        // off.
        if (job != 0) out.push_back(std::string("JOBT ") + Irf_Job_Words[std::size_t(job - 1)]);
    }
    if (page == 1) {
        if (p.Prof) {
            const int code = Irf_Profile_Code(p.Profile_Item);
            // Profile code 7 takes no shapes, yet three zeros are still written: the parser wants
            // a code and three numbers after PROF and skips a shorter line.
            const std::array<float, 3> shape = code == 7 ? std::array<float, 3>{} : p.Shape;
            out.push_back("!      Profile      Shape_1     Shape_2     Shape_3");
            out.push_back("PROF " + runtime::Format("(I6)", code) + "   " + Values(shape, 12, 4));
        }
        if (p.Wave) {
            out.push_back("!         Lambda_1    Lambda_2    Ratio");
            out.push_back("WAVE " + Values(p.Wave_Values, 12, 4));
        }
        if (p.Geom) {
            out.push_back("!   Geometry Type");
            // Geometries 3, 4 and 6 carry a number after their word; 1, 2 and 5 are the word
            // alone. A code outside 1..6 writes no GEOM line.
            const int g = p.Geometry;
            if (g == 1 || g == 2 || g == 5)
                out.push_back(std::string("GEOM ") + Irf_Geometry_Words[std::size_t(g - 1)]);
            else if (g == 3 || g == 4 || g == 6)
                out.push_back(std::string("GEOM ") + Irf_Geometry_Words[std::size_t(g - 1)] + " " +
                              Fixed(p.Geometry_Value, 12, 4));
        }
        if (p.Thrg) {
            out.push_back("!         Th_min       Step        Th_max");
            out.push_back("THRG " + Values(p.Thrg_Values, 12, 4));
        }
        if (p.Cthm) {
            out.push_back("!       Cos(TwoThetaMonochromator)^2");
            out.push_back("CTHM " + Fixed(p.Cthm_Value, 12, 4));
        }
        if (p.Rkk) {
            out.push_back("!     Polarization factor");
            out.push_back("RKK " + Fixed(p.Rkk_Value, 12, 4));
        }
        if (p.Asym) {
            out.push_back("!         S_L         S_D");
            out.push_back("ASYM " + Values(p.Asym_Values, 12, 4));
        }
        if (p.Uvw) {
            out.push_back(p.Ireso == -1 ? "!    U-inst      V-inst      W-inst      Eta-inst   X-inst"
                                        : "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst");
            // At least one line is written when Uvw is on, even if Uvw_Lines is still 0, and at
            // most as many as the array holds.
            const int lines = std::clamp(p.Uvw_Lines, 1, Irf_Max_Uvw_Lines);
            // These lines have no keyword. The parser knows them by their six numbers, so the
            // count per line must stay six for all kinds, including -1.
            for (int k = 0; k < lines; ++k) out.push_back(Values(p.Uvw_Values[std::size_t(k)], 12, 5));
        }
    } else if (page == 3) {
        // The announced count is cut to the rows really present, so the number written always
        // matches the rows that follow and the loop stays inside Table.
        const int n = std::clamp(p.Points, 0, int(p.Table.size()));
        out.push_back("!   Points");
        out.push_back(runtime::Format("(I4)", n));
        // The comment between the count and the first point: the refinement's reader skips it.
        out.push_back("!     2-Theta     Gaussian-HW   Lorentzian-HW");
        for (int i = 0; i < n; ++i) {
            const auto& t = p.Table[std::size_t(i)];
            // Exactly three numbers per line is what marks a table row for the parser.
            out.push_back(Fixed(t[0], 15, 4) + Fixed(t[1], 15, 6) + Fixed(t[2], 15, 6));
        }
    } else {
        if (p.Twoth) {
            out.push_back("!     TwoThetaBank");
            out.push_back("TWOTH " + Fixed(p.Twoth_Value, 14, 5));
        }
        if (p.Tofrg) {
            out.push_back("!         Tof_min       Step        Tof_max");
            out.push_back("TOFRG " + Values(p.Tofrg_Values, 12, 4));
        }
        if (p.D2tof) {
            // Kind 5 has two D2TOF values and kind 6 has one. The parser makes the same choice
            // from the kind it is given, so the two places must agree.
            if (p.Ireso == 5) {
                out.push_back("!      Dtt1_i         Dtt2_i");
                out.push_back("D2TOF " + Values(p.D2tof_Values, 14, 5));
            } else {
                out.push_back("!      Dtt1_i");
                out.push_back("D2TOF " + Values(p.D2tof_Values, 14, 5, 1));
            }
        }
        // The keywords that follow, each its comment line and its values in (F14.5).
        const struct {
            bool on;
            const char* comment;
            // The trailing blank is part of the keyword text and separates the word from its first
            // value.
            const char* keyword;
            // Filled for all five entries, switched on or not; the flag is looked at only in the
            // loop below.
            std::string values;
        } lines[] = {
            {p.Sigma, "!      Sig2_i        Sig1_i        Sig0_i", "SIGMA ", Values(p.Sigma_Values, 14, 5)},
            {p.Gamma, "!      Gamma2_i      Gamma1_i      Gamma0_i", "GAMMA ", Values(p.Gamma_Values, 14, 5)},
            {p.D2tot, "!      Dtt1t_i       Dtt2t_i       Xcross_i      Wcross_i", "D2TOT ", Values(p.D2tot_Values, 14, 5)},
            {p.Alfbe, "!      Alpha0_i      Beta0_i       Alfa1_i       Beta1_i", "ALFBE ", Values(p.Alfbe_Values, 14, 5)},
            {p.Alfbt, "!      Alpha0t_i     Beta0t_i      Alfa1t_i      Beta1t_i", "ALFBT ", Values(p.Alfbt_Values, 14, 5)},
        };
        for (const auto& l : lines) {
            if (!l.on) continue;
            out.push_back(l.comment);
            out.push_back(l.keyword + l.values);
        }
    }
    return out;
}

// The lines are built before the file is opened, so an incompatible job and kind returns without
// touching the path.
bool Write_Resolution_File_Pages(const std::string& path, const Resolution_Tool_Pages& pages, std::string& error) {
    const auto lines = Resolution_File_Lines(pages, &error);
    if (!lines) return false;
    runtime::Whole_File file;
    if (!file.Open(path)) {
        error = "The IRF file cannot be created: " + path;
        return false;
    }
    // Each write's result is handed to the file object; the loop does not stop on a failure, and
    // the outcome is asked for once, at Commit.
    for (const std::string& line : *lines) file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) {
        error = "Error writing the IRF file: " + path;
        return false;
    }
    return true;
}

namespace {

// Reads count reals, list-directed, from the text; false when they are not all there.
template <std::size_t N>
bool Read_Reals(const std::string& text, std::array<float, N>& v, std::size_t count = N) {
    // Reading goes into a local array so that v keeps its old values when the text is short or a
    // number is refused.
    std::array<float, N> r{};
    runtime::Io_Result io;
    // Read_List takes its targets as separate arguments, hence one case per count. The count must
    // not exceed N, or a case would index past the array; a count outside 1..4 is refused.
    switch (count) {
    case 1: io = runtime::Read_List(text, r[0]); break;
    case 2: io = runtime::Read_List(text, r[0], r[1]); break;
    case 3: io = runtime::Read_List(text, r[0], r[1], r[2]); break;
    case 4: io = runtime::Read_List(text, r[0], r[1], r[2], r[3]); break;
    default: return false;
    }
    if (!io.ok()) return false;
    // A value beyond the reals (1e150) would be written as a text no reader takes back.
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(r[i])) return false;
    for (std::size_t i = 0; i < count; ++i) v[i] = r[i];
    return true;
}

// Single-value form of Read_Reals with the same promise: v changes only when the result is true.
bool Read_Real(const std::string& text, float& v) {
    std::array<float, 1> r{};
    if (!Read_Reals(text, r, 1)) return false;
    v = r[0];
    return true;
}

// Columns count from 1, as in the file layout: column 4 of "RKK 0.5" gives " 0.5". A column past
// the end gives an empty text instead of the exception substr would throw.
std::string From(const std::string& line, std::size_t column) {
    return column - 1 < line.size() ? line.substr(column - 1) : std::string();
}

std::string First_Word(const std::string& text) {
    const std::string t = std::string(Trim_Left(Trim_Line_End(text)));
    // When there is no blank, find gives npos and substr takes the whole text. Upper case lets the
    // word be compared directly with the job and geometry words.
    return Upper(t.substr(0, t.find(' ')));
}

}  // namespace

// Walks the lines once, switching on a flag for each keyword whose values can be read. Unknown or
// unreadable lines are passed over without an error, so the result holds whatever could be
// understood.
std::optional<Resolution_Tool_Pages> Parse_Resolution_File_Lines(const std::vector<std::string>& lines, int ireso,
                                                                 std::string* note) {
    if (lines.empty()) return std::nullopt;
    Resolution_Tool_Pages p;
    p.Ireso = ireso;
    std::string title = lines[0];
    if (!title.empty() && title.back() == '\r') title.pop_back();
    if (title.size() > std::size_t(Irf_Line_Length)) title.resize(std::size_t(Irf_Line_Length));
    p.Title = std::string(Trim_Left(Trim_Line_End(title)));
    // -1 means that no count line has been seen, which differs from a file announcing 0 points.
    int given_points = -1;
    bool dropped = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::string line = lines[n];
        // The cut comes before the carriage return is removed: on a longer line the CR goes with
        // the cut, and on a shorter one it is still last and is popped.
        if (line.size() > std::size_t(Irf_Line_Length)) line.resize(std::size_t(Irf_Line_Length));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A keyword may stand after blanks, as the refinement's reader takes it.
        line = std::string(Trim_Left(line));
        if (Trim_Line_End(line).empty() || line[0] == '!' || line[0] == '#') continue;
        // Five characters cover the longest keyword, and cutting at the first blank restores the
        // shorter ones: "RKK 0.5" gives "RKK 0" and then "RKK".
        std::string key = Upper(line.substr(0, 5));
        key = key.substr(0, key.find(' '));
        // The values start right after the keyword: column 5 for four letters, column 6 for five.
        // RKK, with three letters, takes column 4 itself.
        const std::string v4 = From(line, 5), v6 = From(line, 6);
        if (key == "JOBT") {
            const std::string w = First_Word(v4);
            for (std::size_t i = 0; i < Irf_Job_Words.size(); ++i)
                if (w == Irf_Job_Words[i]) {
                    p.Jobt = true;
                    p.Job = int(i) + 1;
                }
        } else if (key == "PROF") {
            int code = 0;
            float a = 0, b = 0, c = 0;
            if (runtime::Read_List(v4, code, a, b, c).ok() && std::isfinite(a) && std::isfinite(b) && std::isfinite(c)) {
                p.Prof = true;
                // An unknown code still counts as a PROF line: Prof is on and the item is 0, none.
                p.Profile_Item = Irf_Profile_Item(code);
                p.Shape = {a, b, c};
            }
        } else if (key == "THRG") {
            // The read stands first so that it always runs: a repeated keyword replaces the values
            // when readable, and a bad repeat leaves both the values and the flag as they were.
            p.Thrg = Read_Reals(v4, p.Thrg_Values) || p.Thrg;
        } else if (key == "WAVE") {
            p.Wave = Read_Reals(v4, p.Wave_Values) || p.Wave;
        } else if (key == "GEOM") {
            const std::string w = First_Word(v4);
            int g = 0;
            for (std::size_t i = 0; i < Irf_Geometry_Words.size(); ++i)
                if (w == Irf_Geometry_Words[i]) g = int(i) + 1;
            // The value's column depends on the length of the word: after "GEOM SYNC " it starts
            // at column 11, after "GEOM PSD " at column 10. Without a readable value the line is
            // ignored.
            if (g == 3 || g == 6) {
                if (Read_Real(From(line, 11), p.Geometry_Value)) p.Geom = true, p.Geometry = g;
            } else if (g == 4) {
                if (Read_Real(From(line, 10), p.Geometry_Value)) p.Geom = true, p.Geometry = g;
            } else if (g != 0) {
                p.Geom = true;
                p.Geometry = g;
            }
        } else if (key == "CTHM") {
            p.Cthm = Read_Real(v4, p.Cthm_Value) || p.Cthm;
        } else if (key == "RKK") {
            p.Rkk = Read_Real(From(line, 4), p.Rkk_Value) || p.Rkk;
        } else if (key == "ASYM") {
            p.Asym = Read_Reals(v4, p.Asym_Values) || p.Asym;
        } else if (key == "D2TOF") {
            p.D2tof = Read_Reals(v6, p.D2tof_Values, ireso == 5 ? 2 : 1) || p.D2tof;
        } else if (key == "TWOTH") {
            p.Twoth = Read_Real(v6, p.Twoth_Value) || p.Twoth;
        } else if (key == "TOFRG") {
            p.Tofrg = Read_Reals(v6, p.Tofrg_Values) || p.Tofrg;
        } else if (key == "SIGMA") {
            p.Sigma = Read_Reals(v6, p.Sigma_Values) || p.Sigma;
        } else if (key == "GAMMA") {
            p.Gamma = Read_Reals(v6, p.Gamma_Values) || p.Gamma;
        } else if (key == "D2TOT") {
            p.D2tot = Read_Reals(v6, p.D2tot_Values) || p.D2tot;
        } else if (key == "ALFBE") {
            p.Alfbe = Read_Reals(v6, p.Alfbe_Values) || p.Alfbe;
        } else if (key == "ALFBT") {
            p.Alfbt = Read_Reals(v6, p.Alfbt_Values) || p.Alfbt;
        } else {
            std::array<float, 8> values{};
            std::array<int, 8> integers{};
            int count = 0;
            // No keyword matched, so the line is judged by its count of numbers: one is the point
            // count, three a table row, six a line of U, V, W. Other counts are ignored.
            LTMD_Text_Utilities::GETNUM(line, values, integers, count);
            // A row with a value beyond the reals is no table row: written out it would not
            // read back.
            // Nor is a line with a word that is no number.
            if (LTMD_Text_Utilities::Text_Utilities_Error ||
                !std::all_of(values.begin(), values.begin() + std::clamp(count, 0, 8),
                             [](float x) { return std::isfinite(x); }))
                count = 0;
            if (count == 1) {
                // The count is kept apart from the rows until the end, so it may stand before or
                // after them. A negative number is taken as 0, and a later count line replaces an
                // earlier one.
                given_points = std::max(0, integers[0]);
            } else if (count == 3) {
                if (int(p.Table.size()) < Irf_Max_Table_Points)
                    p.Table.push_back({values[0], values[1], values[2]});
                else
                    dropped = true;
            } else if (count == 6) {
                if (p.Uvw_Lines < Irf_Max_Uvw_Lines) {
                    std::copy_n(values.begin(), 6, p.Uvw_Values[std::size_t(p.Uvw_Lines)].begin());
                    ++p.Uvw_Lines;
                    p.Uvw = true;
                } else {
                    dropped = true;
                }
            }
        }
    }
    // The table holds the points the file gave, as many as it announced and the tool holds.
    if (given_points >= 0) {
        if (given_points > Irf_Max_Table_Points) dropped = true;
        // The smallest of the three wins: 10 announced with 7 rows gives 7, 10 announced with 12
        // rows gives 10, and 80 announced with 80 rows gives 60 and the note.
        p.Points = std::min({given_points, int(p.Table.size()), Irf_Max_Table_Points});
    } else {
        p.Points = int(p.Table.size());
    }
    // Points is at most the table's size, so this can only drop surplus rows and never adds empty
    // ones.
    p.Table.resize(std::size_t(p.Points));
    if (dropped && note)
        *note = "The tool shows at most 60 table points and two lines of U, V, W: the rest of the file is not shown";
    return p;
}

std::optional<Resolution_Tool_Pages> Read_Resolution_File_Pages(const std::string& path, int ireso,
                                                                std::string& error, std::string* note) {
    // Binary mode passes carriage returns through unchanged on every platform; the parser removes
    // them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "The required input file wasn't found";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    // Lines are short; a file far larger than any resolution file is read only in its start.
    while (lines.size() < 100000 && std::getline(in, line)) lines.push_back(line);
    auto pages = Parse_Resolution_File_Lines(lines, ireso, note);
    // Parsing gives nothing only when there are no lines, so this message means an empty file.
    if (!pages) error = "Error reading IRF File! ";
    return pages;
}

int Resolution_Kind_Of_Title(const std::string& title) {
    // A file written with CR LF line ends gives its first line with the CR.
    const std::string line(Trim_Line_End(title));
    const std::size_t at = line.find("ireso");
    if (at == std::string::npos) return 0;
    std::string rest = line.substr(at);
    // Removes the word itself so that just the text behind it is searched for numbers: "Sample
    // ireso    4" leaves the 4, and the result is 4.
    LTMD_Text_Utilities::Cut_First_Word(rest);
    std::array<float, 8> values{};
    std::array<int, 8> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(rest, values, integers, count);
    return count == 1 ? integers[0] : 0;
}

}  // namespace Editor
