// The dialog in which the user types a UB matrix for the numors of the detector mode.
#pragma once

namespace Plotter {

// Shows dialog 181 and, on "OK", reads the matrix into the data set's user UB.
void Edit_User_UB_Matrix();

}  // namespace Plotter
