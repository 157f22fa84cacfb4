// The writers later work builds: each says so on the screen and returns.
#include "refinement/output/later_services.hpp"

#include <string>

#include "refinement/model/screen_messages.hpp"

namespace Refinement_Output {

namespace {
void Not_Built(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

void Write_RCF_Control_File() { Not_Built("Write_RCF_Control_File"); }
void Write_Calculated_Pattern_File(int, float) { Not_Built("Write_Calculated_Pattern_File"); }
void Write_Pl_Files_Code4(int, int, float, float) { Not_Built("Write_Pl_Files_Code4"); }
void Write_Pl_Files_Code5(int, int, float, float) { Not_Built("Write_Pl_Files_Code5"); }
void Write_Pl_Files_Code6(int, int, float, float) { Not_Built("Write_Pl_Files_Code6"); }
void Write_Stepped_Profile_File(int, int, int, float, float) { Not_Built("Write_Stepped_Profile_File"); }
void Write_Igor_Waves_File(int, int, int, int) { Not_Built("Write_Igor_Waves_File"); }
void Write_Prf_File(int, int, int, float, float) { Not_Built("Write_Prf_File"); }
void List_Pattern_Points(int) { Not_Built("List_Pattern_Points"); }
// Until the reflection lines are built a reflection adds nothing and reports no broadening
// (said once per reflection would flood the screen, so nothing is said).
void List_Reflection_Microstructure(int, int, const Final_Reflection&, Microstructure_Sums&, int& no_size,
                                    int& no_strain) {
    no_size = 1;
    no_strain = 1;
}
void Write_Size_File(int, int) { Not_Built("Write_Size_File"); }
void Write_Strain_File(int, int) { Not_Built("Write_Strain_File"); }
void Write_Laue_Agreement_Factors(int, int, int, int) { Not_Built("Write_Laue_Agreement_Factors"); }
void Write_Intensity_Agreement_Factors(int, int, int, int) { Not_Built("Write_Intensity_Agreement_Factors"); }
void Write_Magnetisation_Density_Map(int, int, int) { Not_Built("Write_Magnetisation_Density_Map"); }
void Write_Magnetic_Structure_Factor_File(int, int) { Not_Built("Write_Magnetic_Structure_Factor_File"); }
void Report_Array_Dimensions(int) { Not_Built("Report_Array_Dimensions"); }

}  // namespace Refinement_Output
