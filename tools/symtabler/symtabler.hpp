// The space-group operator tool symtabler: its state, the commands that build the group and the
// cell from the texts of its window, and the reports it shows. Nothing here knows the window kit;
// tools/symtabler/ui puts the texts into the window.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/symmetry/space_group_settings.hpp"
#include "platform/runtime/program_record.hpp"

namespace Symtabler {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Space_Group_Operations::Real_Symmetry_Group_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Declared widths of the input texts (a field is read as that many characters).
inline constexpr std::size_t Symbol_Length = 40;
inline constexpr std::size_t Generators_Text_Length = 512;
inline constexpr std::size_t Generator_Length = 60;
inline constexpr int Max_Generators = 10;
inline constexpr std::size_t Setting_Length = 90;
inline constexpr std::size_t Cell_Text_Length = 40;
inline constexpr std::size_t Position_Text_Length = 90;
// Declared length of the report; field 1036 takes up to 65535 characters.
inline constexpr std::size_t Report_Length = 65500;
// Positions an orbit can have: the largest general multiplicity.
inline constexpr int Max_Orbit_Points = 192;

// The standard setting as the setting field is compared with it, blanks removed.
inline constexpr std::string_view Standard_Setting = "a,b,c;0,0,0";
inline constexpr std::string_view Line_End = "\r\n";

// What the radio group "Full List", "Reduced set", "No centring" chooses (options 1, 2, 3).
enum class Operator_Choice { Full_List = 1, Reduced_Set = 2, No_Centring = 3 };

// ---- Program state, held for the whole run -------------------------------------------------

// The state of the run: the group, the cell and the setting the commands built, the last report.
// The program's main makes it; Symtabler_Main installs it for the run and every routine reaches
// it through State().
struct Symtabler_State {
    // The current group: what every report on the group reads.
    Symmetry_Group_Type Current_Group{};

    // The group as "Go!" or "SG from Generators" built it, before the setting step: the setting
    // step always starts from it, so that a setting is never applied to a group already in it.
    Symmetry_Group_Type Built_Group{};

    // The current cell, with its six values as read.
    Cell_Type Current_Cell{};
    Vec3<float> Cell_Lengths{};
    Vec3<float> Cell_Angles{};

    // The change of setting last read: rows of the matrix are the new basis vectors in terms of
    // the old ones; the origin shift is in old fractional coordinates.
    Mat3<float> Setting_Matrix{};
    Vec3<float> Setting_Origin{};

    // The generators of the last "SG from Generators" (60 characters each) and their count.
    std::array<std::string, Max_Generators> Generator_List{};
    int Generator_Count = 0;

    // Every report is built here and then shown whole; lines end with CR LF.
    std::string Report_Text;

    // Flags that live for one command.
    bool Setting_Changed = false;
    bool Cell_Transformed = false;
    bool Generators_Failed = false;
};

// The record of the running program: the one installed for the run (a start record when none).
inline Symtabler_State& State() { return runtime::Current_Record<Symtabler_State>(); }

// The state of a new run: the current record made anew.
void Reset_Program_State();

// ---- Commands (symtabler_commands.cpp) -----------------------------------------------------
// "Go!": builds the group from the symbol text (Hermann-Mauguin, Hall or IT number; read as
// 40 characters). A blank text does nothing and gives false. A symbol the library refuses
// shows its message and gives false; the current group stays as it was. On success the group
// is the built group and the current group (the setting step is the caller's next step).
bool Build_Group_From_Symbol(std::string_view symbol_text);

// Splits the generators text (read as 512 characters) at ";" into at most 10 generators of
// 60 characters, leading blanks of the text dropped; an empty text between two ";" is a blank
// generator, a blank rest after the last ";" is none.
void Split_Generators(std::string_view generators_text);

// "SG from Generators", reading part: a blank text shows the information box and builds
// nothing (the flag stays clear, so the caller shows the current group again); otherwise the
// generators are split and the group generated. A refused list shows the library's message,
// sets Generators_Failed and keeps the current group.
void Read_Generators(std::string_view generators_text);

// How the setting text reads: the standard setting (its first 11 characters, blanks removed,
// are "a,b,c;0,0,0"), a change of setting read into the matrix and origin, or unreadable (the
// parser's message shown).
enum class Setting_Reading { Standard, Changed, Unreadable };
Setting_Reading Read_Setting(std::string_view setting_text, Mat3<float>& matrix, Vec3<float>& origin);

// The text a blank setting field receives before it is used: the standard setting. Any other
// text comes back as it was.
std::string Setting_Field_Text(std::string_view setting_text);

// Why the change of setting cannot express the group in the new cell, or an empty text when
// it can: every new basis vector (a row of the matrix) must be a lattice vector of the group
// (integral, or integral after a centring vector), and every operator of the transformed group
// must keep an integral rotation part.
std::string Non_Lattice_Transformation(const Mat3<float>& matrix, const Symmetry_Group_Type& group,
                                       const Real_Symmetry_Group_Type& transformed);

// Replaces the current group by the transformed group, field by field; the rotation parts are
// integral (Non_Lattice_Transformation was asked first) and become those integers.
void Adopt_Transformed_Group(const Real_Symmetry_Group_Type& transformed);

// The setting step after a group was built: the current group becomes the built group, then,
// when the setting text is not the standard one, the group expressed in the new setting. A
// setting that cannot be read, a change the library refuses and a change that is not a lattice
// transformation show their message and leave the group in the setting in which it was built.
void Apply_Setting(std::string_view setting_text);

// Three numbers read from a text in free format (blanks or commas between them; further values
// ignored). False when three numbers cannot be read: too few, a word that is no number, an
// empty value between two commas, a value that is not finite.
bool Read_Three_Numbers(std::string_view text, Vec3<float>& values);

// "Metrics Data", the cell part: reads the lengths and angles texts (40 characters each) and
// builds the current cell. A blank text does nothing; an unreadable one shows "Bad unit cell
// parameters!" or "Bad unit cell angles!"; a cell the library refuses shows its message. In
// each of these cases the current cell is unchanged and the result false.
bool Build_Cell(std::string_view lengths_text, std::string_view angles_text);

// "Metrics Data", the setting part: the current cell is replaced by the cell of the new basis
// when the setting text is not the standard one (the origin shift plays no part). An
// unreadable setting, or a new cell the library refuses, shows its message and leaves the cell.
void Transform_Cell(std::string_view setting_text);

// ---- Reports (symtabler_reports.cpp) -------------------------------------------------------
// Appends a line (trailing blanks dropped) and CR LF to the report, within its declared length.
void Append_Report_Line(std::string_view line);

// The number of operators listed for the choice: the general multiplicity, the reduced number,
// or the reduced number for an acentric group and twice it otherwise; never more than the
// group holds texts for.
int Listed_Operator_Count(const Symmetry_Group_Type& group, Operator_Choice choice);

// One row of the operator grid: its label, text and whether it holds an operator.
struct Operator_Grid_Row {
    std::string label;
    std::string text;
    bool holds_operator = false;
};
// n rows, or 6 when n is below 6 (rows n+1 to 6 blank, with the label " ").
std::vector<Operator_Grid_Row> Operator_Grid_Rows(const Symmetry_Group_Type& group, int n);

// The general-information values of the group display, texts without trailing blanks.
struct Group_Information {
    int IT_Number = 0;
    std::string HM_Symbol, Hall_Symbol, Generalised_Hall, Crystal_System, Laue_Class, Point_Group,
        Lattice_Letter, Centrosymmetry;
    int Reduced_Operators = 0;
    int Multiplicity = 0;
};
Group_Information Group_Information_Of(const Symmetry_Group_Type& group);

// The reports: each replaces Report_Text and returns it without trailing blanks, as field 1036
// shows it. The setting with the centring vectors (group display); the symbols of the first n
// operators; the cell metrics; the special Wyckoff positions; the reflection conditions; the
// orbit of a point. The operator, Wyckoff and orbit reports also write their lines to the
// standard output.
std::string Setting_Report(const Symmetry_Group_Type& group);
std::string Operator_Symbols_Report(const Symmetry_Group_Type& group, int n);
std::string Metrics_Report(const Cell_Type& cell);
std::string Special_Wyckoff_Report(const Symmetry_Group_Type& group);
std::string Reflection_Conditions_Report(const Symmetry_Group_Type& group);
std::string Atom_Orbit_Report(const Symmetry_Group_Type& group, const Vec3<float>& point);

// The atom position of "Orbit of an Atom" (read as 90 characters): three numbers, else the
// box "The coordinates in (x,y,z)-field are not correct!" and false.
bool Read_Atom_Position(std::string_view text, Vec3<float>& point);

}  // namespace Symtabler
