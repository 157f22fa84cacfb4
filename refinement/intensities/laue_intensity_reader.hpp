// The Laue intensity reader: the observed integrated intensities of a Laue pattern (Uni = 10)
// from the intensity files the control file lists for it, stored for one phase from the top of
// the pattern's reflection arrays downwards, with the phase's observation sums and the report
// of the data and the weighting scheme on the listing.
#pragma once

#include <array>
#include <string_view>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// Intensity files are read on this unit; their lines are cut at this many characters.
inline constexpr int Laue_File_Unit = 15;
inline constexpr int Laue_Line_Length = 200;

// Per pattern: its intensity files have been read (by the first phase that reached the
// reader). Set once and kept for the run.
inline auto& Laue_Data_Read = Refinement_Model::Process_Job.Laue_Data_Read;

// Reads the files of pattern `pattern` into the block of phase `phase` (both 1-based). When the
// files were already read for another phase, the phase gets no reflections, a line on the
// listing and the screen says so, and its sums stay cleared. A file that cannot be opened, a
// title line missing, a data line that cannot be read or holds values beyond the program's
// range (the file name and line number are given), a full pattern and a pattern without any
// reflection end the run through Show_Stop_Warning.
void Read_Laue_Intensities(Refinement_Model::Refinement_Job& job, int pattern, int phase);

// The values of one data line: h, k, l, the propagation-vector index (only when `vector`), the
// nine reals and, for a multiphase pattern, the phase code. Values are separated by blanks or
// commas; values beyond those are ignored. Returns an empty text when the line reads, else what
// is wrong with it.
struct Laue_Data_Line {
    int h = 0, k = 0, l = 0, ivk = 0;
    std::array<float, 9> c{};  // F2, sigma, 3rd, d, 5th, 6th, lambda, 8th, 9th
    float phase_code = 0.0f;
};
std::string_view Parse_Laue_Data_Line(std::string_view line, bool vector, bool multiphase, Laue_Data_Line& d);

}  // namespace Refinement_Intensities
