// A fixed table that knows how far it may have been written: every slot at or past its mark
// holds the value-initialised T, so that a copy copies only the slots below the marks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace Calculator {

// The keyword state holds tables of some thousands of labels of which a job fills a few; a
// reset copies the start-up state over the working one at every start, and copying every
// slot of them made most of its cost. The table keeps a mark: every slot at or past it holds
// T{}. Every way to change a slot raises the mark: a slot reached through a non-const
// operator[] raises it to that slot; non-const iterators and data() raise it to the whole
// table. Const access leaves it. A new table holds T{} throughout, so its mark is 0. A copy
// gives the slots below the source's mark the source's values, brings the slots between that
// mark and its own back to T{}, and takes the source's mark: the values are those of a full
// copy.
template <class T, std::size_t N>
class Marked_Table {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename std::array<T, N>::iterator;
    using const_iterator = typename std::array<T, N>::const_iterator;

    Marked_Table() = default;
    Marked_Table(const Marked_Table& other) { Copy_From(other); }
    Marked_Table& operator=(const Marked_Table& other) {
        if (this != &other) Copy_From(other);
        return *this;
    }

    static constexpr std::size_t size() noexcept { return N; }

    T& operator[](std::size_t i) {
        T& slot = slots_[i];
        if (i >= mark_) mark_ = std::min(i + 1, N);
        return slot;
    }
    const T& operator[](std::size_t i) const { return slots_[i]; }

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
    T* data() {
        mark_ = N;
        return slots_.data();
    }
    const T* data() const { return slots_.data(); }

    // The slots that may differ from T{}: 0 up to Written() - 1.
    std::size_t Written() const { return mark_; }

    // Past both marks every slot is T{} on both sides.
    bool operator==(const Marked_Table& other) const {
        const std::size_t n = std::max(mark_, other.mark_);
        return std::equal(slots_.begin(), slots_.begin() + n, other.slots_.begin());
    }

private:
    void Copy_From(const Marked_Table& other) {
        const std::size_t n = other.mark_;
        for (std::size_t i = 0; i < n; ++i) slots_[i] = other.slots_[i];
        for (std::size_t i = n; i < mark_; ++i) slots_[i] = T{};
        mark_ = n;
    }

    std::array<T, N> slots_{};
    std::size_t mark_ = 0;
};

}  // namespace Calculator
