// The structure CIF file: what its section writers share within one call of
// Write_Structure_CIF (declared in final_output.hpp).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/output_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {


Structure_CIF_State& Structure_CIF(Refinement_Model::Refinement_Job& job);

namespace Structure_CIF_Lines {

// One record of the file, exactly as given.
void Line(Refinement_Model::Refinement_Job& job, std::string_view text);
void Blank(Refinement_Model::Refinement_Job& job);
void Separator(Refinement_Model::Refinement_Job& job);
// Item name, blanks up to column 37 and "?" in column 38.
void Unfilled_Long(Refinement_Model::Refinement_Job& job, std::string_view item);
// Item name, blanks up to column 34 and "?" in column 35.
void Unfilled_Short(Refinement_Model::Refinement_Job& job, std::string_view item);
// The item name alone, "; ?" and ";".
void Unfilled_Text(Refinement_Model::Refinement_Job& job, std::string_view item);
// The value text of a number with its uncertainty (30 columns, a non-negative value starting
// with a blank, the value alone when the uncertainty is below 1e-7).
std::string Value_Text(float value, float su);
// CIF has no number for an uncertainty that could not be computed (NaN: a parameter the data
// do not determine), so Value_Text writes the value alone, as for a fixed one; the comment
// " # s.u. not determined by the data" after the item, or after a loop row naming its columns,
// tells the two apart. Empty when every uncertainty given is a number.
std::string Undetermined_Mark(float su);
std::string Undetermined_Mark(const std::vector<std::pair<std::string_view, float>>& columns);
// The text without leading and trailing blanks.
std::string Adjusted(std::string_view text);
// An element or scattering-type symbol in its usual case: the first letter a capital, the other
// letters small ("PB" is "Pb", "FE+3" is "Fe+3"), trailing blanks cut.
std::string Usual_Case_Symbol(std::string_view symbol);

}  // namespace Structure_CIF_Lines

// The sections of one phase block, in the order of the file.
void Write_Structure_CIF_Crystal_Data(Refinement_Model::Refinement_Job& job);      // sections 5 and 6
void Write_Structure_CIF_Experiment_Data(Refinement_Model::Refinement_Job& job);   // sections 7 and 8 and the programs used
void Write_Structure_CIF_Sites(Refinement_Model::Refinement_Job& job);             // sections 9 and 10 and the end of the block

// The block line of phase p: "data_" and the first 30 characters of the phase name, padded to
// 35 columns. A CIF block name is one word: blanks inside the name are written as "_", an
// empty name is "phase_<p>", and a name met before in the file (data_global included, case
// ignored) gets "_<p>" appended. The name is recorded in the state's Block_Names.
std::string Structure_CIF_Block_Line(Refinement_Model::Refinement_Job& job, int phase);

// The exported occupancy of an atom of phase p and its uncertainty: the chemical occupancy
// occupancy x M / m (Chemical_Occupancy). A value without uncertainty is rounded to the
// precision of the atom's occupancy in the control file (five decimals or the more it holds),
// at the coarsest decimal within it: 0.33333 on a site of a third of the general multiplicity
// is 1, not 0.99999.
struct Exported_Occupancy {
    float Value = 0.0f;
    float Sigma = 0.0f;
};
Exported_Occupancy Structure_CIF_Occupancy(const Refinement_Model::Refinement_Job& job, int phase, int atom);

}  // namespace Refinement_Output
