// Working room on the stack or the heap: every size gets room of its own for all of its entries.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "base/ScratchBuffer.h"

namespace Brixel {
namespace {

TEST(ScratchBufferTest, EverySizeHoldsAllItsEntriesOnTheStackOrTheHeap) {
  struct Case {
    std::size_t size;
    bool onStack;
  };
  // Around the inline room of 4: empty, full, and one past it.
  for (const Case c : {Case{0, true}, Case{3, true}, Case{4, true}, Case{5, false}, Case{100, false}}) {
    ScratchBuffer<int, 4> buffer(c.size);
    EXPECT_EQ(buffer.size(), c.size);
    const auto* self = reinterpret_cast<const std::byte*>(&buffer);
    const auto* first = reinterpret_cast<const std::byte*>(buffer.data());
    EXPECT_EQ(first >= self && first < self + sizeof(buffer), c.onStack) << c.size;
    for (std::size_t i = 0; i < c.size; ++i) buffer[i] = static_cast<int>(i * 3);
    int expected = 0;
    for (int value : buffer) {
      EXPECT_EQ(value, expected) << c.size;
      expected += 3;
    }
    EXPECT_EQ(buffer.end() - buffer.begin(), static_cast<std::ptrdiff_t>(c.size));
  }
}

TEST(ScratchBufferTest, HeapRoomStartsValueInitialised) {
  ScratchBuffer<uint8_t, 2> buffer(64);
  for (uint8_t value : buffer) EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace Brixel
