// Parameters of species pairs: bond-valence d0 and b, Morse-type bond-valence-energy
// parameters, from the built-in tables and from user lines.
#include <algorithm>
#include <cmath>

#include "library/geometry/bond_valence.hpp"
#include "library/geometry/bond_valence_internal.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_words.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Bond_Valence {

namespace BV_Data = LTMD_Bond_Valence_Data;
using detail::Field;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr std::string_view No_Species_Message = " The number of different species is zero, tables cannot be set";
constexpr std::string_view Cation_Not_Found = " Cation not found on the internal list: ";
constexpr std::string_view Anion_Not_Found = " Anion not found on the internal list: ";
constexpr std::string_view Species_Not_In_List = "The given Cation or Anion cannot be found in the atom list";
constexpr std::string_view Two_Anions = "One of the given cations is not found in the atom list";

// Which cation-anion pairs still need a value: (cation - 1, anion - 1), both ways.
using Pair_Marks = LTMD::Matrix<char>;

// Takes species numbers counted from 1 and writes both halves, so the tables stay symmetric and
// may be read in either order. Pair (1, 3) fills elements (0, 2) and (2, 0). A number of 0, which
// stands for no species elsewhere, must not get here, as it would index at -1.
template <class T>
void Store_Pair(LTMD::Matrix<T>& table, int i, int j, T value) {
    table(i - 1, j - 1) = value;
    table(j - 1, i - 1) = value;
}

// The lines a count names, or a refusal when the count exceeds them.
bool Lines_Given(int line_count, std::span<const std::string> lines) {
    // Only the upper bound is tested. A count of zero or less passes and the caller's loop then
    // does nothing, while a count of 3 for 2 lines is refused before any line is applied.
    if (line_count <= int(lines.size())) return true;
    Set_Bond_Valence_Error(runtime::Format("(A,I0,A,I0,A)", " User lines: a count of ", line_count, " for ",
                                           int(lines.size()), " lines given"));
    return false;
}

// One number of a user line, read in free form; false for a word that is no finite number.
bool Read_Number(const std::string& word, float& value) {
    // The read goes into a local first, so `value` changes on success only and a caller's default
    // survives a failed read.
    float v = 0.0f;
    if (!runtime::Read_List(word, v).ok() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Species number of a word: its first 4 characters in upper case, among the species; 0 if none.
int Species_Of_Word(const Bond_Valence_Atom_List_Type& list, const std::string& word) {
    // The word is cut and put in upper case, but the species symbols are only trimmed, so they
    // must already be in upper case to match. The word "o-2" finds "O-2".
    const std::string key = std::string(Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(Field(word, Species_Symbol_Length))));
    // The index runs from 0 and the result from 1, which leaves 0 free to mean none. With equal
    // symbols the first one wins.
    for (int s = 0; s < list.Species_Count; ++s)
        if (Trim_Right(list.Species_Symbols[std::size_t(s)]) == key) return s + 1;
    return 0;
}

// Words of a user line and the two species they name (lo < hi by number). Returns 0 to skip the
// line, 1 to use it, -1 after raising the error pair.
int Parse_User_Line(const Bond_Valence_Atom_List_Type& list, const std::string& line, int max_words,
                    std::size_t word_length, int fewest, std::string_view too_few, std::vector<std::string>& words,
                    int& lo, int& hi) {
    // The caller reuses one vector for all its lines. This wipes the words of the line before and
    // restores the full size that the resize at the end cut down.
    words.assign(std::size_t(max_words), std::string());
    int count = 0;
    {
        // Word cutting reports too many words through the text module's pair; only the first
        // max_words are taken, so that report is not passed on.
        LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Text_Utilities::Text_Utilities_Error,
                                                LTMD_Text_Utilities::Text_Utilities_Error_Message);
        LTMD_Text_Utilities::Split_Words_Quoted(line, words, count, word_length);
    }
    // Words beyond max_words are dropped without an error, and the count must not exceed the
    // vector it is used to index and resize.
    count = std::min(count, max_words);
    // A line without words is skipped before any other test, so blank lines between the parameters
    // do no harm.
    if (count <= 0) return 0;
    if (count < fewest) {
        Set_Bond_Valence_Error(too_few);
        return -1;
    }
    // This has to come before the lookup of the two words, which runs over Species_Symbols up to
    // Species_Count.
    if (list.Species_Count < 1 || !detail::Species_Consistent(list)) {
        Set_Bond_Valence_Error(Species_Not_In_List);
        return -1;
    }
    // The two species may stand in either order on the line, since the lower number is taken as
    // `lo` afterwards.
    const int p = Species_Of_Word(list, words[0]), q = Species_Of_Word(list, words[1]);
    if (p == 0 || q == 0) {
        Set_Bond_Valence_Error(Species_Not_In_List);
        return -1;
    }
    lo = std::min(p, q);
    hi = std::max(p, q);
    // Cations hold the numbers 1 to Cation_Count and anions follow, so a lower number beyond
    // Cation_Count means that neither word is a cation. With 2 cations among 4 species, a line
    // naming species 3 and 4 is refused, one naming 2 and 3 passes.
    if (lo > list.Cation_Count) {
        Set_Bond_Valence_Error(Two_Anions);
        return -1;
    }
    // From here words.size() is the number of words really given, which is how the caller tells
    // whether an optional word is present.
    words.resize(std::size_t(count));
    return 1;
}

// Applies bond-valence lines; marks the pairs they set in `set` when given.
void Apply_Bond_Valence_Lines(const Bond_Valence_Atom_List_Type& list, int line_count,
                              std::span<const std::string> lines, Pair_Marks* set) {
    if (!Lines_Given(line_count, lines)) return;
    const int n = list.Species_Count;
    // Store_Pair writes by species number, so the tables must already be n by n for this very
    // list. Set_Bond_Valence_Tables sizes them before its user lines are applied.
    if (!detail::Tables_Sized(n, Pair_BV_d0, Pair_BV_B0, Pair_Reference)) {
        Set_Bond_Valence_Error(" The bond-valence pair tables are not set for the species of the atom list");
        return;
    }
    std::vector<std::string> words;
    for (int l = 0; l < line_count; ++l) {
        const std::string& line = lines[std::size_t(l)];
        int lo = 0, hi = 0;
        // Up to 5 words are taken and 3 are required: the two species and d0. The fourth, b, is
        // optional, and a fifth is not read.
        const int use = Parse_User_Line(list, line, 5, 10, 3, "Cation-Anion D0,b parameters must be provided", words, lo, hi);
        // The first bad line ends the work, but the pairs set by the lines before it keep their
        // new values.
        if (use < 0) return;
        if (use == 0) continue;
        float d0 = 0.0f, b = Default_User_B0;
        if (!Read_Number(words[2], d0) || (words.size() > 3 && !Read_Number(words[3], b))) {
            Set_Bond_Valence_Error("Cation-Anion D0,b parameters must be numbers: " + std::string(Trim_Right(line)));
            return;
        }
        // Both values are checked before anything is stored, so a refused line leaves its pair as
        // it was in all three tables.
        if (!(b > 0.0f) || !(d0 > 0.0f)) {
            Set_Bond_Valence_Error("Cation-Anion D0,b parameters must be positive: " + std::string(Trim_Right(line)));
            return;
        }
        Store_Pair(Pair_BV_d0, lo, hi, d0);
        Store_Pair(Pair_BV_B0, lo, hi, b);
        // The old reference index belonged to the table value just replaced, so it goes back to 0
        // along with it.
        Store_Pair(Pair_Reference, lo, hi, 0);
        if (set) Store_Pair<char>(*set, lo, hi, 1);
    }
}

// Works like Apply_Bond_Valence_Lines, but nothing is optional: a line needs all 8 words, the two
// species followed by Nc, R0, cutoff, D0, Rmin and alpha in that order.
void Apply_Bvel_Lines(const Bond_Valence_Atom_List_Type& list, int line_count, std::span<const std::string> lines,
                      Pair_Marks* set) {
    if (!Lines_Given(line_count, lines)) return;
    const int n = list.Species_Count;
    if (!detail::Tables_Sized(n, Pair_Bvel_Nc, Pair_Bvel_R0, Pair_Bvel_Cutoff, Pair_Bvel_D0, Pair_Bvel_Rmin,
                              Pair_Bvel_Alpha, Pair_Reference)) {
        Set_Bond_Valence_Error(" The bond-valence-energy pair tables are not set for the species of the atom list");
        return;
    }
    std::vector<std::string> words;
    for (int l = 0; l < line_count; ++l) {
        const std::string& line = lines[std::size_t(l)];
        int lo = 0, hi = 0;
        const int use = Parse_User_Line(list, line, 9, 12, 8,
                                        "Cation-Anion {Nc,R0,D0,Rmin,alpha} parameters must be provided", words, lo, hi);
        if (use < 0) return;
        if (use == 0) continue;
        // All six numbers are read before the first store, so a word that is no number cannot
        // leave a pair with a mixture of old and new parameters.
        std::array<float, 6> v{};
        for (std::size_t k = 0; k < v.size(); ++k)
            if (!Read_Number(words[k + 2], v[k])) {
                Set_Bond_Valence_Error("Cation-Anion {Nc,R0,D0,Rmin,alpha} parameters must be numbers: " + std::string(Trim_Right(line)));
                return;
            }
        Store_Pair(Pair_Bvel_Nc, lo, hi, v[0]);
        Store_Pair(Pair_Bvel_R0, lo, hi, v[1]);
        Store_Pair(Pair_Bvel_Cutoff, lo, hi, v[2]);
        Store_Pair(Pair_Bvel_D0, lo, hi, v[3]);
        Store_Pair(Pair_Bvel_Rmin, lo, hi, v[4]);
        Store_Pair(Pair_Bvel_Alpha, lo, hi, v[5]);
        Store_Pair(Pair_Reference, lo, hi, 0);
        if (set) Store_Pair<char>(*set, lo, hi, 1);
    }
}

// Pairs the tables leave to the user lines: needed(c, a) for a cation-anion pair, and the
// cations that no table holds at all.
struct Left_To_Lines {
    // Square over all species and marked both ways through Store_Pair, with 1 for a pair that a
    // user line has to supply.
    Pair_Marks needed;
    // Indexed by cation number minus 1. It only affects which message is raised when lines are
    // lacking; the check itself rests on `needed`.
    std::vector<char> whole_cation;
};

// A cation without a table row leaves all its anion pairs to the lines, so each pair is marked as
// well as the cation itself.
void Mark_Cation(const Bond_Valence_Atom_List_Type& list, int c, Left_To_Lines& left) {
    left.whole_cation[std::size_t(c - 1)] = 1;
    for (int a = list.Cation_Count + 1; a <= list.Species_Count; ++a) Store_Pair<char>(left.needed, c, a, 1);
}

std::string Cation_Message(const Bond_Valence_Atom_List_Type& list, int c);
std::string Pair_Message(const Bond_Valence_Atom_List_Type& list, int c, int a);

// After the user lines: every pair left to them must have been set by one. A cation of which
// no pair was set reads as the cation not found.
bool Left_Pairs_Set(const Bond_Valence_Atom_List_Type& list, const Left_To_Lines& left, const Pair_Marks& set) {
    // For each cation, `missing` keeps the first anion left without a value and `covered` counts
    // those a line did set. Species numbers start at 1, so 0 in `missing` means that nothing is
    // lacking.
    for (int c = 1; c <= list.Cation_Count; ++c) {
        int missing = 0, covered = 0;
        for (int a = list.Cation_Count + 1; a <= list.Species_Count; ++a) {
            if (!left.needed(c - 1, a - 1)) continue;
            if (set(c - 1, a - 1))
                ++covered;
            else if (!missing)
                missing = a;
        }
        if (!missing) continue;
        // Take a cation absent from the tables, with two anions. Without a line for either, the
        // message names the cation; with a line for one of them, it names the other anion, since
        // the cation was evidently known to the user.
        Set_Bond_Valence_Error(left.whole_cation[std::size_t(c - 1)] && covered == 0 ? Cation_Message(list, c)
                                                                                    : Pair_Message(list, c, missing));
        return false;
    }
    return true;
}

// The common frame of the two set-ups: the pass over the cations, then the user lines, applied
// once so that each holds for the pair it names, then the check of the pairs left to them.
// `cation_pass` returns false after raising the error pair; without user lines it refuses an
// absent pair itself.
template <class Pass, class Apply>
bool Run_Set_Up(const Bond_Valence_Atom_List_Type& list, std::optional<int> line_count,
                std::optional<std::span<const std::string>> lines, Pass cation_pass, Apply apply) {
    const int n = list.Species_Count;
    // Lines count as given only when both arguments are present and the count is positive. A count
    // of 0 therefore makes an absent pair an error at once, just as if no lines had been passed.
    const bool user = line_count.has_value() && lines.has_value() && *line_count > 0;
    Left_To_Lines left{Pair_Marks(n, n, 0), std::vector<char>(std::size_t(list.Cation_Count), 0)};
    for (int c = 1; c <= list.Cation_Count; ++c)
        if (!cation_pass(c, user, left)) return false;
    // Without user lines the pass has already refused any absent pair, so nothing is left to
    // check.
    if (!user) return true;
    // The set-ups only raise the pair: one raised before the call is kept, and a failure of the
    // lines is told from it.
    LTMD_Error_Pairs::Saved_Error_Pair earlier(Bond_Valence_Error, Bond_Valence_Error_Message);
    // The flag has to be down before the lines are applied, or an error from before the call would
    // be read below as a failure of the lines.
    Clear_Bond_Valence_Error();
    Pair_Marks set(n, n, 0);
    // Coming after the pass, a user line also replaces a value the tables did supply, and `set`
    // records which pairs were named.
    apply(*line_count, *lines, &set);
    // The flag is tested first: a bad line stops the applying early, and checking the pairs after
    // that would put a message about a missing pair in place of the one about the line.
    if (Bond_Valence_Error || !Left_Pairs_Set(list, left, set)) {
        // Gives up the saved pair so that the new error stays for the caller. On success the saved
        // pair comes back when `earlier` goes out of scope.
        earlier.Release();
        return false;
    }
    return true;
}

bool Species_Usable(const Bond_Valence_Atom_List_Type& list) {
    // Tested ahead of the consistency check so that an empty list gets its own message.
    if (list.Species_Count == 0) {
        Set_Bond_Valence_Error(No_Species_Message);
        return false;
    }
    if (!detail::Species_Consistent(list)) {
        Set_Bond_Valence_Error(" The species of the atom list are not set: run the species set-up first");
        return false;
    }
    return true;
}

std::string Cation_Message(const Bond_Valence_Atom_List_Type& list, int c) {
    return std::string(Cation_Not_Found) + Field(list.Species_Symbols[std::size_t(c - 1)], Species_Symbol_Length);
}

std::string Anion_Message(const Bond_Valence_Atom_List_Type& list, int a) {
    return std::string(Anion_Not_Found) + Field(list.Species_Symbols[std::size_t(a - 1)], Species_Symbol_Length);
}

std::string Pair_Message(const Bond_Valence_Atom_List_Type& list, int c, int a) {
    return Anion_Message(list, a) + " for the cation " +
           Field(list.Species_Symbols[std::size_t(c - 1)], Species_Symbol_Length);
}

}  // namespace

// Changes single pairs in tables that must already be sized for this list, and leaves the other
// pairs alone. The null pointer means that no record of the pairs is wanted.
void Set_User_Bond_Valence_Parameters(const Bond_Valence_Atom_List_Type& list, int line_count,
                                      std::span<const std::string> lines) {
    Apply_Bond_Valence_Lines(list, line_count, lines, nullptr);
}

void Set_User_Bvel_Parameters(const Bond_Valence_Atom_List_Type& list, int line_count,
                              std::span<const std::string> lines) {
    Apply_Bvel_Lines(list, line_count, lines, nullptr);
}

// Rebuilds the d0, b and reference tables from nothing, so values from earlier user lines are lost
// unless passed again. Failures show only in the error pair. For `soft` its presence counts, not
// its value: an argument holding false selects the cutoff table just as true does.
void Set_Bond_Valence_Tables(const Bond_Valence_Atom_List_Type& list, std::optional<int> line_count,
                             std::optional<std::span<const std::string>> lines, std::optional<bool> soft) {
    if (!Species_Usable(list)) return;
    const int n = list.Species_Count;
    Pair_BV_d0 = LTMD::Matrix<float>(n, n, 0.0f);
    // Pairs that neither a table nor a line sets, such as two anions, keep d0 = 0 and b = 0.37.
    Pair_BV_B0 = LTMD::Matrix<float>(n, n, 0.37f);
    // Set_Bvel_Tables resets and fills this same reference table, so it describes whichever set-up
    // ran last.
    Pair_Reference = LTMD::Matrix<int>(n, n, 0);
    const auto& classic = BV_Data::Constant_Bond_Valence_Table();
    const auto& with_cutoffs = BV_Data::Constant_Bond_Valence_Cutoff_Table();

    auto cation_pass = [&](int c, bool user, Left_To_Lines& left) {
        const std::string& cation = list.Species_Symbols[std::size_t(c - 1)];
        // Rows count from 1 and 0 means not found. Without `soft` the row stays 0, which shuts the
        // cutoff table out of all the tests below.
        const int soft_row = soft ? BV_Data::Bond_Valence_Cutoff_Row_In(with_cutoffs, cation) : 0;
        const int row = BV_Data::Bond_Valence_Row_In(classic, cation);
        if (soft_row == 0 && row == 0) {
            if (!user) {
                Set_Bond_Valence_Error(Cation_Message(list, c));
                return false;
            }
            // Returns before the anions are looked at, so for such a cation an anion without a
            // column is not refused here.
            Mark_Cation(list, c, left);
            return true;
        }
        for (int a = list.Cation_Count + 1; a <= n; ++a) {
            const int k = BV_Data::Bond_Valence_Anion_Column(list.Species_Symbols[std::size_t(a - 1)]);
            // An anion without a column is refused even when user lines are given; they can fill
            // in a missing pair but not this.
            if (k == 0) {
                Set_Bond_Valence_Error(Anion_Message(list, a));
                return false;
            }
            const std::size_t j = std::size_t(k - 1);
            float d0 = 0.0f, b = 0.0f;
            int reference = 0;
            // The choice is made for each pair, not once for the cation: the cutoff table comes
            // first, and the classic one steps in where it has no value. A classic entry must also
            // have b above 0 to count.
            if (soft_row && BV_Data::Has_Parameter(with_cutoffs[std::size_t(soft_row - 1)], k)) {
                const auto& r = with_cutoffs[std::size_t(soft_row - 1)];
                d0 = r.R0[j], b = r.B[j], reference = r.Ref_Index[j];
            } else if (row && BV_Data::Has_Parameter(classic[std::size_t(row - 1)], k) &&
                       classic[std::size_t(row - 1)].B[j] > 0.0f) {
                const auto& r = classic[std::size_t(row - 1)];
                d0 = r.R0[j], b = r.B[j], reference = r.Ref_Index[j];
            } else {
                if (!user) {
                    Set_Bond_Valence_Error(Pair_Message(list, c, a));
                    return false;
                }
                // The pair keeps its starting values for now, and Left_Pairs_Set later insists
                // that a line has named it.
                Store_Pair<char>(left.needed, c, a, 1);
                continue;
            }
            Store_Pair(Pair_BV_d0, c, a, d0);
            Store_Pair(Pair_BV_B0, c, a, b);
            Store_Pair(Pair_Reference, c, a, reference);
        }
        return true;
    };
    // Binds the atom list, so that Run_Set_Up can drive either kind of user line without knowing
    // its format.
    auto apply = [&](int count, std::span<const std::string> text, Pair_Marks* set) {
        Apply_Bond_Valence_Lines(list, count, text, set);
    };
    if (!Run_Set_Up(list, line_count, lines, cation_pass, apply)) {
        // A refusal leaves the shared tables filled, as callers have always found them then.
        BV_Data::Fill_Bond_Valence_Table();
        if (soft) BV_Data::Fill_Bond_Valence_Cutoff_Table();
        return;
    }
    // A complete run releases them.
    BV_Data::Free_Bond_Valence_Table();
    if (soft) BV_Data::Free_Bond_Valence_Cutoff_Table();
}

// Without `soft` the parameters are copied from a table with one row per cation; with it they are
// computed from ion data and the cutoff table. As in Set_Bond_Valence_Tables, only the presence of
// `soft` matters.
void Set_Bvel_Tables(const Bond_Valence_Atom_List_Type& list, std::optional<int> line_count,
                     std::optional<std::span<const std::string>> lines, std::optional<bool> soft) {
    if (!Species_Usable(list)) return;
    const int n = list.Species_Count;
    for (LTMD::Matrix<float>* t : {&Pair_Bvel_Nc, &Pair_Bvel_R0, &Pair_Bvel_Cutoff, &Pair_Bvel_D0, &Pair_Bvel_Rmin,
                                   &Pair_Bvel_Alpha})
        *t = LTMD::Matrix<float>(n, n, 0.0f);
    Pair_Reference = LTMD::Matrix<int>(n, n, 0);

    // Both passes store through this, so that a pair always gets its six parameters and its
    // reference together.
    auto store = [](int c, int a, float nc, float r0, float cutoff, float d0, float rmin, float alpha, int reference) {
        Store_Pair(Pair_Bvel_Nc, c, a, nc);
        Store_Pair(Pair_Bvel_R0, c, a, r0);
        Store_Pair(Pair_Bvel_Cutoff, c, a, cutoff);
        Store_Pair(Pair_Bvel_D0, c, a, d0);
        Store_Pair(Pair_Bvel_Rmin, c, a, rmin);
        Store_Pair(Pair_Bvel_Alpha, c, a, alpha);
        Store_Pair(Pair_Reference, c, a, reference);
    };
    auto apply = [&](int count, std::span<const std::string> text, Pair_Marks* set) {
        Apply_Bvel_Lines(list, count, text, set);
    };

    if (!soft) {
        const auto& cations = BV_Data::Constant_Bvel_Cation_Table();
        auto cation_pass = [&](int c, bool user, Left_To_Lines& left) {
            const int row = BV_Data::Bvel_Cation_Row_In(cations, list.Species_Symbols[std::size_t(c - 1)]);
            if (row == 0) {
                if (!user) {
                    Set_Bond_Valence_Error(Cation_Message(list, c));
                    return false;
                }
                Mark_Cation(list, c, left);
                return true;
            }
            const auto& r = cations[std::size_t(row - 1)];
            for (int a = list.Cation_Count + 1; a <= n; ++a) {
                // A row of this table has no anion columns and serves O-2 alone. Any other anion
                // is refused, with or without user lines.
                if (Trim_Right(list.Species_Symbols[std::size_t(a - 1)]) != "O-2") {
                    Set_Bond_Valence_Error(Anion_Message(list, a));
                    return false;
                }
                store(c, a, r.Nc, r.R0, r.Cutoff, r.D0, r.Rmin, r.Alpha, r.Reference_Index);
            }
            return true;
        };
        if (!Run_Set_Up(list, line_count, lines, cation_pass, apply)) {
            BV_Data::Fill_Bvel_Cation_Table();  // left filled by a refusal, released by a complete run
            return;
        }
        BV_Data::Free_Bvel_Cation_Table();
        return;
    }

    const auto& ions = BV_Data::Constant_Ion_Data_Table();
    const auto& with_cutoffs = BV_Data::Constant_Bond_Valence_Cutoff_Table();
    auto cation_pass = [&](int c, bool user, Left_To_Lines& left) {
        const std::string& cation = list.Species_Symbols[std::size_t(c - 1)];
        const int row = BV_Data::Bond_Valence_Cutoff_Row_In(with_cutoffs, cation);
        const int ion = BV_Data::Ion_Data_Row_In(ions, cation);
        // The computation needs both the bond-valence row and the ion data of the cation, so
        // lacking either one leaves the whole cation to the user lines.
        if (row == 0 || ion == 0) {
            if (!user) {
                Set_Bond_Valence_Error(Cation_Message(list, c));
                return false;
            }
            Mark_Cation(list, c, left);
            return true;
        }
        const auto& R = with_cutoffs[std::size_t(row - 1)];
        const auto& C = ions[std::size_t(ion - 1)];
        for (int a = list.Cation_Count + 1; a <= n; ++a) {
            const std::string& anion = list.Species_Symbols[std::size_t(a - 1)];
            const int k = BV_Data::Bond_Valence_Anion_Column(anion);
            const int anion_row = BV_Data::Ion_Data_Row_In(ions, anion);
            if (k == 0 || anion_row == 0) {
                Set_Bond_Valence_Error(Anion_Message(list, a));
                return false;
            }
            const auto& A = ions[std::size_t(anion_row - 1)];
            const std::size_t j = std::size_t(k - 1);
            // Principal quantum numbers and charges of rows with values are never 0; the test
            // keeps D0 and the logarithm finite whatever the table holds.
            const int nn = C.Principal_Quantum_Number * A.Principal_Quantum_Number;
            // The charges must have opposite signs, cation positive and anion negative; the cation
            // charge also goes into the logarithm below. A pair that fails is treated like one
            // without a value and may come from a user line.
            if (!BV_Data::Has_Parameter(R, k) || nn <= 0 || C.Charge <= 0 || A.Charge >= 0) {
                if (!user) {
                    Set_Bond_Valence_Error(Pair_Message(list, c, a));
                    return false;
                }
                Store_Pair<char>(left.needed, c, a, 1);
                continue;
            }
            // Morse parameters of softness-sensitive bond valences (S. Adams and R. P. Rao,
            // Phys. Status Solidi A 208 (2011) 1746): the depth from the charges, b and the
            // principal quantum numbers, the minimum from R0, the softness difference and Nc.
            const float b = R.B[j];
            const float alpha = 1.0f / b;
            // A coordination below 0.1 counts as not given and 6 is used, which also keeps the
            // division in the logarithm away from zero.
            const float nc = R.Coordination[j] < 0.1f ? 6.0f : R.Coordination[j];
            const float r0 = R.R0[j];
            const int vc = C.Charge, va = A.Charge;
            // With R0 = 2.0, a softness difference of 1.0, b = 0.4, charge 1 and Nc = 6, the first
            // part is 1.147 * 2.0 = 2.294. The logarithm of 1/6 is about -1.792, so subtracting b
            // times it adds 0.717 and rmin is about 3.01.
            const float rmin =
                (0.9185f + 0.2285f * std::abs(C.Softness - A.Softness)) * r0 - b * std::log(float(vc) / nc);
            const float root_n = std::sqrt(float(nn));
            // The element class of the cation picks the formula: up to 1 the charge product enters
            // directly and is halved, above that its square root is used. For charges 1 and -2 the
            // factors are 1 and about 1.41. Continuing the numbers above with nn = 6, the first
            // form gives about 0.31.
            float d0 = 0.0f;
            if (C.Element_Class <= 1)
                d0 = 14.4f * float(vc * std::abs(va)) * b * b / (root_n * 2.0f * rmin);
            else
                d0 = 14.4f * std::sqrt(float(vc * std::abs(va))) * b * b / (root_n * rmin);
            // Written as a negation so that a rmin that is not a number fails too. Unlike a
            // missing parameter, this ends the set-up even when user lines are given.
            if (!(rmin > 0.0f) || !std::isfinite(d0)) {
                Set_Bond_Valence_Error(Pair_Message(list, c, a) + ": no finite Morse parameters");
                return false;
            }
            store(c, a, nc, r0, R.Cutoff[j], d0, rmin, alpha, R.Ref_Index[j]);
        }
        return true;
    };
    // As on the other route, a refusal leaves the shared tables filled and a complete run releases
    // them; here these are the two tables this route draws on.
    if (!Run_Set_Up(list, line_count, lines, cation_pass, apply)) {
        BV_Data::Fill_Ion_Data_Table();
        BV_Data::Fill_Bond_Valence_Cutoff_Table();
        return;
    }
    BV_Data::Free_Bond_Valence_Cutoff_Table();
    BV_Data::Free_Ion_Data_Table();
}

}  // namespace LTMD_Bond_Valence
