// extincto: the search of the space groups whose systematic absences the data allow.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "library/crystal/reflections_records.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "tools/extincto/reflection_input.hpp"

namespace Extincto {

// One possible group: its setting in the table of 612 settings, the absences the data confirm
// and (powder data) the number of distinct reflection positions up to the angle limit.
struct Group_Candidate {
    int setting = 0;    // 1 to 612
    int absences = 0;
    int positions = 0;
};

// The run of settings a crystal-system letter spans in the settings table, with the system's
// name in the report; first = last = 0 and an empty name for any other letter.
struct Setting_Range {
    int first = 0, last = 0;
    std::string name;
};
Setting_Range Settings_Of_System(char crystal_system);

// Judges the reflections of Conditions' kind and returns the good count. Single-crystal data:
// every reflection, the first included, is good when intensity > n_sigma * sigma. Powder data:
// the first reflection is good, reflections 2 to n-1 are good when both neighbours lie more
// than the mean FWHM of the three times fwhm_distance away, the last is not judged. Each
// judged reflection's report line goes to list_line right after its judgement.
int Judge_Reflections(Observed_Reflection_List& list, const std::function<void(const std::string&)>& list_line);

// Whether the group is possible: no good reflection that the group makes absent is stronger
// than tobs. absences counts the absent reflections that the data confirm.
bool Group_Is_Possible(const Observed_Reflection_List& list, const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                       float tobs, bool powder, int& absences);

// Distinct positions of a sorted list of sin(theta)/lambda values: 1, plus one for every
// step of at least 0.0001 between neighbours.
int Distinct_Positions(std::span<const LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> sorted, int m);

// The whole check of Conditions: reads the reflections, writes the report code + ".spg" and
// the info window's lines, and returns to the caller after every outcome; a failure is told
// in a box. Too few good reflections (fewer than 5) ends the run with its box and leaves the
// report as written so far.
void Run_Absence_Search();

}  // namespace Extincto
