// The layering check: the includes of every file of the layered folders, held against the layers
// table (docs/layers.txt) and the link lines CMake wrote at configure time. An include may reach
// its own folder or a folder listed above its own, and only one whose target its target links.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Layering {

struct Row {
  std::string layer;
  std::string folder;
  std::string target;
};

// The rows lowest first; a line that is not "layer folder target" is an error.
struct Table {
  std::vector<Row> rows;
  std::vector<std::string> errors;
};
Table ReadTable(std::string_view p_text);

struct TargetLinks {
  std::string folder;
  std::vector<std::string> links;   // everything the target links
  std::vector<std::string> passed;  // what it passes on to the targets that link it (PUBLIC)
};
// By target name, from lines "target<TAB>folder<TAB>links<TAB>passed" (lists ';'-separated).
using LinkLines = std::map<std::string, TargetLinks, std::less<>>;
LinkLines ReadLinkLines(std::string_view p_text);

struct Report {
  std::vector<std::string> findings;  // one line each, "file:line: what is wrong"
  std::size_t filesRead = 0;
  std::size_t includesChecked = 0;
  std::size_t foldersChecked = 0;
};
// Checks the folders of the table that exist under p_root (a row of a folder not yet there is
// skipped).
Report Check(const std::filesystem::path& p_root, const Table& p_table, const LinkLines& p_links);

}  // namespace Layering
