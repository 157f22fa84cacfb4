/*
 * Builds the current space group from its symbol, prints the requested descriptions and fills the
 * operator list with the group's operators. SPACE_GROUP_INFO drives the work: it makes the group,
 * may switch it to rhombohedral axes to suit the cell, and stops early when no group results. The
 * SG_INFO and SG_EXTI listings pass through a scratch unit, so that they reach the output through
 * WRITE_INFO like other lines. The operator list is loaded before the CIF blocks and the subgroups
 * are written. Group, symbol, operators and flags are all kept in the shared state.
 */
#include "calculator/symmetry/space_group_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/atom_list_report.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_tests.hpp"
#include "calculator/symmetry/reduced_operators.hpp"
#include "calculator/symmetry/space_group_lists.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "library/crystal/reflections_conditions.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "library/symmetry/space_group_settings.hpp"
#include "library/symmetry/space_group_subgroups.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Operator_Row_Length = 12;
constexpr std::size_t Input_Line_Length = 40;
constexpr std::size_t Record_Length = 256;
// Size of the array that receives the subgroups; the listing loop indexes it up to NSG, so NSG
// must stay within this number.
constexpr std::size_t Max_Subgroups = 48;

void Write_Line(std::string_view line) { WRITE_INFO(Trim_Right(line)); }

// Runs a library listing into an anonymous scratch unit and, with screen output on, copies it
// to the screen and log without trailing blanks; nothing is left in the user's folder.
template <class Writer>
void Copy_Library_Listing(Writer write) {
    const int unit = runtime::Free_Unit();
    runtime::Open_Options options;
    options.status = runtime::Status::Scratch;
    options.access = runtime::Access::Read_Write;
    // A negative unit number means none was free, and the test order then skips the open. In
    // either failure the writer is not run at all.
    if (unit < 0 || !runtime::Open(unit, "", options).ok()) {
        WRITE_INFO("  !! Problem to write the space group description !!");
        return;
    }
    write(unit);
    if (Shared_State().KEYWORD_FLAGS.ON_SCREEN) {
        // The writer leaves the unit positioned after its last record, so without the rewind the
        // loop would read nothing.
        runtime::Rewind(unit);
        for (std::string line; runtime::Read_Line(unit, line).ok();) {
            if (line.size() > Record_Length) line.resize(Record_Length);
            Write_Line(line);
        }
    }
    (void)runtime::Close(unit);
}

void Write_Short_Summary(const Symmetry_Group_Type& group) {
    WRITE_INFO("");
    Write_Line("          > HM symbol : " + group.HM_Symbol);
    Write_Line(runtime::Format("(A,I3)", "                 IT # : ", group.IT_Number));
    // The line has its own label, so the 14 characters of "origin choice " are cut off: "origin
    // choice 2" is shown as "2". A text that is not empty must have at least that length, or
    // substr throws.
    if (const std::string origin = Origin_Choice_Text(group); !origin.empty())
        Write_Line("        origin choice : " + origin.substr(std::string_view("origin choice ").size()));
    if (group.Centric_Code == 2)
        WRITE_INFO("              centric : yes (-1 at origin)");
    else if (group.Centric_Code == 0)
        WRITE_INFO("              centric : yes (-1 not at origin)");
    else if (group.Centric_Code == 1)
        WRITE_INFO("              centric : no");
    // A group with an inversion centre cannot be chiral, so the question is put only for code 1,
    // the groups without one.
    if (group.Centric_Code == 1) {
        bool chiral = false;
        TEST_CHIRAL(group.IT_Number, chiral);
        WRITE_INFO(chiral ? "               chiral : yes" : "               chiral : no");
    }
    Write_Line(runtime::Format("(A,I3)", " general multiplicity : ", group.Multiplicity));
    WRITE_INFO("");
    WRITE_INFO("    Enter SG_INFO keyword for more details about selected space group.");
    WRITE_INFO("");
}

void Write_Cif_Blocks() {
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    WRITE_CIF_FILE("SPACE_GROUP");
    WRITE_CIF_FILE("");
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) return;
    // A volume below 0.1 is taken as not calculated yet, so the calculation runs before the
    // CIF_THMIN,THMAX block is written.
    if (Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME < 0.1f) Run_Action(Shared_State().ACTIONS.VOLUME_CALCULATION, "VOLUME_CALCULATION", "out");
    WRITE_CIF_FILE("CIF_THMIN,THMAX");
    if (Shared_State().ATOM_LIST_DATA.atom_count > 0 && Shared_State().KEYWORD_FLAGS.ON_SCREEN) WRITE_ATOM_LIST();
}

void Write_Subgroups(const Symmetry_Group_Type& group) {
    Symmetry_Group_Type rebuilt;
    const LTMD::Mat3<float> identity = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    // The identity matrix and zero shift keep axes and origin as they are; the subgroups below are
    // derived from this rebuilt record, not from the shared one.
    LTMD_Space_Group_Operations::similar_SG(identity, {0.0f, 0.0f, 0.0f}, group, rebuilt);
    // Straight to standard output, as the library writes it.
    LTMD_Space_Group_Operations::Write_Space_Group_Report(rebuilt, 6, true);
    std::array<Symmetry_Group_Type, Max_Subgroups> SUBGROUP{};
    int NSG = 0;
    LTMD_Space_Group_Operations::Translationengleiche_Subgroups(rebuilt, SUBGROUP, NSG);
    WRITE_INFO("");
    WRITE_INFO(" => LIST of Translationengleische Subgroups: ");
    WRITE_INFO("");
    for (int i = 0; i < NSG; ++i) {
        const Symmetry_Group_Type& sub = SUBGROUP[i];
        // A translationengleiche subgroup keeps all lattice translations, so the ratio of the
        // general multiplicities is its index: 8 for Pnma over 4 for P212121 gives 2. A
        // multiplicity of zero gives index 0 instead of a division by zero.
        const int index = sub.Multiplicity > 0 ? rebuilt.Multiplicity / sub.Multiplicity : 0;
        // The Hall symbol column is 16 wide but grows with a longer symbol, so that the symbol is
        // not cut.
        std::string line = runtime::Format("(4A,I2,A)", " => ", runtime::Fixed(sub.HM_Symbol, 20),
                                           runtime::Fixed(sub.Hall_Symbol, std::max<int>(16, int(sub.Hall_Symbol.size()))),
                                           " Index: [", index, "]   ->  { ");
        // Num_Ops is limited to the number of operator texts in the record, which keeps the loop
        // inside that array.
        const int reduced = std::min<int>(sub.Num_Ops, static_cast<int>(sub.SYMOPSYMB.size()));
        for (int j = 0; j < reduced; ++j) {
            line += Trim_Right(sub.SYMOPSYMB[j]);
            if (j + 1 < reduced) line += " : ";
        }
        line += " }    ";
        line += Trim_Right(sub.Centrosymmetry_Text);
        Write_Line(line);
    }
}

void Write_Chirality(const Symmetry_Group_Type& group) {
    bool enantio = false, chiral = false, polar = false;
    // The three tests take only the group number, so their answers do not depend on the setting or
    // the origin.
    TEST_ENANTIO(group.IT_Number, enantio);
    TEST_CHIRAL(group.IT_Number, chiral);
    TEST_POLAR(group.IT_Number, polar);
    WRITE_INFO("");
    WRITE_INFO(chiral ? " => Chiral space group:          yes" : " => Chiral space group:          no");
    WRITE_INFO(polar ? " => Polar space group:           yes" : " => Polar space group:           no");
    // Inversion turns an enantiomorphic group into its partner, as P41 into P43, so the
    // translation parts of the operators must change along with the coordinates. Other groups keep
    // their operators, and the MOVE line from GET_MOVE_STRING is enough.
    if (enantio) {
        WRITE_INFO(" => Enantiomorphic space group:  yes");
        WRITE_INFO(" => Inverse structure in SHELXL: MOVE 1 1 1 -1 and invert translation parts of the s.o.");
    } else {
        std::string move;
        GET_MOVE_STRING(move);
        WRITE_INFO(" => Enantiomorphic space group:  no");
        WRITE_INFO(" => Inverse structure in SHELXL: " + std::string(Trim_Right(move)));
    }
}

// True when the current cell has a = b = c and alpha = beta = gamma away from 90 degrees: the
// axes of a rhombohedral lattice, not hexagonal ones.
bool Rhombohedral_Cell() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) return false;
    const auto& p = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    const auto close = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    // Lengths are compared relative to a: with a = 10 the edges may differ by 0.001. The angles
    // have a fixed tolerance of 0.001 degrees.
    const float length = 1.0e-4f * p[0];
    // The cell 5, 5, 5, 55, 55, 55 passes. A hexagonal cell fails because gamma is 120 and alpha
    // 90, a cubic one because its angles are 90, and a cell of zeros because a must be positive.
    return p[0] > 0.0f && close(p[1], p[0], length) && close(p[2], p[0], length) && close(p[4], p[3], 1.0e-3f) &&
           close(p[5], p[3], 1.0e-3f) && !close(p[3], 90.0f, 1.0e-3f);
}

// A rhombohedral group named without its setting is built in hexagonal axes; on a cell given in
// rhombohedral axes those operators, absences and multiplicities belong to another lattice, so
// the group is built in rhombohedral axes and the screen says so.
void Rhombohedral_Axes_For_A_Rhombohedral_Cell(Symmetry_Group_Type& group) {
    std::string& symbol = Shared_State().SYMMETRY_DATA.SPG_symbol;
    const std::string given(Trim_Right(symbol));
    // A colon in the symbol means that the user has already chosen a setting, and that choice is
    // kept.
    if (group.Lattice_Type != "R" || !group.Hexagonal_Axes || given.find(':') != std::string::npos || !Rhombohedral_Cell())
        return;
    Symmetry_Group_Type rhombohedral{};
    // The new group is built in a separate record, so the hexagonal one is still intact if the
    // library does not return the same group number in rhombohedral axes.
    LTMD_Space_Group_Operations::Set_SpaceGroup(given + ":R", rhombohedral);
    if (rhombohedral.IT_Number != group.IT_Number || rhombohedral.Hexagonal_Axes) return;
    group = rhombohedral;
    // The symbol has to change together with the group, since later calculations build the group
    // from it again: "R -3 c" becomes "R -3 c:R".
    symbol = given + ":R";
    WRITE_INFO("");
    WRITE_INFO("     >> Warning: the cell is given in rhombohedral axes: '" + given + "' is read in them, as '" + symbol + "'.");
}

}  // namespace

void Split_Operator_Text(std::string_view text, Text_Row<3>& rows) {
    std::string INPUT_LINE(Trim_Right(text).substr(0, Input_Line_Length));
    // With blanks as separators "-x+1/2,y,-z" becomes "-x+1/2 y -z". The first blank is at 6 and
    // the last at 8, which gives the rows "-x+1/2", "y" and "-z". The row texts must therefore
    // have no blanks inside them.
    std::replace(INPUT_LINE.begin(), INPUT_LINE.end(), ',', ' ');
    // Trailing commas have become blanks too; leaving them out of the search keeps the last
    // separator from being found after the final row.
    const std::size_t length = Trim_Right(INPUT_LINE).size();
    const std::size_t i1 = INPUT_LINE.find(' ');
    const std::size_t i2 = i1 == std::string::npos ? std::string::npos : INPUT_LINE.substr(0, length).rfind(' ');
    auto row = [&](std::size_t from, std::size_t to) {
        std::string r = from < INPUT_LINE.size() && from < to ? INPUT_LINE.substr(from, to - from) : std::string();
        // Each row gets exactly 12 characters: a shorter text is padded with blanks, a longer one
        // is cut.
        r.resize(Operator_Row_Length, ' ');
        return r;
    };
    if (i1 == std::string::npos || i2 == i1 || i2 == std::string::npos) {
        // Fewer than three rows (empty ones at the end, as in "x,,"): what there is goes to the
        // first rows, the others are blank.
        rows[0] = row(0, i1 == std::string::npos ? INPUT_LINE.size() : i1);
        // For "x,y" both searches find the same blank, so "y" is the second row and the third
        // stays blank. Without any blank the whole text is the first row.
        rows[1] = row(i1 == std::string::npos ? INPUT_LINE.size() : i1 + 1, INPUT_LINE.size());
        rows[2] = row(0, 0);
        return;
    }
    rows[0] = row(0, i1);
    rows[1] = row(i1 + 1, i2);
    rows[2] = row(i2 + 1, INPUT_LINE.size());
}

void SPACE_GROUP_INFO() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "SPACE_GROUP_INFO");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    Symmetry_Group_Type& group = Shared_State().SYMMETRY_DATA.SPG;
    // Starting from a fresh record keeps values of the previous group out of the new one.
    group = Symmetry_Group_Type{};
    // A symbol of a file written compactly ("Pnma" in a control file) is kept in the table's
    // spelling, which the later calculations build the group from.
    std::string& symbol = Shared_State().SYMMETRY_DATA.SPG_symbol;
    const std::string given(Trim_Right(symbol));
    // An empty result means there is no other spelling to adopt, and the symbol stays as it was
    // given.
    if (const std::string spelled = LTMD_Space_Group_Operations::Set_SpaceGroup_As_Written(given, group);
        !spelled.empty()) {
        symbol = spelled;
        WRITE_INFO("");
        WRITE_INFO("     >> Space group '" + given + "' read as " + spelled);
    }
    // Leaving here keeps the earlier operator list and its flags, and no CIF block is written; the
    // earlier group itself has already been cleared.
    if (group.IT_Number == 0) {
        WRITE_INFO("");
        WRITE_INFO(" >>> Erroneous space group !!!");
        WRITE_INFO("");
        return;
    }
    // This must come before the reports and the operator list, which would otherwise describe the
    // group in hexagonal axes.
    Rhombohedral_Axes_For_A_Rhombohedral_Cell(group);

    if (flags.KEYWORD_SG_INFO) {
        const bool all_operators = flags.SG_INFO_FULL;
        Copy_Library_Listing([&](int unit) {
            if (all_operators)
                LTMD_Space_Group_Operations::Write_Space_Group_Report(group, unit, true);
            else
                LTMD_Space_Group_Operations::Write_Space_Group_Report(group, unit);
        });
    } else if (!flags.INPUT_FILE_RCF && !flags.KEYWORD_READ_INS) {
        // The summary is left out while an RCF or INS file is the input; a description asked for
        // with SG_INFO is printed even then.
        Write_Short_Summary(group);
    }

    if (flags.KEYWORD_SG_INFO) WRITE_SYMM_OP_REDUCED_SET();

    if (flags.KEYWORD_SG_EXTI) {
        TEST_HKL_EQUIV_CONDITION(group.IT_Number);
        Copy_Library_Listing(
            [&](int unit) { LTMD_REFLECTIONS_UTILITIES::Write_Reflection_Conditions(group, unit); });
    }

    Load_Group_Operator_List(group);

    if (flags.KEYWORD_CREATE_CIF) Write_Cif_Blocks();

    if (flags.KEYWORD_SG_SUB) Write_Subgroups(group);

    if (flags.KEYWORD_SG_INFO && group.Centric_Code == 1 && flags.ON_SCREEN) Write_Chirality(group);
}

// The operator list becomes all operators of the group, given in text form: the row texts
// from the group's operator texts, the matrices then read from those texts.
void Load_Group_Operator_List(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group) {
    Symmetry_Data& symmetry = Shared_State().SYMMETRY_DATA;
    Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    // The count is limited to the capacity of the operator arrays.
    const int count = std::min(group.Multiplicity, Max_Symm_Op);
    for (int i = 0; i < count; ++i) {
        Split_Operator_Text(group.SYMOPSYMB[i], symmetry.SYMM_OP_STRING[i]);
        // Marks the operator as given in text form, so that a later DECODE_SYM_OP derives the
        // matrix from the text and not the reverse.
        flags.SYMM_OP_MATRIX_FORM[std::size_t(i)] = false;
    }
    flags.KEYWORD_SYMM = true;
    flags.SYMM_TEXT_FORM = true;
    flags.SYMM_MATRIX_FORM = false;
    // The count must be set before GET_OP_MAT, which converts only as many operators as it states.
    symmetry.SYMM_OP_count = count;
    GET_OP_MAT();
}

}  // namespace Calculator
