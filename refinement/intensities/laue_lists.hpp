// The reflection bookkeeping of Laue patterns, kept for the whole run: the reflections each
// Laue phase can give inside the patterns' sin(theta)/lambda range (built once by the
// observed-wavelength histogram step, used by the Laue intensity calculation), and the list of
// per-reflection corrections (flux, absorption, efficiency, extinction) that the intensity
// calculation fills and the Laue agreement routine writes to correction_file.inf. Both are
// members of the job (Laue_Generated_Reflections, Laue_Correction_List).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
