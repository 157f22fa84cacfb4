// Numor information reports.
#include "library/instrument/numor_reports.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/report_heading.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Instrument_Data {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;
using runtime::Write;

// Writes plain-text reports of powder, single-crystal and labelled numors to an output unit, the
// standard one when none is given. The powder and single-crystal reports share templates for the
// title, the text lines and the sample conditions, and add their own scan, matrix or count lines
// between and after them. The labelled report works from sections of parallel name and value
// lists, and the instrument code selects which sections follow the sample information. The records
// are only read, and the lines appear in the order of the calls.
template <class Record>
void Title_Block(int u, const Record& r, std::string_view heading) {
    Write_Report_Heading(u, "(A,I6,A,A)", heading, r.Numor, " of instrument ", Trim_Right(r.Instrument));
}

// Works for both record types because it touches only the four text members they have in common.
template <class Record>
void Text_Lines(int u, const Record& r) {
    Write(u, "(A,A)", "         HEADER: ", Trim_Right(r.Header));
    Write(u, "(A,A)", "          TITLE: ", Trim_Right(r.Title));
    Write(u, "(A,A)", "      INTRUMENT: ", Trim_Right(r.Instrument));
    Write(u, "(A,A)", "      SCAN_TYPE: ", Trim_Right(r.Scan_Type));
}

// The flag decides whether the voltmeter line appears: the powder header report leaves it out,
// while the powder frames report and the single-crystal report include it.
template <class Record>
void Condition_Lines(int u, const Record& r, bool voltmeter) {
    Write(u, "(A,F14.3,A)", "    Temp-SETPNT: ", r.Temperatures[0], " Kelvin");
    Write(u, "(A,F14.3,A)", "    Temp-REGUL.: ", r.Temperatures[1], " Kelvin");
    Write(u, "(A,F14.3,A)", "    Temp-SAMPLE: ", r.Temperatures[2], " Kelvin");
    if (voltmeter) Write(u, "(A,F14.3)", "      VOLTMETER: ", r.Voltmeter);
    Write(u, "(A,F14.3)", " Magnetic Field: ", r.Magnetic_Field);
}

template <class T>
const T* Entry(const Labelled_Numor_Section<T>& s, std::size_t i) {
    // Gives null past the last value, so a caller can tell a missing entry from a stored 0. The
    // pointer refers into the section and holds only while its values are not changed.
    return i < s.Values.size() ? &s.Values[i] : nullptr;
}

std::string_view Name(const std::vector<std::string>& names, std::size_t i) {
    // A missing name and a blank one both come back empty, so callers need a single test for
    // either.
    return i < names.size() ? Trim_Right(names[i]) : std::string_view();
}

// The entries of a section with a name, "name: value" in the given format, then a blank line.
void Named_Values(int u, std::string_view heading, const Labelled_Numor_Section<float>& s, std::string_view format) {
    Write(u, "(A)", heading);
    // Names and values are paired by position, so the loop stops at the shorter list: 5 names with
    // 3 values give at most 3 lines. A blank name skips its value without shifting the later
    // pairs.
    const std::size_t n = std::min(s.Names.size(), s.Values.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!Name(s.Names, i).empty()) Write(u, format, Name(s.Names, i), ": ", s.Values[i]);
    Write(u, "(A)", " ");
}

}  // namespace

void Write_Powder_Numor_Info(const Powder_Numor_Record& r, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    Title_Block(u, r, " ---  Header Information about the NUMOR: ");
    Text_Lines(u, r);
    Write(u, "(A,F14.3)", "     SCAN_START: ", r.Scan_Values[0]);
    Write(u, "(A,F14.3)", "     SCAN_STEP : ", r.Scan_Values[1]);
    Write(u, "(A,F14.3)", "      MONITOR: ", r.Monitor);
    Write(u, "(A,F14.3)", "    TIME(seg): ", r.Count_Time);
    Condition_Lines(u, r, false);
    Write(u, "(A)", " ");
}

void Write_Powder_Numor_Frames_Info(const Powder_Numor_Record& r, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    Title_Block(u, r, " ---  Information about the NUMOR: ");
    Text_Lines(u, r);
    static constexpr const char* Angle_Labels[] = {"      ANGLE_PHI: ", "      ANGLE_CHI: ", "    ANGLE_OMEGA: ",
                                                   "    ANGLE_GAMMA: ", "      ANGLE_PSI: "};
    for (int i = 0; i < 5; ++i) Write(u, "(A,F14.3)", Angle_Labels[i], r.Angles[std::size_t(i)]);
    static constexpr const char* Scan_Labels[] = {"     SCAN_START: ", "     SCAN_STEP : ", "     SCAN_WIDTH: "};
    for (int i = 0; i < 3; ++i) Write(u, "(A,F14.3)", Scan_Labels[i], r.Scan_Values[std::size_t(i)]);
    Write(u, "(A,F14.3)", "      MONITOR: ", r.Monitor);
    Write(u, "(A,F14.3)", "    TIME(min): ", r.Count_Time);
    Condition_Lines(u, r, true);
    Write(u, "(A)", " ");
    Write(u, "(A,I6)", "  Calc. angl. type: ", r.Calc_Angle_Type);
    Write(u, "(A,I6)", "  Principal  angle: ", r.Principal_Angle);
    Write(u, "(A,I6)", "  Number of frames: ", r.Num_Frames);
    Write(u, "(A,I6)", "  Number of angles: ", r.Num_Angles);
    Write(u, "(A,I6)", "  Number of pixels: ", r.Num_Pixels);
    Write(u, "(A)", " ");
    Write(u, "(A)", "  Profile with all counts in detector: ");
    // Only the counts the record holds are listed, whatever the counts in its header say.
    const int frames = std::min(r.Num_Frames, r.Counts.Columns);
    // The smaller of the declared and stored sizes keeps the indexing inside the array: Num_Pixels
    // 100 with 64 stored rows lists 64 values per frame. An unallocated array has no columns, so
    // nothing is listed.
    const int pixels = std::min(r.Num_Pixels, r.Counts.Rows);
    std::vector<long long> line;
    line.reserve(10);
    for (int f = 0; f < frames; ++f) {
        // A view of the frame's contiguous column, without copying the counts.
        const std::span<const float> counts = r.Counts.Column(f);
        for (int i = 0; i < pixels; ++i) {
            line.push_back(std::llround(counts[std::size_t(i)]));
            // A line goes out when it holds ten values or the frame ends: 23 pixels give lines of
            // 10, 10 and 3. With 20 pixels both conditions meet on the last value, so no empty
            // line follows.
            if (line.size() == 10 || i == pixels - 1) {
                Write(u, "(10I8)", line);
                // Emptied after each write, so the next frame starts on a line of its own.
                line.clear();
            }
        }
    }
}

void Write_Sxtal_Hkl_Numor_Info(const Sxtal_Numor_Record& r, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    Title_Block(u, r, " ---  Information about the NUMOR: ");
    Text_Lines(u, r);
    Write(u, "(A,3F8.3)", "      HKL(Min.): ", r.Hkl_Min);
    Write(u, "(A,3F8.3)", "      HKL(Max.): ", r.Hkl_Max);
    // A scan in reciprocal space (q-scan) runs in reciprocal lattice units; an angle scan (omega,
    // phi, ...) in the instrument's angle unit.
    const std::string unit_text = Trim_Right(r.Scan_Type) == "q-scan"
                                      ? std::string(" r.l.u.")
                                      : " " + runtime::Format("(A)", Fixed(Current_Instrm.angl_units, 4));
    static constexpr const char* Scan_Labels[] = {"     SCAN_START: ", "     SCAN_STEP : ", "     SCAN_WIDTH: "};
    // The unit text already begins with its blank, so the format needs no separator between value
    // and unit.
    for (int i = 0; i < 3; ++i) Write(u, "(A,F14.3,A)", Scan_Labels[i], r.Scan_Values[std::size_t(i)], unit_text);
    Condition_Lines(u, r, true);
    Write(u, "(A)", " ");
    Write(u, "(A)", "       ORIENTATION MATRIX  UB");
    Write(u, "(A)", " " + std::string(38, '-'));
    Write(u, "(A)", " ");
    for (int i = 0; i < 3; ++i) Write(u, "(2X,3F12.7)", r.UB[std::size_t(i)]);
    Write(u, "(A)", " ");
}

void Write_Labelled_Numor_Info(const Labelled_Numor_Record& r, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    Write(u, "(A)", "#### Numor Information ####");
    // I6.6 pads with zeros to six digits, so numor 1234 is written as 001234.
    Write(u, "(A,I6.6)", "Numor: ", r.Numor);
    // T50 moves to column 50, which lines up the date whatever the length of a short instrument
    // name.
    Write(u, "(A,A,T50,A,A)", "Instrument: ", Trim_Right(r.Instrument), "Date: ", Trim_Right(r.Header_2));
    Write(u, "(A,A)", "Experimental Name: ", Trim_Right(r.Header_1));
    Write(u, "(A)", " ");
    Write(u, "(A)", "#---- Sample Information ----#");
    // Stops at the shorter list as the other sections do, but an entry with a blank name is still
    // written here.
    const std::size_t samples = std::min(r.Experiment.Names.size(), r.Experiment.Values.size());
    for (std::size_t i = 0; i < samples; ++i)
        Write(u, "(A,A,A)", Name(r.Experiment.Names, i), ": ", Trim_Right(r.Experiment.Values[i]));
    Write(u, "(A)", " ");

    // The code is the first four characters without trailing blanks: "P14 xyz" gives "P14", while
    // "P14B" stays as it is and matches neither branch. For other codes the report ends after the
    // sample information.
    const std::string_view code = Trim_Right(std::string_view(r.Instrument).substr(0, std::min<std::size_t>(4, r.Instrument.size())));
    if (code == "P14") {
        Named_Values(u, "#---- Diffractometer Optics and Reactor Parameters ----#", r.Block_F1, "(A,A,G15.8)");
        Named_Values(u, "#---- Monochromator Motor Parameters ----#", r.Block_F2, "(A,A,G15.8)");
        Named_Values(u, "#---- Diffractometer Motor Parameters ----#", r.Block_F3, "(A,A,G15.8)");
        Named_Values(u, "#---- Detector and DAS Parameters ----#", r.Block_F4, "(A,A,G15.8)");
        Named_Values(u, "#---- Data Acquisition Parameters ----#", r.Block_F5, "(A,A,G15.8)");
        Named_Values(u, "#---- Sample Status ----#", r.Block_F6, "(A,A,G15.8)");
        Write(u, "(A)", "#---- Counts Information ----#");
        // Shows how many counts are stored, labelled with the section's first name, rather than
        // the counts themselves.
        Write(u, "(A,A,I8)", Name(r.J_Counts.Names, 0), ": ", int(r.J_Counts.Values.size()));
        Write(u, "(A)", " ");
    } else if (code == "P02") {
        Write(u, "(A)", "#---- Data Acquisition Flags ----#");
        const std::size_t flags = std::min(r.Spare_1.Names.size(), r.Spare_1.Values.size());
        // Values are cast to int to suit the I6 field, and flags without a name are passed over.
        for (std::size_t i = 0; i < flags; ++i)
            if (!Name(r.Spare_1.Names, i).empty())
                Write(u, "(A,A,I6)", Name(r.Spare_1.Names, i), ": ", static_cast<int>(r.Spare_1.Values[i]));
        Write(u, "(A)", " ");
        Named_Values(u, "#---- Data Acquisition Parameters ----#", r.Block_F5, "(A,A,G15.4)");
        Write(u, "(A)", "#---- Counts Information ----#");
        // The first count as it stands, the second over 60000, the third times 0.001; only the
        // counts the record holds are shown.
        for (std::size_t i = 0; i < 3; ++i) {
            const int* value = Entry(r.J_Counts, i);
            // Entries are contiguous, so the first missing one ends the list; with two stored
            // counts two lines are written.
            if (!value) break;
            // For stored values 500, 120000 and 2500 the lines show 500, 2 and 2.5. The conversion
            // to float comes before the scaling, so fractions survive.
            const float shown = i == 0 ? float(*value) : i == 1 ? float(*value) / 60000.0f : float(*value) * 0.001f;
            Write(u, "(A,A,G15.4)", Name(r.J_Counts.Names, i), ": ", shown);
        }
        Write(u, "(A)", " ");
    }
}

}  // namespace LTMD_Instrument_Data
