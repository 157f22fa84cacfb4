/*
 * Sorts a reflection h k l by a numbered condition, then decides whether the signed rule marks it.
 * Reflection_Condition_Class works out the zones first, and its switch on |rule| pairs one with a
 * parity or multiple-of-4 test. The class it returns goes to Reflection_Condition_Marked with the
 * same signed rule, because for rules 31 to 33 the sign has already been used in choosing the
 * test.
 */
#include "calculator/analysis/condition_tests.hpp"

#include <cstdlib>

#include "calculator/shared/text_utilities.hpp"

namespace Calculator {

namespace {

bool Odd(int n) { return !MULTIPLE(n, 2); }
bool Not_4n(int n) { return !MULTIPLE(n, 4); }
// Sums of indices are tested without forming them in int, so that no index overflows.
bool Odd_Sum(int a, int b) { return Odd(a) != Odd(b); }
bool Odd_Sum(int a, int b, int c) { return Odd_Sum(a, b) != Odd(c); }
// Widening a makes the whole sum long long. A negative sum leaves a negative remainder (-6 % 4 is
// -2), so only the comparison with 0 is reliable.
bool Not_4n_Sum(int a, int b) { return (static_cast<long long>(a) + b) % 4 != 0; }

Condition_Class Classed(bool in_zone, bool violating) {
    // The zone decides first: the violating flag is computed for every reflection but means
    // nothing outside the zone.
    if (!in_zone) return Condition_Class::Outside;
    return violating ? Condition_Class::Violating : Condition_Class::Obeying;
}

// The pair test of rules 31 to 33: both indices odd (positive rule) or both even (negative)
// obey.
Condition_Class Pair_Class(int rule, int a, int b) {
    // A mixed pair such as 1 2 violates under either sign; 0 counts as even.
    const bool obeys = rule > 0 ? (Odd(a) && Odd(b)) : (!Odd(a) && !Odd(b));
    return obeys ? Condition_Class::Obeying : Condition_Class::Violating;
}

}  // namespace

Condition_Class Reflection_Condition_Class(int rule, int h, int k, int l, Condition_Zones zones) {
    // Widened before the absolute value, since that of the lowest int does not fit in an int.
    const long long r = std::llabs(static_cast<long long>(rule));
    // Zones: the axial rows without their origin, the zonal planes with both free indices
    // non-zero, the diagonal planes with the third index non-zero.
    const bool row_h = h != 0 && k == 0 && l == 0;
    const bool row_k = h == 0 && k != 0 && l == 0;
    const bool row_l = h == 0 && k == 0 && l != 0;
    // Whole zones: each plane with its axial rows, and every reflection but the origin for a
    // centring.
    const bool whole = zones == Condition_Zones::Whole;
    const bool origin = h == 0 && k == 0 && l == 0;
    // For 0 3 0, rule 4 gives Outside in a Search but Violating with Whole.
    const bool zone_0kl = whole ? h == 0 && !origin : h == 0 && k != 0 && l != 0;
    const bool zone_h0l = whole ? k == 0 && !origin : h != 0 && k == 0 && l != 0;
    const bool zone_hk0 = whole ? l == 0 && !origin : h != 0 && k != 0 && l == 0;
    const bool zone_hkl = whole ? !origin : h != 0 && k != 0 && l != 0;
    // In a Search the third index stays free: 0 1 2 belongs to pair_kl but not to zone_hkl.
    const bool pair_kl = whole ? !origin : k != 0 && l != 0;
    const bool pair_hl = whole ? !origin : h != 0 && l != 0;
    const bool pair_hk = whole ? !origin : h != 0 && k != 0;
    switch (r) {
        case 1: return Classed(row_h, Odd(h));
        case 2: return Classed(row_k, Odd(k));
        case 3: return Classed(row_l, Odd(l));
        case 4: return Classed(zone_0kl, Odd(k));
        case 5: return Classed(zone_0kl, Odd(l));
        case 6: return Classed(zone_0kl, Odd_Sum(k, l));
        case 7: return Classed(zone_h0l, Odd(h));
        case 8: return Classed(zone_h0l, Odd(l));
        case 9: return Classed(zone_h0l, Odd_Sum(h, l));
        case 10: return Classed(zone_hk0, Odd(h));
        case 11: return Classed(zone_hk0, Odd(k));
        case 12: return Classed(zone_hk0, Odd_Sum(h, k));
        // The row 0 0 l also passes h == k, so 0 0 3 is Violating here.
        case 13: return Classed(h == k && l != 0, Odd_Sum(h, l));
        case 14: return Classed(k == l && h != 0, Odd_Sum(h, k));
        case 15: return Classed(h == l && k != 0, Odd_Sum(h, k));
        case 16: return Classed(pair_kl, Odd_Sum(k, l));
        case 17: return Classed(pair_hl, Odd_Sum(h, l));
        case 18: return Classed(pair_hk, Odd_Sum(h, k));
        case 19: {
            const bool all_odd = Odd(h) && Odd(k) && Odd(l);
            const bool all_even = !Odd(h) && !Odd(k) && !Odd(l);
            return Classed(zone_hkl, !all_odd && !all_even);
        }
        case 20: return Classed(zone_hkl, Odd_Sum(h, k, l));
        case 21: return Classed(row_h, Not_4n(h));
        case 22: return Classed(row_k, Not_4n(k));
        case 23: return Classed(row_l, Not_4n(l));
        case 24: return Classed(zone_0kl, Not_4n_Sum(k, l));
        case 25: return Classed(zone_h0l, Not_4n_Sum(h, l));
        case 26: return Classed(zone_hk0, Not_4n_Sum(h, k));
        // Negating h as long long keeps the lowest int from overflowing.
        case 27: return Classed(h == 0 || k == 0 || static_cast<long long>(k) == -static_cast<long long>(h), Odd(l));
        case 28: return Classed(true, Odd(h));
        case 29: return Classed(true, Odd(k));
        case 30: return Classed(true, Odd(l));
        // Takes the signed rule, not r: the sign selects the odd or the even test.
        case 31: return Pair_Class(rule, h, k);
        case 32: return Pair_Class(rule, h, l);
        case 33: return Pair_Class(rule, k, l);
        default: return Condition_Class::Outside;
    }
}

bool Reflection_Condition_Marked(int rule, Condition_Class kind) {
    const long long r = std::llabs(static_cast<long long>(rule));
    if (r < 1 || r > 33 || kind == Condition_Class::Outside) return false;
    if (r >= 31) return kind == Condition_Class::Obeying;
    // Rule 1 marks 3 0 0 and rule -1 marks 4 0 0.
    return rule > 0 ? kind == Condition_Class::Violating : kind == Condition_Class::Obeying;
}

}  // namespace Calculator
