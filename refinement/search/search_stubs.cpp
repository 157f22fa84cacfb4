// Placeholders of the search routines that are being written: each stops with a message.
#include <cstdlib>
#include <string>

#include "refinement/model/screen_messages.hpp"
#include "refinement/search/annealing_files.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/monte_carlo.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_parameters.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "refinement/search/simulated_annealing.hpp"
#include "refinement/search/solution_writer.hpp"

namespace Refinement_Search {
namespace {
[[noreturn]] void Not_Available(const char* name) {
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    std::abort();
}
}  // namespace
// search_parameters
void Build_Search_References(int, int, int, int, int, Search_Reference_Lists&) { Not_Available("Build_Search_References"); }
void Apply_Search_Parameter_Shift(int, int, int, int&, Search_Reference_Lists&, float&, bool&) {
    Not_Available("Apply_Search_Parameter_Shift");
}
void Collect_Parameter_Values(int, int, int, int) { Not_Available("Collect_Parameter_Values"); }
void Set_Parameter_By_Number(int, int, int, int, int, float) { Not_Available("Set_Parameter_By_Number"); }
// configuration_store
void Store_Configuration(int, int, int, int, int, int, float, int) { Not_Available("Store_Configuration"); }
void Set_Configuration_Parameters(int, int, int, int) { Not_Available("Set_Configuration_Parameters"); }
void Set_Random_Configuration(int, int, int, int) { Not_Available("Set_Random_Configuration"); }
// simulated_annealing
void Simulated_Annealing_Search(int, int) { Not_Available("Simulated_Annealing_Search"); }
// annealing_files
void Write_Annealing_Structure_File(int) { Not_Available("Write_Annealing_Structure_File"); }
void List_Atom_Orbits(int, int, int) { Not_Available("List_Atom_Orbits"); }
void Write_Annealing_Magnetic_Atoms(int, int, int) { Not_Available("Write_Annealing_Magnetic_Atoms"); }
// monte_carlo
void Monte_Carlo_Search(int) { Not_Available("Monte_Carlo_Search"); }
// solution_writer
void Write_Solution_Phase_Block(int) { Not_Available("Write_Solution_Phase_Block"); }
}  // namespace Refinement_Search
