/*
 * Pins the report's exact text and the step from errno to error number, with a real throw to show
 * what the exception carries.
 */
#include "base/runtime_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(RuntimeErrorTest, ReportFormat) {
  EXPECT_EQ(FormatRuntimeError(2, ErrorSite::kDataFileOpen), "Runtime error 002 at 0002:0010.");
  EXPECT_EQ(FormatRuntimeError(106, ErrorSite::kSubjectCountRead),
            "Runtime error 106 at 0001:0010.");
  try {
    RaiseRuntimeError(5, ErrorSite::kListingIsDataFile, "notice");
    // Reached only if the call returned; without it a raise that throws nothing would pass.
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.notice(), "notice");
    EXPECT_STREQ(e.what(), "Runtime error 005 at 0001:0070.");
  }
}

TEST(RuntimeErrorTest, OpenErrorNumbers) {
  // EACCES, EISDIR and EROFS have no case of their own and exercise the default.
  struct Case {
    int err, number;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
      {EISDIR, 5}, {EROFS, 5},   {ENOSPC, 101}, {ENOMEM, 203},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberForOpen(c.err), c.number) << "errno " << c.err;
}

}  // namespace
}  // namespace prox
