// The layers of the code hold: no include or link line points up the layers table, and no file
// includes from a folder whose target its own target does not link (it built only because
// another target happened to link that one into the same program).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/layering/LayerCheck.h"
#include "tests/support/TestRuntime.h"

namespace {

// A file that cannot be opened gives an empty string and no exception, so a wrong path has to show
// up later, in the checks on what was read.
std::string Read(const std::filesystem::path& p_file) {
  std::ifstream in(p_file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ends each entry with a newline, so only an empty list gives "". Comparing the joined text with
// "" therefore makes a failed test print the entries themselves and not just their number.
std::string Joined(const std::vector<std::string>& p_lines) {
  std::string text;
  for (const std::string& line : p_lines) text += line + "\n";
  return text;
}

// Runs the check on the real source tree; the root folder and the link lines file come in as build
// macros. The table's errors are expected to be empty before the check uses its rows, and as these
// are EXPECTs, one run can show table errors and findings together.
TEST(Layering, TheTreeKeepsItsLayersAndItsLinkLines) {
  const std::filesystem::path root = COMPANION_SOURCE_DIR;
  const Layering::Table table = Layering::ReadTable(Read(root / "docs/layers.txt"));
  const Layering::LinkLines links = Layering::ReadLinkLines(Read(COMPANION_LINK_LINES));
  EXPECT_EQ(Joined(table.errors), "");
  const Layering::Report report = Layering::Check(root, table, links);
  EXPECT_EQ(Joined(report.findings), "");
  // The check read the tree, not an empty folder: every layered folder and its includes.
  EXPECT_GE(report.foldersChecked, 30u);
  // Lower bounds, so new files and folders need no edit here, while a check that skips much of the
  // tree fails even with no findings.
  EXPECT_GE(report.includesChecked, 1000u);
}

// A small tree of three layers ("base", "mid", "top"), its link lines and the one finding the
// check must give ("" for none).
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // Path below the tree's root to the text of that file.
  std::map<std::string, std::string> files;
  std::string links;
  // Compared as a whole line, so any change to the wording of a finding must be made here too.
  std::string finding;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Case& p_case, std::ostream* p_out) { *p_out << p_case.name; }

// base and mid share the layer "low", yet an include from base to mid counts as an arrow up: the
// order of the rows decides, not the name of the layer.
constexpr const char* kTable =
    "# layer folder target\n"
    "low base base_t\n"
    "low mid mid_t\n"
    "high top top_t\n";
// top_t links only mid_t, but mid_t passes base_t on, so top may include base/B.h. It is a
// std::string so that a case can append a line to it with +.
const std::string kLinked = "base_t\tbase\t\t\nmid_t\tmid\tbase_t\tbase_t\ntop_t\ttop\tmid_t\tmid_t\n";

class LayeringFaults : public ::testing::TestWithParam<Case> {};

TEST_P(LayeringFaults, AreFoundWithTheFileAndTheLine) {
  Testing::TempDir tree;
  for (const auto& [file, text] : GetParam().files) {
    // An ofstream does not create folders, so the parent has to exist first.
    std::filesystem::create_directories((tree / file).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it.
    std::ofstream(tree / file) << text;
  }
  const Layering::Report report =
      Layering::Check(tree.path(), Layering::ReadTable(kTable), Layering::ReadLinkLines(GetParam().links));
  if (GetParam().finding.empty()) {
    EXPECT_EQ(Joined(report.findings), "");
  } else {
    // Stops the test here, because findings[0] below needs an entry; a second finding for the same
    // fault also fails.
    ASSERT_EQ(report.findings.size(), 1u) << Joined(report.findings);
    EXPECT_EQ(report.findings[0], GetParam().finding);
  }
}

// The passing case also holds lines that must give no finding: a spaced "#  include", a
// commented-out include, and gtest/gtest.h, whose folder is not in the tree. helpers/H.h is
// reported because its folder is there but has no row. A passed entry of the form
// $<LINK_ONLY:base_t> gives top_t no right to include from base.
INSTANTIATE_TEST_SUITE_P(
    Trees, LayeringFaults,
    ::testing::Values(
        Case{"IncludesDownTheirLinksPass",
             {{"base/B.h", "#pragma once\n#include <vector>\n"},
              {"mid/M.h", "#include \"base/B.h\"\n#include \"mid/Other.h\"\n#include \"gtest/gtest.h\"\n"},
              {"top/T.cpp", "  #  include \"mid/M.h\"\n#include \"base/B.h\"\n// #include \"nowhere/X.h\"\n"}},
             kLinked,
             ""},
        Case{"AnIncludeUpTheLayers",
             {{"base/B.h", "\n#include \"mid/M.h\"\n"}, {"mid/M.h", ""}},
             kLinked,
             "base/B.h:2: includes mid/M.h: mid is listed above base in the layers table (an arrow up)"},
        Case{"AnIncludeOfAFolderNotLinked",
             {{"base/B.h", ""}, {"mid/M.cpp", "#include \"base/B.h\"\n"}},
             "base_t\tbase\t\t\nmid_t\tmid\t\t\n",
             "mid/M.cpp:1: includes base/B.h, but mid_t does not link base_t"},
        Case{"AFolderReachedOnlyThroughAnotherTargetsPrivateLink",
             {{"base/B.h", ""}, {"top/T.h", "#include \"base/B.h\"\n"}},
             "base_t\tbase\t\t\nmid_t\tmid\tbase_t\t$<LINK_ONLY:base_t>\ntop_t\ttop\tmid_t\tmid_t\n",
             "top/T.h:1: includes base/B.h, but top_t does not link base_t"},
        Case{"ALinkLineUpTheLayers",
             {{"base/B.h", ""}},
             "base_t\tbase\ttop_t\ttop_t\nmid_t\tmid\t\t\ntop_t\ttop\t\t\n",
             "base: base_t links top_t of top, a folder listed above it in the layers table (an arrow up)"},
        Case{"ATargetWhoseFolderHasNoRow",
             {{"base/B.h", ""}, {"extra/E.h", ""}},
             kLinked + "extra_t\textra\tbase_t\t\n",
             "extra: the folder of extra_t is not in the layers table"},
        Case{"AnIncludeOfOurOwnFolderOutsideTheLayers",
             {{"helpers/H.h", ""}, {"top/T.cpp", "#include \"helpers/H.h\"\n"}},
             kLinked,
             "top/T.cpp:1: includes helpers/H.h, a folder outside the layers table"},
        Case{"ARowWhoseTargetIsNotInItsFolder",
             {{"mid/M.h", ""}},
             "base_t\tbase\t\t\nmid_t\tbase\t\t\n",
             "mid: its target mid_t is not defined in that folder"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(LayeringTable, ALineThatIsNotARowOrAFolderListedTwiceIsAnError) {
  const Layering::Table table = Layering::ReadTable("low base base_t\nlow base other_t\nhigh top\n  # note\n\n");
  EXPECT_EQ(Joined(table.errors), "2: the folder base is listed twice\n3: not \"layer folder target\"\n");
  EXPECT_EQ(table.rows.size(), 1u);
}

}  // namespace
