// The reflection generation and pattern simulation keywords read through the command-keyword reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using namespace Calculator;

// Runs GEN_HKL and pattern lines through the fixture's Read and checks what they leave in the
// shared keyword flags and, in places, the text written. The five range kinds are gathered into
// one Kinds value, so a stray kind fails a check just as a missing one does. Read does not clear
// the flags: lines of one test act on what earlier lines stored, and a test that needs a fresh
// start calls VERNADIN_INIT() or resets the flag itself.
class GenerationKeywords : public Calculator_Test::Known_Keyword_Reading {};

// The expected values are brace lists filled by position, so the field order is part of every
// case: {false, false, false, true, false} means D. An empty Kinds{} means that no kind is set.
struct Kinds {
    bool two_theta, theta, stl, d, q;
};
// Returns a copy, so a later Read does not alter it. The order here must follow the fields of
// Kinds.
Kinds Current_Kinds() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    return {K.GEN_HKL_2THETA, K.GEN_HKL_THETA, K.GEN_HKL_STL, K.GEN_HKL_D, K.GEN_HKL_Q};
}
// A field added to Kinds must be added here too, or a difference in it goes unnoticed.
bool operator==(const Kinds& a, const Kinds& b) {
    return a.two_theta == b.two_theta && a.theta == b.theta && a.stl == b.stl && a.d == b.d && a.q == b.q;
}

TEST_F(GenerationKeywords, RangeKindsAndLimits) {
    struct Range_Case {
        std::string line;
        Kinds kinds;
        float low, high;
    };
    // The first value gives both the kind and the lower limit, and case, commas and a stray "="
    // make no difference. With X=1 no kind is recognised, yet the limits 1 and 2 are still stored
    // and the keyword is flagged.
    const std::vector<Range_Case> cases = {
        {"GEN_HKL 2THETA_MIN=20 2THETA_MAX=120", {true, false, false, false, false}, 20.0f, 120.0f},
        {"GENERATE_HKL THETA=5 MAX=60", {false, true, false, false, false}, 5.0f, 60.0f},
        {"GENERATE_HKL_LIST STL=0 MAX=0.5", {false, false, true, false, false}, 0.0f, 0.5f},
        {"GEN_HKL D_MIN=1 D_MAX=10", {false, false, false, true, false}, 1.0f, 10.0f},
        {"gen_hkl q=0.5 qmax=7", {false, false, false, false, true}, 0.5f, 7.0f},
        {"GEN_HKL X=1 MAX=2", {false, false, false, false, false}, 1.0f, 2.0f},
        {"GEN_HKL = 2TH=10 MAX=80", {true, false, false, false, false}, 10.0f, 80.0f},
        {"GEN_HKL 2TH=10,MAX=80,OUT", {true, false, false, false, false}, 10.0f, 80.0f},
    };
    for (const Range_Case& c : cases) {
        // Cleared by hand because the previous case left it true. The kinds are left alone on
        // purpose of the check below: STL from the third line must be gone once the D_MIN line is
        // read.
        Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL = false;
        const std::string out = Read(c.line);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL) << c.line;
        EXPECT_TRUE(Current_Kinds() == c.kinds) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.GEN_HKL_MIN, c.low) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.GEN_HKL_MAX, c.high) << c.line;
        // The echo shows GEN_HKL for the other spellings as well, such as GENERATE_HKL_LIST.
        EXPECT_EQ(out, "   \n    > GEN_HKL \n   \n") << c.line;
    }
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.GEN_HKL_OUT);  // from the comma-separated line
}

TEST_F(GenerationKeywords, OptionsAndTheParticleSize) {
    // Set beforehand so that the false expected after the read shows a real change.
    Shared_State().SETTINGS_DATA.create_PAT_PRF_out = true;
    Read("GEN_HKL 2THETA_MIN=20 2THETA_MAX=120 PAT SIZE=250");
    // A reference, so the checks after later reads see the current flags.
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    EXPECT_TRUE(K.GEN_HKL_PAT);
    EXPECT_FLOAT_EQ(K.PARTICLE_SIZE, 250.0f);
    EXPECT_TRUE(K.PARTICLE_SIZE_GIVEN);
    EXPECT_FALSE(K.GEN_HKL_OUT);
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.create_PAT_PRF_out);

    Read("GEN_HKL 2THETA_MIN=20 2THETA_MAX=120 SIZE=300 PAT");
    EXPECT_TRUE(K.GEN_HKL_PAT);
    EXPECT_FLOAT_EQ(K.PARTICLE_SIZE, 300.0f);
    // The first line left this flag true, so the second read has to clear it while still storing
    // 300.
    EXPECT_FALSE(K.PARTICLE_SIZE_GIVEN);  // the size stands before the pattern option

    const std::vector<std::pair<std::string, std::string>> options = {
        {"OUT", "out"}, {"OUTPUT", "out"}, {"PATTERN", "pat"}, {"PROFILE", "pat"}, {"PROF", "pat"},
        {"PRF", "pat"}, {"PM2K", "pm2k"},
    };
    // Options do not pile up from line to line: PRF sets the pattern flag, and PM2K read next must
    // turn it off again.
    for (const auto& [word, option] : options) {
        Read("GEN_HKL STL=0 MAX=0.5 " + word);
        EXPECT_EQ(K.GEN_HKL_OUT, option == "out") << word;
        EXPECT_EQ(K.GEN_HKL_PAT, option == "pat") << word;
        EXPECT_EQ(K.GEN_HKL_PM2K, option == "pm2k") << word;
    }
}

TEST_F(GenerationKeywords, IncompleteOrUnreadableRanges) {
    // No "=": the warning with its two blanks, nothing stored.
    std::string out = Read("GEN_HKL 10 20");
    EXPECT_TRUE(Has(out, "  Warning:  arguments are mandatory for GEN_HKL keyword ...")) << out;
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL);
    EXPECT_TRUE(Current_Kinds() == Kinds{});

    // No "MAX=": the kind and the lower limit are kept, nothing is flagged.
    EXPECT_EQ(Read("GEN_HKL D=1 MAX"), "");
    EXPECT_TRUE(Current_Kinds() == (Kinds{false, false, false, true, false}));
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.GEN_HKL_MIN, 1.0f);
    // Kind and lower limit alone do not make a range; this flag tells whether the line was
    // complete.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL);

    // Gives a known range of 10 to 80 with size 5, values that differ from those in the bad lines,
    // so anything stored from them would show.
    Read("GEN_HKL 2TH=10 MAX=80 SIZE=5");
    ASSERT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL);
    // An unreadable number rejects the whole line, even when it comes last: in the SIZE=BIG line
    // STL, 0 and 1 are readable, but 2THETA, 10, 80 and 5 stay. Fractions such as 1/2 are refused
    // too.
    for (const std::string line : {"GEN_HKL STL=X MAX=1", "GEN_HKL STL=0 MAX=", "GEN_HKL STL=0 MAX=ONE",
                                   "GEN_HKL STL=0 MAX=1 PAT SIZE=BIG", "GEN_HKL STL=1/2 MAX=1", "GEN_HKL STL=0 MAX=1/2"}) {
        out = Read(line);
        EXPECT_NE(out.find("   >> Error reading file at line: GEN_HKL !\n"), std::string::npos) << line << out;
        EXPECT_TRUE(Current_Kinds() == (Kinds{true, false, false, false, false})) << line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.GEN_HKL_MIN, 10.0f) << line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.GEN_HKL_MAX, 80.0f) << line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.PARTICLE_SIZE, 5.0f) << line;
    }
}

TEST_F(GenerationKeywords, PatternWordsAddAPatternToTheStoredRange) {
    const std::vector<std::string> plain = {"PDP", "PATTERN", "PDP_CU", "PATTERN_CU"};
    for (const std::string& word : plain) {
        VERNADIN_INIT();
        // A full copy, so the comparison covers every flag that the equality looks at, not just
        // the pattern ones.
        const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
        EXPECT_EQ(Read(word + " 1 2"), "");  // user mode: no effect, nothing written
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before) << word;
        // The "&" prefix lets the same word act without Expert_mode being set here.
        Read("&" + word);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_GEN_HKL && Shared_State().KEYWORD_FLAGS.GEN_HKL_2THETA && Shared_State().KEYWORD_FLAGS.GEN_HKL_PAT &&
                    Shared_State().KEYWORD_FLAGS.GEN_HKL_OUT)
            << word;
    }
    VERNADIN_INIT();
    Read("GEN_HKL STL=0.1 MAX=0.6 PM2K SIZE=80");
    // With expert mode on, the word needs no "&".
    Shared_State().SETTINGS_DATA.Expert_mode = true;
    Read("PATTERN_CU");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The pattern word adds flags and clears none of these: STL stays beside the new 2THETA, PM2K
    // stays on, and the limits 0.1 and 0.6 and the size 80 are untouched.
    EXPECT_TRUE(K.GEN_HKL_STL && K.GEN_HKL_2THETA && K.GEN_HKL_PAT && K.GEN_HKL_OUT && K.GEN_HKL_PM2K);
    EXPECT_FLOAT_EQ(K.GEN_HKL_MIN, 0.1f);
    EXPECT_FLOAT_EQ(K.GEN_HKL_MAX, 0.6f);
    EXPECT_FLOAT_EQ(K.PARTICLE_SIZE, 80.0f);
}

TEST_F(GenerationKeywords, SatellitesAreAcceptedAndStoreNothing) {
    const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
    EXPECT_EQ(Read("GEN_SAT 1 2 3"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before);
}

}  // namespace
