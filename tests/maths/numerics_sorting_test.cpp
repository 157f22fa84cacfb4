// Index sorts, text partition and sort, counting sort and exchanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

namespace {

// The error flag and message are shared by the whole library, so they are cleared on both sides of
// each test; otherwise a failure recorded by one test could show up in the next. The tests
// declared with plain TEST do not get this and clear the state themselves where they check it.
class SortingTest : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

// The argument is taken by value because it is sorted here. After sorting, entry i must be i + 1,
// which rules out missing, repeated and out-of-range positions at once; an empty index passes.
bool is_permutation_of_1_to_n(std::vector<int> indx) {
    std::sort(indx.begin(), indx.end());
    for (std::size_t i = 0; i < indx.size(); ++i)
        if (indx[i] != int(i) + 1) return false;
    return true;
}

// The permutation is checked first because the loop reads arr through the index. The index must
// not be longer than arr, and the keys must not contain NaN, since std::sort needs a consistent
// ordering. Equal keys may come in any order: only the key values are compared. A failed ASSERT
// leaves this helper but not the calling test.
template <class T>
void expect_orders(const std::vector<T>& arr, const std::vector<int>& indx) {
    ASSERT_TRUE(is_permutation_of_1_to_n(indx));
    std::vector<T> sorted = arr;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < indx.size(); ++i) ASSERT_EQ(arr[std::size_t(indx[i] - 1)], sorted[i]) << i;
}

// The book's index quicksort (Numerical Recipes, 2nd ed., section 8.4) in its plain form, one
// comparison through the index at a time: the order the library's routine must give, ties
// and unordered keys included.
template <class T>
std::vector<int> book_index_sort(const std::vector<T>& arr) {
    const int n = int(arr.size());
    std::vector<int> indx(arr.size());
    std::iota(indx.begin(), indx.end(), 1);
    // Both helpers take 1-based positions. pos gives a reference to the index entry, so it can be
    // assigned and swapped, while key reads the value that entry points to; arr itself is never
    // moved.
    auto pos = [&](int i) -> int& { return indx[std::size_t(i - 1)]; };
    auto key = [&](int i) { return arr[std::size_t(pos(i) - 1)]; };
    std::vector<int> stack;
    int l = 1, ir = n;
    for (;;) {
        // Segments of up to 7 entries are finished by insertion: with l = 1, 7 entries give ir - l
        // = 6 and 8 give 7, which is partitioned. For n = 0 the segment is 1 to 0, the loop does
        // nothing and the empty index is returned.
        if (ir - l < 7) {
            for (int j = l + 1; j <= ir; ++j) {
                const int t = pos(j);
                int i = j - 1;
                // The strict comparison leaves equal keys in the order they had on entry. The scan
                // is bounded by 1 and not by l: with ordered keys the entries left of l are no
                // greater, so it stops there by itself, but with NaN among the keys it can run
                // past l, and then the bound affects the resulting order.
                for (; i >= 1 && key(i) > arr[std::size_t(t - 1)]; --i) pos(i + 1) = pos(i);
                pos(i + 1) = t;
            }
            if (stack.empty()) return indx;
            // Bounds are pushed as a pair with the lower one first, so the upper one is on top.
            l = stack[stack.size() - 2];
            ir = stack.back();
            stack.resize(stack.size() - 2);
        } else {
            // The middle entry goes to l + 1, and three compare-and-swap steps then leave key(l +
            // 1) <= key(l) <= key(ir). The median therefore sits at l as the pivot, and its
            // neighbours stop the two scans when the keys are ordered.
            std::swap(pos((l + ir) / 2), pos(l + 1));
            if (key(ir) < key(l + 1)) std::swap(pos(l + 1), pos(ir));
            if (key(ir) < key(l)) std::swap(pos(l), pos(ir));
            if (key(l) < key(l + 1)) std::swap(pos(l), pos(l + 1));
            int i = l + 1, j = ir;
            const int p = pos(l);
            const T a = arr[std::size_t(p - 1)];
            for (;;) {
                // Both scans stop on keys equal to the pivot and swap them, which splits a run of
                // ties evenly but changes its order. The limits ir and l keep the scans inside the
                // segment when NaN keys defeat the end entries.
                do ++i; while (i < ir && key(i) < a);
                do --j; while (j > l && key(j) > a);
                if (j < i) break;
                std::swap(pos(i), pos(j));
            }
            // The scans have crossed, so j is the pivot's final position; the entry found there
            // moves to l, and both sides can be sorted without the pivot.
            pos(l) = pos(j);
            pos(j) = p;
            // The larger side is stacked and the smaller one is handled next. The current segment
            // at least halves each time, so the stack grows only with the logarithm of n.
            if (ir - i + 1 >= j - l) {
                stack.insert(stack.end(), {i, ir});
                ir = j - 1;
            } else {
                stack.insert(stack.end(), {l, j - 1});
                l = i;
            }
        }
    }
}

}  // namespace

// indx(k) is the position of the k-th smallest key, not the rank of key k: for 3, 1, 2 the
// smallest is at position 2, then 3, then 1. In the row of eight equal keys the middle swap gives
// 1 4 3 2 5 6 7 8, the scans exchange positions 3 with 7 and 4 with 6, and placing the pivot gives
// 6 4 7 1 5 2 3 8.
TEST_F(SortingTest, IndexSortSmallCases) {
    struct Case { std::vector<float> arr; std::vector<int> expected; };
    const Case cases[] = {
        {{3.0f, 1.0f, 2.0f}, {2, 3, 1}},
        {{1.0f}, {1}},
        {{7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1}},             // insertion alone
        {{8, 7, 6, 5, 4, 3, 2, 1}, {8, 7, 6, 5, 4, 3, 2, 1}},       // one partition first
        // All keys equal: the order of the indices is the one the partition leaves.
        {{5, 5, 5, 5, 5, 5, 5, 5}, {6, 4, 7, 1, 5, 2, 3, 8}},
    };
    for (const Case& c : cases) {
        std::vector<int> indx(c.arr.size(), 0);
        Sort_Index_Real(c.arr, int(c.arr.size()), indx);
        EXPECT_EQ(indx, c.expected);
        EXPECT_FALSE(Numerics_Error);
        // The float keys are whole numbers, so the integer copy has the same order and the same
        // ties, and both routines must return the same index.
        std::vector<int> ikeys(c.arr.begin(), c.arr.end());
        std::vector<int> iindx(c.arr.size(), 0);
        Sort_Index_Integer(ikeys, int(ikeys.size()), iindx);
        EXPECT_EQ(iindx, c.expected);
    }
}

TEST_F(SortingTest, IndexSortClearsErrorAndLeavesIndexAloneForEmptyInput) {
    // The error is set beforehand to show that even a call with nothing to sort resets the state,
    // so the flag read afterwards belongs to that call.
    Set_Numerics_Error("earlier failure");
    std::vector<int> indx{42, 43};
    Sort_Index_Real(std::vector<float>{1, 2}, 0, indx);
    EXPECT_EQ(indx, (std::vector<int>{42, 43}));
    EXPECT_FALSE(Numerics_Error);
    EXPECT_TRUE(Numerics_Error_Message.empty());
    Set_Numerics_Error("earlier failure");
    Sort_Index_Integer(std::vector<int>{}, -3, indx);
    EXPECT_FALSE(Numerics_Error);
}

TEST_F(SortingTest, IndexSortOrdersRandomAndStructuredData) {
    std::mt19937 gen(2024);
    // 6, 7, 8 and 9 lie on either side of the length at which partitioning begins.
    for (int n : {2, 6, 7, 8, 9, 15, 64, 100, 1000, 5000}) {
        std::vector<float> r(static_cast<std::size_t>(n));
        for (float& v : r) v = std::uniform_real_distribution<float>(-100, 100)(gen);
        std::vector<int> k(static_cast<std::size_t>(n));
        for (int& v : k) v = int(gen() % 10);  // many ties
        std::vector<int> desc(static_cast<std::size_t>(n));
        // Filling through reverse iterators stores n - 1 down to 0, a strictly descending array.
        std::iota(desc.rbegin(), desc.rend(), 0);
        for (const std::vector<int>* keys : {&k, &desc}) {
            std::vector<int> indx(static_cast<std::size_t>(n));
            Sort_Index_Integer(*keys, n, indx);
            expect_orders(*keys, indx);
            EXPECT_FALSE(Numerics_Error);
        }
        std::vector<int> indx(static_cast<std::size_t>(n));
        Sort_Index_Real(r, n, indx);
        expect_orders(r, indx);
    }
}

TEST_F(SortingTest, IndexSortSortsOnlyTheLeadingKeysAndStaysInsideTheArrays) {
    const std::vector<float> arr{9, 8, 7, 1, 2, 3};
    std::vector<int> indx(6, 0);
    Sort_Index_Real(arr, 3, indx);
    // Only the keys 9, 8, 7 are ranked, and the last three index entries keep their zeros although
    // smaller keys follow in arr.
    EXPECT_EQ(indx, (std::vector<int>{3, 2, 1, 0, 0, 0}));
    std::vector<int> short_indx(2, 0);
    Sort_Index_Real(arr, 6, short_indx);  // n bounded by the index array
    EXPECT_EQ(short_indx, (std::vector<int>{2, 1}));
}

// The order of equal keys is the partitions' own (not a stable one) and the listings that
// sort reflections by two-theta depend on it: with the partitions' scan stops gathered in
// blocks, the order must stay the book's exactly, also where a block is cut short.
TEST_F(SortingTest, IndexSortKeepsTheBookOrderOfTiesOnLargeArrays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 gen(68);
    // From 8 on every array goes through at least one partition; shorter ones would test insertion
    // alone.
    for (int n : {8, 9, 20, 130, 255, 256, 257, 300, 1000, 4099, 30000}) {
        for (int kind = 0; kind < 5; ++kind) {
            std::vector<float> arr(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                const unsigned r = unsigned(gen());
                switch (kind) {
                    case 0: arr[std::size_t(k)] = float(r % 1000003) * 0.001f; break;  // few ties
                    case 1: arr[std::size_t(k)] = float(r % unsigned(n / 8 + 1)); break;  // ~8 per value
                    case 2: arr[std::size_t(k)] = float(r % 3); break;                  // long runs
                    // -0.0 and 0.0 compare equal, so they count as ties here; a sort on the bit
                    // patterns would separate them and break the expected order.
                    case 3: arr[std::size_t(k)] = (r % 4 == 0) ? -0.0f : 0.0f; break;   // zeros of both signs
                    default: arr[std::size_t(k)] = (r % 7 == 0) ? nan : float(r % 50);  // unordered keys
                }
            }
            if (kind == 2 && n % 2 == 1) std::sort(arr.begin(), arr.end());  // already ordered runs
            std::vector<int> indx(arr.size());
            Sort_Index_Real(arr, n, indx);
            EXPECT_EQ(indx, book_index_sort(arr)) << "n " << n << " kind " << kind;
            std::vector<int> keys(arr.size());
            // Converting NaN to int is undefined, so a fixed key takes its place. Truncation also
            // turns the first kind, thousandths up to about 1000, into whole numbers with many
            // ties on the longer arrays.
            for (std::size_t k = 0; k < arr.size(); ++k) keys[k] = std::isnan(arr[k]) ? 7 : int(arr[k]);
            Sort_Index_Integer(keys, n, indx);
            EXPECT_EQ(indx, book_index_sort(keys)) << "n " << n << " kind " << kind;
        }
    }
}

TEST_F(SortingTest, IndexSortWithNaNKeysStaysAPermutation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 gen(5);
    std::vector<float> arr(200);
    for (float& v : arr) v = (gen() % 5 == 0) ? nan : float(gen() % 100);
    std::vector<int> indx(arr.size());
    Sort_Index_Real(arr, int(arr.size()), indx);
    // No order is defined with NaN among the keys, so all that is required here is that every
    // position appears once.
    EXPECT_TRUE(is_permutation_of_1_to_n(indx));
}

TEST(TextPartition, TableOfCases) {
    struct Case { std::vector<std::string> in, out; int marker; };
    // The marker is the 1-based start of the second part: entries before it are no greater than
    // the original first text, and entries from it on are no less. For d a c b e the parts are b a
    // c and d e, so the marker is 4. With a single text the second part is empty and the marker is
    // one past the end.
    const Case cases[] = {
        {{"x"}, {"x"}, 2},
        {{"b", "a"}, {"a", "b"}, 2},
        {{"a", "b"}, {"a", "b"}, 2},
        {{"c", "c", "c"}, {"c", "c", "c"}, 3},
        {{"d", "a", "c", "b", "e"}, {"b", "a", "c", "d", "e"}, 4},
        {{"a", "B"}, {"B", "a"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> a = c.in;
        int marker = 0;
        Partition_Text_Array(a, marker);
        EXPECT_EQ(a, c.out);
        EXPECT_EQ(marker, c.marker);
    }
    std::vector<std::string> none;
    int marker = 0;
    Partition_Text_Array(none, marker);
    EXPECT_EQ(marker, 1);
}

TEST(TextSort, CharacterCodeOrderAndRandomCrossCheck) {
    std::vector<std::string> fruit{"pear", "Apple", "apple", "fig"};
    Sort_Text_Array(fruit);
    EXPECT_EQ(fruit, (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));

    // Texts compare as blank-padded: a byte below the blank sorts before the end of the text.
    EXPECT_TRUE(Text_Less("ab\x01", "ab"));
    EXPECT_FALSE(Text_Less("ab", "ab  "));
    // As a signed char, 0xe9 would be negative and sort before the blank used for padding.
    EXPECT_TRUE(Text_Less("ab", "ab\xe9"));  // bytes compare unsigned

    std::mt19937 gen(3);
    for (int n : {0, 1, 2, 3, 10, 257, 2000}) {
        std::vector<std::string> a(static_cast<std::size_t>(n));
        for (std::string& s : a) {
            // Lengths of 0 to 3 from an alphabet that includes the blank produce texts such as "a"
            // and "a ", which differ in length but compare equal.
            s.resize(gen() % 4);
            for (char& ch : s) ch = "aAbB z"[gen() % 6];
        }
        std::vector<std::string> expected = a;
        std::sort(expected.begin(), expected.end(), Text_Less);
        Sort_Text_Array(a);
        // Texts that are equal after padding may come out in either order, so each pair is tested
        // for neither being less than the other instead of for identity.
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_FALSE(Text_Less(a[i], expected[i]) || Text_Less(expected[i], a[i])) << i;
    }
    // An already sorted array: the worst case of a first-element pivot.
    std::vector<std::string> sorted(3000);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        sorted[i] = std::to_string(i);
        // Zero padding to eight characters makes character order agree with numeric order; without
        // it "10" would sort before "2".
        sorted[i].insert(0, 8 - sorted[i].size(), '0');
    }
    std::vector<std::string> copy = sorted;
    Sort_Text_Array(copy);
    EXPECT_EQ(copy, sorted);
}

TEST(CountingSort, TableOfCases) {
    struct Case { std::vector<int> keys; int n; std::vector<int> in, out; };
    // The input lists 1-based positions into the keys, and the output holds the same positions
    // ordered by key. In the second row positions 4, 1, 2 have keys 10, 30, 10, so the result is
    // 4, 2, 1: the tie between 4 and 2 keeps the input order, not the numerical one.
    const Case cases[] = {
        {{30, 10, 20, 10}, 4, {1, 2, 3, 4}, {2, 4, 3, 1}},
        {{30, 10, 20, 10}, 3, {4, 1, 2, -7}, {4, 2, 1, -7}},  // out(4) untouched
        {{30, 10, 20, 10}, 0, {1, 2, 3, 4}, {-7, -7, -7, -7}},
        {{-5, 5}, 2, {2, 1}, {1, 2}},
        // Keys spread beyond a count table: sorted all the same (INT_MIN and INT_MAX were left
        // unsorted, 0 and 2e9 asked for a table of 8 GB), equal keys in their order.
        {{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}, 2, {2, 1}, {1, 2}},
        {{2000000000, 0, 7, 0}, 4, {1, 2, 3, 4}, {2, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        // -7 is not a valid position, so any entry the routine leaves alone can be recognised.
        std::vector<int> out(c.out.size(), -7);
        Clear_Numerics_Error();
        Sort_Index_Counting(c.keys, c.n, c.in, out);
        EXPECT_EQ(out, c.out);
        EXPECT_FALSE(Numerics_Error) << Numerics_Error_Message;
    }
    // A position outside the keys: out unchanged, and the error says so.
    std::vector<int> out(2, -7);
    Clear_Numerics_Error();
    Sort_Index_Counting(std::vector<int>{1, 2}, 2, std::vector<int>{1, 3}, out);
    EXPECT_EQ(out, (std::vector<int>{-7, -7}));
    EXPECT_TRUE(Numerics_Error);
}

TEST(CountingSort, MatchesStableSortOnRandomData) {
    std::mt19937 gen(9);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<int> keys(1 + gen() % 200);
        for (int& k : keys) k = int(gen() % 41) - 20;
        // The list of positions may be empty, longer than the key array, and contain the same
        // position several times.
        std::vector<int> in(gen() % 300);
        for (int& p : in) p = 1 + int(gen() % keys.size());
        std::vector<int> expected = in;
        // Only a stable sort can serve as reference, because 41 possible key values give many ties
        // and their input order must survive.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return keys[std::size_t(a - 1)] < keys[std::size_t(b - 1)]; });
        std::vector<int> out(in.size());
        Sort_Index_Counting(keys, int(in.size()), in, out);
        EXPECT_EQ(out, expected);
    }
}

TEST(Exchanges, ScalarsVectorsMatrices) {
    int i1 = 1, i2 = 2;
    Swap_Integer_Values(i1, i2);
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(i2, 1);
    LTMD::Complex_sp c1{1, 2}, c2{3, 4};
    Swap_Complex_Values(c1, c2);
    EXPECT_EQ(c1, LTMD::Complex_sp(3, 4));
    float r1 = 1, r2 = 2;
    Masked_Swap_Real_Values(r1, r2, false);
    EXPECT_EQ(r1, 1.0f);
    Masked_Swap_Real_Values(r1, r2, true);
    EXPECT_EQ(r1, 2.0f);

    std::vector<float> a{1, 2, 3}, b{4, 5, 6};
    Masked_Swap_Real_Vectors(a, b, {true, false, true});
    EXPECT_EQ(a, (std::vector<float>{4, 2, 6}));
    EXPECT_EQ(b, (std::vector<float>{1, 5, 3}));
    Swap_Real_Vectors(a, b);
    EXPECT_EQ(a, (std::vector<float>{1, 5, 3}));
    EXPECT_EQ(b, (std::vector<float>{4, 2, 6}));
    std::vector<int> ia{1, 2, 3}, ib{7, 8};
    Swap_Integer_Vectors(ia, ib);  // only the common leading part
    EXPECT_EQ(ia, (std::vector<int>{7, 8, 3}));
    EXPECT_EQ(ib, (std::vector<int>{1, 2}));

    LTMD::Matrix<float> m1{{1, 2}, {3, 4}}, m2{{5, 6}, {7, 8}};
    LTMD::Matrix<bool> mask{{true, false}, {false, true}};
    // Only the diagonal is masked, so 1 and 5 change places, and 4 and 8. The expected data also
    // shows that elements are stored row by row.
    Masked_Swap_Real_Matrices(m1, m2, mask);
    EXPECT_EQ(m1.data, (std::vector<float>{5, 2, 3, 8}));
    EXPECT_EQ(m2.data, (std::vector<float>{1, 6, 7, 4}));
    // A 1 x 3 and a 2 x 1 matrix share only their first element, so just 1 and 4 are exchanged and
    // both shapes stay as they were.
    LTMD::Matrix<int> n1{{1, 2, 3}}, n2{{4}, {5}};
    Swap_Integer_Matrices(n1, n2);
    EXPECT_EQ(n1.data, (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(n2.data, (std::vector<int>{1, 5}));
    LTMD::Matrix<LTMD::Complex_sp> z1(1, 1, {1, 1}), z2(1, 1, {2, 2});
    Swap_Complex_Matrices(z1, z2);
    EXPECT_EQ(z1(0, 0), LTMD::Complex_sp(2, 2));
}
