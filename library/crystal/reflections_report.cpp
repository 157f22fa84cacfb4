// Reflection printouts in fixed layouts.
#include "library/crystal/reflections_report.hpp"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "library/crystal/reflections_laue.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

using runtime::Fixed;

// The region of each class in short words (the region conditions are the binding definition).
std::string_view domain_text(Laue_Region region) {
    switch (region) {
    case Laue_Region::Triclinic: return "hkl: l >=0    hk0: h >=0    0k0: k >=0";
    case Laue_Region::Monoclinic_B: return "hkl: k >=0, l >=0   hk0: h >=0";
    case Laue_Region::Monoclinic_C: return "hkl: k >=0, l >=0   h0l: h >=0";
    case Laue_Region::Monoclinic_A: return "hkl: h >=0, l >=0   hk0: k >=0";
    case Laue_Region::Orthorhombic: return "hkl: h >=0, k >=0, l >=0";
    case Laue_Region::Tetragonal_4m: return "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
    case Laue_Region::Tetragonal_4mmm: return "hkl: h >=0, k >=0, l >=0 and h >=k";
    case Laue_Region::Trigonal_3: return "hkl: h+k>0, l>0    hk0: h>0, k>=0";
    case Laue_Region::Trigonal_3m: return "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0 ";
    case Laue_Region::Trigonal_31m: return "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
    case Laue_Region::Hexagonal_6m: return "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0 ";
    case Laue_Region::Hexagonal_6mmm: return "hkl: h >=0, k >=0, l >=0 with h >=k";
    case Laue_Region::Cubic_m3: return "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
    case Laue_Region::Cubic_m3m: return "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";
    case Laue_Region::None: break;
    }
    // Reached for None, which Write_Reciprocal_Asymmetric_Unit refuses before it asks for a text.
    return {};
}

// Writes the records; a unit that refuses them sets the error pair.
void put(int unit, const std::vector<std::string>& records, std::string_view who) {
    // Stops at the first refused record; the ones before it stay written, so a failure can leave
    // part of a printout on the unit.
    for (const std::string& r : records)
        if (!runtime::Write_Line(unit, r).ok()) {
            Set_Reflection_Utilities_Error(std::string(who) + ": cannot write to unit " + std::to_string(unit));
            return;
        }
}

}  // namespace

void Write_Reciprocal_Asymmetric_Unit(const Symmetry_Group_Type& group, int unit) {
    // The class comes from the IT number or the Laue_Class text, not from the rotations, so in an
    // unusual setting the printed region can differ from the one Group_Reciprocal_Region tests.
    const Laue_Region region = Group_Laue_Region(group);
    if (region == Laue_Region::None) {
        Set_Reflection_Utilities_Error(" SpaceGroup Laue Wrong");
        return;
    }
    const std::string line = runtime::Format("(A,A,A,2X,A)", " [", Fixed(group.Laue_Class, 5), "]",
                                             Fixed(domain_text(region), 110));
    put(unit, {" => Reciprocal Asymmetric Unit ", "   " + line}, "Write_Reciprocal_Asymmetric_Unit");
}

void Write_Structure_Factor_List(const Hkl_Set_Type& list, int unit, std::optional<std::string_view> mode) {
    std::vector<std::string> out;
    // The mode is a three-character code: a longer text counts by its first three characters
    // ("nuclear" is "nuc"), as the structure-factor list report reads it.
    const std::string_view code = mode ? mode->substr(0, 3) : std::string_view();
    // Only these two spellings count: "Nuc" gets the X-ray title, as does an absent mode.
    const bool neutrons = code == "NUC" || code == "nuc";
    // An empty text is still a given mode: it brings the two empty lines, but the X-ray title.
    if (mode) {
        out.emplace_back();
        out.emplace_back();
    }
    if (neutrons) {
        out.emplace_back("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
        // The rule is as long as the title without its indent: 41 characters up to FACTORS and 10
        // for (NEUTRONS). (X-RAYS) has 8, hence 49 in the other branch.
        out.emplace_back("    " + std::string(51, '='));
    } else {
        out.emplace_back("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
        out.emplace_back("    " + std::string(49, '='));
    }

    // Maxima start at the smallest int and minima at the largest, so the first record replaces
    // both. With h of -3 and -5 H_max becomes -3; a start at 0 would have kept 0.
    Vec3<int> high = {INT_MIN, INT_MIN, INT_MIN}, low = {INT_MAX, INT_MAX, INT_MAX};
    for (const Reflection_Entry_Type& r : list.Ref)
        for (int i = 0; i < 3; ++i) {
            high[i] = std::max(high[i], r.Hkl[i]);
            low[i] = std::min(low[i], r.Hkl[i]);
        }

    out.emplace_back();
    out.emplace_back("   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta");
    out.emplace_back();
    // Bounded by both counts so that Ref is not read past its end: a negative NRef gives no rows,
    // and NRef = 10 with 7 records gives 7.
    const int rows = std::min(std::max(list.NRef, 0), int(list.Ref.size()));
    for (int i = 0; i < rows; ++i) {
        const Reflection_Entry_Type& r = list.Ref[std::size_t(i)];
        // Hkl fills the three I4 fields. The five reals must keep the order of the column heads
        // above; the last, Delta, is worked out here and stored nowhere, so F_Obs = 12.5 with
        // F_Calc = 12 prints 0.5.
        out.push_back(runtime::Format("(3I4,I5,5F12.5)", r.Hkl, r.Mult, r.Stl, r.F_Obs, r.Sigma_F_Obs, r.F_Calc,
                                      r.F_Obs - r.F_Calc));
    }
    out.emplace_back(" ");
    out.emplace_back(" ");
    out.push_back(runtime::Format("(A,I6)", " => Number of Reflections: ", list.NRef));
    out.push_back(runtime::Format("(A,I4,3X,A,I4,3X,A,I4)", " => H_max: ", high[0], " K_max: ", high[1], " L_max: ",
                                  high[2]));
    out.push_back(runtime::Format("(A,I4,3X,A,I4,3X,A,I4)", " => H_min: ", low[0], " K_min: ", low[1], " L_min: ",
                                  low[2]));
    out.emplace_back(" ");
    put(unit, out, "Write_Structure_Factor_List");
    // Tested after the writing, so the rows that exist are already out when the error pair is set.
    // An NRef below the number of records sets nothing.
    if (list.NRef > int(list.Ref.size()))
        Set_Reflection_Utilities_Error("Write_Structure_Factor_List: NRef = " + std::to_string(list.NRef) +
                                       " but the list holds " + std::to_string(list.Ref.size()) + " reflections");
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
