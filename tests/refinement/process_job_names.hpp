/*
 * Gives the tests one shared job and short names for its members, each name a reference into
 * Process_Job or Process_Settings and not a copy. A test sets values through the names, hands
 * Process_Job to an engine routine and reads the results back through the same names. The names
 * are spread over the namespaces of the engine's parts, so a test reaches them with the using
 * directives it already has. Since the job lasts as long as the test program, whatever one test
 * leaves in it is seen by the next, and fixtures have to reset it.
 */
#pragma once
// The tests' one job and the old names of its members, for the tests, fuzz harnesses and
// benchmarks that set up and read a job through them. The engine's routines are handed the
// job they work on; a test passes `Refinement_Model::Process_Job`.
#include "platform/runtime/program_record.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Being inline, this is one object for the whole program, however many test sources include the
// header. It stands above the references because they bind to its members. A member that has no
// short name is reached through it directly, as in Process_Job.Annealing_Output.
inline Refinement_Job Process_Job;

// Assigning to any of these names writes into the job and never rebinds the name: Job.Nph = 2 is
// Process_Job.Job.Nph = 2.
inline auto& Job = Process_Job.Job;
inline auto& Per_Pattern_Block = Process_Job.Per_Pattern_Block;
// The job's own phase table. Per_Pattern_Block[n].Phase is a different one, holding the values a
// phase has in one pattern, such as Itypdata.
inline auto& Phase = Process_Job.Phase;
inline auto& Atom = Process_Job.Atom;
inline auto& Special_Reflections = Process_Job.Special_Reflections;
inline auto& Laue_File_Names = Process_Job.Laue_File_Names;
inline auto& Profile_Intensity_Data = Process_Job.Profile_Intensity_Data;
inline auto& Mode_Vector_Table = Process_Job.Mode_Vector_Table;
// The reference is to the record that owns the arrays, so it stays valid when they are allocated,
// resized or freed. A reference or pointer to an element taken in a test does not.
inline auto& Parameter_Arrays = Process_Job.Parameter_Arrays;
inline auto& Reflection_Arrays = Process_Job.Reflection_Arrays;
inline auto& Pattern_Point_Arrays = Process_Job.Pattern_Point_Arrays;
inline auto& Refinement_Limits = Process_Job.Refinement_Limits;
inline auto& Array_Memory_Total = Process_Job.Array_Memory_Total;
inline auto& Arrays_Allocated = Process_Job.Arrays_Allocated;
inline auto& Job_Error = Process_Job.Job_Error;
inline auto& Job_Error_Message = Process_Job.Job_Error_Message;
inline auto& Job_File_State = Process_Job.Job_File_State;
inline auto& Maximum_Lcode = Process_Job.Maximum_Lcode;
inline auto& All_Parameter_Names = Process_Job.All_Parameter_Names;
inline auto& Resolution_File_Title = Process_Job.Resolution_File_Title;
inline auto& Resolution_File_Held_Open = Process_Job.Resolution_File_Held_Open;

// The program's settings under their short names.
inline auto& Model_Build_Kind = Process_Settings.Model_Build_Kind;
// The names in this group belong to Process_Settings, not to the job: a test that builds a second
// Refinement_Job does not get a second set of them.
inline auto& Array_Storage_Ceiling = Process_Settings.Array_Storage_Ceiling;
inline auto& Array_Storage_Budget = Process_Settings.Array_Storage_Budget;
inline auto& Screen_Message_Flavour = Process_Settings.Screen_Message_Flavour;
inline auto& Screen_Message_Sink = Process_Settings.Screen_Message_Sink;
inline auto& Stop_Warning_Box_Hook = Process_Settings.Stop_Warning_Box_Hook;
inline auto& Answer_Line_Source = Process_Settings.Answer_Line_Source;

// The editor's window job (Editor_Job()) is the installed job record: the tests' job, unless a
// test installs an editor state of its own for a while.
inline const runtime::Record_Scope<Refinement_Job> Process_Job_Installed{Process_Job};

}  // namespace Refinement_Model

// The control-file reader's debug unit and current line.
namespace RCF_Reader {
// Outside Refinement_Model the job has to be named in full, as here; the object is the same one.
inline auto& Debug_Listing_Unit = Refinement_Model::Process_Job.Debug_Listing_Unit;
inline auto& Current_Line = Refinement_Model::Process_Job.Current_Line;
}  // namespace RCF_Reader

// The structure factors' and the cycle's records.
namespace Refinement_Calc {
inline auto& Group_Molecules = Refinement_Model::Process_Job.Group_Molecules;
inline auto& Molecule_Error_Flag = Refinement_Model::Process_Job.Molecule_Error_Flag;
inline auto& Molecule_Error_Message = Refinement_Model::Process_Job.Molecule_Error_Message;
inline auto& Rigid_Body_Gradients = Refinement_Model::Process_Job.Rigid_Body_Gradients;
inline auto& Modulated_Cell_Multiplicities = Refinement_Model::Process_Job.Modulated_Cell_Multiplicities;
inline auto& Rigid_Body_Model = Refinement_Model::Process_Job.Rigid_Body_Model;
// This flag and the next come from Process_Settings, unlike their neighbours, so replacing the
// contents of Process_Job leaves them as they were.
inline auto& Rigid_Body_Banner_Written = Refinement_Model::Process_Settings.Rigid_Body_Banner_Written;
inline auto& Ort_File_Written = Refinement_Model::Process_Settings.Ort_File_Written;
}  // namespace Refinement_Calc

namespace Refinement_Cycle {
inline auto& Analysis_Noise_Seeds = Refinement_Model::Process_Job.Analysis_Noise_Seeds;
inline auto& Job_Clock_State = Refinement_Model::Process_Job.Job_Clock_State;
// A setting of the program too, and not part of the job whose clock and seeds stand above it.
inline auto& Abnormal_Job_Ends = Refinement_Model::Process_Settings.Abnormal_Job_Ends;
}  // namespace Refinement_Cycle

// The run set-up's records.
namespace Refinement_Setup {
inline auto& Site_Occupation_Numbers = Refinement_Model::Process_Job.Site_Occupation_Numbers;
inline auto& Cylinder_Absorption = Refinement_Model::Process_Job.Cylinder_Absorption;
inline auto& Incident_Spectrum_Histogram = Refinement_Model::Process_Job.Incident_Spectrum_Histogram;
inline auto& Working_Profile = Refinement_Model::Process_Job.Working_Profile;
inline auto& Initial_Magnetic_Form_Factors = Refinement_Model::Process_Job.Initial_Magnetic_Form_Factors;
inline auto& Gaussian_Fit_Points = Refinement_Model::Process_Job.Gaussian_Fit_Points;
inline auto& Gaussian_Fit_S2 = Refinement_Model::Process_Job.Gaussian_Fit_S2;
inline auto& Gaussian_Fit_Y = Refinement_Model::Process_Job.Gaussian_Fit_Y;
inline auto& Pattern_Agreement = Refinement_Model::Process_Job.Pattern_Agreement;
inline auto& Background_Profile_Store = Refinement_Model::Process_Job.Background_Profile_Store;
inline auto& Sequential_Mode = Refinement_Model::Process_Job.Sequential_Mode;
inline auto& Temperature_File_Name = Refinement_Model::Process_Job.Temperature_File_Name;
inline auto& Temperature_File_Given = Refinement_Model::Process_Job.Temperature_File_Given;
}  // namespace Refinement_Setup

namespace Refinement_Output {
inline auto& Final_Tables = Refinement_Model::Process_Job.Final_Tables;
inline auto& Sequential_Files_Processed = Refinement_Model::Process_Job.Sequential_Files_Processed;
inline auto& Sequential_Option_Letters = Refinement_Model::Process_Job.Sequential_Option_Letters;
}  // namespace Refinement_Output

namespace Refinement_Intensities {
inline auto& Laue_Generated_Reflections = Refinement_Model::Process_Job.Laue_Generated_Reflections;
inline auto& Laue_Correction_List = Refinement_Model::Process_Job.Laue_Correction_List;
inline auto& Wavelength_Histogram_Counts = Refinement_Model::Process_Job.Wavelength_Histogram_Counts;
inline auto& Laue_Data_Read = Refinement_Model::Process_Job.Laue_Data_Read;
inline auto& Max_Dif_Sig = Refinement_Model::Process_Job.Max_Dif_Sig;
inline auto& Last_Intensity_Agreement = Refinement_Model::Process_Job.Last_Intensity_Agreement;
}  // namespace Refinement_Intensities

namespace Refinement_Search {
inline auto& Search_References = Refinement_Model::Process_Job.Search_References;
inline auto& Solution_Costs = Refinement_Model::Process_Job.Solution_Costs;
inline auto& Mode_Position_Table_Built = Refinement_Model::Process_Job.Mode_Position_Table_Built;
}  // namespace Refinement_Search

// The console's screen unit.
namespace Refinement_Console {
inline auto& Screen_Unit = Refinement_Model::Process_Job.Screen_Unit;
}  // namespace Refinement_Console
