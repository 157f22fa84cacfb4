// A fixed table of the model's slots (patterns, phases, atoms) that knows how far it may have
// been written since a reset last settled it, so that the next reset redoes only that part.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Refinement_Model {

// The model has room for 80 patterns, 16 phases and 830 atoms, of which a job uses a few; a
// reset that rewrites every slot walks some 40 MB for each file read. The table keeps a mark:
// every slot at or past it is as the last settling reset left it. Every way to change a slot
// raises the mark: a slot reached through a non-const operator[] raises it to that slot;
// non-const iterators, data(), front() and back() raise it to the whole table. Const access
// leaves it. A new table counts as written throughout, and a copy carries its mark. A reset
// that has brought every slot below the mark to its reset state calls Settle(); the other
// resets of the same slots then do only the slots below the mark, which is right as long as
// each of them leaves a slot in the settling reset's state as it found it.
template <class T, std::size_t N>
class Slot_Table {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename std::array<T, N>::iterator;
    using const_iterator = typename std::array<T, N>::const_iterator;

    static constexpr std::size_t size() noexcept { return N; }

    T& operator[](std::size_t i) {
        T& slot = slots_[i];
        if (i >= mark_) mark_ = std::min(i + 1, N);
        return slot;
    }
    const T& operator[](std::size_t i) const { return slots_[i]; }

    T& front() { return (*this)[0]; }
    T& back() { return (*this)[N - 1]; }
    const T& front() const { return slots_.front(); }
    const T& back() const { return slots_.back(); }

    iterator begin() {
        mark_ = N;
        return slots_.begin();
    }
    iterator end() {
        mark_ = N;
        return slots_.end();
    }
    const_iterator begin() const { return slots_.begin(); }
    const_iterator end() const { return slots_.end(); }
    const_iterator cbegin() const { return slots_.cbegin(); }
    const_iterator cend() const { return slots_.cend(); }
    T* data() {
        mark_ = N;
        return slots_.data();
    }
    const T* data() const { return slots_.data(); }

    // The slots as a plain array, for reading.
    const std::array<T, N>& values() const { return slots_; }
    operator const std::array<T, N>&() const { return slots_; }

    // The slots that may have been written since the last Settle(): 0 up to Written() - 1.
    std::size_t Written() const { return mark_; }
    // Called by the settling reset once every slot is in its reset state.
    void Settle() { mark_ = 0; }

private:
    std::array<T, N> slots_;
    std::size_t mark_ = N;
};

// Whether a field holds the value as stored: floating-point values bit for bit, so that 0 does
// not stand for -0 nor a NaN differ from itself.
template <class F>
bool Same_Stored(const F& a, const F& b) {
    if constexpr (std::is_floating_point_v<F>)
        return std::memcmp(&a, &b, sizeof(F)) == 0;
    else
        return a == b;
}

// Gives a field of slot i the value, writing (and so marking) the slot only when it holds
// another value.
template <class T, std::size_t N, class Field>
void Set_Slot_Field(Slot_Table<T, N>& table, std::size_t i, Field T::*field, const std::type_identity_t<Field>& value) {
    if (!Same_Stored(std::as_const(table)[i].*field, value)) table[i].*field = value;
}

// Gives the fields of every slot the value, marking only the slots that held another value.
template <class T, std::size_t N, class Field, class... More>
void Set_In_Every_Slot(Slot_Table<T, N>& table, const std::type_identity_t<Field>& value, Field T::*field,
                       More T::*... more) {
    for (std::size_t i = 0; i < N; ++i) {
        Set_Slot_Field(table, i, field, value);
        (Set_Slot_Field(table, i, more, value), ...);
    }
}

}  // namespace Refinement_Model
