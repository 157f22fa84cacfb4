// Angle, vector-angle and centroid keywords: ANG (the angle at an atom, or between two bonds),
// DIR_ANG and REC_ANG (the angle between two vectors of direct or reciprocal space) and BARY
// (the centroid of a list of atoms).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/keyword_values.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/number_fields.hpp"

namespace Calculator {

namespace {

constexpr int Label_Length = 8;

std::string_view Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }

// ANG: three labels give the angle at the second atom, four the angle between bonds 1-2 and 3-4.
// A new request always replaces the previous one.
void Read_Ang() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    if (n < 2) {
        CHECK_ARG("", "ANG");
        return;
    }
    // As for the distances: a keyword file read whole may give its cell after the ANG line.
    if (!f.KEYWORD_CELL && Keyword_Line_Runs_At_Once()) {
        WRITE_INFO_FRAMED("  CELL keyword is mandatory for interatomic angle calculation");
        return;
    }
    if (n != 3 && n != 4) {
        WRITE_INFO_FRAMED("    ... uncorrect list of atoms ...");
        f.NB_ANG = 0;
        return;
    }
    f.NB_ANG = 1;
    Read_Label_With_Code(Field(1), f.ATOM1_ANG[0]);
    Read_Label_With_Code(Field(2), f.ATOM2_ANG[0]);
    Read_Label_With_Code(Field(3), f.ATOM3_ANG[0]);
    if (n == 4)
        Read_Label_With_Code(Field(4), f.ATOM4_ANG[0]);
    else
        f.ATOM4_ANG[0] = "ZZZ";
}

// DIR_ANG and REC_ANG: six components, stored even when some are missing or unreadable (those
// stay 0.0) after the warnings. A line run at once keeps its own pair; a keyword file read whole
// collects them.
void Read_Vector_Pair(std::string_view name, int& count, std::array<std::array<float, 3>, Keyword_Flags::Max_Vector_Pairs>& U1,
                      std::array<std::array<float, 3>, Keyword_Flags::Max_Vector_Pairs>& U2, bool& flag) {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (K.NB_ARG < 6) CHECK_ARG("6", name);
    // Each component is read whole, as a number or a fraction ("1/2" is 0.5); a missing or
    // unreadable component stays 0.0 and asks for the warning, the others keep their values.
    auto& V = K.VAR;
    bool read = true;
    for (int i = 0; i < 6; ++i) {
        float& v = V[static_cast<std::size_t>(i)];
        v = 0.0f;
        if (i >= K.NB_ARG || !Read_Fraction_Field(Field(i + 1), v)) {
            v = 0.0f;
            read = false;
        }
    }
    if (!read) CHECK_ARG("uncorrect", name);
    int n = 1;
    if (!Keyword_Line_Runs_At_Once()) {
        if (count >= Keyword_Flags::Max_Vector_Pairs) {
            WRITE_INFO_FRAMED("  Warning: " + std::to_string(Keyword_Flags::Max_Vector_Pairs) + " vector pairs at most for " +
                    std::string(name) + " keyword: the line is ignored ...");
            return;
        }
        n = count + 1;
    }
    count = n;
    const std::size_t p = static_cast<std::size_t>(n - 1);
    U1[p] = {V[0], V[1], V[2]};
    U2[p] = {V[3], V[4], V[5]};
    flag = true;
}

void Read_Dir_Ang() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    Read_Vector_Pair("DIR_ANG", f.NB_DIR_ANG, f.U1_DA, f.U2_DA, f.KEYWORD_DIR_ANG);
}

void Read_Rec_Ang() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    Read_Vector_Pair("REC_ANG", f.NB_REC_ANG, f.U1_RA, f.U2_RA, f.KEYWORD_REC_ANG);
}

// BARY: a list of two or more labels, or ALL for the whole atom list. Lists accumulate for the
// whole run, at the prompt as in a keyword file. The labels are kept as typed: the centroid
// matches them to the atom labels with their letter case.
void Read_Bary() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    const bool all = n == 1 && Field(1) == "ALL";
    int count = n;
    if (all) {
        if (Shared_State().ATOM_LIST_DATA.atom_count == 0) {
            WRITE_INFO("! No input atoms !");
            return;
        }
        count = Shared_State().ATOM_LIST_DATA.atom_count;
        if (count > Keyword_Flags::Max_Bary_Atoms) {
            WRITE_INFO_FRAMED("  Warning: " + std::to_string(Keyword_Flags::Max_Bary_Atoms) +
                    " atoms at most in a list of BARY keyword: the line is ignored ...");
            return;
        }
    } else if (n < 2) {
        CHECK_ARG("at least 2", "BARY");
        return;
    }
    if (f.NB_BARY >= Keyword_Flags::Max_Bary_Lists) {
        WRITE_INFO_FRAMED("  Warning: " + std::to_string(Keyword_Flags::Max_Bary_Lists) +
                " lists at most for BARY keyword: the line is ignored ...");
        return;
    }
    const std::size_t list = static_cast<std::size_t>(f.NB_BARY);
    f.NB_BARY = f.NB_BARY + 1;
    f.NB_ATOM_BARY[list] = count;
    for (int i = 0; i < count; ++i) {
        std::string& label = f.ATOM_BARY[list][static_cast<std::size_t>(i)];
        if (all)
            label = Shared_State().ATOM_LIST_DATA.ATOM_LABEL[static_cast<std::size_t>(i)];
        else
            Read_Text_Value(Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[static_cast<std::size_t>(i)], Label_Length, label);
    }
}

}  // namespace

void Register_Angle_Keywords() {
    static const Keyword_Form forms[] = {
        {"ANG", Read_Ang},          {"ANGLE", Read_Ang},
        {"DIR_ANG", Read_Dir_Ang},  {"DIRANG", Read_Dir_Ang}, {"DIRECT_ANGLE", Read_Dir_Ang},
        {"REC_ANG", Read_Rec_Ang},  {"RECANG", Read_Rec_Ang}, {"RECIPROCAL_ANGLE", Read_Rec_Ang},
        {"BARY", Read_Bary},        {"CENTROID", Read_Bary},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
