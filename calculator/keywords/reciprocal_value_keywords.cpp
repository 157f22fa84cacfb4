// Reciprocal-space value keywords: STL, D_HKL, D_STAR, Q_HKL, THETA and TWO_THETA each store the
// values of their line (replacing the keyword's earlier list) for the conversion table the
// executors print.
#include <array>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

// One value list of the family: its name in the warnings, values, count and flag.
struct Value_List {
    // Text passed to the warning and error calls; it stays the same whichever spelling of the
    // keyword was typed.
    std::string_view name;
    // These pointers to members pick fields of Keyword_Flags without holding any data, so one
    // reader can serve the whole family once it has the flags object.
    std::array<float, 100> Keyword_Flags::*values;
    int Keyword_Flags::*count;
    bool Keyword_Flags::*flag;
};

// Works in two passes, parsing into a local array and then copying, so a rejected line leaves the
// stored list, its count and its flag untouched.
void Read_Values(const Value_List& list) {
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    // A bare keyword only warns; values from an earlier line stay in force.
    if (NB_ARG == 0) {
        CHECK_ARG("0", list.name);
        return;
    }
    // Every field must be a number before the list is replaced.
    std::array<float, Max_Keyword_Arguments> read{};
    // The first unreadable field ends the reading. With the fields 1.0, abc, 2.0 the loop stops at
    // i = 1, and 1.0 has reached only the local array.
    for (int i = 0; i < NB_ARG; ++i)
        if (!Read_Real_Field(Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)], read[static_cast<std::size_t>(i)])) {
            ERROR_MESSAGE(list.name);
            return;
        }
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The count marks how much of the array is current, because older entries past it are not
    // cleared. Reading 0.1 0.2 0.3 and then 0.5 leaves a count of 1 and the array starting 0.5 0.2
    // 0.3, so a user of the list must stop at the count.
    K.*list.count = NB_ARG;
    for (int i = 0; i < NB_ARG; ++i) (K.*list.values)[static_cast<std::size_t>(i)] = read[static_cast<std::size_t>(i)];
    // Raised only once the values and count are in place; nothing here lowers it again.
    K.*list.flag = true;
}

// Each descriptor must name three members of the same quantity. The member types are identical
// across the family, so the compiler would accept a mixed-up set.
constexpr Value_List STL{"STL", &Keyword_Flags::STL_VALUE, &Keyword_Flags::NB_STL_VALUE, &Keyword_Flags::KEYWORD_STL};
constexpr Value_List D_HKL{"D_HKL", &Keyword_Flags::DHKL_VALUE, &Keyword_Flags::NB_DHKL_VALUE,
                           &Keyword_Flags::KEYWORD_D_HKL};
constexpr Value_List D_STAR{"D_STAR", &Keyword_Flags::DSTAR_VALUE, &Keyword_Flags::NB_DSTAR_VALUE,
                            &Keyword_Flags::KEYWORD_D_STAR};
constexpr Value_List Q_HKL{"Q_HKL", &Keyword_Flags::QHKL_VALUE, &Keyword_Flags::NB_QHKL_VALUE,
                           &Keyword_Flags::KEYWORD_Q_HKL};
// A line typed as TH or THETA is also reported as THETA_HKL.
constexpr Value_List THETA{"THETA_HKL", &Keyword_Flags::THETA_VALUE, &Keyword_Flags::NB_THETA_VALUE,
                           &Keyword_Flags::KEYWORD_THETA};
constexpr Value_List TWO_THETA{"2THETA_HKL", &Keyword_Flags::TWO_THETA_VALUE, &Keyword_Flags::NB_TWO_THETA_VALUE,
                               &Keyword_Flags::KEYWORD_TWO_THETA};

// The form table takes functions without parameters, so each wrapper binds one descriptor to the
// shared reader.
void Read_STL() { Read_Values(STL); }
void Read_D_HKL() { Read_Values(D_HKL); }
void Read_D_STAR() { Read_Values(D_STAR); }
void Read_Q_HKL() { Read_Values(Q_HKL); }
void Read_THETA() { Read_Values(THETA); }
void Read_TWO_THETA() { Read_Values(TWO_THETA); }

}  // namespace

void Register_Reciprocal_Value_Keywords() {
    // Spellings that share a reader also share one list: TH 10 followed by THETA 20 keeps only 20.
    static const Keyword_Form forms[] = {
        {"STL", Read_STL},
        {"STL_HKL", Read_STL},
        {"SINTHETA/WAVE", Read_STL},
        {"SINTHETA/LAMBDA", Read_STL},
        {"D_HKL", Read_D_HKL},
        {"DHKL", Read_D_HKL},
        {"D_STAR", Read_D_STAR},
        {"D_STAR_HKL", Read_D_STAR},
        {"DSTAR", Read_D_STAR},
        {"DSTARHKL", Read_D_STAR},
        {"DSTAR_HKL", Read_D_STAR},
        {"Q_HKL", Read_Q_HKL},
        {"QHKL", Read_Q_HKL},
        {"THETA", Read_THETA},
        {"TH", Read_THETA},
        {"TH_HKL", Read_THETA},
        {"THETAHKL", Read_THETA},
        {"THETA_HKL", Read_THETA},
        {"2THETA", Read_TWO_THETA},
        {"2TH", Read_TWO_THETA},
        {"2TH_HKL", Read_TWO_THETA},
        {"2THETA_HKL", Read_TWO_THETA},
        {"TWO_THETA", Read_TWO_THETA},
        {"TWO_THETA_HKL", Read_TWO_THETA},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
