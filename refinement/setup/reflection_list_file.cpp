// The reflection list of a phase read from its reflection file: the limits of the pattern's
// range, the file's header (title, ATZ, propagation vectors), the reflection records and the
// values they carry.
#include "refinement/setup/reflection_list_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "refinement/setup/reflection_profile.hpp"
#include "refinement/setup/reflection_sort.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using namespace Powder_Lists;
using LTMD_Text_Utilities::Trim_Right;
using Vector3 = std::array<float, 3>;

// Single precision, like the angles and limits it is combined with in this file.
constexpr float Pi = 3.14159265f;
constexpr int Unit = Reflection_File_Unit;

// The window one list is read through. A record is skipped whole when its sin(theta)/lambda
// exceeds smax, and a wavelength component of it is skipped when its position lies outside
// xmin..xmax. The positions are in the unit of the pattern's own axis, which Uni selects.
struct Reading_Limits {
    float smax = 0.0f;
    float xmin = 0.0f, xmax = 0.0f;
    // Passed to Lattice_Points_Per_Step by Store_Values; it stays zero for Uni 3 and 4.
    float density = 0.0f;
};

// Step 1: only an upper limit of sin(theta)/lambda, and the window of positions.
Reading_Limits Limits_Of(const Pattern_Record& p, const Phase_Pattern_Record& pp, const Phase_Record& ph, float step) {
    Reading_Limits g;
    switch (p.Uni) {
    case 0: {
        // Thmax is a 2theta angle in degrees, so dividing by 360 instead of 180 halves it on the
        // way to radians: 120 gives 1.047, which is theta = 60 degrees.
        const float theta_m = p.Thmax * Pi / 360.0f;
        const float t = std::tan(theta_m);
        // A peak centred beyond Thmax can still reach into the pattern, so the limit is widened by
        // the width at Thmax times Wdt, capped at 10 degrees of 2theta. The absolute value keeps
        // the square root real where U, V and W make the polynomial negative.
        float h = std::min(std::sqrt(std::fabs(Profile_Slot(pp, Slot_U) * t * t + Profile_Slot(pp, Slot_V) * t +
                                               Profile_Slot(pp, Slot_W))) *
                               p.Wdt,
                           10.0f);
        if (Phase_Kind_Of(ph.Jbt) == Phase_Kind::Profile_Matching) h = 0.0f;
        const float theta_g = std::min(theta_m + h * Pi / 360.0f, Max_Theta_Radians);
        // With theta_g = 60 degrees and a wavelength of 1.54 the limit is 0.866 / 1.54 = 0.562.
        g.smax = std::sin(theta_g) / p.Lambda1;
        g.xmin = p.Thmin;
        g.xmax = 2.0f * theta_g * 180.0f / Pi;
        // Since sin(theta)/lambda = 1/(2d), a smallest d of 1.25 caps smax at 0.4.
        if (pp.dlim > 0.001f) g.smax = std::min(g.smax, 0.5f / pp.dlim);
        // At the same angle a shorter second wavelength reaches a larger sin(theta)/lambda, so the
        // limit grows by the ratio of the two. The position window still tests each component by
        // itself.
        if (p.Lambda2 > 0.0f && p.Lambda2 < p.Lambda1) g.smax *= p.Lambda1 / p.Lambda2;
        g.density = ph.Cell.Volume * Lattice_Density_2Theta * step / (p.Lambda1 * p.Lambda1 * p.Lambda1);
        break;
    }
    case 1: {
        // Position grows with d here, so it is the lower end of the pattern that limits
        // sin(theta)/lambda. Both smax and xmin are derived from the same dmin and therefore
        // agree.
        const float dmin = Tof_Minimum_D(p.Thmin, Conversion_Dtt1(p), pp.dlim);
        g.smax = 0.5f / dmin;
        g.xmin = Conversion_Dtt1(p) * dmin;
        g.xmax = p.Thmax;
        g.density = Conversion_Dtt1(p) != 0.0f ? ph.Cell.Volume * 4.0f * Pi * step / Conversion_Dtt1(p) : 0.0f;
        break;
    }
    case 2:
        // Position is inversely proportional to d here, so the upper end of the pattern sets the
        // limit: Thmax 50 with a constant of 100 means d = 2 and smax = 0.25. A zero constant
        // gives zero instead of a division by zero.
        g.smax = Conversion_Dtt1(p) != 0.0f ? 0.5f * p.Thmax / Conversion_Dtt1(p) : 0.0f;
        g.xmin = p.Thmin;
        g.xmax = p.Thmax;
        g.density = Conversion_Dtt1(p) != 0.0f ? ph.Cell.Volume * 4.0f * Pi * step / Conversion_Dtt1(p) : 0.0f;
        break;
    case 3:
    case 4:
        // Uni 3 measures 4 pi sin(theta)/lambda and the other case 1/d, which is twice
        // sin(theta)/lambda; the divisor undoes that factor.
        g.smax = p.Thmax / (p.Uni == 3 ? 4.0f * Pi : 2.0f);
        g.xmin = p.Thmin;
        g.xmax = p.Thmax;
        break;
    // The limits stay zero, so a record with sin(theta)/lambda above zero is skipped.
    default: break;
    }
    return g;
}

// Step 2: the user's d-limit narrows the window.
void Apply_User_Dlim(const Pattern_Record& p, const Phase_Pattern_Record& pp, Reading_Limits& g) {
    // A d-limit up to 0.001 counts as not given, the same threshold that Limits_Of applies.
    if (pp.dlim <= 0.001f) return;
    runtime::Write(Listing, "(a,f14.6,a)", " => Reading of reflections limited by user to d > ", pp.dlim, " Angtroms");
    Narrow_Window_To_Dlim(p, pp.dlim, g.xmin, g.xmax, "(32x,a,f14.6,a)");
}

// Free-format records of the open file: every record starts on a new line and takes further
// lines until its items are complete; what is left of its last line is not read (list-directed
// input). One reader serves the whole file, so that reading allocates nothing per record.
class Record_Reader {
public:
    // The unit must already be connected: the reader does not open it and keeps the name for its
    // messages.
    void Start(std::string file) {
        file_ = std::move(file);
        line_number_ = 0;
        position_ = 0;
        line_.clear();
    }
    const std::string& File() const { return file_; }
    int Line_Number() const { return line_number_; }

    // One whole line (header items); false at the end of the file.
    bool Line(std::string& text) {
        // Reads straight from the unit and leaves line_ alone, so it belongs between records and
        // not between the items of one.
        if (!runtime::Read_Line(Unit, text).ok()) return false;
        ++line_number_;
        return true;
    }

    // Begins a record on the next line; false when only blank lines remain.
    bool Begin_Record() {
        // Clearing the line drops whatever the previous record left on it, such as a trailing
        // remark after the last number.
        position_ = 0;
        line_.clear();
        std::string_view token;
        if (!Token(token)) return false;
        // The first item has to be fetched to find out whether a record follows at all; it is kept
        // here and handed to the first Integer or Real call.
        pending_ = token;
        has_pending_ = true;
        return true;
    }

    // The whole item must be a number in the range of int, so "2.0" and "3*0" fail. The plus sign
    // is removed by hand because std::from_chars does not accept one.
    bool Integer(int& value) {
        std::string_view t;
        if (!Next(t)) return false;
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    }

    // The item is copied so that a Fortran exponent letter can be replaced: "1.5D-3" is converted
    // as "1.5e-3". Items of 64 characters or more are refused, and the final test rejects the
    // "inf" and "nan" that std::from_chars would accept.
    bool Real(float& value) {
        std::string_view t;
        if (!Next(t)) return false;
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        if (t.empty() || t.size() >= buffer_.size()) return false;
        std::size_t k = 0;
        for (char c : t) buffer_[k++] = (c == 'd' || c == 'D') ? 'e' : c;
        const auto r = std::from_chars(buffer_.data(), buffer_.data() + k, value);
        return r.ec == std::errc() && r.ptr == buffer_.data() + k && std::isfinite(value);
    }

private:
    // Runs of separators count as one, so "1,,2" holds two items and no null value between them.
    // The carriage return is included for files with CR LF line ends.
    static bool Separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; }

    bool Next(std::string_view& token) {
        if (has_pending_) {
            has_pending_ = false;
            token = pending_;
            return true;
        }
        return Token(token);
    }

    // The next blank- or comma-separated item, reading further lines as needed.
    bool Token(std::string_view& token) {
        // Reading a further line overwrites line_, which ends the life of views taken from it;
        // Integer and Real therefore convert an item before they ask for the next one.
        for (;;) {
            while (position_ < line_.size() && Separator(line_[position_])) ++position_;
            if (position_ < line_.size()) break;
            if (!runtime::Read_Line(Unit, line_).ok()) return false;
            ++line_number_;
            position_ = 0;
        }
        const std::size_t start = position_;
        while (position_ < line_.size() && !Separator(line_[position_])) ++position_;
        token = std::string_view(line_).substr(start, position_ - start);
        return true;
    }

    std::string file_;
    std::string line_;
    std::size_t position_ = 0;
    // Counts the lines taken by Line as well as by Token, so an error message gives the true place
    // in the file.
    int line_number_ = 0;
    // A view into line_, valid until the next line is read.
    std::string_view pending_;
    bool has_pending_ = false;
    std::array<char, 64> buffer_{};
};

// The message is completed with the file name and line, which is why the texts passed in end in
// words such as "of the file". The unit is closed first because control does not come back.
[[noreturn]] void Stop_Reading(const Record_Reader& r, const std::string& what) {
    const std::string text = what + " " + r.File() + " at line " + std::to_string(r.Line_Number()) + " ";
    runtime::Close(Unit);
    Stop(text);
}

// Step 4: the phase's own file when it names one, otherwise the job's reflection file.
void Open_Reflection_File(Refinement_Job& job, Record_Reader& reader, int pattern, int phase) {
    const std::string name(Trim_Right(job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)].Reflection_File));
    // Frees the unit from any earlier connection before either way of opening it.
    runtime::Close(Unit);
    if (!name.empty()) {
        runtime::Open_Options options;
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Read;
        if (!runtime::Open(Unit, name, options).ok()) Stop(" => Error opening the file " + runtime::Input_Open_Failure(name));
        runtime::Write_Line(Listing, " => Reflections file name: " + name);
        reader.Start(name);
        return;
    }
    // Cleared so that an error left by an earlier step is not taken for a failure of this opening.
    // Afterwards both the flag and the connection are tested.
    job.Job_Error = false;
    Open_Job_Files(job, Reflection_Input_Option, pattern, phase);
    if (job.Job_Error || !runtime::Is_Connected(Unit)) Stop(job.Job_Error_Message);
    reader.Start(runtime::Connected_Name(Unit).value_or(""));
}

// Step 5: the header in the order of the file's layout.
void Read_Header(Refinement_Job& job, Record_Reader& r, int phase, int irf) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    std::string line, second;
    if (!r.Line(line)) Stop_Reading(r, " => End of file in the header of the reflection file");
    if (!r.Line(second)) Stop_Reading(r, " => End of file in the header of the reflection file");
    // One line starting with "!" may stand between the title and the line searched for ATZ; it is
    // replaced by the line that follows it.
    if (!second.empty() && second.front() == '!' && !r.Line(second))
        Stop_Reading(r, " => End of file in the header of the reflection file");
    const std::size_t atz = second.find("ATZ:");
    if (atz != std::string::npos) {
        float value = 0.0f;
        std::vector<bool> nulls;
        // ATZ of the phase is replaced only when a number really follows the key; an unreadable or
        // null item keeps the present value.
        if (runtime::Read_List_Nulls(std::string_view(second).substr(atz + 4), nulls, value).ok() && !nulls.empty() &&
            !nulls[0])
            ph.ATZ = value;
    }
    const Phase_Kind kind = Phase_Kind_Of(ph);
    // These files carry an extra line that is passed over. With propagation vectors this happens
    // twice, once after the count and once after the vectors; without them, once.
    const bool skip_line = irf == 1 && (kind == Phase_Kind::Magnetic || kind == Phase_Kind::Nuclear_And_Magnetic);
    if (ph.Nvk != 0) {
        if (!r.Line(line)) Stop_Reading(r, " => End of file in the header of the reflection file");
        // The count is taken from columns 32 to 34, so the text before it must keep its width; -1
        // marks a field that cannot be read.
        int count = -1;
        if (!runtime::Read(line, "(31x,i3)", count).ok()) count = -1;
        if (count != ph.Nvk) {
            Write_Screen_Message(" => Header: " + second);
            runtime::Close(Unit);
            Stop(" Wrong number of k-vectors!! ");
        }
        if (skip_line && !r.Line(line)) Stop_Reading(r, " => End of file in the header of the reflection file");
        for (int j = 1; j <= ph.Nvk; ++j) {
            int number = 0;
            Vector3 k{};
            if (!r.Begin_Record()) Stop_Reading(r, " => End of file in the header of the reflection file");
            if (!r.Integer(number) || !r.Real(k[0]) || !r.Real(k[1]) || !r.Real(k[2]))
                Stop_Reading(r, " => Error reading the propagation vectors of the reflection file");
            // The vectors of the file are only compared, by their order in the file, and the
            // supplied ones stay in use. One component off by 1e-4 or more gives a single warning
            // for that vector: 0.3333 against 0.33333 passes, 0.333 does not.
            const Vector3& given = ph.Propagation_Vectors[std::size_t(j - 1)];
            for (int c = 0; c < 3; ++c)
                if (std::fabs(k[std::size_t(c)] - given[std::size_t(c)]) >= 1.0e-4f) {
                    Write_Screen_Message(
                        runtime::Format("(a,i6)", " Warning! difference between read and supplied K-vectors:", number));
                    break;
                }
        }
    }
    if (skip_line && !r.Line(line)) Stop_Reading(r, " => End of file in the header of the reflection file");
}

// One reflection record as the file gives it.
struct Reflection_Record {
    int h = 0, k = 0, l = 0, j = 0, m = 0;
    float value = 0.0f;  // phi (Irf 1 with Sol 1) or F (Irf 2) or A (Irf 3)
    float b = 0.0f;      // B (Irf 3)
};

// False at the end of the list; a record that cannot be read stops the program.
bool Read_Record(Record_Reader& r, const Phase_Record& ph, int irf, Reflection_Record& rec) {
    // Running out of items here is the normal end of the list, whereas running out inside a record
    // is an error.
    if (!r.Begin_Record()) return false;
    bool ok = r.Integer(rec.h) && r.Integer(rec.k) && r.Integer(rec.l);
    // The caller reuses one record, so the number is reset when the file has no column for it.
    rec.j = 0;
    if (ok && ph.Nvk != 0) ok = r.Integer(rec.j);
    ok = ok && r.Integer(rec.m);
    // The layout depends on Irf, Sol and Nvk: with Irf 2 and one propagation vector, "1 0 2 1 8
    // 35.6" is h k l = 1 0 2, vector 1, multiplicity 8 and value 35.6.
    if (ok && ((irf == 1 && ph.Sol == 1) || irf == 2 || irf == 3)) ok = r.Real(rec.value);
    if (ok && irf == 3) ok = r.Real(rec.b);
    if (!ok) Stop_Reading(r, " => Error reading a reflection record of the file");
    // The indices are later packed into one byte each with an offset of 128, so a larger one would
    // spill into its neighbour.
    if (std::abs(rec.h) > 127 || std::abs(rec.k) > 127 || std::abs(rec.l) > 127)
        Stop_Reading(r, " => Reflection indices beyond -128..127 in the file");
    // The number is used as a 1-based index into Propagation_Vectors, so this test also guards
    // that access.
    if (rec.j < 0 || rec.j > ph.Nvk) Stop_Reading(r, " => Propagation-vector number out of range in the file");
    // A multiplicity is a count of equivalent reflections: zero or less would give the
    // reflection no intensity or a negative one.
    if (rec.m <= 0) Stop_Reading(r, " => Multiplicity not positive in a reflection record of the file");
    return true;
}

// A zero divisor, or a quotient too large for float, returns the value undivided: 50 / 0 gives 50.
// This covers a scale or correction that is still zero.
float Divided(float value, float divisor) {
    const float q = value / divisor;
    return std::isfinite(q) ? q : value;
}

// Step 6.5: the values of the record for reflection n.
void Store_Values(Refinement_Job& job, int pattern, int phase, int n, int w, int irf, const Reflection_Record& rec, const Vector3& v,
                  float s, float lp, float density, const Reflection_Position& at) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    auto& arrays = job.Reflection_Arrays;
    const int col = pattern - 1;
    const int jbt = ph.Jbt;
    // The file gives one value per reflection; the entry of a further wavelength component gets it
    // weighted by Ratio.
    const float ratio = w == 1 ? 1.0f : p.Ratio;
    const float scale = Profile_Slot(pp, Slot_Scale);
    const float m = float(rec.m);
    if (Stored_Intensities(Phase_Kind_Of(jbt))) {
        // The file value is an amplitude in these cases and is stored squared: 5 becomes 25.
        if (Negative_Form_Of(jbt, Phase_Kind::Reflection_File) ||
            (Negative_Form_Of(jbt, Phase_Kind::Profile_Matching) && irf == 2))
            arrays.FF(n - 1, col) = rec.value * rec.value;
        Apply_First_Corrections(job, pattern, w, n, phase, v, s, at);
    } else if (irf == 2) {
        Refs(job, n, 3, pattern) = rec.value * lp;
    }
    if (irf == 3) {
        arrays.ASFA(n - 1, col) = rec.value;
        arrays.BSFA(n - 1, col) = rec.b;
    }
    if (ph.Sol == 1 && irf == 1) arrays.FHASEN(n - 1, col) = rec.value;
    // Read after Apply_First_Corrections has been called for this reflection; keep that order.
    const float corr = arrays.CORR(n - 1, col);
    // The file value is an intensity here, so the factors it contains are divided out: 1200 with
    // ratio 0.5, multiplicity 8, lp 2 and correction 1 is stored as 600 / 16 = 37.5. The
    // profile-matching case below also divides by the scale.
    if (Positive_Form_Of(jbt, Phase_Kind::Reflection_File))
        arrays.FF(n - 1, col) = Divided(rec.value * ratio, m * lp * corr);
    if (Positive_Form_Of(jbt, Phase_Kind::Profile_Matching) && irf == 2)
        arrays.FF(n - 1, col) = Divided(rec.value * ratio, m * lp * scale * corr);
    // Such a file holds no intensities, so the starting value is estimated from the observed
    // pattern at the reflection's position.
    if (Phase_Kind_Of(jbt) == Phase_Kind::Profile_Matching && irf == 1) {
        const float d = Lattice_Points_Per_Step(p.Uni, density, at);
        arrays.FF(n - 1, col) = Observed_Height_Intensity(job, pattern, n, at.x, d, m * lp * scale) * ratio;
    }
}

// A value of a record may be finite and still give a product or a square that is not (an F of
// 1e38 times its LP factor): such a record cannot be used.
bool Stored_Values_Finite(const Refinement_Job& job, int n, int pattern) {
    const auto& a = job.Reflection_Arrays;
    // The loop covers all the values kept in REFS, so a width or position that is not finite stops
    // the reading too.
    for (std::int64_t c = 0; c < a.REFS.Inner; ++c)
        if (!std::isfinite(a.REFS(n - 1, c, pattern - 1))) return false;
    return std::isfinite(a.FF(n - 1, pattern - 1));
}

}  // namespace

// Fixes the limits first, then opens the file, reads its header and takes the records one by one.
// Accepted reflections are appended behind those of the lower phases, so these must have their
// counts set before this call.
void Read_Reflection_List_File(Refinement_Job& job, int pattern, int capacity, int phase) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // Irf -2 and -3 read the records of 2 and 3.
    const int irf = std::abs(pp.Irf);
    if (irf < 1 || irf > 3) Stop(" Illegal IRF value ");
    if (Phase_Kind_Of(ph) == Phase_Kind::Reflection_File && irf != 2)
        Stop(" A phase of fixed relative intensities needs them in its reflection file (Irf = 2) ");
    // The smaller of the requested capacity and the rows really allocated, so a write cannot pass
    // the end of the arrays.
    const int limit = int(std::min<long long>(capacity, job.Reflection_Arrays.IREFS.Rows));

    Reading_Limits g = Limits_Of(p, pp, ph, Average_Step(job, pattern));
    Apply_User_Dlim(p, pp, g);
    runtime::Write_Line(Listing, "");
    runtime::Write(Listing, "(a,a,a)", " => Given Laue symmetry ", runtime::Fixed(ph.Phase_Space_Group.Laue_Class, 5),
                   " Indices are read from file");
    Record_Reader reader;
    Open_Reflection_File(job, reader, pattern, phase);
    Read_Header(job, reader, phase, irf);

    const int components = Wavelength_Components(p);
    const int lower_special = Lower_Phase_Special_Reflections(job, pattern, phase);
    const int offset = Lower_Phase_Reflections(job, pattern, phase);
    int n = offset;
    Reflection_Record rec;
    while (Read_Record(reader, ph, irf, rec)) {
        Vector3 v{float(rec.h), float(rec.k), float(rec.l)};
        // The position follows from the shifted indices: 1 0 0 with the vector (0.5, 0, 0) is
        // placed as 1.5 0 0.
        if (rec.j != 0) {
            const Vector3& kv = ph.Propagation_Vectors[std::size_t(rec.j - 1)];
            for (int c = 0; c < 3; ++c) v[std::size_t(c)] += kv[std::size_t(c)];
        }
        const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(v, ph.Cell);
        if (s > g.smax) continue;
        // A record may add an entry for each of two wavelengths, so two free rows are required
        // before it starts: with a limit of 100, n = 98 goes on and n = 99 stops.
        if (n > limit - 2) {
            runtime::Close(Unit);
            Stop_Too_Many_Reflections(limit, pattern, true);
        }
        for (int w = 1; w <= components; ++w) {
            const Reflection_Position at = Set_Reflection_Profile_Position(job, pattern, phase, w, v, s, n);
            // A skipped component uses no row, so a two-wavelength record near the edge of the
            // window may leave a single entry.
            if (at.Dropped || at.x < g.xmin || at.x > g.xmax) continue;
            const int k = ++n;
            const float lp = Reflection_LP(job, pattern, phase, w, at);
            // The packed code keeps the integer indices without the propagation vector, whose
            // number goes into IHKL.
            job.Reflection_Arrays.IREFS(k - 1, pattern - 1) = Packed_Reflection_Code(phase, w, rec.h, rec.k, rec.l);
            job.Reflection_Arrays.MLT(k - 1, pattern - 1) = rec.m;
            job.Reflection_Arrays.IHKL(k - 1, pattern - 1) = rec.j;
            Mark_Special_Reflection(job, pattern, phase, k, {rec.h, rec.k, rec.l, rec.j}, lower_special);
            Set_Reflection_Profile_Widths(job, pattern, phase, w, v, s, k, 1.0f, Reflection_Profile_Caller::Reflection_List,
                                          at);
            Store_Values(job, pattern, phase, k, w, irf, rec, v, s, lp, g.density, at);
            if (!Stored_Values_Finite(job, k, pattern))
                Stop_Reading(reader, " => A value of a reflection record beyond the range of the program in the file");
        }
    }

    // Counts entries and not records: 100 records with both wavelengths inside the window give
    // 200.
    pp.Reflection_Count = n - offset;
    runtime::Write_Line(Listing, "");
    runtime::Write(Listing, "(a,i5,a,i3,a,i3)", " => The Number of Reflections read for phase ", phase,
                   " and pattern# ", pattern, " is: ", pp.Reflection_Count);
    runtime::Close(Unit);
    Sort_Reflections_By_Position(job, pattern, job.Refinement_Limits.MaxREFLX, phase);
}

}  // namespace Refinement_Setup
