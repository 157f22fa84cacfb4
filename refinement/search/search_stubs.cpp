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
// Must never return: the float routines below have no return statement and rely on this attribute,
// since flowing off their end would be undefined behaviour.
[[noreturn]] void Not_Available(const char* name) {
    // The leading std::string makes the + a string concatenation; two char pointers cannot be
    // added. For "Monte_Carlo_Search" the text is " Monte_Carlo_Search: not available in this
    // build".
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    // Keeps the [[noreturn]] promise should the warning call come back. abort runs no destructors
    // or atexit handlers, so buffered output may be lost.
    std::abort();
}
}  // namespace
// search_parameters
void Build_Search_References(int, int, int, int, int, Search_Reference_Lists&) { Not_Available("Build_Search_References"); }
// The int, float and bool references are left unwritten, as control does not come back to the
// caller to read them.
void Apply_Search_Parameter_Shift(int, int, int, int&, Search_Reference_Lists&, float&, bool&) {
    Not_Available("Apply_Search_Parameter_Shift");
}
void Collect_Parameter_Values(int, int, int, int) { Not_Available("Collect_Parameter_Values"); }
void Set_Parameter_By_Number(int, int, int, int, int, float) { Not_Available("Set_Parameter_By_Number"); }
// configuration_store
void Store_Configuration(int, int, int, int, int, int, float, int) { Not_Available("Store_Configuration"); }
void Set_Configuration_Parameters(int, int, int, int) { Not_Available("Set_Configuration_Parameters"); }
void Set_Random_Configuration(int, int, int, int) { Not_Available("Set_Random_Configuration"); }
// search_structure_factors
void Tabulate_Atom_Reflection_Terms(int, int, int, int, int, const std::array<std::array<float, 3>, 3>&) {
    Not_Available("Tabulate_Atom_Reflection_Terms");
}
float Search_Nuclear_Structure_Factors(int, int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    // Needs no return value because the call does not come back; a body that can finish must
    // return a float on every path.
    Not_Available("Search_Nuclear_Structure_Factors");
}
float Search_Structure_Factor_Sums(int, int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    Not_Available("Search_Structure_Factor_Sums");
}
// search_cost
void Annealing_Cost_Function(int, int, int, int, int, float, float&, std::optional<std::string_view>) {
    // The name is typed by hand, so renaming a routine means changing its string too.
    Not_Available("Annealing_Cost_Function");
}
// monte_carlo
void Monte_Carlo_Search(int) { Not_Available("Monte_Carlo_Search"); }
// solution_writer
void Write_Solution_Phase_Block(int) { Not_Available("Write_Solution_Phase_Block"); }
}  // namespace Refinement_Search
