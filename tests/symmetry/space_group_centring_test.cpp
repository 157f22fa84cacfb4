// The lattice-centring unit: letters and index, centring vectors as fractions and in twelfths,
// the letter a set of vectors names, and translations in twelfths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/symmetry/space_group_centring.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

TEST(Centring, LettersIndicesAndVectorsAgree) {
    struct Case {
        char letter;
        int index, conventional;
        int points;  // lattice points, 0,0,0 included (International Tables A, Table 1.2.1)
    };
    const Case cases[] = {{'P', 1, 1, 1}, {'A', 2, 2, 2}, {'B', 3, 3, 2}, {'C', 4, 4, 2}, {'I', 5, 5, 2},
                          {'R', 6, 6, 3}, {'F', 7, 7, 4}, {'Z', 8, 0, 1}, {'p', 0, 0, 1}, {'Q', 0, 0, 1},
                          {' ', 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        EXPECT_EQ(Lattice_Index_Of_Letter(c.letter), c.index);
        EXPECT_EQ(Conventional_Lattice_Index(c.letter), c.conventional);
        if (c.index > 0) {
            EXPECT_EQ(Lattice_Letter_Of_Index(c.index), c.letter);
        }
        const auto vectors = Centring_Vectors_Of(c.letter);
        const auto twelfths = Centring_Twelfths_Of(c.letter);
        ASSERT_EQ(int(vectors.size()) + 1, c.points);
        ASSERT_EQ(vectors.size(), twelfths.size());
        for (std::size_t k = 0; k < vectors.size(); ++k) {
            // Each vector is its twelfths over 12, and a lattice translation: twice it (thrice
            // for R) is an integer vector.
            EXPECT_EQ(To_Twelfths(vectors[k]), twelfths[k]);
            const int order = c.letter == 'R' ? 3 : 2;
            for (float x : vectors[k]) EXPECT_NEAR(order * x, std::round(order * x), 1e-6f);
            EXPECT_TRUE(Is_Centring_Twelfths(c.letter, twelfths[k]));
        }
        EXPECT_FALSE(Is_Centring_Twelfths(c.letter, {0, 0, 0}));
    }
    EXPECT_EQ(Lattice_Letter_Of_Index(0), ' ');
    EXPECT_EQ(Lattice_Letter_Of_Index(9), ' ');
}

// The centring texts of the record name their lattice letter and list exactly the letter's
// centring vectors (in any order), read back from the fractions the texts write.
TEST(Centring, TextsListTheCentringVectors) {
    ASSERT_EQ(Centring_Texts.size(), 9u);
    EXPECT_TRUE(Centring_Texts[0].empty());
    for (int index = 1; index <= 7; ++index) {
        const char letter = Lattice_Letter_Of_Index(index);
        const std::string text(Centring_Texts[std::size_t(index)]);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.substr(0, 4), std::string("  ") + letter + ":");
        // The triplets after "000", separated by ";": "0" or "p/q" per component.
        std::vector<Twelfths> listed;
        std::size_t at = text.find("000");
        ASSERT_NE(at, std::string::npos);
        for (at = text.find(';', at); at != std::string::npos; at = text.find(';', at + 1)) {
            const std::size_t end = std::min(text.find(';', at + 1), text.find('}', at + 1));
            std::string part = text.substr(at + 1, end - at - 1);
            Twelfths t{};
            std::size_t p = 0;
            for (int c = 0; c < 3; ++c) {
                p = part.find_first_not_of(' ', p);
                ASSERT_NE(p, std::string::npos);
                const std::size_t q = part.find(' ', p);
                const std::string number = part.substr(p, q == std::string::npos ? std::string::npos : q - p);
                const std::size_t bar = number.find('/');
                t[std::size_t(c)] = bar == std::string::npos
                                        ? 12 * std::stoi(number)
                                        : 12 * std::stoi(number.substr(0, bar)) / std::stoi(number.substr(bar + 1));
                p = q;
            }
            listed.push_back(t);
        }
        const auto expected = Centring_Twelfths_Of(letter);
        EXPECT_EQ(listed.size(), expected.size());
        for (const Twelfths& t : expected) EXPECT_NE(std::find(listed.begin(), listed.end(), t), listed.end());
    }
    EXPECT_EQ(Centring_Texts[8].substr(0, 4), "  Z:");
}

TEST(Centring, MarksNameTheLattice) {
    struct Case {
        std::vector<Twelfths> seen;
        char letter;
        bool unknown;
    };
    const std::vector<Case> cases = {
        {{}, 'P', false},
        {{{0, 6, 6}}, 'A', false},
        {{{6, 6, 0}, {6, 0, 6}}, 'F', false},        // two of A, B, C make F
        {{{6, 6, 0}, {6, 6, 6}}, 'I', false},        // a later mark overrides
        {{{6, 6, 6}, {8, 4, 4}}, 'R', false},
        {{{4, 8, 8}}, 'R', false},
        {{{3, 3, 3}, {0, 6, 6}}, 'A', true},
        {{{0, -6, 6}}, 'P', true},                   // not reduced: no standard vector
    };
    for (const Case& c : cases) {
        Centring_Marks marks;
        for (const Twelfths& t : c.seen) marks.Mark(t);
        EXPECT_EQ(marks.Letter(), c.letter) << c.seen.size();
        EXPECT_EQ(marks.Unknown, c.unknown) << c.seen.size();
    }
}

TEST(Centring, TwelfthsArithmetic) {
    EXPECT_EQ(Modulo_12(-1), 11);
    EXPECT_EQ(Modulo_12(25), 1);
    EXPECT_EQ(Nearest_Twelfths(1.0f / 24.0f), 1);    // halves away from zero
    EXPECT_EQ(Nearest_Twelfths(-1.0f / 24.0f), -1);
    EXPECT_EQ(Nearest_Twelfths(std::nanf("")), 0);
    EXPECT_EQ(Reduced_Twelfths(Vec3<float>{-0.25f, 1.5f, 0.0f}), (Twelfths{9, 6, 0}));
    // Coset representatives modulo F: (6,0,0) and (0,6,0) are one coset, (0,0,0) another.
    EXPECT_EQ(Smallest_Centring_Representative('F', {6, 0, 0}), Smallest_Centring_Representative('F', {0, 6, 0}));
    EXPECT_NE(Smallest_Centring_Representative('F', {6, 0, 0}), Smallest_Centring_Representative('F', {0, 0, 0}));
    EXPECT_EQ(Smallest_Centring_Representative('P', {13, -1, 0}), (Twelfths{1, 11, 0}));
}

}  // namespace
