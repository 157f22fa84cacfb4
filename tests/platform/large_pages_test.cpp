// Offering storage for large pages is advice: what the storage holds stays as it is, written
// before or after the advice, for storage that spans whole large pages or only part of one.
#include "platform/runtime/large_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

TEST(LargePages, ContentsStayWhateverTheExtent) {
    struct Case {
        const char* what;
        std::size_t bytes;
        std::size_t offset;  // bytes from the start of the block to the offered storage
    };
    const Case cases[] = {
        {"smaller than a large page", 100000, 0},
        {"several large pages", 3 * runtime::Large_Page_Bytes + 12345, 0},
        {"not aligned to a large page", 3 * runtime::Large_Page_Bytes, 4096 + 4},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> block((c.bytes + c.offset) / 4 + 1);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::uint32_t(i * 2654435761u);
        runtime::Offer_Large_Pages(reinterpret_cast<unsigned char*>(block.data()) + c.offset, c.bytes);
        bool same = true;
        for (std::size_t i = 0; i < block.size(); ++i) same = same && block[i] == std::uint32_t(i * 2654435761u);
        EXPECT_TRUE(same) << c.what;
    }
    runtime::Offer_Large_Pages(nullptr, 1000);  // no storage: nothing to do
}

TEST(LargePages, AllocatorKeepsElementsAcrossTheLargePageSize) {
    // Growing past a large page and shrinking back below it moves the elements between the
    // ordinary and the large-page requests; each block goes back the way it came.
    using Vector = std::vector<float, runtime::Large_Page_Allocator<float>>;
    const std::size_t large = 3 * runtime::Large_Page_Bytes / sizeof(float) + 7;
    Vector v;
    for (std::size_t i = 0; i < large; ++i) v.push_back(float(i % 1000));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % runtime::Large_Page_Bytes, 0u);
    bool same = true;
    for (std::size_t i = 0; i < large; ++i) same = same && v[i] == float(i % 1000);
    EXPECT_TRUE(same);
    v.resize(100);
    v.shrink_to_fit();
    ASSERT_EQ(v.size(), 100u);
    EXPECT_EQ(v[99], 99.0f);
    Vector copy(v);
    copy.assign(large, 2.5f);
    EXPECT_EQ(copy[large - 1], 2.5f);
    EXPECT_EQ(v[42], 42.0f);
}

}  // namespace
