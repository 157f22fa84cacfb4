// The phase block of the control file: the name line, the COMMANDS block, the phase control
// lines with the phase's contribution to each pattern, the bond-valence lines and the
// space-group line; the symmetry lines after it go to Read_Magnetic_Symmetry_Block.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_magnetic.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using Refinement_Model::Magnetic_Part;
using Refinement_Model::Negative_Form_Of;
using Refinement_Model::Phase_Kind;
using Refinement_Model::Phase_Kind_Of;

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

constexpr std::size_t Symbol_Length = 20;
constexpr std::size_t Marker_Length = 10;
using Refinement_Model::Max_Command_Lines;
using Refinement_Model::Max_Content_Species;
constexpr int Max_Domain_Slots = Refinement_Model::Max_Domain_Sets;
// A domain set holds 24 domains; the 20 command lines of a phase give at most 20.
constexpr int Max_Domains_Per_Slot = Refinement_Model::Max_Domains;
constexpr int Max_Bond_Valence_Names = Refinement_Model::Max_Bond_Valence_Ions;
constexpr int Max_Centring = Refinement_Model::Max_Centrings;  // the identity and 47 (anti)translations

Refinement_Model::Phase_Record& phase(Refinement_Model::Refinement_Job& job, int n) { return job.Phase[std::size_t(n - 1)]; }
Refinement_Model::Pattern_Record& pattern(Refinement_Model::Refinement_Job& job, int k) { return job.Per_Pattern_Block[std::size_t(k - 1)]; }
Refinement_Model::Phase_Pattern_Record& in_pattern(Refinement_Model::Refinement_Job& job, int n, int k) { return pattern(job, k).Phase[std::size_t(n - 1)]; }

std::string field(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, value);
    return text;
}

std::string cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(length, text.size()))));
}

// The copy on which keywords are tested: left-adjusted and upper case.
std::string keyword_copy(std::string_view line) { return Upper_Case_Copy(Trim_Left(line)); }

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// A whole line the block reads itself, counted, kept as long as it is (a phase name or a
// command cut short would be written back cut); false at end of file or on a read error.
bool own_line(Refinement_Model::Refinement_Job& job, std::string& line) { return Read_Own_Line(job, line).ok(); }

// The same without the copy to the debug listing (lines that may be given back, and the
// space-group lines, which the listing does not show).
bool own_line_unlisted(Refinement_Model::Refinement_Job& job, std::string& line) {
    const Listing_Held held(job);
    return own_line(job, line);
}

void list_line(Refinement_Model::Refinement_Job& job, std::string_view line) {
    if (job.Debug_Listing_Unit >= 1) runtime::Write_Line(job.Debug_Listing_Unit, Trim_Right(line));
}

// 1. The magnetic-domain slot this phase would take.
int next_domain_slot(Refinement_Model::Refinement_Job& job, int n) {
    for (int m = n - 1; m >= 1; --m)
        if (phase(job, m).Domain_Slot > 0) return phase(job, m).Domain_Slot + 1;
    return 1;
}

// 2. The phase name: the first line that does not open with "!".
bool read_phase_name(Refinement_Model::Refinement_Job& job, int n) {
    std::string line;
    for (;;) {
        if (!own_line(job, line)) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" Error reading the phase name in RCF file. Phase: " + field(n, 3), Missing_Line_Text()});
            return false;
        }
        if (line.empty() || line.front() != '!') break;
    }
    phase(job, n).Phase_Name = std::string(Trim_Right(line));
    return true;
}

// CONTENT: up to 16 pairs of a chemical symbol and a count from column 8 on. A line that
// does not parse is ignored, and leaves neither the error state nor the line count changed.
void apply_content_line(Refinement_Model::Refinement_Job& job, int n, const std::string& stored) {
    std::string rest = stored.size() > 7 ? stored.substr(7) : std::string();
    const auto saved = LTMD_Text_Utilities::FindFMT_State;
    std::array<std::string, Max_Content_Species> symbols;
    std::array<int, Max_Content_Species> counts{};
    std::string format;
    LTMD_Text_Utilities::FindFMT(0, rest, "2i2i2i2i2i2i2i2i2i2i2i2i2i2i2i2i", format, RCF_Line_Length);
    bool ok = LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
    if (ok) {
        ok = runtime::Read(rest, format, symbols[0], counts[0], symbols[1], counts[1], symbols[2], counts[2],
                           symbols[3], counts[3], symbols[4], counts[4], symbols[5], counts[5], symbols[6],
                           counts[6], symbols[7], counts[7], symbols[8], counts[8], symbols[9], counts[9],
                           symbols[10], counts[10], symbols[11], counts[11], symbols[12], counts[12],
                           symbols[13], counts[13], symbols[14], counts[14], symbols[15], counts[15])
                 .ok();
    }
    LTMD_Text_Utilities::FindFMT_State = saved;
    if (!ok) return;
    auto& content = job.Job.Cell_Content;
    int species = 0;
    while (species < Max_Content_Species && counts[std::size_t(species)] != 0) ++species;
    content.N_Species = species;
    for (int i = 0; i < species; ++i) {
        auto& s = content.Species[std::size_t(i)];
        int z = 0;
        LTMD_Element_Scattering_Data::Element_Z_From_Label(symbols[std::size_t(i)], s.Symbol, &z);
        s.Count = counts[std::size_t(i)];
        s.Z = z;
    }
    phase(job, n).Content_Given = true;
}

// The text of a command line between two columns (1-based, inclusive), for the operator
// of a MAGDOM line.
std::string columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first < 1 || last < first || first > line.size()) return {};
    return std::string(line.substr(first - 1, std::min(last, line.size()) - first + 1));
}

// MAGDOM / MAGDOMT: one domain of the phase's magnetic-domain slot.
bool apply_magdom_line(Refinement_Model::Refinement_Job& job, int n, int slot, const std::string& stored, const std::string& upper) {
    auto& set = job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)];
    const std::size_t at = upper.find("MAGDOM");
    const bool translations = at + 6 < upper.size() && upper[at + 6] == 'T';
    if (set.N_Domains >= Max_Domains_Per_Slot) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many magnetic domains. Phase: " + field(n, 3)});
        return false;
    }
    phase(job, n).Domain_Slot = slot;
    const int d = ++set.N_Domains;
    auto& domain = set.Domain[std::size_t(d - 1)];
    if (upper.find("TWIN") != std::string::npos) set.Twin = true;
    // The keyword as it stands in the stored line (the keyword copy is left-adjusted).
    const std::size_t lead = stored.size() - std::string(Trim_Left(stored)).size();
    const std::size_t colon = stored.find(':');
    const std::size_t keyword_end = lead + at + (translations ? 7 : 6);  // 0-based column after it
    const std::size_t op_last = colon == std::string::npos ? stored.size() : colon;  // 1-based last column
    float number = 0.0f;
    namespace sg = LTMD_Space_Group_Operations;
    if (translations) {
        set.Translations = true;
        const std::string op = columns(stored, keyword_end + 2, op_last);
        sg::Read_Operator_Text(op, 1, domain.Matrix, &domain.Translation);
    } else {
        std::string op = columns(stored, keyword_end + 2, op_last);
        if (op.size() > 30) op.resize(30);
        int theta = 0;
        sg::Read_Magnetic_Operator_Text(op, domain.Matrix, theta);
        // The number after the last comma is read as a real (a phase may be fractional).
        const std::size_t comma = op.rfind(',');
        if (comma != std::string::npos && !runtime::Read_List(op.substr(comma + 1), number).ok()) number = 0.0f;
        domain.Translation = {0.0f, 0.0f, 0.0f};
    }
    // An operator that does not read (x,y,z where MAGDOM takes u,v,w, a misspelt letter) would
    // leave the domain a zero or partial matrix.
    if (sg::Space_Group_Error) {
        const std::string message(Trim_Blanks(sg::Space_Group_Error_Message));
        sg::Clear_Space_Group_Error();
        Set_RCF_Error(RCF_Reader_Error,
                      {" Error in the domain operator of phase " + field(n, 2) + ": '" + std::string(Trim_Blanks(stored)) +
                           "' (" + message + ")",
                       " MAGDOM takes a moment operator (u,v,w,0), MAGDOMT an operator with its translation (x,y,z+1/2)",
                       Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
        return false;
    }
    if (number > 0.001f) set.Chirality = true;
    const std::string after = colon == std::string::npos ? std::string() : stored.substr(colon + 1);
    runtime::Io_Result r;
    if (set.Chirality) {
        r = runtime::Read_List(after, domain.Population[0], domain.Population[1], domain.Population_Code[0],
                               domain.Population_Code[1]);
    } else {
        r = runtime::Read_List(after, domain.Population[0], domain.Population_Code[0]);
    }
    if (!r.ok()) {
        Set_RCF_Error(RCF_Reader_Error, {" Error reading population of magnetic domains. Phase: " + field(n, 3)});
        return false;
    }
    Note_Read_Digits(job, after);
    return true;
}

// One command line: CONTENT, then the first of the layer, merge, moment, structure-factor
// and domain keywords found.
bool apply_command_line(Refinement_Model::Refinement_Job& job, int n, int slot, const std::string& stored) {
    const std::string upper = keyword_copy(stored);
    auto& ph = phase(job, n);
    if (upper.find("CONTENT") != std::string::npos) apply_content_line(job, n, stored);
    static constexpr std::array<std::string_view, 3> layers = {"LAYER_A", "LAYER_B", "LAYER_C"};
    for (int axis = 1; axis <= 3; ++axis) {
        const std::size_t at = upper.find(layers[std::size_t(axis - 1)]);
        if (at == std::string::npos) continue;
        ph.Layer_Axis = axis;
        if (!runtime::Read_List(std::string_view(upper).substr(at + 7), ph.Layer_Order).ok()) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" Error reading the order of the supercell in layered structure. Phase: " + field(n, 3)});
            return false;
        }
        return true;
    }
    if (upper.find("MAG_MERGE") != std::string::npos) {
        ph.Mag_Merge = true;
    } else if (upper.find("EFF_MOMENT") != std::string::npos) {
        ph.Eff_Moment = true;
    } else if (upper.find("SAVE_MAG_STRF") != std::string::npos) {
        ph.Save_Mag_Strf = true;
    } else if (upper.find("MAGDOM") != std::string::npos && slot <= Max_Domain_Slots) {
        return apply_magdom_line(job, n, slot, stored, upper);
    }
    return true;
}

// 3. The COMMANDS block, when the first line that is not a comment opens it.
bool read_command_block(Refinement_Model::Refinement_Job& job, int n) {
    std::string line;
    for (;;) {
        if (!own_line_unlisted(job, line)) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" Error reading the command lines of Phase: " + field(n, 3), Missing_Line_Text()});
            return false;
        }
        const std::string upper = keyword_copy(line);
        if (upper.empty() || (upper.front() != '!' && upper.front() != '#')) {
            if (!starts_with(upper, "COMMANDS")) {
                Give_Back_Line();
                return true;
            }
            list_line(job, line);
            break;
        }
        list_line(job, line);
    }
    const int slot = next_domain_slot(job, n);
    auto& ph = phase(job, n);
    int count = 0;
    for (;;) {
        if (!own_line(job, line)) {
            Refuse_File_Value(" End of file inside the COMMANDS block of Phase: " + field(n, 3) +
                              " (no END COMMANDS line)");
            return false;
        }
        const std::string upper = keyword_copy(line);
        if (starts_with(upper, "END")) break;
        ++count;
        if (count > Max_Command_Lines) continue;  // reported after the closing line
        const std::string stored(Trim_Right(line));
        ph.Command_Lines[std::size_t(count - 1)] = stored;
        if (!apply_command_line(job, n, slot, stored)) return false;
    }
    if (count > Max_Command_Lines) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many command lines for Phase: " + field(n, 3) + " # limited to: " +
                                         field(Max_Command_Lines, 3)});
        return false;
    }
    ph.N_Command_Lines = count;
    return true;
}

void report_intensities_without_atoms(int n, std::optional<int> k) {
    std::string first = "  ERROR: You are trying to perform a calculation of intensities without atoms for phase " +
                        field(n, 2);
    if (k) first += " and pattern #" + field(*k, 2);
    Set_RCF_Error(RCF_Reader_Error,
                  {first,
                   "  Introduce atoms or, if you have experimental data, just do a Profile Matching refinement!!! "});
}

// Atoms of all phases share one table: the phase's atoms must fit after those of the
// phases before it.
bool check_atom_count(Refinement_Model::Refinement_Job& job, int n) {
    const int nat = phase(job, n).Nat;
    int before = 0;
    for (int m = 1; m < n; ++m) before += std::max(phase(job, m).Nat, 0);
    if (nat < 0 || before + nat > Refinement_Model::Max_Atoms) {
        Refuse_File_Value(" Number of atoms of Phase: " + field(n, 3) + " is " + field(nat, 1) +
                          "; the atoms of all phases are limited to " + field(Refinement_Model::Max_Atoms, 1) +
                          " (" + field(before, 1) + " before this phase)");
        return false;
    }
    if (phase(job, n).Nvk < -Refinement_Model::Max_Operators || phase(job, n).Nvk > Refinement_Model::Max_Operators) {
        Refuse_File_Value(" Number of propagation vectors of Phase: " + field(n, 3) + " is " +
                          field(phase(job, n).Nvk, 1) + "; at most " + field(Refinement_Model::Max_Operators, 1));
        return false;
    }
    return true;
}

// 4. Control lines of the one-pattern layout.
bool read_single_pattern_control(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    auto& pp = in_pattern(job, n, 1);
    int third = 0;
    if (!Read_Numbers(job, "iiifffiiiiifiii", ph.Nat, ph.Dis, third, pp.PO_Axis_Direction[0][0], pp.PO_Axis_Direction[0][1], pp.PO_Axis_Direction[0][2], ph.Jbt, pp.Irf, ph.Isy,
                      ph.Str, ph.Furth, ph.ATZ, ph.Nvk, pp.Npr, ph.More))
        return false;
    ph.Mom_Constraints = third;
    pp.Irf_As_Read.File = pp.Irf;
    if (!check_atom_count(job, n)) return false;
    pp.Jtyp = pattern(job, 1).Job;
    if (Phase_Kind_Of(ph) == Phase_Kind::Profile_Matching && pp.Irf == 0 && pattern(job, 1).Job > 1) {
        report_intensities_without_atoms(n, std::nullopt);
        return false;
    }
    if (ph.More != 0) {
        if (!Read_Numbers(job, "iiiiiiffffiiii", ph.Jvi, ph.Jdi, ph.Hel, ph.Sol, ph.Mom, ph.Ter, pp.Brind, pp.Rmua,
                          pp.Rmub, pp.Rmuc, pp.Jtyp, pp.Nsp_Ref, pp.Ph_Shift, ph.N_Domains))
            return false;
        if (ph.N_Domains != 0) job.Job.Domains_Present = true;
        pp.Jtyp = pattern(job, 1).Job;
    }
    pp.Contribution = 1;
    return true;
}

// 4. Control lines of the multi-pattern layout, with the lines of each pattern the phase
// contributes to.
bool read_multi_pattern_control(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    int third = 0;
    if (!Read_Numbers(job, "iiiiiiifii", ph.Nat, ph.Dis, third, ph.Jbt, ph.Isy, ph.Str, ph.Furth, ph.ATZ, ph.Nvk,
                      ph.More))
        return false;
    ph.Mom_Constraints = third;
    if (!check_atom_count(job, n)) return false;
    if (ph.More != 0) {
        if (!Read_Numbers(job, "iiiiiii", ph.Jvi, ph.Jdi, ph.Hel, ph.Sol, ph.Mom, ph.Ter, ph.N_Domains)) return false;
        if (ph.N_Domains != 0) job.Job.Domains_Present = true;
    }
    std::array<int, Refinement_Model::Max_Patterns> contribution{};
    if (!Read_Numbers(job, std::string(82, 'i'), contribution)) return false;
    const int npatt = job.Job.NPATT;
    for (int k = 1; k <= npatt; ++k) in_pattern(job, n, k).Contribution = contribution[std::size_t(k - 1)];
    for (int k = 1; k <= npatt; ++k) {
        auto& pp = in_pattern(job, n, k);
        if (pp.Contribution == 0) continue;
        if (!Read_Numbers(job, "iiiii", pp.Irf, pp.Npr, pp.Jtyp, pp.Nsp_Ref, pp.Ph_Shift)) return false;
        pp.Irf_As_Read.File = pp.Irf;
        if (Phase_Kind_Of(ph) == Phase_Kind::Profile_Matching && pp.Irf == 0 && pattern(job, k).Job > 1) {
            report_intensities_without_atoms(n, k);
            return false;
        }
        pp.Jtyp = pattern(job, k).Job;
        if (!Read_Numbers(job, "fffffff", pp.PO_Axis_Direction[0][0], pp.PO_Axis_Direction[0][1], pp.PO_Axis_Direction[0][2], pp.Brind, pp.Rmua, pp.Rmub, pp.Rmuc)) return false;
    }
    return true;
}

// 5. Symmetry-mode phases never refine coordinates directly: "VARY xyz" goes and
// "FIX xyz" is written into the name line.
void fix_coordinates_in_name(Refinement_Model::Refinement_Job& job, int n) {
    std::string& name = phase(job, n).Phase_Name;
    if (const std::size_t at = name.find("VARY xyz"); at != std::string::npos) name.replace(at, 8, 8, ' ');
    if (name.find("FIX xyz") != std::string::npos) return;
    const std::string trimmed(Trim_Right(name));
    if (trimmed.size() <= 30) {
        name = trimmed + std::string(31 - trimmed.size(), ' ') + "FIX xyz";
    } else {
        name = trimmed + " FIX xyz";
    }
}

// FILE_HKL lines name the reflection file of a pattern: the pattern number from column 9
// (1 when unreadable), the file the line's last word.
bool store_reflection_files(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    for (int i = 0; i < std::min(ph.N_Command_Lines, Max_Command_Lines); ++i) {
        const std::string& stored = ph.Command_Lines[std::size_t(i)];
        if (!starts_with(keyword_copy(stored), "FILE_HKL")) continue;
        const std::string trimmed(Trim_Right(stored));
        int k = 1;
        const std::string from9 = trimmed.size() > 8 ? trimmed.substr(8) : std::string();
        if (!runtime::Read_List(from9, k).ok()) k = 1;
        if (k < 1 || k > job.Job.NPATT) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" The command line '" + trimmed + "' of Phase: " + field(n, 3) + " names pattern " +
                               field(k, 1) + ", but the file has " + field(job.Job.NPATT, 1) + " pattern(s)"});
            return false;
        }
        const std::size_t blank = trimmed.find_last_of(' ');
        in_pattern(job, n, k).Reflection_File = blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
    }
    return true;
}

// 6. Corrections that depend on the calculation type.
bool type_corrections(Refinement_Model::Refinement_Job& job, int n, int& natoms) {
    auto& ph = phase(job, n);
    if (ph.Isy == -2 && Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) ph.Jbt = 1;
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind != Phase_Kind::Magnetic && kind != Phase_Kind::Conical_Magnetic) {
        ph.Ang = ph.Mom_Constraints;
        ph.Mom_Constraints = 0;
    }
    if (kind == Phase_Kind::Reflection_File && !store_reflection_files(job, n)) return false;
    natoms = ph.Nat;
    return true;
}

// 7. Per-pattern corrections, for every pattern whether the phase contributes or not.
void pattern_corrections(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    const int cry = job.Job.Cry;
    for (int k = 1; k <= job.Job.NPATT; ++k) {
        auto& pp = in_pattern(job, n, k);
        auto& pat = pattern(job, k);
        if (pat.Int) pp.Irf = 4;
        if (std::abs(pp.Irf) == 4 || cry == 4) job.Job.Intensity_Data_Present = true;
        if (Phase_Kind_Of(ph) == Phase_Kind::Magnetic && pp.Irf == -4) pp.Irf = 4;
        if (std::abs(pp.Irf) != 4 && cry != 0 && cry != 4) pp.Irf = 4;
        // The run's defaults of values the file leaves at 0; the editor keeps the file's.
        if (!Refinement_Model::Values_Made_Ready_For_The_Run()) continue;
        auto& axis = pp.PO_Axis_Direction[0];
        if (std::abs(axis[0]) + std::abs(axis[1]) + std::abs(axis[2]) < 0.01f) axis[2] = 1.0f;
        if (ph.Sol == 1 && pp.Irf == 1) pat.Ipr = 0;
        if (std::abs(pp.Irf) == 4 || cry == 4) {
            ph.Sol = 0;
            if (std::abs(pp.Irf) == 4 && pp.Rmua < 0.00001f) pp.Rmua = 1.0f;
        }
        if (pp.Brind < 1e-15f) pp.Brind = 1.0f;
        if (pp.Npr == 0) pp.Npr = pat.Npr;
        if (pp.Jtyp == 0 && ph.More == 0) pp.Jtyp = pat.Job;
    }
}

// 8. Flags of the phase.
void phase_flags(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    if (ph.Dis != 0 || ph.Mom_Constraints != 0 || ph.Ang != 0) job.Job.Restraints_Present = true;
    if (ph.Nvk < 0) {
        ph.Minus_K_Distinct = 'Y';
        ph.Nvk = -ph.Nvk;
    } else {
        ph.Minus_K_Distinct = 'N';
    }
}

// 9. Bond-valence lines.
bool read_bond_valence(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    if (ph.More == 0 || (ph.Jdi != 3 && ph.Jdi != 4)) return true;
    std::string word;
    if (!Read_Numbers(job, "ff3", ph.Max_dst, ph.Max_dst_angles, word)) return false;
    ph.BVS_Word = Upper_Case_Copy(Trim_Right(word));
    if (ph.BVS_Word != "BVS") return true;
    if (!Read_Numbers(job, "iif", ph.N_cations, ph.N_anions, ph.Tolerance)) return false;
    for (int count : {ph.N_cations, ph.N_anions}) {
        if (count < 0 || count > Max_Bond_Valence_Names) {
            Refuse_File_Value(" Number of cations or anions of Phase: " + field(n, 3) + " is " + field(count, 1) +
                              "; at most " + field(Max_Bond_Valence_Names, 1));
            return false;
        }
    }
    std::array<std::string, Max_Bond_Valence_Names> names;
    if (!Read_Numbers(job, "4444444444444444", names)) return false;
    for (int i = 0; i < ph.N_cations; ++i) ph.Cation_Names[std::size_t(i)] = names[std::size_t(i)];
    names.fill({});
    if (!Read_Numbers(job, "4444444444444444", names)) return false;
    for (int i = 0; i < ph.N_anions; ++i) ph.Anion_Names[std::size_t(i)] = names[std::size_t(i)];
    return true;
}

// The symbol cleaned: cut before "<", left-adjusted, runs of blanks squeezed to one.
std::string clean_symbol(std::string_view field_text) {
    std::string_view s = field_text.substr(0, field_text.find('<'));
    s = Trim_Right(Trim_Left(s));
    std::string out;
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

// 10. The space-group line: the 20-character symbol field and the marker text after it.
bool read_space_group_line(Refinement_Model::Refinement_Job& job, int n, std::string& marker) {
    std::string line;
    std::string symbol_field;
    for (;;) {
        if (!own_line_unlisted(job, line)) {
            Append_RCF_Error_Lines({"  Error reading the space group symbol of phase " + field(n, 2), Missing_Line_Text()});
            LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = RCF_Reader_Error;
            return false;
        }
        const std::string adjusted(Trim_Left(line));
        symbol_field = adjusted.substr(0, std::min(Symbol_Length, adjusted.size()));
        marker = adjusted.size() > Symbol_Length ? adjusted.substr(Symbol_Length, Marker_Length) : std::string();
        if (symbol_field.empty() || symbol_field.front() != '!') break;
    }
    phase(job, n).Space_Group_Symbol = clean_symbol(symbol_field);
    return true;
}

// 11. A phase whose reflections come from files takes the symbol the first file gives in
// its second line, between a colon and a semicolon, when it differs.
bool check_reflection_file_symbols(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    for (int k = 1; k <= job.Job.NPATT; ++k) {
        const std::string name(Trim_Right(in_pattern(job, n, k).Reflection_File));
        if (name.empty()) continue;
        const int unit = runtime::Free_Unit();
        if (unit < 1 || !runtime::Open(unit, name).ok()) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" => Error opening the file " + runtime::Input_Open_Failure(name) + " when checking space group"});
            return false;
        }
        std::string first, second;
        runtime::Read_Line(unit, first);
        runtime::Read_Line(unit, second);
        runtime::Close(unit);
        const std::size_t colon = second.find(':');
        if (colon == std::string::npos) continue;
        const std::size_t semicolon = second.find(';', colon + 1);
        if (semicolon == std::string::npos) continue;
        const std::string between = second.substr(colon + 1, semicolon - colon - 1);
        const std::string symbol(Trim_Right(ph.Space_Group_Symbol));
        if (between.find(symbol) != std::string::npos) continue;
        ph.Space_Group_Symbol = cut(Trim_Left(between), Symbol_Length);
    }
    return true;
}

// 12. Profile matching needs no atoms; a crystal-and-magnetic phase marks a magnetic
// symmetry block with "Mag" right after the symbol field.
void profile_matching_and_marker(Refinement_Model::Refinement_Job& job, int n, std::string_view marker) {
    auto& ph = phase(job, n);
    ph.Magnetic_Symmetry_Given = 0;
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind == Phase_Kind::Profile_Matching) {
        // The run's settings of profile matching.
        if (Refinement_Model::Values_Made_Ready_For_The_Run()) {
            job.Job.Ias = 1;
            if (job.Job.Dum == 0) job.Job.Dum = 1;
        }
        return;
    }
    if (!Magnetic_Part(kind)) return;
    const std::size_t at = marker.find("Mag");
    if (at != std::string::npos && at < 8) ph.Magnetic_Symmetry_Given = 1;
}

// 13. The symbol by Isy: the group built from a Hermann-Mauguin or Hall symbol, or the
// explicit lattice centrings of a Shubnikov description.
bool interpret_symbol(Refinement_Model::Refinement_Job& job, int n) {
    auto& ph = phase(job, n);
    namespace sg = LTMD_Space_Group_Operations;
    if (ph.Isy == 0) {
        const std::string upper = Upper_Case_Copy(ph.Space_Group_Symbol);
        if (starts_with(upper, "HALL")) {
            ph.Symbol_Kind = 1;
            const std::string rest = ph.Space_Group_Symbol.size() > 4 ? ph.Space_Group_Symbol.substr(4) : "";
            ph.Space_Group_Symbol = std::string(Trim_Blanks(rest));
            sg::Set_SpaceGroup(ph.Space_Group_Symbol, ph.Phase_Space_Group, std::nullopt, std::nullopt, "HAL");
        } else {
            ph.Symbol_Kind = 0;
            // A symbol written compactly ("R-3c", "Pnma") or in full ("P 21/n 21/m 21/a") is
            // read as the table's spelling of it when exactly one fits, and the screen says so.
            const std::string spelled = sg::Set_SpaceGroup_As_Written(ph.Space_Group_Symbol, ph.Phase_Space_Group);
            if (!spelled.empty()) {
                Refinement_Model::Write_Screen_Message(" => Space group symbol of phase " + std::to_string(n) + ": " +
                                                       runtime::Quoted_Input(Trim_Blanks(ph.Space_Group_Symbol)) +
                                                       " read as " + spelled);
                ph.Space_Group_Symbol = spelled;
            }
        }
        ph.Nsym = ph.Phase_Space_Group.Num_Ops;
        return true;
    }
    if (ph.Isy != 2) {
        ph.Symbol_Kind = 2;
        return true;
    }
    const char first = ph.Space_Group_Symbol.empty() ? ' ' : ph.Space_Group_Symbol.front();
    if (first != 'Z' && first != 'z' && first != 'X' && first != 'x') return true;
    const std::string& symbol = ph.Space_Group_Symbol;
    const std::size_t blank = symbol.find_last_of(' ');
    int count = -1;
    if (blank == std::string::npos || !runtime::Read_List(symbol.substr(blank + 1), count).ok() || count < 0) {
        Append_RCF_Error_Lines({"  Error reading the number of lattice centring (anti)translations of phase " +
                                field(n, 2)});
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = RCF_Reader_Error;
        return false;
    }
    if (count + 1 > Max_Centring) {
        Refuse_File_Value(" Number of lattice centring (anti)translations of Phase: " + field(n, 3) + " is " +
                          field(count, 1) + "; at most " + field(Max_Centring - 1, 1));
        return false;
    }
    ph.N_Centring = count + 1;
    for (int i = 2; i <= ph.N_Centring; ++i) {
        auto& t = ph.Centring_Translations[std::size_t(i - 1)];
        if (!Read_Numbers(job, "ffff", t[0], t[1], t[2], t[3])) return false;
    }
    return true;
}

}  // namespace

void Read_Phase_Block(Refinement_Model::Refinement_Job& job, int n, int& natoms) {
    natoms = 0;
    if (n < 1 || n > Refinement_Model::Max_Phases) {
        Refuse_File_Value(" Phase number " + field(n, 1) + " is outside 1.." + field(Refinement_Model::Max_Phases, 1));
        return;
    }
    if (!read_phase_name(job, n) || !read_command_block(job, n)) return;
    const bool single = job.Job.Single_Pattern_Layout && job.Job.NPATT == 1;
    if (!(single ? read_single_pattern_control(job, n) : read_multi_pattern_control(job, n))) return;
    auto& ph = phase(job, n);
    if (Phase_Kind_Of(ph) == Phase_Kind::Symmetry_Modes) fix_coordinates_in_name(job, n);
    if (!type_corrections(job, n, natoms)) return;
    pattern_corrections(job, n);
    phase_flags(job, n);
    if (!read_bond_valence(job, n)) return;
    std::string marker;
    if (!read_space_group_line(job, n, marker)) return;
    if (Phase_Kind_Of(ph) == Phase_Kind::Reflection_File && !check_reflection_file_symbols(job, n)) return;
    profile_matching_and_marker(job, n, marker);
    if (!interpret_symbol(job, n)) return;
    ph.Intensity_Multiplier = 1;
    ph.Structure_Factor_Multiplier = 1.0f;
    Read_Magnetic_Symmetry_Block(job, n, ph.Space_Group_Symbol);
}

}  // namespace RCF_Reader
