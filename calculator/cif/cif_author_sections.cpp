/*
 * Appends the fixed deposition sections to a CIF that the caller has already opened on a unit,
 * each line going out through WRITE_CIF. The variable parts are read from Shared_State: the user's
 * settings for names and addresses, CIF_PARAMETER and CIF_DATA for the text section.
 * WRITE_CIF_AUTHOR begins its own data block and calls WRITE_CIF_ADDRESS twice, under two
 * different items. WRITE_CIF_TEXT writes no data block line, so its items join whichever block is
 * open on the unit at that moment.
 */
#include "calculator/cif/cif_author_sections.hpp"

#include <string>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/formula_markup.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::Dash_Line;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// A banner title: "#", 22 blanks, the title from column 24, "#" in column 78.
std::string Title_Line(std::string_view title) {
    // The "#" and the blanks fill columns 1 to 23, which leaves 54 columns for the title. The
    // resize pads a shorter title and also cuts a longer one, so the closing "#" stays under the
    // end of Dash_Line.
    std::string line = "#" + std::string(22, ' ') + std::string(title);
    line.resize(77, ' ');
    return line + "#";
}

// "family name, first name" as one CIF value: between apostrophes, or the other quote or a text
// field when the names hold an apostrophe. A name the settings do not give (blank or "?", the
// start-up value) is left out, and with neither the value is the bare "?".
std::string Author_Name() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const auto known = [](std::string_view text) {
        text = Trim_Blanks(text);
        return !text.empty() && text != "?";
    };
    const std::string family(Trim_Blanks(s.USER_name)), first(Trim_Blanks(s.USER_first_name));
    // This test has to come first: with both names missing, the next line would quote the family
    // name and turn the unknown mark "?" into an ordinary text value.
    if (!known(family) && !known(first)) return "?";
    if (!known(first)) return Cif_Lines::Quoted(family);
    if (!known(family)) return Cif_Lines::Quoted(first);
    return Cif_Lines::Quoted(family + ", " + first);
}

// A value written bare when CIF takes it so (an e-mail address), quoted when it holds blanks or
// starts like a quote, a comment, a data name or a text field; "?" when there is none.
std::string Bare_Value(std::string_view value) {
    value = Trim_Blanks(value);
    if (value.empty()) return "?";
    const bool blank = value.find_first_of(" \t") != std::string_view::npos;
    // Reading front() needs the empty check above. A lone "?" is not in this list, so a setting
    // still at its start-up value passes through as the bare unknown mark.
    const bool special_start = std::string_view("_#$'\";[]").find(value.front()) != std::string_view::npos;
    // Seven characters are enough for the longest prefix tested, "global_". CIF's reserved words
    // ignore case, so "Data_x" is lowered to "data_x" and ends up quoted.
    std::string lower(value.substr(0, 7));
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const bool reserved = lower.starts_with("data_") || lower.starts_with("save_") || lower.starts_with("loop_") ||
                          lower.starts_with("global_") || lower.starts_with("stop_");
    if (blank || special_start || reserved) return Cif_Lines::Quoted(value);
    return std::string(value);
}

// Takes the unit on each call, whereas Cif_Lines::Put has no unit and goes through the collecting
// in Put_Raw.
void Put(int unit, std::string_view text) { WRITE_CIF(unit, text); }

// Five comment lines, with a bare "#" before and after the framed title; Cif_Lines::Banner writes
// three and starts its title in another column.
void Banner(int unit, std::string_view title) {
    Put(unit, "#");
    Put(unit, Dash_Line);
    Put(unit, Title_Line(title));
    Put(unit, Dash_Line);
    Put(unit, "#");
}

}  // namespace

// Reads the settings at call time and writes straight through from top to bottom. The data block
// line must precede the items, since a CIF item belongs to the last block opened before it.
// Missing names or e-mail become "?", so those items still have a value.
void WRITE_CIF_AUTHOR(int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_author");
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Put(unit, "");
    Put(unit, Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF ? "data_global" : "data_vernadin");
    Put(unit, "");
    Banner(unit, "AUTHORS DETAILS");
    Put(unit, "#   >> Person making the deposition :");
    Put(unit, "");
    Put(unit, "");
    Put(unit, "_publ_contact_author_name          " + Author_Name());
    Put(unit, "_publ_contact_author_email          " + Bare_Value(s.USER_email));
    // The name stands alone on its line because the address follows as a text field, whose ";"
    // must be in column 1.
    Put(unit, "_publ_contact_author_address");
    WRITE_CIF_ADDRESS(unit, s.USER_address);
    Put(unit, "");
    Banner(unit, "PUBLICATION DETAILS");
    Put(unit, "#     Provide these details if the structure has been published,");
    Put(unit, "#     accepted or submitted for publication");
    Put(unit, "#");
    Put(unit, "#     The CCDC journal deposition number, eg. 182/357,");
    Put(unit, "#     should be included only if it has been assigned by the journal");
    Put(unit, "");
    // Two names are declared, so the row below must give exactly two values: the author name, then
    // the address field. A further name here needs a further value there. The _journal_name_full
    // item after the row ends the loop.
    Put(unit, "loop_");
    Put(unit, "_publ_author_name");
    Put(unit, "_publ_author_address");
    Put(unit, "");
    Put(unit, "     " + Author_Name());
    WRITE_CIF_ADDRESS(unit, s.USER_address);
    Put(unit, "");
    Put(unit, "_journal_name_full                 'private communication'");
    Put(unit, "_journal_volume                    ?");
    Put(unit, "_journal_page_first                ?");
    Put(unit, "_journal_page_last                 ?");
    Put(unit, "_journal_year                      ?");
    Put(unit, "_ccdc_journal_depnumber            ?");
    Put(unit, "");
    Put(unit, Dash_Line);
}

// Only the right end is trimmed at first; each part is trimmed as it is written. "1 Main Road,
// Town" gives two lines, "1 Main Road" and "Town", each after five blanks. The indent also keeps a
// part that starts with ";" from closing the field, as only a ";" in column 1 does that.
void WRITE_CIF_ADDRESS(int unit, std::string_view address) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_address");
    std::string_view ADDRESS_PART = Trim_Right(address);
    Put(unit, ";");
    // Cuts at the first comma left on each pass. When the comma is the last character, the
    // remainder is an empty view, and two commas in a row give a line of blanks.
    for (auto comma = ADDRESS_PART.find(','); comma != std::string_view::npos; comma = ADDRESS_PART.find(',')) {
        Put(unit, "     " + std::string(Trim_Blanks(ADDRESS_PART.substr(0, comma))));
        ADDRESS_PART = ADDRESS_PART.substr(comma + 1);
    }
    // Writes what follows the last comma, or the whole address when it holds none. An empty
    // address still gets one line of blanks between the two ";".
    Put(unit, "     " + std::string(Trim_Blanks(ADDRESS_PART)));
    Put(unit, ";");
}

void WRITE_CIF_TEXT(int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_text");
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Put(unit, "");
    Banner(unit, "TEXT");
    Put(unit, "_publ_section_abstract");
    Put(unit, ";");
    std::string moiety;
    TRANSF_MOIETY_STRING("CIF", p.chemical_formula_moiety, moiety);
    Put(unit, "The molecule of the title compound " + std::string(Trim_Right(moiety)));
    Put(unit, ";");
    // The two ";" lines open and close a field at once, so each item is present with an empty
    // text.
    for (std::string_view item : {"_publ_section_comment", "_publ_section_related_literature", "_publ_section_exptl_prep"}) {
        Put(unit, "");
        Put(unit, item);
        Put(unit, ";");
        Put(unit, ";");
    }
    Put(unit, "");
    Put(unit, "_publ_section_exptl_refinement");
    Put(unit, ";");
    Put(unit, "All non-H atoms were refined with anisotropic atomic displacement parameters.");
    // A prefix test, so any wording that begins with "mixed" counts. The comparison is
    // case-sensitive.
    if (p.refine_ls_hydrogen_treatment.starts_with("mixed")) {
        Put(unit, "Except XXX linked atoms there were introduced in the structural model");
        Put(unit, "through Fourier difference maps analysis,");
    }
    Put(unit, "H atoms were finally included in their calculated positions and treated as riding");
    Put(unit, " on their parent atom.");
    if (Shared_State().CIF_DATA.SQUEEZE_found) {
        Put(unit, "The contribution of the disordered solvents to the calculated structure factors");
        Put(unit, "was estimated following the BYPASS algorithm, implemented as the SQUEEZE option");
        Put(unit, "in PLATON. A new data set, free of solvent contribution, was then used in the");
        Put(unit, "final refinement.");
    }
    // Closes the field opened before the refinement text. Both optional passages must stay above
    // this line to be part of the same value.
    Put(unit, ";");
    Put(unit, "");
    Put(unit, "#");
    Put(unit, Dash_Line);
    Put(unit, "");
}

}  // namespace Calculator
