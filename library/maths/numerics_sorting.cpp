// Sorting, partition of text arrays and counting sort of index lists.
#include "library/maths/numerics_sorting.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {

namespace {

// Index quicksort after Numerical Recipes, 2nd ed., section 8.4 (indexx). Positions and the
// stored indices are 1-based as in the book's algorithm. The partitions move (key, index) pairs
// rather than indices into arr: every comparison and exchange is the book's, so the order, ties
// included, is the same, but no comparison reaches back into arr at a scattered place.
template <class T>
struct Keyed {
    T key;
    int index;
};

// The bulk of one partition pass of the book's scheme, whose scans stop, from the left, at the
// first key not below the pivot a and, from the right, at the first key not above it, and
// exchange the two. Until the scans meet, their stops are those of the keys as they were, so
// they are gathered in blocks of positions with no branch on the keys (after Edelkamp and
// Weiss, BlockQuicksort, ESA 2016) and the k-th left stop exchanged with the k-th right stop,
// as the book's loop would. On entry i and j are the scans' starting positions (1-based, as
// at() counts); on return they are those of the last exchange made, the positions between them
// untouched, and the book's loop goes on from there to where the scans cross.
template <class T>
void hoare_scan_in_blocks(Keyed<T>* first, T a, int& i, int& j) {
    constexpr int block = 128;
    std::array<std::uint8_t, block> left_stops, right_stops;
    int left_count = 0, left_used = 0, right_count = 0, right_used = 0;
    int left_base = 0, right_base = 0;
    int next_left = i + 1, next_right = j - 1;  // the first positions neither scan has passed
    const auto at = [first](int k) -> Keyed<T>& { return first[k - 1]; };
    for (;;) {
        // A side whose stops are used up scans the next positions; the two scans share what
        // is left between them, so that they never read the same position.
        const bool refill_left = left_used == left_count, refill_right = right_used == right_count;
        if ((refill_left || refill_right) && next_right < next_left) break;
        if (refill_left) {
            const int remaining = next_right - next_left + 1;
            const int size = std::min(block, refill_right ? (remaining + 1) / 2 : remaining);
            left_count = 0;
            left_used = 0;
            left_base = next_left;
            for (int k = 0; k < size; ++k) {
                left_stops[std::size_t(left_count)] = std::uint8_t(k);
                left_count += !(at(next_left + k).key < a);
            }
            next_left += size;
        }
        if (refill_right) {
            const int size = std::min(block, next_right - next_left + 1);
            right_count = 0;
            right_used = 0;
            right_base = next_right;
            for (int k = 0; k < size; ++k) {
                right_stops[std::size_t(right_count)] = std::uint8_t(k);
                right_count += !(at(next_right - k).key > a);
            }
            next_right -= size;
        }
        const int pairs = std::min(left_count - left_used, right_count - right_used);
        for (int k = 0; k < pairs; ++k)
            std::swap(at(left_base + left_stops[std::size_t(left_used + k)]),
                      at(right_base - right_stops[std::size_t(right_used + k)]));
        if (pairs > 0) {
            left_used += pairs;
            right_used += pairs;
            i = left_base + left_stops[std::size_t(left_used - 1)];
            j = right_base - right_stops[std::size_t(right_used - 1)];
        }
    }
}

template <class T>
void sort_index(std::span<const T> arr, int n, std::span<int> indx) {
    constexpr int insertion_limit = 7;
    constexpr int nstack = 50;
    Clear_Numerics_Error();
    n = int(std::min({std::size_t(std::max(n, 0)), arr.size(), indx.size()}));
    if (n <= 0) return;

    std::vector<Keyed<T>> pairs(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) pairs[std::size_t(j - 1)] = {arr[std::size_t(j - 1)], j};
    Keyed<T>* const first = pairs.data();
    const auto at = [first](int i) -> Keyed<T>& { return first[i - 1]; };

    std::array<int, nstack> stack{};
    int jstack = 0;
    int l = 1;
    int ir = n;
    for (;;) {
        if (ir - l < insertion_limit) {
            for (int j = l + 1; j <= ir; ++j) {
                const Keyed<T> t = at(j);
                int i = j - 1;
                for (; i >= 1; --i) {
                    if (!(at(i).key > t.key)) break;
                    at(i + 1) = at(i);
                }
                at(i + 1) = t;
            }
            if (jstack == 0) break;
            ir = stack[std::size_t(jstack - 1)];
            l = stack[std::size_t(jstack - 2)];
            jstack -= 2;
        } else {
            const int k = (l + ir) / 2;
            std::swap(at(k), at(l + 1));
            if (at(ir).key < at(l + 1).key) std::swap(at(l + 1), at(ir));
            if (at(ir).key < at(l).key) std::swap(at(l), at(ir));
            if (at(l).key < at(l + 1).key) std::swap(at(l), at(l + 1));
            const Keyed<T> p = at(l);
            int i = l + 1;
            int j = ir;
            hoare_scan_in_blocks(first, p.key, i, j);
            for (;;) {
                // The median of three leaves sentinels at l and ir; the bounds only matter
                // for keys that do not order (NaN).
                do ++i; while (i < ir && at(i).key < p.key);
                do --j; while (j > l && at(j).key > p.key);
                if (j < i) break;
                std::swap(at(i), at(j));
            }
            at(l) = at(j);
            at(j) = p;
            jstack += 2;
            if (jstack > nstack) {
                Set_Numerics_Error(" NSTACK too small in SORT");
                break;
            }
            if (ir - i + 1 >= j - l) {
                stack[std::size_t(jstack - 1)] = ir;
                stack[std::size_t(jstack - 2)] = i;
                ir = j - 1;
            } else {
                stack[std::size_t(jstack - 1)] = j - 1;
                stack[std::size_t(jstack - 2)] = l;
                l = i;
            }
        }
    }
    for (int j = 1; j <= n; ++j) indx[std::size_t(j - 1)] = at(j).index;
}

template <class T>
void swap_leading(std::span<T> a, std::span<T> b) {
    const std::size_t n = std::min(a.size(), b.size());
    const std::vector<T> first(a.begin(), a.begin() + std::ptrdiff_t(n));
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i];
    for (std::size_t i = 0; i < n; ++i) b[i] = first[i];
}

template <class T>
void swap_block(LTMD::Matrix<T>& a, LTMD::Matrix<T>& b) {
    if (a.rows == b.rows && a.cols == b.cols) {
        std::swap(a.data, b.data);
        return;
    }
    const int rows = std::min(a.rows, b.rows);
    const int cols = std::min(a.cols, b.cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) std::swap(a(i, j), b(i, j));
}

}  // namespace

void Sort_Index_Real(std::span<const float> arr, int n, std::span<int> indx) { sort_index(arr, n, indx); }
void Sort_Index_Integer(std::span<const int> arr, int n, std::span<int> indx) { sort_index(arr, n, indx); }

bool Text_Less(const std::string& a, const std::string& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb;
    }
    return false;
}

// Partition step of the quicksort of C. A. R. Hoare (Comput. J. 5, 10-15, 1962) around the
// first element. The scans stop at elements equal to the pivot, so both parts are non-empty.
void Partition_Text_Array(std::span<std::string> array, int& marker) {
    const int n = int(array.size());
    if (n == 0) {
        marker = 1;
        return;
    }
    auto at = [&](int k) -> std::string& { return array[std::size_t(k - 1)]; };
    const std::string x = at(1);
    int i = 0;
    int j = n + 1;
    for (;;) {
        do --j; while (j > 1 && Text_Less(x, at(j)));
        do ++i; while (i < n && Text_Less(at(i), x));
        if (i < j) std::swap(at(i), at(j));
        else break;
    }
    marker = (i == j) ? i + 1 : i;
}

void Sort_Text_Array(std::span<std::string> a) {
    // Recurse into the shorter part and loop on the longer one, so a sorted input (one level
    // per element with a first-element pivot) cannot exhaust the call stack.
    while (a.size() >= 2) {
        int marker = 1;
        Partition_Text_Array(a, marker);
        std::span<std::string> left = a.first(std::size_t(marker - 1));
        std::span<std::string> right = a.subspan(std::size_t(marker - 1));
        if (left.size() < right.size()) {
            Sort_Text_Array(left);
            a = right;
        } else {
            Sort_Text_Array(right);
            a = left;
        }
    }
}

namespace {
// Entries a count table may always hold, whatever the number of positions.
constexpr std::int64_t Counting_Table_Minimum = 1 << 16;
}  // namespace

void Sort_Index_Counting(std::span<const int> keys, int n, std::span<const int> in, std::span<int> out) {
    n = int(std::min({std::size_t(std::max(n, 0)), in.size(), out.size()}));
    if (n == 0 || keys.empty()) return;
    for (int i = 0; i < n; ++i)
        if (in[std::size_t(i)] < 1 || std::size_t(in[std::size_t(i)]) > keys.size()) {
            Set_Numerics_Error(" Sort_Index_Counting: position " + std::to_string(in[std::size_t(i)]) +
                               " lies outside the " + std::to_string(keys.size()) + " keys");
            return;
        }
    auto key = [&](int position) { return keys[std::size_t(position - 1)]; };
    const auto [kmin_it, kmax_it] =
        std::minmax_element(in.begin(), in.begin() + n, [&](int a, int b) { return key(a) < key(b); });
    const int kmin = key(*kmin_it);
    const std::int64_t range = std::int64_t(key(*kmax_it)) - std::int64_t(kmin) + 1;
    // The count table is bounded by the number of positions sorted: keys spread wider
    // (INT_MIN and INT_MAX, or 0 and 2e9, which asked for a table of 8 GB) are sorted by
    // comparison, with the same stable order.
    if (range > std::max<std::int64_t>(4 * std::int64_t(n), Counting_Table_Minimum)) {
        std::copy(in.begin(), in.begin() + n, out.begin());
        std::stable_sort(out.begin(), out.begin() + n, [&](int a, int b) { return key(a) < key(b); });
        return;
    }
    std::vector<int> count(std::size_t(range), 0);
    auto slot = [&](int i) -> int& {
        return count[std::size_t(std::int64_t(keys[std::size_t(in[std::size_t(i)] - 1)]) - kmin)];
    };
    for (int i = 0; i < n; ++i) ++slot(i);
    int total = 0;
    for (int& c : count) {
        const int here = c;
        c = total;
        total += here;
    }
    for (int i = 0; i < n; ++i) {
        const int position = ++slot(i);
        out[std::size_t(position - 1)] = in[std::size_t(i)];
    }
}

void Swap_Integer_Values(int& a, int& b) { std::swap(a, b); }
void Swap_Real_Values(float& a, float& b) { std::swap(a, b); }
void Swap_Complex_Values(LTMD::Complex_sp& a, LTMD::Complex_sp& b) { std::swap(a, b); }
void Swap_Integer_Vectors(std::span<int> a, std::span<int> b) { swap_leading(a, b); }
void Swap_Real_Vectors(std::span<float> a, std::span<float> b) { swap_leading(a, b); }
void Swap_Complex_Vectors(std::span<LTMD::Complex_sp> a, std::span<LTMD::Complex_sp> b) { swap_leading(a, b); }
void Swap_Integer_Matrices(LTMD::Matrix<int>& a, LTMD::Matrix<int>& b) { swap_block(a, b); }
void Swap_Real_Matrices(LTMD::Matrix<float>& a, LTMD::Matrix<float>& b) { swap_block(a, b); }
void Swap_Complex_Matrices(LTMD::Matrix<LTMD::Complex_sp>& a, LTMD::Matrix<LTMD::Complex_sp>& b) {
    swap_block(a, b);
}

void Masked_Swap_Real_Values(float& a, float& b, bool mask) {
    if (mask) std::swap(a, b);
}

void Masked_Swap_Real_Vectors(std::span<float> a, std::span<float> b, const std::vector<bool>& mask) {
    const std::vector<bool> m = mask;
    const std::size_t n = std::min({a.size(), b.size(), m.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (m[i]) std::swap(a[i], b[i]);
}

void Masked_Swap_Real_Matrices(LTMD::Matrix<float>& a, LTMD::Matrix<float>& b, const LTMD::Matrix<bool>& mask) {
    const LTMD::Matrix<bool> m = mask;
    const int rows = std::min({a.rows, b.rows, m.rows});
    const int cols = std::min({a.cols, b.cols, m.cols});
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (m.data[std::size_t(i) * std::size_t(m.cols) + std::size_t(j)]) std::swap(a(i, j), b(i, j));
}

}  // namespace LTMD_Numerics
