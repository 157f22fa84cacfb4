// The fraction table read back through the library's coefficient reader, and the accented
// letters with their TeX and HTML forms derived from the accent mark.
#include "calculator/shared/fractions_accents.hpp"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_parsers.hpp"

namespace {

using namespace Calculator;

// Each entry's text is split at its slash into p and q, and everything else is checked against
// that pair: the negative text, both float values and what Read_Coefficient makes of both texts.
// The table is thus tested against itself and the reader, with few values written out.
TEST(CalculatorFractions, TextsReadBackToTheirValues) {
    DEF_FRACTIONS();
    DEF_FRACTIONS();  // a second call leaves the same table
    std::set<std::string> seen;
    // Starting both at 0 lets the first entry, 1/2, pass the ordering check without a special
    // case, as 2 > 0.
    int previous_q = 0, previous_p = 0;
    for (int i = 0; i < Ratio_Count; ++i) {
        const std::string& text = Shared_State().RATIO_STRING_POS[i];
        SCOPED_TRACE(text);
        EXPECT_LE(text.size(), 12u);
        EXPECT_EQ(text.find(' '), std::string::npos);
        EXPECT_TRUE(seen.insert(text).second);
        const std::size_t slash = text.find('/');
        // A fatal check, because the two substr calls below need a real slash position to split
        // numerator from denominator.
        ASSERT_NE(slash, std::string::npos);
        const int p = std::stoi(text.substr(0, slash)), q = std::stoi(text.substr(slash + 1));
        EXPECT_EQ(std::gcd(p, q), 1);
        // Ordered by denominator, then numerator; halves to ninths, none whole, all below 2.
        EXPECT_TRUE(q > previous_q || (q == previous_q && p > previous_p));
        EXPECT_LE(q, 9);
        EXPECT_NE(p, q);
        EXPECT_LT(p, 2 * q);
        previous_q = q;
        previous_p = p;

        EXPECT_EQ(Shared_State().RATIO_STRING_NEG[i], "-" + text);
        // The quotient is formed in double and then narrowed to float, and the comparison is
        // exact. A table filled with differently rounded values would fail here even when the
        // error is one last digit.
        EXPECT_EQ(Shared_State().RATIO_REAL_POS[i], static_cast<float>(double(p) / double(q)));
        EXPECT_EQ(Shared_State().RATIO_REAL_NEG[i], -Shared_State().RATIO_REAL_POS[i]);
        // No ratio is zero, so a reader that left this variable untouched would fail the first
        // comparison. In the second read the positive value is still in it, which cannot equal the
        // negative one expected.
        float read = 0.0f;
        LTMD_Text_Utilities::Read_Coefficient(text, read);
        EXPECT_EQ(read, Shared_State().RATIO_REAL_POS[i]);
        LTMD_Text_Utilities::Read_Coefficient(Shared_State().RATIO_STRING_NEG[i], read);
        EXPECT_EQ(read, Shared_State().RATIO_REAL_NEG[i]);
    }
    EXPECT_EQ(Shared_State().RATIO_STRING_POS[0], "1/2");
    EXPECT_EQ(Shared_State().RATIO_REAL_POS[1], 0.33333334f);
    EXPECT_EQ(Shared_State().RATIO_REAL_NEG[1], -0.33333334f);
    EXPECT_EQ(Shared_State().RATIO_STRING_POS[34], "10/9");
    EXPECT_EQ(Shared_State().RATIO_STRING_NEG[34], "-10/9");
    EXPECT_EQ(Shared_State().RATIO_REAL_POS[34], 1.1111112f);
    // Denominators 2 to 9 hold 1, 4, 3, 5, 3, 7, 5, 7 fractions.
    std::map<int, int> per_denominator;
    // The counts are fixed expectations, not every possible fraction: 9 has twelve coprime
    // numerators below 18, yet the table holds seven of them. They add up to 35, which makes index
    // 34 above the last entry.
    for (const auto& text : Shared_State().RATIO_STRING_POS) ++per_denominator[std::stoi(text.substr(text.find('/') + 1))];
    const std::map<int, int> expected = {{2, 1}, {3, 4}, {4, 3}, {5, 5}, {6, 3}, {7, 7}, {8, 5}, {9, 7}};
    EXPECT_EQ(per_denominator, expected);
}

TEST(CalculatorAccents, LettersAndTheirForms) {
    DEF_ACCENTS();
    // The repeated call must refill the same rows. If it appended instead, the count checked next
    // would be 28.
    DEF_ACCENTS();
    ASSERT_EQ(Shared_State().accent_count, 14);
    // The TeX accent mark names the HTML entity.
    const std::map<char, std::string> entity = {{'`', "grave"}, {'^', "circ"}, {'\'', "acute"},
                                                {'"', "uml"},   {',', "cedil"}, {'~', "tilde"}};
    std::set<int> bytes;
    for (int r = 0; r < Shared_State().accent_count; ++r) {
        const auto& row = Shared_State().ACCENTS[r];
        SCOPED_TRACE(row[1]);
        // The longest forms are entities such as "&ccedil;", which take exactly 8 characters.
        for (const auto& text : row) EXPECT_LE(text.size(), 8u);
        ASSERT_EQ(row[0].size(), 1u);
        // Where plain char is signed, the byte E9 would read as -23. Going through unsigned char
        // gives 233, the number that the range check and the numeric entity need.
        const int byte = static_cast<unsigned char>(row[0][0]);
        EXPECT_GE(byte, 224);  // the lower-case accented letters of ISO 8859-1
        EXPECT_TRUE(bytes.insert(byte).second);
        ASSERT_EQ(row[1].size(), 3u);
        EXPECT_EQ(row[1][0], '\\');
        // Fatal, since entity.at() below throws for a mark that is not in the map.
        ASSERT_TRUE(entity.count(row[1][1]));
        // For the row \'e the mark ' gives "acute" and the letter is e, so the entity must be
        // "&eacute;". Its byte 233 gives "&#233;" in the last column.
        EXPECT_EQ(row[2], "&" + std::string(1, row[1][2]) + entity.at(row[1][1]) + ";");
        EXPECT_EQ(row[3], "&#" + std::to_string(byte) + ";");
    }
    EXPECT_EQ(Shared_State().ACCENTS[2][0], "\xE9");
    EXPECT_EQ(Shared_State().ACCENTS[2][1], "\\'e");
    EXPECT_EQ(Shared_State().ACCENTS[5][1], "\\\"e");
    EXPECT_EQ(Shared_State().ACCENTS[12][0], "\xE7");
    EXPECT_EQ(Shared_State().ACCENTS[12][1], "\\,c");
    EXPECT_EQ(Shared_State().ACCENTS[13][3], "&#241;");

    // The CIF cleaner's use: each letter of column 1 becomes its TeX form, other bytes stay.
    const std::string text = "Ren\xE9 M\xFCller, Fran\xE7ois (\xC9)";
    std::string cleaned;
    for (char c : text) {
        std::string piece(1, c);
        // The comparison uses the original byte c, not the piece already replaced, and the bytes
        // are distinct, so at most one row applies. Both sides are plain char, so signedness does
        // not matter.
        for (int r = 0; r < Shared_State().accent_count; ++r)
            if (c == Shared_State().ACCENTS[r][0][0]) piece = Shared_State().ACCENTS[r][1];
        cleaned += piece;
    }
    // The capital C9 is 201, below the table's lowest byte of 224, so it passes through unchanged.
    EXPECT_EQ(cleaned, "Ren\\'e M\\\"uller, Fran\\,cois (\xC9)");
}

}  // namespace
