// The start values of the plotter's shared state, restored in one call.
#include "plotter/shared/reset_state.hpp"

#include "plotter/shared/plotter_state.hpp"

#include <memory>

namespace Plotter {

void Reset_Plotter_State() {
    // A new record, made on the heap: the profile store alone is too large for a temporary on
    // the stack.
    auto start = std::make_unique<Plotter_State>();
    Shared_State() = std::move(*start);
}

}  // namespace Plotter
