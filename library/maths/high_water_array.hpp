// A fixed array that keeps its high-water mark, so that clearing or copying it costs the part
// that was written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace LTMD {

// A fixed array that knows how far it has been written since it was last cleared (its high-water
// mark), so that clearing it writes only that part: a large table of which a job uses a few
// entries is cleared in the time of those entries. Every way to change an element counts as a
// write: an element reached through a non-const operator[] raises the mark to it; non-const
// iterators, data() and fill() raise it to the whole array. Const access leaves it. A copy
// carries the mark with the values. Past the mark every element is value-initialised (T{}).
// Clear() sets the elements below the mark to T{} (an element with a Clear() of its own, a nested
// High_Water_Array, clears itself) and lowers the mark to 0.
template <class T, std::size_t N>
class High_Water_Array {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename std::array<T, N>::iterator;
    using const_iterator = typename std::array<T, N>::const_iterator;

    // Not constexpr: a table of several megabytes in static storage is then filled at start-up
    // instead of being evaluated by the compiler element by element.
    High_Water_Array() {}
    // Copies and moves take the elements below the source's mark (the rest are T{} on both sides
    // once the target's own written part is overwritten too), so a table copied from a blank one
    // costs the part the target had written.
    High_Water_Array(const High_Water_Array& other) : mark_(other.mark_) {
        std::copy_n(other.values_.begin(), other.mark_, values_.begin());
    }
    High_Water_Array(High_Water_Array&& other) noexcept(std::is_nothrow_move_assignable_v<T>) : mark_(other.mark_) {
        std::move(other.values_.begin(), other.values_.begin() + std::ptrdiff_t(other.mark_), values_.begin());
    }
    High_Water_Array& operator=(const High_Water_Array& other) {
        if (this != &other) {
            std::copy_n(other.values_.begin(), std::max(mark_, other.mark_), values_.begin());
            mark_ = other.mark_;
        }
        return *this;
    }
    High_Water_Array& operator=(High_Water_Array&& other) noexcept(std::is_nothrow_move_assignable_v<T>) {
        if (this != &other) {
            const std::size_t n = std::max(mark_, other.mark_);
            std::move(other.values_.begin(), other.values_.begin() + std::ptrdiff_t(n), values_.begin());
            mark_ = other.mark_;
        }
        return *this;
    }

    static constexpr std::size_t size() noexcept { return N; }

    T& operator[](std::size_t i) {
        T& element = values_[i];
        if (i >= mark_) mark_ = std::min(i + 1, N);
        return element;
    }
    const T& operator[](std::size_t i) const { return values_[i]; }

    T& front() { return (*this)[0]; }
    T& back() { return (*this)[N - 1]; }
    const T& front() const { return values_.front(); }
    const T& back() const { return values_.back(); }

    iterator begin() {
        mark_ = N;
        return values_.begin();
    }
    iterator end() {
        mark_ = N;
        return values_.end();
    }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }
    const_iterator cbegin() const { return values_.cbegin(); }
    const_iterator cend() const { return values_.cend(); }
    T* data() {
        mark_ = N;
        return values_.data();
    }
    const T* data() const { return values_.data(); }
    void fill(const T& value) {
        mark_ = N;
        values_.fill(value);
    }

    // The elements as a plain array, for reading.
    const std::array<T, N>& values() const { return values_; }
    operator const std::array<T, N>&() const { return values_; }

    std::size_t mark() const { return mark_; }

    void Clear() {
        for (std::size_t i = 0; i < mark_; ++i) {
            if constexpr (requires(T& t) { t.Clear(); })
                values_[i].Clear();
            else
                values_[i] = T{};
        }
        mark_ = 0;
    }

    // Equal when the elements are; the marks do not count.
    friend bool operator==(const High_Water_Array& a, const High_Water_Array& b) { return a.values_ == b.values_; }

private:
    std::array<T, N> values_{};
    std::size_t mark_ = 0;
};

}  // namespace LTMD
