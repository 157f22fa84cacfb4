// The job's clock, date and random seed in their console form: the elapsed-time report at
// the end of a job, the date and time of the job banner and file headers, and the seeding of
// the random-number generator for the routines that draw random numbers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include "refinement/model/cycle_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Where the clock reads the current local date and time: the process's Job_Clock_Source
// (refinement_job.hpp); its run-time count: the process's Job_Elapsed_Source, milliseconds of
// a monotonic clock. Empty: the system clocks. Tests install clocks of their own.

// The current date and time from the clock source.
Date_Time_Values Current_Date_Time();

// Mode 1 starts the clock (the monotonic count of the start); mode 2 writes the elapsed time
// from that start, whatever date texts were taken and whatever the local time did meanwhile:
// two lines "  " and " =>               CPU Time:" F10.3 " seconds" on the screen, an empty
// line, a line of one blank and "              CPU Time:" F10.3 " seconds" to the listing
// (unit 7) and the summary (unit 8), then 23 blanks, the minutes in F10.3 and " minutes" to
// all three. Any other mode does nothing. A report without a start measures from a count of 0.
void Cpu_Time_Report(Refinement_Model::Refinement_Job& job, int mode);

// The elapsed seconds of the report: (now - start) / rate, with a rate below 2 taken as 1.
float Elapsed_Job_Seconds(std::int64_t start_count, std::int64_t now_count, std::int32_t rate);

// Takes the current date and time: date "dd/mm/yyyy", time "hh:mm:ss.sss", the values into
// Job_Clock_State and the 70-character stamp "    Date: " date "  Time: " time (blank-filled)
// into Job.Date_Time_Text.
void Write_Date_Time(Refinement_Model::Refinement_Job& job, std::string& date, std::string& time);

// Seeds the random-number generator: with the leading seeds (as many as the generator holds)
// when the first is not 0; from the clock when it is 0, whatever the others hold.
void Init_Random_Seed(std::span<const int> seeds);

}  // namespace Refinement_Cycle
