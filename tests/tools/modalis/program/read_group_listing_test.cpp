// The echo of a representation block read from the input.
#include "platform/runtime/units.hpp"
#include "program_test_support.hpp"

namespace {

using modalis_test::Job_Directory;

class Listing : public Job_Directory {
protected:
    std::vector<std::string> Listed(const std::vector<std::string>& store) {
        runtime::Open_Options write;
        write.status = runtime::Status::Replace;
        write.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Modalis::Result_Unit, "listing.txt", write).ok());
        Modalis::Write_Read_Group_Listing(Modalis::Result_Unit, {0.5f, 0.0f, -0.25f}, "GM", "P -1",
                                          store, static_cast<int>(store.size()));
        runtime::Close(Modalis::Result_Unit);
        const auto lines = Read_Lines("listing.txt");
        // What the space group's report writes comes first; the listing starts at its frame.
        std::size_t title = 0;
        while (title < lines.size() && lines[title].find("  LIST ") != 0) ++title;
        EXPECT_GE(title, 2u);
        if (title < 2 || title == lines.size()) return lines;
        return std::vector<std::string>(lines.begin() + static_cast<long>(title - 2), lines.end());
    }
};

const std::vector<std::string> Store = {
    "SPGR P -1",         "TITLE block with phases", "LITTLE_GROUP 2 2 1 -1", "OP1      x,y,z",
    "Ag       1",        "Au       1",              "Au       0",            "OP2      -x,-y,-z",
    "Ag       1",        "Au       1",              "Au       0.5",          "KVEC 0.5 0 -0.25 GM",
};

std::string Whole(const std::string& line) { return line + std::string(2530 - line.size(), ' '); }

TEST_F(Listing, EchoesTheBlockWholeWithItsPhaseLines) {
    const std::string dashes = "  " + std::string(50, '-');
    std::vector<std::string> expected = {
        "", dashes, "  LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS", dashes, "",
        " => The conventional k-vector is: (  0.50000  0.00000 -0.25000 )  with label: GM", ""};
    // The header and the eight lines of the two operators; the KVEC line after them is not echoed.
    for (std::size_t i = 2; i <= 10; ++i) expected.push_back(Whole(Store[i]));
    EXPECT_EQ(Listed(Store), expected);
}

TEST_F(Listing, FullGroupTitleAndStoreWithoutHeader) {
    Modalis::State().Full_Group_Irreps = true;
    auto lines = Listed(Store);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "  LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS");

    // The header in lower case is not the block's header as the file spells it: nothing echoed.
    std::vector<std::string> lower = Store;
    lower[2] = "little_group 2 2 1 -1";
    lines = Listed(lower);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.back(), "");
}

}  // namespace
