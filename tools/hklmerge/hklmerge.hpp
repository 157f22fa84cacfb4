// hklmerge: single-crystal data reduction, the routines of the run by phase.
//
// The run reads a control file (or asks its questions), reads a reflection file in one of ten
// formats, orders it by two-theta, averages the equivalents under the space group (or the group
// of a propagation vector), applies a twin law and writes the listing (.out), the reflections
// for the refinement program (.int) and the rejected reflections (.rej). The main routine
// makes the run's record (Hklmerge_State) and hands it with its arguments to Run_Hklmerge; the
// phases work on it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/hklmerge/hklmerge_state.hpp"

namespace Hklmerge {

// ---- Driver and control file ----------------------------------------------------------------

// The program: the arguments without the program name (the first word of the first argument is
// the control-file code; none or a blank one starts the console dialogue). Returns
// Exit_Success after the closing prompt, Exit_Stopped after a stop with its message. The run
// works on `state`, installed as the program's record for the call and reset first.
int Run_Hklmerge(std::span<const std::string> arguments, Hklmerge_State& state);

// The keyword lines of the control file (line 4 on), read from Control_Unit to its end; a TWIN
// line hands the unit to Read_Twin_Law.
void Read_Control_Keywords();
// Applies one keyword line (as read, before left adjustment) to the settings.
void Apply_Control_Line(std::string_view line);
// The console dialogue of a run without control file.
void Run_Dialogue();
// One line of standard input; stops the run at the end of the input.
std::string Read_Answer_Line();

// Passes Epsilon (or its default) to the library's comparison tolerance and says which.
void Set_Integer_Tolerance();

// ---- Reflection file ------------------------------------------------------------------------

// Reads the open reflection file (Input_Unit) with the reader of Hkl_Type into the table;
// a code outside 0 to 9 reads nothing.
void Read_Reflection_File();
// Before any file is created: the formats that give reflections by their indices compute
// two-theta from the cell, which the console dialogue does not ask for; without one the run
// stops here, saying where a cell is given.
void Require_Cell_Before_Reading();

// The index rule variants of the formats.
enum class Index_Rule { Integer_Read, Real_Read, Real_Read_Recheck, Real_Read_No_Kvec, Satellite_Sum };
enum class Two_Theta_Rule { Computed, As_Read, Sin_Theta_Over_Lambda };
enum class Intensity_Rule { Floor, Replace };

// Reflection i (0-based slot) as just read: whether it stays, and its final indices.
bool Apply_Index_Rule(Index_Rule variant, int i);
void Apply_Two_Theta_Rule(Two_Theta_Rule variant, int i);
void Apply_Intensity_Rule(Intensity_Rule variant, int i);

// M applied to v: component i = M(i,1) v1 + M(i,2) v2 + M(i,3) v3, in single precision.
Vec3<float> Apply_Matrix(const Mat3<float>& m, const Vec3<float>& v);
Mat3<float> Matrix_Product(const Mat3<float>& a, const Mat3<float>& b);
Mat3<float> Transposed(const Mat3<float>& a);
// Each component to its nearest integer, halves away from zero.
Vec3<int> Nearest_Integers(const Vec3<float>& v);

// ---- Ordering, listing header, symmetry -----------------------------------------------------

// Orders the reflection table by ascending Two_Theta.
void Order_By_Two_Theta();
// The heading block of the listing: banner, file names, input format, count.
void Write_Listing_Header();
// The scale factor and the reports of the reduction settings (with the transformed k).
void Apply_Scale_And_Report_Settings();
// The space group (asked for in the dialogue), the cell and twin-law reports, the group of the
// domains, the Friedel question and the group of k. A symbol that cannot be built stops the run.
void Set_Up_Symmetry();

// ---- Averaging ------------------------------------------------------------------------------

// Groups the equivalent reflections, averages them and accumulates the agreement factors.
void Average_Equivalents();
// The grouping's equivalence test called directly: whether the reflection in slot candidate
// (0-based) joins the group opened by the one in slot reference. Average_Equivalents decides
// most pairs by class keys and gives the same answer.
bool Equivalent_By_Test(int reference, int candidate);

// ---- Twin law and domains -------------------------------------------------------------------

// Reads the lines of a twin-law block from the open unit up to "TWIN_end" or its end.
void Read_Twin_Law(int unit);
// The report of a twin law read whole, completing the final domain matrices.
void Write_Twin_Law_Report(int unit, const Cell_Type* cell);

// Domain_Hkl and Domain_Flag of domains 1 to Number_Of_Domains for one observation
// (angles: two-theta, omega, chi, phi of the measurement).
void Domain_Contributions(const Vec3<float>& hkl, const std::array<float, 4>& angles,
                          const Symmetry_Group_Type& group);
// Two-theta, omega, chi and phi (degrees) of the reflection hkl in bisecting geometry.
std::array<float, 4> Bisecting_Angles_From_UB(const Mat3<float>& ub, const Vec3<float>& hkl, float wavelength);
// The twin records of every group into .int and the rejected groups into .rej.
void Write_Twin_Records();

// ---- Output files and end of run ------------------------------------------------------------

// The .int file in the variant of the run (and the twin block of .rej).
void Write_Reflection_Files();
// Scattering vector of a normal-beam measurement (degrees, angstrom).
Vec3<float> Normal_Beam_Scattering_Vector(float wavelength, float gamma, float omega, float nu);

// The statistics block in the listing and on the console, the closing lines and the prompt.
void Write_Final_Statistics();

// Whether the values of a keyword or twin item hold a slash. A list-directed read ends at it:
// "KVEC 0 0 1/4" would be read as k = (0 0 1), and a fraction early in a matrix would leave the
// rest of it as it was. The values are decimals (0.25).
inline bool Holds_Fraction(std::string_view values) { return values.find('/') != std::string_view::npos; }

}  // namespace Hklmerge
