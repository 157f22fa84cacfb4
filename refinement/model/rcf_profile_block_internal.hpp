// Shared steps of the phase profile reader: lines of profile-slot values and codewords,
// and the microstructure and further-parameter steps it calls for one phase in one pattern.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

// The most items a line of profile values holds ("ffffffff" of the Npr 7 asymmetry line,
// "fffffff" of a preferred-orientation axis, ten reals of a special reflection).
inline constexpr std::size_t Max_Line_Reals = 10;

// Profile slots named by their 1-based numbers, as the file layout numbers them.
class Slot_List {
public:
    Slot_List(std::initializer_list<int> slots) {
        for (int s : slots) slots_[count_++] = s;
    }
    // count consecutive slots from first.
    static Slot_List Run(int first, int count) {
        Slot_List list{};
        for (int i = 0; i < count; ++i) list.slots_[list.count_++] = first + i;
        return list;
    }
    std::span<const int> Slots() const { return {slots_.data(), count_}; }

private:
    std::array<int, Max_Line_Reals> slots_{};
    std::size_t count_ = 0;
};

// Which table of the slots a line fills.
enum class Slot_Table { Value, Code };

// Reads one line of reals with the descriptor (one "f" per item) and stores its first
// items into the listed slots of the phase in the pattern; items past the list are read
// and dropped. False with the error state set when the line fails.
bool Read_Slot_Line(Refinement_Model::Refinement_Job& job, std::string_view descriptor, Refinement_Model::Phase_Pattern_Record& slots,
                    const Slot_List& list, Slot_Table table);

// A line of values and the line of their codewords, with the same descriptor.
bool Read_Slot_Pair(Refinement_Model::Refinement_Job& job, std::string_view descriptor, Refinement_Model::Phase_Pattern_Record& slots,
                    const Slot_List& list);

// Value and codeword of a 1-based profile slot.
inline float& Slot_Value(Refinement_Model::Phase_Pattern_Record& r, int slot) {
    return r.Profile_Value[std::size_t(slot - 1)];
}
inline float& Slot_Code(Refinement_Model::Phase_Pattern_Record& r, int slot) {
    return r.Profile_Code[std::size_t(slot - 1)];
}

// Step 17 of the profile block: shift, size, strain and Lorentzian-strain lines of phase n
// in pattern k (1-based). False with the error state set on failure.
bool Read_Microstructure_Lines(Refinement_Model::Refinement_Job& job, int n, int k);

// Step 18: further parameters of a rigid-body phase in pattern k.
bool Read_Further_Parameters(Refinement_Model::Refinement_Job& job, int n, int k);

// Step 20: special reflections of phase n in pattern k.
bool Read_Special_Reflections(Refinement_Model::Refinement_Job& job, int n, int k);

// After the last pattern: propagation vectors and chiral fractions of phase n.
bool Read_Propagation_Vectors(Refinement_Model::Refinement_Job& job, int n);

}  // namespace RCF_Reader
