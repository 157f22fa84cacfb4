// Instrument, refinement-control, range, background-point, excluded-region and
// scattering-factor lines of the control file, and each pattern's VARY and FIX lines.
#pragma once

namespace RCF_Reader {

// The optional VARY line and then the optional FIX line of pattern p, right after its
// instrument line; a line that is neither is given back to the file.
void Read_Vary_Fix_Lines(int p);

// Steps of Read_RCF_Control_File after the head; each returns false when it leaves a
// reading error.
bool Read_Instrument_Lines();
bool Read_Control_And_Range_Lines();
bool Read_Background_And_Excluded_Regions();
bool Read_Scattering_Factors();

}  // namespace RCF_Reader
