/*
 * Checks the notice on ungrouped subjects in both languages, with its singular, plural and empty
 * forms, and the passing of a table's groups to the analysis.
 */
#include "driver/run_groups.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(RunGroupsTest, TheLineOnTheSubjectsWithoutAGroupInBothLanguages) {
  struct Case {
    std::uint64_t Ungrouped;
    // The type is qualified because the member bears the same name, which would otherwise change
    // the meaning of Language inside the struct.
    prox::Language Language;
    const char* Line;
  };
  const Case cases[] = {
      {12, Language::kEnglish,
       "12 subjects without a group in sex are left out of the groups' tests."},
      {1, Language::kEnglish, "1 subject without a group in sex is left out of the groups' tests."},
      {12, Language::kItalian, "12 soggetti senza gruppo in sex sono esclusi dai test dei gruppi."},
      {1, Language::kItalian,
       "1 soggetto senza gruppo in sex \xC3\xA8 escluso dai test dei gruppi."},
      {0, Language::kEnglish, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UngroupedNotice(c.Ungrouped, "sex", c.Language), c.Line) << c.Ungrouped;
  }
}

TEST(RunGroupsTest, TheTablesGroupsAreTheAnalysisGroups) {
  ResponseTable table;
  table.GroupNames = {"F", "M", "X"};
  // The middle subject has no group: its mark must come through unchanged, and must not add to the
  // count of 3.
  table.SubjectGroup = {2, kNoGroup, 0};
  const SubjectGroups groups = GroupsOfTable(table);
  EXPECT_EQ(groups.Count, 3u);
  EXPECT_EQ(groups.Group, table.SubjectGroup);
}

}  // namespace
}  // namespace prox
