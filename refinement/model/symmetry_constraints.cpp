// Symmetry constraints on the codes of a job: the keywords of each phase (VARY, FIX, FIX_,
// SAME, DLIM and the per-atom prefixes), the opposite propagation vectors, the cell codes by
// Laue class and the site constraints of every atom's position and betas.
#include "refinement/model/symmetry_constraints.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_integer.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/cell_constraints.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/site_constraints.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Model {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Atom slots (0-based) of the coordinates, Biso and the six betas.
constexpr int X_Slot = 0, Biso_Slot = 3, Beta_Slot = 12;

constexpr std::size_t Label_Length = 6;
constexpr std::size_t Species_Length = 4;
constexpr std::size_t Same_Word_Length = 12;
constexpr std::size_t Same_Words = 2 * Max_Same_Pairs;
// Room for the words of one line when it is split, so that a surplus can be told.
constexpr std::size_t Split_Room = 80;

// The five kinds of labelled items, with the prefix that introduces a label in a VARY or FIX
// line. " z_" carries its blank so that it is not found inside "xyz_".
enum Label_Kind { Kind_Xyz, Kind_X, Kind_Y, Kind_Z, Kind_B, Label_Kinds };
constexpr std::string_view Label_Prefix[Label_Kinds] = {"xyz_", "x_", "y_", " z_", "b_"};

using Label_Lists = std::array<std::vector<std::string>, Label_Kinds>;

// What the keywords of one phase ask for. Flags, once set, stay set for the phase.
struct Phase_Keywords {
    bool Vary_Xyz = false, Vary_B = false, Vary_Cell = false;
    bool Fix_Xyz = false, Fix_B = false, Fix_Cell = false;
    float Xyz_Multiplier = 1.0f;
    float B_Multiplier = 1.0f;  // read, but VARY b numbers with the multiplier 1
    Label_Lists Vary_Labels, Fix_Labels;
    std::vector<std::string> Fix_Species;
    std::vector<std::string> Same_Words_List;  // species, value, species, value ...
    std::vector<int> Same_Numbers;             // one parameter number per pair
};

std::string Fitted(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// Labels and species compare over their field width, blanks included.
bool Same_Field(std::string_view a, std::string_view b, std::size_t width) {
    return Fitted(a, width) == Fitted(b, width);
}

bool Listed(const std::vector<std::string>& list, std::string_view label) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& l) { return Same_Field(l, label, Label_Length); });
}

std::string Phase_Number_Text(int n) { return runtime::Format("(i3)", n); }

// The first real of the text from `from` on (list-directed); 1.0 when none can be read.
float Multiplier_After(std::string_view text, std::size_t from) {
    float m = 1.0f;
    if (from >= text.size() || !runtime::Read_List(text.substr(from), m).ok()) return 1.0f;
    return m;
}

// A "b" keyword stands at the start of a word, so that the b of a label or a word such as
// "Pb1" or "Pbnm" is not taken for it.
std::size_t Find_B_Keyword(std::string_view text) {
    for (std::size_t at = text.find('b'); at != std::string_view::npos; at = text.find('b', at + 1))
        if (at == 0 || text[at - 1] == ' ') return at;
    return std::string_view::npos;
}

char Char_At(std::string_view text, std::size_t at) { return at < text.size() ? text[at] : ' '; }

// Adds a label to a list of at most Max_Constraint_Labels, warning once when the list is full.
void Add_Label(std::vector<std::string>& list, std::string label, int phase, bool vary, int kind,
               bool& warned) {
    if (label.empty()) return;
    if (list.size() >= std::size_t(Max_Constraint_Labels)) {
        if (!warned) {
            Write_Screen_Message(" => W A R N I N G: more than " + std::to_string(Max_Constraint_Labels) + " " +
                                 (vary ? "VARY " : "FIX ") + std::string(Trim_Left(Label_Prefix[kind])) +
                                 " labels in phase" + Phase_Number_Text(phase) + ": the others are ignored!");
            warned = true;
        }
        return;
    }
    list.push_back(std::move(label));
}

// ---------------------------------------------------------------------------------------
// D-limits: every "DLIM" of the text gives a pattern number and a d-limit.
void Read_D_Limits(Refinement_Job& job, std::string_view text, int phase) {
    for (std::size_t at = text.find("DLIM"); at != std::string_view::npos; at = text.find("DLIM", at + 4)) {
        int n_pat = 0;
        float dlim = 0.0f;
        const std::size_t from = at + 5;
        const bool read = from < text.size() && runtime::Read_List(text.substr(from), n_pat, dlim).ok();
        Write_Screen_Message(runtime::Format("(a,i3,f8.3)", " Values of n_pat and dlim: ", n_pat, dlim));
        if (!read) {
            Write_Screen_Message(" => W A R N I N G: Dlim not applied!");
        } else if (n_pat < 1 || n_pat > job.Job.NPATT) {
            Write_Screen_Message(" => W A R N I N G: Dlim not applied! The job has no pattern" +
                                 runtime::Format("(i3)", n_pat));
        } else {
            job.Per_Pattern_Block[std::size_t(n_pat - 1)].Phase[std::size_t(phase - 1)].dlim = dlim;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The first place of `word` standing as a word of the text (blanks or the line's ends around
// it); npos when there is none. The name line is free text: the letters of "PREFIX", "FIXED"
// or "VARYING" in a phase's name are no keyword.
std::size_t Find_Word(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) return at;
    }
    return std::string_view::npos;
}

// The phase name line: VARY words up to a FIX after it, FIX words to the end of the line.
void Read_Name_Line_Keywords(std::string_view name, Phase_Keywords& kw) {
    const std::size_t vary_at = Find_Word(name, "VARY");
    const std::size_t fix_at = Find_Word(name, "FIX");
    if (vary_at != std::string_view::npos && (fix_at == std::string_view::npos || fix_at > vary_at)) {
        const std::string_view vary = name.substr(vary_at, fix_at == std::string_view::npos ? std::string_view::npos
                                                                                          : fix_at - vary_at);
        if (const std::size_t at = vary.find("xyz"); at != std::string_view::npos) {
            kw.Vary_Xyz = true;
            kw.Xyz_Multiplier = Multiplier_After(vary, at + 4);
        }
        if (const std::size_t at = Find_B_Keyword(vary); at != std::string_view::npos) {
            kw.Vary_B = true;
            kw.B_Multiplier = Multiplier_After(vary, at + 2);
        }
        if (vary.find("cell") != std::string_view::npos) kw.Vary_Cell = true;
    }
    if (fix_at != std::string_view::npos) {
        const std::string_view fix = name.substr(fix_at);
        if (fix.find("xyz") != std::string_view::npos) kw.Fix_Xyz = true;
        if (Find_B_Keyword(fix) != std::string_view::npos) kw.Fix_B = true;
        if (fix.find("cell") != std::string_view::npos) kw.Fix_Cell = true;
    }
}

// A VARY or FIX line of the COMMANDS block: the phase-wide words ("xyz", "b", "cell", the
// first two only when no "_" follows them) and the labelled items.
void Read_Vary_Fix_Line(std::string_view line, bool vary, int phase, Phase_Keywords& kw,
                        std::array<bool, Label_Kinds>& warned) {
    if (const std::size_t at = line.find("xyz"); at != std::string_view::npos && Char_At(line, at + 3) != '_') {
        if (vary) {
            kw.Vary_Xyz = true;
            kw.Xyz_Multiplier = Multiplier_After(line, at + 4);
        } else {
            kw.Fix_Xyz = true;
        }
    }
    if (const std::size_t at = Find_B_Keyword(line); at != std::string_view::npos && Char_At(line, at + 1) != '_') {
        if (vary) {
            kw.Vary_B = true;
            kw.B_Multiplier = Multiplier_After(line, at + 2);
        } else {
            kw.Fix_B = true;
        }
    }
    if (line.find("cell") != std::string_view::npos) (vary ? kw.Vary_Cell : kw.Fix_Cell) = true;

    Label_Lists& lists = vary ? kw.Vary_Labels : kw.Fix_Labels;
    for (int kind = 0; kind < Label_Kinds; ++kind) {
        const std::string_view prefix = Label_Prefix[kind];
        for (std::size_t at = line.find(prefix); at != std::string_view::npos; at = line.find(prefix, at + 1)) {
            const std::size_t from = at + prefix.size();
            std::string label(from < line.size() ? line.substr(from, Label_Length) : std::string_view{});
            if (const std::size_t blank = label.find(' '); blank != std::string::npos) label.resize(blank);
            Add_Label(lists[std::size_t(kind)], std::move(label), phase, vary, kind, warned[std::size_t(kind)]);
        }
    }
}

// The words of a line from column `from` on (0-based), a quoted word taken whole.
std::vector<std::string> Words_From(std::string_view line, std::size_t from, std::size_t width) {
    std::vector<std::string> words(Split_Room);
    int count = 0;
    if (from < line.size()) LTMD_Text_Utilities::Split_Words_Quoted(line.substr(from), words, count, width);
    words.resize(std::size_t(std::clamp(count, 0, int(Split_Room))));
    return words;
}

// FIX_ species: the list replaces that of an earlier FIX_ line of the phase.
void Read_Fixed_Species(std::string_view line, int phase, Phase_Keywords& kw) {
    std::vector<std::string> words = Words_From(line, 7, Species_Length);
    if (words.size() > std::size_t(Max_Fixed_Species)) {
        Write_Screen_Message(" => W A R N I N G: more than " + std::to_string(Max_Fixed_Species) +
                             " FIX_ species in phase" + Phase_Number_Text(phase) + ": the others are ignored!");
        words.resize(std::size_t(Max_Fixed_Species));
    }
    kw.Fix_Species = std::move(words);
}

// Blanks the sign of every negative value word of a SAME line (words from column 10, in
// pairs), so that a rewritten control file does not apply a negative value again. Only a
// leading sign goes: species names and exponents keep theirs.
void Blank_Same_Value_Signs(std::string& stored) {
    const std::size_t start = stored.find_first_not_of(' ');
    if (start == std::string::npos) return;
    std::size_t at = start + 9;
    std::size_t word = 0;
    while (at < stored.size() && word < Same_Words) {
        at = stored.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        std::size_t end;
        if (stored[at] == '"') {
            end = stored.find('"', at + 1);
            end = end == std::string::npos ? stored.size() : end + 1;
        } else {
            end = std::min(stored.find(' ', at), stored.size());
        }
        if (word % 2 == 1 && stored[at] == '-') stored[at] = ' ';
        ++word;
        at = end;
    }
}

// SAME pairs: a new parameter number per pair, the list replacing that of an earlier line.
void Read_Same_Line(Refinement_Job& job, std::string& stored, std::string_view line, int phase, Phase_Keywords& kw) {
    std::vector<std::string> words = Words_From(line, 9, Same_Word_Length);
    if (words.size() / 2 > std::size_t(Max_Same_Pairs)) {
        Write_Screen_Message(" => W A R N I N G: more than " + std::to_string(Max_Same_Pairs) +
                             " SAME pairs in phase" + Phase_Number_Text(phase) + ": the others are ignored!");
        words.resize(Same_Words);
    }
    words.resize(words.size() / 2 * 2);  // a trailing odd word is no pair
    kw.Same_Numbers.clear();
    for (std::size_t p = 0; p < words.size() / 2; ++p) kw.Same_Numbers.push_back(++job.Maximum_Lcode);
    kw.Same_Words_List = std::move(words);
    Blank_Same_Value_Signs(stored);
}

// The words of a VARY or FIX line that match nothing (neither "xyz", "b", "cell", a number nor
// a labelled item), and the labels of its labelled items that name no atom of the phase, are
// said on the screen: a misspelled name would otherwise be ignored without a word.
void Warn_Unmatched_Words(const Refinement_Job& job, std::string_view line, int phase) {
    const std::string keyword(Trim_Right(line.substr(0, std::min<std::size_t>(4, line.size()))));
    const auto warn = [&](const std::string& what) {
        Write_Screen_Message(" => W A R N I N G: " + keyword + " " + runtime::Quoted_Input(what) + " of phase" +
                             Phase_Number_Text(phase) + " matches nothing: ignored");
    };
    int first = 0;
    for (int m = 1; m < phase; ++m) first += std::max(job.Phase[std::size_t(m - 1)].Nat, 0);
    const int last = std::min(first + std::max(job.Phase[std::size_t(phase - 1)].Nat, 0), Max_Atoms);
    const std::string_view words = line.substr(std::min<std::size_t>(4, line.size()));
    for (std::size_t at = words.find_first_not_of(' '); at != std::string_view::npos;) {
        const std::size_t end = words.find(' ', at);
        const std::string word(words.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : words.find_first_not_of(' ', end);
        float number = 0.0f;
        if (word == "xyz" || word == "b" || word == "cell" || runtime::Read_List_Value(word, number)) continue;
        std::size_t cut = std::string::npos;
        for (std::string_view prefix : {"xyz_", "x_", "y_", "z_", "b_"})
            if (word.rfind(prefix, 0) == 0) cut = prefix.size();
        if (cut == std::string::npos || cut == word.size()) {
            warn(word);
            continue;
        }
        const std::string label = word.substr(cut, Label_Length);
        bool found = false;
        for (int i = first; i < last && !found; ++i) found = Same_Field(job.Atom[std::size_t(i)].Atom, label, Label_Length);
        if (!found) warn(word);
    }
}

// VARY and FIX act through the automatic codes: with Aut 0 they are not applied, and a phase
// that has them is told so.
void Warn_Keywords_Not_Applied(const Phase_Record& ph, int phase) {
    bool given = false;
    for (int i = 0; i < std::min(ph.N_Command_Lines, Max_Command_Lines); ++i) {
        const std::string kind = Fitted(Trim_Left(ph.Command_Lines[std::size_t(i)]), 4);
        given = given || kind == "VARY" || kind == "FIX " || kind == "FIX_";
    }
    if (given)
        Write_Screen_Message(" => W A R N I N G: the VARY and FIX lines of phase" + Phase_Number_Text(phase) +
                             " are not applied: they need Aut 1");
}

void Read_Command_Lines(Refinement_Job& job, int phase, Phase_Keywords& kw) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    std::array<bool, Label_Kinds> vary_warned{}, fix_warned{};
    const int lines = std::min(ph.N_Command_Lines, Max_Command_Lines);
    for (int i = 0; i < lines; ++i) {
        std::string& stored = ph.Command_Lines[std::size_t(i)];
        const std::string line(Trim_Left(stored));
        const std::string kind = Fitted(line, 4);
        if (kind == "DLIM") {
            Read_D_Limits(job, line, phase);
        } else if (kind == "VARY") {
            Read_Vary_Fix_Line(line, true, phase, kw, vary_warned);
            Warn_Unmatched_Words(job, line, phase);
        } else if (kind == "FIX_") {
            Read_Fixed_Species(line, phase, kw);
        } else if (kind == "SAME") {
            Read_Same_Line(job, stored, line, phase, kw);
        } else if (kind == "FIX ") {
            Read_Vary_Fix_Line(line, false, phase, kw, fix_warned);
            Warn_Unmatched_Words(job, line, phase);
        }
    }
}

// ---------------------------------------------------------------------------------------
// A code without a parameter number that asks for one gets the next number, multiplier 1.
bool Bare(float code, float below) { return std::fabs(code) < below; }

void Number_Free_Code(Refinement_Job& job, float& code) {
    if (Bare(code, 0.001f)) code = Make_Codeword(++job.Maximum_Lcode, 1.0f);
}

// 2.1: the vectors -k after the vectors k, with the same parameters and opposite multipliers.
bool Add_Opposite_Vectors(Refinement_Job& job, int phase) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Minus_K_Distinct != 'Y' || ph.Nvk <= 0) return true;
    if (2 * ph.Nvk > Max_Operators) {
        RCF_Reader::Set_RCF_Error(RCF_Reader::RCF_Reader_Error,
                                  {" Phase: " + Phase_Number_Text(phase) + " asks for the opposites of " +
                                       std::to_string(ph.Nvk) + " propagation vectors; at most " +
                                       std::to_string(Max_Operators) + " vectors in all"});
        return false;
    }
    const int nvk = ph.Nvk;
    for (int i = 0; i < nvk; ++i) {
        Real3& code = ph.Propagation_Vector_Codes[std::size_t(i)];
        for (float& c : code)
            if (job.Job.Aut && Split_Codeword(c).Number == 0 && std::fabs(c) > 0.0001f)
                c = std::copysign(std::fabs(c) + 10.0f * float(++job.Maximum_Lcode), c);
        const Real3& k = ph.Propagation_Vectors[std::size_t(i)];
        ph.Propagation_Vectors[std::size_t(nvk + i)] = {-k[0], -k[1], -k[2]};
        ph.Propagation_Vector_Codes[std::size_t(nvk + i)] = {-code[0], -code[1], -code[2]};
    }
    ph.Nvk = 2 * nvk;
    return true;
}

// 2.5: VARY cell and FIX cell on the six cell codes, then the Laue-class rules with numbering.
void Constrain_Cell_Codes(Refinement_Job& job, int phase, const Phase_Keywords& kw) {
    const std::array<float, 6> working = job.Job.Working_Cell;  // the numbering mode works on it too
    for (int q = 1; q <= job.Job.NPATT; ++q) {
        auto& code = job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(phase - 1)].Profile_Code;
        for (std::size_t s = 5; s <= 10; ++s) {
            if (kw.Vary_Cell && Bare(code[s], 0.001f)) code[s] = 1.0f;
            if (kw.Fix_Cell) code[s] = 0.0f;
        }
        CELL_const(job, phase, q, &job.Maximum_Lcode);
    }
    job.Job.Working_Cell = working;
}

// ---------------------------------------------------------------------------------------
// 2.6: the atoms.
bool Anisotropic(const Atom_Record& a) { return a.N_t == 2 || a.N_t == 5; }

void Number_Thermal_Codes(Refinement_Job& job, Atom_Record& a) {
    if (Anisotropic(a)) {
        for (int s = Beta_Slot; s < Beta_Slot + 6; ++s) Number_Free_Code(job, a.Code[std::size_t(s)]);
    } else {
        Number_Free_Code(job, a.Code[Biso_Slot]);
    }
}

void Fix_Thermal_Codes(Atom_Record& a) {
    if (Anisotropic(a)) {
        for (int s = Beta_Slot; s < Beta_Slot + 6; ++s) a.Code[std::size_t(s)] = 0.0f;
    } else {
        a.Code[Biso_Slot] = 0.0f;
    }
}

Vec3<float> Position_Of(const Atom_Record& a) { return {a.Param[0], a.Param[1], a.Param[2]}; }

// The nearest earlier atom of the phase at the same place with the same N_t, if any.
const Atom_Record* Shared_Site_Source(Refinement_Job& job, int first, int index) {
    const Atom_Record& a = job.Atom[std::size_t(index)];
    const Vec3<float> here = Position_Of(a);
    for (int j = index - 1; j >= first; --j) {
        const Atom_Record& b = job.Atom[std::size_t(j)];
        const Vec3<float> there = Position_Of(b);
        if (b.N_t == a.N_t && LTMD_Numerics::Real_Vectors_Equal(here, there, 3)) return &b;
    }
    return nullptr;
}

void Take_Shared_Site(Atom_Record& a, const Atom_Record& source) {
    for (int s = X_Slot; s < X_Slot + 3; ++s) {
        a.Param[std::size_t(s)] = source.Param[std::size_t(s)];
        a.Code[std::size_t(s)] = source.Code[std::size_t(s)];
    }
    if (a.N_t != 0) {
        for (int s = Beta_Slot; s < Beta_Slot + 6; ++s) a.Code[std::size_t(s)] = source.Code[std::size_t(s)];
    } else {
        a.Code[Biso_Slot] = source.Code[Biso_Slot];
    }
}

void Apply_Same_Pair(Atom_Record& a, const Phase_Keywords& kw) {
    for (std::size_t p = 0; p < kw.Same_Numbers.size(); ++p) {
        if (!Same_Field(kw.Same_Words_List[2 * p], a.Typ, Species_Length)) continue;
        float value = 0.0f;
        // A value that cannot be read leaves Biso as it is; the code is given all the same.
        if (runtime::Read_List(kw.Same_Words_List[2 * p + 1], value).ok() && value < 0.0f)
            a.Param[Biso_Slot] = std::fabs(value);
        a.Code[Biso_Slot] = Make_Codeword(kw.Same_Numbers[p], 1.0f);
        return;
    }
}

void Constrain_Atom(Refinement_Job& job, int phase, int first, int index, const Phase_Keywords& kw, std::optional<int> unit) {
    const auto& group = job.Phase[std::size_t(phase - 1)].Phase_Space_Group;
    Atom_Record& a = job.Atom[std::size_t(index)];
    auto& code = a.Code;

    if (a.N_t == -2 || a.N_t == -5) {
        std::array<float, 6> betas{}, beta_codes{};
        Biso_To_Betas(job, phase, a.Param[Biso_Slot], code[Biso_Slot], betas, beta_codes);
        for (std::size_t i = 0; i < 6; ++i) {
            a.Param[Beta_Slot + i] = betas[i];
            code[Beta_Slot + i] = beta_codes[i];
        }
        a.Param[Biso_Slot] = 0.0f;
        code[Biso_Slot] = 0.0f;
        a.N_t = -a.N_t;
    }
    if (kw.Vary_B) Number_Thermal_Codes(job, a);
    if (Listed(kw.Vary_Labels[Kind_B], a.Atom)) Number_Thermal_Codes(job, a);

    if (const Atom_Record* source = Shared_Site_Source(job, first, index)) {
        Take_Shared_Site(a, *source);
        return;
    }

    Site_Stabilizer_Type stabilizer;
    const bool has_group = !group.SYMOP.empty();
    if (has_group) Compute_Site_Stabilizer(Position_Of(a), group, stabilizer);

    for (int c = 0; c < 3; ++c) {
        float& xyz = code[std::size_t(X_Slot + c)];
        if (Listed(kw.Vary_Labels[Kind_Xyz], a.Atom) && Bare(xyz, 0.001f)) xyz = 1.0f;
        if (Listed(kw.Vary_Labels[std::size_t(Kind_X + c)], a.Atom) && Bare(xyz, 0.001f)) xyz = 1.0f;
        if (kw.Vary_Xyz && Bare(xyz, 0.001f)) xyz = kw.Xyz_Multiplier;
    }
    if (std::any_of(kw.Fix_Species.begin(), kw.Fix_Species.end(),
                    [&](const std::string& s) { return Same_Field(s, a.Typ, Species_Length); }))
        code.fill(0.0f);
    Apply_Same_Pair(a, kw);

    for (int c = 0; c < 3; ++c) {
        float& xyz = code[std::size_t(X_Slot + c)];
        if (Listed(kw.Fix_Labels[Kind_Xyz], a.Atom) || Listed(kw.Fix_Labels[std::size_t(Kind_X + c)], a.Atom))
            xyz = 0.0f;
        if (kw.Fix_Xyz) xyz = 0.0f;
    }
    if (Listed(kw.Fix_Labels[Kind_B], a.Atom)) Fix_Thermal_Codes(a);
    if (kw.Fix_B) {
        code[Biso_Slot] = 0.0f;
        if (Anisotropic(a)) Fix_Thermal_Codes(a);
    }

    if (!has_group) return;
    Vec3<float> xyz_codes{code[0], code[1], code[2]};
    Get_atompos_ctr(Position_Of(a), group, job.Maximum_Lcode, xyz_codes, &stabilizer, unit);
    for (std::size_t c = 0; c < 3; ++c) code[X_Slot + c] = xyz_codes[c];
    if (Anisotropic(a)) {
        std::array<float, 6> betas{}, beta_codes{};
        for (std::size_t i = 0; i < 6; ++i) {
            betas[i] = a.Param[Beta_Slot + i];
            beta_codes[i] = code[Beta_Slot + i];
        }
        get_atombet_ctr(Position_Of(a), betas, group, job.Maximum_Lcode, beta_codes, &stabilizer, unit);
        for (std::size_t i = 0; i < 6; ++i) {
            a.Param[Beta_Slot + i] = betas[i];
            code[Beta_Slot + i] = beta_codes[i];
        }
    }
}

void Constrain_Atoms(Refinement_Job& job, int phase, const Phase_Keywords& kw) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind != Phase_Kind::Nuclear && kind != Phase_Kind::Symmetry_Modes && kind != Phase_Kind::Nuclear_And_Magnetic)
        return;
    const auto& group = ph.Phase_Space_Group;
    if (group.Lattice_Type == "Z" && group.Num_Lattice_Points > 1 &&
        group.Centring_Vectors.size() >= std::size_t(group.Num_Lattice_Points)) {
        const std::span<const Vec3<float>> vectors(group.Centring_Vectors.data() + 1,
                                                   std::size_t(group.Num_Lattice_Points - 1));
        LTMD_Space_Group_Operations::Lattice_From_Symbol(group.Lattice_Type, group.Num_Lattice_Points - 1, vectors);
    } else {
        LTMD_Space_Group_Operations::Lattice_From_Symbol(group.Lattice_Type.empty() ? "P" : group.Lattice_Type);
    }
    int first = 0;
    for (int m = 1; m < phase; ++m) first += std::max(job.Phase[std::size_t(m - 1)].Nat, 0);
    const int last = std::min(first + std::max(ph.Nat, 0), Max_Atoms);
    for (int i = first; i < last; ++i) Constrain_Atom(job, phase, first, i, kw, RCF_Reader::Debug_Unit_Option(job));
}

void List_Multipliers(Refinement_Job& job, int phase, const Phase_Keywords& kw) {
    if (job.Debug_Listing_Unit < 1) return;
    runtime::Write_Line(job.Debug_Listing_Unit,
                        runtime::Format("(a,i3,a,f10.5,a,f10.5)", " => Phase", phase, ": VARY xyz multiplier:",
                                        kw.Xyz_Multiplier, "   VARY b multiplier:", kw.B_Multiplier));
}

}  // namespace

void Apply_Symmetry_Constraints(Refinement_Job& job) {
    job.Maximum_Lcode = Highest_Codeword_Number(job);
    for (int n = 1; n <= std::min(job.Job.Nph, Max_Phases); ++n) {
        Phase_Record& ph = job.Phase[std::size_t(n - 1)];
        if (!Add_Opposite_Vectors(job, n)) return;
        Read_D_Limits(job, ph.Phase_Name, n);
        if (!job.Job.Aut && job.Job.Cry != 3) Warn_Keywords_Not_Applied(ph, n);
        if (!job.Job.Aut || job.Job.Cry == 3) continue;
        Phase_Keywords kw;
        Read_Name_Line_Keywords(ph.Phase_Name, kw);
        Read_Command_Lines(job, n, kw);
        List_Multipliers(job, n, kw);
        Constrain_Cell_Codes(job, n, kw);
        Constrain_Atoms(job, n, kw);
    }
}

}  // namespace Refinement_Model
