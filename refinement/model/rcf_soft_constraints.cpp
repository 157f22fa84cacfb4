// Soft distance, angle and moment constraints of a phase, with the atoms they name found
// among the phase's atoms by label.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

namespace {

using LTMD_Text_Utilities::FindFMT_State;

// A count of the phase control line that the constraint tables cannot hold.
bool Count_Accepted(int count, std::string_view kind, int n) {
    if (count <= Refinement_Model::Max_Soft_Constraints) return true;
    // The count comes from the phase control line, read well before this point.
    Set_RCF_Error(RCF_Reader_Error,
                  {" Too many soft " + std::string(kind) + " constraints in phase " + std::to_string(n) + ": " +
                       std::to_string(count) + ", maximum " + std::to_string(Refinement_Model::Max_Soft_Constraints),
                   " => Please check the phase control line of phase " + std::to_string(n) + " !"});
    return false;
}

// Labels compare as blank-padded texts.
bool Same_Label(std::string_view a, std::string_view b) {
    return LTMD_Text_Utilities::Trim_Right(a) == LTMD_Text_Utilities::Trim_Right(b);
}

// Finds the atoms of one constraint by label among atoms offset+1 .. offset+nat: each label
// takes the atom it matches, and the search stops for the constraint once every label has
// an atom.
template <std::size_t L>
void Find_Atoms(Refinement_Model::Refinement_Job& job, const std::array<std::string, L>& labels, std::array<int, L>& atoms, int offset, int nat) {
    for (int j = 1; j <= nat; ++j) {
        if (std::all_of(atoms.begin(), atoms.end(), [](int a) { return a != 0; })) return;
        const std::string& label = job.Atom[std::size_t(offset + j - 1)].Atom;
        for (std::size_t q = 0; q < L; ++q)
            if (Same_Label(label, labels[q])) atoms[q] = offset + j;
    }
}

// A label that names no atom of the phase is a reading error at its constraint's line.
template <std::size_t L>
bool Labels_Found(const std::array<std::string, L>& labels, const std::array<int, L>& atoms, std::string_view kind,
                  int k, int n, int line) {
    for (std::size_t q = 0; q < L; ++q) {
        if (atoms[q] != 0) continue;
        Set_RCF_Error(RCF_Reader_Error,
                      {" Soft " + std::string(kind) + " constraint " + std::to_string(k) + " of phase " +
                           std::to_string(n) + ": no atom of the phase is labelled '" + labels[q] + "'",
                       " => Please check your input file at line: " + std::to_string(line) + " !"});
        return false;
    }
    return true;
}

// A symmetry code picks one of the 36 rotations of the constraint operators (negative with the
// inversion); 0 or a magnitude beyond 36 names none, and the constraint could never be applied.
bool Operator_Accepted(int code, std::string_view kind, int k, int n) {
    if (code != 0 && code >= -36 && code <= 36) return true;
    Refuse_File_Value(" Soft " + std::string(kind) + " constraint " + std::to_string(k) + " of phase " +
                      std::to_string(n) + ": symmetry code " + std::to_string(code) +
                      " names no operator (1 to 36, negative with the inversion)");
    return false;
}

// A standard deviation is positive; 0 (none given) asks for the tightest restraint, which the
// reader sets itself. A negative one, most likely a slipped sign, is refused at its line rather
// than taken for that tightest restraint.
bool Sigma_Accepted(float sigma, std::string_view kind, int k, int n) {
    if (!(sigma < 0.0f)) return true;
    char value[32];
    std::snprintf(value, sizeof value, "%g", double(sigma));
    Refuse_File_Value(" Soft " + std::string(kind) + " constraint " + std::to_string(k) + " of phase " +
                      std::to_string(n) + ": standard deviation " + value +
                      " is negative (give it positive, or 0 for the tightest restraint)");
    return false;
}

}  // namespace

void Read_Soft_Constraints(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    if (n < 1 || n > Max_Phases) {
        Refuse_File_Value(" Phase number out of range in the soft constraints: " + std::to_string(n));
        return;
    }
    auto& ph = job.Phase[std::size_t(n - 1)];
    int offset = 0;
    for (int q = 0; q < n - 1; ++q) offset += std::max(job.Phase[std::size_t(q)].Nat, 0);
    const int nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - offset, 0));

    const int dis = std::max(ph.Dis, 0);
    const int ang = std::max(ph.Ang, 0);
    const int mom = std::max(ph.Mom_Constraints, 0);
    if (!Count_Accepted(dis, "distance", n) || !Count_Accepted(ang, "angle", n) || !Count_Accepted(mom, "moment", n))
        return;

    std::vector<int> lines(std::size_t(std::max(dis, ang)), 0);
    for (int k = 1; k <= dis; ++k) {
        auto& d = ph.Distance_Constraint[std::size_t(k - 1)];
        auto& t = d.Dist_Translation;
        if (!Read_Numbers(job, "44ifffff", d.Dist_Labels[0], d.Dist_Labels[1], d.Dist_Operator, t[0], t[1], t[2],
                          d.Dist_Value, d.Dist_Sigma))
            return;
        if (!Operator_Accepted(d.Dist_Operator, "distance", k, n) || !Sigma_Accepted(d.Dist_Sigma, "distance", k, n))
            return;
        if (d.Dist_Sigma < 1.0e-8f) d.Dist_Sigma = 1.0e-5f;
        d.Dist_Atoms = {};  // found afresh for the line just read
        lines[std::size_t(k - 1)] = FindFMT_State.FindFMT_Line_Number;
    }
    for (int k = 1; k <= dis; ++k) {
        auto& d = ph.Distance_Constraint[std::size_t(k - 1)];
        Find_Atoms(job, d.Dist_Labels, d.Dist_Atoms, offset, nat);
        if (!Labels_Found(d.Dist_Labels, d.Dist_Atoms, "distance", k, n, lines[std::size_t(k - 1)])) return;
    }

    for (int k = 1; k <= ang; ++k) {
        auto& a = ph.Angle_Constraint[std::size_t(k - 1)];
        auto& t = a.Angle_Translations;
        if (!Read_Numbers(job, "444iiffffffff", a.Angle_Labels[0], a.Angle_Labels[1], a.Angle_Labels[2],
                          a.Angle_Operators[0], a.Angle_Operators[1], t[0], t[1], t[2], t[3], t[4], t[5], a.Angle_Value,
                          a.Angle_Sigma))
            return;
        if (!Operator_Accepted(a.Angle_Operators[0], "angle", k, n) ||
            !Operator_Accepted(a.Angle_Operators[1], "angle", k, n) || !Sigma_Accepted(a.Angle_Sigma, "angle", k, n))
            return;
        if (a.Angle_Sigma < 1.0e-7f) a.Angle_Sigma = 1.0e-4f;
        a.Angle_Atoms = {};
        lines[std::size_t(k - 1)] = FindFMT_State.FindFMT_Line_Number;
    }
    for (int k = 1; k <= ang; ++k) {
        auto& a = ph.Angle_Constraint[std::size_t(k - 1)];
        Find_Atoms(job, a.Angle_Labels, a.Angle_Atoms, offset, nat);
        if (!Labels_Found(a.Angle_Labels, a.Angle_Atoms, "angle", k, n, lines[std::size_t(k - 1)])) return;
    }

    for (int k = 1; k <= mom; ++k) {
        auto& m = ph.Moment_Constraint[std::size_t(k - 1)];
        if (!Read_Numbers(job, "2ff", m.Moment_Name, m.Moment_Value, m.Moment_Sigma)) return;
    }
}

}  // namespace RCF_Reader
