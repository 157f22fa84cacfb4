// Instrument definition files and the current orientation.
#include "library/instrument/instrument_current.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "library/maths/finite_reads.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Instrument_Data {

namespace {

using LTMD::Mat3;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Length = 120;
constexpr int Default_Pixels = 32;

Mat3<float> Identity() {
    Mat3<float> m{};
    for (int i = 0; i < 3; ++i) m[i][i] = 1.0f;
    return m;
}

Mat3<float> Product(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> c{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            float s = 0.0f;
            for (int j = 0; j < 3; ++j) s += a[i][j] * b[j][k];
            c[i][k] = s;
        }
    return c;
}

void Set_Error(std::string_view message) { Set_Instrument_Data_Error(message); }

// A value that single precision cannot hold, or NaN, counts as unreadable: a wavelength or
// a UB matrix of inf or NaN would otherwise be taken as read.
using LTMD::Read_Finite;

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, length)));
}

// A map of the given size filled with value; counts of zero or below give an empty map.
Numor_Array Efficiency_Map(int horizontal, int vertical, float value) {
    Numor_Array map;
    map.Allocate(horizontal, vertical);
    std::fill(map.Values.begin(), map.Values.end(), value);
    return map;
}

// What the reading keeps besides the record itself.
struct Reading_State {
    bool ub_read = false;
    bool setting_read = false;
    bool alphas_read = false;
    int num_ang = 0;
    int num_disp = 0;
    int horizontal = Default_Pixels;
    int vertical = Default_Pixels;
    Mat3<float> ub{};
    Mat3<float> setting{};
};

// One keyword line: false after an error (the pair then holds the message).
class Instrument_File_Reader {
public:
    Instrument_File_Reader(int unit, std::string file_name) : unit_(unit), file_(std::move(file_name)) {}

    bool Line(std::string_view keyword, std::string_view value);
    const Reading_State& State() const { return state_; }

private:
    bool Fail(std::string_view what) {
        Set_Error("Error in file: " + file_ + std::string(what));
        return false;
    }
    bool Motor_Block(bool angular);
    bool Efficiency_Block();

    int unit_;
    std::string file_;
    Reading_State state_;
};

bool Instrument_File_Reader::Line(std::string_view keyword, std::string_view value) {
    Current_Instrm_Record& c = Current_Instrm;
    const std::string text(value);
    const std::string_view left = Trim_Left(value);
    if (keyword == "INFO") {
        c.info = Cut(left, Instrm_Info_Length);
    } else if (keyword == "NAME") {
        c.name = Cut(left, Instrm_Name_Length);
    } else if (keyword == "GEOM") {
        // The code, then the words after it, which keep up to the 15 characters of the text
        // whatever the code's width: a text held with the code in one 15-character field lost
        // its tail ("2  Cylinder Laue" as written gave "Cylinder Lau", no longer Laue).
        int code = 0;
        const std::size_t blank = left.find(' ');
        const std::string first(left.substr(0, blank));
        if (!runtime::Read_List(first, code).ok()) return Fail(", reading the geometry code");
        c.igeom = code;
        c.geom = blank == std::string_view::npos ? std::string() : Cut(Trim_Left(left.substr(blank + 1)), Instrm_Geom_Length);
    } else if (keyword == "BLFR") {
        c.bl_frame = Cut(left, Instrm_Bl_Frame_Length);
    } else if (keyword == "DIST_UNITS") {
        c.dist_units = Cut(left, Instrm_Units_Length);
    } else if (keyword == "ANGL_UNITS") {
        c.angl_units = Cut(left, Instrm_Units_Length);
    } else if (keyword == "DET_TYPE") {
        c.det_type = Cut(left, Instrm_Det_Type_Length);
        c.ipsd = 2;
        const std::size_t at = c.det_type.find("ipsd");
        if (at != std::string::npos) {
            int code = 0;
            if (!runtime::Read_List(c.det_type.substr(at + 4), code).ok())
                return Fail(", reading the type of detector (ipsd)");
            c.ipsd = code;
        }
    } else if (keyword == "DIST_DET") {
        float d = 0.0f;
        if (!Read_Finite(text, d)) return Fail(", reading the distance sample-detector");
        c.dist_samp_detr = d;
    } else if (keyword == "WAVE") {
        float w = 0.0f;
        if (!Read_Finite(text, w)) return Fail(", reading the wavelength");
        c.wave_min = w;
        c.wave_max = w;
    } else if (keyword == "WAVE_LIMITS") {
        float w1 = 0.0f, w2 = 0.0f;
        if (!Read_Finite(text, w1, w2)) return Fail(", reading the wavelength limits");
        c.wave_min = w1;
        c.wave_max = w2;
    } else if (keyword == "DIM_XY") {
        float hs = 0.0f, vs = 0.0f;
        int hp = 0, vp = 0;
        if (!Read_Finite(text, hs, vs, hp, vp)) return Fail(", reading the dimensions of the detector");
        if (hp > 0 && vp > 0 && static_cast<long long>(hp) * vp > Max_Detector_Pixels)
            return Fail(", reading the dimensions of the detector (too many pixels)");
        c.horiz_size = hs;
        c.vert_size = vs;
        c.horiz_pixels = hp;
        c.vert_pixels = vp;
        state_.horizontal = hp;
        state_.vertical = vp;
    } else if (keyword == "GAPS_DET") {
        float a = 0.0f, g = 0.0f;
        if (!Read_Finite(text, a, g))
            return Fail(", reading the gaps between anodes and between cathodes");
        c.anode_gap = a;
        c.cathode_gap = g;
    } else if (keyword == "UBMAT") {
        for (int i = 0; i < 3; ++i)
            if (!Read_Finite(unit_, state_.ub[i][0], state_.ub[i][1], state_.ub[i][2]))
                return Fail(", reading the UB-matrix");
        state_.ub_read = true;
    } else if (keyword == "SETTING") {
        // e1, e2, e3: the columns of the setting matrix.
        Mat3<float> s{};
        if (!Read_Finite(text, s[0][0], s[1][0], s[2][0], s[0][1], s[1][1], s[2][1], s[0][2], s[1][2], s[2][2]))
            return Fail(", reading the setting vectors");
        c.setting = s;
        state_.setting = s;
        state_.setting_read = true;
    } else if (keyword == "NUM_ANG" || keyword == "NUM_DISP") {
        const bool angular = keyword == "NUM_ANG";
        int& field = angular ? c.num_ang : c.num_disp;
        int n = field;
        // An unreadable count keeps the previous one; a count above the motor tables is refused.
        if (!runtime::Read_List(text, n).ok()) n = field;
        const int limit = angular ? Max_Angular_Motors : Max_Displacement_Motors;
        if (n > limit)
            return Fail(angular ? ", Number of angular motors above 15" : ", Number of displacement motors above 10");
        field = n;
        (angular ? state_.num_ang : state_.num_disp) = n;
    } else if (keyword == "ANG_LIMITS") {
        return Motor_Block(true);
    } else if (keyword == "DISP_LIMITS") {
        return Motor_Block(false);
    } else if (keyword == "DET_OFF") {
        LTMD::Vec3<float> d{};
        if (!Read_Finite(text, d[0], d[1], d[2])) return Fail(", reading the detector offsets");
        c.det_offsets = d;
    } else if (keyword == "DET_ALPHAS") {
        return Efficiency_Block();
    }
    return true;
}

// The motor lines after ANG_LIMITS or DISP_LIMITS: name, minimum, maximum, offset.
bool Instrument_File_Reader::Motor_Block(bool angular) {
    Current_Instrm_Record& c = Current_Instrm;
    const int count = angular ? state_.num_ang : state_.num_disp;
    if (count == 0)
        return Fail(angular ? ", Number of angular motors missing!" : ", Number of displacement motors missing!");
    if (count < 0) return true;
    const int limit = angular ? Max_Angular_Motors : Max_Displacement_Motors;
    if (count > limit)
        return Fail(angular ? ", Number of angular motors above 15" : ", Number of displacement motors above 10");
    for (int j = 0; j < count; ++j) {
        std::string name;
        float low = 0.0f, high = 0.0f, offset = 0.0f;
        if (!Read_Finite(unit_, runtime::Fixed(name, int(Instrm_Motor_Name_Length)), low, high, offset))
            return Fail(angular ? ", reading the angular limits" : ", reading the displacement limits");
        name = Cut(name, Instrm_Motor_Name_Length);
        if (angular) {
            c.ang_names[j] = name;
            c.ang_limits[j] = {low, high};
            c.ang_offsets[j] = offset;
        } else {
            c.disp_names[j] = name;
            c.disp_limits[j] = {low, high};
            c.disp_offsets[j] = offset;
        }
    }
    return true;
}

// The efficiency map, one detector line (all horizontal pixels) per read.
bool Instrument_File_Reader::Efficiency_Block() {
    Current_Instrm_Record& c = Current_Instrm;
    c.alphas = Efficiency_Map(state_.horizontal, state_.vertical, 0.0f);
    if (c.alphas.Allocated()) {
        for (int k = 0; k < state_.vertical; ++k) {
            std::span<float> line = c.alphas.Column(k);
            if (!Read_Finite(unit_, line)) return Fail(", reading the efficiency of 2D-detector");
        }
    }
    state_.alphas_read = true;
    return true;
}

}  // namespace

bool Is_Laue_Instrument(const Current_Instrm_Record& instrument) {
    return instrument.geom.find("Laue") != std::string::npos;
}

void Read_Current_Instrm(std::string_view file_name) {
    const std::string name(Trim_Right(file_name));
    const int unit = runtime::Free_Unit();
    if (unit < 0 || name.empty() || !runtime::Open(unit, name).ok()) {
        Set_Error("Error opening the file: " + name);
        return;
    }

    // Each file describes a whole instrument: nothing of an earlier file is kept (its motors,
    // names and offsets, its pixel counts and efficiency map would otherwise stand beside the
    // new file's values, the motors with limits of 0).
    Current_Instrm_Record& c = Current_Instrm;
    c = Current_Instrm_Record{};
    c.wave_min = 0.5f;
    c.wave_max = 0.5f;
    c.setting = Identity();

    Instrument_File_Reader reader(unit, name);
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        if (line.size() > Line_Length) line.resize(Line_Length);
        const std::string_view text = Trim_Left(line);
        if (Trim_Right(text).empty() || text.front() == '!' || text.front() == '#') continue;
        const std::size_t blank = text.find(' ');
        const std::string keyword = LTMD_Text_Utilities::Upper_Case_Copy(text.substr(0, blank));
        const std::string_view value = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (!reader.Line(keyword, value)) {
            runtime::Close(unit);
            return;
        }
    }
    runtime::Close(unit);

    const Reading_State& state = reader.State();
    if (state.ub_read) {
        // Both WAVE and WAVE_LIMITS set the two limits; the orientation takes their mean.
        const float wave = 0.5f * (c.wave_min + c.wave_max);
        if (state.setting_read)
            Set_Current_UB_Matrix(wave, state.ub, state.setting);
        else
            Set_Current_UB_Matrix(wave, state.ub);
    }
    if (!state.alphas_read && !Is_Laue_Instrument(c)) c.alphas = Efficiency_Map(state.horizontal, state.vertical, 1.0f);
    Current_Instrm_Set = true;
}

void Set_Current_UB_Matrix(float wave, const LTMD::Mat3<float>& ub, const std::optional<LTMD::Mat3<float>>& setting) {
    Current_Orientation_Record& o = Current_Orientation;
    Mat3<float> m = ub;
    if (setting) {
        o.setting = *setting;
        m = Product(*setting, ub);
    } else {
        o.setting = Identity();
    }
    if (std::abs(LTMD_Vector_Geometry::Determinant_3x3_Real(m)) < 1.0e-5f) {
        Set_Error("Singular UB or Setting Matrix");
        return;
    }
    o.wave = wave;
    o.ub = m;
    o.orient_set = true;
    o.ub_inv = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(m);
}

}  // namespace LTMD_Instrument_Data
