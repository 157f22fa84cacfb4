// Reflection selection keywords: HKL_POS, HKL_NEG and ABSENT_HKL (reflections of positive or
// negative intensity, observed reflections the space group forbids), FIND_HKL_LIST
// (reflections that obey one rule of the reflection-condition table) and LIST_EXTI (that
// table). The readings set the options and the I/sigma threshold and open the output files
// that WRITE and SUPPRESS ask for; the search actions write into them. An output name is the
// reflection file's name, folder kept, with its extension replaced by the selection's suffix.
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

// One member of the HKL_POS, HKL_NEG, ABSENT_HKL family: its switches and its file suffix.
struct Selection_Member {
    const char* name;
    bool* all;  // ABSENT_HKL only
    bool* out;
    bool* write;
    bool* flag;
    const char* suffix;
    std::string* file;  // the name of its WRITE file
};

// Numbers of these lines go to VAR(i) for field i, which holds 10: a number in a later field
// is refused.
void Read_Threshold(const Selection_Member& member, int i, std::string_view field) {
    float value = 0.0f;
    if (!Read_Real_Field(field, value)) return;  // neither an option nor a number: ignored
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (i >= static_cast<int>(K.VAR.size())) {
        WRITE_INFO("");
        WRITE_INFO("  Warning: the number in argument " + std::to_string(i + 1) + " of " + member.name +
                   " keyword is ignored (numbers are read from the first 10 arguments) ...");
        WRITE_INFO("");
        return;
    }
    K.VAR[static_cast<std::size_t>(i)] = value;
    Shared_State().SETTINGS_DATA.SEARCH_I_sig = value;
    if (member.all) *member.all = false;  // a threshold cancels an earlier ALL
}

// Closes unit 31 for the file of a new line. A WRITE asked for by an earlier line keeps its
// switch and its own file name: in a keyword file every selection runs after all the lines are
// read, and each opens its own file again then, so that none is left empty or written into
// another selection's file.
void Release_Search_Unit() { (void)runtime::Close(HKL_SEARCH_UNIT); }

void Read_Selection(const Selection_Member& member) {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (member.all) *member.all = false;
    *member.out = false;
    *member.write = false;
    for (int i = 0; i < K.NB_ARG; ++i) {
        const std::string& field = K.ARG_STRING[static_cast<std::size_t>(i)];
        if (Is_Option(field, "ALL")) {
            if (member.all) *member.all = true;
        } else if (Is_Option(field, "OUT")) {
            *member.out = true;
        } else if (Is_Option(field, "WRITE")) {
            *member.write = true;
        } else {
            Read_Threshold(member, i, field);
        }
    }
    Release_Search_Unit();
    if (*member.write) {
        *member.file = std::string(File_Stem(Shared_State().KEYWORD_FLAGS.HKL_FILE)) + member.suffix;
        // Without its file the selection is only listed: nothing is written to a closed unit.
        if (!Open_Selection_File(HKL_SEARCH_UNIT, *member.file)) *member.write = false;
    }
    *member.flag = true;
}

void Read_Hkl_Pos() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Read_Selection({"HKL_POS", nullptr, &F.POS_OUT, &F.POS_WRITE, &F.KEYWORD_HKL_POS, "_POS.hkl", &F.POS_SEARCH_FILE});
}

void Read_Hkl_Neg() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Read_Selection({"HKL_NEG", nullptr, &F.NEG_OUT, &F.NEG_WRITE, &F.KEYWORD_HKL_NEG, "_NEG.hkl", &F.NEG_SEARCH_FILE});
}

void Read_Absent_Hkl() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Read_Selection({"ABSENT_HKL", &F.ABSENT_ALL, &F.ABSENT_OUT, &F.ABSENT_WRITE, &F.KEYWORD_ABSENT_HKL,
                    "_ABSENT.hkl", &F.ABSENT_SEARCH_FILE});
}

// "_exti_5", "_exti_m12": the rule number without blanks, "m" before a complement's magnitude.
std::string Rule_Part(int rule, bool with_sign) {
    return (with_sign && rule < 0 ? "m" : "") + std::to_string(std::abs(rule));
}

void Wrong_Rule() { WRITE_INFO("... Wrong selection rule number ..."); }

void Read_Find_Hkl_List() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (K.NB_ARG == 0) {
        CHECK_ARG("0", "FIND_HKL_LIST");
        return;
    }
    // The rule: a centring letter, or a number from 1 to 33 with its sign (a complement).
    const std::string& first = K.ARG_STRING[0];
    static constexpr std::string_view letters = "ABCFI";
    const std::size_t letter = first.empty() ? std::string_view::npos : letters.find(first.front());
    if (letter != std::string_view::npos) {
        F.HKL_RULE_NUMOR = 16 + static_cast<int>(letter);
    } else {
        float number = 0.0f;
        if (!Read_Real_Field(first, number) || std::fabs(number) < 1.0f || std::fabs(number) > 33.0f) {
            Wrong_Rule();
            return;
        }
        F.HKL_RULE_NUMOR = static_cast<int>(number);  // truncated toward zero, sign kept
    }
    F.HKL_LIST_OUT = F.HKL_LIST_ALL = F.HKL_LIST_WRITE = F.HKL_LIST_SUPPRESS = false;
    for (int i = 1; i < K.NB_ARG; ++i) {
        const std::string& field = K.ARG_STRING[static_cast<std::size_t>(i)];
        if (Is_Option(field, "OUT")) F.HKL_LIST_OUT = true;
        else if (Is_Option(field, "ALL")) F.HKL_LIST_ALL = true;
        else if (Is_Option(field, "WRITE")) F.HKL_LIST_WRITE = true;
        else if (Is_Option(field, "SUPPRESS") || Is_Option(field, "REMOVE")) F.HKL_LIST_SUPPRESS = true;
        else (void)Read_Real_Field(field, Shared_State().SETTINGS_DATA.SEARCH_I_sig);
    }
    F.KEYWORD_FIND_HKL_LIST = true;

    // The output names need a reflection file with an extension; without one the selection is
    // only listed and the user is told why.
    const bool named = !File_Extension(F.HKL_FILE).empty();
    const std::string stem(File_Stem(F.HKL_FILE));
    if (F.HKL_LIST_WRITE) {
        Release_Search_Unit();
        F.HKL_LIST_WRITE = true;
        if (named) {
            F.HKL_SEARCH_FILE = stem + "_exti_" + Rule_Part(F.HKL_RULE_NUMOR, true) + ".hkl";
            if (!Open_Selection_File(HKL_SEARCH_UNIT, F.HKL_SEARCH_FILE)) F.HKL_LIST_WRITE = false;
        }
    }
    if (F.HKL_LIST_SUPPRESS) {
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
        if (named) {
            F.HKL_SUPPRESS_FILE = stem + "_suppress_exti_" + Rule_Part(F.HKL_RULE_NUMOR, false) + ".hkl";
            if (!Open_Selection_File(HKL_SUPPRESS_UNIT, F.HKL_SUPPRESS_FILE)) F.HKL_LIST_SUPPRESS = false;
        }
    }
    if (!named && (F.HKL_LIST_WRITE || F.HKL_LIST_SUPPRESS)) {
        F.HKL_LIST_WRITE = F.HKL_LIST_SUPPRESS = false;
        WRITE_INFO("");
        WRITE_INFO("  !! No reflection file named: the WRITE and SUPPRESS options of FIND_HKL_LIST write no file !!");
        WRITE_INFO("");
    }
}

void Read_List_Exti() { Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_EXTI = true; }

}  // namespace

void Register_Reflection_Selection_Keywords() {
    static const Keyword_Form forms[] = {
        {"HKL_POS", Read_Hkl_Pos},
        {"HKL_POSITIVE", Read_Hkl_Pos},
        {"POS_HKL", Read_Hkl_Pos},
        {"POSITIVE_HKL", Read_Hkl_Pos},
        {"HKL_NEG", Read_Hkl_Neg},
        {"HKL_NEGATIVE", Read_Hkl_Neg},
        {"NEG_HKL", Read_Hkl_Neg},
        {"NEGATIVE_HKL", Read_Hkl_Neg},
        {"ABSENT_HKL", Read_Absent_Hkl},
        {"HKL_ABSENT", Read_Absent_Hkl},
        {"FIND_HKL_LIST", Read_Find_Hkl_List},
        {"FIND_HKL_LST", Read_Find_Hkl_List},
        {"EXTRACT_HKL_LIST", Read_Find_Hkl_List},
        {"EXTRACT_HKL_LST", Read_Find_Hkl_List},
        {"LIST_EXTI", Read_List_Exti},
        {"LIST_EXTI_RULE", Read_List_Exti},
        {"LST_EXTI", Read_List_Exti},
        {"LST_EXTI_RULE", Read_List_Exti},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
