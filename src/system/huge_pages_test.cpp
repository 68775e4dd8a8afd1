#include "system/huge_pages.h"

#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Advice changes no byte, whatever the range: within one page, across
// pages, empty.
TEST(HugePagesTest, AdviceLeavesTheBytesAsTheyAre) {
  std::vector<unsigned char> bytes(5 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  AdviseHugePages(bytes.data(), bytes.size());
  AdviseHugePages(bytes.data() + 3, 10);
  AdviseHugePages(bytes.data(), 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7)) << i;
  }
}

}  // namespace
}  // namespace prox
