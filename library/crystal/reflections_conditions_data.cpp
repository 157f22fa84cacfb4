// Texts of the reflection conditions: integral conditions of centred lattices (1-6), zonal
// conditions of glide planes (7-39) and serial conditions of screw axes (40-58), after the
// tables of reflection conditions of International Tables Vol. A, section 2.2.13.
#include "library/crystal/reflections_conditions.hpp"

#include <mutex>
#include <string_view>

#include "library/maths/shared_table.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

// Position is meaning here: element i is condition i+1, so the 41 axis along [100], h=4n, stands
// at element 41 and is condition 42. Inserting, removing or reordering a line renumbers every
// condition after it. Some lines are equal on purpose of numbering alone: conditions 25 and 28, 26
// and 32, 27 and 36 share their text, so a text does not identify its number and the repeats
// cannot be merged. One line too many fails to compile, but one too few compiles and leaves the
// last condition empty.
constexpr std::array<std::string_view, Num_Reflection_Conditions> Texts = {
    "(h k l)    h+k=2n : xy0 centred face (C)",
    "(h k l)    k+l=2n : 0yz centred face (A)",
    "(h k l)    h+l=2n : x0z centred face (B)",
    "(h k l)  h+k+l=2n : body centred (I)",
    "(h k l)  h,k,l same parity: all-face centred (F)",
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)",
};

}  // namespace

namespace {
// Serialises the loads; a load writes only the texts that differ, so it may run while other
// threads read complete texts.
LTMD_Shared_Table::Table_Guard Guard;
}  // namespace

// Restores any text that was changed since the last load, because it compares the whole table and
// does not look at the flag first.
void Load_Reflection_Condition_Texts() {
    // Held until return, so the comparisons, the writes and the flag form one step for other
    // loaders. The mutex is not recursive: nothing called from here may load the texts again.
    const std::lock_guard<std::mutex> hold(Guard.lock);
    // A plain assignment would rewrite equal strings too, and a thread reading one at that moment
    // would race with the write. Both arrays take their size from Num_Reflection_Conditions, so
    // one index serves both.
    for (std::size_t i = 0; i < Texts.size(); ++i) LTMD_Shared_Table::Set_If_Different(Reflection_Condition_Texts[i], Texts[i]);
    // Raised only after the last text is in place; the release order makes those writes visible to
    // a thread that reads the flag with acquire order. If a write throws, the flag is not raised
    // by this call.
    Guard.filled.store(true, std::memory_order_release);
}

// Two threads may both find the texts missing and both call the load; the mutex runs them in turn,
// and the second finds every text equal and writes none.
void Load_Reflection_Condition_Texts_When_Needed() {
    // The order of the tests matters: the first string is read only once the flag is up, so it is
    // not read during the first fill. The second test reloads after the public array has been
    // emptied, but it looks at condition 1 alone; a blank in another element goes unnoticed.
    if (!LTMD_Shared_Table::Is_Filled(Guard) || Reflection_Condition_Texts[0].empty()) Load_Reflection_Condition_Texts();
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
