// Reader of the refinement's profile files: the common frame (reset, names, title, dispatch on
// line 2 to the current layout or to the older and special ones) and the current layout with
// its two bodies, points and reflections on separate lines ("Prf=+3") or together ("Prf=-3").
#include "plotter/io/prf_reader.hpp"

#include "plotter/io/prf_layouts.hpp"

#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace Plotter {

namespace {

constexpr std::size_t Line_Width = 256;
constexpr std::size_t Heading_Width = 200;
constexpr std::size_t Title_Width = 180;

using LTMD_Text_Utilities::Trim_Right;

// The open profile file: closed on every return.
class Prf_Input {
public:
    explicit Prf_Input(const std::string& path) {
        unit_ = runtime::Free_Unit();
        if (unit_ > 0 && !runtime::Open(unit_, path, {runtime::Status::Old, runtime::Access::Read}).ok()) unit_ = -1;
    }
    ~Prf_Input() {
        if (unit_ > 0) runtime::Close(unit_);
    }
    Prf_Input(const Prf_Input&) = delete;
    Prf_Input& operator=(const Prf_Input&) = delete;
    bool Is_Open() const { return unit_ > 0; }
    int Unit() const { return unit_; }
    // The next line, cut to width.
    bool Next_Line(std::string& line, std::size_t width = Line_Width) {
        if (!runtime::Read_Line(unit_, line).ok()) return false;
        if (line.size() > width) line.resize(width);
        return true;
    }

private:
    int unit_ = -1;
};

// What the reader knows of the file while it reads the body.
struct Prf_Frame {
    int phases = 0;
    int points = 0;
    bool time_of_flight = false;
    // Energy-dispersive data (switch 2): positions in energy, corrected by the zero alone as
    // time-of-flight data are.
    bool energy = false;
    float glb1 = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
    int largest_vector_count = 0;
    // Per reflection, as read: marker height and indices.
    std::vector<long long> heights;
    std::vector<int> h, k, l;

    float Corrected(float value) const {
        return time_of_flight || energy ? value - glb1 : value - Position_Correction(value, glb1, glb8, glb9);
    }
};

class Prf_Failure {
public:
    explicit Prf_Failure(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

[[noreturn]] void Fail(std::string text) { throw Prf_Failure(std::move(text)); }

void Split_File_Name(std::string_view name, Profile_File_Record& record) {
    const auto separator = name.rfind(Shared_State().Path_Separator.empty() ? '/' : Shared_State().Path_Separator.front());
    if (separator != std::string_view::npos && separator >= 1) {
        record.Directory = std::string(name.substr(0, separator).substr(0, Profile_File_Name_Width));
        record.File_Name = std::string(name.substr(separator + 1).substr(0, Profile_File_Name_Width));
    } else {
        record.File_Name = std::string(name.substr(0, Profile_File_Name_Width));
    }
}

void Read_Title(Prf_Input& input, Diffraction_Pattern& pattern) {
    std::string line;
    if (!input.Next_Line(line)) Fail("ERROR: Reading line 1");
    if (line.starts_with("IGOR")) Fail("ERROR: file type IGOR");
    std::string_view text = line;
    const auto first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first);
    if (text.starts_with("Title:")) text.remove_prefix(6);
    pattern.Title = std::string(Trim_Right(text).substr(0, Title_Width));
}

// The parameter line: phase count, number of points, the two wavelengths and the three
// correction constants, then the switch that marks time-of-flight (1) or energy-dispersive (2)
// data. The refinement and the calculator write it as the eighth value of the line; a nine-value
// line has it in the same columns. An eight-value line whose last value is no such switch is
// time-of-flight data when its sixth value (Dtt1) is above 10.
void Read_Parameter_Line(const std::string& line, Prf_Frame& frame, Diffraction_Pattern& pattern) {
    float lambda1 = 0.0f, lambda2 = 0.0f;
    const int columns = Count_Line_Columns(line);
    if (columns == 7) {
        if (!runtime::Read(line, "(I3,I7,5F12.5)", frame.phases, frame.points, lambda1, lambda2, frame.glb1,
                           frame.glb8, frame.glb9)
                 .ok())
            Fail("Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ...");
        int kind = 0;
        const bool switched = runtime::Read(line, "(70X,I5)", kind).ok() && (kind == 1 || kind == 2);
        frame.time_of_flight = switched ? kind == 1 : frame.glb8 > 10.0f;
        frame.energy = switched && kind == 2;
    } else if (columns == 8) {
        int kind = 0;
        if (!runtime::Read(line, "(I3,I7,5F12.5,I5)", frame.phases, frame.points, lambda1, lambda2, frame.glb1,
                           frame.glb8, frame.glb9, kind)
                 .ok())
            Fail("Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ...");
        frame.time_of_flight = kind == 1;
        frame.energy = kind == 2;
    } else {
        Fail("Error in number of columns");
    }
    if (frame.time_of_flight || frame.energy) {
        // The refinement writes its conversion constants in place of glb8 and glb9 for both.
        pattern.Scattering_Variable = frame.time_of_flight ? "TOF" : "Energy";
        pattern.Wavelengths[0] = frame.glb8;
        pattern.Wavelengths[1] = frame.glb9;
    } else {
        pattern.Scattering_Variable = "2theta";
        pattern.Wavelengths[0] = lambda1;
        pattern.Wavelengths[1] = lambda2;
    }
}

// The count line(s): reflection and vector counts per phase and the excluded-region count. The
// counts size the arrays, so each is bounded by what the file can hold before anything is
// allocated: a reflection, a vector or a point takes at least one line of the file.
void Read_Counts(Prf_Input& input, Prf_Frame& frame, Profile_File_Record& record, std::uintmax_t file_size) {
    std::vector<int> reflections(frame.phases), vectors(frame.phases);
    int excluded = 0;
    const auto read_part = [&](int from, int to, bool last) {
        std::vector<int> values(2 * (to - from) + (last ? 1 : 0));
        if (!runtime::Read_List(input.Unit(), values).ok()) Fail("Error reading: ic, nvk");
        for (int p = from; p < to; ++p) {
            reflections[p] = values[p - from];
            vectors[p] = values[(to - from) + (p - from)];
        }
        if (last) excluded = values.back();
    };
    if (frame.phases <= 8) {
        read_part(0, frame.phases, true);
    } else {
        read_part(0, 8, false);
        read_part(8, frame.phases, true);
    }
    long long reflection_total = 0, vector_total = 0;
    for (int p = 0; p < frame.phases; ++p) {
        if (reflections[p] < 0 || vectors[p] < 0) Fail("Error reading: ic, nvk");
        reflection_total += reflections[p];
        vector_total += vectors[p];
        frame.largest_vector_count = std::max(frame.largest_vector_count, vectors[p]);
    }
    if (excluded < 0) Fail("Error reading: ic, nvk");
    if (excluded > Prf_Max_Excluded_Regions) Fail("Error: more than 100 excluded regions");
    // The vector table holds the largest count for every phase: bound that product too.
    const auto vector_table = static_cast<std::uintmax_t>(frame.largest_vector_count) * static_cast<std::uintmax_t>(frame.phases);
    if (static_cast<std::uintmax_t>(reflection_total) > file_size || static_cast<std::uintmax_t>(vector_total) > file_size ||
        vector_table > file_size)
        Fail("Error: the counts of reflections or vectors exceed what the file holds");

    record.Phase_Count = frame.phases;
    record.Reflection_Count = static_cast<int>(reflection_total);
    record.Vector_Counts = vectors;
    record.Vectors.assign(static_cast<std::size_t>(3) * frame.largest_vector_count * frame.phases, 0.0f);
    record.Excluded_Count = excluded;
    const auto count = static_cast<std::size_t>(reflection_total);
    if (count > 0) {
        record.Reflection_Codes.assign(count, 0);
        record.Reflection_Vector.assign(count, 0);
        record.Reflection_Phase.assign(count, 0);
        record.Reflection_Position.assign(count, 0.0f);
        record.Reflection_Label.assign(count, std::string{});
        frame.heights.assign(count, 0);
        frame.h.assign(count, 0);
        frame.k.assign(count, 0);
        frame.l.assign(count, 0);
    }
}

void Read_Vectors_And_Regions(Prf_Input& input, const Prf_Frame& frame, Profile_File_Record& record) {
    std::string line;
    long long vector_total = 0;
    for (int count : record.Vector_Counts) vector_total += count;
    if (vector_total != 0 && frame.phases >= 1) {
        for (int p = 0; p < frame.phases; ++p) {
            for (int v = 0; v < record.Vector_Counts[p]; ++v) {
                float* column = &record.Vectors[(static_cast<std::size_t>(p) * frame.largest_vector_count + v) * 3];
                if (!input.Next_Line(line) || !runtime::Read(line, "(3F10.5)", column[0], column[1], column[2]).ok())
                    Fail("Error reading propagation vectors");
            }
        }
    }
    for (int r = 0; r < record.Excluded_Count; ++r) {
        float low = 0.0f, high = 0.0f;
        if (!input.Next_Line(line) || !runtime::Read(line, "(2F14.5)", low, high).ok())
            Fail("Error reading excluded regions");
        record.Excluded_Low[r] = frame.Corrected(low);
        record.Excluded_High[r] = frame.Corrected(high);
    }
}

// The points of a point line: x, observed, calculated, the difference (not kept), background.
bool Read_Point(const std::string& line, int i, const Prf_Frame& frame, Diffraction_Pattern& pattern) {
    std::string s1, s2, s3, s4;
    float x = 0.0f, difference = 0.0f;
    if (!runtime::Read(line, "(F12.4,4(A1,F8.0))", x, runtime::Fixed(s1, 1), pattern.Y[i], runtime::Fixed(s2, 1),
                       pattern.Y_Calc[i], runtime::Fixed(s3, 1), difference, runtime::Fixed(s4, 1),
                       pattern.Background[i])
             .ok())
        return false;
    pattern.X[i] = frame.Corrected(x);
    return true;
}

void Read_Body_Separate(Prf_Input& input, Prf_Frame& frame, Diffraction_Pattern& pattern, Profile_File_Record& record) {
    std::string line;
    for (int i = 0; i < frame.points; ++i)
        if (!input.Next_Line(line) || !Read_Point(line, i, frame, pattern)) Fail("Error reading profile for Prf=+3");
    std::string s1, s2, s3, s4;
    for (int r = 0; r < record.Reflection_Count; ++r) {
        float position = 0.0f;
        int height = 0;
        if (!input.Next_Line(line) ||
            !runtime::Read(line, "(F12.4,37X,I8,2A1,3I3,2A1,I3)", position, height, runtime::Fixed(s1, 1),
                           runtime::Fixed(s2, 1), frame.h[r], frame.k[r], frame.l[r], runtime::Fixed(s3, 1),
                           runtime::Fixed(s4, 1), record.Reflection_Vector[r])
                 .ok())
            Fail("Error reading reflections for Prf=+3");
        record.Reflection_Position[r] = frame.Corrected(position);
        frame.heights[r] = height;
    }
}

void Drop_Reflections_After(int kept, Prf_Frame& frame, Profile_File_Record& record) {
    record.Reflection_Count = kept;
    const auto size = static_cast<std::size_t>(kept);
    if (kept == 0) {
        record.Reflection_Codes.clear();
        record.Reflection_Vector.clear();
        record.Reflection_Phase.clear();
        record.Reflection_Position.clear();
        record.Reflection_Label.clear();
    } else {
        record.Reflection_Codes.resize(size);
        record.Reflection_Vector.resize(size);
        record.Reflection_Phase.resize(size);
        record.Reflection_Position.resize(size);
        record.Reflection_Label.resize(size);
    }
    frame.heights.resize(size);
    frame.h.resize(size);
    frame.k.resize(size);
    frame.l.resize(size);
}

void Read_Body_Combined(Prf_Input& input, Prf_Frame& frame, Diffraction_Pattern& pattern, Profile_File_Record& record) {
    std::string line, s[9];
    const int both = std::min(frame.points, record.Reflection_Count);
    for (int i = 0; i < both; ++i) {
        float x = 0.0f, difference = 0.0f, position = 0.0f;
        int height = 0;
        if (!input.Next_Line(line) ||
            !runtime::Read(line, "(F12.4,4(A1,F8.0),A1,F12.4,A1,I8,2A1,3I3,2A1,I3)", x, runtime::Fixed(s[0], 1),
                           pattern.Y[i], runtime::Fixed(s[1], 1), pattern.Y_Calc[i], runtime::Fixed(s[2], 1),
                           difference, runtime::Fixed(s[3], 1), pattern.Background[i], runtime::Fixed(s[4], 1),
                           position, runtime::Fixed(s[5], 1), height, runtime::Fixed(s[6], 1),
                           runtime::Fixed(s[7], 1), frame.h[i], frame.k[i], frame.l[i], runtime::Fixed(s[8], 1),
                           runtime::Fixed(s[0], 1), record.Reflection_Vector[i])
                 .ok())
            Fail("Error reading profile for Prf=-3");
        pattern.X[i] = frame.Corrected(x);
        record.Reflection_Position[i] = frame.Corrected(position);
        frame.heights[i] = height;
    }
    for (int i = both; i < frame.points; ++i)
        if (!input.Next_Line(line) || !Read_Point(line, i, frame, pattern)) Fail("Error reading profile for Prf=-3");
    // The refinement writes this body only when no reflection is left over; the reflections a
    // file lists beyond its points have no line of their own, so the list keeps those read.
    if (record.Reflection_Count > both) Drop_Reflections_After(both, frame, record);
}

// The phase of each reflection from its marker height (the refinement lowers the row of marker
// heights by a sixteenth of the largest intensity per phase), then its code and label.
void Assign_Phases(const Prf_Frame& frame, const Diffraction_Pattern& pattern, Profile_File_Record& record) {
    float top = 0.0f;
    for (int i = 0; i < frame.points; ++i) {
        const float value = std::max(pattern.Y[i], pattern.Y_Calc[i]);
        if (i == 0 || value > top) top = value;
    }
    const double raw_step = std::trunc(static_cast<double>(top) * 0.0625);
    const long long step =
        std::isfinite(raw_step) ? static_cast<long long>(std::clamp(raw_step, -2.0e9, 2.0e9)) : 0;
    for (int r = 0; r < record.Reflection_Count; ++r) {
        // The first phase whose height is the one read; a height that is none of them (a
        // writer whose largest intensity differs slightly) takes the phase of the nearest height.
        int phase = 0;
        long long nearest = std::numeric_limits<long long>::max();
        for (int j = 1; j <= frame.phases; ++j) {
            const long long distance = std::llabs(frame.heights[r] + (j - 1) * step);
            if (distance < nearest) {
                nearest = distance;
                phase = j;
            }
            if (distance == 0) break;
        }
        if (phase == 0) phase = 1;
        record.Reflection_Phase[r] = phase;
        record.Reflection_Codes[r] = Prf_Reflection_Code(frame.h[r], frame.k[r], frame.l[r], phase);
        const int v = record.Reflection_Vector[r];
        const float* vector = nullptr;
        if (v >= 1 && v <= record.Vector_Counts[phase - 1])
            vector = &record.Vectors[(static_cast<std::size_t>(phase - 1) * frame.largest_vector_count + (v - 1)) * 3];
        record.Reflection_Label[r] = Prf_Reflection_Label(frame.h[r], frame.k[r], frame.l[r], phase, vector);
    }
}

// The first point (1-based) of which a position, an intensity or a variance is not finite: a
// number too large for single precision is read as an infinity (and a pair-distribution
// value grows past it when scaled). 0 when every point is finite.
int First_Infinite_Point(const Diffraction_Pattern& pattern) {
    const std::size_t n = static_cast<std::size_t>(std::max(pattern.Point_Count, 0));
    for (const std::vector<float>* values : {&pattern.X, &pattern.Y, &pattern.Y_Calc, &pattern.Background, &pattern.Variance})
        for (std::size_t i = 0; i < std::min(n, values->size()); ++i)
            if (!std::isfinite((*values)[i])) return static_cast<int>(i) + 1;
    return 0;
}

void Set_Extents(const Prf_Frame& frame, Diffraction_Pattern& pattern, const Profile_File_Record& record) {
    pattern.X_Min = pattern.X.front();
    pattern.X_Max = pattern.X.back();
    float obs_max = 0.0f, calc_max = 0.0f;
    float low = std::numeric_limits<float>::max();
    for (int i = 0; i < frame.points; ++i) {
        low = std::min({low, pattern.Y[i], pattern.Y_Calc[i]});
        const float x = pattern.X[i];
        bool excluded = false;
        for (int r = 0; r < record.Excluded_Count && !excluded; ++r)
            excluded = record.Excluded_Low[r] <= x && x <= record.Excluded_High[r];
        if (excluded) continue;
        obs_max = std::max(obs_max, pattern.Y[i]);
        calc_max = std::max(calc_max, pattern.Y_Calc[i]);
    }
    pattern.Y_Max = std::max(obs_max, calc_max);
    pattern.Y_Min = low;
}

void Read_Current_Layout(Prf_Input& input, const std::string& parameter_line, std::uintmax_t file_size,
                         Diffraction_Pattern& pattern, Profile_File_Record& record) {
    Prf_Frame frame;
    Read_Parameter_Line(parameter_line, frame, pattern);
    if (frame.points <= 0) Fail("ERROR Format Special: npts <= 0");
    if (static_cast<std::uintmax_t>(frame.points) > file_size)
        Fail("Error: the number of points exceeds what the file holds");
    if (frame.phases < 0 || frame.phases > Prf_Max_Phases) Fail("Error: the number of phases is not 0 to 16");
    const auto n = static_cast<std::size_t>(frame.points);
    pattern.X.assign(n, 0.0f);
    pattern.Y.assign(n, 0.0f);
    pattern.Y_Calc.assign(n, 0.0f);
    pattern.Background.assign(n, 0.0f);
    pattern.Point_Count = frame.points;
    pattern.X_Allocated = pattern.Y_Allocated = pattern.Y_Calc_Allocated = pattern.Background_Allocated = true;

    Read_Counts(input, frame, record, file_size);
    Read_Vectors_And_Regions(input, frame, record);

    std::string heading;
    if (!input.Next_Line(heading, Heading_Width)) Fail("Error reading headings of columns");
    const std::size_t length = Trim_Right(heading).size();
    if (length == 46)
        Read_Body_Separate(input, frame, pattern, record);
    else if (length == 52)
        Read_Body_Combined(input, frame, pattern, record);
    else
        Fail("Error! Prf is not => Prf=+3 or Prf=-3!\rLine read: " + std::string(Trim_Right(heading)));

    Assign_Phases(frame, pattern, record);
    Set_Extents(frame, pattern, record);
}

}  // namespace

float Position_Correction(float x, float glb1, float glb8, float glb9, std::optional<bool> time_of_flight) {
    if (time_of_flight.value_or(false)) return glb1;
    const float half = 0.5f * x;
    return glb1 + glb8 * LTMD_Numerics::Cosine_Deg_Single(half) + glb9 * LTMD_Numerics::Sine_Deg_Single(half);
}

int Count_Line_Columns(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    text = Trim_Right(text);
    int count = 0;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] != ' ' && text[i - 1] == ' ') ++count;
    return count;
}

int Prf_Reflection_Code(int h, int k, int l, int phase) {
    const long long code_phase = phase <= 8 ? phase : 8 - phase;
    const long long code = (l + 128LL) + 256LL * (k + 128LL) + 65536LL * (h + 128LL) + 16777216LL + 134217728LL * code_phase;
    // 32-bit wrap-around, as the packing is defined, without signed overflow.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(code)));
}

std::string Prf_Reflection_Label(int h, int k, int l, int phase, const float* vector) {
    std::string label = runtime::Format("(A,3I3,A,I2)", " (", h, k, l, ") ph:", phase);
    if (vector) label += runtime::Format("(A,3F7.4,A)", ", nvk[", vector[0], vector[1], vector[2], "]");
    if (label.size() > static_cast<std::size_t>(Prf_Label_Width)) label.resize(Prf_Label_Width);
    return label;
}

void Read_Prf_File(std::string_view file_name, Diffraction_Pattern& pattern, Profile_File_Record& record, bool& error,
                   std::string& message, int message_width) {
    pattern = Diffraction_Pattern{};
    record = Profile_File_Record{};
    error = true;
    const auto fail = [&](std::string_view text) {
        message = std::string(text.substr(0, static_cast<std::size_t>(std::max(message_width, 0))));
    };

    const std::string path(file_name);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        fail("Error open file");
        return;
    }
    const auto existing = runtime::Resolve_File_Name(path);
    if (!existing) {
        // The reason first (callers tell it by "ERROR 00"), then the name looked for.
        fail("ERROR 00: File not found: " + runtime::Quoted_Input(path));
        return;
    }
    const std::uintmax_t file_size = std::filesystem::file_size(*existing, ignored);
    Prf_Input input(path);
    if (!input.Is_Open()) {
        fail("Error open file");
        return;
    }
    Split_File_Name(file_name, record);
    record.Kind = "PRF";
    try {
        Read_Title(input, pattern);
        std::string line;
        if (!input.Next_Line(line)) Fail("ERROR: Reading line 2");
        const std::string_view head = std::string_view(line).substr(0, 4);
        std::optional<std::string> failure;
        if (head == "3111")
            failure = Prf_Layouts::Read_Older_Fixed_Layout(input.Unit(), file_size, pattern, record);
        else if (head == " Sin")
            failure = Prf_Layouts::Read_Integrated_Intensity_List(input.Unit(), pattern, record);
        else if (head == "# R ")
            failure = Prf_Layouts::Read_Pair_Distribution_File(input.Unit(), file_size, pattern, record);
        else
            Read_Current_Layout(input, line, file_size, pattern, record);
        if (failure) Fail(*failure);
        if (const int point = First_Infinite_Point(pattern); point > 0)
            Fail("Error: point " + std::to_string(point) + " holds a value that single precision cannot hold");
    } catch (const Prf_Failure& failure) {
        fail(failure.Text());
        return;
    }
    error = false;
}

}  // namespace Plotter
