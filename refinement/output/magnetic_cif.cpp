// The magnetic CIF of a magnetic phase. The structure is described in P1 of the magnetic cell:
// the nuclear cell enlarged along each axis by the propagation vectors, every atom expanded by
// the phase's operators and by the lattice translations of the enlarged cell, each site with
// its own moment. A moment on a translated copy differs from the untranslated one by the sign
// exp(2 pi i k.T) of the atom's propagation vector, which is a sign (-1)^(2k.T) only when 2k.T
// is an integer for every translation T: the file is written for propagation vectors whose
// components are 0, 1/2 or 1 (taken without their sign) and refused for any other.
#include "refinement/output/magnetic_cif.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/directory_date_time.hpp"
#include "library/formats/cif_write.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/calc/coded_rotation.hpp"
#include "refinement/cycle/output_vectors.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

namespace sg = LTMD_Space_Group_Operations;

// A propagation-vector component counts as 0, 1/2 or 1 within this distance (a refined vector
// stays near its commensurate value without reaching it).
constexpr float Commensurate_Tolerance = 1.0e-3f;
// Two sites closer than this (sum of the absolute coordinate differences) are one.
constexpr float Same_Site_Distance = 0.001f;

struct Site {
    Real3 Position{};
    Real3 Moment{};
    int Atom = 0;  // global atom number: label and type symbol
    bool Kept = true;
};

// The signed reference rotation r (1 to 36, negative for minus the entry); 0 or a number
// beyond the table gives the zero matrix.
LTMD::Mat3<int> Reference_Rotation(int r) { return Refinement_Calc::Coded_Rotation(r); }

Real3 Rotate(const LTMD::Mat3<int>& m, const Real3& v) {
    Real3 out{};
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = float(m[i][0]) * v[0] + float(m[i][1]) * v[1] + float(m[i][2]) * v[2];
    return out;
}

// The vector written as the magnetic CIF writes propagation vectors: each component an integer
// or a fraction up to 24 with its sign ("+1/2,0,0"), any other value with all its digits.
std::string Vector_Text(const Real3& k) {
    std::string text, component;
    for (int i = 0; i < 3; ++i) {
        LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24_All_Digits(k[std::size_t(i)], component);
        if (i) text += ',';
        text += component;
    }
    return text;
}

// |x| is 0, 1/2 or 1 within the tolerance: the enlargement factor it asks for (1 or 2), 0 for
// any other value.
int Component_Factor(float x) {
    const float a = std::fabs(x);
    if (a <= Commensurate_Tolerance || std::fabs(a - 1.0f) <= Commensurate_Tolerance) return 1;
    if (std::fabs(a - 0.5f) <= Commensurate_Tolerance) return 2;
    return 0;
}

// The centring vectors of the lattice letter, in the order of the translations.
std::vector<Real3> Centring_Vectors(char letter) {
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    const auto vectors = LTMD_Space_Group_Operations::Centring_Vectors_Of(upper);
    return {vectors.begin(), vectors.end()};
}

struct Cif_Lines {
    runtime::Whole_File& file;
    void operator()(std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), text)); }
};

void Append_Field(std::string& row, const std::string& field) {
    if (!row.empty() && row.back() != ' ' && !field.empty() && field.front() != ' ') row.push_back(' ');
    row += field;
}

// What one call works out before it writes: the named vectors, the factors, the translations.
struct Magnetic_Cell {
    int nk = 0;
    std::vector<std::string> Names;
    std::array<int, 3> Factor{1, 1, 1};
    std::vector<Real3> Translations;  // T_1 = 0 first
};

// The propagation vector that gives the signs of atom n's translated copies: its Vek, the first
// vector when Vek is 0 or names no stored vector.
int Sign_Vector(const Phase_Record& ph, const Atom_Record& a) {
    return a.Vek >= 1 && a.Vek <= ph.Nvk ? a.Vek : 1;
}

// Fills the cell work data; false with the reason when the structure is not one the file can
// describe (a vector component other than 0 or 1/2, a centring translation whose phase factor
// is not a sign).
bool Build_Magnetic_Cell(const Refinement_Job& job, const Phase_Record& ph, int off, Magnetic_Cell& cell, std::string& reason) {
    cell.nk = ph.Nvk;
    if (ph.Minus_K_Distinct == 'Y') cell.nk /= 2;
    if (ph.Nvk == 0) {
        cell.nk = 1;
        cell.Names = {"GM"};
    } else {
        for (int i = 1; i <= cell.nk; ++i)
            cell.Names.push_back(LTMD_Text_Utilities::Remove_Blanks("Kv_" + runtime::Format("(I2)", i)));
        for (int i = 1; i <= cell.nk; ++i) {
            const Real3& k = ph.Propagation_Vectors[std::size_t(i - 1)];
            for (int c = 0; c < 3; ++c) {
                const int f = Component_Factor(k[std::size_t(c)]);
                if (f == 0) {
                    reason = "the propagation vector " + cell.Names[std::size_t(i - 1)] + " (" + Vector_Text(k) +
                             ") has a component other than 0 or 1/2";
                    return false;
                }
                cell.Factor[std::size_t(c)] = std::max(cell.Factor[std::size_t(c)], f);
            }
        }
    }
    const std::string symbol(LTMD_Text_Utilities::Trim_Left(ph.Space_Group_Symbol));
    const std::vector<Real3> centring = Centring_Vectors(symbol.empty() ? 'P' : symbol.front());
    for (int ia = 0; ia < cell.Factor[0]; ++ia)
        for (int ib = 0; ib < cell.Factor[1]; ++ib)
            for (int ic = 0; ic < cell.Factor[2]; ++ic) {
                const Real3 t{float(ia), float(ib), float(ic)};
                cell.Translations.push_back(t);
                for (const Real3& v : centring) cell.Translations.push_back({t[0] + v[0], t[1] + v[1], t[2] + v[2]});
            }
    // Every vector that gives signs must give a sign on every translation.
    for (int j = 1; j <= ph.Nat; ++j) {
        const int v = Sign_Vector(ph, job.Atom[std::size_t(off + j - 1)]);
        const Real3& k = ph.Propagation_Vectors[std::size_t(v - 1)];
        for (const Real3& t : cell.Translations) {
            const float twice = 2.0f * (k[0] * t[0] + k[1] * t[1] + k[2] * t[2]);
            if (std::fabs(twice - std::round(twice)) > 2.0f * Commensurate_Tolerance) {
                std::string tt;
                LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24({t[0], t[1], t[2]}, tt);
                reason = "the translation " + tt + " changes the moments of the propagation vector (" +
                         Vector_Text(k) + ") by a factor that is not a sign";
                return false;
            }
        }
    }
    return true;
}

// The moment of atom a under operator s (1-based) before any translation.
Real3 Operator_Moment(const Refinement_Job& job, const Phase_Record& ph, int p, const Atom_Record& a, int s) {
    const auto& v = a.Param;
    if (ph.Isy == -2) {
        // Basis functions: M = Re sum_l c_l (B_re + i B_im), c_l = C_l or i C_l.
        int offset = 0;
        for (int q = 1; q < p; ++q) offset += std::abs(job.Phase[std::size_t(q - 1)].MagMat);
        const int set = a.Mag + offset;
        Real3 m{};
        if (set < 1 || set > Max_Irreducible_Representations || s > Max_Operators) return m;
        const std::array<float, 9> c = {v[5], v[6], v[7], v[8], v[9], v[10], v[12], v[13], v[14]};
        const int functions = std::clamp(ph.N_Bas, 0, 9);
        for (int l = 0; l < functions; ++l) {
            const Real3& re = job.Job.Basis_Real[std::size_t(set - 1)][std::size_t(s - 1)][std::size_t(l)];
            const Real3& im = job.Job.Basis_Imag[std::size_t(set - 1)][std::size_t(s - 1)][std::size_t(l)];
            const bool imaginary = ph.Coefficient_Kind[std::size_t(l)] == 1;
            for (int i = 0; i < 3; ++i)
                m[std::size_t(i)] += imaginary ? -c[std::size_t(l)] * im[std::size_t(i)] : c[std::size_t(l)] * re[std::size_t(i)];
        }
        return m;
    }
    Real3 r{v[5], v[6], v[7]};
    if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) {
        const LTMD::Vec3<float> scale{ph.Cell.Lengths[0], ph.Cell.Lengths[1], ph.Cell.Lengths[2]};
        LTMD::Vec3<float> out{};
        Refinement_Cycle::Spherical_Moment_To_Crystal(v[5], v[6], v[7], ph.Cell.Orth_Cr_cel, scale, out);
        r = {out[0], out[1], out[2]};
    }
    if (a.Mag == 0) return r;
    if (a.Mag < 1 || a.Mag > Max_Magnetic_Matrices) return Real3{};
    return Rotate(Reference_Rotation(ph.Moment_Matrix[std::size_t(a.Mag - 1)][std::size_t(s - 1)]), r);
}

std::vector<Site> Expand_Sites(const Refinement_Job& job, const Phase_Record& ph, int p, int off, const Magnetic_Cell& cell) {
    const int nsym = std::clamp(ph.Nsym, 0, Max_Operators);
    const bool centre = ph.Cen == 2;
    std::vector<Site> sites;
    sites.reserve(std::size_t(std::max(ph.Nat, 0)) * std::size_t(nsym) * (centre ? 2u : 1u) * cell.Translations.size());
    for (int j = 1; j <= ph.Nat; ++j) {
        const int n = off + j;
        const Atom_Record& a = job.Atom[std::size_t(n - 1)];
        if (ph.Isy == -2 && (a.N_t == 0 || a.N_t == 2)) continue;
        const Real3& k = ph.Propagation_Vectors[std::size_t(Sign_Vector(ph, a) - 1)];
        const Real3 x{a.Param[0], a.Param[1], a.Param[2]};
        for (int s = 1; s <= nsym; ++s) {
            Real3 pos = Rotate(Reference_Rotation(ph.Operator_Rotation[std::size_t(s - 1)]), x);
            const Real3& w = ph.Operator_Translation[std::size_t(s - 1)];
            for (int i = 0; i < 3; ++i) pos[std::size_t(i)] += w[std::size_t(i)];
            const Real3 moment = Operator_Moment(job, ph, p, a, s);
            const Real3 neg{-pos[0], -pos[1], -pos[2]};
            sites.push_back({pos, moment, n, true});
            if (centre) sites.push_back({neg, moment, n, true});
            for (std::size_t m = 1; m < cell.Translations.size(); ++m) {
                const Real3& t = cell.Translations[m];
                const float sign = std::lround(2.0f * (k[0] * t[0] + k[1] * t[1] + k[2] * t[2])) % 2 == 0 ? 1.0f : -1.0f;
                const Real3 sm{sign * moment[0], sign * moment[1], sign * moment[2]};
                sites.push_back({{pos[0] + t[0], pos[1] + t[1], pos[2] + t[2]}, sm, n, true});
                if (centre) sites.push_back({{neg[0] + t[0], neg[1] + t[1], neg[2] + t[2]}, sm, n, true});
            }
        }
    }
    return sites;
}

// Positions in fractions of the magnetic cell, in [0, 1); later images of a kept site are
// dropped. The comparison is not periodic.
void Reduce_And_Merge(std::vector<Site>& sites, const std::array<int, 3>& factor) {
    for (Site& s : sites) {
        const std::array<float, 3> scaled{s.Position[0] / float(factor[0]), s.Position[1] / float(factor[1]),
                                          s.Position[2] / float(factor[2])};
        const std::vector<float> wrapped = LTMD_Numerics::Wrap_To_Unit_Interval(scaled);
        s.Position = {wrapped[0], wrapped[1], wrapped[2]};
    }
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (!sites[i].Kept) continue;
        for (std::size_t j = i + 1; j < sites.size(); ++j) {
            if (!sites[j].Kept) continue;
            const Real3& a = sites[i].Position;
            const Real3& b = sites[j].Position;
            if (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) <= Same_Site_Distance)
                sites[j].Kept = false;
        }
    }
}

// Names of the kept sites: the label without blanks, "_" and a count that runs over all the
// sites of that label, so that no two sites share a name.
std::vector<std::string> Site_Names(const Refinement_Job& job, const std::vector<Site>& sites) {
    std::vector<std::pair<std::string, int>> counts;
    std::vector<std::string> names;
    for (const Site& s : sites) {
        if (!s.Kept) continue;
        const std::string label = LTMD_Text_Utilities::Remove_Blanks(Trim_Right(job.Atom[std::size_t(s.Atom - 1)].Atom));
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == label; });
        if (it == counts.end()) it = counts.insert(counts.end(), {label, 0});
        names.push_back(label + "_" + std::to_string(++it->second));
    }
    return names;
}

// The name of the group a phase's operators generate: the symbol a phase was given (Isy 0), or
// the table's setting that the operators of a list (their spatial parts, centring
// copies included) build; empty when they build none of the table. The symbol line of a list
// ("P -1" in the files magconvert writes) is only what the reflections are generated in.
std::string Operator_Group_Name(const Phase_Record& ph) {
    const auto& g = ph.Phase_Space_Group;
    std::string name;
    if (ph.Isy == 0) return std::string(LTMD_Text_Utilities::Trim_Blanks(ph.Space_Group_Symbol));
    if (g.IT_Number >= 1) {
        name = std::string(LTMD_Text_Utilities::Trim_Blanks(g.HM_Symbol));
    } else {
        const int n = std::min<int>(g.Multiplicity, int(g.SYMOPSYMB.size()));
        if (n < 1) return {};
        std::vector<std::string> texts;
        for (int k = 0; k < n; ++k) texts.emplace_back(LTMD_Text_Utilities::Trim_Blanks(g.SYMOPSYMB[std::size_t(k)]));
        const bool error = sg::Space_Group_Error;
        const std::string message = sg::Space_Group_Error_Message;
        sg::Symmetry_Group_Type built;
        sg::Set_SpaceGroup("", built, std::span<const std::string>(texts), n, std::string_view("GEN"));
        const bool found = !sg::Space_Group_Error && built.IT_Number >= 1 && built.Multiplicity == n;
        sg::Space_Group_Error = error;
        sg::Space_Group_Error_Message = message;
        if (!found) return {};
        name = std::string(LTMD_Text_Utilities::Trim_Blanks(built.HM_Symbol));
    }
    // the glide and mirror letters after the lattice letter small, a setting after ":" as it is
    for (std::size_t i = 1; i < name.size() && name[i] != ':'; ++i)
        name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

// The parent group of magnetic phase p as the job knows it: the group of the one nuclear phase
// of the same cell in a pattern the phase contributes to (MnO's F m -3 m beside a magnetic
// phase given as P 1 with x,y,z), else the group of the phase's own operators, else "?".
std::string Parent_Group_Name(const Refinement_Job& job, int phase) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto same_cell = [&](const Phase_Record& other) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (std::abs(other.Cell.Lengths[i] - ph.Cell.Lengths[i]) > 1e-4f * std::abs(ph.Cell.Lengths[i])) return false;
            if (std::abs(other.Cell.Angles[i] - ph.Cell.Angles[i]) > 1e-3f) return false;
        }
        return true;
    };
    const auto share_a_pattern = [&](int q) {
        const int patterns = std::clamp(job.Job.NPATT, 1, Max_Patterns);
        for (int t = 0; t < patterns; ++t) {
            const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t)];
            if (pat.Pattern_Flag != 0 && pat.Phase[std::size_t(phase - 1)].Contribution != 0 &&
                pat.Phase[std::size_t(q - 1)].Contribution != 0)
                return true;
        }
        return false;
    };
    int partner = 0, partners = 0;
    for (int q = 1; q <= std::clamp(job.Job.Nph, 0, Max_Phases); ++q) {
        if (q == phase) continue;
        const Phase_Record& other = job.Phase[std::size_t(q - 1)];
        if (Has_Moments(Phase_Kind_Of(other)) || !same_cell(other) || !share_a_pattern(q)) continue;
        partner = q;
        ++partners;
    }
    if (partners == 1)
        if (std::string name = Operator_Group_Name(job.Phase[std::size_t(partner - 1)]); !name.empty()) return name;
    std::string own = Operator_Group_Name(ph);
    return own.empty() ? std::string("?") : own;
}

void Write_Heading(Cif_Lines& out, const Refinement_Job& job, int phase) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::string rule = "#  ---------------------------------------------";
    out(rule);
    out("#  Magnetic CIF file generated by Refinora in P1");
    out(rule);
    out("# This is a simple mCIF in P1 in the magnetic unit cell");
    out("# This is valid only for simple commensurate structures");
    out("# (waiting for a more appropriate tool in the future...)");
    out("# MagCIF file for: " + std::string(Trim_Right(ph.Phase_Name)));
    std::string stamp;
    LTMD_Directory_Date_Time::Write_Date_Time_Line(std::nullopt, &stamp);
    out(Trim_Right(stamp));
    out(" ");
    out("data_" + LTMD_Structure_Files::Cif_Block_Code(ph.Phase_Name, "magnetic_phase"));
    out("_citation_journal_abbrev ?");
    out("_citation_journal_volume ?");
    out("_citation_page_first     ?");
    out("_citation_page_last      ?");
    out("_citation_article_id     ?");
    out("_citation_year           ?");
    out("loop_");
    out("_citation_author_name");
    out("?");
    out("");
    out("_atomic_positions_source_database_code_ICSD  ?");
    out("_atomic_positions_source_other    .  ");
    out("");
    out("_Neel_temperature  ?");
    out("_magn_diffrn_temperature  ?");
    out("_exptl_crystal_magnetic_properties_details");
    out(";");
    out(";");
    out("_active_magnetic_irreps_details");
    out(";");
    out(";");
    out(" ");
    out("_magnetic_space_group_standard_setting  'no'");
    const std::string parent = Parent_Group_Name(job, phase);
    out("_parent_space_group.name_H-M  " + (parent == "?" ? parent : "\"" + parent + "\""));
    out("");
    out("_space_group.magn_number_BNS  ?");
    out("_space_group.magn_name_BNS    ?");
    out("_space_group.magn_number_OG   ?");
    out("_space_group.magn_name_OG     ?");
    out("");
    for (std::string_view line : {"loop_", "_irrep_id", "_irrep_dimension", "_small_irrep_dimension",
                                  "_irrep_direction_type", "_irrep_action", "_irrep_modes_number"})
        out(line);
    out(" ?  ?  ?  ?  ?  ?");
    out("");
}

void Write_Cell(Cif_Lines& out, const Phase_Record& ph, const std::array<int, 3>& f) {
    const auto& c = ph.Cell;
    std::string text;
    const auto item = [&](std::string_view name, float value, float su) {
        LTMD_Text_Utilities::Format_Value_With_Sigma(value, su, text, 30);
        out(std::string(name) + std::string(Trim_Right(text)));
    };
    item("_cell_length_a    ", c.Lengths[0] * float(f[0]), c.Lengths_Std[0] * float(f[0]));
    item("_cell_length_b    ", c.Lengths[1] * float(f[1]), c.Lengths_Std[1] * float(f[1]));
    item("_cell_length_c    ", c.Lengths[2] * float(f[2]), c.Lengths_Std[2] * float(f[2]));
    item("_cell_angle_alpha ", c.Angles[0], c.Angles_Std[0]);
    item("_cell_angle_beta  ", c.Angles[1], c.Angles_Std[1]);
    item("_cell_angle_gamma ", c.Angles[2], c.Angles_Std[2]);
    out("");
}

void Write_Vectors(Cif_Lines& out, const Phase_Record& ph, const Magnetic_Cell& cell) {
    if (cell.nk > 0) {
        out("loop_");
        out("_magnetic_propagation_vector_seq_id");
        out("_magnetic_propagation_vector_kxkykz");
        for (int i = 1; i <= cell.nk; ++i)
            out(cell.Names[std::size_t(i - 1)] + "  '" + Vector_Text(ph.Propagation_Vectors[std::size_t(i - 1)]) + "'");
    }
    out("");
    out("loop_");
    out("_space_group_symop.magn_id");
    out("_space_group_symop.magn_operation_xyz");
    out("_space_group_symop.magn_operation_mxmymz");
    out("1   x,y,z,+1  mx,my,mz");
    out("");
}

// Every image of an atom carries the atom's chemical occupancy, read in the phase's group.
float Site_Occupancy(const Atom_Record& a, const Phase_Record& ph) {
    const auto& group = ph.Phase_Space_Group;
    const int m = sg::Site_Multiplicity({a.Param[0], a.Param[1], a.Param[2]}, group);
    return Chemical_Occupancy(a.Param[4], m, group.Multiplicity);
}

void Write_Sites(const Refinement_Job& job, const Phase_Record& ph, Cif_Lines& out, const std::vector<Site>& sites) {
    const std::vector<std::string> names = Site_Names(job, sites);
    // A CIF loop needs at least one row: a phase without sites gets neither loop.
    if (names.empty()) return;
    const auto name_field = [](const std::string& name) {
        std::string f = name;
        if (f.size() < 8) f.resize(8, ' ');
        return f;
    };
    for (std::string_view line : {"loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                                  "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy"})
        out(line);
    std::size_t k = 0;
    std::string row;
    for (const Site& s : sites) {
        if (!s.Kept) continue;
        const Atom_Record& a = job.Atom[std::size_t(s.Atom - 1)];
        std::string type(Trim_Right(a.Typ).substr(0, 4));
        type.resize(4, ' ');
        row = name_field(names[k++]);
        Append_Field(row, "  " + type);
        Append_Field(row, runtime::Format("(3F14.5,F8.4)", s.Position[0], s.Position[1], s.Position[2], Site_Occupancy(a, ph)));
        out(row);
    }
    out("");
    for (std::string_view line : {"loop_", "_atom_site_moment_label", "_atom_site_moment_crystalaxis_x",
                                  "_atom_site_moment_crystalaxis_y", "_atom_site_moment_crystalaxis_z"})
        out(line);
    k = 0;
    for (const Site& s : sites) {
        if (!s.Kept) continue;
        row = name_field(names[k++]);
        Append_Field(row, runtime::Format("(3F14.5)", s.Moment[0], s.Moment[1], s.Moment[2]));
        out(row);
    }
    out("");
}

}  // namespace

std::string Magnetic_CIF_File_Name(const Refinement_Job& job, int phase) {
    return LTMD_Text_Utilities::Remove_Blanks(std::string(Trim_Right(job.Job.Control_File_Code)) +
                                              runtime::Format("(I2)", phase) + ".mcif");
}

// Written whole: a temporary file renamed over the name once complete; a structure the file
// cannot describe leaves an earlier file of the name as it was.
void Write_Magnetic_CIF_File(const Refinement_Job& job, int phase, int atom_offset) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (atom_offset < 0 || atom_offset + std::max(ph.Nat, 0) > Max_Atoms) return;
    const std::string name = Magnetic_CIF_File_Name(job, phase);
    Magnetic_Cell cell;
    std::string reason;
    if (!Build_Magnetic_Cell(job, ph, atom_offset, cell, reason)) {
        Write_Screen_Message("Magnetic CIF file " + name + " not written: " + reason +
                             "; only commensurate structures with moments reversed or kept by the translations are written");
        return;
    }
    std::vector<Site> sites = Expand_Sites(job, ph, phase, atom_offset, cell);
    Reduce_And_Merge(sites, cell.Factor);

    runtime::Whole_File file;
    if (!file.Open(name)) {
        Write_Screen_Message("Error opening the file: " + name + " for writing!");
        return;
    }
    Cif_Lines out{file};
    Write_Heading(out, job, phase);
    Write_Cell(out, ph, cell.Factor);
    Write_Vectors(out, ph, cell);
    Write_Sites(job, ph, out, sites);
    if (!file.Commit()) Write_Screen_Message("Error writing the file: " + name);
}

}  // namespace Refinement_Output
