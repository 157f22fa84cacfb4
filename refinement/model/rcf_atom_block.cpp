/*
 * Reads the atoms of one phase from the control file into the job's atom table and checks them as
 * they come in. Read_Atom_Block finds the phase's place in the table from the Nat of earlier
 * phases, picks a reader by phase kind and ends with the cell transformation. Values are taken
 * strictly in file order through Read_Numbers, so a false result ends the block there and leaves
 * what was already stored. Implausible values only give a screen warning, while unusable types,
 * indices or counts set an error and stop the reading.
 */
#include "refinement/model/rcf_atom_block.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/object_labels.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using Refinement_Model::Phase_Kind;
using Refinement_Model::Phase_Kind_Of;

using Refinement_Model::Atom_Record;

namespace {

constexpr std::size_t Remark_Length = 80;

// The label as the 6-character field of the atom table.
std::string Label_Field(const Atom_Record& a) {
    std::string s = a.Atom.substr(0, 6);
    s.resize(6, ' ');
    return s;
}

// Prints a warning and lets the reading go on. The line is cut at 80 characters, so the end of a
// long closing text can be lost but the label before it stays.
void Warn(std::string_view text, const Atom_Record& a, std::string_view closing) {
    std::string line = std::string(text) + Label_Field(a) + std::string(closing);
    if (line.size() > 80) line.resize(80);
    Refinement_Model::Write_Screen_Message(line);
}

// The transformation is reset to the identity with zero shift before Jdi is looked at, so a phase
// without these lines never keeps the values its slot held before. With |Jdi| = 2, three lines
// follow, each giving one row of M and then that row's element of T. A failed read leaves the
// remaining rows as they were after the reset, apart from what that read itself stored.
void Read_Closing_Transformation(Refinement_Model::Refinement_Job& job, int n) {
    auto& t = job.Phase[std::size_t(n - 1)].Cell_Transform;
    t = {};
    for (int r = 0; r < 3; ++r) t.M[r][r] = 1.0f;
    if (std::abs(job.Phase[std::size_t(n - 1)].Jdi) != 2) return;
    for (int r = 0; r < 3; ++r)
        if (!Read_Numbers(job, "ffff", t.M[r][0], t.M[r][1], t.M[r][2], t.T[r])) return;
}

}  // namespace

// The remark keeps its '#' and is cut to 80 characters before trailing blanks are trimmed. A line
// without '#' leaves Atom_Comment untouched.
void Take_Atom_Remark(Atom_Record& a, std::string_view line) {
    const std::size_t p = line.find('#');
    if (p == std::string_view::npos) return;
    a.Atom_Comment = std::string(LTMD_Text_Utilities::Trim_Right(line.substr(p, Remark_Length)));
}

// Each coordinate is tested on its own, so one atom can give up to three lines. The test is
// skipped only when the caller allows the exception and the phase has a layer axis; combined_text
// merely selects the message wording.
void Check_Coordinates(const Atom_Record& a, int layer_axis, bool layer_exception, bool combined_text) {
    if (layer_exception && layer_axis != 0) return;
    const char* text = combined_text ? " Warning!!, Fractional coordinate of atom "
                                     : " Warning!!, Fractional coordidate of atom ";
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a.Param[std::size_t(k)]) > 1.2f) Warn(text, a, " exceeds 1.2!");
}

// Param[3] is Biso and Param[4] the occupancy. A slightly negative Biso such as -0.5 passes
// without a line, whereas any negative occupancy is reported.
void Check_Biso_Occ(const Atom_Record& a) {
    if (a.Param[3] < -1.0f) Warn(" Warning!!, Isotropic temperature factor of atom ", a, " is strongly negative !");
    if (a.Param[4] < 0.0f) Warn(" Warning!!, Occupation factor of atom ", a, " is negative !");
}

// Betas occupy Param[12] to Param[17]; every one beyond 0.5 in size gives its own line.
void Check_Betas(const Atom_Record& a) {
    for (std::size_t k = 12; k < 18; ++k)
        if (std::fabs(a.Param[k]) > 0.5f) Warn(" Warning!!, Some anisotropic Beta of atom ", a, " exceeds 0.5!");
}

// Moment components are taken from Param[5] to Param[10], and the sign does not matter.
void Check_Moments(const Atom_Record& a) {
    for (std::size_t k = 5; k < 11; ++k)
        if (std::fabs(a.Param[k]) > 14.0f)
            Warn(" Warning!!, Some magnetic moment component of atom ", a, " exceeds 14 muB!");
}

// The six values come first and their six codes on the next read, stored under the same indices 12
// to 17 in Param and Code.
bool Read_Beta_Lines(Refinement_Model::Refinement_Job& job, Atom_Record& a) {
    auto& p = a.Param;
    auto& c = a.Code;
    if (!Read_Numbers(job, "ffffff", p[12], p[13], p[14], p[15], p[16], p[17])) return false;
    Check_Betas(a);
    return Read_Numbers(job, "ffffff", c[12], c[13], c[14], c[15], c[16], c[17]);
}

// Each pair is seven values followed by their seven codes. Pair q starts at index 18 + 7q, so two
// pairs fill 18 to 24 and 25 to 31, directly after the betas.
bool Read_Form_Factor_Pairs(Refinement_Model::Refinement_Job& job, Atom_Record& a, int pairs) {
    for (int q = 0; q < pairs; ++q) {
        const std::size_t s = 18 + 7 * std::size_t(q);
        auto& p = a.Param;
        auto& c = a.Code;
        if (!Read_Numbers(job, "fffffff", p[s], p[s + 1], p[s + 2], p[s + 3], p[s + 4], p[s + 5], p[s + 6])) return false;
        if (!Read_Numbers(job, "fffffff", c[s], c[s + 1], c[s + 2], c[s + 3], c[s + 4], c[s + 5], c[s + 6])) return false;
    }
    return true;
}

// The record is built in a local and enters the job's table only after every read and check has
// passed, so a failure leaves Sash_Count and the table unchanged.
bool Read_Sash_Lines(Refinement_Model::Refinement_Job& job, Atom_Record& a) {
    auto& jc = job.Job;
    if (jc.Sash_Count >= Refinement_Model::Max_Sash_Records) {
        Refuse_File_Value(" Too many SASH atoms! Maximum number: " + std::to_string(Refinement_Model::Max_Sash_Records));
        return false;
    }
    Refinement_Model::Sash_Record s;
    float m[9] = {};
    if (!Read_Numbers(job, "4ifffffffff", s.Sash_Type, s.Ncoef, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]))
        return false;
    // Absolute values are summed so that entries of opposite sign cannot cancel. The sum is
    // truncated below, so a matrix whose entries total less than 1, such as 0.5 and 0.4 with
    // zeros, counts as not given and becomes the identity.
    double sum = 0.0;
    for (float v : m) sum += std::fabs(v);
    // The nine numbers are given column by column: m[1] goes to row 1, column 0.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) s.Sash_Matrix[r][c] = m[3 * c + r];
    if (static_cast<long long>(sum) == 0) s.Sash_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    LTMD_Text_Utilities::Lower_Case_In_Place(s.Sash_Type);
    // Number of indices per coefficient, 0 marking an unknown type. The type was lowered just
    // before, so the file may write it in either case.
    const int per_entry = s.Sash_Type == "ylmp" ? 3 : s.Sash_Type == "klj" ? 2 : 0;
    if (per_entry == 0) {
        Set_RCF_Error(RCF_Reader_Error, {" Error in the type of SASH! allowed types: ylmp or klj ! "});
        return false;
    }
    if (s.Ncoef > Refinement_Model::Max_Sash_Coefficients) {
        Refuse_File_Value(" Too many SASH coefficients: " + std::to_string(s.Ncoef) + ", maximum " +
                          std::to_string(Refinement_Model::Max_Sash_Coefficients));
        return false;
    }
    // All 36 integers are requested whatever Ncoef is, then only the leading ones are used. For
    // coefficient k = 2, ylmp takes idx[6] to idx[8] and klj takes idx[4] and idx[5].
    std::array<int, 36> idx{};
    if (!Read_Numbers(job, std::string(36, 'i'), idx)) return false;
    for (int k = 0; k < s.Ncoef; ++k)
        for (int j = 0; j < per_entry; ++j) s.Sash_Index[std::size_t(k)][std::size_t(j)] = idx[std::size_t(per_entry * k + j)];
    ++jc.Sash_Count;
    jc.Sash[std::size_t(jc.Sash_Count - 1)] = s;
    // Spc now holds the 1-based number of the atom's SASH record, replacing the value read from
    // the atom line.
    a.Spc = jc.Sash_Count;
    return true;
}

// N_t decides which extra lines follow the atom's codes, and the order here is the order in the
// file. N_t = 5 means two form-factor pairs, the SASH lines if the type is SASH, then the betas;
// -5 has the same without betas. Any other N_t except 2 and 4 or -4 has no extra lines.
bool Read_Atom_Kind_Lines(Refinement_Model::Refinement_Job& job, Atom_Record& a) {
    if (a.N_t == 2) return Read_Beta_Lines(job, a);
    if (std::abs(a.N_t) == 4 || std::abs(a.N_t) == 5) {
        if (!Read_Form_Factor_Pairs(job, a, 2)) return false;
        if (a.Typ == "SASH" && !Read_Sash_Lines(job, a)) return false;
        if (a.N_t == 5 && !Read_Beta_Lines(job, a)) return false;
    }
    return true;
}

bool Object_Type_Accepted(const Atom_Record& a) {
    using namespace Refinement_Model;
    if (!Object_Has_No_Form_Factor(a.Typ)) return true;
    Set_RCF_Error(RCF_Reader_Error,
                  {" The object type " + std::string(Object_Type_Key(a.Typ)) + " of atom " +
                       std::string(LTMD_Text_Utilities::Trim_Right(a.Atom)) + " has no form factor",
                   " => Object types with a form factor: " + Object_Labels_With_Form_Factor(),
                   Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
    return false;
}

bool Kvec_Index_Accepted(int v, std::string_view what, std::string_view where) {
    // The upper limit follows the size of Moment_Kvec_Used, so resizing that array moves the check
    // and its message together. Index 0 is accepted.
    const int last = int(std::tuple_size_v<decltype(Refinement_Model::Phase_Record::Moment_Kvec_Used)>) - 1;
    if (v >= 0 && v <= last) return true;
    const std::string message = " " + std::string(what) + " index out of range: " + std::to_string(v) +
                                " (allowed 0 to " + std::to_string(last) + ")";
    if (where.empty())
        Refuse_File_Value(message);
    else
        Set_RCF_Error(RCF_Reader_Error, {message, where});
    return false;
}

namespace {

// An item that reads as a number (the type of an atom never does).
bool Numeric_Item(std::string_view item) {
    float value = 0.0f;
    return !item.empty() && runtime::Read_List_Value(item, value);
}

// The atom line of atom k (of nat) of phase n, read as label, type, x, y, z, Biso, Occ and
// the four switches: a line whose items do not fit that (the type left out, a value left out,
// a line of numbers where Nat announced one more atom) stops the reading here, naming the
// line, rather than being read shifted and failing far from it.
bool Atom_Line_Fits(std::string_view line, float occupancy, int k, int nat, int n) {
    // Items are counted on the text itself, since the values already converted cannot show that
    // one was left out. Anything from the first '!' or '#' is dropped, so words of a remark are
    // not counted.
    std::vector<std::string_view> items;
    const std::string_view values = line.substr(0, line.find_first_of("!#"));
    for (std::size_t at = values.find_first_not_of(" \t"); at != std::string_view::npos;) {
        const std::size_t end = values.find_first_of(" \t", at);
        items.push_back(values.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : values.find_first_not_of(" \t", end);
    }
    const std::string which = "atom " + std::to_string(k) + " of " + std::to_string(nat) + " of phase " + std::to_string(n);
    const std::string label(items.empty() ? std::string_view() : items[0]);
    // The tests run from the most specific to the least, and the first match gives the message.
    // The last one catches a shifted line: with x left out, "Fe1 FE 0.1 0.2 0.5 1.0 0 0 0 0" has
    // 10 items and the first switch is read as an occupancy of 0. A full line of 11 items may have
    // occupancy 0.
    std::string problem;
    if (!items.empty() && Numeric_Item(items[0]))
        problem = " A line of numbers where the line of " + which + " belongs: does Nat count more atoms than are given?";
    else if (items.size() >= 2 && Numeric_Item(items[1]))
        problem = " The atom line of " + label + " (" + which + ") has a number where its type belongs: label, type, x, y, z, Biso, Occ, ...";
    else if (items.size() < 7)
        problem = " The atom line of " + label + " (" + which + ") has " + std::to_string(items.size()) +
                  " items; label, type, x, y, z, Biso and Occ are needed";
    else if (items.size() < 11 && occupancy == 0.0f)
        problem = " The atom line of " + label + " (" + which + ") has " + std::to_string(items.size()) +
                  " of its 11 items and reads an occupancy of 0: is a value left out?";
    if (problem.empty()) return true;
    Set_RCF_Error(RCF_Reader_Error, {problem, " '" + std::string(LTMD_Text_Utilities::Trim_Right(line.substr(0, 120))) + "'",
                                     Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
    return false;
}

}  // namespace

bool Read_Nuclear_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat) {
    const auto& ph = job.Phase[std::size_t(n - 1)];
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = Atom_Slot(job, e, k);
        auto& p = a.Param;
        auto& c = a.Code;
        // On a refused line the occupancy may never have been read, so 1.0 is passed to
        // Atom_Line_Fits to keep its zero-occupancy test out. Its result is ignored because the
        // reading fails either way; only its message matters.
        if (!Read_Numbers(job, "64fffffiiii", a.Atom, a.Typ, p[0], p[1], p[2], p[3], p[4], a.In, a.Fin, a.N_t, a.Spc)) {
            // A line the reader refused is told by what it lacks when that can be seen (a
            // number for the type, a line of numbers for an atom); end of file stays as it is.
            if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code > 0) (void)Atom_Line_Fits(job.Current_Line, 1.0f, k, nat, n);
            return false;
        }
        // This check and the remark both need the atom line in Current_Line, so they come before
        // the codes are read.
        if (!Atom_Line_Fits(job.Current_Line, p[4], k, nat, n)) return false;
        if (!Object_Type_Accepted(a)) return false;
        Take_Atom_Remark(a, job.Current_Line);
        Check_Coordinates(a, ph.Layer_Axis, true);
        Check_Biso_Occ(a);
        if (!Read_Numbers(job, "fffff", c[0], c[1], c[2], c[3], c[4])) return false;
        if (!Read_Atom_Kind_Lines(job, a)) return false;
        // The codes are cleared only after all the atom's lines are read: the lines must still be
        // consumed to reach the next atom, and the extra lines store codes too.
        if (Phase_Kind_Of(ph) == Phase_Kind::Profile_Matching) a.Code.fill(0.0f);
    }
    return true;
}

void Read_Atom_Block(Refinement_Model::Refinement_Job& job, int n, int nat) {
    using namespace Refinement_Model;
    if (n < 1 || n > Max_Phases) {
        Refuse_File_Value(" Phase number out of range in the atom block: " + std::to_string(n));
        return;
    }
    // Atoms are packed phase after phase, so e is the number of slots taken before phase n. With
    // Nat 3 and 5 in phases 1 and 2, phase 3 starts after slot 8. A negative Nat counts as none.
    int e = 0;
    for (int q = 0; q < n - 1; ++q) e += std::max(job.Phase[std::size_t(q)].Nat, 0);
    if (nat > 0 && e + nat > Max_Atoms) {
        // Nat comes from the phase control line, read before the symmetry lines.
        Set_RCF_Error(RCF_Reader_Error,
                      {" Too many atoms: phases 1 to " + std::to_string(n) + " need " + std::to_string(e + nat) +
                           " atom slots, maximum " + std::to_string(Max_Atoms),
                       " => Please check the phase control line of phase " + std::to_string(n) + " !"});
        return;
    }
    const Phase_Kind kind = Phase_Kind_Of(job.Phase[std::size_t(n - 1)]);
    bool ok = true;
    // The kind ignores the sign of Jbt, so both forms share a reader. The default takes the purely
    // magnetic kinds, and also Reflection_File and Other.
    switch (kind) {
        case Phase_Kind::Nuclear:
        case Phase_Kind::Profile_Matching:
        case Phase_Kind::Symmetry_Modes: ok = Read_Nuclear_Atoms(job, n, e, nat); break;
        case Phase_Kind::Rigid_Body: ok = Read_Rigid_Body_Atoms(job, n, e, nat); break;
        case Phase_Kind::Nuclear_And_Magnetic: ok = Read_Combined_Atoms(job, n, e, nat); break;
        case Phase_Kind::Modulated: ok = Read_Modulated_Atoms(job, n, e, nat); break;
        default: ok = Read_General_Magnetic_Atoms(job, n, e, nat); break;
    }
    // Mode lines and the closing transformation follow the atoms in the file, so after a failed
    // atom they would be read from the wrong place.
    if (!ok) return;
    if (kind == Phase_Kind::Symmetry_Modes && !Read_Symmetry_Modes(job, n)) return;
    Read_Closing_Transformation(job, n);
}

}  // namespace RCF_Reader
