// The pages of the Output Information dialog (Output_Options_Dialog, editor_program.hpp).
#pragma once

#include "platform/gui/kit_messages.hpp"
#include "refinement/model/refinement_job.hpp"

#include <string>

namespace Editor {

inline constexpr int Output_Dialog = 326;

// Mode "F" fills the page's grids from the model, "S" stores them, "M" reacts to the
// field-changed message of one of its grids; other modes do nothing.
void General_Output_Page(Refinement_Model::Refinement_Job& job, const std::string& mode, const Gui::Message* message = nullptr);
void Pattern_Output_Page(Refinement_Model::Refinement_Job& job, const std::string& mode, const Gui::Message* message = nullptr);
void Phase_Output_Page(Refinement_Model::Refinement_Job& job, const std::string& mode, const Gui::Message* message = nullptr);

// The distance grid of the phase page: columns for the cation and anion names in use and one
// row per phase (at least three); "ini" lays it out, "modify" also re-opens each phase's cells.
void Rebuild_Distance_Grid(int phases, int cations, int anions, const std::string& mode = "ini");
void Fill_Distance_Grid(Refinement_Model::Refinement_Job& job);
void Store_Distance_Grid(Refinement_Model::Refinement_Job& job);

}  // namespace Editor
