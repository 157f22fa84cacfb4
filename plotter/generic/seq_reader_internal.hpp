// The parts of the .seq reader: the curve-choice dialog and the curves it asks for.
#pragma once

namespace Plotter::Seq_Reader {

// Dialog 175 on Generic_Part().Seq_Tables and the generic graphics data: true after OK, which has stored the
// choices, the plot type, the title and the legends and returns the x quantity (0: none
// checked); false after Cancel, which changes nothing.
bool Choose_Curves(int& x_quantity);

// The generic graphics data := the chosen y quantities of every kept block against the x
// quantity (the block's number in the file's order when x_quantity is 0).
void Extract_Curves(int x_quantity);

}  // namespace Plotter::Seq_Reader
