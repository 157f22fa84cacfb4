#include "refinement/setup/content_density.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

constexpr int Entries_Per_Line = 10;
// 1 u = 1.66058e-24 g and 1 A^3 = 1e-24 cm^3: daltons per A^3 to g/cm^3.
constexpr float Density_Factor = 1.66058f;

void line(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

template <class... A>
void write(int unit, std::string_view format, const A&... items) {
    runtime::Write(unit, format, items...);
}

// The atoms of phase p: slots first .. first + count - 1 of the shared table.
struct Atom_Range {
    std::size_t first = 0;
    std::size_t count = 0;
};

Atom_Range atoms_of(const Refinement_Job& job, int p) {
    std::size_t first = 0;
    for (int n = 1; n < p; ++n) first += std::size_t(std::max(job.Phase[std::size_t(n - 1)].Nat, 0));
    const int nat = std::max(job.Phase[std::size_t(p - 1)].Nat, 0);
    if (first >= std::size_t(Max_Atoms)) return {first, 0};
    return {first, std::min(std::size_t(nat), std::size_t(Max_Atoms) - first)};
}

LTMD::Vec3<float> position(const Atom_Record& a) { return {a.Param[0], a.Param[1], a.Param[2]}; }

// occupancy / (m / M) in single precision.
float occupation_number(float occupancy, int m, int general) { return occupancy / (float(m) / float(general)); }

// Two upper-case characters of the text from position `from`, blank-padded; a second
// character that is not a letter becomes a blank ("O2-" gives "O ").
std::string element_symbol(std::string_view text, std::size_t from) {
    std::string s = from < text.size() ? std::string(text.substr(from, 2)) : std::string();
    s.resize(2, ' ');
    s = LTMD_Text_Utilities::Upper_Case_Copy(s);
    if (s[1] < 'A' || s[1] > 'Z') s[1] = ' ';
    return s;
}

// Element symbol and the factor on its mass, by the kind of form factor of the atom.
void element_of(const Atom_Record& a, std::string& symbol, float& factor) {
    factor = 1.0f;
    if (a.N_t == 1) {  // magnetic form factor: "MFE3" is iron
        symbol = element_symbol(a.Typ, 1);
    } else if (a.N_t == 4) {  // form-factor model: the element is in the label
        symbol = element_symbol(a.Atom, 0);
        if (a.Typ != "MULT") factor = a.Param[19];
    } else {
        symbol = element_symbol(a.Typ, 0);
    }
}

// What the content step and Phase_Mass_Factor share: the multiplicities, each atom's chemical
// occupation (Occ over m/M, the occupancy the exported structures write) and the mass of the
// cell's content, with the per-atom lines when print is set.
void mass_sum_of(Refinement_Job& job, int p, const Atom_Range& r, float& mass_sum, float& atz, bool print) {
    const auto& group = job.Phase[std::size_t(p - 1)].Phase_Space_Group;
    job.Site_Occupation_Numbers.resize(r.count, 0.0f);
    float s = 0.0f;
    for (std::size_t k = 0; k < r.count; ++k) {
        Atom_Record& a = job.Atom[r.first + k];
        const int m = LTMD_Space_Group_Operations::Site_Multiplicity(position(a), group);
        a.Mult = float(m);
        float& n = job.Site_Occupation_Numbers[k];
        n = occupation_number(a.Param[4], m, group.Multiplicity);
        std::string symbol;
        float factor = 1.0f;
        element_of(a, symbol, factor);
        float weight = 0.0f;
        LTMD_Element_Scattering_Data::Element_Weight_From_Symbol(symbol, weight);
        weight *= factor;
        s += weight * (float(m) * n);
        if (print)
            write(Listing_Unit, "(5A,F10.4)", "      -> Atom: ", runtime::Fixed(a.Typ, 4), ",  Chemical element: ",
                  symbol, "  Atomic Mass: ", weight);
    }
    mass_sum = s;
    atz = s;
}

// Coordinates of a layered structure given in angstroms along the layer axis, as fractions.
void convert_layer_coordinates(Refinement_Job& job, const Phase_Record& phase, const Atom_Range& r) {
    const int axis = phase.Layer_Axis;
    if (axis < 1 || axis > 3) return;
    const float length = phase.Cell.Lengths[std::size_t(axis - 1)];
    const bool rigid_body = Phase_Kind_Of(phase) == Phase_Kind::Rigid_Body;
    for (std::size_t k = 0; k < r.count; ++k) {
        Atom_Record& a = job.Atom[r.first + k];
        if (rigid_body) {
            // the origin of the body (Xo, Yo, Zo in slots 12 to 14), held by its first atom
            if (RCF_Reader::Digit_Suffix_Is_One(a.Atom)) a.Param[std::size_t(10 + axis)] /= length;
        } else {
            a.Param[std::size_t(axis - 1)] /= length;
        }
    }
}

// Entries of a list, ten to a line: each line starts with `lead` and entries but the last end
// with `separator`, the last with blanks of the same width.
template <class Entry>
void write_entries(std::size_t count, std::string_view lead, Entry entry) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        if (k % Entries_Per_Line == 0) text = lead;
        text += entry(k, k + 1 == count);
        if ((k + 1) % Entries_Per_Line == 0 || k + 1 == count) line(text);
    }
}

bool content_kind(int jbt) {
    const Phase_Kind kind = Phase_Kind_Of(jbt);
    return kind == Phase_Kind::Nuclear || kind == Phase_Kind::Rigid_Body || kind == Phase_Kind::Symmetry_Modes ||
           kind == Phase_Kind::Nuclear_And_Magnetic;
}

}  // namespace

void Set_Site_Occupation_Numbers(Refinement_Job& job, int p) {
    job.Site_Occupation_Numbers.clear();
    if (p < 1 || p > Max_Phases) return;
    const Atom_Range r = atoms_of(job, p);
    const auto& group = job.Phase[std::size_t(p - 1)].Phase_Space_Group;
    job.Site_Occupation_Numbers.resize(r.count);
    for (std::size_t k = 0; k < r.count; ++k) {
        Atom_Record& a = job.Atom[r.first + k];
        const int m = LTMD_Space_Group_Operations::Site_Multiplicity(position(a), group);
        a.Mult = float(m);
        job.Site_Occupation_Numbers[k] = occupation_number(a.Param[4], m, group.Multiplicity);
    }
}

float Normalised_Occupation(float occupancy, int m, int general, float scale) {
    return occupation_number(occupancy, m, general) / scale;
}

void Phase_Mass_Factor(Refinement_Job& job, int p, float& mass_sum, float& atz, std::optional<bool> print) {
    mass_sum = 0.0f;
    atz = 0.0f;
    if (p < 1 || p > Max_Phases) return;
    const Atom_Range r = atoms_of(job, p);
    if (r.count == 0) return;
    mass_sum_of(job, p, r, mass_sum, atz, print.has_value());
}

void Write_Chemical_Content(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Phases) return;
    Phase_Record& phase = job.Phase[std::size_t(p - 1)];
    if (!content_kind(phase.Jbt)) return;
    const Atom_Range r = atoms_of(job, p);
    // A phase without atoms has no content and no mean occupation.
    if (r.count == 0) return;

    // The numbers of the site step, from the coordinates before any layer conversion (the
    // atom report's, made again so that no other phase's numbers can stand in for them).
    Set_Site_Occupation_Numbers(job, p);
    float sum = 0.0f;
    for (std::size_t k = 0; k < r.count; ++k) sum += job.Site_Occupation_Numbers[k];
    const float mean = sum / float(r.count);

    line("");
    // 0.9999999 is the single-precision value just below 1: a mean in [0.9999999, 1) says nothing.
    if (mean < 0.9999999f) line("    The phase contains sites partially occupied");

    convert_layer_coordinates(job, phase, r);

    float s = 0.0f, atz = 0.0f;
    mass_sum_of(job, p, r, s, atz, true);

    phase.ATZ_Given = phase.ATZ >= 2.0f && job.Sequential_Mode == 0;
    if (phase.ATZ_Given) {
        write(Listing_Unit, "(A,F14.2,A,F14.2)", " => The given value of ATZ is", phase.ATZ,
              " the program has calculated: ", atz);
        line("    The value of ATZ given in the input RCF file will be used for quantitative analysis");
    } else {
        phase.ATZ = atz;
        write(Listing_Unit, "(A,F10.2)", " => The suggested value of ATZ is", phase.ATZ);
        line("    This value will be used for quantitative analysis and ouput to the RCF/NEW file");
    }

    line(" => The chemical content of the unit cell is: ");
    write_entries(r.count, "     ", [&](std::size_t k, bool last) {
        const Atom_Record& a = job.Atom[r.first + k];
        return runtime::Format("(F8.4,3A)", a.Mult * job.Site_Occupation_Numbers[k], " ", runtime::Fixed(a.Typ, 4),
                               last ? "   " : " + ");
    });
    line(" => The normalized site occupation numbers in % are: ");
    write_entries(r.count, "", [&](std::size_t k, bool last) {
        return runtime::Format("(5X,F8.4,3A)", job.Site_Occupation_Numbers[k] * 100.0f, " ",
                               runtime::Fixed(job.Atom[r.first + k].Atom, 6), last ? "   " : " : ");
    });

    const float density = s * Density_Factor / phase.Cell.Volume;
    write(Listing_Unit, "(A,F8.3,A)", " => The density (volumic mass) of the compound is: ", density, " g/cm3");
    write(Summary_Unit, "(A,I2,A,F8.3,A)", " => The density (volumic mass) of phase", p, " is: ", density, " g/cm3");
}

}  // namespace Refinement_Setup
