/*
 * Reads the opening part of the control file line by line into the job: title, header comments,
 * pattern count and weights, the flags lines, weighting coefficients, file names and output
 * switches, and at the end the optional plot request. Read_RCF_Control_File calls the steps in
 * file order, and each reader starts where the one before left the file, so a line that belongs to
 * a later step has to be given back. A reader returns false after an error is set; the steps that
 * adjust values between the readers return nothing. Those adjusting steps rewrite counts and
 * switches that later readers use to decide how many lines to take, so their place in the sequence
 * matters.
 */
#include "refinement/model/rcf_head.hpp"

#include <array>

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;
using LTMD_Text_Utilities::FindFMT_State;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// p counts from 1 and is not range-checked here, so callers keep it within 1 to NPATT.
Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

std::string number_text(int n) { return std::to_string(n); }

std::string i3(int n) { return runtime::Format("(i3)", n); }

// Zero passes: Adjust_After_Data_Files later turns it into one phase. A negative count is refused
// here because later loops and indices run over Nph.
bool phase_count_accepted(Refinement_Job& job) {
    if (job.Job.Nph >= 0 && job.Job.Nph <= Max_Phases) return true;
    Refuse_File_Value(" Number of phases (Nph): " + number_text(job.Job.Nph) + " outside 0 to " + number_text(Max_Phases));
    return false;
}

// Why a real of the head lines is refused.
constexpr const char* unfinite_text = " is no finite real (NaN, or beyond single precision)";

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Name and extension of a data-file line: split at the last "." of its file name, so that a
// point of a folder ("../data/yy.dat", "v1.2/pbso4.dat") stays in the name.
void split_data_name(std::string_view line, std::string& name, std::string& extension) {
    line = Trim_Right(line);
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(line);
    if (dot == std::string_view::npos) {
        name = std::string(Trim_Right(line));
        extension.clear();
        return;
    }
    name = std::string(Trim_Right(line.substr(0, dot)));
    // The extension keeps its point and at most six characters in all, so "yy.dat" gives "yy" and
    // ".dat", and name plus extension can be joined again without adding a point.
    extension = std::string(Trim_Right(line.substr(dot, 6)));
}

// An empty name counts as missing without asking the file system.
bool file_exists(const std::string& name) { return !name.empty() && runtime::File_Exists(name); }

}  // namespace

void Report_Missing_Line(std::string_view message) {
    const std::string where = " => Please check your input file at line: " +
                              runtime::Format("(i6)", FindFMT_State.FindFMT_Line_Number + 1) + " !";
    Set_RCF_Error(RCF_Reader_Error, {message, where});
}

void Report_Unexpected_End(std::string_view what) {
    Report_Missing_Line(" Unexpected end of the RCF file while reading " + std::string(what));
}

// Reports the end of the file itself, so a caller only has to return false. as_read receives the
// line before the blanks are trimmed, for a caller that lists it later in the form the file has.
bool Read_Shifted_Line(Refinement_Job& job, std::string& line, std::string_view what, std::string* as_read) {
    if (!Read_Own_Line(job, line).ok()) {
        Report_Unexpected_End(what);
        return false;
    }
    if (as_read) *as_read = line;
    line = std::string(Trim_Blanks(line));
    return true;
}

// Passes over comment lines and returns the first other line, trimmed; a blank line is not skipped
// and comes back as an empty name. Unlike Read_Shifted_Line it sets no message of its own at the
// end of the file: the caller knows which name was wanted and reports it.
bool Read_Name_Line(Refinement_Job& job, std::string& line, bool hash_comments) {
    for (;;) {
        if (!Read_Own_Line(job, line).ok()) return false;
        line = std::string(Trim_Blanks(line));
        if (starts_with(line, "!")) continue;
        if (hash_comments && starts_with(line, "#")) continue;
        return true;
    }
}

std::optional<int> Keyword_Number(std::string_view line, std::string_view keyword) {
    const std::size_t at = line.find(keyword);
    if (at == std::string_view::npos) return std::nullopt;
    int n = 0;
    std::vector<bool> nulls;
    const runtime::Io_Result r = runtime::Read_List_Nulls(line.substr(at + keyword.size()), nulls, n);
    // A null item in list-directed input (such as nothing before a comma) leaves n untouched, so
    // without the null test the starting 0 would pass for a number from the file.
    if (!r.ok() || nulls.empty() || nulls[0]) return std::nullopt;
    return n;
}

void Open_Debug_Listing(Refinement_Job& job, std::string_view title) {
    Close_Debug_Listing(job);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(Debug_Listing_Channel, Debug_Listing_File, options).ok()) return;
    // The unit is set only once the file is open; when the open fails it stays 0 from the close
    // above, and the reading goes on without a listing.
    job.Debug_Listing_Unit = Debug_Listing_Channel;
    runtime::Write_Line(job.Debug_Listing_Unit, title);
}

// May be called with no listing open, and twice in a row, since unit 0 stands for none.
// Open_Debug_Listing relies on this, as does the end of the reading, which comes here after
// success and failure alike.
void Close_Debug_Listing(Refinement_Job& job) {
    if (job.Debug_Listing_Unit >= 1) runtime::Close(job.Debug_Listing_Unit);
    job.Debug_Listing_Unit = 0;
}

// Decides between the two layouts. A line starting with NPATT is consumed together with the W_PAT
// line after it; any other line that is no comment is the one-pattern flags line and goes back to
// the file for Read_Global_Flags. The caller has already set one pattern, flag 1 and weight 1,
// which the one-pattern path leaves as they are.
bool Read_Title_And_Pattern_Lines(Refinement_Job& job) {
    std::string line;
    if (!Read_Own_Line(job, line).ok()) {
        Set_RCF_Error(-2, {"  Error reading the *.RCF at the first line"});
        return false;
    }
    job.Job.Title = std::string(Trim_Right(line));  // whole: a title cut short would be saved cut
    // Tested before any further line is read, so that the lines from here on can reach the
    // listing.
    if (LTMD_Text_Utilities::Lower_Case_Copy(job.Job.Title).find("print_rcf") != std::string::npos)
        Open_Debug_Listing(job, job.Job.Title);

    // Header comments, among them the reference Chi2 of the last run.
    static constexpr std::string_view chi2_key = "! Current global Chi2 (Bragg contrib.) = ";
    // The line after the comments goes to the debug listing only when it is not given back.
    std::string as_read;
    for (;;) {
        {
            const Listing_Held held(job);
            if (!Read_Shifted_Line(job, line, "the header", &as_read)) return false;
        }
        // The key is 41 characters long, so on a trimmed line that starts with it the number
        // begins at index 41. The size test makes sure that something stands there. When several
        // such lines are readable the last one wins.
        if (line.find(chi2_key) != std::string::npos && line.size() > 41) {
            // NaN, or a number beyond single precision, is no value: the line is read as unreadable.
            float chi2 = 0.0f;
            if (runtime::Read_List(std::string_view(line).substr(41), chi2).ok() && std::isfinite(chi2))
                job.Job.Reference_Chi2 = chi2;
        }
        if (!starts_with(line, "!")) break;
        List_Own_Line(job, as_read);
    }

    if (starts_with(line, "NPATT") || starts_with(line, "npatt")) {
        List_Own_Line(job, as_read);
        int npatt = 0;
        std::vector<bool> nulls;
        // Columns 6 to 15. The line holds at least the five letters of the word, so the substr
        // cannot throw even when nothing follows them.
        const std::string_view field = std::string_view(line).substr(5, 10);
        if (!runtime::Read_List_Nulls(field, nulls, npatt).ok() || nulls.empty() || nulls[0]) {
            Refuse_File_Value(" The number of patterns (NPATT) cannot be read");
            return false;
        }
        // The running build's limit: 80 patterns, 7 in the control-file editor.
        if (npatt < 1 || npatt > Build_Pattern_Limit()) {
            Refuse_File_Value(" Number of patterns (NPATT): " + number_text(npatt) + " outside 1 to " +
                              number_text(Build_Pattern_Limit()));
            return false;
        }
        job.Job.NPATT = npatt;
        // The flags follow the number of patterns wherever they start ("NPATT   2   1   0"
        // as well as the writer's "NPATT      2       1 0"): read the number and the flags
        // together from column 6 on. A line on which that finds no flag for every pattern
        // is read as before, the flags from column 15 on.
        const auto read_flags = [&](std::string_view rest, std::vector<int>& values) {
            // Succeeds only when the list gives a value for each element asked for and leaves none
            // out; a short list counts as no list at all.
            nulls.clear();
            return runtime::Read_List_Nulls(rest, nulls, values).ok() && nulls.size() == values.size() &&
                   std::find(nulls.begin(), nulls.end(), true) == nulls.end();
        };
        std::vector<int> flags(std::size_t(npatt), 1);
        std::vector<int> with_count(std::size_t(npatt) + 1, 0);
        // With "NPATT   2   1   0" three integers are read, 2, 1 and 0; the first repeats the
        // count and the flags become 1 and 0. With "NPATT   2" two integers are missing, so the
        // read from column 15 is tried next.
        bool flags_read = read_flags(std::string_view(line).substr(5), with_count) && with_count[0] == npatt;
        if (flags_read) {
            std::copy(with_count.begin() + 1, with_count.end(), flags.begin());
        } else {
            const std::string_view rest = line.size() > 14 ? std::string_view(line).substr(14) : std::string_view();
            flags_read = read_flags(rest, flags);
        }
        // A failed read may have filled part of the vector, so its contents are dropped and each
        // pattern gets flag 1.
        for (int p = 1; p <= npatt; ++p) pattern(job, p).Pattern_Flag = flags_read ? flags[std::size_t(p - 1)] : 1;

        if (!Read_Own_Line(job, line).ok()) {
            Report_Unexpected_End("the W_PAT line");
            return false;
        }
        std::vector<float> weights(std::size_t(npatt), 1.0f);
        nulls.clear();
        // The line itself is required, but its first five characters are skipped unchecked and its
        // numbers are optional. For two patterns "W_PAT 0.7 0.3" gives 0.7 and 0.3, while "W_PAT
        // 0.7" is incomplete and gives both patterns weight 1.
        const std::string_view wrest = line.size() > 5 ? std::string_view(line).substr(5) : std::string_view();
        const bool weights_read = runtime::Read_List_Nulls(wrest, nulls, weights).ok() &&
                                  nulls.size() == weights.size() &&
                                  std::find(nulls.begin(), nulls.end(), true) == nulls.end();
        // A weight that no real can hold (NaN, or beyond single precision) would make every
        // weight NaN once they are normalised.
        const auto unfinite = std::find_if(weights.begin(), weights.end(), [](float w) { return !std::isfinite(w); });
        if (weights_read && unfinite != weights.end()) {
            Refuse_File_Value(" The weight (W_PAT) of pattern " + number_text(int(unfinite - weights.begin()) + 1) +
                              unfinite_text);
            return false;
        }
        for (int p = 1; p <= npatt; ++p) pattern(job, p).W_PAT = weights_read ? weights[std::size_t(p - 1)] : 1.0f;
        if (weights_read) Note_Read_Digits(job, wrest);
        // Also for "NPATT 1": such a file keeps the multi-pattern line forms. Later readers
        // therefore test the layout and not just the number of patterns.
        job.Job.Single_Pattern_Layout = false;
        return true;
    }

    // One-pattern layout: the line is the global flags line, read again later.
    Give_Back_Line();
    // The editor never asks at the screen. Otherwise the question comes only when no data-file
    // name has been set before the reading.
    if (Process_Settings.Model_Build_Kind == Model_Build::Editor) return true;
    Pattern_Record& first = pattern(job, 1);
    if (!Trim_Right(first.Data_File_Name).empty()) return true;
    Write_Screen_Message("==> Give the name of data file (yy for yy.dat)  ");
    Write_Screen_Message("                           (yy.uxd, or yy.acq)  ");
    Write_Screen_Message("                 (<cr> =" + std::string(Trim_Blanks(job.Job.Control_File_Code)) + "): ");
    const std::string answer(Trim_Blanks(Read_Answer_Line()));
    // A bare return takes the control file's code as the name and leaves the extension empty.
    if (answer.empty()) {
        first.Data_File_Name = std::string(Trim_Blanks(job.Job.Control_File_Code));
        first.Data_File_Extension.clear();
    } else {
        split_data_name(answer, first.Data_File_Name, first.Data_File_Extension);
    }
    return true;
}

// Has to run after restore_head has put back the flags and weights the reset wiped. Weights 1 and
// 3 with both patterns refined become 0.25 and 0.75. If only the first is refined the sum is 1 and
// they stay 1 and 3, because the weights of unrefined patterns are divided too but not summed.
void Normalise_Pattern_Weights(Refinement_Job& job) {
    if (!Values_Made_Ready_For_The_Run()) return;
    // Only the refined patterns count in the sum; with none refined the weights stay as read.
    float sum = 0.0f;
    for (int p = 1; p <= job.Job.NPATT; ++p)
        if (pattern(job, p).Pattern_Flag != 0) sum += pattern(job, p).W_PAT;
    // Prevents a division by zero when no pattern is refined or the refined weights add up to 0.
    if (sum == 0.0f) return;
    for (int p = 1; p <= job.Job.NPATT; ++p) pattern(job, p).W_PAT /= sum;
}

// The one-pattern layout has all its flags on one line. The other has a general line and then one
// line for each pattern. Opt and Aut are read as integers and count as set only for the value 1.
bool Read_Global_Flags(Refinement_Job& job) {
    int opt = 0, aut = 0;
    if (job.Job.Single_Pattern_Layout && job.Job.NPATT == 1) {
        Pattern_Record& r = pattern(job, 1);
        if (!Read_Numbers(job, "iiiiiiiiiiiiiiiiiii", r.Job, r.Npr, job.Job.Nph, r.Nba, r.Nex, r.Nsc, r.Nor, job.Job.Dum, r.Iwg,
                          r.Ilo, job.Job.Ias, r.Res, r.Ste, job.Job.Nre, job.Job.Cry, r.Uni, r.Cor, opt, aut))
            return false;
        job.Flags_Line[0] = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
        // The file's values are stored before the next statements can change them;
        // keep_switches_as_read later puts beside them what the reading made of them.
        job.Job.Cry_As_Read.File = job.Job.Cry;
        r.Job_As_Read.File = r.Job;
        if (r.Uni == 10 && job.Job.Cry == 0) job.Job.Cry = 1;
        r.Job_Ilo_Switch = r.Job == 1 || r.Job == 3 || r.Ilo == 3 || r.Ilo == -2;
    } else {
        if (!Read_Numbers(job, "iiiiiii", job.Job.Nph, job.Job.Dum, job.Job.Ias, job.Job.Nre, job.Job.Cry, opt, aut)) return false;
        job.Job.Cry_As_Read.File = job.Job.Cry;
        // Checked already here so that a bad count is refused before the pattern lines are read;
        // the test after the branches is the one the one-pattern layout depends on.
        if (!phase_count_accepted(job)) return false;
        for (int p = 1; p <= job.Job.NPATT; ++p) {
            Pattern_Record& r = pattern(job, p);
            int integrated = 0;
            if (!Read_Numbers(job, "iiiiiiiiiiiiii", r.Job, r.Npr, r.Nba, r.Nex, r.Nsc, r.Nor, r.Iwg, r.Ilo, r.Res, r.Ste,
                              r.Uni, r.Cor, r.Anm, integrated))
                return false;
            // Kept for Check_Pattern_Limits, which points to this line when one of its counts is
            // too large.
            job.Flags_Line[std::size_t(p - 1)] = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
            r.Job_As_Read.File = r.Job;
            r.Int = integrated != 0;
            // Taken from Job as the file gives it. The changes Apply_Output_Overrides makes for
            // Cry 4 (0 to 2, 1 to 3, 4 to -4) would not alter the outcome of this test.
            r.Job_Ilo_Switch = r.Job == 1 || r.Job == 3 || r.Ilo == 3 || r.Ilo == -2;
        }
    }
    job.Job.Opt = opt == 1;
    job.Job.Aut = aut == 1;
    if (!phase_count_accepted(job)) return false;
    if (job.Job.Cry > 0) pattern(job, 1).Int = true;
    if (job.Job.Cry == 3) Allocate_SimAnneal_Array(job);
    return true;
}

// Only patterns with Iwg 3 look for weighting lines, and these are optional. Comments and WGHT
// lines are taken until another line turns up, which is given back for the next reader.
bool Read_Weighting_Lines(Refinement_Job& job) {
    const int last = job.Job.Single_Pattern_Layout ? 1 : job.Job.NPATT;
    std::string line;
    for (int p = 1; p <= last; ++p) {
        if (pattern(job, p).Iwg != 3) continue;
        if (job.Reflection_Arrays.WGHT.size() < std::size_t(p)) break;  // arrays not made
        Weighting_Scheme& w = job.Reflection_Arrays.WGHT[std::size_t(p - 1)];
        for (;;) {
            {
                const Listing_Held held(job);  // the line given back is not listed
                if (!Read_Own_Line(job, line).ok()) break;  // the next line of numbers reports the end
            }
            if (!(starts_with(line, "!") || starts_with(line, "WGHT") || starts_with(line, "Wght") ||
                  starts_with(line, "wght"))) {
                Give_Back_Line();
                break;
            }
            List_Own_Line(job, line);
            if (starts_with(line, "!")) continue;
            float c[6] = {};
            std::string word;
            std::vector<bool> nulls;
            const std::string_view rest = std::string_view(line).substr(4);
            // The six values decide; the word may be missing.
            runtime::Read_List_Nulls(rest, nulls, c[0], c[1], c[2], c[3], c[4], c[5], word);
            // The result of the read is ignored because a missing last word also ends the list
            // early; the null marks tell which items were there. The size is tested first, since
            // begin() + 6 needs that many elements.
            const bool read = nulls.size() == 7 && std::find(nulls.begin(), nulls.begin() + 6, true) == nulls.begin() + 6;
            if (!read) {
                // An incomplete line is no error: the scheme gets 0.1 (0.2 in the multi-pattern
                // layout), four zeros and 1/3, unrefined. "WGHT 0.05" alone therefore gives 0.1
                // and not 0.05 in a one-pattern file.
                w.Coefficient[0] = job.Job.Single_Pattern_Layout ? 0.1f : 0.2f;
                for (int i = 1; i < 5; ++i) w.Coefficient[i] = 0.0f;
                w.Coefficient[5] = 1.0f / 3.0f;
                w.Refine = false;
                continue;
            }
            for (int i = 0; i < 6; ++i) {
                if (std::isfinite(c[i])) continue;
                Refuse_File_Value(" The WGHT coefficient " + number_text(i + 1) + " of pattern " + number_text(p) +
                                  unfinite_text);
                return false;
            }
            for (int i = 0; i < 6; ++i) w.Coefficient[i] = c[i];
            Note_Read_Digits(job, rest);
            // Only the exact lower-case word switches refinement on; any other word, or none,
            // leaves the flag as it was.
            if (Trim_Blanks(word) == "refine") w.Refine = true;
        }
    }
    return true;
}

bool Read_Data_File_Names(Refinement_Job& job) {
    if (!job.Job.Single_Pattern_Layout) {
        std::string line;
        for (int p = 1; p <= job.Job.NPATT; ++p) {
            // The line is read even when a command-line name replaces it, as the next reader would
            // otherwise start on a name line.
            if (!Read_Name_Line(job, line)) {
                Report_Unexpected_End("the data-file name of pattern " + number_text(p));
                return false;
            }
            Pattern_Record& r = pattern(job, p);
            // A data file given on the command line, outside multi-pattern mode, overrides the
            // names in the file: pattern 1 keeps the one it has and the others copy it.
            if (!job.Job.Command_Line_Data_File || job.Job.Multi_Pattern_Mode) {
                if (LTMD_Text_Utilities::Extension_Point(Trim_Right(line)) != std::string::npos) {
                    split_data_name(line, r.Data_File_Name, r.Data_File_Extension);
                } else {
                    r.Data_File_Name = std::string(Trim_Right(line));
                    // A name without extension is tried with ".dat" first and falls back to
                    // ".int"; the test below then refuses it if that file is missing too.
                    r.Data_File_Extension = file_exists(r.Data_File_Name + ".dat") ? ".dat" : ".int";
                }
            } else if (p > 1) {
                r.Data_File_Name = pattern(job, 1).Data_File_Name;
                r.Data_File_Extension = pattern(job, 1).Data_File_Extension;
            }
            const std::string file = std::string(Trim_Right(r.Data_File_Name)) + std::string(Trim_Right(r.Data_File_Extension));
            if (!file_exists(file)) {
                Set_RCF_Error(RCF_Reader_Error,
                              {" The data file: " + file + " does not exist! -> Pattern#" + number_text(p)});
                return false;
            }
        }
    }
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table_When_Needed();
    return true;
}

// Has to follow Read_Data_File_Names, which needs the NPATT of the file to take a name line for
// each pattern. With Cry set one pattern remains, and as its Res is now 0 no resolution file is
// looked for.
void Adjust_After_Data_Files(Refinement_Job& job) {
    if (job.Job.Cry != 0) {
        job.Job.NPATT = 1;
        Set_In_Every_Slot(job.Per_Pattern_Block, 0, &Pattern_Record::Npr, &Pattern_Record::Nba, &Pattern_Record::Nex,
                          &Pattern_Record::Res, &Pattern_Record::Ste);
        job.Job.Dum = 0;
    }
    if (job.Job.Dum == 3)
        Set_In_Every_Slot(job.Per_Pattern_Block, 1.0f, &Pattern_Record::Dum_Factor);
    if (job.Job.Nph == 0) job.Job.Nph = 1;
}

// Only the existence of each file is tested here; Check_Pattern_Limits reads the contents.
bool Read_Resolution_File_Names(Refinement_Job& job) {
    std::string line;
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Pattern_Record& r = pattern(job, p);
        if (r.Res == 0) continue;
        if (!Read_Name_Line(job, line)) {
            Report_Missing_Line(" Error reading the name of resolution file of pattern " + number_text(p));
            return false;
        }
        r.Resolution_File_Name = std::string(Trim_Right(line));
        if (!file_exists(r.Resolution_File_Name)) {
            Set_RCF_Error(RCF_Reader_Error, {" The IRF file: " + r.Resolution_File_Name + " does not exist! -> Pattern#" +
                                                 number_text(p)});
            return false;
        }
    }
    return true;
}

bool Check_Pattern_Limits(Refinement_Job& job) {
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Pattern_Record& r = pattern(job, p);
        // The sign is moved to its own field before Nba becomes a plain count: -12 gives sign -1
        // and count 12. A second call on the same values would find 12 and set the sign to 1, so
        // this runs once for each reading.
        r.Nba_Sign = r.Nba < 0 ? -1 : 1;
        r.Nba = std::abs(r.Nba);
        if (r.Nba > Max_Background_Points) {
            Set_RCF_Error(RCF_Reader_Error, {"         Number of backg. points/pattern:" + runtime::Format("(i6)", r.Nba),
                                             " Maximum Number of backg. points/pattern:" +
                                                 runtime::Format("(i6)", Max_Background_Points),
                                             " Too many background points ", Check_Line_Text(job.Flags_Line[std::size_t(p - 1)])});
            return false;
        }
        if (r.Nex > Max_Excluded_Regions) {
            Set_RCF_Error(RCF_Reader_Error, {"          Number of excl. regions/pattern: " + runtime::Format("(i6)", r.Nex),
                                             "  Maximum number of excl. regions/pattern: " +
                                                 runtime::Format("(i6)", Max_Excluded_Regions),
                                             " Too many excluded regions ", Check_Line_Text(job.Flags_Line[std::size_t(p - 1)])});
            return false;
        }
        // Nsc keeps its sign, so the limit applies to its size.
        if (std::abs(r.Nsc) > Max_Scattering_Entries) {
            Set_RCF_Error(RCF_Reader_Error,
                          {"       Number of scattering factors/pattern:" + runtime::Format("(i6)", std::abs(r.Nsc)),
                           " Maximum number of scattering factors/pattern:" + runtime::Format("(i6)", Max_Scattering_Entries),
                           " Too many additional scattering factors in pattern#" + i3(p),
                           Check_Line_Text(job.Flags_Line[std::size_t(p - 1)])});
            return false;
        }
        if (r.Res != 0) {
            Read_Resolution_File(job, p);
            // Read_Resolution_File signals failure through Job_Error and not through a return
            // value.
            if (job.Job_Error) return false;
        }
    }
    return true;
}

namespace {

// Called straight after a pattern's switches are read, because for Ipr -2 the name stands on the
// following line. Ipr -1 takes the control file's code as the name and reads nothing; other values
// leave the name alone.
bool read_spr_name(Refinement_Job& job, int p) {
    Pattern_Record& r = pattern(job, p);
    if (r.Res != 0 && r.Ioc == 0) r.Ioc = 1;
    if (r.Ipr == -2) {
        std::string line;
        if (!Read_Name_Line(job, line)) {
            Report_Missing_Line(" Error reading the name of *.spr file of pattern " + number_text(p));
            return false;
        }
        r.Profile_Intensity_File_Name = std::string(Trim_Right(line));
    } else if (r.Ipr == -1) {
        r.Profile_Intensity_File_Name = std::string(Trim_Blanks(job.Job.Control_File_Code));
    }
    return true;
}

}  // namespace

bool Read_Output_Options(Refinement_Job& job) {
    // Adjust_After_Data_Files may have cut NPATT to 1 in a multi-pattern file, so it is the layout
    // flag that tells which line form follows.
    if (job.Job.Single_Pattern_Layout && job.Job.NPATT == 1) {
        Pattern_Record& r = pattern(job, 1);
        if (!Read_Numbers(job, "iiiiiiiiiiiiiiiii", r.Ipr, r.Ppl, r.Ioc, job.Job.Mat, job.Job.Rcf, r.Ls1, r.Ls2, r.Ls3, job.Job.NLI, r.Prf,
                          r.Ins, job.Job.Rpa, job.Job.Sym, r.Hkl, r.Fou, job.Job.Sho, r.Ana))
            return false;
        return read_spr_name(job, 1);
    }
    if (!Read_Numbers(job, "iiiiii", job.Job.Mat, job.Job.Rcf, job.Job.NLI, job.Job.Rpa, job.Job.Sym, job.Job.Sho)) return false;
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Pattern_Record& r = pattern(job, p);
        if (!Read_Numbers(job, "iiiiiiiiiii", r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls2, r.Ls3, r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana))
            return false;
        if (!read_spr_name(job, p)) return false;
    }
    return true;
}

// Must follow Read_Output_Options, whose values it overrides. A plot request acts only when it is
// 1 and no pattern draws yet; it then sets Ls2 of pattern 1 to 4.
void Apply_Output_Overrides(Refinement_Job& job, std::optional<int> plot_request) {
    if (plot_request) {
        bool drawn = false;
        // -4 draws too, and asks for the stop-request file: it is kept, not turned into 4.
        for (int p = 1; p <= job.Job.NPATT; ++p) drawn = drawn || std::abs(pattern(job, p).Ls2) == 4;
        if (!drawn && *plot_request == 1) pattern(job, 1).Ls2 = 4;
    }
    if (std::abs(job.Job.Cry) >= 2) {
        // A search or a calculation writes none of the refinement's outputs; the editor keeps
        // the switches the file gives.
        if (Values_Made_Ready_For_The_Run()) {
            using P = Pattern_Record;
            Set_In_Every_Slot(job.Per_Pattern_Block, 0, &P::Ppl, &P::Ls1, &P::Ls3, &P::Hkl, &P::Ana);
            Set_In_Every_Slot(job.Per_Pattern_Block, 1, &P::Ioc);
            job.Job.Mat = job.Job.Sho = 0;
        }
        if (job.Job.Cry == 4) {
            job.Job.Nph = 1;
            int& pattern_job = pattern(job, 1).Job;
            if (pattern_job == 0) pattern_job = 2;
            else if (pattern_job == 1) pattern_job = 3;
            else if (pattern_job == 4) pattern_job = -4;
        }
    }
    // Emptied first, so that switches kept by an earlier reading do not survive into one without a
    // command-line data file.
    job.Job.Output_Switches_Read = Output_Switches_As_Read{};
    if (job.Job.Command_Line_Data_File) {
        // The user's own output switches, which the control file written after the run gives back.
        Output_Switches_As_Read& kept = job.Job.Output_Switches_Read;
        kept.Kept = true;
        kept.Mat = job.Job.Mat;
        kept.Sym = job.Job.Sym;
        kept.Sho = job.Job.Sho;
        for (int p = 1; p <= std::clamp(job.Job.NPATT, 0, Max_Patterns); ++p) {
            const Pattern_Record& r = pattern(job, p);
            // Copied before the assignments below overwrite them. These eight are exactly the
            // pattern switches changed there, so a switch added to one list belongs in the other
            // as well.
            kept.Pattern.push_back({r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls3, r.Hkl, r.Fou, r.Ana});
        }
        if (job.Job.Rpa == -1 || job.Job.Rpa == 0) job.Job.Rpa = -2;
        job.Job.Sym = 0;
        using P = Pattern_Record;
        Set_In_Every_Slot(job.Per_Pattern_Block, 0, &P::Ipr, &P::Ppl, &P::Ls1, &P::Ls3, &P::Hkl, &P::Fou, &P::Ana);
        Set_In_Every_Slot(job.Per_Pattern_Block, 1, &P::Ioc);
        job.Job.Mat = 0;
        job.Job.Rcf = 1;
        job.Job.Sho = 1;
    }
}

// The request is optional: without the heading, or with an incomplete line after it, pattern 1 is
// plotted over its Thmin to Thmax. The search consumes lines up to the end of the file, so no
// other reader can follow it. Being void, it reports a refused pattern number only through the
// error state, which the caller tests next.
void Read_Plot_Request(Refinement_Job& job) {
    job.Job.Plot_Pattern = 1;
    job.Job.Plot_Request_Read = false;
    pattern(job, 1).Plot_Range_Low = pattern(job, 1).Thmin;
    pattern(job, 1).Plot_Range_High = pattern(job, 1).Thmax;
    std::string line;
    for (;;) {
        if (!Read_Own_Line(job, line).ok()) return;
        if (line.find("Pattern to plot") != std::string::npos) break;
    }
    if (!Read_Own_Line(job, line).ok()) return;
    float low = 0.0f, high = 0.0f;
    int which = 0;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(line, nulls, low, high, which).ok() || nulls.size() != 3 || nulls[0] || nulls[1] ||
        nulls[2])
        return;
    // A request for a pattern the job does not have is a reading error.
    if (which < 1 || which > job.Job.NPATT) {
        Refuse_File_Value(" Plot request for pattern " + number_text(which) + ": the job has " + number_text(job.Job.NPATT) +
                          " pattern(s)");
        return;
    }
    // Reached only after the whole request is accepted, so a refused one leaves the defaults in
    // place. "10 90 2" sets the range 10 to 90 on pattern 2 and makes it the plotted one.
    Note_Read_Digits(job, line);
    pattern(job, which).Plot_Range_Low = low;
    pattern(job, which).Plot_Range_High = high;
    job.Job.Plot_Pattern = which;
    job.Job.Plot_Request_Read = true;
}

// Runs after Read_Plot_Request, whose Plot_Pattern it uses, and before keep_switches_as_read,
// which records the Irf set here. In a one-pattern job without Cry, a phase with Irf 4 first
// clears Ls2, and the last lines then make it 4.
void Set_Plot_Marker(Refinement_Job& job) {
    if (!Values_Made_Ready_For_The_Run()) return;
    if (job.Job.Single_Pattern_Layout) {
        if (job.Job.Cry == 0) {
            for (int n = 1; n <= job.Job.Nph; ++n)
                if (pattern(job, 1).Phase[std::size_t(n - 1)].Irf == 4) pattern(job, 1).Ls2 = 0;
        } else {
            int& irf = pattern(job, 1).Phase[0].Irf;
            if (irf == 0) irf = 4;
        }
    }
    if (job.Job.Plot_Pattern < 1 || job.Job.Plot_Pattern > job.Job.NPATT) job.Job.Plot_Pattern = 1;
    int& ls2 = pattern(job, job.Job.Plot_Pattern).Ls2;
    if (ls2 == 0) ls2 = 4;
}

}  // namespace RCF_Reader
