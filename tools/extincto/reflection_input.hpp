// extincto: the measured reflections of one run of the space-group check.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Extincto {

struct Observed_Reflection {
    int h = 0, k = 0, l = 0;
    float intensity = 0.0f, sigma = 0.0f;
    float two_theta = 0.0f, fwhm = 0.0f;  // degrees; zero for single-crystal data
    std::int16_t good = 0;                // 1 when the search judges it good
};

// Entries 1 to n are reflections[0 .. n-1]; the capacity is reflections.size(), and an entry
// beyond n may hold the first powder reflection past the angle limit.
struct Observed_Reflection_List {
    int n = 0;
    std::vector<Observed_Reflection> reflections;
};

// Reads the reflection file of Conditions (hkl_file, completed with ".hkl" when it names no
// extension and is no CIF file) in the layout that powder, hkl_kind and the file's CIF loop
// choose: SHELX fixed columns, free format, a CIF reflection loop with or without direction
// cosines, or integrated powder intensities (title line, count line, then the reflections up
// to the angle limit). The list is sized from the file's lines (at least 100) and filled; imax
// is the largest intensity read. create_report is called once the file is open and before its
// first line is read; when it returns false the read ends there as failed. Failures are shown
// in an error box: a missing file ("Sorry, not found the reflection file "), a file that
// cannot be opened ("Error opening the file: "), an unreadable powder count line or a powder
// file without lines ("Error reading the number of reflections in file "), fewer than 5
// powder reflections ("The number of reflections read " N " is too low!"). A line that cannot
// be read ends the list without a failure. The file opened is added to the installed inputs of
// the run (runtime::Run_Inputs), so that no output of the run replaces it.
bool Read_Observed_Reflections(Observed_Reflection_List& list, float& imax, const std::function<bool()>& create_report);

}  // namespace Extincto
