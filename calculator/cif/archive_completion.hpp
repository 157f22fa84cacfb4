// The ARCHIVE.CIF job: the CIF archive of a SHELXL refinement copied into a completed CIF
// (archive_vernadin.cif, or archive_vernadin_hkl.cif when the .hkl file is embedded) with a
// framed header, the data block named after the sample, the device, absorption, SQUEEZE, author
// and text sections, the SHELXL files on request, and the loop rows in aligned columns.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Completes the archive named by KEYWORD_FLAGS.ARCHIVE_CIF, read on the given unit (the main
// routine passes 11); reads the absorption block of vernadin.cif on the CIF output unit, which
// it closes at the end. The completed file is written whole on unit 42.
void READ_AND_MODIF_ARCHIVE(int unit);

// The date of the diffraction experiment from the path of the current folder: the text after the
// last "_" of the path's last component; blank when that component holds no "_".
std::string Experiment_Date_From_Folder(std::string_view folder);

}  // namespace Calculator
