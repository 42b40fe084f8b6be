#include "core/DeviceNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "core/DeviceFile.h"
#include "platform/Files.h"
#include "state/CompilerState.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string IncFolder() { return State().CompilerFolder + "/INC"; }

// The reason LEFT_OUT.TXT gives for the device ("16F1827 reason ..."), if
// it lists it.
std::optional<std::string> LeftOutReason(const std::string& name) {
  std::vector<std::string> lines;
  const auto path = platform::FindFileNoCase(IncFolder(), "LEFT_OUT.TXT");
  if (!path || !platform::LoadTextLines(*path, lines, 1 << 20, nullptr)) return std::nullopt;
  const std::string wanted = Upper(name);
  for (const std::string& line : lines) {
    const std::size_t blank = line.find(' ');
    if (line.empty() || line[0] == '#' || blank == std::string::npos) continue;
    if (Upper(line.substr(0, blank)) == wanted) return line.substr(blank + 1);
  }
  return std::nullopt;
}

// The number of single-character edits that turn one name into the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> KnownDeviceNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(IncFolder(), error), end; !error && it != end; it.increment(error)) {
    const std::string file = Upper(it->path().filename().string());
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".INF") != 0) continue;
    const std::string stem = file.substr(0, file.size() - 4);
    // P<device>.INF, and the two rfPIC parts without the P.
    if (stem.rfind("RF", 0) == 0) names.push_back(stem);
    else if (stem.size() > 1 && stem[0] == 'P') names.push_back(stem.substr(1));
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The name without the leading PIC the data sheets write, or empty.
std::string WithoutPic(const std::string& name) {
  if (name.size() <= 3 || Upper(name.substr(0, 3)) != "PIC") return {};
  return name.substr(3);
}

}  // namespace

std::string DeviceMeant(const std::string& written) {
  const std::string bare = WithoutPic(written);
  if (bare.empty() || !DeviceFilePath(written).empty() || DeviceFilePath(bare).empty()) return written;
  return bare;
}

std::vector<std::string> UnknownDeviceDetail(const std::string& written) {
  // A name with the leading PIC is judged without it.
  const std::string bare = WithoutPic(written);
  const std::string& name = bare.empty() ? written : bare;
  if (const auto reason = LeftOutReason(name))
    return {"\t" + Upper(name) + " is left out: " + *reason + "."};
  // The nearest names, at most two edits away: the fewest edits first, then
  // the longest start in common (16F999 is nearer 16F913 than 16F639).
  const std::string wanted = Upper(name);
  struct Near {
    std::size_t edits, common;
    std::string name;
  };
  std::vector<Near> near;
  for (const std::string& known : KnownDeviceNames()) {
    const std::size_t edits = EditDistance(wanted, known);
    if (edits > 2) continue;
    const auto differ = std::mismatch(wanted.begin(), wanted.end(), known.begin(), known.end());
    near.push_back({edits, static_cast<std::size_t>(differ.first - wanted.begin()), known});
  }
  std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
    if (a.edits != b.edits) return a.edits < b.edits;
    if (a.common != b.common) return a.common > b.common;
    return a.name < b.name;
  });
  std::string line = "\tThere is no description of it (P" + wanted + ".INF) in " + IncFolder() + ".";
  if (!near.empty()) {
    line += " Devices of a near name:";
    for (std::size_t i = 0; i < near.size() && i < 8; ++i) line += (i == 0 ? " " : ", ") + near[i].name;
    line += ".";
  }
  return {line};
}
