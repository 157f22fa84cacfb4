// Peak-shift, size and strain lines of a phase in a pattern: which lines follow is decided
// by the phase's Sol, Str, Size-Model and Strain-Model switches, the shift model read here
// and the peak-shape function.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "refinement/model/rcf_profile_block_internal.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;

namespace {

// Descriptors of consecutive lines of coefficients, one "f" per coefficient.
struct Line_Set {
    std::array<std::string_view, 3> lines{};
    int count = 0;
};

// Lines of coefficients that start at one slot and run on line after line; each line is
// followed by its codes line.
bool Read_Coefficient_Lines(Refinement_Job& job, Phase_Pattern_Record& slots, int first, const Line_Set& set) {
    int slot = first;
    for (int i = 0; i < set.count; ++i) {
        const std::string_view descriptor = set.lines[std::size_t(i)];
        if (!Read_Slot_Pair(job, descriptor, slots, Slot_List::Run(slot, int(descriptor.size())))) return false;
        slot += int(descriptor.size());
    }
    return true;
}

// The quadratic and quartic shift forms restricted to the Laue class of the shift model
// (ModS -102 and 101 to 114): D2 coefficients from slot 64, D4 from slot 70.
bool Read_Shift_Forms(Refinement_Job& job, Phase_Pattern_Record& slots, int mods) {
    Line_Set d2, d4;
    switch (mods) {
        case 101: d2 = {{"ffffff"}, 1}, d4 = {{"fffff", "fffff", "fffff"}, 3}; break;
        case 102:
        case -102: d2 = {{"ffff"}, 1}, d4 = {{"fffff", "ffff"}, 2}; break;
        case 103: d2 = {{"fff"}, 1}, d4 = {{"ffffff"}, 1}; break;
        case 104: case 105: case 106: case 107: d2 = {{"ff"}, 1}, d4 = {{"ffff"}, 1}; break;
        case 108: case 109: case 110: case 111: case 112: d2 = {{"ff"}, 1}, d4 = {{"fff"}, 1}; break;
        case 113: case 114: d2 = {{"f"}, 1}, d4 = {{"ff"}, 1}; break;
        default: return true;
    }
    return Read_Coefficient_Lines(job, slots, 64, d2) && Read_Coefficient_Lines(job, slots, 70, d4);
}

// Shift lines (Sol = 1): the three shifts with ModS, their codes, then the model's lines.
bool Read_Shift_Lines(Refinement_Job& job, Phase_Record& phase, Phase_Pattern_Record& slots) {
    std::array<float, 3> shift{};
    if (!Read_Numbers(job, "fffi", shift, phase.ModS)) return false;
    for (int i = 0; i < 3; ++i) Slot_Value(slots, 38 + i) = shift[std::size_t(i)];
    if (!Read_Slot_Line(job, "fff", slots, {38, 39, 40}, Slot_Table::Code)) return false;
    const int mods = phase.ModS;
    if (mods == 1 || mods == -1) {
        return Read_Numbers(job, "fff", std::span<float>(phase.Shift_Axis.data(), 3));
    }
    if (mods <= -2 && mods >= -10) {
        for (int i = 1; i <= -mods; ++i) {
            if (!Read_Numbers(job, "iiiiiff", phase.Shift_Conditions[std::size_t(i - 1)], Slot_Value(slots, 63 + i),
                              Slot_Code(slots, 63 + i)))
                return false;
        }
        return true;
    }
    if (mods < -10 && mods != -102) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many shift conditions! "});
        return false;
    }
    return Read_Shift_Forms(job, slots, mods);
}

// Size lines (Str 1 or less, or 4), by Size-Model.
bool Read_Size_Lines(Refinement_Job& job, Phase_Record& phase, Phase_Pattern_Record& slots) {
    const int z = phase.Size_Model;
    if (std::abs(z) == 1) return Read_Numbers(job, "fff", std::span<float>(phase.Size_Axis.data(), 3));
    if (z <= -2 && z >= -9) {
        phase.Zero_hkl_Size_Conditions = 0;
        for (int i = 1; i <= -z; ++i) {
            auto& c = phase.Size_Conditions[std::size_t(i - 1)];
            if (!Read_Numbers(job, "iiifffffff", c.hkl_cond, c.n, Slot_Value(slots, 50 + i), Slot_Code(slots, 50 + i)))
                return false;
            if (c.n[0] == 0.0f && c.n[1] == 0.0f && c.n[2] == 0.0f) ++phase.Zero_hkl_Size_Conditions;
        }
        return true;
    }
    if (std::abs(z) >= 15 && z != 30) {
        if (!Read_Slot_Pair(job, "ffffff", slots, Slot_List::Run(51, 6))) return false;
        const int a = std::abs(z);
        if (a == 15 || a == 16 || a == 21) return Read_Slot_Pair(job, "fff", slots, Slot_List::Run(57, 3));
    }
    return true;
}

// Coefficients of Strain-Model m from slot 18: the quartic form S_HKL (Str 1 or -1) or the
// spherical and cubic harmonics (Str 4), one descriptor per line.
bool Read_Strain_Coefficients(Refinement_Job& job, Phase_Pattern_Record& slots, int m, bool harmonics) {
    Line_Set set;
    switch (m) {
        case 1: set = harmonics ? Line_Set{{"fffff", "fffff"}, 2} : Line_Set{{"fffff", "fffff", "fffff"}, 3}; break;
        case 2:
        case -2: set = {{"fffff", "ffff"}, 2}; break;
        case 3: set = {{"ffffff"}, 1}; break;
        case 4: case 5: case 6: case 7:
            set = harmonics ? Line_Set{{"ffff", "ffff"}, 2} : Line_Set{{"ffff"}, 1};
            break;
        case 8: case 9: case 10: case 11: case 12:
            set = harmonics ? Line_Set{{"ffff", "ffff"}, 2} : Line_Set{{"fff"}, 1};
            break;
        case 13:
        case 14: set = {{"fffff"}, 1}; break;
        default: return true;  // 0, -1 and classes outside the table read no line
    }
    return Read_Coefficient_Lines(job, slots, 18, set);
}

// Whether the next line of data (comment lines skipped) holds two numbers and nothing else
// before a "!": a value and its code. The lines looked at are given back.
bool Next_Line_Is_Value_And_Code(Refinement_Job& job) {
    int looked_at = 0;
    bool pair = false;
    runtime::Io_Result r;
    {
        Listing_Held held(job);
        std::string line;
        while ((r = Read_Own_Line(job, line)).ok()) {
            ++looked_at;
            if (LTMD_Text_Utilities::Trim_Right(line).empty() || line[0] == '!' || line[0] == '#') continue;
            const std::string data = line.substr(0, line.find('!'));
            int numbers = 0;
            bool all_numbers = true;
            for (std::size_t at = data.find_first_not_of(" \t,"); at != std::string::npos;
                 at = data.find_first_not_of(" \t,", at)) {
                const std::size_t end = std::min(data.find_first_of(" \t,", at), data.size());
                const std::string item = data.substr(at, end - at);
                char* stop = nullptr;
                std::strtof(item.c_str(), &stop);
                all_numbers = all_numbers && stop == item.c_str() + item.size();
                ++numbers;
                at = end;
            }
            pair = all_numbers && numbers == 2;
            break;
        }
    }
    if (r.end_of_file()) Give_Back_Line(false);  // back before the end of the file first
    for (int i = 0; i < looked_at; ++i) Give_Back_Line();
    return pair;
}

}  // namespace

bool Read_Microstructure_Lines(Refinement_Job& job, int n, int k) {
    Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    Phase_Pattern_Record& slots = job.Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)];
    const int s = phase.Str;

    if (phase.Sol == 1 && !Read_Shift_Lines(job, phase, slots)) return false;
    const int z = phase.Size_Model;
    const int m = phase.Strain_Model;
    if ((s <= 1 || s == 4) && !Read_Size_Lines(job, phase, slots)) return false;
    if (s == 0) {
        if (m == 7 && !Read_Numbers(job, "fff", std::span<float>(phase.Strain_Axis.data(), 3))) return false;
        if (m > 8 && !Read_Slot_Pair(job, "fffff", slots, Slot_List::Run(21, 5))) return false;
    }
    if ((s == 2 || z == 30) && !Read_Slot_Pair(job, "ffffff", slots, Slot_List::Run(51, 6))) return false;
    if (s == 1 || s == -1 || s == 4) {
        if (m == 0) {
            if (!Read_Coefficient_Lines(job, slots, 21, {{"ffffff", "ffffff"}, 2})) return false;
        } else {
            if (s == -1 && !Read_Slot_Pair(job, "ffffff", slots, Slot_List::Run(51, 6))) return false;
            if (!Read_Strain_Coefficients(job, slots, m, s == 4)) return false;
        }
    } else if (s == 3) {
        if (!Read_Slot_Pair(job, "ffffff", slots, Slot_List::Run(51, 6))) return false;
        if (!Read_Coefficient_Lines(job, slots, 21, {{"ffffff", "ffffff"}, 2})) return false;
    }
    // The Lorentzian strain line follows a strain model with Npr 7 or more. With Str 1 or 3 and
    // the general strain parameters (Strain-Model 0) the control-file writer writes it too, but
    // files laid out without it go on with the next item: there it is taken only when the line
    // holds a value and a code, so that neither form is read out of step.
    if (slots.Npr < 7) return true;
    const bool lorentzian_strain =
        m != 0 || ((s == 1 || s == 3) && Next_Line_Is_Value_And_Code(job));
    if (lorentzian_strain && !Read_Numbers(job, "ff", Slot_Value(slots, 33), Slot_Code(slots, 33))) return false;
    return true;
}

}  // namespace RCF_Reader
