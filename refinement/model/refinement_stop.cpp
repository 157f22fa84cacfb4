/*
 * Shuts down a stopped program's output: it walks the whole unit range, closes the connected ones,
 * then flushes the C streams.
 */
#include "refinement/model/refinement_stop.hpp"

#include <cstdio>

#include "platform/runtime/units.hpp"

namespace Refinement_Model {

int End_Stopped_Program(const Refinement_Stop& stop) {
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (runtime::Is_Connected(unit)) runtime::Close(unit);
    std::fflush(stdout);
    std::fflush(stderr);
    return stop.Status;
}

}  // namespace Refinement_Model
