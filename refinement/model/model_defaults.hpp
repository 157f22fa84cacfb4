// The model's defaults, set before a control file is read. Reset_Model_Defaults runs the
// job step and the five block routines in order; each routine may also be called alone.
// Kept over a reset (the reader sets them before it calls the reset, or they belong to the
// job start): NPATT, the pattern flags of the NPATT line, W_PAT, Opt, Aut, the title,
// Reference_Chi2, Single_Pattern_Layout, the control-file code, the date text, the file
// names, the Laue-line settings, the cell-stored flags, Ang of every phase and the frame
// angle and axis of the orbital records.
#pragma once

namespace Refinement_Model {

struct Refinement_Job;

void Reset_Model_Defaults(Refinement_Job& job);

void Reset_Job_Defaults(Refinement_Job& job);            // Job_Control_Record
void Reset_Pattern_Defaults(Refinement_Job& job);        // every Pattern_Record slot
void Reset_Phase_Defaults(Refinement_Job& job);          // every Phase_Record slot and the atom table
void Reset_Phase_Pattern_Defaults(Refinement_Job& job);  // the phase values of every pattern slot
void Reset_Parameter_Tables(Refinement_Job& job);        // values, codes and numbers of the refinable quantities
void Reset_Working_Data(Refinement_Job& job);            // working cell and its reciprocal metric

}  // namespace Refinement_Model
