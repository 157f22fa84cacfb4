// Space-group information and symmetry-operator keywords: the space-group report with its
// extinction conditions and subgroups (SG_INFO, SG_EXTI, SG_SUB, SG_ALL), the operator list
// (WRITE_SYM_OP), applying an operator to the atoms (APPLY_OP), the star of the modulation
// vector (STAR_K), the site symmetry of atoms (SITE_INFO) and the Laue classes (LIST_LAUE).
// The SG switches are only set and cleared as each keyword says, so they add up over a run.
#include <algorithm>
#include <string>
#include <string_view>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_values.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

std::string_view Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }

void Read_Sg_All() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_SG_INFO = f.KEYWORD_SG_EXTI = f.KEYWORD_SG_SUB = f.SG_INFO_FULL = true;
}

void Read_Sg_Info() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_SG_INFO = true;
    f.SG_INFO_FULL = true;
    f.KEYWORD_SG_EXTI = false;
    if (Shared_State().KEYWORD_LINE.NB_ARG > 0 && Field(1) == "RED") f.SG_INFO_FULL = false;
}

void Read_Sg_Exti() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_SG_EXTI = true;
    f.KEYWORD_SG_INFO = false;
}

void Read_Sg_Sub() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_SG_SUB = true;
    f.KEYWORD_SG_INFO = false;
    f.SG_INFO_FULL = false;
}

void Read_Write_Sym_Op() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_WRITE_SYM_OP = true;
    f.WRITE_SYM_OP_SHELX = false;
    for (int i = 1; i <= Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
        if (Field(i) == "SHELX") {
            f.WRITE_SYM_OP_SHELX = true;
            break;
        }
    }
}

void Read_Apply_Op() { Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP = true; }

// STAR_K and LIST_LAUE store nothing: the prompt runs their action from the keyword word.
void Read_Nothing() {}

// SITE_INFO: atom labels or ALL, with the options RCF, MAG and RCF_MAG. Option words among
// several fields are labels too; an ALL that is not the first field is only a label.
void Read_Site_Info() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    f.KEYWORD_SITE_INFO = true;
    f.SITE_INFO_RCF = false;
    f.SITE_INFO_RCF_MAG = false;
    for (int i = 1; i <= n; ++i) {
        if (Field(i) == "RCF") f.SITE_INFO_RCF = true;
        if (Field(i) == "MAG" || Field(i) == "RCF_MAG") f.SITE_INFO_RCF_MAG = true;
    }
    if (n == 0 || Field(1) == "ALL") {
        f.SITE_INFO_ALL = true;
        return;
    }
    if (n == 1 && Field(1) == "RCF") {
        f.SITE_INFO_RCF = true;
        f.SITE_INFO_RCF_MAG = false;
        f.SITE_INFO_ALL = true;
        return;
    }
    if (n == 1 && (Field(1) == "RCF_MAG" || Field(1) == "MAG")) {
        f.SITE_INFO_RCF_MAG = true;
        f.SITE_INFO_RCF = false;
        f.SITE_INFO_ALL = true;
        return;
    }
    f.SITE_INFO_ALL = false;
    f.NB_SITE_INFO_LABEL = n;
    // Each label is kept whole: the site report compares whole labels.
    for (int i = 1; i <= n; ++i)
        Read_Text_Value(Field(i), std::max(1, static_cast<int>(Field(i).size())),
                        f.SITE_INFO_LABEL[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

void Register_Space_Group_Info_Keywords() {
    static const Keyword_Form forms[] = {
        {"SG_ALL", Read_Sg_All},
        {"SP_ALL", Read_Sg_All},
        {"SG_INFO", Read_Sg_Info},
        {"SP_INFO", Read_Sg_Info},
        {"SPACE_GROUP_INFO", Read_Sg_Info},
        {"LIST_SPACE_GROUP_INFO", Read_Sg_Info},
        {"SG_EXTI", Read_Sg_Exti},
        {"SP_EXTI", Read_Sg_Exti},
        {"SG_EXTINCTIONS", Read_Sg_Exti},
        {"SPACE_GROUP_EXTI", Read_Sg_Exti},
        {"SPACE_GROUP_EXTINCTIONS", Read_Sg_Exti},
        {"SG_SUB", Read_Sg_Sub},
        {"SG_SUBGROUP", Read_Sg_Sub},
        {"WRITE_SYM_OP", Read_Write_Sym_Op},
        {"WRITE_SYMM_OP", Read_Write_Sym_Op},
        {"WRITE_SYM", Read_Write_Sym_Op},
        {"WRITE_SYMM", Read_Write_Sym_Op},
        {"WRITE_SYMMETRY_OPERATORS", Read_Write_Sym_Op},
        {"WRITE_SYMOP", Read_Write_Sym_Op},
        {"APPLY_OP", Read_Apply_Op},
        {"APPLY_SYMMETRY_OPERATOR", Read_Apply_Op},
        {"APPLY_SYM_OP", Read_Apply_Op},
        {"APPLY_SYMOP", Read_Apply_Op},
        {"STAR_K", Read_Nothing},
        {"SITE_INFO", Read_Site_Info},
        {"LIST_SITE_INFO", Read_Site_Info},
        {"LST_LAUE", Read_Nothing},
        {"LIST_LAUE", Read_Nothing},
        {"LST_LAUE_CLASS", Read_Nothing},
        {"LIST_LAUE_CLASS", Read_Nothing},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
