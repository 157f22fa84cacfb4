// Atom entries that carry magnetic moments: the general magnetic form, the combined
// nuclear and magnetic form (|Jbt| = 10) and the modulated form (|Jbt| = 15).
#include <algorithm>
#include <cmath>

#include "library/maths/text_trim.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using Refinement_Model::Atom_Record;
using Refinement_Model::Phase_Kind;
using Refinement_Model::Positive_Form_Of;

namespace {

Refinement_Model::Phase_Record& Phase_Of(Refinement_Model::Refinement_Job& job, int n) { return job.Phase[std::size_t(n - 1)]; }

// Marks the propagation vector of a magnetic atom: its Vek, or vector 1 when Vek is 0.
bool Flag_Moment_Vector(Refinement_Model::Refinement_Job& job, int n, const Atom_Record& a) {
    // An atom with Mag = 0 marks no vector, and its Vek is not checked.
    if (a.Mag == 0) return true;
    const int v = std::max(a.Vek, 1);
    if (!Kvec_Index_Accepted(v, "Propagation vector", " => Please check Vek on the first line of atom " + a.Atom))
        return false;
    // Indexed by the vector number itself, not by the number minus 1, so vector 1 is element 1.
    // The index relies on the check above.
    Phase_Of(job, n).Moment_Kvec_Used[std::size_t(v)] = true;
    return true;
}

// The values come first, then their codes for the same places 5 to 11. Both lines must keep the
// same order, or a code would act on another parameter.
bool Read_Moment_Lines(Refinement_Model::Refinement_Job& job, Atom_Record& a) {
    auto& p = a.Param;
    auto& c = a.Code;
    if (!Read_Numbers(job, "fffffff", p[5], p[6], p[7], p[8], p[9], p[10], p[11])) return false;
    return Read_Numbers(job, "fffffff", c[5], c[6], c[7], c[8], c[9], c[10], c[11]);
}

// Radial exponents and local frame of a multipole or orbital atom.
bool Read_Orbital_Lines(Refinement_Model::Refinement_Job& job, Atom_Record& a) {
    using namespace LTMD_Text_Utilities;
    auto& jc = job.Job;
    // Refused before a line is read, because the count is also the index of the next free slot.
    if (jc.Orbital_Frame_Count >= Refinement_Model::Max_Orbital_Frames) {
        Refuse_File_Value(" Too many multipole/orbital atoms! Maximum number: " +
                          std::to_string(Refinement_Model::Max_Orbital_Frames));
        return false;
    }
    // A copy is filled and written back at the end, together with the raised count, so an atom
    // whose lines fail leaves the table and the count as they were.
    Refinement_Model::Orbital_Frame_Record f = jc.Orbital_Frame[std::size_t(jc.Orbital_Frame_Count)];
    auto& x = f.Radial_Exponents;
    if (!Read_Numbers(job, "iiiiii", x[0], x[1], x[2], x[3], x[4], x[5])) return false;
    auto& ax = f.Local_Frame_Axis;
    if (!Read_Numbers(job, "ffff", f.Local_Frame_Angle, ax[0], ax[1], ax[2])) {
        // A frame given by atoms (two integers and four labels) instead of angle and axis;
        // at the end of the file there is no line to take again.
        if (FindFMT_State.FindFMT_Error_Code == -1) return false;
        // The failed first attempt has to be wiped from the error state, or the atom would count
        // as an error even when the line reads well in the second form.
        FindFMT_State.FindFMT_Error_Code = 0;
        FindFMT_State.FindFMT_Message_Count = 0;
        int ia = 0, ip = 0;
        std::string l1, l2, l3, l4;
        // Parsing works on a copy, so Current_Line still has the full text for the lines below.
        std::string line = job.Current_Line;
        if (!Parse_Numbers(line, "ii6666", ia, ip, l1, l2, l3, l4)) return false;
        f.Local_Frame_By_Atoms = true;
        f.Local_Frame_Atoms_Line = std::string(Trim_Right(Trim_Left(job.Current_Line)).substr(0, 80));
        // The cut at 80 characters can leave blanks at the end, hence the second trim.
        f.Local_Frame_Atoms_Line = std::string(Trim_Right(f.Local_Frame_Atoms_Line));
    }
    // An axis with three zeros has no direction, so the third axis takes its place.
    if (std::fabs(ax[0]) + std::fabs(ax[1]) + std::fabs(ax[2]) <= 1.0e-7f) ax = {0.0f, 0.0f, 1.0f};
    ++jc.Orbital_Frame_Count;
    jc.Orbital_Frame[std::size_t(jc.Orbital_Frame_Count - 1)] = f;
    // Spc becomes the 1-based number of the frame, replacing what the atom line gave: the third
    // such atom gets 3, and its frame is element 2.
    a.Spc = jc.Orbital_Frame_Count;
    return true;
}

bool Is_Orbital_Type(const std::string& t) {
    // SASH is not in this list because its extra lines are read by Read_Sash_Lines.
    return t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP";
}

}  // namespace

// Each atom has four lines: labels with parameters 0 to 7, their codes, parameters 8 to 14, and
// their codes. The form has no N_t column, so N_t is set to 1. A failed read ends the phase at
// once, with the atoms before it already stored.
bool Read_General_Magnetic_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat) {
    const auto& ph = Phase_Of(job, n);
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        auto& p = a.Param;
        auto& c = a.Code;
        a.N_t = 1;
        if (!Read_Numbers(job, "44iiffffffff", a.Atom, a.Typ, a.Mag, a.Vek, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]))
            return false;
        // With no propagation vectors in the phase, Vek from the file is dropped;
        // Flag_Moment_Vector then marks vector 1 for a magnetic atom.
        if (ph.Nvk == 0) a.Vek = 0;
        // Has to come before the next read, which puts another line into Current_Line.
        Take_Atom_Remark(a, job.Current_Line);
        if (!Read_Numbers(job, "ffffffff", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7])) return false;
        // The seventh column belongs to place 11: the numbers 1 to 7 would land in places 8, 9,
        // 10, 12, 13, 14 and 11. The code line uses the same order, so the two must change
        // together.
        if (!Read_Numbers(job, "fffffff", p[8], p[9], p[10], p[12], p[13], p[14], p[11])) return false;
        if (!Read_Numbers(job, "fffffff", c[8], c[9], c[10], c[12], c[13], c[14], c[11])) return false;
        if (!Flag_Moment_Vector(job, n, a)) return false;
        Check_Coordinates(a, ph.Layer_Axis, true);
        Check_Biso_Occ(a);
        if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) Check_Moments(a);
        Check_Betas(a);
    }
    return true;
}

// The atoms share two lines, parameters 0 to 4 and their codes, and N_t decides which lines
// follow. An N_t that the switch does not list has no more lines. A wrong choice would leave the
// file out of step for the next atom.
bool Read_Combined_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat) {
    const auto& ph = Phase_Of(job, n);
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        auto& p = a.Param;
        auto& c = a.Code;
        if (!Read_Numbers(job, "44iifffffii", a.Atom, a.Typ, a.Mag, a.Vek, p[0], p[1], p[2], p[3], p[4], a.N_t, a.Spc))
            return false;
        if (!Object_Type_Accepted(a)) return false;
        if (ph.Nvk == 0) a.Vek = 0;
        Take_Atom_Remark(a, job.Current_Line);
        Check_Coordinates(a, ph.Layer_Axis, false, true);
        Check_Biso_Occ(a);
        if (!Read_Numbers(job, "fffff", c[0], c[1], c[2], c[3], c[4])) return false;
        // Moments in Cartesian components (positive Jbt) get the size warning of the
        // general form.
        const auto moments = [&] {
            if (!Read_Moment_Lines(job, a)) return false;
            if (Positive_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic)) Check_Moments(a);
            return true;
        };
        const auto betas = [&] {
            float unused = 0.0f;
            if (!Read_Numbers(job, "ffffff", p[12], p[13], p[14], p[15], p[16], p[17])) return false;
            // Six codes are kept; the seventh number of this line is read and dropped.
            if (!Read_Numbers(job, "fffffff", c[12], c[13], c[14], c[15], c[16], c[17], unused)) return false;
            Check_Betas(a);
            return true;
        };
        switch (a.N_t) {
            case 1:
                if (!moments()) return false;
                break;
            case 3:
                // The calls follow the order of the lines in the file, and the beta lines are not
                // tried if the moment lines fail.
                if (!moments() || !betas()) return false;
                break;
            case 2:
                if (!betas()) return false;
                break;
            case 4:
            case 5:
            case -5: {
                // The type sets how many pairs come first: 5 for MULT, 3 for HXAP, and 2 for
                // others such as DIPO. SASH or orbital lines follow, and then the betas if N_t is
                // 5; with -5 no beta lines are read.
                const int pairs = a.Typ == "MULT" ? 5 : a.Typ == "HXAP" ? 3 : 2;
                if (!Read_Form_Factor_Pairs(job, a, pairs)) return false;
                if (a.Typ == "SASH" && !Read_Sash_Lines(job, a)) return false;
                if (Is_Orbital_Type(a.Typ) && !Read_Orbital_Lines(job, a)) return false;
                if (a.N_t == 5 && !Read_Beta_Lines(job, a)) return false;
                break;
            }
            default: break;
        }
        if (!Flag_Moment_Vector(job, n, a)) return false;
    }
    return true;
}

// After the first line and its codes, each atom has the lines chosen by N_t and then two lines per
// displacement wave, values and codes.
bool Read_Modulated_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat) {
    auto& ph = Phase_Of(job, n);
    // Element 0 is marked whatever the atoms hold; the waves below mark the vectors they name.
    ph.Displacement_Kvec_Used[0] = true;
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        auto& p = a.Param;
        auto& c = a.Code;
        if (!Read_Numbers(job, "44iifffffii", a.Atom, a.Typ, a.Mag, a.Vek, p[0], p[1], p[2], p[3], p[4], a.N_t, a.Nki))
            return false;
        if (!Object_Type_Accepted(a)) return false;
        Take_Atom_Remark(a, job.Current_Line);
        Check_Coordinates(a, ph.Layer_Axis, true);
        Check_Biso_Occ(a);
        // The wave number indexes Dep, Dvek and the parameters, so Nki is bounded before a wave is
        // read. An Nki of 0 or less reads none.
        if (a.Nki > Refinement_Model::Max_Displacement_Waves) {
            Refuse_File_Value(" Too many displacement waves (Nki) for atom " + a.Atom + ": " + std::to_string(a.Nki) +
                              ", maximum " + std::to_string(Refinement_Model::Max_Displacement_Waves));
            return false;
        }
        if (!Read_Numbers(job, "fffff", c[0], c[1], c[2], c[3], c[4])) return false;
        if (!Flag_Moment_Vector(job, n, a)) return false;
        // N_t = 0 has no lines here, and a value other than 0, 2, 4 and 5 is read as moments.
        if (a.N_t == 4 || a.N_t == 5) {
            if (!Read_Form_Factor_Pairs(job, a, 2)) return false;
            if (a.N_t == 5 && !Read_Beta_Lines(job, a)) return false;
        } else if (a.N_t == 2) {
            if (!Read_Beta_Lines(job, a)) return false;
        } else if (a.N_t != 0) {
            if (!Read_Numbers(job, "fffffff", p[5], p[6], p[7], p[8], p[9], p[10], p[11])) return false;
            Check_Moments(a);
            if (!Read_Numbers(job, "fffffff", c[5], c[6], c[7], c[8], c[9], c[10], c[11])) return false;
        }
        for (int r = 1; r <= a.Nki; ++r) {
            // Each wave owns seven places: wave 1 has 18 to 24 and wave 2 starts at 25.
            const std::size_t s = std::size_t(7 * r + 11);
            auto& dep = a.Dep[std::size_t(r - 1)];
            auto& dvek = a.Dvek[std::size_t(r - 1)];
            if (!Read_Numbers(job, "fffffffii", p[s], p[s + 1], p[s + 2], p[s + 3], p[s + 4], p[s + 5], p[s + 6], dep, dvek))
                return false;
            // The vector number is checked when dep is not 0; with dep = 0 it is not used as an
            // index below.
            if (dep != 0 && !Kvec_Index_Accepted(dvek, "Displacement propagation vector")) return false;
            if (!Read_Numbers(job, "fffffff", c[s], c[s + 1], c[s + 2], c[s + 3], c[s + 4], c[s + 5], c[s + 6])) return false;
            if (dep != 0) ph.Displacement_Kvec_Used[std::size_t(dvek)] = true;
        }
    }
    return true;
}

}  // namespace RCF_Reader
