// Moving through the numors read and the frames of the current numor, and the redraw of the
// detector views from the current selections.
#pragma once

#include "library/instrument/numor_records.hpp"

namespace Plotter {

// Numor buttons 2023, 2017, 2019, 2021: first, previous, next, last numor of the range.
void Show_First_Numor();
void Show_Previous_Numor();
void Show_Next_Numor();
void Show_Last_Numor();
// Frame buttons 2022 "<<", 2016 "<", 2018 ">", 2020 ">>" and 2024 "^" (the frame, or in
// reciprocal space the cut, of the strongest value).
void Show_First_Frame();
void Show_Previous_Frame();
void Show_Next_Frame();
void Show_Last_Frame();
void Show_Strongest_Frame();
// Redraws the main plot and the secondary plot from the current selections.
void Redraw_Detector_Views();

// The frame (from 1) holding the first of the largest counts of a numor, frames scanned in turn
// and pixels within a frame; 1 when the numor holds no counts.
int Strongest_Numor_Frame(const LTMD_Instrument_Data::Sxtal_Numor_Record& numor);
// The numor buttons enabled by the place of the displayed numor among the numors read: back
// while a numor read lies below it, forward while one lies above it.
void Set_Numor_Buttons_State();
// The displayed numor's record among the numors read; nullptr when none is displayed.
const LTMD_Instrument_Data::Sxtal_Numor_Record* Current_Numor_Record();
// Closes the cross-section and 3-D windows when open and marks them closed.
void Close_Detector_Secondary_Windows();

}  // namespace Plotter
