// Routines of the author and text sections that the archive completion calls, held here until
// their own unit joins the build.
#pragma once

namespace Calculator {

// The author and publication section, written on the open unit.
void WRITE_CIF_AUTHOR(int unit);
// The text section (abstract, comment, literature, preparation, refinement), on the open unit.
void WRITE_CIF_TEXT(int unit);

}  // namespace Calculator
