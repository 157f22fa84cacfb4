// modalis: the site lines of the input (ATOM: an atom whose orbit is split into the orbits
// of the working group; SUBL: a site given by its sublattice positions) and their report.
#include "tools/modalis/program/program_steps.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/sites/site_analysis.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Turns each ATOM or SUBL line into numbered sites in the shared Modalis_State. An ATOM line is
// checked, run through the orbit search and given one site per sub-orbit, while a SUBL line fills
// one site directly from the position lines below it. Both take their number from Next_Site, and
// both set Atoms_Given last, the flag the driver tests before it analyses sites. Bad input ends
// the run through Stop_Fatal, so no caller has to deal with a half-filled site. Write_Atom_Report
// then only reads what was stored, so it belongs after the last site line.
constexpr std::size_t Label_Length = 5;
constexpr std::size_t Split_Message_Length = 80;
constexpr std::size_t Orbit_Room = LTMD_Space_Group_Operations::Max_Operators;
constexpr std::size_t Position_Column = 5;  // columns 1-4 of a SUBL position line are not read

void Put(std::string_view text) { runtime::Write_Line(Result_Unit, text); }

std::string Text(std::string_view s) { return std::string(s); }

// Shortens only: a label under five characters comes back as it is, without padding, so a caller
// that needs a fixed width pads it itself.
std::string Cut_Label(std::string_view label) {
    return Text(label.substr(0, std::min(label.size(), Label_Length)));
}

// The number of the next site; a site beyond the 250 the tables hold ends the run.
int Next_Site() {
    Modalis_State& state = State();
    // Tested before the increment, so Num_Sites never passes Max_Sites and the returned number,
    // which counts from 1, still fits the tables once 1 is subtracted.
    if (state.Num_Sites >= Max_Sites) {
        state.Too_Many_Sites = true;
        const std::string message = " => Too many sites! Diminish the input number of atoms!";
        const std::string limit =
            runtime::Format("(a,i3)", " => The number of sites is limited to: ", Max_Sites);
        Put(message);
        // Both lines go to the result file, but only the first is written to the console here,
        // because Stop_Fatal reports the limit there itself.
        Put(limit);
        runtime::Write_Line(runtime::Output_Unit, message);
        Stop_Fatal(limit);
    }
    return ++state.Num_Sites;
}

// The three words after the species are the position (numbers, as GETNUM reads them).
bool Read_Position_Words(std::string rest, Vec3<float>& x) {
    std::string numbers;
    for (int i = 0; i < 3; ++i) {
        std::string word;
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
        numbers += word + ' ';
    }
    std::array<float, 10> values{};
    std::array<int, 10> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(numbers, values, integers, count);
    if (LTMD_Text_Utilities::Text_Utilities_Error || count < 3) return false;
    x = {values[0], values[1], values[2]};
    return true;
}

// Label of orbit h of a split site whose orbit 1 is labelled first_label: the orbit number
// takes the place of the last character, and from orbit 10 on of as many as it needs.
std::string Orbit_Label(const std::string& first_label, int h) {
    // With first label "Fe1", orbit 2 gives "Fe2" and orbit 12 gives "Fe12". When the result would
    // pass five characters the base gives way, not the number: "Abcd1" with orbit 12 becomes
    // "Abc12". first_label must not be empty, which holds here because the caller has appended a
    // "1".
    const std::string number = std::to_string(h);
    std::string base = first_label.substr(0, first_label.size() - 1);
    if (base.size() + number.size() > Label_Length) base.resize(Label_Length - number.size());
    return base + number;
}

}  // namespace

void Read_Atom_Line(const std::string& line, Site_Reading& reading) {
    Modalis_State& state = State();
    std::string work = line;
    std::string label;
    LTMD_Text_Utilities::Cut_First_Word(work);                   // the keyword
    LTMD_Text_Utilities::Cut_First_Word(work, nullptr, &label);  // the label
    label = Cut_Label(label);
    LTMD_Text_Utilities::Cut_First_Word(work);                   // the species, not used
    Vec3<float> x{};
    if (!Read_Position_Words(work, x))
        Stop_Fatal(" => Error reading the position of the atom: " + Text(Trim_Right(line)));
    if (!Within_Input_Bounds(x))
        Stop_Fatal(" => The position of the atom must be finite numbers within +/-1.0E6: " + Text(Trim_Right(line)));
    // Brings each coordinate into 0 up to but not including 1: -0.25 becomes 9.75 - 9 = 0.75, and
    // 1.5 becomes 0.5. Adding 10 first also rounds a tiny negative such as -1e-9 to exactly 10,
    // hence 0, where subtracting its own floor would give 1.
    if (reading.keep_in_cell)
        for (float& c : x) c = (c + 10.0f) - std::floor(c + 10.0f);

    // The operators of the working group, as numbers of the space group's operators.
    std::array<int, Orbit_Room> operators{};
    if (state.Full_Group_Irreps) {
        for (int n = 1; n <= state.Num_Ops; ++n) operators[static_cast<std::size_t>(n - 1)] = n;
    } else {
        const int listed = std::min(state.Gk_Group.Ngk, static_cast<int>(Orbit_Room));
        for (int i = 0; i < listed; ++i)
            operators[static_cast<std::size_t>(i)] = state.Gk_Group.P[static_cast<std::size_t>(i)];
    }
    int count = 0;
    std::array<Vec3<float>, Orbit_Room> orbit{};
    std::array<int, Orbit_Room> sub_orbit{};
    // The error flag is shared state that outlives a call, so it is cleared first; otherwise an
    // earlier failure would be blamed on this atom.
    LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    LTMD_Space_Group_Operations::Orbit_With_Operator_Map(x, state.Space_Group, operators, count, orbit,
                                                          sub_orbit);
    if (LTMD_Space_Group_Operations::Space_Group_Error)
        Stop_Fatal(" => Error in the orbit of the atom " + label + ":" +
                   LTMD_Space_Group_Operations::Space_Group_Error_Message);
    // The highest sub-orbit number is the number of sites: entries 1 1 2 2 give 2. The inner max
    // keeps the searched range from being empty when count is 0, and the outer one then still
    // yields one site.
    const int orbits = std::max(
        1, *std::max_element(sub_orbit.begin(), sub_orbit.begin() + std::max(count, 1)));

    if (orbits >= 2) {
        if (static_cast<int>(reading.split_messages.size()) >= Max_Split_Messages)
            Stop_Fatal(" => Too many split atom sites: at most " + std::to_string(Max_Split_Messages) +
                       " ATOM lines may be split into orbits");
        reading.split_messages.push_back(runtime::Format(
            "(a,i2,a)",
            "   -> The atom site: " + LTMD_Text_Utilities::Fixed_Length(label, Label_Length) +
                " is split in ",
            orbits, " orbits"));
        // The unsplit label gets a "1" so that Orbit_Label has a last character to replace. A
        // label already five characters long loses the added "1" in the cut, so "Abcde" stays for
        // orbit 1 and orbit 2 becomes "Abcd2".
        label = Cut_Label(Text(Trim_Right(label)) + "1");
    }
    // Orbit 1 is generated from the input position itself, after any move into the cell, not from
    // the orbit list.
    Generate_Site_Atoms(reading.keep_in_cell, label, x, Next_Site());
    for (int h = 2; h <= orbits; ++h) {
        // The first position of sub-orbit h stands for it.
        const auto first = std::find(sub_orbit.begin(), sub_orbit.begin() + count, h);
        // A number absent from the map is skipped before Next_Site is called, so it leaves no gap
        // in the site numbering.
        if (first == sub_orbit.begin() + count) continue;
        Generate_Site_Atoms(reading.keep_in_cell, Orbit_Label(label, h),
                            orbit[static_cast<std::size_t>(first - sub_orbit.begin())], Next_Site());
    }
    state.Atoms_Given = true;
}

// Expects n position lines directly after store[index]. The index is a copy, so the caller's place
// in the file does not move past them.
void Read_Sublattice_Lines(const std::vector<std::string>& store, std::size_t index,
                           Site_Reading&) {
    Modalis_State& state = State();
    const std::string& line = store[index];
    std::string work = line;
    std::string label;
    LTMD_Text_Utilities::Cut_First_Word(work);
    LTMD_Text_Utilities::Cut_First_Word(work, nullptr, &label);
    label = Text(Trim_Right(Cut_Label(label)));
    int n = 0;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(work, nulls, n).ok() || Any_Null(nulls))
        Stop_Fatal(" => Error reading the number of positions of SUBL: " + Text(Trim_Right(line)));
    // Checked before a site number is taken, and it keeps the index i - 1 below within the room
    // for one site.
    if (n < 1 || n > Max_Site_Atoms)
        Stop_Fatal(" => The number of positions of SUBL must be 1 to " +
                   std::to_string(Max_Site_Atoms) + ": " + std::to_string(n));
    const int s = Next_Site();
    const std::size_t site = static_cast<std::size_t>(s - 1);
    state.Site_Atom_Count[site] = n;
    for (int i = 1; i <= n; ++i) {
        const std::size_t at = index + static_cast<std::size_t>(i);
        // A reference into the site table, so the read below stores the coordinates directly. A
        // line that fails may leave some of them written, which is harmless only because the run
        // then stops.
        Vec3<float>& x = state.Site_Positions[site][static_cast<std::size_t>(i - 1)];
        // The size test must come first, since it guards store[at] when the file ends early. A
        // line such as "0.125 0 0" is refused because column 5 falls on the digit 5 and the read
        // would give 5 0 0.
        bool read = at < store.size() && !Column_Splits_Word(store[at], Position_Column);
        if (read)
            read = runtime::Read_List_Nulls(From_Column(store[at], Position_Column), nulls, x[0],
                                            x[1], x[2]).ok() &&
                   !Any_Null(nulls) && !Slash_Within_Words(From_Column(store[at], Position_Column), 3);
        if (read && !Within_Input_Bounds(x)) {
            const std::string message = " => The position of the atom must be finite numbers within +/-1.0E6: " +
                                        Text(Trim_Right(store[at]));
            Put(message);
            Stop_Fatal(message);
        }
        if (!read) {
            // A site with positions missing would be analysed with zeros in their place.
            const std::string message =
                "  ERROR! -> exception occurred when reading sublattice positions ";
            Put(message);
            Stop_Fatal(message);
        }
        // Positions are told apart by their number, "Fe" giving "Fe_1", "Fe_2" and so on. A
        // five-character label with a two-digit number exactly fills the eight columns of the
        // report.
        state.Site_Labels[site][static_cast<std::size_t>(i - 1)] = label + "_" + std::to_string(i);
    }
    // Only the site number is passed, so the count and the positions must already be in the state.
    Check_Site_Sublattice(s);
    state.Atoms_Given = true;
}

void Write_Atom_Report(const Site_Reading& reading) {
    Modalis_State& state = State();
    runtime::Write(Result_Unit, "(/,/,a)", "      DATA ABOUT ATOMS ");
    runtime::Write(Result_Unit, "(a,/)", "      ================ ");
    if (!reading.split_messages.empty()) {
        for (const std::string& message : reading.split_messages)
            runtime::Write(Result_Unit, "(a)", runtime::Fixed(message, Split_Message_Length));
        Put("   -> The total number of sites has been increased consequently");
    }
    runtime::Write(Result_Unit, "(/,a,i5)", " => No. of sites:", state.Num_Sites);
    // Without BASIR, Polar_Vectors still has the 1 set by Reset_Run_State, so the line after this
    // warning announces polar vectors.
    if (!state.Basir_Given)
        runtime::Write(Result_Unit, "(/,a)",
                       " => Warning no BASIR keyword given ... default calculation for polar vectors");
    runtime::Write(Result_Unit, "(/,a)",
                   state.Polar_Vectors != 0 ? " => Calculation for polar vectors"
                                      : " => Calculation for axial vectors");
    runtime::Write(Result_Unit, "(/,a)", " => List of atoms within a primitive unit cell: ");
    for (int s = 1; s <= state.Num_Sites; ++s) {
        const std::size_t site = static_cast<std::size_t>(s - 1);
        // Site numbers from 100 on take the width they need.
        runtime::Write(Result_Unit, s < 100 ? "(a,i2)" : "(a,i0)",
                       "                 X       Y       Z           for site: ", s);
        for (int i = 0; i < state.Site_Atom_Count[site]; ++i) {
            const std::size_t atom = static_cast<std::size_t>(i);
            // Label and operator text are brought to fixed widths of 8 and 60, which keeps the
            // coordinate columns aligned whatever the lengths stored.
            runtime::Write(Result_Unit, "(a,a8,a,3f8.4,2a)", " -> ",
                           runtime::Fixed(state.Site_Labels[site][atom], 8), ": ",
                           state.Site_Positions[site][atom], "  : ",
                           runtime::Fixed(state.Site_Op_Pair_Text[site][atom], 60));
        }
    }
}

}  // namespace Modalis
