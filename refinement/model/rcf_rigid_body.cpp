// Atom entries of a rigid-body phase (|Jbt| = 4): free atoms, first atoms of a body with
// the body's orientation and origin, further atoms with internal coordinates.
#include "refinement/model/rcf_rigid_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

using Refinement_Model::Atom_Record;

namespace {

bool Nonzero_Digit(char c) { return c >= '1' && c <= '9'; }

constexpr float Degrees_Per_Radian = 57.29577951308232f;

// Internal coordinates (slots 9 to 11) given in one kind and wanted in another.
void Convert_Internal_Coordinates(Atom_Record& a, int kind, int deg) {
    using namespace LTMD_Vector_Geometry;
    const std::optional<std::string_view> unit =
        deg > 0 ? std::optional<std::string_view>("D") : std::nullopt;
    float& u = a.Param[8];
    float& v = a.Param[9];
    float& w = a.Param[10];
    LTMD::Vec3<float> xyz{u, v, w};
    switch (kind) {
        case -1: Cartesian_From_Spherical(u, v, w, xyz, unit); break;
        case -2:
            Cartesian_From_Spherical(u, v, w, xyz, unit);
            Cylindrical_From_Cartesian(xyz, u, v, w, unit);
            return;
        case -10: Spherical_From_Cartesian(xyz, u, v, w, unit); return;
        case -12: Cylindrical_From_Cartesian(xyz, u, v, w, unit); return;
        case -20:
            Cartesian_From_Cylindrical(u, v, w, xyz, unit);
            Spherical_From_Cartesian(xyz, u, v, w, unit);
            return;
        case -21: Cartesian_From_Cylindrical(u, v, w, xyz, unit); break;
        default: return;
    }
    u = xyz[0];
    v = xyz[1];
    w = xyz[2];
}

// Angles of the body read in radians turned into degrees.
void Angles_To_Degrees(Atom_Record& a, int kind, bool first_atom) {
    auto& p = a.Param;
    if (first_atom) {
        p[6] *= Degrees_Per_Radian;
        p[7] *= Degrees_Per_Radian;
        p[14] *= Degrees_Per_Radian;
    }
    switch (kind) {
        case -20:
        case -10:
        case 0:
        case 3:
            p[9] *= Degrees_Per_Radian;
            p[10] *= Degrees_Per_Radian;
            break;
        case -12:
        case -2:
        case 2: p[9] *= Degrees_Per_Radian; break;
        default: break;
    }
}

int Target_Kind(int kind) {
    switch (kind) {
        case -1:
        case -21: return 1;
        case -10:
        case -20: return 0;
        case -2:
        case -12: return 2;
        default: return kind;
    }
}

// Nearest integer, halves away from zero; far outside any kind it stays 0.
int Nearest_Kind(float p6) {
    const double r = std::round(double(p6));
    return std::fabs(r) < 1.0e6 ? int(r) : 0;
}

}  // namespace

bool No_Nonzero_Digit(std::string_view text) {
    for (char c : LTMD_Text_Utilities::Trim_Right(text))
        if (Nonzero_Digit(c)) return false;
    return true;
}

bool Read_Label_Number(std::string_view label, std::size_t& prefix_length, int& number) {
    using LTMD_Text_Utilities::Trim_Right;
    const std::string_view text = Trim_Right(label.substr(0, std::min<std::size_t>(label.size(), 6)));
    const std::size_t digit = text.find_first_of("0123456789");
    number = 0;
    if (digit == std::string_view::npos) {
        prefix_length = std::min<std::size_t>(text.size(), 2);
        return true;
    }
    prefix_length = std::min<std::size_t>(digit, 2);
    const std::string_view rest = text.substr(digit);
    if (rest.find_first_not_of("0123456789") == std::string_view::npos) {
        // Digits alone, the common case, read without the list-directed machinery: the set-up
        // splits labels at every trial configuration of a search.
        int value = 0;
        for (const char c : rest) value = value * 10 + (c - '0');
        number = value;
        return true;
    }
    int value = 0;
    if (!runtime::Read_List(rest, value).ok()) return false;
    number = value;
    return true;
}

bool Split_Atom_Label(std::string_view label, std::string& prefix, int& number) {
    std::size_t length = 0;
    const bool ok = Read_Label_Number(label, length, number);
    prefix = std::string(LTMD_Text_Utilities::Trim_Right(label.substr(0, length)));
    return ok;
}

bool Digit_Suffix_Is_One(std::string_view text) {
    std::size_t length = 0;
    int number = 0;
    return Read_Label_Number(text, length, number) && number == 1;
}

bool Read_Rigid_Body_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat) {
    const auto& ph = job.Phase[std::size_t(n - 1)];
    // DEG and KIND of the body being read; a further atom before any first atom gets 0.
    int body_deg = 0, body_kind = 0;
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        auto& p = a.Param;
        auto& c = a.Code;
        a.N_t = 0;
        if (!Read_Numbers(job, "64ffffffffi", a.Atom, a.Typ, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], a.Spc))
            return false;
        if (!Object_Type_Accepted(a)) return false;
        // The role comes from the same label rule the group set-up uses, so that the lines read
        // for an atom are those of the role the set-up gives it.
        std::size_t prefix_length = 0;
        int number = 0;
        if (!Read_Label_Number(a.Atom, prefix_length, number)) {
            const std::string label(LTMD_Text_Utilities::Trim_Right(a.Atom));
            Set_RCF_Error(RCF_Reader_Error,
                          {" The label of atom " + label + " in a rigid-body phase has no integer after its first digit",
                           " => A rigid-body label is letters and a number: none or 0 a free atom, 1 the first "
                           "atom of a group, 2 or more a further atom",
                           Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
            return false;
        }
        const bool free_atom = number == 0;
        const bool first_atom = number == 1;
        Take_Atom_Remark(a, job.Current_Line);
        if (free_atom) {
            a.N_t = Nearest_Kind(p[5]);
            float unused = 0.0f;
            if (!Read_Numbers(job, "ffffff", c[0], c[1], c[2], c[3], c[4], unused)) return false;
            if (!Read_Atom_Kind_Lines(job, a)) return false;
            a.Vek = 0;
            a.Mag = 0;
        } else if (first_atom) {
            if (!Read_Numbers(job, "ffffffff", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7])) return false;
            if (!Read_Numbers(job, "ffffffffii", p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15], a.Vek, a.Mag))
                return false;
            if (!Read_Numbers(job, "fffffff", c[8], c[9], c[10], c[11], c[12], c[13], c[14])) return false;
            body_deg = a.Vek;
            body_kind = a.Mag;
        } else {
            a.Vek = body_deg;
            a.Mag = body_kind;
            float u1 = 0, u2 = 0, u3 = 0, u4 = 0, u5 = 0;
            if (!Read_Numbers(job, "ffffffff", c[0], c[1], c[2], c[3], c[4], u1, u2, u3)) return false;
            if (!Read_Numbers(job, "ffffffff", p[8], p[9], p[10], u1, u2, u3, u4, u5)) return false;
            if (!Read_Numbers(job, "fffffff", c[8], c[9], c[10], u1, u2, u3, u4)) return false;
        }
        Check_Coordinates(a, ph.Layer_Axis, true);
        Check_Biso_Occ(a);
        if (free_atom) continue;
        // A negative KIND or DEG asks the run to convert the body's coordinates or angles; the
        // editor keeps them as the file gives them, with their KIND and DEG.
        if (!Refinement_Model::Values_Made_Ready_For_The_Run()) continue;
        if (a.Mag < 0) Convert_Internal_Coordinates(a, a.Mag, a.Vek);
        if (a.Vek < 0) Angles_To_Degrees(a, a.Mag, first_atom);
    }
    if (!Refinement_Model::Values_Made_Ready_For_The_Run()) return true;
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        a.Vek = a.Vek == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(a.Vek);
        a.Mag = Target_Kind(a.Mag);
    }
    return true;
}

}  // namespace RCF_Reader
