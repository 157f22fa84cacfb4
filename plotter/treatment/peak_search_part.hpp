// The peak search's part of the plotter's state: its settings for the run, its error pair and
// the working tables one search leaves for the next. One record, part of the program's record
// (Curvello_State); reached through Peak_Search::Search_Part().
#pragma once

#include "plotter/treatment/peak_search.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter::Peak_Search {

struct Search_State {
    // Settings of the search, kept for the whole run and edited by the search dialogs. The kind of
    // peaks (single or a K-alpha doublet) is the shared Peak_Search_Type of fit_tables.hpp.
    float peak_threshold = 0.02f;     // fraction of the largest derivative swing; also the
                                      // relative height over the background a peak needs
    float shoulder_threshold = 2.0f;  // multiple of the derivative noise a shoulder needs
    float bkg_threshold = 0.05f;      // fraction of the largest derivative change under
                                      // which a point counts as background
    int Iterations = 3;               // smoothing passes of the derivatives (0: none)

    // Error pair of the search: cleared when a search starts, set when it fails; the message is
    // held without trailing blanks and cut at Search_Message_Width characters.
    bool Search_Error = false;
    std::string Search_Message;

    Search_Work Work;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Search_State& Search_Part() { return runtime::Current_Record<Search_State>(); }

}  // namespace Plotter::Peak_Search
