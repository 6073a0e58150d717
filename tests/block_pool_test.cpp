// The pool scene objects and components come from: aligned, never overlapping, reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/block_pool.h"

using tw::BlockPool;

namespace {

TEST(BlockPool, BlocksAreAlignedApartAndReusedOnceGivenBack) {
    struct Case {
        std::size_t size, align;
    };
    // Small and odd sizes, a block of several cache lines, the largest pooled size, one past
    // it and an alignment past the pool's (the last two come from the heap).
    const Case cases[] = {{1, 16}, {24, 8}, {100, 16}, {256, 64}, {1024, 16}, {1025, 16}, {128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, aligned " << c.align);
        const std::size_t inUse = BlockPool::blocksInUse();
        std::vector<unsigned char*> blocks;
        // More than one chunk's worth of the smaller sizes.
        for (int i = 0; i < 400; ++i) {
            auto* b = static_cast<unsigned char*>(BlockPool::allocate(c.size, c.align));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % c.align, 0u);
            std::memset(b, i & 0xff, c.size);
            blocks.push_back(b);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            ASSERT_TRUE(std::all_of(blocks[i], blocks[i] + c.size, [&](unsigned char v) { return v == (i & 0xff); }))
                << "block " << i << " was written over";
        const bool pooled = BlockPool::blocksInUse() == inUse + blocks.size();
        for (unsigned char* b : blocks) BlockPool::release(b, c.size, c.align);
        EXPECT_EQ(BlockPool::blocksInUse(), inUse);
        if (!pooled) continue;  // the heap's (or a sanitizer build's): nothing more to say
        // Given back, the same blocks serve the next requests of the size.
        std::vector<unsigned char*> again;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            again.push_back(static_cast<unsigned char*>(BlockPool::allocate(c.size, c.align)));
        std::sort(blocks.begin(), blocks.end());
        std::vector<unsigned char*> sorted = again;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, blocks);
        for (unsigned char* b : again) BlockPool::release(b, c.size, c.align);
    }
    BlockPool::release(nullptr, 16);  // as delete of a null pointer
}

}  // namespace
