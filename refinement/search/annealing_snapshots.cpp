// What the structure viewer shows of an annealing run: the snapshot of a phase described by
// symmetry modes (simann.scn) and the frames of atom orbits and magnetic atoms (code.snl).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/search/annealing_files.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

struct Colour {
    std::string_view name;
    float r, g, b;
};
constexpr std::array<Colour, 19> Colour_Table{{
    {"BLACK", 0.0f, 0.0f, 0.0f},     {"WHITE", 1.0f, 1.0f, 1.0f},      {"YELLOW", 1.0f, 1.0f, 0.0f},
    {"RED", 1.0f, 0.0f, 0.0f},       {"GREEN", 0.0f, 1.0f, 0.0f},      {"BLUE", 0.0f, 0.0f, 1.0f},
    {"GREY", 0.5f, 0.5f, 0.5f},      {"VIOLET", 0.9f, 0.5f, 0.9f},     {"CYAN", 0.0f, 1.0f, 1.0f},
    {"BROWN", 0.54f, 0.27f, 0.07f},  {"DARKGREEN", 0.0f, 0.39f, 0.0f}, {"SEAGREEN", 0.18f, 0.54f, 0.34f},
    {"ORANGE", 1.0f, 0.64f, 0.0f},   {"SALMON", 0.97f, 0.5f, 0.44f},   {"PINK", 1.0f, 0.75f, 0.79f},
    {"DEEPPINK", 1.0f, 0.08f, 0.57f}, {"MAGENTA", 1.0f, 0.0f, 1.0f},   {"PURPLE", 0.63f, 0.12f, 0.94f},
    {"GOLD", 1.0f, 0.84f, 0.0f},
}};

constexpr int Atom_Text_Length = 80;
constexpr int Max_Orbit = 192;

// The frames of the orbits carry the atom labels in the first frame of the run only.
bool Orbit_Labels_Written = false;

std::string Padded(std::string_view text, std::size_t n) { return LTMD_Text_Utilities::Fixed_Length(text, n); }

// The line cut (or blank-filled) to end before column `column`.
void Cut_Before(std::string& line, std::size_t column) { line.resize(column - 1, ' '); }

std::string Coordinate_Text(float value) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, 0.0f, text, 12);
    return std::string(LTMD_Text_Utilities::Trim_Right(text));
}

// Positions of the phase's atoms after the displacements of its symmetry modes (modes whose
// label matches no atom leave it where the model has it).
LTMD::Vec3<float> Displaced_Position(int phase, const Atom_Record& a) {
    LTMD::Vec3<float> r = {a.Param[0], a.Param[1], a.Param[2]};
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    if (std::abs(ph.Jbt) != 6 || !Mode_Vector_Table.Allocated() || phase > Mode_Vector_Table.Columns) return r;
    const int modes = std::clamp(ph.N_vector_modes, 0, Mode_Vector_Table.Rows);
    const Phase_Pattern_Record& amplitudes = Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    const std::string label = Padded(a.Atom, 6);
    for (int m = 1; m <= modes; ++m) {
        const Mode_Vector_Record& v = Mode_Vector_Table.At(m, phase);
        if (Padded(v.Atm, 6) != label || v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
        const float amplitude = amplitudes.Profile_Value[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
        r[0] += v.Coeff * v.Vx * amplitude;
        r[1] += v.Coeff * v.Vy * amplitude;
        r[2] += v.Coeff * v.Vz * amplitude;
    }
    return r;
}

}  // namespace

std::string Snapshot_Extra_Text(std::string_view atom_text) {
    const std::string text = Padded(atom_text, Atom_Text_Length);
    const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(text);
    const std::size_t hash = upper.find('#');
    const std::size_t start = hash == std::string::npos ? 0 : hash + 1;
    std::size_t end = text.size();
    for (std::string_view key : {"BOND", "CONN", "POLY"}) {
        const std::size_t at = upper.find(key, start);
        if (at != std::string::npos) {
            end = at;
            break;
        }
    }
    std::string extra = text.substr(start, end - start);
    std::string extra_upper = upper.substr(start, end - start);
    if (extra_upper.find("COLOR") != std::string::npos) {
        // Longer names first from the end of the table: DARKGREEN (11) before GREEN (5).
        for (int n = int(Colour_Table.size()); n >= 1; --n) {
            const Colour& c = Colour_Table[std::size_t(n - 1)];
            const std::size_t at = (extra_upper + std::string(9, ' ')).find(Padded(c.name, 9));
            if (at == std::string::npos || at >= extra.size()) continue;
            extra = extra.substr(0, at) + runtime::Format("(4F5.2)", c.r, c.g, c.b, 1.0f);
            break;
        }
    }
    return std::string(LTMD_Text_Utilities::Trim_Blanks(extra));
}

void Write_Annealing_Structure_File(int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    int offset = 0;
    for (int p = 1; p < phase; ++p) offset += std::max(Phase[std::size_t(p - 1)].Nat, 0);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    if (nat <= 0) return;
    const int u = Snapshot_Unit;
    const std::string cell = runtime::Format("(A,3F12.5,3F12.3)", "CELL ", ph.Cell.Lengths, ph.Cell.Angles);
    runtime::Write_Line(u, "!Title: Current Structure output by Simulated Annealing");
    runtime::Write_Line(u, Padded("SPACEG " + Padded(ph.Space_Group_Symbol, 20), 80));
    runtime::Write_Line(u, Padded(cell, 80));
    runtime::Write_Line(u, "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = Atom[std::size_t(offset + i - 1)];
        std::string line = "Atom " + Padded(a.Atom, 6) + " " + Padded(a.Typ, 4);
        const LTMD::Vec3<float> r = Displaced_Position(phase, a);
        const std::array<std::size_t, 3> columns = {17, 29, 41};
        for (std::size_t c = 0; c < 3; ++c) {
            Cut_Before(line, columns[c]);
            line += Coordinate_Text(r[c]);
        }
        line = std::string(LTMD_Text_Utilities::Trim_Right(line)) + "  " + Snapshot_Extra_Text(a.Atom_Comment);
        runtime::Write_Line(u, LTMD_Text_Utilities::Trim_Right(line));
    }
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = Atom[std::size_t(offset + i - 1)];
        if (LTMD_Text_Utilities::Trim_Right(a.Atom_Comment).empty()) continue;
        const std::string text = Padded(a.Atom_Comment, Atom_Text_Length);
        const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(text);
        for (std::string_view key : {"BOND", "CONN", "POLY"}) {
            const std::size_t at = upper.find(key);
            if (at != std::string::npos) runtime::Write_Line(u, LTMD_Text_Utilities::Trim_Right(text.substr(at)));
        }
    }
}

void List_Atom_Orbits(int phase, int offset, int unit) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const int nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - offset, 0));
    std::array<LTMD::Vec3<float>, Max_Orbit> orbit{};
    runtime::Write_Line(unit, "   ");
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = Atom[std::size_t(offset + i - 1)];
        const std::string label =
            Orbit_Labels_Written ? std::string(16, ' ') : Padded(Padded(a.Typ, 4) + "  " + Padded(a.Atom, 6), 16);
        int count = 0;
        LTMD_Space_Group_Operations::Orbit_Positions({a.Param[0], a.Param[1], a.Param[2]}, ph.Phase_Space_Group, count,
                                                     orbit);
        count = std::clamp(count, 0, Max_Orbit);
        for (int k = 0; k < count; ++k)
            runtime::Write(unit, "(3F14.8,10X,A)", orbit[std::size_t(k)], runtime::Fixed(label, 16));
    }
    if (nat > 0) Orbit_Labels_Written = true;
}

}  // namespace Refinement_Search
