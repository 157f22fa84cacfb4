// Stand-in of the pair-distribution run, whose build comes later: it records its call and says
// it is not available.
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Load_Prf_Of_Code(std::string_view, bool& status) {
    status = true;
    Later_Call_Box("Load_Prf_Of_Code");
}

}  // namespace Plotter
