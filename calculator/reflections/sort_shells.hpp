// One SORT or SHELL request on the loaded reflection list (or the statistics of a plain load):
// the statistics and the first plot, the sort, the experimental and expected ranges, then the
// records in range written to the request's output file (unit 12), listed, counted and plotted.
#pragma once

#include <string_view>

namespace Calculator {

// The expected range of each of the five keys, fixed by the first stage of a request.
struct Expected_Ranges {
    float MIN_STL = 0.0f, MAX_STL = 0.0f;
    float MIN_D_HKL = 0.0f, MAX_D_HKL = 0.0f;
    float MIN_THETA = 0.0f, MAX_THETA = 0.0f;
    float MIN_INTENSITY = 0.0f, MAX_INTENSITY = 0.0f;
    float MIN_CUT_OFF = 0.0f, MAX_CUT_OFF = 0.0f;
};

// index: the position of the request among the SORT or SHELL requests (1..100), 0 with
// "no_sort". INPUT_STRING: "sort_d" ... "shell_isig" or "no_sort". A reversed range typed for a
// request is asked again at the keyboard; read from a file, the request is given up with a
// message (the output file then holds no record).
void CLASSEMENT(int index, std::string_view INPUT_STRING);

// The second stage: every reflection whose key lies in the expected range goes to unit 12.
void WRITE_REQUEST_RECORDS(int index, std::string_view INPUT_STRING, const Expected_Ranges& expected);

}  // namespace Calculator
