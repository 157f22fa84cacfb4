// extincto: what the dialog's source files share.
#pragma once

namespace Extincto {

// Enables the powder fields (angle limit, FWHM distance and their labels) or the
// single-crystal ones (the sigma limit and its label), and disables the others.
void Enable_Format_Fields(bool powder);

}  // namespace Extincto
