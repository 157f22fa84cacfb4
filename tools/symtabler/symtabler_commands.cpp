// Building the group and the cell from the texts of the window, and the change of setting.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_transformations.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace Symtabler {

namespace {

using LTMD_Messages::Show_Error_Box;
using LTMD_Space_Group_Operations::Space_Group_Error;
using LTMD_Space_Group_Operations::Space_Group_Error_Message;
using LTMD_Text_Utilities::Trim_Right;

// A field read into a text of the declared width, without its trailing blanks.
std::string Field_Text(std::string_view text, std::size_t width) {
    // The cut comes before the trim, so leading blanks use up part of the width and whatever lies
    // past it is lost, even when it is not blank.
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), width))));
}

// Coefficients of a change of basis come from fractions such as 1/3: integral within this.
constexpr float Integral_Tolerance = 1.0e-3f;

// The distance to the nearest integer counts, so values just below one pass as well: 0.9996 and
// -1.0004 are integral, 0.333 is not.
bool Integral(float v) { return std::fabs(v - std::round(v)) <= Integral_Tolerance; }

// The standard setting read another way ("a,b,c;0,0,0.0", "(a,b,c;0,0,0)"): the identity
// matrix and no shift, as single precision reads their numbers.
constexpr float Identity_Tolerance = 1.0e-6f;

bool Is_Identity(const Mat3<float>& m, const Vec3<float>& o) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > Identity_Tolerance) return false;
        for (std::size_t j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - (i == j ? 1.0f : 0.0f)) > Identity_Tolerance) return false;
    }
    return true;
}

// Builds into a scratch record, so that a refused input leaves the current group whole.
bool Adopt_Built_Group(const Symmetry_Group_Type& group) {
    // The library reports through a shared error flag, so this must follow the Set_SpaceGroup call
    // directly, before another library call can change the flag.
    Symtabler_State& state = State();
    if (Space_Group_Error) {
        Show_Error_Box(Space_Group_Error_Message);
        return false;
    }
    state.Built_Group = group;
    state.Current_Group = group;
    return true;
}

}  // namespace

// The record is assigned in place, so a reference taken from State() earlier still refers to it
// and sees the fresh values.
void Reset_Program_State() { State() = Symtabler_State{}; }

bool Build_Group_From_Symbol(std::string_view symbol_text) {
    const std::string symbol = Field_Text(symbol_text, Symbol_Length);
    if (LTMD_Text_Utilities::Trim_Blanks(symbol).empty()) return false;
    // Left-adjusted: the library reads a text that starts with a blank as a Hall symbol.
    Symmetry_Group_Type group;
    // The blanks were still there when the field was cut to 40 characters: a symbol after 5 blanks
    // keeps at most 35 of its own.
    LTMD_Space_Group_Operations::Set_SpaceGroup(LTMD_Text_Utilities::Trim_Left(symbol), group);
    return Adopt_Built_Group(group);
}

void Split_Generators(std::string_view generators_text) {
    Symtabler_State& state = State();
    state.Generator_List = {};
    state.Generator_Count = 0;
    // This is a view into the caller's text, which must outlive the call; the pieces stored below
    // are copies.
    std::string_view rest = LTMD_Text_Utilities::Trim_Left(
        generators_text.substr(0, std::min(generators_text.size(), Generators_Text_Length)));
    // "x,y,z;;-x,-y,-z" gives three generators, the second blank, while "x,y,z;" gives one. Once
    // ten are stored the loop ends and the remaining text is dropped without a message.
    while (state.Generator_Count < Max_Generators) {
        const std::size_t semicolon = rest.find(';');
        if (semicolon != std::string_view::npos) {
            state.Generator_List[std::size_t(state.Generator_Count++)] = Field_Text(rest.substr(0, semicolon), Generator_Length);
            rest = rest.substr(semicolon + 1);
            continue;
        }
        if (!Trim_Right(rest).empty()) state.Generator_List[std::size_t(state.Generator_Count++)] = Field_Text(rest, Generator_Length);
        break;
    }
}

// Generators_Failed is only raised here, never lowered, so the caller has to clear it first if it
// is to tell about this command. The old list is emptied before the blank check, so a blank text
// leaves a count of zero.
void Read_Generators(std::string_view generators_text) {
    Symtabler_State& state = State();
    state.Generator_List = {};
    state.Generator_Count = 0;
    const std::string text = Field_Text(generators_text, Generators_Text_Length);
    if (LTMD_Text_Utilities::Trim_Blanks(text).empty()) {
        LTMD_Messages::Show_Info_Box("You need introduce generators separed by \";\" !");
        return;
    }
    Split_Generators(text);
    Symmetry_Group_Type group;
    // The span covers all ten slots; Generator_Count tells how many of them were filled.
    LTMD_Space_Group_Operations::Set_SpaceGroup("", group, std::span<const std::string>(state.Generator_List),
                                                state.Generator_Count, "gen");
    if (!Adopt_Built_Group(group)) state.Generators_Failed = true;
}

std::string Setting_Field_Text(std::string_view setting_text) {
    // A text that is not blank comes back cut to 90 characters and without its trailing blanks.
    const std::string text = Field_Text(setting_text, Setting_Length);
    if (LTMD_Text_Utilities::Trim_Blanks(text).empty()) return std::string(Standard_Setting);
    return text;
}

Setting_Reading Read_Setting(std::string_view setting_text, Mat3<float>& matrix, Vec3<float>& origin) {
    // A blank text has become the standard setting here, and "a, b, c; 0, 0, 0" matches it once
    // its blanks are gone.
    const std::string text = LTMD_Text_Utilities::Remove_Blanks(Setting_Field_Text(setting_text));
    if (text == Standard_Setting) return Setting_Reading::Standard;
    // The whole text is read, matrix and origin: a text that only starts like the standard
    // one ("a,b,c;0,0,0.25") is a shift of the origin, not the standard setting.
    Mat3<float> m{};
    Vec3<float> o{};
    LTMD_Text_Utilities::Parse_Setting_Transformation(text, m, o);
    if (LTMD_Text_Utilities::Text_Utilities_Error) {
        Show_Error_Box(LTMD_Text_Utilities::Text_Utilities_Error_Message);
        return Setting_Reading::Unreadable;
    }
    if (Is_Identity(m, o)) return Setting_Reading::Standard;
    // The caller's matrix and origin are written only for Changed; with the other two results they
    // keep what they held.
    matrix = m;
    origin = o;
    return Setting_Reading::Changed;
}

std::string Non_Lattice_Transformation(const Mat3<float>& matrix, const Symmetry_Group_Type& group,
                                       const Real_Symmetry_Group_Type& transformed) {
    // The lattice of the group: integral vectors plus its centring vectors (0,0,0 first).
    std::vector<Vec3<float>> centring(group.Centring_Vectors.begin(), group.Centring_Vectors.end());
    // Without centring vectors the zero vector stands in, so each new axis must then be integral
    // by itself.
    if (centring.empty()) centring.push_back({0.0f, 0.0f, 0.0f});
    static constexpr const char* Axis_Names[3] = {"a'", "b'", "c'"};
    for (std::size_t i = 0; i < 3; ++i) {
        // One and the same centring vector must fit all three components. With (0.5,0.5,0) in the
        // list, the row (0.5,-0.5,0) leaves (0,-1,0) and passes; the row (0.5,0,0) leaves -0.5 in
        // the second place and is refused.
        const bool lattice_vector = std::any_of(centring.begin(), centring.end(), [&](const Vec3<float>& t) {
            return Integral(matrix[i][0] - t[0]) && Integral(matrix[i][1] - t[1]) && Integral(matrix[i][2] - t[2]);
        });
        if (!lattice_vector)
            return std::string("Not a lattice transformation: the new axis ") + Axis_Names[i] +
                   " is not a lattice vector of the group; the setting is not changed";
    }
    // A negative multiplicity is raised to 0 before the conversion to an unsigned type, which
    // would otherwise make it huge; the size of SYMOP bounds the loop as well.
    const std::size_t n = std::min(transformed.SYMOP.size(), std::size_t(std::max(transformed.Multiplicity, 0)));
    for (std::size_t k = 0; k < n; ++k)
        for (const auto& row : transformed.SYMOP[k].Rotation)
            for (float e : row)
                if (!Integral(e)) {
                    // There may be fewer symbols than operators; the message then goes without
                    // one.
                    const std::string text =
                        k < transformed.SYMOPSYMB.size() ? std::string(Trim_Right(transformed.SYMOPSYMB[k])) : "";
                    return "Not a lattice transformation: the operator " + text +
                           " has a non-integral rotation in the new cell; the setting is not changed";
                }
    return {};
}

// Only Current_Group is overwritten. Built_Group keeps the setting of the construction, which
// Apply_Setting needs for its next start.
void Adopt_Transformed_Group(const Real_Symmetry_Group_Type& transformed) {
    LTMD_Space_Group_Operations::Copy_Real_Group_To_Symmetry_Group(transformed, State().Current_Group);
}

void Apply_Setting(std::string_view setting_text) {
    Symtabler_State& state = State();
    state.Setting_Changed = false;
    // The built group is restored before the setting is read, so every early return below leaves a
    // complete group, and applying the same setting twice gives the same result as once.
    state.Current_Group = state.Built_Group;
    Mat3<float> matrix{};
    Vec3<float> origin{};
    if (Read_Setting(setting_text, matrix, origin) != Setting_Reading::Changed) return;
    // Stored before the change is accepted: after a refusal these hold the setting last read, not
    // the one in force. Setting_Changed tells the two cases apart.
    state.Setting_Matrix = matrix;
    state.Setting_Origin = origin;
    // Before any group was built there is nothing to transform (and the library's change of
    // setting must not be given a record without operators).
    if (state.Built_Group.Multiplicity <= 0 || state.Built_Group.SYMOP.empty()) return;
    Real_Symmetry_Group_Type transformed;
    LTMD_Space_Group_Operations::Setting_Change_NonConv(matrix, origin, state.Built_Group, transformed);
    if (Space_Group_Error) {
        Show_Error_Box(Space_Group_Error_Message);
        return;
    }
    // This has to come before the adoption, which stores the rotation parts as integers and could
    // not hold an entry such as 0.5.
    if (const std::string refused = Non_Lattice_Transformation(matrix, state.Built_Group, transformed); !refused.empty()) {
        Show_Error_Box(refused);
        return;
    }
    Adopt_Transformed_Group(transformed);
    if (Space_Group_Error) {
        // Not reached after the check above; the built group stays rather than a reset record.
        Show_Error_Box(Space_Group_Error_Message);
        // The adoption writes straight into Current_Group, so a failure there needs the built
        // group put back.
        state.Current_Group = state.Built_Group;
        return;
    }
    state.Setting_Changed = true;
}

bool Read_Three_Numbers(std::string_view text, Vec3<float>& values) {
    // Reading goes into a local vector, so the caller's values stay as they were when the result
    // is false.
    Vec3<float> v{};
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(text, nulls, v[0], v[1], v[2]).ok()) return false;
    // An empty value counts as read without giving a number: in "1,,3" the second would otherwise
    // pass as the 0 set above.
    if (std::find(nulls.begin(), nulls.end(), true) != nulls.end()) return false;
    if (!std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); })) return false;
    values = v;
    return true;
}

bool Build_Cell(std::string_view lengths_text, std::string_view angles_text) {
    Symtabler_State& state = State();
    const std::string lengths_field = Field_Text(lengths_text, Cell_Text_Length);
    if (LTMD_Text_Utilities::Trim_Blanks(lengths_field).empty()) return false;
    Vec3<float> lengths{};
    if (!Read_Three_Numbers(lengths_field, lengths)) {
        Show_Error_Box("Bad unit cell parameters!");
        return false;
    }
    const std::string angles_field = Field_Text(angles_text, Cell_Text_Length);
    // Blank angles end the command without a message even when the lengths were good; nothing has
    // been stored by then.
    if (LTMD_Text_Utilities::Trim_Blanks(angles_field).empty()) return false;
    Vec3<float> angles{};
    if (!Read_Three_Numbers(angles_field, angles)) {
        Show_Error_Box("Bad unit cell angles!");
        return false;
    }
    // The six values are kept as read, before the library judges them; Current_Cell changes only
    // once the cell is accepted.
    state.Cell_Lengths = lengths;
    state.Cell_Angles = angles;
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, cell);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        Show_Error_Box(LTMD_Unit_Cell::Cell_Error_Message);
        return false;
    }
    state.Current_Cell = cell;
    return true;
}

// Unlike Apply_Setting, this starts from the current cell and not from a kept original, so
// repeated calls add up: with "2a,b,c;0,0,0" an a of 5 becomes 10, then 20. Build_Cell has to run
// first each time the change is meant to apply once.
void Transform_Cell(std::string_view setting_text) {
    Symtabler_State& state = State();
    state.Cell_Transformed = false;
    Mat3<float> matrix{};
    Vec3<float> origin{};
    if (Read_Setting(setting_text, matrix, origin) != Setting_Reading::Changed) return;
    // Apply_Setting writes the same two members, so they hold the change read last by either
    // routine.
    state.Setting_Matrix = matrix;
    state.Setting_Origin = origin;
    Cell_Type cell;
    LTMD_Unit_Cell::Cell_From_Transformation(state.Current_Cell, matrix, cell);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        Show_Error_Box(LTMD_Unit_Cell::Cell_Error_Message);
        return;
    }
    state.Cell_Transformed = true;
    state.Current_Cell = cell;
}

bool Read_Atom_Position(std::string_view text, Vec3<float>& point) {
    // There is no silent exit for a blank text as in Build_Cell: it has too few numbers and brings
    // up the box. The point is left untouched on failure.
    if (Read_Three_Numbers(Field_Text(text, Position_Text_Length), point)) return true;
    Show_Error_Box("The coordinates in (x,y,z)-field are not correct!");
    return false;
}

}  // namespace Symtabler
