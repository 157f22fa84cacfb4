// Fuzz target: the texts a person types into symtabler's window, through every command.
//
// Input: up to six fields separated by newlines: the symbol, the generators, the setting, the
// cell lengths, the cell angles and the atom position. The group is built from the symbol and
// then from the generators, each time put into the setting and reported; the cell is built,
// transformed and reported; the orbit of the position is listed.
//
// Checks: no command stops the program; the generator list stays within its ten entries of 60
// characters; a group put into a new setting has integral rotations of determinant +1 or -1
// and lattice points within its record; listed operators never exceed the texts the group
// holds; every report stays within its declared length.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace {

using namespace Symtabler;

void Quiet_Screen() {
    static bool done = false;
    if (done) return;
    done = true;
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    LTMD_Messages::Headless_Screen_Unit = 0;
}

void Check_Report(const std::string& shown) {
    FUZZ_CHECK(State().Report_Text.size() <= Report_Length, "a report beyond its declared length");
    FUZZ_CHECK(shown.size() <= State().Report_Text.size(), "a shown report longer than the report");
}

void Check_Group() {
    const Symmetry_Group_Type& g = State().Current_Group;
    FUZZ_CHECK(g.SYMOP.size() == g.SYMOPSYMB.size() || g.Multiplicity == 0, "operators and texts disagree");
    if (State().Setting_Changed) {
        FUZZ_CHECK(g.Num_Lattice_Points >= 1 && std::size_t(g.Num_Lattice_Points) <= g.Centring_Vectors.size(),
                   "lattice points beyond the centring vectors");
        for (const auto& op : g.SYMOP) {
            const auto& r = op.Rotation;
            const long long det = 1LL * r[0][0] * (1LL * r[1][1] * r[2][2] - 1LL * r[1][2] * r[2][1]) -
                                  1LL * r[0][1] * (1LL * r[1][0] * r[2][2] - 1LL * r[1][2] * r[2][0]) +
                                  1LL * r[0][2] * (1LL * r[1][0] * r[2][1] - 1LL * r[1][1] * r[2][0]);
            FUZZ_CHECK(det == 1 || det == -1, "a rotation of determinant other than +1 or -1 adopted");
        }
    }
    for (Operator_Choice c : {Operator_Choice::Full_List, Operator_Choice::Reduced_Set, Operator_Choice::No_Centring}) {
        const int n = Listed_Operator_Count(g, c);
        FUZZ_CHECK(n >= 0 && std::size_t(n) <= g.SYMOPSYMB.size(), "more operators listed than texts");
        const std::vector<Operator_Grid_Row> rows = Operator_Grid_Rows(g, n);
        FUZZ_CHECK(rows.size() == std::size_t(std::max(n, 6)), "grid rows");
    }
}

void Report_Group(const std::string& setting) {
    Apply_Setting(setting);
    Check_Group();
    Check_Report(Setting_Report(State().Current_Group));
    Check_Report(Operator_Symbols_Report(State().Current_Group, Listed_Operator_Count(State().Current_Group, Operator_Choice::Full_List)));
    Check_Report(Special_Wyckoff_Report(State().Current_Group));
    Check_Report(Reflection_Conditions_Report(State().Current_Group));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Quiet_Screen();
    std::vector<std::string> fields = fuzz_support::Split_Lines(fuzz_support::As_Text(data, size), 6);
    fields.resize(6);
    const std::string &symbol = fields[0], &generators = fields[1], &setting = fields[2], &lengths = fields[3],
                      &angles = fields[4], &position = fields[5];
    Reset_Program_State();

    if (Build_Group_From_Symbol(symbol)) Report_Group(setting);
    State().Generators_Failed = false;
    Read_Generators(generators);
    FUZZ_CHECK(State().Generator_Count >= 0 && State().Generator_Count <= Max_Generators, "generator count");
    for (int i = 0; i < State().Generator_Count; ++i)
        FUZZ_CHECK(State().Generator_List[std::size_t(i)].size() <= Generator_Length, "a generator beyond 60 characters");
    if (!State().Generators_Failed) Report_Group(setting);

    if (Build_Cell(lengths, angles)) {
        Transform_Cell(setting);
        Check_Report(Metrics_Report(State().Current_Cell));
    }
    Vec3<float> point{};
    if (Read_Atom_Position(position, point)) Check_Report(Atom_Orbit_Report(State().Current_Group, point));
    // The state released again: an input that ends holding memory it took is run a second
    // time by the fuzzer to look for a leak.
    Reset_Program_State();
    std::string().swap(State().Report_Text);
    LTMD_Messages::Recorded_Boxes = {};
    return 0;
}
