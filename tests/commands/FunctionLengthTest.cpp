// The commands stay small: no function in cli/ runs over 60 lines (the demo rig and the
// sessions live in modules of their own). Counted from a function's opening brace to its closing
// one; lambdas count as part of the function that holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMostLines = 60;

// The text with comments, string and character literals blanked (line breaks kept).
std::string Code(const std::string& p_text) {
  std::string out = p_text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto blank = [&](std::size_t p_end) {
      for (std::size_t j = i; j < p_end && j < out.size(); ++j)
        if (out[j] != '\n') out[j] = ' ';
      i = p_end - 1;
    };
    if (out.compare(i, 2, "//") == 0) {
      blank(out.find('\n', i) == std::string::npos ? out.size() : out.find('\n', i));
    } else if (out.compare(i, 2, "/*") == 0) {
      blank(out.find("*/", i) == std::string::npos ? out.size() : out.find("*/", i) + 2);
    } else if (out.compare(i, 3, "R\"(") == 0) {
      blank(out.find(")\"", i) == std::string::npos ? out.size() : out.find(")\"", i) + 2);
    } else if (out[i] == '"' || out[i] == '\'') {
      std::size_t j = i + 1;
      while (j < out.size() && out[j] != out[i]) j += out[j] == '\\' ? 2 : 1;
      blank(std::min(j + 1, out.size()));
    }
  }
  return out;
}

struct LongFunction {
  int line;
  int lines;
};

// Function bodies longer than p_most lines: a brace after a parameter list (and its
// qualifiers) that is no if, for, while, switch or catch, outside any other function.
std::vector<LongFunction> LongFunctions(const std::string& p_code, int p_most) {
  static const std::regex signature(R"(\)\s*(const|override|noexcept|final|mutable|\s)*(->[^;{}()]+)?$)");
  static const std::regex statement(R"(\b(if|for|while|switch|catch)\s*\([^;{}]*$)");
  std::vector<LongFunction> found;
  std::vector<std::pair<bool, int>> open;  // (a function body, its line) per open brace
  int line = 1;
  for (std::size_t i = 0; i < p_code.size(); ++i) {
    if (p_code[i] == '\n') ++line;
    if (p_code[i] == '{') {
      const std::size_t from = i > 300 ? i - 300 : 0;
      const std::string before = p_code.substr(from, i - from);
      const std::size_t cut = before.find_last_of(";{}");
      const std::string head = cut == std::string::npos ? before : before.substr(cut + 1);
      const bool inFunction = std::any_of(open.begin(), open.end(), [](const auto& p_open) { return p_open.first; });
      const bool body = !inFunction && std::regex_search(head, signature) && !std::regex_search(head, statement);
      open.emplace_back(body, line);
    } else if (p_code[i] == '}' && !open.empty()) {
      const auto [body, start] = open.back();
      open.pop_back();
      if (body && line - start + 1 > p_most) found.push_back({start, line - start + 1});
    }
  }
  return found;
}

TEST(FunctionLength, NoFunctionOfTheCommandsRunsOverSixtyLines) {
  const std::filesystem::path folder = std::filesystem::path(COMPANION_SOURCE_DIR) / "cli";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const LongFunction& function : LongFunctions(Code(text.str()), kMostLines)) {
      ADD_FAILURE() << entry.path().filename().string() << ":" << function.line << ": a function of " << function.lines
                    << " lines (at most " << kMostLines << ")";
    }
  }
  EXPECT_GT(files, 10) << "no sources found in " << folder;
}

TEST(FunctionLength, TheCounterFindsALongFunctionAndSkipsItsBlocksAndLambdas) {
  std::string body;
  for (int i = 0; i < 70; ++i) body += "  x += 1;\n";
  const std::string code = Code("int Long(int x) {\n  if (x) {\n" + body +
                                "  }\n  auto f = [&] { return \"}\"; };\n}\n" + "int Short() const { return 1; }\n");
  const auto found = LongFunctions(code, kMostLines);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].lines, 75);
}

}  // namespace
