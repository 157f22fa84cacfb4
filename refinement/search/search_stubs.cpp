// Placeholders of the search routines that are being written: each stops with a message.
#include <cstdlib>
#include <string>

#include "refinement/model/screen_messages.hpp"
#include "refinement/search/annealing_files.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_parameters.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "refinement/search/simulated_annealing.hpp"

namespace Refinement_Search {
namespace {
[[noreturn]] void Not_Available(const char* name) {
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    std::abort();
}
}  // namespace
// simulated_annealing
void Simulated_Annealing_Search(int, int) { Not_Available("Simulated_Annealing_Search"); }
// annealing_files
void Write_Annealing_Structure_File(int) { Not_Available("Write_Annealing_Structure_File"); }
void List_Atom_Orbits(int, int, int) { Not_Available("List_Atom_Orbits"); }
void Write_Annealing_Magnetic_Atoms(int, int, int) { Not_Available("Write_Annealing_Magnetic_Atoms"); }
}  // namespace Refinement_Search
