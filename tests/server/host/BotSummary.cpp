/*
 * Finds single values in a bot's printed summary by scanning it for lines that start with the
 * bot's name.
 */
#include "tests/server/host/BotSummary.h"

#include <sstream>

// Words are read in pairs, so a key matches only in key position; the first match wins.
std::string BotField(const std::string& output, const std::string& bot, const std::string& key) {
  std::istringstream lines(output);
  std::string line;
  const std::string head = "bot " + bot + ": ";
  while (std::getline(lines, line)) {
    if (line.compare(0, head.size(), head) != 0) continue;
    std::istringstream words(line.substr(head.size()));
    std::string word;
    while (words >> word) {
      std::string value;
      if (!(words >> value)) break;
      if (word == key) return value;
    }
  }
  return "";
}

uint64_t BotKindCount(const std::string& output, const std::string& bot, unsigned kind) {
  std::istringstream lines(output);
  std::string line;
  // The space after the number keeps kind 1 from matching kind 12.
  const std::string head = "bot " + bot + ": kind " + std::to_string(kind) + " count ";
  while (std::getline(lines, line))
    if (line.compare(0, head.size(), head) == 0) return std::stoull(line.substr(head.size()));
  return 0;
}
