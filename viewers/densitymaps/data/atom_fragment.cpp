// The atom fragment of the isosurface view (.enl file) and the rotations of the scene.
#include "viewers/densitymaps/data/atom_fragment.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_files.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/units.hpp"

namespace Densmap {

namespace {

constexpr int Numbers_Per_Line = 25;

void Set_View_Box_From_Fragment() {
    const auto& cart = Data_Part().Atom_Fragment.cartesian;
    if (cart.empty()) return;
    Settings_Part().Map_View_State.view_box = Extent_Box(cart, int(cart.size()), 0.2f, Fragment_Flat_Margin);
}

std::array<float, 3> Rotated(float angle, const std::array<float, 3>& p, int axis) {
    const double a = double(angle) * 3.14159265358979323846 / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    switch (axis) {
    case 0: return {p[0], c * p[1] + s * p[2], -s * p[1] + c * p[2]};
    case 1: return {c * p[0] - s * p[2], p[1], s * p[0] + c * p[2]};
    default: return {c * p[0] + s * p[1], -s * p[0] + c * p[1], p[2]};
    }
}

}  // namespace

void Read_Fragment_File() {
    const std::string name = Settings_Part().Fourier_Input_Data.code_name + ".enl";
    int lines = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, lines);
    if (lines < 2) return;
    const int unit = runtime::Free_Unit();
    if (unit < 1 || !runtime::Open(unit, name).ok()) return;

    // The entry lines with their line numbers: blank and comment lines are no entries. There is
    // room for lines - 1 entries (the first line is the title); entry lines beyond it are not read.
    std::vector<std::pair<int, std::string>> entry_lines;
    std::string line;
    for (int number = 1; int(entry_lines.size()) < lines - 1 && runtime::Read_Line(unit, line).ok(); ++number) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '!') continue;
        entry_lines.emplace_back(number, line.substr(first));
    }
    runtime::Close(unit);
    if (entry_lines.empty()) return;

    const auto& atoms = Settings_Part().Fourier_Input_Data.atoms;
    const auto& group = Settings_Part().Fourier_Input_Data.space_group;
    const int atom_total = std::min<int>(atoms.N_Atoms, int(atoms.Atom.size()));
    const int op_total = std::min<int>(group.Multiplicity, int(group.SYMOP.size()));
    Atom_Fragment_Type read;
    read.atom_count = int(entry_lines.size());
    read.entries.assign(entry_lines.size(), Fragment_Entry{});
    read.fractional.assign(entry_lines.size(), {0.0f, 0.0f, 0.0f});
    std::array<float, Numbers_Per_Line> values{};
    std::array<int, Numbers_Per_Line> integers{};
    // An entry whose atom or operator is not in the input, or whose numbers cannot be read, refuses
    // the file: the message names its line, and the fragment shown before (if any) stays. A link
    // count above 10 or above the numbers given is clipped; a link to no entry is left out.
    for (std::size_t e = 0; e < entry_lines.size(); ++e) {
        // Named copies, not a structured binding: the lambda below captures the line number.
        const int number = entry_lines[e].first;
        const std::string& text = entry_lines[e].second;
        const auto refuse = [&](const std::string& why) {
            LTMD_Messages::Show_Error_Box("Fragment file " + name + ", line " + std::to_string(number) + ": " + why);
        };
        int count = 0;
        LTMD_Text_Utilities::GETNUM(text, values, integers, count);
        if (count < 3) return refuse("an atom number, an operator number and a link count are expected");
        const int atom = integers[0], op = integers[1];
        if (atom < 1 || atom > atom_total)
            return refuse("atom " + std::to_string(atom) + " is not in the input's atom list (1 to " +
                          std::to_string(atom_total) + ")");
        if (op < 1 || op > op_total)
            return refuse("operator " + std::to_string(op) + " is not one of the space group's (1 to " +
                          std::to_string(op_total) + ")");
        Fragment_Entry& entry = read.entries[e];
        entry.atom_number = atom;
        const auto x = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(op - 1)],
                                                                          atoms.Atom[std::size_t(atom - 1)].X);
        read.fractional[e] = {x[0], x[1], x[2]};
        const int links = std::clamp(integers[2], 0, std::min(Fragment_Links_Max, count - 3));
        for (int l = 0; l < links; ++l) {
            const int target = integers[std::size_t(3 + l)];
            if (target >= 1 && target <= read.atom_count) entry.links[std::size_t(entry.link_count++)] = target;
        }
    }
    read.fragment_loaded = true;
    Data_Part().Atom_Fragment = std::move(read);
    Recentre_Fragment();
}

void Recentre_Fragment() {
    auto& frag = Data_Part().Atom_Fragment;
    const int n = std::min<int>(frag.atom_count, int(frag.fractional.size()));
    if (n < 1) return;
    frag.cartesian.resize(std::size_t(n));
    std::array<double, 3> sum{};
    for (int e = 0; e < n; ++e) {
        const auto& f = frag.fractional[std::size_t(e)];
        const Point3 c = Fractional_To_Cartesian({f[0], f[1], f[2]});
        frag.cartesian[std::size_t(e)] = {c.x, c.y, c.z};
        sum[0] += c.x, sum[1] += c.y, sum[2] += c.z;
    }
    auto& centre = Settings_Part().Map_View_State.iso_mesh.centre;
    centre = {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
    for (auto& p : frag.cartesian)
        for (int a = 0; a < 3; ++a) p[std::size_t(a)] -= centre[std::size_t(a)];
    Set_View_Box_From_Fragment();
}

void Apply_Scene_Rotation() {
    auto& mesh = Settings_Part().Map_View_State.iso_mesh;
    const auto& r = mesh.rotation;  // rows: the three orientation vectors
    const auto turn = [&r](float p0, float p1, float p2) {
        return std::array<float, 3>{p0 * r[0][0] + p1 * r[1][0] + p2 * r[2][0], p0 * r[0][1] + p1 * r[1][1] + p2 * r[2][1],
                                    p0 * r[0][2] + p1 * r[1][2] + p2 * r[2][2]};
    };
    if (Data_Part().Atom_Fragment.fragment_loaded)
        for (auto& p : Data_Part().Atom_Fragment.cartesian) p = turn(p[0], p[1], p[2]);
    const int n = std::clamp(mesh.count, 0, int(mesh.vertices.size()));
    for (int i = 0; i < n; ++i) {
        auto& v = mesh.vertices[std::size_t(i)];
        const auto q = turn(v[0], v[1], v[2]);
        v[0] = q[0], v[1] = q[1], v[2] = q[2];
    }
}

std::array<float, 3> Scene_Rotate_X(float angle, const std::array<float, 3>& p) { return Rotated(angle, p, 0); }
std::array<float, 3> Scene_Rotate_Y(float angle, const std::array<float, 3>& p) { return Rotated(angle, p, 1); }
std::array<float, 3> Scene_Rotate_Z(float angle, const std::array<float, 3>& p) { return Rotated(angle, p, 2); }

}  // namespace Densmap
