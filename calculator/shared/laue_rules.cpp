// The Laue-class and reflection-condition tables: literal texts, assigned whole on every call.
#include "calculator/shared/laue_rules.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"

namespace Calculator {

// Fills two text tables in the shared calculator state and tells a listing where to break the
// second one into groups. Both fill functions replace the whole table, so a repeated call restores
// these texts and adds no duplicates. The tables are positional, and the group test relies on the
// order of the rules, so moving an entry changes what its number means. The fourteen Laue entries
// cover eleven classes: -3 appears twice and -3m three times, because the axis setting is part of
// the entry.
void DEF_LAUE_CLASS() {
    // Crystal system from column 1, Laue class from column 27 (26 for the triclinic -1).
    Shared_State().LAUE_CLASS = {
        "triclinic                -1",
        "monoclinic                2/m",
        "orthorhombic              mmm",
        "tetragonal                4/m",
        "tetragonal                4/mmm",
        "trigonal                  -3 (rhomb. axes)",
        "trigonal                  -3 (hex. axes)",
        "trigonal                  -3m (rhomb. axes)",
        "trigonal                  -3m1 (hex. axes)",
        "trigonal                  -31m (hex. axes)",
        "hexagonal                 6/m (hex. axes)",
        "hexagonal                 6/mmm (hex. axes)",
        "cubic                     m3",
        "cubic                     m3m",
    };
}

// The two halves must stay in the same order, since a rule and its complement are paired by
// position alone. Rule r is at index r - 1 and its complement at index r + 32: rule 16, the A
// centring, is at index 15, and its "k+l=2n" at index 48. A rule added to one half only would
// shift every later pairing.
void DEF_HKL_RULE() {
    // Zone, violating condition, then the element that causes it: one column per axis a, b, c
    // for screw axes and glide planes, the centring letter for the hkl rules 16 to 20.
    Shared_State().HKL_RULE = {
        "  h00     h=2n+1  21 .  .",
        "  0k0     k=2n+1  . 21  .",
        "  00l     l=2n+1  .  . 21",
        "  0kl     k=2n+1  b  .  .",
        "  0kl     l=2n+1  c  .  .",
        "  0kl   k+l=2n+1  n  .  .",
        "  h0l     h=2n+1  .  a  .",
        "  h0l     l=2n+1  .  c  .",
        "  h0l   h+l=2n+1  .  n  .",
        "  hk0     h=2n+1  .  .  a",
        "  hk0     k=2n+1  .  .  b",
        "  hk0   h+k=2n+1  .  .  n",
        "  hhl     h+l=2n+1  .  .",
        "  hkk     k+h=2n+1  .  .",
        "  hkh     h+k=2n+1  .  .",
        "  hkl   k+l=2n+1  A",
        "  hkl   h+l=2n+1  B",
        "  hkl   h+k=2n+1  C",
        "  hkl not all odd/even F",
        "  hkl h+k+l=2n+1  I",
        "  h00     h=4n+1 41 .  .",
        "  0k0     k=4n+1 .  41 .",
        "  00l     l=4n+1 .  . 41",
        "  0kl   k+l=4n+1 d  .  .",
        "  h0l   h+l=4n+1 .  d  .",
        "  hk0   h+k=4n+1 .  .  d",
        "  h-hl, h0l, 0kl    l=2n+1",
        "  hkl    h=2n+1",
        "  hkl    k=2n+1",
        "  hkl    l=2n+1",
        "  hkl    h=2n+1 and k=2n+1",
        "  hkl    h=2n+1 and l=2n+1",
        "  hkl    k=2n+1 and l=2n+1",
        // The complementary conditions, rule n + 33.
        "  h00     h=2n",
        "  0k0     k=2n",
        "  00l     l=2n",
        "  0kl     k=2n",
        "  0kl     l=2n",
        "  0kl   k+l=2n",
        "  h0l     h=2n",
        "  h0l     l=2n",
        "  h0l   h+l=2n",
        "  hk0     h=2n",
        "  hk0     k=2n",
        "  hk0   h+k=2n",
        "  hhl     h+l=2n",
        "  hkk     k+h=2n",
        "  hkh     h+k=2n",
        "  hkl   k+l=2n",
        "  hkl   h+l=2n",
        "  hkl   h+k=2n",
        "  hkl all odd/even",
        "  hkl h+k+l=2n",
        "  h00     h/=4n+1",
        "  0k0     k/=4n+1",
        "  00l     l/=4n+1",
        "  0kl   k+l/=4n+1",
        "  h0l   h+l/=4n+1",
        "  hk0   h+k/=4n+1",
        "  h-hl, h0l, 0kl    l=2n",
        "  hkl    h=2n",
        "  hkl    k=2n",
        "  hkl    l=2n",
        "  hkl    h=2n and k=2n",
        "  hkl    h=2n and l=2n",
        "  hkl    k=2n and l=2n",
    };
}

// Takes the rule number counted from 1, not the table index: rule 3 is the 00l entry at index 2.
// Rule 27 forms a group by itself. Rule 33, which closes the first half, gives false, as do zero,
// negative numbers and the numbers of the complements. The cases are literal, so inserting or
// reordering rules means renumbering them here.
bool Hkl_Rule_Group_Ends(int rule) {
    switch (rule) {
        case 3: case 6: case 9: case 12: case 15: case 20: case 23: case 26: case 27: case 30: return true;
        default: return false;
    }
}

}  // namespace Calculator
