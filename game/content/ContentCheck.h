// The content checker behind tools/contentcheck: every file of a content folder against its
// format, and the rules that tie the files together (catalogue addresses resolve, room item
// counts agree between the decoration table, the room and its shop icons, quest-item spots use
// collecting types of the quest type table, the maps cover the level list).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace hc::content {

struct ContentCheckOptions {
    bool importArt = true;  // import every referenced picture, not only look for the file
};

struct ContentCheckReport {
    std::vector<std::string> problems;  // "<file>: <field>: <what is wrong>"
    int levels = 0, specials = 0, rooms = 0, maps = 0, days = 0, clips = 0, items = 0;
    // Placed pictures per level file, in play order; items through the fairness checks.
    std::vector<std::pair<std::string, int>> objects;
    int fairnessChecked = 0;
    bool Ok() const { return problems.empty(); }
    // "contentcheck: objects per level: min N (file), mean M, max N (file)"; empty without levels.
    std::string ObjectsLine() const;
    // "contentcheck: fairness: N items checked: ..." with the thresholds.
    std::string FairnessLine() const;
    // "contentcheck: ok: L levels, S special, R rooms, M maps, D days, C clips, I items"
    std::string OkLine() const;
};

ContentCheckReport CheckContent(const std::filesystem::path& contentRoot,
                                ContentCheckOptions options = {});

// The tool: `contentcheck [--no-import] DIR`. Problems and the summary go to `out`, usage
// errors to `err`. Returns 0 when clean, 1 on problems, 2 on a bad command line.
int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hc::content
