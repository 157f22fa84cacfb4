// Per-pattern global parameters and background coefficients, the phase loop, and the
// closing blocks of the control file.
#include <cmath>
#include <utility>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_limits.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using Refinement_Model::Phase_Kind;
using Refinement_Model::Phase_Kind_Of;

namespace {

using Refinement_Model::Pattern_Record;

// First place of the background heights and coefficients, and of the coefficients of the
// additional background profiles (1-based places of Pattern_Value).
constexpr int Background_First_Place = 14;
constexpr int Profile_Coefficient_First_Place = 291;
using Refinement_Model::Max_Background_Profiles;

bool Contains(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

// A VARY keyword frees a place only when its code is (practically) zero: a code the user
// gave keeps its parameter number.
void Free_Code(float& code) {
    if (std::fabs(code) < 0.001f) code = 1.0f;
}

struct Keyword_Place {
    std::string_view word;
    int place;  // 1-based place of Pattern_Code
};

void Apply_Vary(Pattern_Record& pat, std::initializer_list<Keyword_Place> rules) {
    if (!pat.Vary_Flag || !Refinement_Model::Values_Made_Ready_For_The_Run()) return;
    for (const Keyword_Place& r : rules)
        if (Contains(pat.Vary_Line, r.word)) Free_Code(pat.Pattern_Code[std::size_t(r.place - 1)]);
}

void Apply_Fix(Pattern_Record& pat, std::initializer_list<Keyword_Place> rules) {
    if (!pat.Fix_Flag || !Refinement_Model::Values_Made_Ready_For_The_Run()) return;
    for (const Keyword_Place& r : rules)
        if (Contains(pat.Fix_Line, r.word)) pat.Pattern_Code[std::size_t(r.place - 1)] = 0.0f;
}

// Places first..first+count-1 (1-based) of a pattern's values or codes.
std::span<float> Places(std::array<float, Refinement_Model::Pattern_Parameter_Slots>& a, int first, int count) {
    return std::span<float>(a).subspan(std::size_t(first - 1), std::size_t(count));
}

// One line of values and one line of their codes for places first..first+count-1.
bool Read_Values_And_Codes(Refinement_Model::Refinement_Job& job, Pattern_Record& pat, int first, int count) {
    const std::string descriptor(std::size_t(count), 'f');
    return Read_Numbers(job, descriptor, Places(pat.Pattern_Value, first, count)) &&
           Read_Numbers(job, descriptor, Places(pat.Pattern_Code, first, count));
}

// The next line as it stands, for the tests the reader makes itself. A line that is given
// back afterwards must be neither counted nor listed, so both happen only in Consume_Line.
// The end of the file is a reading error here: the block it cuts short is incomplete.
bool Look_At_Next_Line(Refinement_Model::Refinement_Job& job, std::string& line, int pattern, std::string_view what) {
    const runtime::Io_Result r = [&] {
        const Listing_Held held(job);
        return Read_Own_Line(job, line, false);
    }();
    if (r.ok()) return true;
    const int next = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number + 1;
    Set_RCF_Error(RCF_Reader_Error, {std::string(r.end_of_file() ? " Unexpected end of file" : " Read error") +
                                         " before the " + std::string(what) + " of pattern# " + std::to_string(pattern),
                                     " => Please check your input file at line: " + std::to_string(next) + " !"});
    return false;
}

void Consume_Line(Refinement_Model::Refinement_Job& job, const std::string& line) {
    LTMD_Text_Utilities::Advance_FindFMT_Line_Count(1);
    List_Own_Line(job, line);
}

// How many numbers a line opens with, counted up to `limit`, each scanned as FindFMT scans a
// real field; the count ends at the first item that is not a number. FindFMT's error code is
// left as it was.
int Leading_Number_Count(std::string line, int limit) {
    constexpr int Real_Field_Code = -2;
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    const int code = state.FindFMT_Error_Code;
    const int length = int(LTMD_Text_Utilities::Trim_Right(line).size());
    int position = 0;
    int count = 0;
    while (count < limit && position < length) {
        int columns = 0;
        LTMD_Text_Utilities::Scan_Numeric_Field(Real_Field_Code, line, length, position, columns);
        if (state.FindFMT_Error_Code != 0 || columns == 0) break;
        ++count;
    }
    state.FindFMT_Error_Code = code;
    return count;
}

// The coefficient groups of the Fourier and Chebychev backgrounds after the first end at the
// first line with "!" in column 1, which is consumed: a group is present while the next line
// that is neither blank nor a "#" line (both passed over, as FindFMT passes over them) does
// not begin with "!". Once the series has ended, no later group is looked for: the comment of
// the next pattern or phase ends a series of six or twelve coefficients as a group of its own
// would, and the line after it is not taken for coefficients.
// A line of seven numbers or more ends the series too and is given back: a group opens with a
// line of six coefficients, and the next pattern's first line holds seven (time of flight,
// energy) or nine, so a file without a comment line between a series and the next pattern
// is read as it is laid out.
bool Optional_Group_Present(Refinement_Model::Refinement_Job& job, int pattern, bool& present) {
    constexpr int Coefficients_Per_Line = 6;
    std::string line;
    for (;;) {
        if (!Look_At_Next_Line(job, line, pattern, "background coefficients")) return false;
        if (!LTMD_Text_Utilities::Trim_Right(line).empty() && line.front() != '#') break;
        Consume_Line(job, line);
    }
    present = line.front() != '!' && Leading_Number_Count(line, Coefficients_Per_Line + 1) <= Coefficients_Per_Line;
    if (present || line.front() != '!')
        Give_Back_Line(false);
    else
        Consume_Line(job, line);
    return true;
}

// Adds the line that names the background series to the messages of a line that could not
// be read, before their last line, which names the line read; an end of the file gets its
// own one message later, and a full list is left as it is.
void Name_Series_In_Error(const std::string& text) {
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    const int n = state.FindFMT_Message_Count;
    if (state.FindFMT_Error_Code == -1 || n >= LTMD_Text_Utilities::FindFMT_Max_Messages) return;
    if (n >= 1 && state.FindFMT_Message_Lines[std::size_t(n - 1)].starts_with(" => Please check")) {
        const std::string check = state.FindFMT_Message_Lines[std::size_t(n - 1)];
        state.FindFMT_Message_Count = n - 1;
        Append_RCF_Error_Lines({text, check});
    } else {
        Append_RCF_Error_Lines({text});
    }
}

// The groups of six values and six codes of a series background from place `first` on, the
// first `required` of them always, the others up to `groups` while the series goes on. A line
// of a later group that cannot be read is named as part of the pattern's background series,
// with the line the series begins at: where no comment line ends a short series, the line
// after it (the phase's name after the last pattern) is read as coefficients and is the cause.
bool Read_Coefficient_Groups(Refinement_Model::Refinement_Job& job, Pattern_Record& pat, int pattern, int first,
                             int required, int groups) {
    int series_line = 0;
    for (int g = 0; g < groups; ++g) {
        if (g >= required) {
            bool present = false;
            if (!Optional_Group_Present(job, pattern, present)) return false;
            if (!present) return true;
        }
        const int place = first + 6 * g;
        const bool values_read = Read_Numbers(job, "ffffff", Places(pat.Pattern_Value, place, 6));
        if (values_read && g == 0) series_line = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
        if (!values_read || !Read_Numbers(job, "ffffff", Places(pat.Pattern_Code, place, 6))) {
            if (g >= required)
                Name_Series_In_Error(" => Read as background coefficients " + std::to_string(6 * g + 1) + "-" +
                                     std::to_string(6 * g + 6) + " of pattern# " + Right_Aligned(pattern, 2) +
                                     ", whose series begins at line " + Right_Aligned(series_line, 6));
            return false;
        }
    }
    return true;
}

// "back_" followed by a positive integer n frees (VARY) or fixes (FIX) the codes of the
// first n background places. The places end at 300, so n may not pass 287.
bool Apply_Back_Keyword(Pattern_Record& pat, int pattern, const std::string& line, bool vary) {
    const std::size_t at = line.find("back_");
    if (at == std::string::npos) return true;
    int n = 0;
    if (!runtime::Read_List(std::string_view(line).substr(at + 5), n).ok() || n <= 0) return true;
    constexpr int Max_Back_Places = Refinement_Model::Pattern_Parameter_Slots - Background_First_Place + 1;
    if (n > Max_Back_Places) {
        // The keyword sits in the pattern's VARY or FIX line, read with the instrument lines.
        const std::string kind = vary ? "VARY" : "FIX";
        Set_RCF_Error(RCF_Reader_Error,
                      {" The keyword back_" + std::to_string(n) + " names more than " +
                           std::to_string(Max_Back_Places) + " background places",
                       " => Please check the " + kind + " line of pattern# " + std::to_string(pattern) + " !"});
        return false;
    }
    for (float& code : Places(pat.Pattern_Code, Background_First_Place, n)) {
        if (vary)
            Free_Code(code);
        else
            code = 0.0f;
    }
    return true;
}

// Background coefficients by the model that Nba and its sign choose. True when the model is
// one of the polynomial or series forms whose places the "back_" keywords address.
bool Read_Background_Coefficients(Refinement_Model::Refinement_Job& job, Pattern_Record& pat, int pattern, bool& series) {
    const int n = pat.Nba;
    const bool negative = pat.Nba_Sign < 0;
    series = false;
    if (n == 0) {
        series = true;
        return Read_Values_And_Codes(job, pat, 14, 6);
    }
    if (negative && n == 1) {  // Debye-like + polynomial
        series = true;
        if (!Read_Values_And_Codes(job, pat, 14, 6) || !Read_Values_And_Codes(job, pat, 26, 6)) return false;
        if (!Read_Numbers(job, "ffffff", Places(pat.Pattern_Value, 32, 6))) return false;
        for (float& v : Places(pat.Pattern_Value, 32, 6))
            if (v < 1.0e-5f) v = 1.0f;
        return Read_Numbers(job, "ffffff", Places(pat.Pattern_Code, 32, 6));
    }
    if (negative && (n == 3 || n == 4 || n == 5)) {
        series = true;
        // -3: twelve coefficients; -4 and -5: up to 18 and 24, six at least
        return n == 3 ? Read_Coefficient_Groups(job, pat, pattern, 14, 2, 2)
                      : Read_Coefficient_Groups(job, pat, pattern, 14, 1, n == 4 ? 3 : 4);
    }
    if (!negative && n == 1) {  // background file scaled by four coefficients
        if (!Read_Values_And_Codes(job, pat, 14, 4)) return false;
        float& scale = pat.Pattern_Value[13];
        if (scale < 1.0e-10f) scale = 1.0f;
        return true;
    }
    if (negative && n == 2) return Read_Numbers(job, "f", pat.Background_Filter_Window);
    return true;  // background points: their heights came with the point list
}

// Time-of-flight and energy patterns: effective constants, the bank angle, and the
// thermal-neutron line of profile 10.
bool Read_Time_Of_Flight_Terms(Refinement_Model::Refinement_Job& job, Pattern_Record& pat) {
    float* value = pat.Pattern_Value.data();
    float* code = pat.Pattern_Code.data();
    pat.Dtt1_Effective = value[1] + pat.Dtt1_i;
    pat.Dtt2_Effective = value[2] + pat.Dtt2_i;
    if (pat.Res == 1 || pat.Res == 5 || pat.Res == 6) value[8] = pat.TwoThetaBank;
    // A bank value above 2 is an angle 2theta; otherwise it already is 2 sin(theta).
    const float t = value[8];
    if (t > 2.0f) {
        pat.Detector_2Theta = t;
        value[8] = 2.0f * LTMD_Numerics::Sine_Deg_Single(t * 0.5f);
    } else {
        pat.Detector_2Theta = 2.0f * LTMD_Numerics::Arcsin_Deg_Single(t * 0.5f);
    }
    code[8] = 0.0f;  // the bank angle is never refined
    // Energy-dispersive constant from the bank angle: E d sin(theta) = hc/2, hc = 12.398419 keV A.
    if (pat.Uni == 2 && pat.Res == 0 && pat.Dtt1_Effective <= 1.0e-6f && value[8] >= 0.001f) {
        pat.Dtt1_Effective = 12.398419f / value[8];
        value[1] = pat.Dtt1_Effective;
    }
    if (pat.Npr == 10) {
        if (!Read_Numbers(job, "fffff", Places(pat.Pattern_Value, 4, 5)) ||
            !Read_Numbers(job, "fffff", Places(pat.Pattern_Code, 4, 5)))
            return false;
        Apply_Vary(pat, {{"Zt", 4}, {"dtt1t", 5}, {"dtt2t", 6}, {"xcross", 7}, {"width", 8}});
        Apply_Fix(pat, {{"Zt", 4}, {"dtt1t", 5}, {"dtt2t", 6}, {"xcross", 7}, {"width", 8}});
        pat.Dtt1t_Effective = value[4] + pat.Dtt1t_i;
        pat.Dtt2t_Effective = value[5] + pat.Dtt2t_i;
    }
    return true;
}

bool Read_Background_Profiles(Refinement_Model::Refinement_Job& job, Pattern_Record& pat, int pattern) {
    int count = 0;
    std::array<float, Max_Background_Profiles> coefficients{};
    if (!Read_Numbers(job, "iffffffffff", count, coefficients)) return false;
    if (count > Max_Background_Profiles) {
        Set_RCF_Error(
            RCF_Reader_Error,
            {runtime::Format("(a,i3)", " Too many profiles contributing to background of pattern# ", pattern),
             Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
        return false;
    }
    pat.N_Background_Profiles = count;
    const int n = count > 0 ? count : 0;
    for (int j = 0; j < n; ++j)
        pat.Pattern_Value[std::size_t(Profile_Coefficient_First_Place - 1 + j)] = coefficients[std::size_t(j)];
    std::array<float, Max_Background_Profiles> codes{};
    if (!Read_Numbers(job, "ffffffffff", codes)) return false;
    for (int j = 0; j < n; ++j)
        pat.Pattern_Code[std::size_t(Profile_Coefficient_First_Place - 1 + j)] = codes[std::size_t(j)];
    for (float& c : Places(pat.Pattern_Code, Profile_Coefficient_First_Place, n)) {
        if (Refinement_Model::Values_Made_Ready_For_The_Run()) {
            if (pat.Vary_Flag && Contains(pat.Vary_Line, "add_back")) Free_Code(c);
            if (pat.Fix_Flag && Contains(pat.Fix_Line, "add_back")) c = 0.0f;
        }
    }
    // The file names of the profiles follow a line holding "Codes", when given.
    std::string line;
    if (!Look_At_Next_Line(job, line, pattern, "codes of the background profiles")) return false;
    if (!Contains(line, "Codes")) {
        Give_Back_Line(false);
        return true;
    }
    Consume_Line(job, line);
    std::array<std::string, Max_Background_Profiles> words;
    if (!Read_Numbers(job, "9999999999", words)) return false;
    for (int j = 0; j < n; ++j) pat.Background_Profile_Codes[std::size_t(j)] = words[std::size_t(j)];
    return true;
}

// All global lines of one powder pattern.
bool Read_One_Pattern(Refinement_Model::Refinement_Job& job, int pattern) {
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    float* value = pat.Pattern_Value.data();
    float* code = pat.Pattern_Code.data();
    if (!Read_Numbers(job, "ffffffffi", value[0], code[0], value[1], code[1], value[2], code[2], value[8], code[8],
                      pat.MORE))
        return false;
    Apply_Vary(pat, {{"zero", 1}, {"sycos", 2}, {"dtt1", 2}, {"sysin", 3}, {"dtt2", 3}});
    Apply_Fix(pat, {{"zero", 1}, {"sycos", 2}, {"dtt1", 2}, {"sysin", 3}, {"dtt2", 3}});

    if ((pat.Uni == 1 || pat.Uni == 2) && !Read_Time_Of_Flight_Terms(job, pat)) return false;

    if (pat.MORE == 1 || pat.MORE == 3) {
        if (!Read_Numbers(job, "ffffff", value[9], code[9], value[10], code[10], value[11], code[11])) return false;
        Apply_Vary(pat, {{"P0", 10}, {"Cp", 11}, {"Tau", 12}});
        Apply_Fix(pat, {{"Microabs", 10}, {"Microabs", 11}, {"Microabs", 12}, {"P0", 10}, {"Cp", 11}, {"Tau", 12}});
    }

    for (std::string& c : pat.Background_Profile_Codes) c.clear();
    if ((pat.MORE == 2 || pat.MORE == 3) && !Read_Background_Profiles(job, pat, pattern)) return false;

    bool series = false;
    if (!Read_Background_Coefficients(job, pat, pattern, series)) return false;
    if (series) {
        if (Refinement_Model::Values_Made_Ready_For_The_Run()) {
            if (pat.Vary_Flag && !Apply_Back_Keyword(pat, pattern, pat.Vary_Line, true)) return false;
            if (pat.Fix_Flag && !Apply_Back_Keyword(pat, pattern, pat.Fix_Line, false)) return false;
        }
    }
    return true;
}

// The blocks of one phase, in file order; false when one of them failed.
bool Read_One_Phase(Refinement_Model::Refinement_Job& job, int n) {
    auto& phase = job.Phase[std::size_t(n - 1)];
    phase.Phase_Scattering_Count = 0;
    int nat = 0;
    Read_Phase_Block(job, n, nat);
    if (RCF_Failed()) return false;
    const Phase_Kind kind = Phase_Kind_Of(phase);
    if (kind != Phase_Kind::Reflection_File && (kind != Phase_Kind::Profile_Matching || phase.Nat != 0)) {
        Read_Atom_Block(job, n, nat);
        if (RCF_Failed()) return false;
    }
    Read_Phase_Profile_Block(job, n);
    if (RCF_Failed()) return false;
    Read_Soft_Constraints(job, n);
    return !RCF_Failed();
}

}  // namespace

void Read_Pattern_Global_Parameters(Refinement_Model::Refinement_Job& job) {
    // The counts come from the head of the file; the model's slots bound them.
    if (job.Job.NPATT < 0 || job.Job.NPATT > Refinement_Model::Max_Patterns || job.Job.Nph > Refinement_Model::Max_Phases) {
        Set_RCF_Error(RCF_Reader_Error,
                      {" Number of patterns (" + std::to_string(job.Job.NPATT) + ") or phases (" + std::to_string(job.Job.Nph) +
                       ") beyond the model's " + std::to_string(Refinement_Model::Max_Patterns) + " patterns and " +
                       std::to_string(Refinement_Model::Max_Phases) + " phases"});
        return;
    }
    if (!Read_Numbers(job, "i", job.Job.N_Refined_Parameters)) return;
    // Every later table of the job (codes, names, listing lines) is sized by this count: one
    // beyond what the parameter arrays hold is refused here, before any of it is written.
    if (const int limit = Parameter_Limit(job); job.Job.N_Refined_Parameters > limit) {
        Refuse_File_Value(" Too many refined parameters: " + std::to_string(job.Job.N_Refined_Parameters) +
                          ", at most MaxPARAM = " + std::to_string(limit));
        return;
    }
    // A negative count would silently leave every code of the file unrefined.
    if (job.Job.N_Refined_Parameters < 0) {
        Refuse_File_Value(" Number of refined parameters: " + std::to_string(job.Job.N_Refined_Parameters) +
                          " is negative");
        return;
    }
    const int npatt = job.Job.NPATT;
    for (int k = 0; k < npatt; ++k) {
        const int pattern_job = std::abs(job.Per_Pattern_Block[std::size_t(k)].Job);
        if (pattern_job > 1 && pattern_job != 4) {
            job.Job.N_Refined_Parameters = 0;
            break;
        }
    }

    if (job.Job.Cry == 0) {
        for (int k = 1; k <= npatt; ++k) {
            if (job.Per_Pattern_Block[std::size_t(k - 1)].Int) continue;
            if (!Read_One_Pattern(job, k)) return;
        }
    } else if (job.Job.Cry == 4) {
        job.Job.N_Refined_Parameters = 0;
        job.Job.Nre = 0;
    }

    job.Job.Restraints_Present = false;
    job.Job.Intensity_Data_Present = false;
    // Only the pattern slots that hold a count are written (the next reset skips the others).
    for (std::size_t p = 0; p < job.Per_Pattern_Block.size(); ++p)
        for (std::size_t n = 0; n < std::size_t(Refinement_Model::Max_Phases); ++n)
            if (std::as_const(job.Per_Pattern_Block)[p].Phase[n].Reflection_Count != 0)
                job.Per_Pattern_Block[p].Phase[n].Reflection_Count = 0;

    for (int n = 1; n <= job.Job.Nph; ++n)
        if (!Read_One_Phase(job, n)) return;

    Read_Closing_Blocks(job);
}

}  // namespace RCF_Reader
