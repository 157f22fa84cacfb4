// Listing of a single-crystal numor.
#include <cmath>
#include <string>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/instrument/report_heading.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Instrument_Data {

namespace {

// Scans in reciprocal space: the readers name them "q-scan".
bool Reciprocal_Scan(std::string_view scan_type) {
    // Upper-casing first makes the match independent of case, so "q-scan" and "Q-Scan" both count
    // as reciprocal.
    return LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(scan_type)) == "Q-SCAN";
}

// Row r (0-based) of column f of the frame values, 0 outside the array.
float Frame_Value(const Sxtal_Numor_Record& r, int row, int f) {
    // The Contains test comes first because the element access only asserts its indices. A record
    // with no Per_Frame_Values has 0 rows and 0 columns, so it reads as 0 everywhere.
    return r.Per_Frame_Values.Contains(row, f) ? r.Per_Frame_Values(row, f) : 0.0f;
}

// The value in its field of the layout (an integer or real edit descriptor); a value too wide
// for the field is written whole in the columns it needs, after a blank, instead of asterisks.
template <class T>
std::string Field(const char* format, const char* whole, T value) {
    std::string text = runtime::Format(format, value);
    // An asterisk in the text marks a number that overflowed its field. With "(I6)", 1234567 does
    // not fit and comes out as " 1234567"; the leading blank keeps it apart from the text before
    // it.
    if (text.find('*') != std::string::npos) text = " " + runtime::Format(whole, value);
    return text;
}

std::string Count_Field(int value) { return Field("(I6)", "(I0)", value); }

}  // namespace

void Write_Sxtal_Numor_Info(const Sxtal_Numor_Record& r, std::optional<int> unit_given) {
    using runtime::Fixed;
    const int u = unit_given.value_or(runtime::Output_Unit);
    const auto units = Fixed(Current_Instrm.angl_units, 4);
    // The number is passed as finished text under an A descriptor, so one wider than six digits is
    // still shown whole.
    Write_Report_Heading(u, "(' ---  Information about the NUMOR: ',A,' of instrument ',A)", Count_Field(r.Numor),
                         LTMD_Text_Utilities::Trim_Right(r.Instrument));
    runtime::Write(u, "('         HEADER: ',A)", Fixed(r.Header, 32));
    runtime::Write(u, "('          TITLE: ',A)", Fixed(r.Title, 32));
    runtime::Write(u, "('      INTRUMENT: ',A)", Fixed(r.Instrument, 12));
    runtime::Write(u, "('      SCAN_TYPE: ',A)", Fixed(r.Scan_Type, 8));
    runtime::Write(u, "('  COUPLING_FACT: ',F8.3)", r.Coupling_Factor);
    runtime::Write(u, "('      HKL(Min.): ',3F8.3)", r.Hkl_Min);
    runtime::Write(u, "('      HKL(Max.): ',3F8.3)", r.Hkl_Max);
    runtime::Write(u, "('      DELTA-hkl: ',3F8.3)", r.Hkl_Step);
    const char* angle_labels[5] = {"      ANGLE_PHI: ", "      ANGLE_CHI: ", "    ANGLE_OMEGA: ", "    ANGLE_GAMMA: ",
                                   "      ANGLE_PSI: "};
    for (int i = 0; i < 5; ++i) runtime::Write(u, "(A,F14.3,1X,A)", angle_labels[i], r.Angles[std::size_t(i)], units);
    const char* scan_labels[3] = {"     SCAN_START: ", "     SCAN_STEP : ", "     SCAN_WIDTH: "};
    // Decided once for start, step and width, so the three lines carry the same unit.
    const bool reciprocal = Reciprocal_Scan(r.Scan_Type);
    for (int i = 0; i < 3; ++i) {
        if (reciprocal) runtime::Write(u, "(A,F14.3,' r.l.u.')", scan_labels[i], r.Scan_Values[std::size_t(i)]);
        else runtime::Write(u, "(A,F14.3,1X,A)", scan_labels[i], r.Scan_Values[std::size_t(i)], units);
    }
    runtime::Write(u, "('         PRESET: ',F14.3)", r.Preset);
    const char* temperature_labels[3] = {"    Temp-SETPNT: ", "    Temp-REGUL.: ", "    Temp-SAMPLE: "};
    for (int i = 0; i < 3; ++i)
        runtime::Write(u, "(A,F14.3,' Kelvin')", temperature_labels[i], r.Temperatures[std::size_t(i)]);
    runtime::Write(u, "('      VOLTMETER: ',F14.3)", r.Voltmeter);
    runtime::Write(u, "(' Magnetic Field: ',F14.3)", r.Magnetic_Field);
    runtime::Write(u, "(A)", " ");
    runtime::Write(u, "(A)", "       ORIENTATION MATRIX  UB");
    runtime::Write(u, "(A)", " " + std::string(38, '-'));
    runtime::Write(u, "(A)", " ");
    // UB[i] is a whole row of the matrix, so each pass prints one row of three elements.
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(2X,3F12.7)", r.UB[std::size_t(i)]);
    runtime::Write(u, "(A)", " ");
    runtime::Write(u, "('  Calc. angl. type: ',A)", Count_Field(r.Calc_Angle_Type));
    runtime::Write(u, "('  Principal  angle: ',A)", Count_Field(r.Principal_Angle));
    runtime::Write(u, "('  Number of frames: ',A)", Count_Field(r.Num_Frames));
    runtime::Write(u, "('  Number of angles: ',A)", Count_Field(r.Num_Angles));
    runtime::Write(u, "('  Number of pixels: ',A)", Count_Field(r.Num_Pixels));
    runtime::Write(u, "(A)", " ");
    runtime::Write(u, "(A)", "  Profile with all counts in detector: ");
    // Frames the arrays do not hold, and rows a short frame lacks, are listed as 0.
    for (int f = 0; f < r.Num_Frames; ++f) {
        // Summed in double because a float stops holding every whole number beyond 16777216, and a
        // frame of many pixels could lose counts there.
        double sum = 0.0;
        // Column only asserts its index, so a frame past the stored columns must be skipped here;
        // its sum stays 0.
        if (f < r.Counts.Columns)
            for (float c : r.Counts.Column(f)) sum += c;
        // Row index 2 holds the total counts stored with the frame, rounded to the nearest whole
        // number.
        const long total = std::lround(Frame_Value(r, 2, f));
        std::string row;
        // Indices 0 and 1 are time and monitor, 3 and 4 the first two moved angles; 2 is left out
        // because the total follows as an integer. With one moved angle the array has 4 rows, so
        // index 4 prints 0.00.
        for (int k : {0, 1, 3, 4}) row += Field("(F12.2)", "(F0.2)", Frame_Value(r, k, f));
        // The stored total and the sum over the pixels stand side by side, so a difference between
        // them shows in the listing.
        row += Field("(I8)", "(I0)", total) + Field("(I8)", "(I0)", std::lround(sum));
        runtime::Write(u, "(A)", row);
    }
}

}  // namespace LTMD_Instrument_Data
