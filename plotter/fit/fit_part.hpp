// The fitting group's part of the plotter's state: the records, parameter lists, conditions and
// results of the constant-wavelength and the time-of-flight peak fits, and the resolution file
// the fitting dialogs read last. One record, part of the
// program's record (Curvello_State); reached through Fit_Part().
#pragma once

#include "plotter/fit/irf_reader.hpp"
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/fit/shown_values.hpp"
#include "library/least_squares/lsq.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Fit_State {
    Cw_Fit_State_Record Cw_Fit_State;
    // The parameter list of the fit and its conditions.
    LTMD_Least_Squares::Fit_State_Type Cw_Fit_Parameters;
    LTMD_Least_Squares::Fit_Conditions_Type Cw_Fit_Conditions;
    float Cw_Fit_Chi2 = 0.0f;
    // The peaks of the last fit, one per used row in order.
    std::vector<Fitted_Cw_Peak> Fitted_Cw_Peaks;

    Tof_Fit_State_Record Tof_Fit_State;
    // The parameter list and conditions of the fit, and its chi-square.
    LTMD_Least_Squares::Fit_State_Type Tof_Fit_Parameters;
    LTMD_Least_Squares::Fit_Conditions_Type Tof_Fit_Conditions;
    float Tof_Fit_Chi2 = 0.0f;
    // The refined positions of the last fit's peaks: the fit's own list, shown as reflection ticks
    // while the fit is drawn; the profile's reflection list is left as it was.
    std::vector<float> Tof_Fitted_Peak_Positions;

    // The resolution file read last for a fit's starting values.
    Resolution_File_Record Resolution_File;
    // The values the fitting dialogs show, with their texts.
    Shown_Values Dialog_Values;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Fit_State& Fit_Part() { return runtime::Current_Record<Fit_State>(); }

}  // namespace Plotter
