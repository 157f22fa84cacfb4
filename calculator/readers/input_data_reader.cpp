#include "calculator/readers/input_data_reader.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/atom_keywords.hpp"
#include "calculator/readers/beam_size_keywords.hpp"
#include "calculator/readers/content_keywords.hpp"
#include "calculator/readers/output_title_cell_keywords.hpp"
#include "calculator/readers/reflection_symmetry_keywords.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

using LTMD_Text_Utilities::Trim_Blanks;

// The input-data keywords in the order they are tried; the first group with an equal name runs.
struct Input_Data_Group {
    std::array<std::string_view, 8> names;
    void (*branch)(std::string_view READ_LINE);
};

const std::array<Input_Data_Group, 22>& Input_Data_Groups() {
    static const std::array<Input_Data_Group, 22> groups{{
        {{"ACTA", "CIF", "CREATE_CIF"}, LMK_ACTA},
        {{"CREATE_ACE"}, LMK_CREATE_ACE},
        {{"CREATE_CEL"}, LMK_CREATE_CEL},
        {{"CREATE_LMK"}, LMK_CREATE_LMK},
        {{"CREATE_SCN"}, LMK_CREATE_SCN},
        {{"CREATE_INS"}, LMK_CREATE_INS},
        {{"TITL", "TITLE"}, LMK_TITL},
        {{"CELL", "CELL_PARAMETERS"}, LMK_CELL},
        {{"SIZE", "CRYSTAL_SIZE"}, LMK_SIZE},
        {{"WAVE", "WAVELENGTH", "WL", "LAMBDA"}, LMK_WAVE},
        {{"BEAM", "JOBTYPE", "JOBTYP"}, LMK_BEAM},
        {{"SPGR", "SG", "SPACE_GROUP"}, LMK_SPGR},
        {{"Z", "ZUNIT", "Z_UNIT"}, LMK_ZUNIT},
        {{"SFAC"}, LMK_SFAC},
        {{"CONT"}, LMK_CONT},
        {{"CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"}, LMK_CHEM},
        {{"MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION"}, LMK_MU},
        {{"ATOM", "ATM"}, LMK_ATOM},
        {{"HKL"}, LMK_HKL},
        {{"SF_HKL", "SFAC_HKL"}, LMK_SF_HKL},
        {{"QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC", "MODULATION_VECTOR"}, LMK_QVEC},
        {{"SYMM", "SYM", "SYMMETRY_OPERATOR"}, LMK_SYMM},
    }};
    return groups;
}

// The text after the keyword word's first LONG_KW columns, left-adjusted, one leading "=" dropped.
std::string Argument_Line(std::string_view line, std::size_t LONG_KW) {
    std::string arg = LONG_KW < line.size() ? std::string(Trim_Blanks(line.substr(LONG_KW))) : std::string();
    if (!arg.empty() && arg.front() == '=') arg = std::string(Trim_Blanks(std::string_view(arg).substr(1)));
    return arg;
}

}  // namespace

bool Read_Free_Format_Items(std::string_view text, int n, std::span<std::string> items, std::size_t length) {
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), items.size());
    std::size_t pos = 0, count = 0;
    auto skip_blanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    };
    while (count < wanted) {
        skip_blanks();
        if (pos >= text.size()) return false;
        const char c = text[pos];
        if (c == '/') return true;
        if (c == ',') {  // a null value: the entry keeps what it held
            ++pos;
            ++count;
            continue;
        }
        std::string item;
        if (c == '\'' || c == '"') {
            ++pos;
            bool closed = false;
            while (pos < text.size()) {
                if (text[pos] == c) {
                    if (pos + 1 < text.size() && text[pos + 1] == c) {
                        item += c;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                item += text[pos++];
            }
            if (!closed) return false;
        } else {
            const std::size_t end = std::min(text.find_first_of(" \t,/", pos), text.size());
            item = std::string(text.substr(pos, end - pos));
            pos = end;
        }
        if (item.size() > length) item.resize(length);
        items[count++] = item;
        // One comma after the item (with blanks around it) is its separator.
        skip_blanks();
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
    return true;
}

void IDENTIFICATION_LMK_KEYWORDS_READER(std::string_view READ_LINE, std::string_view typed_line) {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    const std::string_view line = READ_LINE.substr(0, std::min<std::size_t>(READ_LINE.size(), 256));
    std::string_view typed = typed_line.substr(0, std::min<std::size_t>(typed_line.size(), 256));
    if (typed.size() != line.size()) typed = line;  // the two must have the same columns
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "identification_LMK_keywords");

    // A blank line holds no keyword: nothing happens.
    if (Trim_Blanks(line).empty()) {
        K.UNKNOWN_LMK_KEYWORD = true;
        return;
    }

    // The keyword word, and the "=" of "KEYWORD= value".
    K.INPUT_KEYWORD = Keyword_Word(line);
    // The arguments start after the keyword's columns of the left-adjusted line (and after
    // the closing quote of a quoted keyword).
    const std::size_t arguments_at = Keyword_Arguments_Column(line, K.INPUT_KEYWORD.size());
    K.ARG_LINE = Argument_Line(line, arguments_at);
    K.ARG_LINE_TYPED = Argument_Line(typed, arguments_at);
    K.ARG_LINE_QUOTED = K.ARG_LINE_TYPED;

    // The group of the keyword, if it is one of this reader's.
    const Input_Data_Group* keyword_group = nullptr;
    for (const Input_Data_Group& group : Input_Data_Groups())
        for (std::string_view name : group.names)
            if (!keyword_group && !name.empty() && name == K.INPUT_KEYWORD) keyword_group = &group;

    int fields = 0;
    NOMBRE_DE_COLONNES(K.ARG_LINE, fields);
    // A text between apostrophes (a file name with blanks) is one argument.
    if (K.ARG_LINE.find('\'') != std::string::npos) fields = Quoted_Field_Count(K.ARG_LINE);
    // Only the first 20 fields are kept (the command reader warns about the rest).
    K.NB_ARG = std::min(fields, Max_Keyword_Arguments);
    // The fields start blank: those the free-format read leaves (after a slash, a null value)
    // must not hold the text of an earlier line.
    for (std::string& arg : K.ARG_STRING) arg.clear();
    for (std::string& arg : K.ARG_STRING_TYPED) arg.clear();
    if (K.NB_ARG > 0) {
        if (!Read_Free_Format_Items(K.ARG_LINE, K.NB_ARG, K.ARG_STRING) ||
            !Read_Free_Format_Items(K.ARG_LINE_TYPED, K.NB_ARG, K.ARG_STRING_TYPED)) {
            // Only this reader's keywords are told: another keyword's line is the command
            // reader's to read, and is still echoed below.
            if (keyword_group) {
                WRITE_INFO("");
                WRITE_INFO(" ... Error reading " + K.INPUT_KEYWORD + " arguments ...");
                return;
            }
        }
        for (int i = 0; i < K.NB_ARG; ++i) {
            auto& arg = K.ARG_STRING[static_cast<std::size_t>(i)];
            arg = U_CASE(arg);
        }
    }

    // Lines typed at the prompt are kept, as typed, in vernadin.lmk: they form a keyword file.
    if (Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE && runtime::Is_Connected(ECHO_FILE_UNIT))
        (void)runtime::Write_Line(ECHO_FILE_UNIT, Trim_Blanks(typed));

    if (keyword_group) {
        keyword_group->branch(line);
        return;
    }
    K.UNKNOWN_LMK_KEYWORD = true;
}

void READ_LMK_INPUT_FILE(int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_LMK_input_file");
    int line_number = 0;
    for (std::string raw; runtime::Read_Line(unit, raw).ok();) {
        ++line_number;
        if (raw.size() > 256) raw.resize(256);
        // Left-adjusted first, so that a line of blanks and a comment is a comment line.
        const std::string left = std::string(Trim_Blanks(raw));
        std::string upper, typed;
        if (!Clean_Keyword_Line(left, upper, typed)) continue;
        // The file ends at its END line (or another end word), as it does when run line by
        // line: what follows is not read.
        if (Ends_Keyword_Input(upper)) break;
        Keyword_Line& K = Shared_State().KEYWORD_LINE;
        K.UNKNOWN_LMK_KEYWORD = false;
        K.UNKNOWN_COMMAND_KEYWORD = false;
        IDENTIFICATION_LMK_KEYWORDS(upper, typed);
        IDENTIFICATION_KEYWORDS(upper, typed);
        // A word that neither reader knows (a misspelt keyword) is told with its line, as the
        // prompt tells it, and counts against the job.
        if (K.UNKNOWN_LMK_KEYWORD && K.UNKNOWN_COMMAND_KEYWORD) {
            WRITE_INFO("");
            WRITE_INFO("  > Unknown " + Keyword_Word(upper) + " keyword (line " + std::to_string(line_number) +
                       " of the keyword file) !");
            WRITE_INFO("");
            NOTE_FAILED_KEYWORD_LINE();
        }
    }
    (void)runtime::Close(unit);
}

}  // namespace Calculator
