// The profile store's record operations: copies that share nothing with their source, exchanges,
// clearing to the empty record, trimming of the point arrays, sorting by a key with the
// per-position flags left in place, and the bound of 2000 profiles.
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

// Field by field, so a copy that drops or mixes up any field shows.
void Expect_Same_Pattern(const Diffraction_Pattern& a, const Diffraction_Pattern& b) {
    // EXPECT rather than ASSERT is used throughout, so one run reports every field that differs
    // instead of stopping at the first.
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Diffraction_Kind, b.Diffraction_Kind);
    EXPECT_EQ(a.Scattering_Variable, b.Scattering_Variable);
    EXPECT_EQ(a.X_Legend, b.X_Legend);
    EXPECT_EQ(a.Y_Legend, b.Y_Legend);
    EXPECT_EQ(a.Instrument, b.Instrument);
    EXPECT_EQ(a.File_Name, b.File_Name);
    EXPECT_EQ(a.File_Path, b.File_Path);
    // The scalar floats are compared exactly, without a tolerance, because a copy must reproduce
    // them bit for bit in value. Both lists must name the fields in the same order. A NaN in any
    // of them would make the vectors unequal even for a correct copy.
    const std::vector<float> numbers_a{a.X_Min, a.X_Max, a.Y_Min, a.Y_Max, a.Monitor, a.Norm_Monitor,
                                       a.Counting_Time, a.Step, a.Sample_Temperature, a.Set_Temperature};
    const std::vector<float> numbers_b{b.X_Min, b.X_Max, b.Y_Min, b.Y_Max, b.Monitor, b.Norm_Monitor,
                                       b.Counting_Time, b.Step, b.Sample_Temperature, b.Set_Temperature};
    EXPECT_EQ(numbers_a, numbers_b);
    EXPECT_EQ(a.Point_Count, b.Point_Count);
    EXPECT_EQ(a.Constant_Step, b.Constant_Step);
    // The presence flags are checked apart from the arrays, since an array that is present but
    // empty has the same contents as an absent one and only its flag tells them apart.
    const std::vector<bool> flags_a{a.X_Allocated, a.Y_Allocated, a.Y_Calc_Allocated, a.Background_Allocated,
                                    a.Variance_Allocated, a.Status_Allocated};
    const std::vector<bool> flags_b{b.X_Allocated, b.Y_Allocated, b.Y_Calc_Allocated, b.Background_Allocated,
                                    b.Variance_Allocated, b.Status_Allocated};
    EXPECT_EQ(flags_a, flags_b);
    EXPECT_EQ(a.Wavelengths, b.Wavelengths);
    // Vector equality covers length as well as elements, so leftover points past the end of a
    // shorter copy show up here even when Point_Count agrees.
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Variance, b.Variance);
    EXPECT_EQ(a.Point_Status, b.Point_Status);
    EXPECT_EQ(a.Y_Calc, b.Y_Calc);
    EXPECT_EQ(a.Background, b.Background);
    EXPECT_EQ(a.Contribution_Count, b.Contribution_Count);
}

// The counterpart of Expect_Same_Pattern for the companion record. The counts are compared as
// fields of their own, not derived from the array lengths, so a count that went out of step with
// its arrays is caught too.
void Expect_Same_Record(const Profile_File_Record& a, const Profile_File_Record& b) {
    EXPECT_EQ(a.File_Name, b.File_Name);
    EXPECT_EQ(a.Directory, b.Directory);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Reading_Mode, b.Reading_Mode);
    EXPECT_EQ(a.Phase_Count, b.Phase_Count);
    EXPECT_EQ(a.Reflection_Count, b.Reflection_Count);
    EXPECT_EQ(a.Vector_Counts, b.Vector_Counts);
    EXPECT_EQ(a.Vectors, b.Vectors);
    EXPECT_EQ(a.Reflection_Codes, b.Reflection_Codes);
    EXPECT_EQ(a.Reflection_Vector, b.Reflection_Vector);
    EXPECT_EQ(a.Reflection_Phase, b.Reflection_Phase);
    EXPECT_EQ(a.Reflection_Position, b.Reflection_Position);
    EXPECT_EQ(a.Reflection_Label, b.Reflection_Label);
    EXPECT_EQ(a.Excluded_Count, b.Excluded_Count);
    EXPECT_EQ(a.Excluded_Low, b.Excluded_Low);
    EXPECT_EQ(a.Excluded_High, b.Excluded_High);
}

// A pattern of n points with x, y and the calculated curve, the other arrays as asked.
Diffraction_Pattern Pattern(const std::string& title, int points, bool with_variance) {
    // Whatever is not set below keeps its default, including Background and its flag.
    Diffraction_Pattern pattern;
    pattern.Title = title;
    pattern.Scattering_Variable = "2theta";
    pattern.Y_Legend = "Counts";
    pattern.Point_Count = points;
    pattern.X_Min = 10.0f;
    // X_Max lies one step beyond the last x: with 7 points it is about 10.35, while the last x is
    // about 10.30.
    pattern.X_Max = 10.0f + 0.05f * static_cast<float>(points);
    pattern.Sample_Temperature = 295.0f;
    // Five different values, so a copy that reorders them or drops one cannot pass.
    pattern.Wavelengths = {1.5406f, 1.5444f, 0.5f, 1.3922f, 0.0f};
    // These flags are set even for zero points, so a caller that wants absent arrays must reset
    // them itself.
    pattern.X_Allocated = pattern.Y_Allocated = pattern.Y_Calc_Allocated = true;
    // Every point gets its own values, and the calculated curve runs exactly 1 below the observed
    // one. Point 0 has y 100 and calculated 99, so exchanged or shifted arrays are noticed.
    for (int i = 0; i < points; ++i) {
        pattern.X.push_back(10.0f + 0.05f * static_cast<float>(i));
        pattern.Y.push_back(100.0f + static_cast<float>(i));
        pattern.Y_Calc.push_back(99.0f + static_cast<float>(i));
    }
    // Each optional array gets a different constant (4, 1 and 2), so one cannot be mistaken for
    // another. When they are not asked for, both the flags and the arrays stay at their defaults.
    if (with_variance) {
        pattern.Variance_Allocated = pattern.Status_Allocated = true;
        pattern.Variance.assign(static_cast<std::size_t>(points), 4.0f);
        pattern.Point_Status.assign(static_cast<std::size_t>(points), 1);
        pattern.Contribution_Count.assign(static_cast<std::size_t>(points), 2);
    }
    return pattern;
}

// A refinement profile's companion record with two phases, three reflections and five
// excluded regions.
Profile_File_Record Refinement_Record() {
    Profile_File_Record record;
    record.File_Name = "pbso4.prf";
    record.Directory = "/data/run";
    record.Kind = "PRF";
    record.Phase_Count = 2;
    record.Reflection_Count = 3;
    record.Vector_Counts = {0, 1};
    record.Vectors = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f};
    // The Reflection_ arrays run in parallel: entry i of each describes the same reflection, and
    // each has Reflection_Count entries.
    record.Reflection_Codes = {10001, 20002, 30001};
    record.Reflection_Vector = {0, 1, 0};
    record.Reflection_Phase = {1, 2, 1};
    record.Reflection_Position = {20.5f, 21.0f, 30.25f};
    record.Reflection_Label = {"( 1 0 0) 1", "( 0 1 1) 2 k1", "( 1 1 1) 1"};
    record.Excluded_Count = 5;
    // The regions come out as 0 to 2, 10 to 12, up to 40 to 42. The first lower bound is 0, the
    // same as a cleared entry, so only its upper bound of 2 tells that region from an empty one.
    for (int i = 0; i < 5; ++i) {
        record.Excluded_Low[i] = static_cast<float>(10 * i);
        record.Excluded_High[i] = static_cast<float>(10 * i + 2);
    }
    return record;
}

TEST(PlotterProfileStore, AssignmentMakesAnIndependentCopyWithTheSameArraysPresent) {
    struct Case {
        const char* name;
        Diffraction_Pattern source;
    };
    Diffraction_Pattern no_points = Pattern("empty", 0, false);
    no_points.X_Allocated = true;  // present but empty; the others absent
    no_points.Y_Allocated = no_points.Y_Calc_Allocated = false;
    const std::vector<Case> cases = {
        {"no points", no_points},
        {"points without variances", Pattern("plain", 7, false)},
        {"points with every array", Pattern("full", 12, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination starts with 30 points and variances, more than any source here. An
        // assignment that only overwrote the leading elements, or left old flags set, would leave
        // traces that the comparison finds.
        Diffraction_Pattern destination = Pattern("old contents", 30, true);
        Assign_Profile_Data(c.source, destination);
        Expect_Same_Pattern(destination, c.source);
        // Writing to the copy and then looking at the source shows that they share no storage. The
        // guard is needed because Y[0] does not exist in the case without points.
        if (!destination.Y.empty()) {
            destination.Y[0] = -1.0f;
            destination.X.push_back(99.0f);
            EXPECT_NE(c.source.Y[0], -1.0f);
            EXPECT_NE(c.source.X.size(), destination.X.size());
        }
    }

    // A record assigned to itself keeps its contents.
    Diffraction_Pattern self = Pattern("self", 5, true);
    // The reference is taken with the type's own copy constructor, not with the function under
    // test.
    const Diffraction_Pattern before = self;
    // An assignment that cleared its destination before reading the source would lose everything
    // here, as both are the same object.
    Assign_Profile_Data(self, self);
    Expect_Same_Pattern(self, before);
}

TEST(PlotterProfileStore, AssignmentOfARefinementRecordCopiesReflectionsAndRegions) {
    const Profile_File_Record source = Refinement_Record();
    Profile_File_Record copy;
    // Values that differ from the source in length and in count, so that a field left unassigned
    // is seen.
    copy.Reflection_Label = {"stale"};
    copy.Excluded_Count = 99;
    Assign_Profile_File_Record(source, copy);
    Expect_Same_Record(copy, source);

    copy.Reflection_Label[1] = "changed";
    copy.Reflection_Position[0] = 0.0f;
    copy.Excluded_Low[0] = -5.0f;
    EXPECT_EQ(source.Reflection_Label[1], "( 0 1 1) 2 k1");
    EXPECT_EQ(source.Reflection_Position[0], 20.5f);
    EXPECT_EQ(source.Excluded_Low[0], 0.0f);

    Profile_File_Record self = Refinement_Record();
    Assign_Profile_File_Record(self, self);
    // Comparing with source works because both come from Refinement_Record, which builds the same
    // contents on each call.
    Expect_Same_Record(self, source);
}

TEST(PlotterProfileStore, ExchangeGivesEachRecordTheOthersContents) {
    // The two patterns differ in length and in which arrays are present, so the exchange has to
    // carry the flags and sizes across as well as the values. The originals are const and serve as
    // the reference afterwards.
    const Diffraction_Pattern a = Pattern("a", 4, true), b = Pattern("b", 9, false);
    const Profile_File_Record ra = Refinement_Record();
    Profile_File_Record rb_value;
    rb_value.File_Name = "other.dat";
    rb_value.Kind = "DATA";
    const Profile_File_Record rb = rb_value;

    Diffraction_Pattern x = a, y = b;
    Profile_File_Record rx = ra, ry = rb;
    Swap_Profile_Data(x, y);
    Swap_Profile_File_Records(rx, ry);
    Expect_Same_Pattern(x, b);
    Expect_Same_Pattern(y, a);
    Expect_Same_Record(rx, rb);
    Expect_Same_Record(ry, ra);

    // At this point x holds b's contents and rx holds rb's. Exchanging a record with itself must
    // leave them so.
    Swap_Profile_Data(x, x);
    Swap_Profile_File_Records(rx, rx);
    Expect_Same_Pattern(x, b);
    Expect_Same_Record(rx, rb);
}

TEST(PlotterProfileStore, ClearingReturnsTheEmptyRecord) {
    Diffraction_Pattern pattern = Pattern("loaded", 20, true);
    Clear_Profile_Data(pattern);
    Expect_Same_Pattern(pattern, Diffraction_Pattern{});

    Profile_File_Record record = Refinement_Record();
    Clear_Profile_File_Record(record);
    EXPECT_EQ(record.Excluded_Count, 0);
    // All Max_Excluded_Regions entries are examined, not just the five that were filled, and
    // against a literal zero, so the check does not depend on what a default record contains.
    for (int i = 0; i < Max_Excluded_Regions; ++i) {
        EXPECT_EQ(record.Excluded_Low[i], 0.0f) << i;
        EXPECT_EQ(record.Excluded_High[i], 0.0f) << i;
    }
    Expect_Same_Record(record, Profile_File_Record{});
}

TEST(PlotterProfileStore, TrimmingCutsXObservedAndCalculatedToThePointCount) {
    struct Case {
        const char* name;
        int point_count;
        bool calc_present;
        std::size_t expected_length;
    };
    const std::vector<Case> cases = {
        {"fewer points than allocated", 6, true, 6},
        {"calculated curve absent", 3, false, 3},
        {"no point", 0, true, 0},
        {"negative count", -4, true, 0},
        {"more points than allocated", 12, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diffraction_Pattern pattern = Pattern("read", 10, true);
        // An absent curve must stay empty: with a count of 3, X and Y are cut to 3 points while
        // Y_Calc must not be grown to 3 zeros.
        if (!c.calc_present) {
            pattern.Y_Calc_Allocated = false;
            pattern.Y_Calc.clear();
        }
        // The snapshot is taken before Point_Count changes, so it keeps the full 10 points to
        // compare with.
        const Diffraction_Pattern before = pattern;
        pattern.Point_Count = c.point_count;
        Resize_Profile_Arrays(pattern);
        EXPECT_EQ(pattern.X.size(), c.expected_length);
        EXPECT_EQ(pattern.Y.size(), c.expected_length);
        EXPECT_EQ(pattern.Y_Calc.size(), c.calc_present ? c.expected_length : 0u);
        // When the count exceeds the 10 points held, only the first 10 have an earlier value. For
        // 12 the loop below compares indices 0 to 9, and indices 10 and 11 are left to the check
        // for zero after it.
        const std::size_t kept = std::min<std::size_t>(c.expected_length, before.X.size());
        for (std::size_t i = 0; i < kept; ++i) {
            EXPECT_EQ(pattern.X[i], before.X[i]);
            EXPECT_EQ(pattern.Y[i], before.Y[i]);
            if (c.calc_present) {
                EXPECT_EQ(pattern.Y_Calc[i], before.Y_Calc[i]);
            }
        }
        for (std::size_t i = kept; i < c.expected_length; ++i) EXPECT_EQ(pattern.X[i], 0.0f);
        // The other arrays are not the trimming's.
        EXPECT_EQ(pattern.Variance, before.Variance);
        // These arrays keep all 10 entries even when X has been cut to 6, so after a trim their
        // length may differ from Point_Count.
        EXPECT_EQ(pattern.Point_Status, before.Point_Status);
    }
}

TEST(PlotterProfileStore, SortingByKeyMovesProfilesAndKeysButNotThePositionFlags) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int order;
        std::vector<float> keys;
        std::vector<float> sorted_keys;
        std::vector<std::string> titles;  // profiles "p1", "p2", ... after the sort
    };
    // Keys 2, 1, 2 show that ties are stable in both directions. Descending must give p1, p3, p2,
    // so reversing the ascending result, which would give p3, p1, p2, is not enough. In the NaN
    // case the first key stays put while 1 and 0 change places. Every comparison with NaN is
    // false, so a plain less-than is no valid ordering for std::sort on such keys.
    const std::vector<Case> cases = {
        {"ascending, equal keys keep their order", 1, {2, 1, 2}, {1, 2, 2}, {"p2", "p1", "p3"}},
        {"descending, equal keys keep their order", 2, {2, 1, 2}, {2, 2, 1}, {"p1", "p3", "p2"}},
        {"unknown order code", 3, {3, 1, 2}, {3, 1, 2}, {"p1", "p2", "p3"}},
        {"reversed", 1, {4, 3, 2, 1}, {1, 2, 3, 4}, {"p4", "p3", "p2", "p1"}},
        {"a key that is not a number does not move", 1, {nan, 1, 0}, {nan, 0, 1}, {"p1", "p3", "p2"}},
        {"single profile", 2, {5}, {5}, {"p1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is shared by all cases and tests, so without the reset the flags and profiles
        // of the previous case would leak into this one.
        Reset_Plotter_State();
        Shared_State().nperfiles = static_cast<int>(c.keys.size());
        for (int i = 0; i < Shared_State().nperfiles; ++i) {
            // Profile i gets 3 + i points, and those with even i also get variances, so a record
            // can be traced back to its starting position by its length.
            Shared_State().Profile_Data[i] = Pattern("p" + std::to_string(i + 1), 3 + i, i % 2 == 0);
            Shared_State().Profile_Files[i].File_Name = "p" + std::to_string(i + 1) + ".dat";
        }
        // Position 1 hidden, position 2 with a calculated curve.
        Shared_State().Profile_Shown[0] = false;
        Shared_State().Profile_Has_Calc[1] = true;
        // The sort rewrites the keys in place, so it works on a copy of the const table entry.
        std::vector<float> keys = c.keys;
        Sort_Profiles_By_Key(c.order, keys);
        // This one must stop the test, because the loop below indexes sorted_keys and titles with
        // positions taken from keys.
        ASSERT_EQ(keys.size(), c.sorted_keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // NaN is not equal to itself, so EXPECT_EQ would fail even on the right result.
            if (std::isnan(c.sorted_keys[i]))
                EXPECT_TRUE(std::isnan(keys[i])) << i;
            else
                EXPECT_EQ(keys[i], c.sorted_keys[i]) << i;
            EXPECT_EQ(Shared_State().Profile_Data[i].Title, c.titles[i]) << i;
            // Both records of a profile move together, arrays included.
            EXPECT_EQ(Shared_State().Profile_Files[i].File_Name, c.titles[i] + ".dat") << i;
            // The title gives the starting index back: "p3" becomes 2, so that profile must still
            // have 3 + 2 = 5 points wherever it now stands.
            const int original = std::stoi(c.titles[i].substr(1)) - 1;
            EXPECT_EQ(Shared_State().Profile_Data[i].Point_Count, 3 + original) << i;
            EXPECT_EQ(Shared_State().Profile_Data[i].X.size(), static_cast<std::size_t>(3 + original)) << i;
        }
        // The flags belong to the position, not to the profile. In the reversed case p4 arrives at
        // the first position and is hidden there, while p1, which began there, is shown at the
        // fourth. With a single profile the second position is outside the store, and its flags
        // must survive as well.
        EXPECT_FALSE(Shared_State().Profile_Shown[0]);
        EXPECT_TRUE(Shared_State().Profile_Shown[1]);
        EXPECT_FALSE(Shared_State().Profile_Has_Calc[0]);
        EXPECT_TRUE(Shared_State().Profile_Has_Calc[1]);
    }
}

TEST(PlotterProfileStore, SortingWithFewerKeysThanProfilesSortsOnlyThoseProfiles) {
    Reset_Plotter_State();
    Shared_State().nperfiles = 3;
    for (int i = 0; i < 3; ++i) Shared_State().Profile_Data[i].Title = "p" + std::to_string(i + 1);
    // Two keys for three profiles: the sort is bounded by the shorter of the two, so p1 and p2
    // change places and p3 is neither moved nor compared with a key that does not exist.
    std::vector<float> keys{2, 1};
    Sort_Profiles_By_Key(1, keys);
    EXPECT_EQ(keys, (std::vector<float>{1, 2}));
    EXPECT_EQ(Shared_State().Profile_Data[0].Title, "p2");
    EXPECT_EQ(Shared_State().Profile_Data[1].Title, "p1");
    EXPECT_EQ(Shared_State().Profile_Data[2].Title, "p3");
}

TEST(PlotterProfileStore, ANewProfileTakesTheNextClearedPositionUntilTheStoreIsFull) {
    Reset_Plotter_State();
    // The position past the last profile still holds a dropped profile's records.
    Shared_State().nperfiles = 4;
    Shared_State().Profile_Data[4] = Pattern("dropped", 8, true);
    Shared_State().Profile_Files[4] = Refinement_Record();
    // A text left from before, so that the empty message below proves that success clears it.
    std::string message = "x";
    // Positions are returned counting from 1, so 5 means index 4. That leaves 0 free to signal a
    // refusal.
    EXPECT_EQ(Claim_New_Profile_Slot(message), 5);
    EXPECT_TRUE(message.empty());
    // Claiming clears the position but does not count it. The number of profiles rises only with
    // the append below, which is why that append receives position 5 again.
    EXPECT_EQ(Shared_State().nperfiles, 4);
    Expect_Same_Pattern(Shared_State().Profile_Data[4], Diffraction_Pattern{});
    Expect_Same_Record(Shared_State().Profile_Files[4], Profile_File_Record{});

    const Diffraction_Pattern copied = Pattern("copy", 5, false);
    Profile_File_Record kind;
    kind.Kind = "COPY";
    EXPECT_EQ(Append_Profile_Copy(copied, kind, message), 5);
    EXPECT_EQ(Shared_State().nperfiles, 5);
    Expect_Same_Pattern(Shared_State().Profile_Data[4], copied);
    EXPECT_EQ(Shared_State().Profile_Files[4].Kind, "COPY");

    // A copy of the old record of the very position it goes to survives the clearing.
    Shared_State().Profile_Data[5] = Pattern("old slot", 3, false);
    // Both arguments refer to index 5, which is also the position about to be cleared and filled.
    // The contents have to be saved before the clearing, or an empty profile would be stored.
    EXPECT_EQ(Append_Profile_Copy(Shared_State().Profile_Data[5], Shared_State().Profile_Files[5], message), 6);
    EXPECT_EQ(Shared_State().Profile_Data[5].Title, "old slot");
    EXPECT_EQ(Shared_State().Profile_Data[5].X.size(), 3u);

    // The 2000th profile is admitted, the 2001st refused with the store left as it was.
    Shared_State().nperfiles = Max_Profiles - 1;
    // The count was set directly to one below the limit, so there is no need to append some two
    // thousand profiles. This append fills index Max_Profiles - 1.
    EXPECT_EQ(Append_Profile_Copy(copied, kind, message), Max_Profiles);
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    // Held by value: a reference would be compared with itself below and could not reveal an
    // overwritten last profile.
    const Diffraction_Pattern last = Shared_State().Profile_Data[Max_Profiles - 1];
    EXPECT_EQ(Append_Profile_Copy(Pattern("one too many", 2, false), kind, message), 0);
    EXPECT_EQ(message, "The maximum number of profiles has been attained!");
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    Expect_Same_Pattern(Shared_State().Profile_Data[Max_Profiles - 1], last);
    EXPECT_EQ(Claim_New_Profile_Slot(message), 0);
    EXPECT_EQ(message, "The maximum number of profiles has been attained!");
    // Leaves no full store behind for whichever test runs next in the same process.
    Reset_Plotter_State();
}

}  // namespace
