#pragma once

#include <string>
#include <utility>
#include <vector>

namespace demo {

// The demo catalogue: a few archives of the program's built-in list with fonds, series and
// units ready for indexing. Lines are in the answer's form (code " - " name; "#key=value"
// lines before the unit they belong to), UTF-8.
std::vector<std::pair<std::string, std::string>> ArchiveList();
std::vector<std::string> FondsLines(const std::string& archive);
std::vector<std::string> SeriesLines(const std::string& archive, const std::string& fonds);
std::vector<std::string> UnitLines(const std::string& archive, const std::string& fonds,
                                   const std::string& series);

} // namespace demo
