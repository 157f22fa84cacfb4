/*
 * Forces the six working cell values and their codewords into the form the phase's Laue class
 * allows, then derives the reciprocal metric from them. Independent parameters are numbered first,
 * dependent ones then copy both value and codeword, and the cell is built last, so the metric
 * comes from constrained values. Numbering mode also changes the working cell, but stops before
 * the metric and the phase's cell record.
 */
#include "refinement/model/cell_constraints.hpp"

#include <cmath>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Model {

namespace {

// Profile slots of the cell (0-based): a, b, c, alpha, beta, gamma.
constexpr int A = 5, B = 6, C = 7, Alpha = 8, Beta = 9, Gamma = 10;

// A codeword without a parameter number (|c| < 10) that is not fixed gets the next number.
void Number_Bare_Codeword(float& code, int& counter) {
    // The part from the tens up is the parameter number: with the counter at 4, a code of 1.0
    // becomes 51.0, while 21.0 keeps its number 2.
    if (std::trunc(code / 10.0f) == 0.0f && std::fabs(code) >= 0.01f) {
        ++counter;
        code = 10.0f * float(counter) + 1.0f;
    }
}

// The unique axis of a monoclinic setting: its first letter, after one leading "-".
char Monoclinic_Axis(std::string_view setting) {
    // "-b1" gives 'b'; an empty setting gives a blank, which matches no axis in the caller.
    if (!setting.empty() && setting[0] == '-') setting.remove_prefix(1);
    return setting.empty() ? ' ' : setting[0];
}

}  // namespace

void CELL_const(Refinement_Job& job, int phase, int pattern, int* code_counter) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    auto& code = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)].Profile_Code;
    auto& cell = job.Job.Working_Cell;
    const auto set_right = [&](int slot) {
        cell[std::size_t(slot - A)] = 90.0f;
        code[std::size_t(slot)] = 0.0f;
    };
    const auto follow = [&](int slot, int from) {
        cell[std::size_t(slot - A)] = cell[std::size_t(from - A)];
        code[std::size_t(slot)] = code[std::size_t(from)];
    };

    // Must precede the switch: follow() copies the codeword of a, so b and c would otherwise take
    // it unnumbered.
    if (code_counter) Number_Bare_Codeword(code[A], *code_counter);
    switch (ph.Laue) {
        case 2:
            switch (Monoclinic_Axis(ph.Phase_Space_Group.Setting_Choice)) {
                case 'b': set_right(Alpha), set_right(Gamma); break;
                case 'c': set_right(Alpha), set_right(Beta); break;
                case 'a': set_right(Beta), set_right(Gamma); break;
                default: break;
            }
            break;
        case 3: set_right(Alpha), set_right(Beta), set_right(Gamma); break;
        case 4:
        case 5:
            follow(B, A);
            set_right(Alpha), set_right(Beta), set_right(Gamma);
            break;
        case 6:
        case 7:
            if (code_counter) Number_Bare_Codeword(code[Alpha], *code_counter);
            follow(B, A), follow(C, A);
            follow(Beta, Alpha), follow(Gamma, Alpha);
            break;
        case 8: case 9: case 10: case 11: case 12:
            follow(B, A);
            set_right(Alpha), set_right(Beta), set_right(Gamma);
            // Has to come after set_right(Gamma), which leaves 90; the codeword stays 0.
            cell[Gamma - A] = 120.0f;
            break;
        case 13:
        case 14:
            follow(B, A), follow(C, A);
            set_right(Alpha), set_right(Beta), set_right(Gamma);
            break;
        default: break;  // 1 (-1) and unknown classes: no constraint
    }
    if (code_counter) return;

    LTMD_Unit_Cell::Cell_Type built;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, built, "A");
    auto& q = job.Job.Reciprocal_Metric;
    q[0][0] = built.GR[0][0];
    q[1][1] = built.GR[1][1];
    q[2][2] = built.GR[2][2];
    // Off-diagonal terms are doubled because hk, hl and kl each occur twice in the quadratic form
    // for 1/d^2.
    q[0][1] = 2.0f * built.GR[0][1];
    q[0][2] = 2.0f * built.GR[0][2];
    q[1][2] = 2.0f * built.GR[1][2];
    // Later calls, for other patterns too, leave the stored record as it is.
    if (!ph.Cell_Stored) {
        ph.Cell = built;
        ph.Cell_Stored = true;
    }
}

}  // namespace Refinement_Model
