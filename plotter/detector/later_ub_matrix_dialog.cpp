// Stand-in of the UB matrix dialog, whose build comes later.
#include "plotter/detector/ub_matrix_dialog.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Edit_User_UB_Matrix() { Later_Call_Box("Edit_User_UB_Matrix"); }

}  // namespace Plotter
