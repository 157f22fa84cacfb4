// hklmerge: the final statistics of the reduction, the closing lines and the closing prompt.
#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace Hklmerge {

namespace {

// Nothing is calculated here: the values are printed as the averaging left them, so it has to be
// finished first. Fields it did not fill show their default of zero.
void Write_Statistics_Block(int unit) {
    Hklmerge_State& state = State();
    const Averaging_Results& r = state.Results;
    runtime::Write_Line(unit, "");
    runtime::Write(unit, "(a,i10)", " => Number of reflections read               : ", state.Reflections.Number_Of_Reflections);
    runtime::Write(unit, "(a,i10)", " => Number of valid independent   reflections: ", r.Number_Of_Groups);
    runtime::Write(unit, "(a,i10)", " => Number of obs. with equival.  reflections: ", r.Number_With_Equivalents);
    runtime::Write(unit, "(a,i10)", " => Number of rejected (absences) reflections: ", r.Number_Of_Absences);
    // The R values go out without a factor of 100, so they must already be stored as percentages.
    runtime::Write(unit, "(a,f10.2)", " => R-internal for equivalent reflections (%): ", r.R_Internal);
    runtime::Write(unit, "(a,f10.2)", " => R-weighted for equivalent reflections (%): ", r.R_Weighted);
    runtime::Write(unit, "(a,f10.2)", " => Average Intensity of reflections         : ", r.Average_Intensity);
    runtime::Write(unit, "(a,f10.2)", " => Average sigma for equivalent reflections : ", r.Average_Sigma);
}

}  // namespace

void Write_Final_Statistics() {
    Hklmerge_State& state = State();
    // The same block goes to the listing and to the console, which keeps the two from differing in
    // wording or rounding.
    Write_Statistics_Block(Listing_Unit);
    Write_Statistics_Block(Console_Unit);
    // The domain figures are printed only for a run with a twin law; otherwise the counters would
    // just show zeros that look like a result.
    if (state.Settings.Twin_Given) {
        // Each line is formatted once and then written twice, so both places show the same text.
        const std::string count = runtime::Format("(a,i10)", " => Number of domain rejected reflections    : ",
                                                  state.Domains.Domain_Rejected_Count);
        const std::string average = runtime::Format("(a,f10.2)", " => Average intensity of domain rejected ref.: ",
                                                    state.Domains.Domain_Rejected_Average);
        runtime::Write_Line(Listing_Unit, count);
        Console_Line(count);
        runtime::Write_Line(Listing_Unit, average);
        Console_Line(average);
    }
    // The names come from the settings of the run, so the state must not be reset before these
    // lines are written.
    const std::string& code = state.Settings.Output_Code;
    Console_Line(" => Program finished O.K.!, look in output files!");
    Console_Line("           Output  file: " + code + ".out");
    Console_Line("           Reflex  file: " + code + ".int");
    Console_Line("           Reject  file: " + code + ".rej");
    Console_Line(" ");
    // The prompt is written as a full line and the read below gets an empty prompt. Unlike
    // Prompted_Answer, that read accepts the end of the input, so a run with redirected input is
    // not reported as stopped.
    Console_Line("  => Press <cr> to finish ....");
    // The line only confirms the end; the end of the input ends the run normally as well.
    (void)Console::Read_Prompt_Line("");
}

}  // namespace Hklmerge
