// The current structure exported as a PowderCELL cell file (.CEL) and a CaRIne cell file (.ACE),
// and the powder-pattern request of a structure file.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The PowderCELL file <structure file stem>_cif.CEL (_ins.CEL, _rcf.CEL): the cell, the atoms
// with their atomic numbers, occupancies and the space-group number. Named in CEL_FILE_NAME.
// Without a structure file read in this run it says so and writes nothing.
void CREATE_CEL_FROM_CIF();

// The CaRIne file <structure file stem>_cif.ACE (_ins.ACE, _rcf.ACE): "Cell Standard ASCII
// File" version 1, tab-separated, in ISO 8859-1. Named in ACE_FILE_NAME.
void CREATE_ACE_FROM_CIF();

// The powder pattern of the current structure over the 2theta range of the pattern settings of
// the beam pdp_beam, at the wavelength pdp_wave: sets the reflection-generation state as GEN_HKL
// with a 2theta range, OUT and PATTERN would, and runs the reflection-list command.
void CREATE_PAT_PRF();

// The name of an export file: the structure file read first among CIF, SHELX and control
// file (in that order), less the extension of its last component, then "_cif", "_ins" or
// "_rcf" and the given ending (".CEL", ".ACE"). False when no structure file was read.
bool Export_File_Name(std::string_view ending, std::string& name);

}  // namespace Calculator
