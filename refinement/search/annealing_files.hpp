// The run files of an annealing search (code.anl, code.cfg, code.snl), its structure-viewer
// snapshot simann.scn and the frames of the atom orbits.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// Units of the run files; they stay open from the first searched phase to the last.
inline constexpr int Temperature_Table_Unit = 95;  // code.anl
inline constexpr int Configuration_Trace_Unit = 96;  // code.cfg
inline constexpr int Frame_File_Unit = 97;           // code.snl (Ls2 = 6)
inline constexpr int Snapshot_Unit = 30;             // simann.scn, opened for each snapshot
inline constexpr int Max_Traced_Parameters = 46;     // parameters beyond the 46th are not traced
inline constexpr std::string_view Snapshot_File_Name = "simann.scn";

// Creates code.anl, code.cfg and, when the pattern's Ls2 is 6, code.snl, each with its run
// header. A run file that cannot be created stops the program with a message.
void Open_Annealing_Files(Refinement_Model::Refinement_Job& job, int pattern);
// The phase's header lines of code.anl, code.cfg and, when open, code.snl.
void Write_Annealing_Phase_Header(const Refinement_Model::Refinement_Job& job, int pattern, int phase);
// The cycle line of code.cfg, then a frame of code.snl (Ls2 6) or a new simann.scn (Ls2 4, 5).
// simann.scn is for a viewer that follows the search, and rewriting it after every cycle made
// the search wait on the file system: it is rewritten when the job's Snapshot_Interval (a
// quarter of a second) has passed since the last one, or a fifth of it when the cycle's cost is
// a new best of the phase; a cycle left without one is pending until
// Write_Pending_Annealing_Snapshot.
void Write_Annealing_Cycle_Output(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int temperature_number, float temperature,
                                  float cost, std::span<const float> configuration);
// The snapshot of the last cycle when it was left pending, called while the model still holds
// that cycle's configuration: before anything changes it after the phase's last cycle, so that
// simann.scn ends as the snapshot of the last cycle. `phase_done` starts the next phase's bests
// afresh.
void Write_Pending_Annealing_Snapshot(Refinement_Model::Refinement_Job& job, int phase, int offset, bool phase_done);
// The line of code.anl after a temperature.
void Write_Annealing_Temperature_Line(const Refinement_Model::Refinement_Job& job, int temperature_number, float temperature, float mean_cost, float accepted,
                                      float mean_step, float cp, std::span<const float> mean_configuration);
// Closes the run files, keeping them.
void Close_Annealing_Files(Refinement_Model::Refinement_Job& job, int pattern);

void Write_Annealing_Structure_File(Refinement_Model::Refinement_Job& job, int phase);                  // to unit 30 (simann.scn)
void List_Atom_Orbits(Refinement_Model::Refinement_Job& job, int phase, int offset, int unit);          // one frame of a nuclear phase
void Write_Annealing_Magnetic_Atoms(Refinement_Model::Refinement_Job& job, int phase, int offset, int unit);  // one frame of a magnetic phase

// The extra text of an atom line of the snapshot: the atom text after its first "#" (all of
// it when there is none), cut before "BOND", else "CONN", else "POLY", left-adjusted, its
// colour name (after "COLOR") replaced with r, g, b and 1.0 in 4F5.2; no trailing blanks.
std::string Snapshot_Extra_Text(std::string_view atom_text);

}  // namespace Refinement_Search
