// Readable reports of one numor: header, frames and counts, single-crystal orientation, and the
// labelled listing of a numor read with its value names.
#pragma once

#include <optional>

#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_records.hpp"

namespace LTMD_Instrument_Data {

// Each writes lines to the unit (standard output when absent), changes nothing and sets no error.

// The header of a powder numor: texts, scan start and step, monitor, time, temperatures, field.
void Write_Powder_Numor_Info(const Powder_Numor_Record& numor, std::optional<int> unit = std::nullopt);

// The full information of a powder numor, then the counts of every frame, ten to a line (I8,
// nearest integer, halves away from zero).
void Write_Powder_Numor_Frames_Info(const Powder_Numor_Record& numor, std::optional<int> unit = std::nullopt);

// The information of a single-crystal numor with its UB matrix; the scan values carry " r.l.u."
// for a scan of type "phi" and the current instrument's angle units otherwise.
void Write_Sxtal_Hkl_Numor_Info(const Sxtal_Numor_Record& numor, std::optional<int> unit = std::nullopt);

// A commented listing of a numor read with its value names: numor (six digits), instrument and
// date, experiment name, the sample entries; for "P14" (exact case) every named value of the F
// blocks (G15.8) and the number of counts, for "P02" the flags (I6), the acquisition parameters
// (G15.4) and the first three counts (the second over 60000, the third times 0.001; only those
// the record holds). Entries with blank names are passed over except in the sample entries.
void Write_Labelled_Numor_Info(const Labelled_Numor_Record& numor, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Instrument_Data
