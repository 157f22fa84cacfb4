// Stand-ins for the Fourier input file until it is built: nothing is read, written or resolved
// and no flag changes.
#include "viewers/densitymaps/settings/fourier_input.hpp"

namespace Densmap {

void Read_Fourier_Input(int) {}
void Write_Fourier_Input() {}
void Save_Fourier_Input() {}
void Resolve_Input_File() {}

}  // namespace Densmap
