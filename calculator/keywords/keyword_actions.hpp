// The actions of the executors that the calculator's higher groups provide (geometry, symmetry,
// readers, CIF, reflections, structure factors, element data, exports, reports, documentation).
// A higher group installs its routines at start-up; an action not installed says that it is not
// available in this build. Members are function pointers named after the routine they stand for.
#pragma once

#include <string>
#include <string_view>

#include "calculator/shared/services.hpp"
#include "library/maths/arrays.hpp"

namespace Calculator {

struct Keyword_Actions {
    // -- one block per executor; keep each action once --
    // (prompt executor, first table)

    // (prompt executor, second table)

    // (file-mode executor and input-file step)

    // (keyword readings)
    // Sets KEYWORD_FLAGS.MATRIX_DETERMINANT and MATRIX_IS_INTEGER from a matrix the matrix
    // keywords read; they print the determinant after it.
    void (*CHECK_MATRICE)(const LTMD::Mat3<float>& matrix) = nullptr;

};
inline Keyword_Actions ACTIONS;

// Runs an action, or reports that it is not available.
template <class F, class... A>
void Run_Action(F* action, std::string_view name, A&&... arguments) {
    if (action)
        action(std::forward<A>(arguments)...);
    else
        Report_Not_Available(name);
}

}  // namespace Calculator
