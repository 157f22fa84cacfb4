// Detector calibration files of the powder instruments P01, P03, P05 and P14.
#include "library/instrument/calibration.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <span>

#include "library/instrument/numor_read_common.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "platform/runtime/bounded_lines.hpp"

namespace LTMD_Instrument_Data {

namespace {

constexpr std::size_t Calibration_Line_Length = 512;

// Sizes of the instruments with a fixed layout: detectors, cells, cells active before the file.
struct Fixed_Layout {
    const char* code;
    int detectors;
    int cells;
    bool active;
};
constexpr Fixed_Layout P01_Layout = {"P01", 25, 1, true};
constexpr Fixed_Layout P03_Layout = {"P03", 128, 128, false};
constexpr Fixed_Layout P05_Layout = {"P05", 9, 64, true};

void Start_Read(Detector_Calibration_Record& calibration) {
    Reset_Calibration(calibration);
    Clear_Instrument_Data_Error();
    Calibration_Read = false;
}

void Allocate(Detector_Calibration_Record& c, const char* code, int detectors, int cells, bool active) {
    c.Instrument = code;
    c.Num_Detectors = detectors;
    c.Num_Cells = cells;
    c.Positions.assign(std::size_t(detectors), 0.0f);
    c.Efficiencies.Allocate(cells, detectors, 1.0f);
    c.Active.Allocate(cells, detectors, active ? 1 : 0);
}

void Fail(std::string_view message) { Set_Instrument_Data_Error(message); }

// The whole file as lines of up to 512 characters; false (with the file message) when it holds
// no line.
bool Load_Calibration_Lines(std::string_view file_name, const char* code, std::vector<std::string>& lines) {
    if (!Numor_Read_Detail::Load_Text_Lines(file_name, Calibration_Line_Length, lines)) {
        Fail(" Problems reading Calibration File: " + std::string(LTMD_Text_Utilities::Trim_Blanks(file_name)) +
             ", for " + code + " Instrument");
        return false;
    }
    return true;
}

// The numbers of a line, at most `most` of them (the free-format number reader stops at the
// first word that is no number).
std::vector<float> Numbers(std::string_view line, std::size_t most) {
    LTMD_Error_Pairs::Saved_Error_Pair saved(LTMD_Text_Utilities::Text_Utilities_Error,
                                             LTMD_Text_Utilities::Text_Utilities_Error_Message);
    // Room for every word of the line, so that a long line reports its true count.
    const std::size_t room = line.size() / 2 + 2;
    std::vector<float> values(room);
    std::vector<int> integers(room);
    int count = 0;
    LTMD_Text_Utilities::GETNUM(line, values, integers, count);
    values.resize(std::min<std::size_t>(std::size_t(std::max(count, 0)), room));
    if (values.size() > most) values.resize(most + 1);  // one beyond the limit: refused by the callers
    return values;
}

// Index (0-based) of the first line holding the marker, -1 when none does.
int Marker_Line(const std::vector<std::string>& lines, std::string_view marker) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(marker) != std::string::npos) return int(i);
    return -1;
}

// Cells with a negative efficiency are not used.
void Deactivate_Negative(Detector_Calibration_Record& c) {
    for (std::size_t i = 0; i < c.Efficiencies.Values.size(); ++i)
        if (c.Efficiencies.Values[i] < 0.0f) c.Active.Values[i] = 0;
}

void Free_Arrays(Detector_Calibration_Record& c) {
    c.Positions.clear();
    c.Positions.shrink_to_fit();
    c.Efficiencies.Release();
    c.Active.Release();
}

// P03 sections; false on the first failure (message set).
bool P03_Positions(const std::vector<std::string>& lines, Detector_Calibration_Record& c) {
    constexpr std::string_view message = " Problems reading Angles positions for Detectors in P03 Instrument";
    const int start = Marker_Line(lines, "angles");
    if (start < 0) return Fail(message), false;
    std::size_t stored = 0;
    for (std::size_t i = std::size_t(start) + 1; i < lines.size() && stored < 128; ++i) {
        const auto v = Numbers(lines[i], 6);
        // A line without a number, with more than six, or running past detector 128 is refused.
        if (v.empty() || v.size() > 6 || stored + v.size() > 128) return Fail(message), false;
        for (float x : v) c.Positions[stored++] = x;
    }
    if (stored != 128) return Fail(message), false;
    return true;
}

bool P03_Zones(const std::vector<std::string>& lines, Detector_Calibration_Record& c) {
    constexpr std::string_view message = " Problems reading active zones for Detectors in P03 Instrument";
    const int start = Marker_Line(lines, "zones");
    if (start < 0) return Fail(" Problems reading Zones values for Detectors in P03 Instrument"), false;
    int detector = 0;  // detectors described so far
    for (std::size_t i = std::size_t(start) + 1; i < lines.size() && detector < 128; ++i) {
        const auto v = Numbers(lines[i], 6);
        if (v.size() != 4) return Fail(message), false;
        // Rounded in floating point: a limit beyond the range of an integer (1e30) would round
        // to one that passes the checks.
        std::array<double, 4> z{};
        for (std::size_t k = 0; k < 4; ++k) z[k] = std::round(double(v[k]));
        const double a = z[0], b = z[1], cc = z[2], d = z[3];
        if (!std::all_of(z.begin(), z.end(), [](double x) { return std::isfinite(x); }) || a < 1 || b > 128 ||
            cc < 129 || d > 256)
            return Fail(message), false;
        // Cells a..b of the odd detector, and of the even one (whose cells run the other way)
        // those that cells c..d of the pair's 256 reach.
        for (int cell = 1; cell <= 128; ++cell) {
            if (cell >= a && cell <= b) c.Active(cell - 1, detector) = 1;
            if (257 - cell >= cc && 257 - cell <= d) c.Active(cell - 1, detector + 1) = 1;
        }
        detector += 2;
    }
    return true;
}

bool P03_Efficiencies(const std::vector<std::string>& lines, Detector_Calibration_Record& c) {
    constexpr std::string_view message = " Problems reading Efficiencies values for Detectors in P03 Instrument";
    const int start = Marker_Line(lines, "efficiencies");
    if (start < 0) return Fail(message), false;
    std::array<float, 128> buffer;
    buffer.fill(1.0f);
    std::size_t fill = 0;
    int closed = 0;
    for (std::size_t i = std::size_t(start) + 1; i < lines.size() && closed < 128; ++i) {
        const auto v = Numbers(lines[i], 6);
        if ((v.size() != 6 && v.size() != 2) || fill + v.size() > buffer.size()) return Fail(message), false;
        for (float x : v) buffer[fill++] = x;
        if (v.size() == 2) {
            // Odd detectors in order, even ones reversed (their cells run the other way).
            ++closed;
            for (int cell = 0; cell < 128; ++cell)
                c.Efficiencies(cell, closed - 1) = (closed % 2 == 1) ? buffer[std::size_t(cell)] : buffer[std::size_t(127 - cell)];
            buffer.fill(1.0f);
            fill = 0;
        }
    }
    return true;
}

// P05 lines of a section: leading blanks removed, cut to 80 characters; blank and "#" lines
// skipped.
std::vector<std::string> P05_Section(const std::vector<std::string>& lines, int start) {
    std::vector<std::string> section;
    for (std::size_t i = std::size_t(start) + 1; i < lines.size(); ++i) {
        std::string line(LTMD_Text_Utilities::Trim_Left(lines[i]));
        if (line.size() > 80) line.resize(80);
        if (LTMD_Text_Utilities::Trim_Right(line).empty() || line[0] == '#') continue;
        section.push_back(std::move(line));
    }
    return section;
}

// Values of a free-format list, read across lines: blanks, tabs and commas separate them.
bool Read_Free_Values(std::istream& in, int n, std::vector<float>& out) {
    out.clear();
    std::string token;
    while (int(out.size()) < n) {
        if (!(in >> token)) return false;
        std::size_t start = 0;
        while (start <= token.size()) {
            const std::size_t comma = token.find(',', start);
            const std::string item = token.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!item.empty()) {
                if (int(out.size()) >= n) {
                    // Values beyond the list on the same word stay unread.
                    break;
                }
                std::string normal = item;
                for (char& ch : normal)
                    if (ch == 'd' || ch == 'D') ch = 'E';
                errno = 0;
                char* end = nullptr;
                const float v = std::strtof(normal.c_str(), &end);
                if (end != normal.c_str() + normal.size() || errno == ERANGE || !std::isfinite(v)) return false;
                out.push_back(v);
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return true;
}

}  // namespace

void Reset_Calibration(Detector_Calibration_Record& calibration) { calibration = Detector_Calibration_Record{}; }

void Read_Calib_Positions_Efficiencies(std::string_view file_name, std::string_view instrument,
                                       Detector_Calibration_Record& calibration) {
    Start_Read(calibration);
    const std::string code = LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(instrument));
    if (code == "P01") Read_Calibration_P01(file_name, calibration);
    else if (code == "P03") Read_Calibration_P03(file_name, calibration);
    else if (code == "P05") Read_Calibration_P05(file_name, calibration);
    else if (code == "P14") Read_Calibration_P14(file_name, calibration);
    else
        Fail(" Problems reading Calibration File for " + std::string(LTMD_Text_Utilities::Trim_Right(instrument)) +
             " Instrument");
}

void Read_Calibration_P01(std::string_view file_name, Detector_Calibration_Record& c) {
    Start_Read(c);
    std::vector<std::string> lines;
    if (!Load_Calibration_Lines(file_name, "P01", lines)) return;
    Allocate(c, P01_Layout.code, P01_Layout.detectors, P01_Layout.cells, P01_Layout.active);
    const auto positions = lines.size() >= 2 ? Numbers(lines[1], 25) : std::vector<float>{};
    if (positions.size() != 25) return Fail(" Problems reading Positions of Detectors for P01 Instrument");
    std::copy(positions.begin(), positions.end(), c.Positions.begin());
    const auto efficiencies = lines.size() >= 3 ? Numbers(lines[2], 25) : std::vector<float>{};
    if (efficiencies.size() != 25) return Fail(" Problems reading Efficiency values for Detectors of P01 Instrument");
    for (int d = 0; d < 25; ++d) c.Efficiencies(0, d) = efficiencies[std::size_t(d)];
    Deactivate_Negative(c);
    Calibration_Read = true;
}

void Read_Calibration_P03(std::string_view file_name, Detector_Calibration_Record& c) {
    Start_Read(c);
    std::vector<std::string> lines;
    if (!Load_Calibration_Lines(file_name, "P03", lines)) return;
    Allocate(c, P03_Layout.code, P03_Layout.detectors, P03_Layout.cells, P03_Layout.active);
    if (!P03_Positions(lines, c) || !P03_Zones(lines, c) || !P03_Efficiencies(lines, c)) {
        Free_Arrays(c);
        return;
    }
    Deactivate_Negative(c);
    Calibration_Read = true;
}

void Read_Calibration_P05(std::string_view file_name, Detector_Calibration_Record& c) {
    constexpr std::string_view positions_message = " Problems reading Angles positions for Detectors in P05 Instrument";
    constexpr std::string_view efficiencies_message =
        " Problems reading Efficiencies values for Detectors in P05 Instrument";
    Start_Read(c);
    std::vector<std::string> lines;
    if (!Load_Calibration_Lines(file_name, "P05", lines)) return;
    Allocate(c, P05_Layout.code, P05_Layout.detectors, P05_Layout.cells, P05_Layout.active);
    auto failed = [&](std::string_view message) {
        Fail(message);
        Free_Arrays(c);
    };
    const int angles = Marker_Line(lines, "angles");
    if (angles < 0) return failed(positions_message);
    int detector = 0;
    for (const auto& line : P05_Section(lines, angles)) {
        if (detector >= 9) break;
        const auto v = Numbers(line, 6);
        if (v.size() != 2) return failed(positions_message);
        c.Positions[std::size_t(detector++)] = v[1];
    }
    const int effic = Marker_Line(lines, "effic");
    if (effic < 0) return failed(efficiencies_message);
    for (const auto& line : P05_Section(lines, effic)) {
        const auto v = Numbers(line, 6);
        if (v.size() != 3) return failed(efficiencies_message);
        const long d = std::lround(v[0]), cell = std::lround(v[1]);
        // Detector and cell numbers outside the instrument are refused.
        if (d < 1 || d > 9 || cell < 1 || cell > 64) return failed(efficiencies_message);
        c.Efficiencies(int(cell - 1), int(d - 1)) = v[2];
    }
    Deactivate_Negative(c);
    Calibration_Read = true;
}

void Read_Calibration_P14(std::string_view file_name, Detector_Calibration_Record& c) {
    Start_Read(c);
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(file_name));
    std::ifstream in(name);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(name, ec)) {
        return Fail(" Problems reading Calibration File: " + name + ", for P14 Instrument");
    }
    const std::string points_message =
        " Problem reading the number of points of the P14 detector in calibration file: " + name;
    // The header is read in bounded pieces: a line over the run-time's limit is named and the
    // file refused.
    std::string header;
    const runtime::Line_Read read = runtime::Read_Bounded_Line(in, header, runtime::Longest_Line);
    if (read == runtime::Line_Read::Too_Long) runtime::Stop_On_Long_Line(runtime::Long_Line_Text(name, 1, runtime::Longest_Line));
    if (read != runtime::Line_Read::Line) return Fail(points_message);
    if (header.size() > 160) header.resize(160);
    const std::size_t open = header.find('('), close = header.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return Fail(points_message);
    const std::string inside(LTMD_Text_Utilities::Trim_Blanks(std::string_view(header).substr(open + 1, close - open - 1)));
    errno = 0;
    char* end = nullptr;
    const long long cells = std::strtoll(inside.c_str(), &end, 10);
    // A count that the file cannot hold (two values of at least two characters per cell) is
    // refused before anything is allocated for it.
    const auto size = std::filesystem::file_size(name, ec);
    if (inside.empty() || end != inside.c_str() + inside.size() || errno == ERANGE || cells < 1 || ec ||
        (unsigned long long)cells > size / 4 + 1)
        return Fail(points_message);
    const int n = int(cells);
    Allocate(c, "P14", n, 1, true);
    Cell_Order.assign(std::size_t(n), 0);
    std::vector<float> values;
    if (!Read_Free_Values(in, n, values))
        return Fail(" Problem reading cell positions of P14 detector in calibration file: " + name);
    std::copy(values.begin(), values.end(), c.Positions.begin());
    if (!Read_Free_Values(in, n, values))
        return Fail(" Problem reading efficiencies of P14 detector in calibration file: " + name);
    {
        LTMD_Error_Pairs::Saved_Error_Pair saved(LTMD_Numerics::Numerics_Error, LTMD_Numerics::Numerics_Error_Message);
        LTMD_Numerics::Sort_Index_Real(c.Positions, n, Cell_Order);
        if (LTMD_Numerics::Numerics_Error) {
            // The index sort's stack overflowed: the same order from a stable sort.
            std::iota(Cell_Order.begin(), Cell_Order.end(), 1);
            std::stable_sort(Cell_Order.begin(), Cell_Order.end(),
                             [&](int a, int b) { return c.Positions[std::size_t(a) - 1] < c.Positions[std::size_t(b) - 1]; });
        }
    }
    // The file holds the inverse of each efficiency; 0 or below marks a cell out of use.
    for (int i = 0; i < n; ++i) {
        const float v = values[std::size_t(i)];
        if (v <= 0.0f) {
            c.Efficiencies(0, i) = v;
            c.Active(0, i) = 0;
        } else {
            c.Efficiencies(0, i) = 1.0f / v;
        }
    }
    Calibration_Read = true;
}

}  // namespace LTMD_Instrument_Data
