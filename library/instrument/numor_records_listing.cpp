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
    return LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(scan_type)) == "Q-SCAN";
}

// Row r (0-based) of column f of the frame values, 0 outside the array.
float Frame_Value(const Sxtal_Numor_Record& r, int row, int f) {
    return r.Per_Frame_Values.Contains(row, f) ? r.Per_Frame_Values(row, f) : 0.0f;
}

}  // namespace

void Write_Sxtal_Numor_Info(const Sxtal_Numor_Record& r, std::optional<int> unit_given) {
    using runtime::Fixed;
    const int u = unit_given.value_or(runtime::Output_Unit);
    const auto units = Fixed(Current_Instrm.angl_units, 4);
    Write_Report_Heading(u, "(' ---  Information about the NUMOR: ',I6,' of instrument ',A)", r.Numor,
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
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(2X,3F12.7)", r.UB[std::size_t(i)]);
    runtime::Write(u, "(A)", " ");
    runtime::Write(u, "('  Calc. angl. type: ',I6)", r.Calc_Angle_Type);
    runtime::Write(u, "('  Principal  angle: ',I6)", r.Principal_Angle);
    runtime::Write(u, "('  Number of frames: ',I6)", r.Num_Frames);
    runtime::Write(u, "('  Number of angles: ',I6)", r.Num_Angles);
    runtime::Write(u, "('  Number of pixels: ',I6)", r.Num_Pixels);
    runtime::Write(u, "(A)", " ");
    runtime::Write(u, "(A)", "  Profile with all counts in detector: ");
    // Frames the arrays do not hold, and rows a short frame lacks, are listed as 0.
    for (int f = 0; f < r.Num_Frames; ++f) {
        double sum = 0.0;
        if (f < r.Counts.Columns)
            for (float c : r.Counts.Column(f)) sum += c;
        const long total = std::lround(Frame_Value(r, 2, f));
        runtime::Write(u, "(4F12.2,2I8)", Frame_Value(r, 0, f), Frame_Value(r, 1, f), Frame_Value(r, 3, f),
                       Frame_Value(r, 4, f), total, std::lround(sum));
    }
}

}  // namespace LTMD_Instrument_Data
