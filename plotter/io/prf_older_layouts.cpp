// The older fixed layout of profile files, the integrated-intensity list and the
// pair-distribution file with its lists of interatomic distances.
#include "plotter/io/prf_layouts.hpp"

#include "plotter/io/prf_reader.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <span>
#include <system_error>
#include <vector>

namespace Plotter::Prf_Layouts {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Reflection codes pack the phase from bit 27 up and the indices, each plus 128, in bytes.
constexpr int Code_Phase_Unit = 134217728;
// The value is 134217728 + 16777216 + 128 * 65536 + 128 * 256 + 128: phase 1, bit 24, and three
// index bytes of 128. Unpack_Indices masks bit 24 away and the division in Phase_Of_Code drops it,
// so the base alone reads back as phase 1 and indices 0, 0, 0.
constexpr int Phase_One_Code_Base = 159416448;  // the code of (0, 0, 0) less its indices, phase 1
constexpr std::size_t Pair_Kind_Name_Width = 60;

// End of file and a read error both give false, so callers can't tell them apart. The
// integrated-intensity list relies on this to end its loop.
bool Next_Line(int unit, std::string& line) { return runtime::Read_Line(unit, line).ok(); }

// A block of values written several to a line; an empty block is one empty line.
template <class T>
bool Read_Block(int unit, std::string_view format, std::span<T> values) {
    // The line has to be consumed even when no values are expected, or every later read would
    // start one line early. This happens in the older layout when a file has no reflections.
    if (values.empty()) {
        std::string line;
        return Next_Line(unit, line);
    }
    // The format is reused line after line until the span is full, so 20 values under "(8I10)"
    // take three lines.
    return runtime::Read(unit, format, values).ok();
}

// Fills either Variance or Background and leaves the other as the caller's reset left it.
// Point_Count takes the argument unchanged, so callers rule out negative counts first.
void Allocate_Points(Diffraction_Pattern& pattern, int points, bool with_variance) {
    const auto n = static_cast<std::size_t>(std::max(points, 0));
    pattern.X.assign(n, 0.0f);
    pattern.Y.assign(n, 0.0f);
    pattern.Y_Calc.assign(n, 0.0f);
    pattern.X_Allocated = pattern.Y_Allocated = pattern.Y_Calc_Allocated = true;
    if (with_variance) {
        pattern.Variance.assign(n, 0.0f);
        pattern.Variance_Allocated = true;
    } else {
        pattern.Background.assign(n, 0.0f);
        pattern.Background_Allocated = true;
    }
    pattern.Point_Count = points;
}

// The arrays run in parallel: index r means the same reflection in each, so they must keep one
// length. With phase_one false the phases start at 0 and the caller has to set them.
void Allocate_Reflections(Profile_File_Record& record, int count, bool phase_one) {
    const auto n = static_cast<std::size_t>(count);
    record.Reflection_Count = count;
    record.Reflection_Codes.assign(n, 0);
    record.Reflection_Vector.assign(n, 0);
    record.Reflection_Phase.assign(n, phase_one ? 1 : 0);
    record.Reflection_Position.assign(n, 0.0f);
    record.Reflection_Label.assign(n, std::string{});
}

// x range over the points, the larger of the largest observed and calculated values, and the
// smallest observed value.
void Set_Point_Extents(Diffraction_Pattern& pattern) {
    // The ranges run over Point_Count elements, so the count must not exceed the array lengths; a
    // reader that shortens the arrays must lower it first. With no points the extents stay as they
    // were, since there would be no element to dereference.
    const int n = pattern.Point_Count;
    if (n < 1) return;
    pattern.X_Min = *std::min_element(pattern.X.begin(), pattern.X.begin() + n);
    pattern.X_Max = *std::max_element(pattern.X.begin(), pattern.X.begin() + n);
    pattern.Y_Max = std::max(*std::max_element(pattern.Y.begin(), pattern.Y.begin() + n),
                             *std::max_element(pattern.Y_Calc.begin(), pattern.Y_Calc.begin() + n));
    pattern.Y_Min = *std::min_element(pattern.Y.begin(), pattern.Y.begin() + n);
}

// The indices packed in a code, each byte less 128: h from bits 16-23, k 8-15, l 0-7.
void Unpack_Indices(int code, int& h, int& k, int& l) {
    // The absolute value is taken in 64 bits because the smallest int has no positive counterpart
    // in 32. For code 159482499 the three bytes are 129, 130 and 131, which gives h, k, l = 1, 2,
    // 3.
    const auto magnitude = static_cast<std::uint32_t>(std::llabs(static_cast<long long>(code)));
    h = static_cast<int>((magnitude >> 16) & 255u) - 128;
    k = static_cast<int>((magnitude >> 8) & 255u) - 128;
    l = static_cast<int>(magnitude & 255u) - 128;
}

// The phase of a packed code: the quotient by the phase unit, or 8 less it when negative.
int Phase_Of_Code(int code) {
    // Division truncates toward zero. Code 159482499 gives 1; a code with quotient -1 gives phase
    // 9 and one with -8 gives phase 16. A code smaller in size than one unit gives 0, which the
    // caller rejects.
    const int q = code / Code_Phase_Unit;
    return q >= 0 ? q : 8 - q;
}

// The reflection and vector counts of the phases from the count line(s).
std::optional<std::string> Read_Older_Counts(int unit, int phases, std::vector<int>& reflections,
                                             std::vector<int>& vectors) {
    reflections.assign(static_cast<std::size_t>(phases), 0);
    vectors.assign(static_cast<std::size_t>(phases), 0);
    std::string line;
    // The first line covers at most eight phases; the counts of the others stand on a second line.
    const int first = std::min(phases, 8);
    std::vector<int> values(static_cast<std::size_t>(2 * first), 0);
    if (!Next_Line(unit, line)) return phases <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 1)";
    // The refinement writes every count in 5 columns; an older writer put the counts after the
    // eighth in 3 columns. A line longer than the second form can be is of the first.
    const std::size_t narrow_length = 40 + 3 * static_cast<std::size_t>(std::max(2 * first - 8, 0));
    // Up to four phases there are at most eight counts and both forms agree. With five phases the
    // narrow form ends at column 40 + 3 * 2 = 46 and the wide one at 50, so the length decides.
    // Trailing blanks are trimmed first, or padding could make a narrow line pass for a wide one.
    const bool all_wide = 2 * first <= 8 || Trim_Right(line).size() > narrow_length;
    if (!runtime::Read(line, all_wide ? "(16I5)" : "(8I5,8I3)", values).ok())
        return phases <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 1)";
    // The line lists all reflection counts before all vector counts. With three phases, values 0
    // to 2 are reflections and 3 to 5 are vectors.
    for (int p = 0; p < first; ++p) {
        reflections[static_cast<std::size_t>(p)] = values[static_cast<std::size_t>(p)];
        vectors[static_cast<std::size_t>(p)] = values[static_cast<std::size_t>(first + p)];
    }
    if (phases > 8) {
        const int rest = phases - 8;
        // With ten phases rest is 2 and the format becomes "(2i5,2i5,i5)". It takes five values:
        // two reflection counts, two vector counts and a last one that belongs to no phase.
        std::vector<int> more(static_cast<std::size_t>(2 * rest + 1), 0);
        const std::string format = "(" + std::to_string(rest) + "i5," + std::to_string(rest) + "i5,i5)";
        if (!Next_Line(unit, line) || !runtime::Read(line, format, more).ok()) return "ERROR: reading nphases > 8 (Part 2)";
        for (int p = 0; p < rest; ++p) {
            reflections[static_cast<std::size_t>(8 + p)] = more[static_cast<std::size_t>(p)];
            vectors[static_cast<std::size_t>(8 + p)] = more[static_cast<std::size_t>(rest + p)];
        }
    }
    return std::nullopt;
}

}  // namespace

// The sections must be read in file order, but labels and x values are built only at the end:
// labels need the vectors, which follow the codes, and the exclusion test needs the corrected
// region limits. A failure returns at once and leaves both records partly filled.
std::optional<std::string> Read_Older_Fixed_Layout(int unit, std::uintmax_t file_size, Diffraction_Pattern& pattern,
                                                   Profile_File_Record& record) {
    std::string line;
    float xmax = 0.0f, xmin = 0.0f, step = 0.0f;
    int version = 0, units = 0;
    // The upper limit stands before the lower one on this line.
    if (!Next_Line(unit, line) || !runtime::Read(line, "(2F8.3,F8.5,2I8)", xmax, xmin, step, version, units).ok())
        return "ERROR: thmax,thmin,ste,ivers";
    pattern.X_Min = xmin;
    pattern.X_Max = xmax;

    int phases = 0, points = 0;
    float lambda1 = 0.0f, lambda2 = 0.0f, glb1 = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
    if (!Next_Line(unit, line) ||
        !runtime::Read(line, "(I3,I7,5F10.5)", phases, points, lambda1, lambda2, glb1, glb8, glb9).ok())
        return "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9";
    // The refinement marks time-of-flight data by a 1 after the version; their line 4 holds
    // the zero and dtt1, dtt2 where 2theta data have the three position corrections.
    const bool time_of_flight = units == 1;
    // For time-of-flight data the two wavelength slots carry dtt1 and dtt2 instead of wavelengths.
    pattern.Wavelengths[0] = time_of_flight ? glb8 : lambda1;
    pattern.Wavelengths[1] = time_of_flight ? glb9 : lambda2;
    if (points <= 0) return "ERROR: npts <= 0";
    // A point takes at least one byte in the file, so a larger count can't be true. Checking
    // before Allocate_Points keeps a damaged header from requesting a huge allocation.
    if (static_cast<std::uintmax_t>(points) > file_size) return "Error: the number of points exceeds what the file holds";
    if (phases < 0 || phases > Prf_Max_Phases) return "Error: the number of phases is not 0 to 16";
    Allocate_Points(pattern, points, false);

    std::vector<int> reflections, vectors;
    if (auto failure = Read_Older_Counts(unit, phases, reflections, vectors)) return failure;
    long long reflection_total = 0, vector_total = 0;
    int largest_vector_count = 0;
    for (int p = 0; p < phases; ++p) {
        // Negative counts have to go before the sums: they could hide in a total, and the unsigned
        // casts below would turn a negative total into a huge one.
        if (reflections[static_cast<std::size_t>(p)] < 0 || vectors[static_cast<std::size_t>(p)] < 0)
            return phases <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 1)";
        reflection_total += reflections[static_cast<std::size_t>(p)];
        vector_total += vectors[static_cast<std::size_t>(p)];
        largest_vector_count = std::max(largest_vector_count, vectors[static_cast<std::size_t>(p)]);
    }
    // The vector table is rectangular, so it can be much larger than the sum of the counts. One
    // phase with 1000 vectors among 16 phases sums to 1000 but needs 16000 places, hence the
    // separate check.
    const auto vector_table = static_cast<std::uintmax_t>(largest_vector_count) * static_cast<std::uintmax_t>(phases);
    if (static_cast<std::uintmax_t>(reflection_total) > file_size || static_cast<std::uintmax_t>(vector_total) > file_size ||
        vector_table > file_size)
        return "Error: the counts of reflections or vectors exceed what the file holds";
    record.Phase_Count = phases;
    record.Vector_Counts = vectors;
    // Each vector takes three floats, and each phase gets room for the largest count. With a
    // largest count of 2, the first vector of the second phase starts at (1 * 2 + 0) * 3 = 6. The
    // places a phase doesn't use stay zero.
    record.Vectors.assign(static_cast<std::size_t>(3) * static_cast<std::size_t>(largest_vector_count) * phases, 0.0f);
    const int count = static_cast<int>(reflection_total);
    if (count > 0)
        Allocate_Reflections(record, count, false);
    else
        record.Reflection_Count = 0;

    const auto n = static_cast<std::size_t>(points);
    if (!Read_Block(unit, "(8(F7.0,1X))", std::span<float>(pattern.Y.data(), n))) return "ERROR: reading Yobs values";
    if (!Read_Block(unit, "(8(F7.0,1X))", std::span<float>(pattern.Y_Calc.data(), n))) return "ERROR: reading Ycalc values";
    if (!Read_Block(unit, "(8I10)", std::span<int>(record.Reflection_Codes.data(), record.Reflection_Codes.size())))
        return "ERROR: loading reflection codes";
    // A code of a phase the file does not have would point the marker rows past the phases.
    for (int r = 0; r < count; ++r) {
        // The phase is stored here once checked; the label loop further down reads it from the
        // record instead of the code.
        const int phase = Phase_Of_Code(record.Reflection_Codes[static_cast<std::size_t>(r)]);
        if (phase < 1 || phase > phases) return "ERROR: loading reflection codes";
        record.Reflection_Phase[static_cast<std::size_t>(r)] = phase;
    }
    if (!Read_Block(unit, "(10F8.3)", std::span<float>(record.Reflection_Position.data(), record.Reflection_Position.size())))
        return "ERROR: loading angular positions of reflections";

    // Region limits and point positions are shifted by the same correction, so they can be
    // compared with each other when the extents are formed.
    const auto correction = [&](float x) { return Position_Correction(x, glb1, glb8, glb9, time_of_flight); };
    int excluded = 0;
    if (!Next_Line(unit, line) || !runtime::Read(line, "(I8)", excluded).ok() || excluded < 0)
        return "ERROR: reading number of excluded regions";
    // The loop below stores by index without another test, so the count must be bounded before it.
    if (excluded > Prf_Max_Excluded_Regions) return "Error: more than 100 excluded regions";
    record.Excluded_Count = excluded;
    for (int r = 0; r < excluded; ++r) {
        float low = 0.0f, high = 0.0f;
        if (!Next_Line(unit, line) || !runtime::Read(line, "(2F8.2)", low, high).ok()) return "ERROR: reading excluded regions";
        record.Excluded_Low[static_cast<std::size_t>(r)] = low - correction(low);
        record.Excluded_High[static_cast<std::size_t>(r)] = high - correction(high);
    }

    // The vector lines and the vector number of each reflection are read only when some phase has
    // vectors. Otherwise Reflection_Vector keeps its zeros, meaning no vector.
    if (vector_total != 0) {
        for (int p = 0; p < phases; ++p)
            for (int v = 0; v < vectors[static_cast<std::size_t>(p)]; ++v) {
                float* column = &record.Vectors[(static_cast<std::size_t>(p) * largest_vector_count + v) * 3];
                if (!Next_Line(unit, line) || !runtime::Read(line, "(3F10.5)", column[0], column[1], column[2]).ok())
                    return "ERROR: reading propagation vectors";
            }
        if (!Read_Block(unit, "(24I3)", std::span<int>(record.Reflection_Vector.data(), record.Reflection_Vector.size())))
            return "ERROR: reading indices of propagation vectors";
    }

    for (int r = 0; r < count; ++r) {
        const auto i = static_cast<std::size_t>(r);
        int h = 0, k = 0, l = 0;
        Unpack_Indices(record.Reflection_Codes[i], h, k, l);
        const int phase = record.Reflection_Phase[i];
        const int v = record.Reflection_Vector[i];
        const float* vector = nullptr;
        // Vector numbers count from 1 within their phase. The test uses that phase's own count,
        // not the table width, so a number pointing at zero padding gives a null vector, as 0
        // does.
        if (phase >= 1 && phase <= phases && v >= 1 && v <= vectors[static_cast<std::size_t>(phase - 1)])
            vector = &record.Vectors[(static_cast<std::size_t>(phase - 1) * largest_vector_count + (v - 1)) * 3];
        record.Reflection_Label[i] = Prf_Reflection_Label(h, k, l, phase, vector);
    }

    float obs_max = 0.0f, calc_max = 0.0f, obs_min = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i) {
        // Each x is computed from its index instead of by repeated addition, so rounding doesn't
        // build up along the pattern. With xmin 10 and step 0.02, point 100 lies at 12 before the
        // correction.
        const float x = xmin + static_cast<float>(i) * step;
        pattern.X[i] = x - correction(x);
        // The smallest observed value is taken over all points, excluded ones too, because this
        // stands before the skip. The two maxima use only points outside the regions, with both
        // region ends counted as inside, and remain 0 if no point is left.
        obs_min = std::min(obs_min, pattern.Y[i]);
        bool inside = false;
        for (int r = 0; r < excluded && !inside; ++r)
            inside = record.Excluded_Low[static_cast<std::size_t>(r)] <= pattern.X[i] &&
                     pattern.X[i] <= record.Excluded_High[static_cast<std::size_t>(r)];
        if (inside) continue;
        obs_max = std::max(obs_max, pattern.Y[i]);
        calc_max = std::max(calc_max, pattern.Y_Calc[i]);
    }
    pattern.Y_Max = std::max(obs_max, calc_max);
    pattern.Y_Min = obs_min;
    // A 2theta angle can't exceed 180 degrees, so a first point beyond that marks the data as time
    // of flight even without the flag. X[0] exists because zero points were refused earlier.
    pattern.Scattering_Variable = time_of_flight || pattern.X[0] > 180.0f ? "TOF" : "2theta";
    return std::nullopt;
}

// The list announces no count, so the lines are collected first and their number sizes the arrays.
// Each line becomes both a point and a reflection at the same index.
std::optional<std::string> Read_Integrated_Intensity_List(int unit, Diffraction_Pattern& pattern,
                                                          Profile_File_Record& record) {
    // Every line after the heading is a reflection; blank lines at the end of the file are not.
    std::vector<std::string> lines;
    std::string line;
    while (Next_Line(unit, line)) lines.push_back(line);
    while (!lines.empty() && Trim_Right(lines.back()).empty()) lines.pop_back();

    const int count = static_cast<int>(lines.size());
    record.Phase_Count = 1;
    record.Vector_Counts.assign(1, 0);
    Allocate_Points(pattern, count, true);
    if (count > 0) Allocate_Reflections(record, count, true);
    for (int i = 0; i < count; ++i) {
        const auto p = static_cast<std::size_t>(i);
        float sigma = 0.0f, difference = 0.0f;
        int h = 0, k = 0, l = 0;
        if (!runtime::Read_List(lines[p], pattern.X[p], pattern.Y[p], pattern.Y_Calc[p], sigma, difference, h, k, l).ok())
            return "ERROR: reading the integrated intensities, line " + std::to_string(i + 3);
        pattern.Variance[p] = sigma * sigma;
        record.Reflection_Position[p] = pattern.X[p];
        // In 32-bit arithmetic, as the code is packed: indices beyond a byte wrap, never overflow.
        const long long code = Phase_One_Code_Base + 65536LL * h + 256LL * k + static_cast<long long>(l);
        // Indices 1, 2, 3 give 159416448 + 65536 + 512 + 3 = 159482499. The label below uses the
        // indices as read, so a wrapped code doesn't alter it.
        record.Reflection_Codes[p] = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(code)));
        record.Reflection_Label[p] = Prf_Reflection_Label(h, k, l, 1);
    }
    // An empty list still counts as read, but the kind and the scattering variable then stay as
    // the caller set them.
    if (count > 0) {
        Set_Point_Extents(pattern);
        pattern.Scattering_Variable = "mono";
        record.Kind = "MONO";
    }
    return std::nullopt;
}

namespace {

// One list of interatomic distances: its distances in order, with their kind, kind name and
// multiplicity. A file that cannot be opened or read gives none.
struct Pair_Distance {
    // Counts from 1 in the order the kinds appear in their file.
    int kind = 0;
    float distance = 0.0f;
    int multiplicity = 0;
    std::string name;
};

// The text after the first ":" of a line, read free-form as one integer.
bool Count_After_Colon(const std::string& line, int& count) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    return runtime::Read_List(std::string_view(line).substr(colon + 1), count).ok();
}

// A pair file is a supplement to the main file, so a failure gives an empty result instead of an
// error message, and a list that breaks off halfway is dropped whole.
std::vector<Pair_Distance> Read_Pair_File(const std::string& name) {
    std::vector<Pair_Distance> distances;
    // The name comes from the main file: only a plain file is read (a device or a pipe named
    // there would never end), and its size bounds the counts it announces.
    const auto resolved = runtime::Resolve_File_Name(name);
    // The overloads taking an error code report failures through it instead of throwing.
    std::error_code error;
    if (!resolved || !std::filesystem::is_regular_file(*resolved, error)) return distances;
    const std::uintmax_t size = std::filesystem::file_size(*resolved, error);
    if (error) return distances;
    const int unit = runtime::Free_Unit();
    if (unit <= 0 || !runtime::Open(unit, name, {runtime::Status::Old, runtime::Access::Read}).ok()) return distances;
    // Once the unit is open, every return goes through this, so the unit is closed on failure as
    // well as success.
    const auto finish = [&](bool whole) {
        runtime::Close(unit);
        if (!whole) distances.clear();
        return distances;
    };
    std::string line;
    int kinds = 0;
    // The order inside the condition matters: each read overwrites line, so the count must be
    // taken from the second line before the third is read. The first and third lines are skipped.
    if (!Next_Line(unit, line) || !Next_Line(unit, line) || !Count_After_Colon(line, kinds) || kinds < 0 ||
        static_cast<std::uintmax_t>(kinds) > size || !Next_Line(unit, line))
        return finish(false);
    std::vector<int> counts(static_cast<std::size_t>(kinds), 0);
    long long total = 0;
    for (int& c : counts) {
        if (!Next_Line(unit, line) || !runtime::Read(line, "(I8)", c).ok() || c < 0) return finish(false);
        total += c;
    }
    // Each distance needs at least one byte of the file, so a total above its size is refused
    // before the lists are read.
    if (static_cast<std::uintmax_t>(total) > size) return finish(false);
    for (int i = 1; i <= kinds; ++i) {
        std::string kind_name;
        if (!Next_Line(unit, line) || !Next_Line(unit, kind_name) || !Next_Line(unit, line)) return finish(false);
        // The name is the first word of the cut text: "  Fe-O pairs" gives "Fe-O". A word with no
        // blank after it gives an empty name.
        if (kind_name.size() > Pair_Kind_Name_Width) kind_name.resize(Pair_Kind_Name_Width);
        const std::size_t start = kind_name.find_first_not_of(' ');
        kind_name = start == std::string::npos ? std::string() : kind_name.substr(start);
        const std::size_t blank = kind_name.find(' ');
        kind_name = blank == std::string::npos ? std::string() : kind_name.substr(0, blank);
        for (int d = 0; d < counts[static_cast<std::size_t>(i - 1)]; ++d) {
            int serial = 0, multiplicity = 0;
            float distance = 0.0f, other = 0.0f;
            // The serial number and the third value are read only to reach the fields that are
            // kept.
            if (!runtime::Read_List(unit, serial, distance, other, multiplicity).ok()) return finish(false);
            distances.push_back({i, distance, multiplicity, kind_name});
        }
    }
    return finish(true);
}

}  // namespace

// The pair files named at the top are opened only after the points are read, while the main unit
// is still open. A point table that breaks off is kept up to its last readable line, and only a
// file without a single point fails.
std::optional<std::string> Read_Pair_Distribution_File(int unit, std::uintmax_t file_size, Diffraction_Pattern& pattern,
                                                       Profile_File_Record& record) {
    std::vector<std::string> pair_files;
    std::string line;
    // The loop works one line ahead: the first line without "Pairs" ends it and is already the
    // line with the point count, so it must not be read again.
    bool more = Next_Line(unit, line);
    while (more && line.find("Pairs") != std::string::npos) {
        if (static_cast<int>(pair_files.size()) == Max_Pair_Files) return "ERROR: more than 16 files of pairs";
        const std::size_t colon = line.rfind(':');
        std::string name = colon == std::string::npos ? line : line.substr(colon + 1);
        const std::size_t start = name.find_first_not_of(' ');
        name = start == std::string::npos ? std::string() : name.substr(start, Pair_File_Name_Width);
        // An empty name is stored too, so that positions in the list keep matching the lines of
        // the main file.
        pair_files.push_back(std::string(Trim_Right(name)));
        more = Next_Line(unit, line);
    }
    int points = 0;
    if (!more || !Count_After_Colon(line, points)) return "ERROR: reading the number of points";
    if (points < 0 || static_cast<std::uintmax_t>(points) > file_size) return "ERROR: the number of points is not valid";
    Allocate_Points(pattern, points, true);
    // If either of the two heading lines is missing, no point is read; the arrays are then cut to
    // nothing and the function ends with the error for zero points.
    if (!Next_Line(unit, line) || !Next_Line(unit, line)) points = 0;
    int read = 0;
    for (; read < points; ++read) {
        const auto p = static_cast<std::size_t>(read);
        float x = 0.0f, observed = 0.0f, sigma = 0.0f, calculated = 0.0f;
        if (!Next_Line(unit, line) || !runtime::Read_List(line, x, observed, sigma, calculated).ok()) break;
        pattern.X[p] = x;
        pattern.Y[p] = 1000.0f * observed;
        pattern.Y_Calc[p] = 1000.0f * calculated;
        // The deviation is scaled like the intensities before squaring: a sigma of 0.002 becomes 2
        // and the variance 4.
        pattern.Variance[p] = (1000.0f * sigma) * (1000.0f * sigma);
    }
    // Compared with Point_Count because points may have been set to 0 above. If 500 points were
    // announced and 320 read, the arrays shrink to 320; otherwise the zeros behind them would
    // enter the extents.
    if (read < pattern.Point_Count) {
        const auto kept = static_cast<std::size_t>(read);
        pattern.X.resize(kept);
        pattern.Y.resize(kept);
        pattern.Y_Calc.resize(kept);
        pattern.Variance.resize(kept);
        pattern.Point_Count = read;
    }

    std::vector<Pair_Distance> distances;
    std::vector<int> entries;
    for (std::size_t e = 0; e < pair_files.size(); ++e) {
        if (pair_files[e].empty()) continue;
        for (Pair_Distance& d : Read_Pair_File(pair_files[e])) {
            distances.push_back(std::move(d));
            // The entry is the place of the name in the main file, counting names that are empty
            // or gave no distances. If the second file fails, distances of the third still get 3.
            entries.push_back(static_cast<int>(e) + 1);
        }
    }
    const int count = static_cast<int>(distances.size());
    if (count > 0) {
        Allocate_Reflections(record, count, true);
        for (int r = 0; r < count; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const Pair_Distance& d = distances[i];
            record.Reflection_Position[i] = d.distance;
            record.Reflection_Phase[i] = entries[i];
            // Here the code is the plain kind number, not packed indices, so Unpack_Indices and
            // Phase_Of_Code don't apply to these reflections.
            record.Reflection_Codes[i] = d.kind;
            // A distance of 1.95 with name Fe-O and multiplicity 6 gives " d=  1.9500 Fe-O mult=
            // 6".
            std::string label = runtime::Format("(A,F8.4,A)", " d=", d.distance, " ") + d.name +
                                runtime::Format("(A,I4)", " mult=", d.multiplicity);
            if (label.size() > static_cast<std::size_t>(Prf_Label_Width)) label.resize(Prf_Label_Width);
            record.Reflection_Label[i] = label;
        }
    }
    // Reflection_Phase holds entry numbers, so the phase count must cover all names, including
    // those without distances. With no distances at all, one phase remains.
    record.Phase_Count = count > 0 ? static_cast<int>(pair_files.size()) : 1;
    record.Vector_Counts.assign(static_cast<std::size_t>(record.Phase_Count), 0);
    if (read == 0) return "ERROR: no point read in the pair-distribution file";
    // Must follow the trimming above, since it runs over Point_Count elements.
    Set_Point_Extents(pattern);
    pattern.Scattering_Variable = "Distance";
    return std::nullopt;
}

}  // namespace Plotter::Prf_Layouts
