// The bond-valence job's default values.
#include "tools/nexalogui/job/nexalo_input.hpp"

#include "library/maths/text_trim.hpp"

namespace Nexalogui {

// The cut comes before the trim, so blanks that the cut leaves at the end go as well: "AB  CD" at
// width 4 becomes "AB".
std::string Field_Text(std::string_view text, std::size_t width) {
    return std::string(LTMD_Text_Utilities::Trim_Right(text.substr(0, std::min(text.size(), width))));
}

void Reset_Input(Nexalo_Input_Type& input) {
    input.error_flag = false;
    input.title.clear();
    input.space_group.clear();
    input.file_stem.clear();
    input.code.clear();
    input.working_directory.clear();
    input.atom_strings.clear();
    input.bond_valence_parameter_lines.clear();
    input.viewer_command_lines.clear();
    input.number_of_atoms = 0;
    input.number_of_bond_valence_parameters = 0;
    input.number_of_viewer_commands = 0;
    input.distances_flag = 0;
    input.restraints_flag = 0;
    input.soft_flag = 0;
    input.cell.clear();
    input.map_parameters.clear();
    // The default texts begin with blanks, so the writer trims both sides before it compares them
    // with a job's text.
    input.dmax_text = std::string(Default_Dmax_Text);
    input.tolerance_text = std::string(Default_Tolerance_Text);
    // With both marks false, a job without a map is written with its DMAX and TOL lines even while
    // the texts are the defaults.
    input.dmax_absent_from_file = false;
    input.tolerance_absent_from_file = false;
    input.file_lines = LTMD_Structure_Files::File_Lines_List{};
    input.unread_file.clear();
}

}  // namespace Nexalogui
