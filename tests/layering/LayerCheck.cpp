#include "tests/layering/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace Layering {
namespace {

std::vector<std::string> Split(std::string_view p_text, char p_separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= p_text.size()) {
    const std::size_t end = std::min(p_text.find(p_separator, start), p_text.size());
    parts.emplace_back(p_text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> Lines(std::string_view p_text) {
  std::vector<std::string> lines = Split(p_text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The entries of a CMake list that name a target; a generator expression ($<LINK_ONLY:x>, what
// a PRIVATE link of a static library passes on only for linking) names none.
std::vector<std::string> Targets(std::string_view p_list) {
  std::vector<std::string> names;
  for (std::string& entry : Split(p_list, ';')) {
    if (!entry.empty() && !entry.starts_with("$<") && !entry.starts_with("::@")) names.push_back(std::move(entry));
  }
  return names;
}

bool IsSourceFile(const std::filesystem::path& p_file) {
  static const std::set<std::string, std::less<>> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
  return kExtensions.contains(p_file.extension().string());
}

class Checker {
 public:
  Checker(const std::filesystem::path& p_root, const Table& p_table, const LinkLines& p_links)
      : root_(p_root), table_(p_table), links_(p_links) {
    for (std::size_t i = 0; i < table_.rows.size(); ++i) rankOf_[table_.rows[i].folder] = i;
  }

  Report Run() {
    CheckTargetsHaveRows();
    for (const Row& row : table_.rows) {
      if (!std::filesystem::is_directory(root_ / row.folder)) continue;
      ++report_.foldersChecked;
      const auto target = links_.find(row.target);
      if (target == links_.end() || target->second.folder != row.folder) {
        Find(row.folder + ": its target " + row.target + " is not defined in that folder");
        continue;
      }
      CheckIncludes(row, Closure(row.target));
    }
    return std::move(report_);
  }

 private:
  void Find(std::string p_finding) { report_.findings.push_back(std::move(p_finding)); }

  // Every target of the layered folders has its folder in the table, and links only targets of
  // its own folder or of folders listed above it.
  void CheckTargetsHaveRows() {
    for (const auto& [name, target] : links_) {
      const auto rank = rankOf_.find(target.folder);
      if (rank == rankOf_.end()) {
        Find(target.folder + ": the folder of " + name + " is not in the layers table");
        continue;
      }
      for (const std::string& linked : target.links) {
        const auto other = links_.find(linked);
        if (other == links_.end() || other->second.folder == target.folder) continue;
        const auto otherRank = rankOf_.find(other->second.folder);
        if (otherRank != rankOf_.end() && otherRank->second > rank->second) {
          Find(target.folder + ": " + name + " links " + linked + " of " + other->second.folder +
               ", a folder listed above it in the layers table (an arrow up)");
        }
      }
    }
  }

  // What a target may include from: what it links, and what those pass on, transitively.
  [[nodiscard]] std::set<std::string> Closure(const std::string& p_target) const {
    std::set<std::string> reached;
    std::vector<std::string> pending;
    const auto push = [&](const std::vector<std::string>& p_names) {
      for (const std::string& name : p_names) {
        if (links_.contains(name) && reached.insert(name).second) pending.push_back(name);
      }
    };
    push(links_.find(p_target)->second.links);
    while (!pending.empty()) {
      const std::string next = pending.back();
      pending.pop_back();
      push(links_.find(next)->second.passed);
    }
    return reached;
  }

  void CheckIncludes(const Row& p_row, const std::set<std::string>& p_reachable) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / p_row.folder)) {
      if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    const std::size_t rank = rankOf_.at(p_row.folder);
    for (const auto& file : files) {
      ++report_.filesRead;
      std::ifstream in(file);
      std::string line;
      const std::string where = p_row.folder + "/" + file.filename().string();
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const std::string included = match[1];
        const std::string folder = std::filesystem::path(included).parent_path().generic_string();
        const std::string at = where + ":" + std::to_string(number) + ": includes " + included;
        const auto other = rankOf_.find(folder);
        if (other == rankOf_.end()) {
          // Ours but outside the layers (a test helper, a folder without a row); anything else
          // is a library's header.
          if (!folder.empty() && std::filesystem::exists(root_ / included)) {
            Find(at + ", a folder outside the layers table");
            ++report_.includesChecked;
          }
          continue;
        }
        ++report_.includesChecked;
        if (folder == p_row.folder) continue;
        const Row& row = table_.rows[other->second];
        if (other->second > rank) {
          Find(at + ": " + row.folder + " is listed above " + p_row.folder + " in the layers table (an arrow up)");
        } else if (!p_reachable.contains(row.target)) {
          Find(at + ", but " + p_row.target + " does not link " + row.target);
        }
      }
    }
  }

  const std::filesystem::path& root_;
  const Table& table_;
  const LinkLines& links_;
  std::map<std::string, std::size_t, std::less<>> rankOf_;
  Report report_;
};

}  // namespace

Table ReadTable(std::string_view p_text) {
  Table table;
  std::set<std::string> folders;
  const std::vector<std::string> lines = Lines(p_text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find_first_not_of(" \t") == std::string::npos || line.find_first_not_of(" \t") == line.find('#')) {
      continue;
    }
    std::istringstream words(line);
    Row row;
    std::string extra;
    if (!(words >> row.layer >> row.folder >> row.target) || (words >> extra)) {
      table.errors.push_back(std::to_string(i + 1) + ": not \"layer folder target\"");
    } else if (!folders.insert(row.folder).second) {
      table.errors.push_back(std::to_string(i + 1) + ": the folder " + row.folder + " is listed twice");
    } else {
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

LinkLines ReadLinkLines(std::string_view p_text) {
  LinkLines links;
  for (const std::string& line : Lines(p_text)) {
    std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 4) continue;
    links[fields[0]] = TargetLinks{fields[1], Targets(fields[2]), Targets(fields[3])};
  }
  return links;
}

Report Check(const std::filesystem::path& p_root, const Table& p_table, const LinkLines& p_links) {
  return Checker(p_root, p_table, p_links).Run();
}

}  // namespace Layering
