// kvescan: reading the .sat job and writing the head of the listing.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace Kvescan {

namespace {

using LTMD_Text_Utilities::Fixed_Length;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Multiplying degrees by Degree gives radians and dividing radians by it gives degrees;
// Convert_Observation uses it both ways.
constexpr float Pi = 3.14159265f;
constexpr float Degree = Pi / 180.0f;

// One row ties a list keyword to the conversion its values need and to the direction in which
// those values run against d*. Read_Observation_List uses the flag to decide whether the list has
// to be turned round.
struct List_Keyword {
    std::string_view word;
    Observation_List list;
    bool grows_with_dstar;  // 2theta, d*, Q: reversed when the first value is above the last
};

// D and TOF carry false because d* is 1/d and dtt1/TOF, so the largest value belongs to the
// smallest d*. Read_Keyword_Line compares the words exactly and in upper case, so a new row must
// be written in capitals.
constexpr std::array<List_Keyword, 5> List_Keywords{{{"2THETA_LIST", Observation_List::Two_Theta, true},
                                                      {"D*_LIST", Observation_List::Dstar, true},
                                                      {"Q_LIST", Observation_List::Q, true},
                                                      {"D_LIST", Observation_List::D, false},
                                                      {"TOF_LIST", Observation_List::Tof, false}}};

// Whether a text of numbers holds a slash. A list-directed read ends at it: "K_RANGE 0 1/2 0 0 0 0"
// would be read as the range 0 to 1 on a* with the rest left at 0, and "1/16" as an observation
// 1. The numbers are decimals (0.5).
bool Holds_Fraction(std::string_view text) { return text.find('/') != std::string_view::npos; }

// False for a NaN or an infinity in any place. K_RANGE values get no further check after this one,
// so it is what keeps such numbers out of K_Min and K_Max.
bool All_Finite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A cell with positive lengths and angles that close a volume.
bool Cell_Is_Valid(const std::array<float, 6>& cell) {
    // Entries 0 to 2 are the lengths and 3 to 5 the angles in degrees. The comparisons are negated
    // so that a NaN, which fails every comparison, is refused as well.
    for (int i = 0; i < 3; ++i)
        if (!(cell[std::size_t(i)] > 0.0f) || !(cell[std::size_t(i + 3)] > 0.0f) || !(cell[std::size_t(i + 3)] < 180.0f))
            return false;
    // The metric is dropped; only the success of computing it counts. Angles can pass the range
    // test one by one and still not fit together: with 30, 30 and 90, gamma is larger than alpha +
    // beta, so no volume closes.
    Reciprocal_Metric metric;
    return Compute_Reciprocal_Metric(cell, metric);
}

// The state of one reading: the file's lines and what has been met so far.
struct Reading {
    std::vector<std::string> lines;  // as stored: 132 characters at most, trailing blanks dropped
    // Set only after a CELL line has passed both the reading and the geometry check;
    // Read_Satellite_Input refuses a file that leaves it false.
    bool cell_given = false;
    // Set by any list that was read completely, including one that announces 0 observations.
    bool list_given = false;
    std::string message;  // the first reading error
};

// Reads the list whose keyword line is line i (0-based); rest is the text after the keyword.
bool Read_Observation_List(Reading& reading, std::size_t i, std::string_view rest, const List_Keyword& keyword) {
    // The state supplies the wavelength, dtt1 and tolerance for the conversion, and receives the
    // list at the end.
    Kvescan_State& state = State();
    const std::string word(keyword.word);
    int n = 0;
    if (!runtime::Read_List(rest, n).ok()) {
        reading.message = " => Error reading the number of observation in " + word;
        return false;
    }
    // The count is checked before it is used as an index limit, because the arrays below hold
    // exactly Max_Observations values. A count of 0 is accepted and gives an empty list.
    if (n < 0 || n > Max_Observations) {
        reading.message = " => The number of observations in " + word + " must lie between 0 and " +
                          std::to_string(Max_Observations) + " (" + std::to_string(n) + " given)";
        return false;
    }
    // The lines that follow the keyword line. In a file of 10 lines with the keyword at i = 3
    // there are 6, so a count of 7 is refused before any line is read past the end.
    const std::size_t available = reading.lines.size() - 1 - i;
    if (std::size_t(n) > available) {
        reading.message = " => The list " + word + " announces " + std::to_string(n) +
                          " observations but the file ends after " + std::to_string(available) + " more lines";
        return false;
    }
    // Values are collected in local arrays, and the state is changed only once all n lines have
    // converted. The places from n on stay 0.
    std::array<float, Max_Observations> obs_values{};
    std::array<float, Max_Observations> dstar{}, position{}, error{};
    for (int j = 0; j < n; ++j) {
        const std::size_t line = i + 1 + std::size_t(j);
        float value = 0.0f;
        // The slash test has to come first: the read itself would accept "1/16" and deliver 1.
        if (Holds_Fraction(reading.lines[line]) || !runtime::Read_List(reading.lines[line], value).ok() ||
            !std::isfinite(value)) {
            reading.message = " => Error reading observation " + std::to_string(j + 1) + " of " + word + " on line " +
                              std::to_string(line + 1);
            return false;
        }
        obs_values[std::size_t(j)] = value;
        // The conversion uses the settings as they are at this moment. A CWTOL or TOFTOL line
        // therefore has to stand above the list to act on it; one further down does not convert
        // the values again.
        if (!Convert_Observation(keyword.list, value, state.Search_Settings, dstar[std::size_t(j)], position[std::size_t(j)],
                                 error[std::size_t(j)])) {
            reading.message = " => Observation " + std::to_string(j + 1) + " of " + word + " on line " +
                              std::to_string(line + 1) +
                              " gives no d* with the wavelength, dtt1 and tolerance in force";
            return false;
        }
    }
    // Lists come in ascending d* when they were given in monotonic order; only the direction
    // of the whole list is tested, an unordered list keeps its order.
    if (n > 1) {
        const float first = obs_values[0], last = obs_values[std::size_t(n - 1)];
        // 2THETA values 30, 20, 10 have first > last and are reversed. D values 2, 4 give d* 0.5,
        // 0.25, so there the test is last > first, and reversing yields 0.25, 0.5. Equal ends
        // leave the list alone.
        const bool reverse = keyword.grows_with_dstar ? first > last : last > first;
        if (reverse) {
            // The three arrays are reversed together so that one index still means one
            // observation. Only the first n places take part; reversing the whole arrays would
            // bring the unused zeros to the front.
            std::reverse(dstar.begin(), dstar.begin() + n);
            std::reverse(position.begin(), position.begin() + n);
            std::reverse(error.begin(), error.begin() + n);
        }
    }
    // The whole list is replaced, so when a file holds several lists the last one counts.
    state.Satellite_List.Num_Observations = n;
    state.Satellite_List.Dstar_Obs = dstar;
    state.Satellite_List.Position_Obs = position;
    state.Satellite_List.Dstar_Error = error;
    reading.list_given = true;
    return true;
}

// Acts on line i; false (with the message) at a reading error.
bool Read_Keyword_Line(Reading& reading, std::size_t i) {
    Search_Settings_Record& s = State().Search_Settings;
    // Keywords match in any case and with any indentation. The padding to the full line length
    // puts a blank after a keyword that stands alone, such as NO-OUTPUT, so the search for its end
    // succeeds. The title is taken from this upper-case copy too.
    const std::string work = Fixed_Length(Trim_Left(LTMD_Text_Utilities::Upper_Case_Copy(reading.lines[i])),
                                          std::size_t(Sat_Line_Length));
    const std::size_t p = work.find(' ');
    // A blank line gives p == 0, and a first word longer than the longest keyword cannot match.
    // Such lines are passed over and do not count as errors, hence the true.
    if (p == std::string::npos || p == 0 || p > std::size_t(Max_Keyword_Length)) return true;
    const std::string_view word = std::string_view(work).substr(0, p);
    const std::string_view rest = std::string_view(work).substr(p + 1);

    if (word == "TITLE") {
        s.Title_Text = std::string(Trim_Right(rest));
    } else if (word == "SPGR") {
        const std::string_view symbol = Trim_Left(rest);
        // The place of the letter plus 1 is the lattice code: "F M -3 M" gives 3, and B gives 7.
        // The order must stay that of lattice_lines in Write_Listing_Header. A symbol starting
        // with another letter leaves the code as it was.
        constexpr std::string_view letters = "PRFICAB";
        if (!symbol.empty()) {
            const std::size_t code = letters.find(symbol.front());
            if (code != std::string_view::npos) s.Lattice_Code = int(code) + 1;
        }
    } else if (word == "CELL") {
        std::array<float, 6> cell{};
        // Six values are read into a local array, and the settings keep their old cell until both
        // checks have passed.
        if (Holds_Fraction(rest) || !runtime::Read_List(rest, cell).ok() || !All_Finite(cell)) {
            reading.message = " => Error reading the cell parameters";
            return false;
        }
        if (!Cell_Is_Valid(cell)) {
            reading.message = " => The cell parameters give no unit cell (lengths and angles must be positive, "
                              "angles below 180 and closing a volume)";
            return false;
        }
        s.Cell_Parameters = cell;
        reading.cell_given = true;
    } else if (word == "LONG-OUTPUT") {
        // Each of the three output keywords sets both flags, so the last one in the file decides
        // and long and short are never on together.
        s.Long_Output = true;
        s.Short_Output = false;
    } else if (word == "NO-OUTPUT") {
        s.Long_Output = false;
        s.Short_Output = false;
    } else if (word == "SHORT-OUTPUT") {
        s.Long_Output = false;
        s.Short_Output = true;
    } else if (word == "NSOL") {
        int n = 0;
        // A missing or unreadable number gives 10 solutions, while a number that is read but lies
        // out of range is refused below.
        s.Num_Solutions = runtime::Read_List(rest, n).ok() ? n : 10;
        if (s.Num_Solutions < 1 || s.Num_Solutions > Max_Best_Solutions) {
            reading.message = " => The number of solutions (NSOL) must lie between 1 and " +
                              std::to_string(Max_Best_Solutions) + " (" + std::to_string(s.Num_Solutions) + " given)";
            return false;
        }
    } else if (word == "K_COMMENSURATE") {
        s.K_Commensurate = true;
    } else if (word == "HARMONIC") {
        int n = 0;
        if (!runtime::Read_List(rest, n).ok()) {
            reading.message = " => Error reading the HARMONIC value";
            return false;
        }
        // An order of 0 means that no harmonic is reported: Write_Result_Block leaves out its
        // closing harmonic lines then.
        s.Harmonic_Index = n;
    } else if (word == "CWTOL" || word == "TOFTOL") {
        // Both keywords take a constant and a tolerance: wavelength and degrees 2theta for CWTOL,
        // dtt1 and microseconds for TOFTOL. They share one branch, and cw picks the messages, the
        // default and the target field.
        const bool cw = word == "CWTOL";
        float constant = 0.0f, tolerance = 0.0f;
        if (Holds_Fraction(rest)) {
            reading.message = cw ? " => Error reading the wavelength on the CWTOL line"
                                 : " => Error reading the dtt1 value on the TOFTOL line";
            return false;
        }
        // Two numbers are tried first. If that fails, the tolerance is put back to its default and
        // the constant is read alone: "CWTOL 1.54" gives a wavelength of 1.54 with a tolerance of
        // 0.3.
        if (!runtime::Read_List(rest, constant, tolerance).ok()) {
            tolerance = cw ? 0.3f : 20.0f;
            if (!runtime::Read_List(rest, constant).ok()) {
                reading.message = cw ? " => Error reading the wavelength on the CWTOL line"
                                     : " => Error reading the dtt1 value on the TOFTOL line";
                return false;
            }
        }
        // Convert_Observation divides by the wavelength, and by dtt1 when it works from d*, so
        // neither may be 0.
        if (!std::isfinite(constant) || !(constant > 0.0f) || !std::isfinite(tolerance)) {
            reading.message = cw ? " => The wavelength on the CWTOL line must be a positive number"
                                 : " => The dtt1 value on the TOFTOL line must be a positive number";
            return false;
        }
        // A tolerance of 0 or below indexes nothing and gives a negative expected R-factor.
        if (!(tolerance > 0.0f)) {
            reading.message = cw ? " => The tolerance on the CWTOL line must be a positive number"
                                 : " => The tolerance on the TOFTOL line must be a positive number";
            return false;
        }
        // The two modes are set as opposites, and the later of a CWTOL and a TOFTOL line decides.
        // Only the constant of the chosen mode is overwritten.
        s.Cw_Mode = cw;
        s.Tof_Mode = !cw;
        (cw ? s.Lambda : s.Dtt1) = constant;
        s.Tolerance = tolerance;
    } else if (word == "K_RANGE") {
        std::array<float, 6> range{};
        if (Holds_Fraction(rest) || !runtime::Read_List(rest, range).ok() || !All_Finite(range)) {
            reading.message = " => Error reading the k-vectors range values";
            return false;
        }
        // The line holds pairs of minimum and maximum, axis by axis. For "0 0.5 0 0.25 0 1" axis 1
        // takes range[2] and range[3], that is 0 to 0.25.
        for (std::size_t axis = 0; axis < 3; ++axis) {
            s.K_Min[axis] = range[2 * axis];
            s.K_Max[axis] = range[2 * axis + 1];
        }
    } else if (word == "K_DIV") {
        std::array<int, 3> divisions{};
        if (!runtime::Read_List(rest, divisions).ok()) {
            reading.message = " => Error reading number of divisions of k-vector ranges";
            return false;
        }
        // The grid step of an axis is its range over its divisions.
        if (std::any_of(divisions.begin(), divisions.end(), [](int d) { return d < 1; })) {
            reading.message = " => The numbers of divisions of k-vector ranges (K_DIV) must be at least 1";
            return false;
        }
        // Each point of the grid is a search over the parents: a grid beyond the limit would run
        // for days, so it is refused at reading with its size.
        long long grid = 1;
        bool beyond = false;
        for (int d : divisions) beyond = beyond || __builtin_mul_overflow(grid, (long long)d, &grid);
        if (beyond || grid > Max_Grid_Divisions) {
            // A product beyond 64 bits is shown in exponent form.
            const double product = double(divisions[0]) * double(divisions[1]) * double(divisions[2]);
            reading.message = " => K_DIV " + std::to_string(divisions[0]) + " " + std::to_string(divisions[1]) + " " +
                              std::to_string(divisions[2]) + " gives a grid of " +
                              (beyond ? std::string(Trim_Left(runtime::Format("(ES10.3)", product))) : std::to_string(grid)) +
                              " divisions, more than the limit of " + std::to_string(Max_Grid_Divisions) +
                              " (the product of the three)";
            return false;
        }
        s.K_Divisions = divisions;
    } else {
        // The list keywords are tried last. A word that matches none of them falls through to the
        // true below, so unknown lines are ignored.
        for (const List_Keyword& keyword : List_Keywords)
            if (word == keyword.word) return Read_Observation_List(reading, i, rest, keyword);
    }
    return true;
}

}  // namespace

// Turns one listed value into d*, peak position and the error of d*. 2theta and TOF values give
// all three directly, while d*, Q and d give only d*, and position and error are then worked out
// for the mode in force. On false the outputs may already be partly written and must not be used.
bool Convert_Observation(Observation_List list, float value, const Search_Settings_Record& settings, float& dstar,
                         float& position, float& error) {
    const float L = settings.Lambda, t = settings.Tolerance, D = settings.Dtt1;
    const float v = value;
    bool from_dstar = true;
    switch (list) {
        case Observation_List::Two_Theta:
            // Bragg's law as d* = 2 sin(theta)/lambda; the value is 2theta, hence the half. With
            // lambda = 1.54 and 2theta = 30, sin(15) = 0.2588 gives d* = 0.3361.
            dstar = 2.0f * std::sin(0.5f * v * Degree) / L;
            position = v;
            // The derivative of d* with respect to 2theta is cos(theta)/lambda, multiplied by the
            // tolerance in radians. For the same peak and a tolerance of 0.3 this is 0.9659 *
            // 0.005236 / 1.54 = 0.0033.
            error = std::cos(0.5f * v * Degree) * (t * Degree) / L;
            from_dstar = false;
            break;
        case Observation_List::Dstar: dstar = v; break;
        case Observation_List::Q: dstar = v / (2.0f * Pi); break;
        // A value of 0 becomes infinite here and is refused by the test after the switch.
        case Observation_List::D: dstar = 1.0f / v; break;
        case Observation_List::Tof:
            // TOF = dtt1 * d, so d* = dtt1/TOF: 5000 / 10000 = 0.5.
            dstar = D / v;
            position = v;
            // The size of the derivative of dtt1/TOF times the tolerance: 20 * 5000 / 10000^2 =
            // 0.001.
            error = t * D / (v * v);
            from_dstar = false;
            break;
    }
    // Refuses zero, negative, infinite and NaN d*. Read_Satellite_Input divides by d* for the
    // expected R-factor and relies on this.
    if (!std::isfinite(dstar) || !(dstar > 0.0f)) return false;
    if (from_dstar) {
        if (settings.Tof_Mode) {
            position = D / dstar;
            // The TOF error formula with TOF replaced by dtt1/d*. For dtt1 = 5000, d* = 0.5 and a
            // tolerance of 20 it gives 20 * 0.25 / 5000 = 0.001, the same as from the TOF value
            // itself.
            error = t * dstar * dstar / D;
        } else {
            const float half = 0.5f * L * dstar;  // sin(theta)
            // A d* above 2/lambda has no diffraction angle; for lambda = 1.54 the limit is about
            // 1.2987. The test also keeps the square root below from getting a negative argument.
            if (!(half <= 1.0f)) return false;
            position = 2.0f * std::asin(half) / Degree;
            // The root equals 2 cos(theta) and t * Pi / 360 is half the tolerance in radians, so
            // the product is the same cos(theta) * tolerance / lambda as for a 2theta value.
            error = std::sqrt(4.0f - (L * dstar) * (L * dstar)) * (t * Pi / 360.0f) / L;
        }
    }
    // When the value was a d*, Q or d, a wavelength or dtt1 of 0 only shows up here, as an
    // infinite or NaN error.
    return std::isfinite(position) && std::isfinite(error);
}

// Counts the lines, loads them, lets Read_Keyword_Line act on each in file order, then checks that
// a cell and a list were given and derives the R-factor limits. Each refusal writes its reason to
// the screen before returning.
void Read_Satellite_Input(int& error_flag) {
    Kvescan_State& state = State();
    // The flag starts as failed and is cleared only in the last statement, so every early return
    // reports an error without setting anything.
    error_flag = 1;
    // Settings and list go back to their defaults, so nothing from an earlier reading into the
    // same state survives.
    state.Search_Settings = Search_Settings_Record{};
    state.Satellite_List = Satellite_List_Record{};
    const std::string name(Trim_Right(state.Sat_File_Name));
    // why the file cannot be read: not found, a directory, permission denied, empty
    const auto cannot_read = [&name](const std::string& why) {
        Write_Screen_Line(" => Warning! ... File: " + runtime::Quoted_Input(name) + ", " + why + "! ");
    };

    // The error flag is shared by the text utilities and is tested after counting and after
    // loading; an error left by an earlier call would otherwise be taken for one of this file.
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    // An empty file is let through on purpose: the line count below then gives the message that it
    // contains nothing.
    if (const std::string problem = runtime::Input_File_Problem(name); !problem.empty() && problem != "empty") {
        cannot_read(problem);
        return;
    }
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, n);
    if (LTMD_Text_Utilities::Text_Utilities_Error) {
        // The cause is asked for again because the file passed the first check; if none is found,
        // a general wording is used.
        const std::string problem = runtime::Input_File_Problem(name);
        cannot_read(problem.empty() ? std::string("cannot be read") : problem);
        return;
    }
    if (n <= 0) {
        Write_Screen_Line(" => The file " + name + " contains nothing");
        return;
    }
    Reading reading;
    reading.lines.resize(std::size_t(n));
    LTMD_Text_Utilities::Load_Lines_From_File(name, n, reading.lines, std::size_t(Sat_Line_Length));
    if (LTMD_Text_Utilities::Text_Utilities_Error) {
        Write_Screen_Line(" => " + LTMD_Text_Utilities::Text_Utilities_Error_Message);
        return;
    }
    // The loop also visits the observation lines that a list has already consumed. Their first
    // word is a number such as "12.5", which matches no keyword, so they pass without effect.
    for (std::size_t i = 0; i < reading.lines.size(); ++i) {
        if (!Read_Keyword_Line(reading, i)) {
            Write_Screen_Line(reading.message);
            return;
        }
    }
    // Presence is tested only after the whole file has been read, so CELL may stand before or
    // after the list.
    if (!reading.cell_given) {
        Write_Screen_Line(" => No unit cell parameters have been provided!");
        return;
    }
    if (!reading.list_given) {
        Write_Screen_Line(" => No list of satellite peak positions has been provided!");
        return;
    }
    Satellite_List_Record& obs = state.Satellite_List;
    // Adds up the relative errors of d*, the largest misfit allowed for each observation. Two
    // observations with d* = 0.5 and an error of 0.005 add 0.01 each, so the expected R-factor is
    // 2.0 and the threshold 4.0. The sum is not divided by the number of observations.
    float sum = 0.0f;
    for (int j = 0; j < obs.Num_Observations; ++j)
        sum += obs.Dstar_Error[std::size_t(j)] / obs.Dstar_Obs[std::size_t(j)];
    obs.R_Expected = obs.Num_Observations > 0 ? 100.0f * sum : 0.0f;
    obs.R_Threshold = 2.0f * obs.R_Expected;
    error_flag = 0;
}

// Expects a successful reading and a listing already open on Listing_Unit; Kvescan_Main calls it
// right before the search.
void Write_Listing_Header() {
    Kvescan_State& state = State();
    const Search_Settings_Record& s = state.Search_Settings;
    const Satellite_List_Record& obs = state.Satellite_List;
    // The 45 stars match the title line below: 1 + 12 + 15 + 16 + 1 characters. A change of the
    // name or the blanks has to keep that sum.
    const std::string stars = "   " + std::string(45, '*');
    Write_Listing_Line("");
    Write_Listing_Line("");
    Write_Listing_Line(stars);
    Write_Listing_Line("   *" + std::string(12, ' ') + "PROGRAM KVESCAN" + std::string(16, ' ') + "*");
    Write_Listing_Line(stars);
    Write_Listing_Line("            (Refinora, QXF - January 2009)");
    Write_Listing_Line("");
    Write_Listing("(A,A)", " => Title: ", runtime::Fixed(s.Title_Text, Sat_Line_Length));
    Write_Listing("(A,I5)", " => NO. of observations:", obs.Num_Observations);
    if (s.Cw_Mode)
        Write_Listing("(A,F8.4)", " => Angular tolerance (degrees 2theta):", s.Tolerance);
    else
        Write_Listing("(A,F12.4)", " => TOF tolerance (micro-seconds):", s.Tolerance);
    const auto& c = s.Cell_Parameters;
    Write_Listing_Line(" => Cell parameters");
    Write_Listing("(A,F10.4,A,F10.4,A,F10.4)", "              a=", c[0], "    b=", c[1], "      c=", c[2]);
    Write_Listing("(A,F10.4,A,F10.4,A,F10.4)", "          alpha=", c[3], " beta=", c[4], "  gamma=", c[5]);
    if (s.Cw_Mode)
        Write_Listing("(A,F8.5)", "     Wavelength=", s.Lambda);
    else
        Write_Listing("(A,F12.3)", "     TOF = dtt1 * d,  dtt1=", s.Dtt1);
    Write_Listing_Line("");
    // Two columns, more from 100 solutions on (up to 6000 are allowed), never asterisks.
    Write_Listing(s.Num_Solutions < 100 ? "(A,I2)" : "(A,I0)", " => Number of solutions to be retained: ", s.Num_Solutions);
    Write_Listing_Line(" => Input superstructure reflections:");
    Write_Listing_Line("");
    // Position_Obs holds degrees 2theta or microseconds depending on the mode, so the heading and
    // the width of the first column change with it. The last column is the observation number
    // counted from 1, in the order after any reversal.
    if (s.Cw_Mode) {
        Write_Listing_Line("     2*Theta      Dstar      Error(Dstar)");
        for (int j = 0; j < obs.Num_Observations; ++j)
            Write_Listing("(5X,F7.3,4X,F7.4,4X,F7.4,I5)", obs.Position_Obs[std::size_t(j)], obs.Dstar_Obs[std::size_t(j)],
                          obs.Dstar_Error[std::size_t(j)], j + 1);
    } else {
        Write_Listing_Line("             TOF       Dstar      Error(Dstar)");
        for (int j = 0; j < obs.Num_Observations; ++j)
            Write_Listing("(5X,F12.3,4X,F7.4,4X,F7.4,I5)", obs.Position_Obs[std::size_t(j)],
                          obs.Dstar_Obs[std::size_t(j)], obs.Dstar_Error[std::size_t(j)], j + 1);
    }
    Write_Listing_Line("");
    Write_Listing_Line(" => The R_factor used below is defined as:");
    Write_Listing_Line("    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]    S=2sin(Theta)/Lambda=1/d");
    Write_Listing("(A,I3,A)", "    (where the sum is extended to", obs.Num_Observations, " terms)");
    // Formatted once so that listing and screen show the identical line.
    const std::string expected =
        runtime::Format("(A,F10.4)", " => The expected maximum R-factor for a solution is: ", obs.R_Expected);
    Write_Listing_Line(expected);
    Write_Screen_Line(expected);
    Write_Listing_Line("");
    Write_Listing("(A,I2,A,I2)", " => Lattice = ", s.Lattice_Code, " => Harmonic index = ", s.Harmonic_Index);
    // The order follows the letters PRFICAB of the SPGR keyword, with code 1 at index 0.
    static constexpr std::array<std::string_view, 7> lattice_lines{
        " => Primitive lattice",  " => Rhombohedral lattice on hexagonal indices", " => F-Centered lattice",
        " => I-Centered lattice", " => C-Centered lattice", " => A-Centered lattice", " => B-Centered lattice"};
    // A code outside 1 to 7 prints no lattice name and does not index past the table.
    if (s.Lattice_Code >= 1 && s.Lattice_Code <= 7) Write_Listing_Line(lattice_lines[std::size_t(s.Lattice_Code - 1)]);
    if (!s.K_Commensurate) {
        Write_Listing_Line("");
        Write_Listing_Line(" => Propagation vector to be searched between:");
        Write_Listing("(A,2F8.4,A)", "     (Kxmin, Kxmax) =  (", s.K_Min[0], s.K_Max[0], ")");
        Write_Listing("(A,2F8.4,A)", "     (Kymin, Kymax) =  (", s.K_Min[1], s.K_Max[1], ")");
        Write_Listing("(A,2F8.4,A)", "     (Kzmin, Kzmax) =  (", s.K_Min[2], s.K_Max[2], ")");
        Write_Listing_Line("");
    }
    for (std::string_view line : {"", " => Writing partial results ...", ""}) Write_Both(line);
}

}  // namespace Kvescan
