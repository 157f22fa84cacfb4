/*
 * Prints space-group listings filtered by the LIST_SG switches, and a description of the group in
 * use. LIST_SPACE_GROUPS walks the crystal systems and hands each number range to
 * WRITE_SPACE_GROUP, which builds a group per number, filters it and adds to three counters; those
 * counters then decide which legend lines follow. WRITE_CURRENT_SPACE_GROUP stands apart: it
 * rebuilds the shared group from a symbol and stores the result, so it changes state as well as
 * printing.
 */
#include "calculator/shared/space_group_listing.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_tests.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

// The last column is padded to a fixed width, so the trailing blanks are cut here before output.
void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// The crystal systems of the listing and their ranges of International Tables numbers.
struct Crystal_System_Range {
    std::string_view title;
    int first, last;
};
// The position in this table is also the index into LIST_SG_SYSTEM, so the rows must keep the
// order of those switches. Both bounds are inclusive and the ranges join without gaps from 1 to
// 230.
constexpr std::array<Crystal_System_Range, 7> Crystal_System_Ranges = {{{"  . triclinic:", 1, 2},
                                                                        {"  . monoclinic:", 3, 15},
                                                                        {"  . orthorhombic:", 16, 74},
                                                                        {"  . tetragonal:", 75, 142},
                                                                        {"  . trigonal:", 143, 167},
                                                                        {"  . hexagonal:", 168, 194},
                                                                        {"  . cubic:", 195, 230}}};

}  // namespace

// The counters are added to, never reset, so one set can run through several ranges; the caller
// sets them to zero.
void WRITE_SPACE_GROUP(int first, int last, int& N_ENANTIO, int& N_CHIRAL, int& N_POLAR) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_space_group");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    Symmetry_Group_Type group;
    int printed = 0;
    for (int j = first; j <= last; ++j) {
        // The number is passed as text, right-justified in three characters: 2 becomes "  2".
        LTMD_Space_Group_Operations::Set_SpaceGroup(runtime::Format("(I3)", j), group);
        const bool acentric = group.Centric_Code == 1;
        // Switch 0 drops acentric groups and switch 1 drops the others; with both on, no group
        // passes.
        if (flags.LIST_SG_CENTRIC[0] && acentric) continue;
        if (flags.LIST_SG_CENTRIC[1] && !acentric) continue;
        bool OK = false;
        // A group passes only if a switch for its lattice letter is on, and likewise below for its
        // Laue class; with all switches of either set off, nothing is listed.
        TEST_BRAVAIS(group.HM_Symbol, OK);
        if (!OK) continue;
        TEST_LAUE(group.Laue_Class, OK);
        if (!OK) continue;
        bool ENANTIO = false, CHIRAL = false, POLAR = false;
        // Each property is counted before its own switch can reject the group, but a group dropped
        // by an earlier filter never reaches the later counters.
        TEST_ENANTIO(j, ENANTIO);
        if (ENANTIO) ++N_ENANTIO;
        if (!ENANTIO && flags.LIST_SG_ENANTIO) continue;
        TEST_CHIRAL(j, CHIRAL);
        if (CHIRAL) ++N_CHIRAL;
        if (!CHIRAL && flags.LIST_SG_CHIRAL) continue;
        TEST_POLAR(j, POLAR);
        if (POLAR) ++N_POLAR;
        if (!POLAR && flags.LIST_SG_POLAR) continue;

        const std::string laue = runtime::Format("(3A)", "(", Trim_Right(group.Laue_Class), ")");
        const std::string point_group = runtime::Format("(3A)", "[", Trim_Right(group.Point_Group), "]");
        // A mark is left blank when its switch already restricts the list to that property, since
        // every line would carry it. With the three switches off, number 76 gets all three marks
        // and number 19 only "+".
        const std::string_view chiral_mark = CHIRAL && !flags.LIST_SG_CHIRAL ? "+" : " ";
        const std::string_view enantio_mark = ENANTIO && !flags.LIST_SG_ENANTIO ? "*" : " ";
        const std::string_view polar_mark = POLAR && !flags.LIST_SG_POLAR ? Polar_Mark : " ";
        if (flags.LIST_SG_MULTI)
            Write_Line(runtime::Format("(10X,A,I3,A,5X,4A,10X,A,5X,2A,I3)", "IT# ", j, ".", chiral_mark, enantio_mark,
                                       polar_mark, Fixed(group.HM_Symbol, 10), Fixed(laue, 10), Fixed(point_group, 8),
                                       "    mult.=", group.Multiplicity));
        else
            Write_Line(runtime::Format("(10X,A,I3,A,5X,4A,10X,A,5X,A)", "IT# ", j, ".", chiral_mark, enantio_mark,
                                       polar_mark, Fixed(group.HM_Symbol, 10), Fixed(laue, 10), Fixed(point_group, 8)));
        ++printed;
    }
    // This is decided per call, so in a full listing the message appears under each selected
    // system that has no match.
    if (printed == 0) {
        WRITE_INFO("  >> No space group founded with the required conditions.");
        WRITE_INFO("");
    }
}

void LIST_SPACE_GROUPS() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "list_space_groups");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    // Set once before the loop, so the legend reflects all selected systems together.
    int N_ENANTIO = 0, N_CHIRAL = 0, N_POLAR = 0;
    WRITE_INFO("");
    WRITE_INFO("  >> LIST OF SPACE GROUPS:");
    WRITE_INFO(" -------------------------");
    WRITE_INFO("");
    for (std::size_t i = 0; i < Crystal_System_Ranges.size(); ++i) {
        if (!flags.LIST_SG_SYSTEM[i]) continue;
        const Crystal_System_Range& system = Crystal_System_Ranges[i];
        WRITE_INFO(system.title);
        WRITE_INFO("");
        WRITE_SPACE_GROUP(system.first, system.last, N_ENANTIO, N_CHIRAL, N_POLAR);
        WRITE_INFO("");
    }
    // The legend follows the same rule as the marks: a property used as a filter has no mark in
    // the lines and needs no explanation.
    if (N_ENANTIO > 0 && !flags.LIST_SG_ENANTIO) {
        WRITE_INFO("");
        WRITE_INFO("     (* enantiomorphic space group)");
    }
    if (N_CHIRAL > 0 && !flags.LIST_SG_CHIRAL) WRITE_INFO("     (+ chiral space group)");
    if (N_POLAR > 0 && !flags.LIST_SG_POLAR) {
        WRITE_INFO("     (" + std::string(Polar_Mark) + " polar space group)");
        WRITE_INFO("");
    }
}

void WRITE_CURRENT_SPACE_GROUP(std::string_view symbol) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_current_space_group");
    Symmetry_Group_Type& current = Shared_State().SYMMETRY_DATA.SPG;
    // Number 0 means no group is held; the routine then stops before looking at the symbol, even a
    // valid one.
    if (current.IT_Number == 0) {
        WRITE_INFO("  !! Unknown space group !!");
        WRITE_INFO("");
        return;
    }
    // A symbol the constructor refuses leaves the current group as it was.
    Symmetry_Group_Type rebuilt;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, rebuilt);
    // The error flag and message belong to the library namespace, not to the record, so they are
    // read straight after the call that sets them.
    if (LTMD_Space_Group_Operations::Space_Group_Error) {
        const std::string_view reason = LTMD_Text_Utilities::Trim_Left(LTMD_Space_Group_Operations::Space_Group_Error_Message);
        WRITE_INFO("  !! " + std::string(reason) + " !!");
        WRITE_INFO("");
        return;
    }
    // The symbol is not read after this point, so it may be a view into the text of the group
    // being replaced.
    current = std::move(rebuilt);
    WRITE_INFO("");
    WRITE_INFO("  > Space group:");
    WRITE_INFO("");
    Write_Line(runtime::Format("(A,I3)", "   .  Number of space group: ", current.IT_Number));
    Write_Line(runtime::Format("(A,A)", "   . Hermann-Mauguin symbol: ", current.HM_Symbol));
    Write_Line(runtime::Format("(A,A)", "   .       Crystal symmetry: ", current.Crystal_System));
    Write_Line(runtime::Format("(A,A)", "   .             Laue class: ", current.Laue_Class));
    Write_Line(runtime::Format("(A,A)", "   .           Lattice type: ", current.Centring_Text));
    // Three digits suffice: the largest general multiplicity is 192, as in Fm-3m.
    Write_Line(runtime::Format("(A,I3)", "   .   General multiplicity: ", current.Multiplicity));
    Write_Line(runtime::Format("(A,A)", "   .         Centrosymmetry: ", current.Centrosymmetry_Text));
}

}  // namespace Calculator
