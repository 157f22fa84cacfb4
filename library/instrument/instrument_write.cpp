// Instrument definition file and report of the current instrument and orientation.
#include "library/instrument/instrument_write.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/report_heading.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Instrument_Data {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;
using runtime::Write;

// The setting matrix in storage order: column 1 (e1), then e2, then e3.
std::vector<float> Storage_Order(const LTMD::Mat3<float>& m) {
    std::vector<float> v;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) v.push_back(m[std::size_t(i)][std::size_t(k)]);
    return v;
}

// The UB matrix to write: the reader takes SETTING x UBMAT, so the stored product is divided by
// the instrument's setting matrix on the left (in double precision).
LTMD::Mat3<float> Ub_Before_Setting(const Current_Instrm_Record& instrument, const Current_Orientation_Record& o) {
    LTMD::Mat3<double> s{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) s[std::size_t(i)][std::size_t(k)] = instrument.setting[std::size_t(i)][std::size_t(k)];
    const LTMD::Mat3<double> inverse = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Double(s);
    LTMD::Mat3<float> ub{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int j = 0; j < 3; ++j) sum += inverse[std::size_t(i)][std::size_t(j)] * double(o.ub[std::size_t(j)][std::size_t(k)]);
            ub[std::size_t(i)][std::size_t(k)] = float(sum);
        }
    return ub;
}

// A motor number in its fixed-point field (F8.2 or F10.4), with a blank in front of it: the
// reader takes the line word by word, so a value that fills its field (-1500.00 after a
// 12-character name) would run into the word before it. A value too wide for the field is
// written in the exponent form rather than as asterisks, which no reader takes back.
std::string Motor_Number(float value, const char* format) {
    std::string text = runtime::Format(format, value);
    if (text.find('*') != std::string::npos) text = runtime::Format("(ES15.7)", value);
    if (text.empty() || text.front() != ' ') text.insert(0, " ");
    return text;
}

void Motor_Lines(int unit, std::string_view keyword, int count, const std::string* names, const std::array<float, 2>* limits,
                 const float* offsets) {
    Write(unit, "(A)", keyword);
    for (int j = 0; j < count; ++j)
        Write(unit, "(6X,A,3A)", Fixed(names[j], 12), Motor_Number(limits[j][0], "(F8.2)"),
              Motor_Number(limits[j][1], "(F8.2)"), Motor_Number(offsets[j], "(F10.4)"));
}

void Write_File_Form(int u, const Current_Instrm_Record& c, const Current_Orientation_Record& o) {
    const bool laue = Is_Laue_Instrument(c);
    Write(u, "(A,A)", "INFO ", Fixed(c.info, 80));
    Write(u, "(A,A)", "NAME ", Fixed(c.name, 12));
    Write(u, "(A,I3,A,A)", "GEOM ", c.igeom, "  ", Fixed(c.geom, 15));
    Write(u, "(A,A)", "BLFR ", Fixed(c.bl_frame, 6));
    Write(u, "(A,A)", "DIST_UNITS ", Fixed(c.dist_units, 4));
    Write(u, "(A,A)", "ANGL_UNITS ", Fixed(c.angl_units, 4));
    const std::string det_type(Trim_Right(c.det_type));
    // No DET_TYPE line was read (blank text, code 0): none is written, so that the file does not
    // read back with the text "ipsd   0".
    if (!det_type.empty() || c.ipsd != 0) {
        if (det_type.find("ipsd") == std::string::npos && c.ipsd != 2)
            Write(u, "(A,A,A,I3)", "DET_TYPE ", det_type, " ipsd ", c.ipsd);
        else
            Write(u, "(A,A)", "DET_TYPE ", det_type);
    }
    Write(u, "(A,F8.3)", "DIST_DET ", c.dist_samp_detr);
    if (laue) {
        Write(u, "(A,F8.3)", "LAMBDA_MIN: ", c.wave_min);
        Write(u, "(A,F8.3)", "LAMBDA_MAX: ", c.wave_max);
    }
    Write(u, "(A,2F8.3,2I5)", "DIM_XY ", c.horiz_size, c.vert_size, c.horiz_pixels, c.vert_pixels);
    Write(u, "(A,2F8.4)", "GAPS_DET ", c.anode_gap, c.cathode_gap);
    // The wavelength of the orientation goes with its UB matrix; without one the instrument's
    // own wavelength is written (the orientation's is then 0, which would read back as the
    // instrument's wavelength).
    if (laue || (!o.orient_set && c.wave_min != c.wave_max))
        Write(u, "(A,2F8.5)", "WAVE_LIMITS ", c.wave_min, c.wave_max);
    else
        Write(u, "(A,F8.5)", "WAVE ", o.orient_set ? o.wave : c.wave_min);
    if (!laue && o.orient_set) {
        const LTMD::Mat3<float> ub = Ub_Before_Setting(c, o);
        Write(u, "(A)", "UBMAT");
        for (int i = 0; i < 3; ++i) Write(u, "(3F14.9)", ub[std::size_t(i)]);
    }
    Write(u, "(A,9F10.6)", "SETTING ", Storage_Order(c.setting));
    const int num_ang = std::clamp(c.num_ang, 0, Max_Angular_Motors);
    const int num_disp = std::clamp(c.num_disp, 0, Max_Displacement_Motors);
    Write(u, "(A,I4)", "NUM_ANG  ", num_ang);
    Write(u, "(A,I4)", "NUM_DISP ", num_disp);
    if (num_ang > 0)
        Motor_Lines(u, "ANG_LIMITS", num_ang, c.ang_names.data(), c.ang_limits.data(), c.ang_offsets.data());
    if (num_disp > 0)
        Motor_Lines(u, "DISP_LIMITS", num_disp, c.disp_names.data(), c.disp_limits.data(), c.disp_offsets.data());
    Write(u, "(A,3F10.4)", "DET_OFF ", c.det_offsets);
    // Every detector size the reader takes: a map left out would read back as ones.
    if (!laue && c.horiz_pixels > 0 && c.vert_pixels > 0 && c.alphas.Rows >= c.horiz_pixels &&
        c.alphas.Columns >= c.vert_pixels) {
        Write(u, "(A)", "DET_ALPHAS");
        const std::string line_format = "(" + std::to_string(c.horiz_pixels) + "F8.4)";
        std::vector<float> line(std::size_t(c.horiz_pixels));
        for (int k = 0; k < c.vert_pixels; ++k) {
            for (int i = 0; i < c.horiz_pixels; ++i) line[std::size_t(i)] = c.alphas(i, k);
            Write(u, line_format, line);
        }
    }
}

void Write_Report(int u, const Current_Instrm_Record& c, const Current_Orientation_Record& o) {
    const bool laue = Is_Laue_Instrument(c);
    const std::string units(c.dist_units);
    Write_Report_Heading(u, "(A)", " ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---");
    Write(u, "(A,A)", "        INFO: ", Fixed(c.info, 80));
    Write(u, "(A,A)", "        NAME: ", Fixed(c.name, 12));
    Write(u, "(A,A)", "        GEOM: ", Fixed(c.geom, 15));
    Write(u, "(A,A)", "    BL_FRAME: ", Fixed(c.bl_frame, 6));
    Write(u, "(A,A)", "  DIST_UNITS: ", Fixed(c.dist_units, 4));
    Write(u, "(A,A)", "  ANGL_UNITS: ", Fixed(c.angl_units, 4));
    Write(u, "(A,A)", "    DET_TYPE: ", Fixed(c.det_type, 30));
    Write(u, "(A,F8.3,A,A)", "  DIST_SDETR: ", c.dist_samp_detr, " ", Fixed(units, 4));
    if (laue) {
        Write(u, "(A,F8.3,A)", "  LAMBDA_MIN: ", c.wave_min, " Angstroms");
        Write(u, "(A,F8.3,A)", "  LAMBDA_MAX: ", c.wave_max, " Angstroms");
    }
    Write(u, "(A,F8.3,A,A)", "  HORIZ_SIZE: ", c.horiz_size, " ", Fixed(units, 4));
    Write(u, "(A,F8.3,A,A)", "   VERT_SIZE: ", c.vert_size, " ", Fixed(units, 4));
    Write(u, "(A,F8.3,A,A)", "   ANODE_GAP: ", c.anode_gap, " ", Fixed(units, 4));
    Write(u, "(A,F8.3,A,A)", " CATHODE_GAP: ", c.cathode_gap, " ", Fixed(units, 4));
    Write(u, "(A,I5)", "  HORIZ_PXEL: ", c.horiz_pixels);
    Write(u, "(A,I5)", "   VERT_PXEL: ", c.vert_pixels);
    const int num_ang = std::clamp(c.num_ang, 0, Max_Angular_Motors);
    const int num_disp = std::clamp(c.num_disp, 0, Max_Displacement_Motors);
    if (num_ang > 0) {
        Write(u, "(A,I5)", "  NUMBER_ANG: ", num_ang);
        Write(u, "(A)", "  Names of Angular Motors, Limits (Min-Max) and Offsets:   ");
        for (int j = 0; j < num_ang; ++j)
            Write(u, "(9X,A,3F9.3)", Fixed(c.ang_names[std::size_t(j)], 12), c.ang_limits[std::size_t(j)][0],
                  c.ang_limits[std::size_t(j)][1], c.ang_offsets[std::size_t(j)]);
    }
    if (num_disp > 0) {
        Write(u, "(A,I5)", "  NUMBER_DISP: ", num_disp);
        Write(u, "(A)", "  Names of Displacement Motors, Limits (Min-Max) and Offsets:   ");
        for (int j = 0; j < num_disp; ++j)
            Write(u, "(9X,A,3F9.3)", Fixed(c.disp_names[std::size_t(j)], 12), c.disp_limits[std::size_t(j)][0],
                  c.disp_limits[std::size_t(j)][1], c.disp_offsets[std::size_t(j)]);
    }
    Write(u, "(A,3F8.2)", "  DET_OFFSET: ", c.det_offsets);
    static constexpr const char* Vector_Labels[] = {"   e1_COMPNT: ", "   e2_COMPNT: ", "   e3_COMPNT: "};
    for (int k = 0; k < 3; ++k)
        Write(u, "(A,3F8.3)", Vector_Labels[k], c.setting[0][std::size_t(k)], c.setting[1][std::size_t(k)],
              c.setting[2][std::size_t(k)]);
    Write(u, "(A)", " ");
    Write(u, "(A)", "       ORIENTATION MATRIX  UB                       INVERSE OF UB-MATRIX");
    Write(u, "(A)", Report_Rule);
    Write(u, "(A)", " ");
    for (int i = 0; i < 3; ++i) Write(u, "(2X,3F11.6,8X,3F11.5)", o.ub[std::size_t(i)], o.ub_inv[std::size_t(i)]);
    Write(u, "(A)", " ");
    // Without an orientation, the instrument's wavelength (the mean of its limits, as the
    // reader gives an orientation read with it).
    if (!laue)
        Write(u, "(A,F8.4,A)", "  WAVELENGTH:", o.orient_set ? o.wave : 0.5f * (c.wave_min + c.wave_max), " angstroms");
}

}  // namespace

void Write_Current_Instrm_Data(std::optional<int> unit, std::optional<bool> file_form) {
    const int u = unit.value_or(runtime::Output_Unit);
    if (file_form.has_value())
        Write_File_Form(u, Current_Instrm, Current_Orientation);
    else
        Write_Report(u, Current_Instrm, Current_Orientation);
}

}  // namespace LTMD_Instrument_Data
