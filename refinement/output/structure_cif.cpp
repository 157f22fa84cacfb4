// The structure CIF file: naming and opening, the global block, the frame of the phase blocks
// and the closing lines. The file is a submission template: the refined items are filled, every
// other item is left as "?" for the user.
#include "refinement/model/job_files.hpp"
#include "refinement/output/structure_cif.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Unit shared by the two CIF writers.
constexpr int CIF_Unit = 61;

// Own_CIF compares the first line of an existing file with this text, so a change of its length or
// character would make files written earlier no longer count as the program's own.
const std::string Banner(78, '#');
// The start of the second line of every CIF file the program writes.
constexpr std::string_view Heading_Line = "###      Refinora-generated CIF output file";

}  // namespace

// The state lives in the job and is returned by reference, so the section writers, which receive
// only the job, all see the same unit, phase, atom offset and lists.
Structure_CIF_State& Structure_CIF(Refinement_Job& job) {
    return job.Structure_CIF_File;
}

namespace Structure_CIF_Lines {

// A failed write does not stop the caller: it clears Writes_Ok, and later good writes never set it
// again. Write_Structure_CIF looks at the flag once at the end, so the section writers need no
// error tests. The state's Unit must be set before the first call.
void Line(Refinement_Job& job, std::string_view text) {
    Structure_CIF_State& s = Structure_CIF(job);
    if (!runtime::Write_Line(s.Unit, text).ok()) s.Writes_Ok = false;
}

void Blank(Refinement_Job& job) { Line(job, " "); }

void Separator(Refinement_Job& job) { Line(job, "#============================================================================="); }

namespace {
// The column counts from 1 and is where the "?" goes. With column 38 the 13 characters of
// "_journal_year" are filled up to 37 and the mark lands in 38. A name of 37 characters or more
// gets one blank instead, which keeps name and value apart and moves the mark further right.
void Unfilled(Refinement_Job& job, std::string_view item, std::size_t column) {
    std::string text(item);
    if (text.size() < column - 1) text.resize(column - 1, ' ');
    else text += ' ';
    Line(job, text + "?");
}
}  // namespace

void Unfilled_Long(Refinement_Job& job, std::string_view item) { Unfilled(job, item, 38); }
void Unfilled_Short(Refinement_Job& job, std::string_view item) { Unfilled(job, item, 35); }

// In CIF a semicolon opens or closes a text field only as the first character of a line, so these
// records must not be indented or joined.
void Unfilled_Text(Refinement_Job& job, std::string_view item) {
    Line(job, item);
    Line(job, "; ?");
    Line(job, ";");
}

std::string Value_Text(float value, float su) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, text, 30);
    return text;
}

// The blanks in front matter: "#" starts a CIF comment only after white space, and without them
// the mark would become part of the value before it.
std::string Undetermined_Mark(float su) { return std::isnan(su) ? "  # s.u. not determined by the data" : ""; }

// With NaN for columns named "x" and "z" and a number for "y", the result is "  # s.u. of x, z not
// determined by the data". An empty list gives an empty text.
std::string Undetermined_Mark(const std::vector<std::pair<std::string_view, float>>& columns) {
    std::string names;
    for (const auto& [name, su] : columns)
        if (std::isnan(su)) names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? names : "  # s.u. of " + names + " not determined by the data";
}

std::string Adjusted(std::string_view text) { return std::string(LTMD_Text_Utilities::Trim_Blanks(text)); }

// The whole text is made lower case first, then the first letter from a to z is raised. Digits or
// signs in front of that letter stay as they are, and a text without letters comes back with only
// its trailing blanks cut.
std::string Usual_Case_Symbol(std::string_view symbol) {
    std::string text = LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Trim_Right(symbol));
    const auto letter = std::find_if(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (letter != text.end()) *letter = static_cast<char>(*letter - 'a' + 'A');
    return text;
}

}  // namespace Structure_CIF_Lines

// The call has a lasting effect, since the chosen name joins Block_Names. It must therefore run
// once per block: a second call for the same phase would find its own name taken and return a
// different one.
std::string Structure_CIF_Block_Line(Refinement_Job& job, int phase) {
    Structure_CIF_State& s = Structure_CIF(job);
    std::string name;
    // A number outside 1 .. Max_Phases leaves the name empty, so the block of a job without phases
    // becomes "phase_0".
    if (phase >= 1 && phase <= Max_Phases) name = std::string(job.Phase[std::size_t(phase - 1)].Phase_Name.substr(0, 30));
    name = std::string(LTMD_Text_Utilities::Trim_Blanks(name));
    // The ends are trimmed before the replacement, so padding around the name does not turn into
    // underscores.
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '\t', '_');
    if (name.empty()) name = "phase_" + std::to_string(phase);
    // CIF readers take block names without regard to case, so "Quartz" and "QUARTZ" would clash.
    // Both sides are compared in upper case, while the name keeps its own case in the file.
    const auto taken = [&](const std::string& candidate) {
        const std::string key = LTMD_Text_Utilities::Upper_Case_Copy(candidate);
        return std::any_of(s.Block_Names.begin(), s.Block_Names.end(),
                           [&](const std::string& n) { return LTMD_Text_Utilities::Upper_Case_Copy(n) == key; });
    };
    // If phases 1 and 2 are both "Quartz", the second becomes "Quartz_2". Were that name in use
    // already, the loop would try "Quartz_2_2", then "Quartz_2_3". It ends because the list of
    // names is finite. A phase 1 named "Global" becomes "Global_1".
    if (taken(name)) {
        const std::string base = name + "_" + std::to_string(phase);
        name = base;
        for (int k = 2; taken(name); ++k) name = base + "_" + std::to_string(k);
    }
    // Recorded before the line is padded, so that the blanks which fill it to 35 columns do not
    // enter later comparisons.
    s.Block_Names.push_back(name);
    std::string line = "data_" + name;
    if (line.size() < 35) line.resize(35, ' ');
    return line;
}

namespace {

using namespace Structure_CIF_Lines;

// The first two records are what Own_CIF looks for in an existing file, so they must stay first
// and keep the start of their wording. Everything here is a comment to a CIF reader, since no data
// block is open yet.
void Write_Heading(Refinement_Job& job) {
    Line(job, Banner);
    Line(job, std::string(Heading_Line) + "  (version: May 2011)           ###");
    Line(job, "###      Template of CIF submission form for structure report              ###");
    Line(job, Banner);
    Blank(job);
    Line(job, "# This file has been generated using Refinora.2k taking one example of ");
    Line(job, "# structure report provided by Acta Cryst. It is given as a 'template' with ");
    Line(job, "# filled structural items. Many other items are left unfilled and it is the  ");
    Line(job, "# responsibility of the user to properly fill or suppress them. In principle ");
    Line(job, "# all question marks '?' should be replaced by the appropriate text or ");
    Line(job, "# numerical value depending on the kind of CIF item. ");
    Line(job, "# The items are defined in the core dictionary cif_core.dic of the IUCr (https://www.iucr.org/resources/cif)");
    Blank(job);
    Line(job, "# Please notify any error or suggestion to: ");
    Line(job, "#    ? (the maintainers of this installation of Refinora)");
    Line(job, "# Improvements will be progressively added as needed.");
    Blank(job);
}

// Opens the data_global block, to which the items of the submission and title sections belong as
// well. It must come before them, because a CIF item cannot stand outside a data block.
void Write_Processing_Summary(Refinement_Job& job) {
    Separator(job);
    Line(job, " data_global");
    Separator(job);
    Blank(job);
    Line(job, "# PROCESSING SUMMARY (IUCr Office Use Only)");
    Blank(job);
    Unfilled_Long(job, "_journal_data_validation_number");
    Blank(job);
    for (const char* item : {"_journal_date_recd_electronic", "_journal_date_to_coeditor", "_journal_date_from_coeditor",
                             "_journal_date_accepted", "_journal_date_printers_first", "_journal_date_printers_final",
                             "_journal_date_proofs_out", "_journal_date_proofs_in", "_journal_coeditor_name",
                             "_journal_coeditor_code"})
        Unfilled_Long(job, item);
    Unfilled_Text(job, "_journal_coeditor_notes");
    Unfilled_Long(job, "_journal_techeditor_code");
    Unfilled_Text(job, "_journal_techeditor_notes");
    for (const char* item : {"_journal_coden_ASTM", "_journal_name_full", "_journal_year", "_journal_volume",
                             "_journal_issue", "_journal_page_first", "_journal_page_last", "_journal_paper_category",
                             "_journal_suppl_publ_number", "_journal_suppl_publ_pages"})
        Unfilled_Long(job, item);
    Blank(job);
}

// The closing loop declares three names, so each of its rows must hold exactly three values. The
// quotes keep an explanation with blanks together as one value, and the two "#" lines between
// names and rows are skipped by a reader.
void Write_Submission_Details(Refinement_Job& job) {
    Separator(job);
    Blank(job);
    Line(job, "# 1. SUBMISSION DETAILS");
    Blank(job);
    Line(job, "_publ_contact_author_name            ?  # Name of author for correspondence");
    Line(job, "_publ_contact_author_address            # Address of author for correspondence");
    Line(job, "; ?");
    Line(job, ";");
    Unfilled_Long(job, "_publ_contact_author_email");
    Unfilled_Long(job, "_publ_contact_author_fax");
    Unfilled_Long(job, "_publ_contact_author_phone");
    Blank(job);
    Unfilled_Text(job, "_publ_contact_letter");
    Blank(job);
    Unfilled_Long(job, "_publ_requested_journal");
    Unfilled_Long(job, "_publ_requested_coeditor_name");
    Line(job, "_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO");
    Blank(job);
    Blank(job);
    Line(job, "# Definition of non standard CIF items (Reliability indices used in REFINORA) ");
    Blank(job);
    Line(job, "loop_ ");
    Line(job, "_publ_manuscript_incl_extra_item");
    Line(job, "_publ_manuscript_incl_extra_info");
    Line(job, "_publ_manuscript_incl_extra_defn");
    Line(job, "#      Name                               Explanation                 Standard?");
    Line(job, "#     ------                              -----------                 ---------");
    Line(job, " '_pd_proc_ls_prof_cR_factor'    'Prof. R-factor CORRECTED for background'   no");
    Line(job, " '_pd_proc_ls_prof_cwR_factor'   'wProf.R-factor CORRECTED for background'   no");
    Line(job, " '_pd_proc_ls_prof_cwR_expected' 'wProf.Expected CORRECTED for background'   no");
    Line(job, " '_pd_proc_ls_prof_chi2'         'Chi-square for all considered points'      no");
    Line(job, " '_pd_proc_ls_prof_echi2'        'Chi-2 for points with Bragg contribution'  no");
}

// The title between quotes: characters 5 to 150 of a job title that begins with the word
// "COMM", otherwise the whole title (150 characters), in a job of any number of patterns.
std::string Title_Line(const Refinement_Job& job) {
    const std::string& title = job.Job.Title;
    const bool whole = !Title_Begins_With_Comm(title);
    // The length is tested before the cut because substr throws when its start lies beyond the
    // end. A title of four characters gives an empty text, and the line is then "; ''".
    std::string text = whole ? title.substr(0, 150) : (title.size() > 4 ? title.substr(4, 146) : std::string());
    return "; '" + std::string(Trim_Right(text)) + "'";
}

// The line from Title_Line begins with the semicolon that opens the text field, and the bare ";"
// after it closes the field. Nothing may be written between them unless it is meant as part of the
// title.
void Write_Title_And_Text(Refinement_Job& job) {
    Separator(job);
    Blank(job);
    Line(job, "# 3. TITLE AND AUTHOR LIST");
    Blank(job);
    Line(job, "_publ_section_title");
    Line(job, Title_Line(job));
    Line(job, ";");
    Line(job, "_publ_section_title_footnote");
    Line(job, ";");
    Line(job, ";");
    Blank(job);
    Line(job, "# The loop structure below should contain the names and addresses of all ");
    Line(job, "# authors, in the required order of publication. Repeat as necessary.");
    Blank(job);
    Line(job, "loop_");
    Line(job, "    _publ_author_name");
    Line(job, "    _publ_author_footnote");
    Line(job, "    _publ_author_address");
    Line(job, "?                                   #<--'Last name, first name' ");
    Line(job, "; ?");
    Line(job, ";");
    Line(job, "; ?");
    Line(job, ";");
    Blank(job);
    Separator(job);
    Blank(job);
    Line(job, "# 4. TEXT");
    Blank(job);
    Line(job, "_publ_section_synopsis");
    Line(job, ";  ?");
    Line(job, ";");
    Line(job, "_publ_section_abstract");
    Line(job, "; ?");
    Line(job, ";          ");
    Unfilled_Text(job, "_publ_section_comment");
    Line(job, "_publ_section_exptl_prep      # Details of the preparation of the sample(s)");
    Line(job, "                              # should be given here. ");
    Line(job, "; ?");
    Line(job, ";");
    Unfilled_Text(job, "_publ_section_exptl_refinement");
    Unfilled_Text(job, "_publ_section_references");
    Unfilled_Text(job, "_publ_section_figure_captions");
    Unfilled_Text(job, "_publ_section_acknowledgements");
    Blank(job);
    Separator(job);
    Blank(job);
    Separator(job);
    Line(job, "# If more than one structure is reported, the remaining sections should be ");
    Line(job, "# completed per structure. For each data set, replace the '?' in the");
    Line(job, "# data_? line below by a unique identifier.");
}

// Written after the last phase block. Every record with text begins with "#", so the odd
// characters, quotes and semicolons among them are never read as CIF syntax.
void Write_Character_Set_Lines(Refinement_Job& job) {
    Blank(job);
    Line(job, "# The following lines are used to test the character set of files sent by     ");
    Line(job, "# network email or other means. They are not part of the CIF data set.        ");
    Line(job, "# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              ");
    Line(job, "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
}

// The section writers receive no phase number: they read Phase and Atom_Offset from the state,
// which must be set for this phase beforehand. The block line has to come first, as it ends the
// block before and gives the items below their owner.
void Write_Phase_Block(Refinement_Job& job, int phase) {
    Blank(job);
    Line(job, Structure_CIF_Block_Line(job, phase));
    Write_Structure_CIF_Crystal_Data(job);
    Write_Structure_CIF_Experiment_Data(job);
    Write_Structure_CIF_Sites(job);
}

// The unit of the file: a unit that holds the named file already is closed (the file is
// created anew), and so is whatever else holds unit 61.
void Release_Units(const std::string& name) {
    // The program's standard output unit is left alone even if its connected name matches. Every
    // other unit is looked at, since more than one could hold the name.
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit) {
        if (unit == runtime::Output_Unit) continue;
        const auto connected = runtime::Connected_Name(unit);
        if (connected && *connected == name) runtime::Close(unit);
    }
    runtime::Close(CIF_Unit);
}

}  // namespace

namespace {

// The program's own CIF begins with its banner and heading lines.
bool Own_CIF(std::span<const std::string> head) { return head[0] == Banner && head[1].starts_with(Heading_Line); }

}  // namespace

// Runs the whole job: resets the state, frees the units, opens the file, writes the sections in
// order and commits. Failure to open or write is reported by a screen message, and there is no
// return value for the caller to test.
void Write_Structure_CIF(Refinement_Job& job, const std::string& file_name, int number_of_phases, int pattern) {
    Structure_CIF_State& s = Structure_CIF(job);
    // Clears what an earlier call left behind. Old block names would force needless suffixes,
    // species already marked would be missing from the atom type loops, and an old write failure
    // would block the commit.
    s = Structure_CIF_State{};
    // Pattern numbers count from 1. The clamp keeps the index below, and those of the section
    // writers that use this number, inside the array.
    s.Pattern = std::clamp(pattern, 1, Max_Patterns);
    const Pattern_Record& pr = job.Per_Pattern_Block[std::size_t(s.Pattern - 1)];
    s.Powder = job.Job.Cry == 0 && !pr.Int;
    // Reserves the name of the data_global block, so that no phase can take it.
    s.Block_Names.push_back("global");

    Release_Units(file_name);
    // A false answer ends the call before the new file is opened. Own_CIF looks at two lines of
    // the head, in step with the 2 passed here.
    if (!Keep_Users_File(file_name, "the CIF file", 2, Own_CIF)) return;
    // Written whole: a failure leaves any earlier file of that name as it was.
    runtime::Whole_File file;
    if (!file.Open(file_name, runtime::Form::Formatted, CIF_Unit)) {
        Write_Screen_Message(" => Error opening the CIF file: " + file_name);
        return;
    }
    // Line writes to the unit in the state, so this must be set before any section is written.
    s.Unit = file.Unit();

    Write_Heading(job);
    Write_Processing_Summary(job);
    Write_Submission_Details(job);
    Write_Title_And_Text(job);

    // A job without phases still writes one block, for phase number 0.
    const int phases = std::clamp(number_of_phases, 0, Max_Phases);
    // The atoms of all phases stand one after another in a single list. With 5 and 3 atoms the
    // first phase starts at offset 0, the second at 5 and a third would start at 8. A negative
    // atom count adds nothing, and phase 0 is kept from indexing the phase array.
    int offset = 0;
    for (int p = phases == 0 ? 0 : 1; p <= phases; ++p) {
        s.Phase = p;
        s.Atom_Offset = offset;
        Write_Phase_Block(job, p);
        if (p >= 1) offset += std::max(job.Phase[std::size_t(p - 1)].Nat, 0);
    }
    Write_Character_Set_Lines(job);

    // The && keeps Commit from being called once any record has failed, so an incomplete file does
    // not replace the earlier one.
    const bool ok = s.Writes_Ok && file.Commit();
    // The unit number belongs to this file only, so the state must not go on pointing at it after
    // the call.
    s.Unit = -1;
    if (!ok) Write_Screen_Message(" => Error writing the CIF file: " + file_name);
}

}  // namespace Refinement_Output
