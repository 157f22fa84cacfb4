// The integrated-intensity file reader: the header blocks (title, data format, header values,
// X-ray powder line, orientation matrix, propagation vectors), the data lines read with the
// file's own edit-descriptor format, the per-reflection coefficients, the observation sums and
// the listing report.
#include "refinement/setup/integrated_intensity_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/integrated_intensity_file_format.hpp"
#include "refinement/setup/intensity_sums.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "refinement/setup/reflection_list_file.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Setup {

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using namespace Intensity_Format;

constexpr int Unit = Reflection_File_Unit;
constexpr int Title_Length = 120;
constexpr int Slot_Lambda_Half = 35;  // profile slot of x-Lambda/2
constexpr std::size_t Layout_Length = 256;

[[noreturn]] void Stop_Reading(std::string_view text) {
    runtime::Close(Unit);
    Stop_With_Warning(text);
}

// ---------------------------------------------------------------------------------------
// The header blocks.

struct Header {
    std::string title;
    std::string format;  // as given, then widened
    float Lambda = 0.0f;
    int Itypdata = 0;
    int iPow = 0;
    float polarp = 0.0f;
    float polarm = 0.0f;
    int UB_mat = 0;
    int Iext = 0;
    int Inuc = 0;
    float cos2_monochromator = 0.0f;
    float K = 0.0f;
    float muR = 0.0f;
};

// A free-format line of unit 15 read against the field letters (comment and blank lines passed
// over); false at the end of the file or on a line FindFMT finds malformed. Values may be
// separated by commas as well as blanks: FindFMT takes blanks only, so a line it refuses is
// checked once more with its commas as blanks.
template <class... T>
bool Read_Free_Line(std::string& line, std::string_view fields, T&... values) {
    std::string layout;
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    LTMD_Text_Utilities::FindFMT(Unit, line, fields, layout, Layout_Length);
    if (state.FindFMT_Error_Code != 0 && state.FindFMT_Error_Code != -1 && line.find(',') != std::string::npos) {
        const int number = state.FindFMT_Line_Number;
        std::replace(line.begin(), line.end(), ',', ' ');
        LTMD_Text_Utilities::Reset_FindFMT_State(number - 1);
        LTMD_Text_Utilities::FindFMT(0, line, fields, layout, Layout_Length);
    }
    if (state.FindFMT_Error_Code != 0) return false;
    return runtime::Read(line, layout, values...).ok();
}

// The same fields read from a line already in hand.
template <class... T>
bool Reread_Free_Line(std::string& line, std::string_view fields, T&... values) {
    std::string layout;
    LTMD_Text_Utilities::FindFMT(0, line, fields, layout, Layout_Length);
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) return false;
    return runtime::Read(line, layout, values...).ok();
}

// A header line FindFMT could not read: its message lines, then the stop.
[[noreturn]] void Stop_On_Header_Line(std::string_view what) {
    const auto& s = LTMD_Text_Utilities::FindFMT_State;
    for (int k = 0; k < s.FindFMT_Message_Count; ++k) Write_Screen_Message(s.FindFMT_Message_Lines[std::size_t(k)]);
    Stop_Reading(what);
}

// A line of the file, cut at 200 characters; false at the end of the file.
bool Read_File_Line(std::string& line) {
    if (!runtime::Read_Line(Unit, line).ok()) return false;
    if (line.size() > std::size_t(Intensity_File_Line_Length)) line.resize(std::size_t(Intensity_File_Line_Length));
    return true;
}

// Block 2: the first line that is "(...)" once its leading blanks are removed.
bool Is_Format_Line(std::string_view line) {
    const std::string_view t = Trim_Right(Trim_Left(line));
    return !t.empty() && t.front() == '(' && t.back() == ')';
}

// No format line: the stop names the file, the lines read and the layout the file must have
// (an HKLF 4 file, h k l F2 sigma alone, is the usual cause).
[[noreturn]] void Stop_Without_Format_Line(int lines_read) {
    const std::string name = runtime::Connected_Name(Unit).value_or(std::string());
    Stop_Reading("Error reading the format item in the integrated intensity file " + runtime::Quoted_Input(name) +
                 ": no line (...) among its " + std::to_string(lines_read) +
                 " lines. It needs a title line, a format line such as (3i4,2f10.2,i4), the line of Lambda"
                 " Itypdata iPow polarp polarm UB_mat Iext Inuc, then h k l F2 sigma code per reflection; an HKLF 4"
                 " file (h k l F2 sigma) is merged by hklmerge into that layout first");
}

void Read_Title_And_Format(Header& h) {
    std::string line;
    int lines_read = 0;
    if (!Read_File_Line(line)) Stop_Without_Format_Line(lines_read);
    ++lines_read;
    h.title = std::string(Trim_Right(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), Title_Length))));
    for (;;) {
        if (!Read_File_Line(line)) Stop_Without_Format_Line(lines_read);
        ++lines_read;
        if (Is_Format_Line(line)) break;
    }
    const std::string_view t = Trim_Right(Trim_Left(line));
    if (t.size() > std::size_t(Intensity_Format_Length))
        Stop_Reading(" The data format of the integrated intensity file is longer than 60 characters: " +
                     std::string(t));
    h.format = std::string(t);
}

void Read_Header_Values(Header& h) {
    std::string line;
    LTMD_Text_Utilities::Reset_FindFMT_State(2);
    if (!Read_Free_Line(line, "fiiffiii", h.Lambda, h.Itypdata, h.iPow, h.polarp, h.polarm, h.UB_mat, h.Iext, h.Inuc))
        Stop_On_Header_Line(" Error reading the header values of the integrated intensity file");
    if (h.Iext < 0 || h.Iext > 4) h.Iext = 0;
    if (!std::isfinite(h.Lambda) || !std::isfinite(h.polarp) || !std::isfinite(h.polarm))
        Stop_Reading(" Error reading the header values of the integrated intensity file");
}

// Steps 3 to 5: the header's report and the kind of data.
void Report_Header(Header& h, const Phase_Pattern_Record& pp, const Phase_Record& ph) {
    if (h.Itypdata == 2) {
        runtime::Write_Line(Listing_Unit, " => Header of the Flipping Ratios file:");
        h.iPow = 0;
    } else {
        runtime::Write_Line(Listing_Unit, " => Header of the Integrated Intensity file:");
    }
    runtime::Write(Listing_Unit, "(a,a)", " -> Title: ", runtime::Fixed(h.title, Title_Length));
    runtime::Write(Listing_Unit, "(a,a)", " -> Format of data: ", runtime::Fixed(h.format, Intensity_Format_Length));
    if (pp.Jtyp == -1) {
        if (h.iPow == -2) {
            runtime::Write(Listing_Unit, "(a,f8.4)", " -> T.O.F. Powder data, Sin(Theta_BANK) : ", h.Lambda);
        } else {
            runtime::Write_Line(Listing_Unit, " -> T.O.F. Single Xtal data ");
            runtime::Write(Listing_Unit, "(a,a)", " -> Extinction correction of type: ",
                           runtime::Fixed(Extinction_Model_Name(ph.Ext_Model), 25));
        }
    } else if (pp.Jtyp == 4) {
        runtime::Write(Listing_Unit, "(a,f10.5)", " -> Electron diffraction single crystal data, wavelength (Angstr.): ",
                       h.Lambda);
    } else {
        runtime::Write(Listing_Unit, "(a,f8.4)", " -> Wavelength (Angstr.): ", h.Lambda);
        h.muR = h.polarp;
        if (h.iPow == 2) runtime::Write(Listing_Unit, "(a,f8.4)", " -> Absorption ( muR   ): ", h.muR);
    }
}

// Step 6: powder clusters; the X-ray line, or the bank of a time-of-flight pattern.
void Read_Powder_Block(Header& h, Pattern_Record& p, int jtyp) {
    if (std::abs(h.iPow) <= 1) return;
    h.Itypdata = 0;
    if (jtyp == 0) {
        std::string line;
        if (!Read_Free_Line(line, "fff", h.cos2_monochromator, h.K, h.muR) || !std::isfinite(h.cos2_monochromator) ||
            !std::isfinite(h.K) || !std::isfinite(h.muR))
            Stop_On_Header_Line(" Error reading the X-ray powder line of the integrated intensity file");
        runtime::Write(Listing_Unit, "(a,/,a,f8.4,/,a,f8.4,/,a,f8.4)", " -> X-ray Powder data:",
                       "                     cos2(2theta_monok)=", h.cos2_monochromator,
                       "                  Polarization constant=", h.K,
                       "             Absorption correction(muR)=", h.muR);
    } else if (jtyp == -1) {
        p.Bank_Sine = h.Lambda;
        // The control-file reader has already turned a bank angle into 2 sin(theta); only a
        // value that is still an angle (above 2) is converted, never a factor twice.
        float& bank = p.Pattern_Value[8];
        if (bank > 2.0f) {
            p.Detector_2Theta = bank;
            bank = 2.0f * LTMD_Numerics::Sine_Deg_Single(bank * 0.5f);
        }
    } else if (jtyp == 2) {
        // No line of the file gives them: the pattern's own monochromator and polarisation.
        h.cos2_monochromator = p.Cthm;
        h.K = p.Rpolarz;
    }
}

void Read_Orientation_Matrix(const Header& h, Phase_Record& ph) {
    if (h.UB_mat != 1) return;
    std::string line;
    Real33 ub{};
    for (auto& row : ub)
        if (!Read_Free_Line(line, "fff", row[0], row[1], row[2]) || !std::isfinite(row[0]) || !std::isfinite(row[1]) ||
            !std::isfinite(row[2]))
            Stop_On_Header_Line(" Error reading the orientation matrix of the integrated intensity file");
    ph.UB_Matrix = ub;
    ph.Has_UB_Matrix = true;
}

// Step 8: the kind of data.
void Report_Data_Type(Refinement_Job& job, Header& h) {
    std::string_view text;
    switch (h.Itypdata) {
    case 0:
        text = h.iPow == 1 ? " F2 and Sig(F2) have been input (from powder or twinned crystal)"
                           : " F2 and Sig(F2) have been input";
        break;
    case 1: text = " F and Sig(F) have been converted to F2, Sig(F2)"; break;
    case 2:
        text = " Flipping Ratios  R= I+/I- have been input";
        if (std::fabs(h.polarp) < 1.0e-5f) h.polarp = 1.0f;
        if (std::fabs(h.polarm) < 1.0e-5f) h.polarm = 1.0f;
        // A degree of polarisation lies in -1..1; a larger one would be fitted silently into the moments.
        if (std::fabs(h.polarp) > 1.0f || std::fabs(h.polarm) > 1.0f)
            Stop_Reading(" The polarization degrees of the beam must lie in -1..1 in the flipping-ratios file: polarp = " +
                         std::string(Trim_Left(runtime::Format("(f8.4)", h.polarp))) + ", polarm = " +
                         std::string(Trim_Left(runtime::Format("(f8.4)", h.polarm))));
        break;
    default: break;
    }
    if (h.iPow == 2) text = " Powder integrated intensities of peak-clusters (C.W.)";
    if (h.iPow == -2) text = " Powder F^2 of peak-clusters (T.O.F.)";
    runtime::Write(Listing_Unit, "(a,a)", " -> Type of data: ", text);
    if (h.Itypdata == 2) {
        runtime::Write(Listing_Unit, "(a,f8.4)", "   Polarization degree of beam +: ", h.polarp);
        runtime::Write(Listing_Unit, "(a,f8.4)", "   Polarization degree of beam -: ", h.polarm);
        if (h.Inuc != 0)
            runtime::Write_Line(Listing_Unit, "   Nuclear structure factors read from input flipping-ratios file ");
    }
    job.Job.Polarp = h.polarp;
    job.Job.Polarm = h.polarm;
    job.Job.Inuc = h.Inuc;
}

// Step 9: a format with too few real fields gets "n" more f8.0 fields, within 60 characters.
void Widen_Format(Header& h, Data_Format& f) {
    const bool ratios = h.Itypdata == 2;
    const int required = ratios ? (h.Inuc != 0 ? 8 : 7) : 5;
    if (f.real_fields >= required) return;
    const int missing = required - f.real_fields;
    std::string widened = h.format.substr(0, h.format.size() - 1) + "," + char('0' + missing) + "f8.0)";
    if (widened.size() > std::size_t(Intensity_Format_Length))
        Stop_Reading(" The data format of the integrated intensity file cannot take the " + std::to_string(missing) +
                     " missing real fields within 60 characters: " + h.format);
    if (ratios && h.Inuc != 0)
        Write_Screen_Message(" WARNING: For flipping ratio data the program expect to read 6 final real numbers");
    else if (ratios)
        Write_Screen_Message(" WARNING: For flipping ratio data the program expect to read 5 final real numbers");
    else
        Write_Screen_Message(" WARNING: For integrated intensity data the program expect to read 3 final real numbers");
    Write_Screen_Message(" WARNING: The format has been changed accordingly to: " + widened);
    h.format = widened;
    const int columns = f.columns;  // the free text keeps the column of the format as given
    f = Compile_Data_Format(h.format);
    f.columns = columns;
}

void Report_Orientation_Matrix(const Header& h, const Phase_Record& ph) {
    if (h.UB_mat != 1) return;
    const auto& u = ph.UB_Matrix;
    runtime::Write(Listing_Unit, "(a,3f9.5)", " -> Orientation Matrix (UB): ", u[0][0], u[0][1], u[0][2]);
    const std::string blanks(29, ' ');
    runtime::Write(Listing_Unit, "(a,3f9.5)", blanks, u[1][0], u[1][1], u[1][2]);
    runtime::Write(Listing_Unit, "(a,3f9.5)", blanks, u[2][0], u[2][1], u[2][2]);
}

// Step 11: the vector count and one line per vector, compared with the control file's.
void Read_Propagation_Vectors(const Phase_Record& ph) {
    if (ph.Nvk == 0) return;
    std::string line;
    int count = 0;
    if (!Read_Free_Line(line, "i", count) || count != ph.Nvk) Stop_Reading(" Wrong number of k-vectors!! ");
    for (int j = 1; j <= ph.Nvk; ++j) {
        int number = 0;
        std::array<float, 3> k{};
        const int lines = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
        if (!Read_Free_Line(line, "ifff", number, k[0], k[1], k[2])) {
            if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == -1) Stop_Reading(" Error reading the k-vectors!! ");
            const int read = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
            LTMD_Text_Utilities::Reset_FindFMT_State(std::max(read - 1, lines));
            number = j;
            if (!Reread_Free_Line(line, "fff", k[0], k[1], k[2])) Stop_Reading(" Error reading the k-vectors!! ");
            LTMD_Text_Utilities::Reset_FindFMT_State(read);
        }
        if (!std::isfinite(k[0]) || !std::isfinite(k[1]) || !std::isfinite(k[2]))
            Stop_Reading(" Error reading the k-vectors!! ");
        const auto& given = ph.Propagation_Vectors[std::size_t(j - 1)];
        for (int c = 0; c < 3; ++c)
            if (std::fabs(k[std::size_t(c)] - given[std::size_t(c)]) >= 1.0e-4f) {
                Write_Screen_Message(runtime::Format("(a,i3)", " Difference between read and supplied K-vectors: ", number));
                break;
            }
    }
}

// ---------------------------------------------------------------------------------------
// The data lines.

// The items of a data line after h, k, l.
struct Data_Line {
    int h = 0, k = 0, l = 0, ivk = 0, icod = 0;
    float F2 = 0.0f, sF2 = 0.0f;
    std::array<float, 6> c{};
};

// What the data kind reads: a vector number, and how many trailing reals.
struct Line_Kind {
    bool vector = false;
    int reals = 3;
};

Line_Kind Kind_Of(const Header& h, const Phase_Record& ph, int jtyp) {
    if (ph.Nvk != 0) return {true, jtyp == -1 ? 4 : 3};
    if (h.Itypdata == 2) return {false, h.Inuc != 0 ? 6 : 5};
    return {false, jtyp == -1 ? 4 : 3};
}

// Reads the line's items in order through the format; items past the format's fields read as
// zero. False when a field does not read.
bool Parse_Data_Line(std::string_view line, const Data_Format& f, const Line_Kind& kind, Data_Line& d) {
    int next = 0;
    auto integer = [&](int& v) {
        if (next >= f.count) {
            v = 0;
            return true;
        }
        return Read_Integer_Field(line, f.field[std::size_t(next++)], v);
    };
    auto real = [&](float& v) {
        if (next >= f.count) {
            v = 0.0f;
            return true;
        }
        return Read_Real_Field(line, f.field[std::size_t(next++)], v);
    };
    d = Data_Line{};
    if (!integer(d.h) || !integer(d.k) || !integer(d.l)) return false;
    if (kind.vector && !integer(d.ivk)) return false;
    if (!real(d.F2) || !real(d.sF2) || !integer(d.icod)) return false;
    for (int i = 0; i < kind.reals; ++i)
        if (!real(d.c[std::size_t(i)])) return false;
    return true;
}

struct Block_State {
    int pattern = 0, phase = 0, col = 0;
    int first_count = 0;  // reflections of the earlier phases' files
    int count = 0;        // running count of the pattern's integrated-intensity reflections
    int others = 0;       // reflections the other builders stored for the earlier phases
    int capacity = 0;     // MaxREFLX
};

int Slot_Of(const Block_State& b, int n) { return std::max(b.capacity - n + 1, 1); }

float& Refs(Refinement_Job& job, int r, int k, int col) { return job.Reflection_Arrays.REFS(r - 1, k - 1, col); }

[[noreturn]] void Stop_Too_Many(int capacity) {
    runtime::Write(Listing_Unit, "(a,i8)", " -> Too many reflections!!! More than :", capacity);
    Write_Screen_Message(runtime::Format("(a,i8)", " Too many reflections, more than :", capacity));
    Stop_Reading(" Too many reflections");
}

[[noreturn]] void Stop_Outside_Sphere(const Data_Line& d) {
    const std::string text = " Error in the list of reflections (sin^2(Theta) > 1, Check unit cell!)  Reflection:" +
                             runtime::Format("(3f6.2)", float(d.h), float(d.k), float(d.l));
    runtime::Write_Line(Listing_Unit, " -> " + text);
    Write_Screen_Message(text);
    Stop_Reading(" Error in the list of reflections ");
}

bool Lambda_Half_Active(const Phase_Pattern_Record& pp) {
    const auto s = std::size_t(Slot_Lambda_Half - 1);
    return pp.Profile_Param_Number[s] != 0 || pp.Profile_Value[s] > 1.0e-4f;
}

// Steps 12.4 and 12.5 and the lambda/2 marker: the code of a phase without vectors.
int Reflection_Code(const Data_Line& d, const Phase_Record& ph) {
    if (ph.Nvk != 0) return d.icod;
    const bool nuclear = Phase_Kind_Of(ph) == Phase_Kind::Nuclear || Positive_Form_Of(ph.Jbt, Phase_Kind::Rigid_Body) ||
                         Positive_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
    if (nuclear && LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({d.h, d.k, d.l}, ph.Phase_Space_Group)) {
        if (ph.Magnetic_Symmetry_Given == 1 || ph.MagMat != 0) return -d.icod;
        runtime::Write(Listing_Unit, "(a,3i4,a,i2,a)", " -> Reflection: (", d.h, d.k, d.l, ")  of domain ", d.icod,
                       " is forbidden (excluded)");
        return 0;
    }
    return d.icod;
}

void Set_Lambda_Half_Marker(Refinement_Job& job, int r, int col, const Data_Line& d, const Phase_Record& ph, const Phase_Pattern_Record& pp) {
    if (ph.Nvk != 0) return;
    int marker = 0;
    if (Lambda_Half_Active(pp) &&
        (!LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({2 * d.h, 2 * d.k, 2 * d.l}, ph.Phase_Space_Group) ||
         (Phase_Kind_Of(ph) != Phase_Kind::Nuclear && !Positive_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic))))
        marker = d.icod;
    auto& iww = job.Pattern_Point_Arrays.IWW;
    if (r <= iww.Rows) {
        iww(r - 1, col) = marker;
    } else if (marker != 0) {
        Stop_Reading(runtime::Format("(a,i8,a,i8)", " The lambda/2 marks of the integrated intensities need MaxPOINT >= ",
                                     r, "; MaxPOINT is ", int(iww.Rows)));
    }
}

using Sums = Intensity_Sums;

void Accumulate(Sums& s, const Header& h, const Phase_Record& ph, const Phase_Pattern_Record& pp, const Data_Line& d,
                float sigma, int code) {
    if (code == 0) return;
    if (h.Itypdata == 2) {
        const float dev = std::fabs(d.F2 - 1.0f);
        if (dev < pp.Rmub * sigma) return;
        ++s.n;
        s.R += d.F2;
        s.Rw += double(d.F2 / sigma) * double(d.F2 / sigma);
        s.F2 += dev;
        s.F2w += double(dev / sigma) * double(dev / sigma);
        s.variance += double(sigma) * sigma;
        return;
    }
    if (d.F2 < pp.Rmub * sigma) return;
    const double w = double(d.F2 / sigma) * double(d.F2 / sigma);
    ++s.n;
    s.F2 += d.F2;
    s.F2w += w;
    s.variance += double(sigma) * sigma;
    if (ph.Nvk == 0) return;
    if (d.ivk == 0) {
        ++s.n_fund;
        s.F2_fund += d.F2;
        s.F2w_fund += w;
    } else {
        ++s.n_sat;
        s.F2_sat += d.F2;
        s.F2w_sat += w;
    }
}

// Step 12.10: flipping ratios of a phase without vectors; the correction parameters, the
// nuclear structure factor and the magnetic interaction factor.
void Store_Flipping_Ratio(Refinement_Job& job, int r, int col, const Header& h, const Phase_Record& ph, const Data_Line& d) {
    const auto& c = d.c;
    std::array<float, 3> p{};
    std::array<float, 2> nuclear{};
    float gam = 1.0f;
    if (h.UB_mat != 1) {
        gam = c[0];
        if (h.Inuc != 0) {
            nuclear = {c[1], c[2]};
            p = {c[3], c[4], c[5]};
        } else {
            p = {c[1], c[2], c[3]};
        }
    } else {
        if (h.Inuc != 0) {
            nuclear = {c[0], c[1]};
            p = {c[2], c[3], c[4]};
        } else {
            p = {c[0], c[1], c[2]};
        }
        const auto& u = ph.UB_Matrix;
        const float hv[3] = {float(d.h), float(d.k), float(d.l)};
        float z[3] = {};
        for (int i = 0; i < 3; ++i) z[i] = u[i][0] * hv[0] + u[i][1] * hv[1] + u[i][2] * hv[2];
        const float n2 = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
        gam = n2 > 0.0f ? 1.0f - z[2] * z[2] / n2 : 1.0f;
    }
    job.Reflection_Arrays.GAM(r - 1, col) = gam;
    for (int i = 0; i < 3; ++i) Refs(job, r, i + 1, col) = p[std::size_t(i)];
    if (h.Inuc != 0) {
        Refs(job, r, 5, col) = nuclear[0];
        Refs(job, r, 6, col) = nuclear[1];
    }
}

// Step 12.9: a time-of-flight single-crystal reflection: c1 its wavelength, c2 its 2theta,
// c3 its scale, c4 the factor of the extinction term.
void Store_Tof_Reflection(Refinement_Job& job, int r, int col, const Phase_Record& ph, const Data_Line& d) {
    const auto& c = d.c;
    const double half = double(c[1]) * 0.5 * 3.14159265358979323846 / 180.0;
    const double s = std::sin(half);
    const double v = ph.Cell.Volume;
    if (!(s * s * v * v > 0.0))
        Stop_Reading(" Error in the list of reflections: zero scattering angle 2theta, reflection: " +
                     runtime::Format("(3i4)", d.h, d.k, d.l));
    const double l4 = double(c[0]) * c[0] * c[0] * c[0];
    const float q = float(1000.0 * c[3] * l4 / (v * v * s * s));
    if (!std::isfinite(q))
        Stop_Reading(" Error in the list of reflections: extinction factor beyond the range of the program, reflection: " +
                     runtime::Format("(3i4)", d.h, d.k, d.l));
    Refs(job, r, 5, col) = c[0];
    Refs(job, r, 6, col) = c[2];
    Refs(job, r, 1, col) = q;
    const float cos_2t = float(std::cos(2.0 * half));
    if (ph.Ext_Model == Extinction_Becker_Coppens_Gaussian) {
        Refs(job, r, 2, col) = Becker_Coppens_A_Gaussian(cos_2t);
        Refs(job, r, 3, col) = Becker_Coppens_B_Gaussian(cos_2t);
    } else if (ph.Ext_Model == Extinction_Becker_Coppens_Lorentzian) {
        Refs(job, r, 2, col) = Becker_Coppens_A_Lorentzian(cos_2t);
        Refs(job, r, 3, col) = Becker_Coppens_B_Lorentzian(cos_2t);
    }
}

// Step 12.12: the Becker-Coppens coefficients of a constant-wavelength reflection.
void Store_Extinction_Coefficients(Refinement_Job& job, int r, int col, const Header& h, const Phase_Record& ph, const Data_Line& d,
                                   float s) {
    const float sin_t = s * h.Lambda;
    if (!(std::fabs(sin_t) < 1.0f)) Stop_Outside_Sphere(d);
    const float theta = std::asin(sin_t);
    const float v = ph.Cell.Volume;
    const float sin_2t = std::sin(2.0f * theta);
    Refs(job, r, 1, col) = 2000.0f * h.Lambda * h.Lambda * h.Lambda / (v * v * sin_2t);
    if (!std::isfinite(Refs(job, r, 1, col))) Stop_Outside_Sphere(d);
    const float c = std::cos(2.0f * theta);
    if (h.Iext == 1) {
        Refs(job, r, 2, col) = Becker_Coppens_A_Gaussian(c);
        Refs(job, r, 3, col) = Becker_Coppens_B_Gaussian(c);
    } else if (h.Iext == 2) {
        Refs(job, r, 2, col) = Becker_Coppens_A_Lorentzian(c);
        Refs(job, r, 3, col) = Becker_Coppens_B_Lorentzian(c);
    }
}

// Step 12.8: a powder peak cluster; true when it is one (nothing else is stored for it).
bool Store_Cluster(Refinement_Job& job, int r, int col, const Header& h, const Phase_Record& ph, int jtyp, const Data_Line& d, float s) {
    if (std::abs(h.iPow) <= 1) return false;
    auto& a = job.Reflection_Arrays;
    a.ICOD(r - 1, col) = 1;
    if (ph.Nvk != 0)
        a.MLT(r - 1, col) = d.icod;
    else if (h.iPow == 2)
        a.MLT(r - 1, col) = LTMD_REFLECTIONS_UTILITIES::Reflection_Multiplicity({d.h, d.k, d.l}, ph.Phase_Space_Group, true);
    if (h.iPow == 2) {
        const float lambda_s = h.Lambda * s;
        const float s2 = lambda_s * lambda_s;
        if (!(s2 < 1.0f)) Stop_Outside_Sphere(d);
        const float factor = Powder_Cluster_Factor(jtyp, h.cos2_monochromator, h.K, h.muR, s2, std::sqrt(1.0f - s2));
        if (!std::isfinite(factor)) Stop_Outside_Sphere(d);
        Refs(job, r, 1, col) = float(a.MLT(r - 1, col)) * factor;
    } else {
        Refs(job, r, 1, col) = 1.0f;
    }
    return true;
}

// Steps 15 to 18: the sums of the block once it is read.
void Complete_Sums(Refinement_Job& job, const Block_State& b, const Header& h, const Phase_Record& ph, Phase_Pattern_Record& pp, Sums& s) {
    auto& a = job.Reflection_Arrays;
    const int top = Slot_Of(b, b.first_count + 1);
    const int bottom = Slot_Of(b, b.count);
    F_Sums F;
    if (h.Itypdata == 0) {
        F = Observed_F_Sums(job, b.col, top, bottom, pp.Rmub);
    } else if (h.Itypdata == 2) {
        F.all = s.F2;
    } else if (h.Itypdata == 1) {
        // F data: the sums read were sums of F; F^2 and its deviation replace F and sF, and the
        // F^2 sums are made again over the block.
        F = {s.F2, s.F2_fund, s.F2_sat};
        s.F2 = s.F2_fund = s.F2_sat = 0;
        s.F2w = s.F2w_fund = s.F2w_sat = 0;
        s.variance = 0;
        const float chi2 = (pp.Rmuc > 0.9f && pp.Chi2_Int > 0.1f) ? pp.Chi2_Int : 1.0f;
        const float floor_sigma = ph.Nvk != 0 ? 0.001f : 2.0f;
        for (int r = top; r >= bottom; --r) {
            float& obs = a.FOBS(r - 1, b.col);
            float& sigma = a.SIGM(r - 1, b.col);
            if (obs < 0.0f) continue;
            const float f2 = obs * obs;
            float sf2 = 2.0f * obs * sigma;
            if (sf2 < 1.0e-8f) sf2 = floor_sigma;  // F = 0 would give a zero deviation
            obs = f2;
            sigma = sf2;
            if (f2 < pp.Rmub * sf2 || a.ICOD(r - 1, b.col) == 0) continue;
            const double weight = (job.Per_Pattern_Block[std::size_t(b.pattern - 1)].Iwg == 1 ? 1.0 : double(sf2) * sf2) * chi2;
            const double term = double(f2) * f2 / weight;
            s.variance += double(sf2) * sf2;
            s.F2 += f2;
            s.F2w += term;
            if (ph.Nvk == 0) continue;
            if (a.IHKL(r - 1, b.col) == 0) {
                s.F2_fund += f2;
                s.F2w_fund += term;
            } else {
                s.F2_sat += f2;
                s.F2w_sat += term;
            }
        }
    }
    // A file whose sums lie beyond single precision cannot be used.
    if (!Store_Intensity_Sums(pp, s, F, job.Per_Pattern_Block[std::size_t(b.pattern - 1)].Iwg, ph.Nvk != 0))
        Stop_Reading(" The sums of the integrated intensity file are beyond the range of the program: "
                     "check its F2 and Sig(F2) values");
    // Reflections read but none observed: a refinement would meet a normal matrix of zeros and
    // stop on a singular matrix that names the first parameter instead of the cause.
    if (s.n == 0 && job.Job.N_Refined_Parameters > 0)
        Stop_Reading(runtime::Format("(a,f8.3,a)",
                                     " No reflection of the integrated intensity file is observed: each has the code 0"
                                     " after its sigma, or F2 below Rmub x sigma(F2) (Rmub =",
                                     pp.Rmub, "); there is nothing to refine against"));
}


// Negative observed values mark the members of a group of reflections (twin or overlapping
// reflections) closed by the next one with a value of its own. iPow 1 says so; the refinement
// and its agreement factors group them whatever iPow is, and an iPow 0 file is told so, for its
// negative values may be meant as weak measured intensities.
void Report_Groups_Without_Powder_Flag(const Header& h, int members) {
    if (members == 0 || h.iPow != 0 || h.Itypdata == 2) return;
    const std::string lines[2] = {
        runtime::Format("(a,i6,a)", " => W A R N I N G:", members, " negative observed values read with iPow = 0"),
        "    each is taken for a member of the group closed by the next reflection with a value of its own"
        " (twin or overlap group), as with iPow = 1"};
    for (const std::string& line : lines) {
        runtime::Write_Line(Listing_Unit, line);
        Write_Screen_Message(line);
    }
}

[[noreturn]] void Stop_Without_Reflections(const std::string& format) {
    Write_Screen_Message(" No reflection read: Probably the format given in the INT file is wrong");
    Write_Screen_Message(" The used format is: " + format);
    Write_Screen_Message(
        " Remember that, even if not given, the program expect to read four real numbers after  F^2  & Sigma(F^2)");
    Write_Screen_Message(
        " In the case of flipping ratio data, the program expect to read five/six real numbers after  F^2  & Sigma(F^2)");
    Stop_Reading(" Zero reflections!! ");
}

// Steps 2 to 11: the header blocks, kept in the phase's pattern record where the refinement
// reads them.
void Read_Header_Blocks(Refinement_Job& job, Pattern_Record& p, Phase_Pattern_Record& pp, Phase_Record& ph, int jtyp,
                        Header& h, Data_Format& format) {
    Read_Title_And_Format(h);
    Read_Header_Values(h);
    Report_Header(h, pp, ph);
    format = Compile_Data_Format(h.format);
    Read_Powder_Block(h, p, jtyp);
    Read_Orientation_Matrix(h, ph);
    Report_Data_Type(job, h);
    if (format.valid) Widen_Format(h, format);
    Report_Orientation_Matrix(h, ph);
    Read_Propagation_Vectors(ph);
    pp.Lambda = h.Lambda;
    pp.Itypdata = h.Itypdata;
    pp.iPow = h.iPow;
    // Kept for the merged file, which writes them back where this reader takes them.
    pp.Iext = h.Iext;
    pp.Cos2_Monochromator = h.cos2_monochromator;
    pp.Polarisation_K = h.K;
    pp.MuR = h.muR;
}

// What the data lines of one block are stored with.
struct Data_Block {
    Refinement_Job& job;
    Block_State& b;
    const Header& h;
    const Data_Format& format;
    Pattern_Record& p;
    Phase_Pattern_Record& pp;
    Phase_Record& ph;
    int jtyp = 0;
    float dmin = 0.0f, floor_sigma = 0.0f;
    Sums& sums;
    int group_members = 0;  // negative observed values: members of a group
};

// Step 12 for one data line: checks, the slot, the stored values and the per-reflection
// coefficients. A reflection beyond the user's d-limit is skipped.
void Store_Data_Line(Data_Block& x, Data_Line& d, const std::string& line) {
    Refinement_Job& job = x.job;
    Block_State& b = x.b;
    const Header& h = x.h;
    Pattern_Record& p = x.p;
    Phase_Pattern_Record& pp = x.pp;
    Phase_Record& ph = x.ph;
    const int jtyp = x.jtyp;
    auto& a = job.Reflection_Arrays;
    if (std::abs(d.h) > 127 || std::abs(d.k) > 127 || std::abs(d.l) > 127)
        Stop_Reading(" Reflection indices beyond -128..127 in the integrated intensity file: " +
                     runtime::Format("(3i6)", d.h, d.k, d.l));
    if (d.ivk < 0 || d.ivk > ph.Nvk)
        Stop_Reading(" Propagation-vector number out of range in the integrated intensity file: " +
                     runtime::Format("(i6)", d.ivk));
    // 12.1: the indices of the geometry and the user's d-limit.
    std::array<float, 3> v{float(d.h), float(d.k), float(d.l)};
    if (d.ivk != 0)
        for (int c = 0; c < 3; ++c) v[std::size_t(c)] += ph.Propagation_Vectors[std::size_t(d.ivk - 1)][std::size_t(c)];
    const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(v, ph.Cell);
    if (x.dmin > 0.001f && s > 0.0f && x.dmin > 0.5f / s) return;
    // 12.2: the slot, bounded by both regions of the pattern.
    if (b.count + 1 + b.others > b.capacity) Stop_Too_Many(job.Refinement_Limits.MaxREFLX);
    const int r = Slot_Of(b, ++b.count);
    if (h.iPow == 2 && ph.Nvk == 0 && d.icod == 0)
        d.icod = 1;
    else if (d.icod < 0 || (d.icod > 24 && h.iPow != 2))
        d.icod = 0;
    // 12.3 to 12.5.
    a.IREFS(r - 1, b.col) = Powder_Lists::Packed_Reflection_Code(b.phase, 0, d.h, d.k, d.l);
    a.FOBS(r - 1, b.col) = d.F2;
    if (d.F2 < 0.0f) ++x.group_members;
    a.IHKL(r - 1, b.col) = d.ivk;
    const std::size_t text_start = std::size_t(std::min(x.format.columns, Intensity_File_Line_Length));
    Store_Reflection_Free_Text(job, r, b.pattern,
                               text_start < line.size() ? std::string_view(line).substr(text_start) : std::string_view());
    const int code = Reflection_Code(d, ph);
    a.ICOD(r - 1, b.col) = code;
    Set_Lambda_Half_Marker(job, r, b.col, d, ph, pp);
    const float sigma = d.sF2 < 1.0e-8f ? x.floor_sigma : d.sF2;
    // F data are squared once the block is read: an F whose square, or the deviation 2 F sF of
    // it, is not a number of the program cannot be used.
    if (h.Itypdata == 1 && d.F2 >= 0.0f && !(std::isfinite(d.F2 * d.F2) && std::isfinite(2.0f * d.F2 * sigma)))
        Stop_Reading(" F or Sig(F) beyond the range of the program in the integrated intensity file, reflection: " +
                     runtime::Format("(3i4)", d.h, d.k, d.l));
    a.SIGM(r - 1, b.col) = sigma;
    // 12.6 and 12.7.
    Accumulate(x.sums, h, ph, pp, d, sigma, code);
    Refs(job, r, 4, b.col) = s;
    if (pp.Irf == -4) {
        a.ASFA(r - 1, b.col) = d.c[0];
        a.BSFA(r - 1, b.col) = d.c[1];
    }
    if (ph.Nvk == 0 && p.Int) {
        p.Thmin = std::min(p.Thmin, s);
        p.Thmax = std::max(p.Thmax, s);
    }
    // 12.8 to 12.12: the per-reflection coefficients.
    if (Store_Cluster(job, r, b.col, h, ph, jtyp, d, s)) return;
    if (jtyp == -1) {
        Store_Tof_Reflection(job, r, b.col, ph, d);
    } else if (h.Itypdata == 2 && ph.Nvk == 0) {
        Store_Flipping_Ratio(job, r, b.col, h, ph, d);
    } else {
        for (int i = 0; i < 3; ++i) Refs(job, r, i + 1, b.col) = d.c[std::size_t(i)];
    }
    if (ph.Nvk == 0 && h.Iext != 0 && jtyp != -1) Store_Extinction_Coefficients(job, r, b.col, h, ph, d, s);
}

}  // namespace

float Powder_Cluster_Factor(int jtyp, float cos2_monochromator, float K, float muR, float sin2_theta,
                            float cos_theta) {
    const float S = sin2_theta;
    const float T = std::exp(-(1.7133f - 0.0368f * S) * muR + (0.0927f + 0.375f * S) * muR * muR);
    float f = T / (2.0f * S * cos_theta);
    if (jtyp == 0 || jtyp == 2) {
        const float Q = (1.0f - 2.0f * S) * (1.0f - 2.0f * S);
        f *= K > 0.0f ? 1.0f - K + K * Q : 1.0f + cos2_monochromator * Q;
    }
    return f;
}

void Store_Reflection_Free_Text(Refinement_Job& job, int slot, int pattern, std::string_view text) {
    Extra_SX_Info& e = job.Reflection_Arrays.extraSXinfo(slot - 1, pattern - 1);
    char bytes[Intensity_Free_Text_Length];
    std::memset(bytes, ' ', sizeof bytes);
    if (!text.empty()) std::memcpy(bytes, text.data(), std::min(text.size(), sizeof bytes));
    static_assert(sizeof(e.Value) == sizeof bytes);
    std::memcpy(e.Value, bytes, sizeof bytes);
}

std::string Reflection_Free_Text(const Refinement_Job& job, int slot, int pattern) {
    const Extra_SX_Info& e = job.Reflection_Arrays.extraSXinfo(slot - 1, pattern - 1);
    char bytes[Intensity_Free_Text_Length];
    std::memcpy(bytes, e.Value, sizeof bytes);
    std::string_view t(bytes, sizeof bytes);
    // A slot never given a text holds zero bytes.
    const std::size_t end = t.find('\0');
    if (end != std::string_view::npos) t = t.substr(0, end);
    return std::string(Trim_Right(t));
}

void Read_Integrated_Intensity_File(Refinement_Job& job, int pattern, int phase) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int jtyp = pp.Jtyp;

    Block_State b;
    b.pattern = pattern;
    b.phase = phase;
    b.col = pattern - 1;
    b.capacity = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, job.Reflection_Arrays.IREFS.Rows));
    for (int i = 1; i < phase; ++i) {
        b.first_count += p.Phase[std::size_t(i - 1)].NrefInt;
        b.others += p.Phase[std::size_t(i - 1)].Reflection_Count;
    }
    b.count = b.first_count;

    // Step 1.
    Clear_Intensity_Sums(pp);
    runtime::Close(Unit);
    job.Job_Error = false;
    Open_Job_Files(job, Reflection_Input_Option, pattern, phase);
    if (job.Job_Error || !runtime::Is_Connected(Unit)) Stop_Reading(job.Job_Error_Message);

    Header h;
    Data_Format format;
    Read_Header_Blocks(job, p, pp, ph, jtyp, h, format);

    // Step 12: the data lines.
    const float dmin = pp.dlim;
    if (dmin > 0.001f)
        runtime::Write(Listing_Unit, "(a,f7.4,a)", " => Only reflections with d > dmin: ", dmin, " Angstroms are considered");
    const Line_Kind kind = Kind_Of(h, ph, jtyp);
    Sums sums;
    Data_Block x{job, b, h, format, p, pp, ph, jtyp, dmin, ph.Nvk != 0 ? 0.001f : 2.0f, sums};
    std::string line;
    Data_Line d;
    int data_lines = 0;
    while (format.valid && Read_File_Line(line)) {
        if (!line.empty() && (line.front() == '!' || line.front() == '#')) continue;
        // A blank line inside the data is passed over: taken as an end line it would drop the
        // reflections after it without a word.
        if (Trim_Left(line).empty()) continue;
        if (!Parse_Data_Line(line, format, kind, d)) {
            // Before any reflection the format is the likely cause (the stop below says so);
            // after some, the list would be cut short silently.
            if (data_lines == 0) break;
            Stop_Reading(" Unreadable data line in the integrated intensity file after reflection " +
                         std::to_string(data_lines) + ": " + std::string(Trim_Right(line)));
        }
        ++data_lines;
        if (d.h == 0 && d.k == 0 && d.l == 0 && (!kind.vector || d.ivk == 0)) break;
        Store_Data_Line(x, d, line);
    }

    // Steps 13 and 14.
    if (b.count + b.others > b.capacity ||
        b.count + b.others + job.Refinement_Limits.MaxPOINT - job.Refinement_Limits.MaxREFLX < p.NPTS)
        Stop_Too_Many(job.Refinement_Limits.MaxREFLX);
    if (b.count == b.first_count) Stop_Without_Reflections(h.format);
    pp.NrefInt = b.count - b.first_count;

    // Steps 15 to 19.
    Complete_Sums(job, b, h, ph, pp, sums);
    runtime::Close(Unit);
    Report_Intensity_Statistics(pp, p.Iwg, true);
    Report_Groups_Without_Powder_Flag(h, x.group_members);
}

}  // namespace Refinement_Setup
