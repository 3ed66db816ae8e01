/*
 * Reads a level's text file into a LevelFile, or refuses it at the first problem with one message
 * naming the file and, where there is one, the line. Parser goes through the text line by line,
 * switching between header lines and grid rows, then checks the whole level in an order where
 * later checks lean on earlier ones. One table describes the item kinds and another their
 * parameters; the reading and the checks both work from them. The PlacedItem and LevelFile methods
 * answer questions about the finished level, and floor_route searches its floor cells, which is
 * how the parser proves that a place can be reached.
 */
#include "content/level_file.h"

#include "content/file_words.h"
#include "platform/core/file_read.h"
#include "platform/core/text_excerpt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <sstream>

#include "progress/level_keys.h"

namespace content {

namespace {

// Bounds that keep a hand-made file sane and a hostile one cheap.
constexpr size_t MaxFileBytes = 1 << 20;
// Also the value that place and player coordinates are cut down to. The widest grid ends at column
// 199, so 200 lies outside every grid the parser accepts.
constexpr int MaxGridSide = 200;
constexpr int MinGridSide = 3;
constexpr int MaxStartPoints = 1000000;
constexpr int MaxPointSlower = 100000;
// The messages about names spell out 64 as text, so they have to change together with this.
constexpr size_t MaxNameLength = 64;
// check_references compares a spawner's targets with 4 by itself, so raising this alone does not
// allow a larger group.
constexpr size_t MaxTargets = 4;

// Ties an enum value to its word in a place line and its letter in the grid. A letter must not be
// '#', '.' or 'P', which grid_line handles before it looks at the table, and no two kinds may
// share one, as the later row would win.
struct KindInfo {
    ItemKind kind;
    std::string_view name;
    char letter;  // its grid letter, or 0 when it is only placed by a place line
    bool needs_name;
    bool at_most_one;
};

// The rows stand in the order of the enum. The last column is false for start_line and exit
// although a level has one of each, because check_items names those two itself.
constexpr std::array<KindInfo, ItemKindCount> Kinds{{
    {ItemKind::StartLine, "start_line", 'S', false, false},
    {ItemKind::Exit, "exit", 'E', false, false},
    {ItemKind::Coin, "coin", 'c', false, false},
    {ItemKind::Flower, "flower", 'f', false, false},
    {ItemKind::Mushroom, "mushroom", 'm', false, false},
    {ItemKind::Mine, "mine", 'x', false, false},
    {ItemKind::Ice, "ice", 'i', false, false},
    {ItemKind::Trapdoor, "trapdoor", 't', false, false},
    {ItemKind::Dynamite, "dynamite", 0, true, false},
    {ItemKind::Enemy, "enemy", 0, false, false},
    {ItemKind::ShootEnemy, "shoot_enemy", 0, false, false},
    {ItemKind::EnemyZoom, "enemy_zoom", 0, false, false},
    {ItemKind::Spawner, "spawner", 0, false, false},
    {ItemKind::Tutorial, "tutorial", 0, false, false},
    {ItemKind::Cutscene, "cutscene", 0, false, false},
    {ItemKind::Sound, "sound", 0, false, false},
    {ItemKind::Clouds, "clouds", 0, false, true},
    {ItemKind::Prop, "prop", 0, false, false},
    {ItemKind::AlarmLight, "alarm_light", 0, false, false},
    {ItemKind::VaultDoor, "vault_door", 0, false, false},
    {ItemKind::GodRay, "god_ray", 0, false, false},
    {ItemKind::Particle, "particle", 0, false, false},
    {ItemKind::Reporter, "reporter", 0, false, true},
    {ItemKind::EnemyTarget, "enemy_target", 0, false, false},
    {ItemKind::Achievement, "achievement", 0, false, false},
}};

// One entry for every kind, in the kinds' order.
constexpr bool kinds_in_order() {
    // If ItemKindCount grows without a new row, the array is filled up with zeroed rows whose
    // names are empty, and the build stops here.
    for (size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i].kind != static_cast<ItemKind>(i) || Kinds[i].name.empty()) return false;
    return true;
}
static_assert(kinds_in_order());

const KindInfo& info_of(ItemKind kind) {
    for (const KindInfo& info : Kinds) {
        if (info.kind == kind) return info;
    }
    // Reached only for a value that has no row; a reference has to be returned in any case.
    return Kinds[0];
}

// Decides how valid_value tests a parameter's text while the file is read. The value is stored as
// text whatever its type, and the PlacedItem getters convert it later.
enum class ValueType { Choice, Whole, Number, Identifier, Targets, YesNo };

// The parameters each kind takes besides name= and facing=, which every kind takes.
struct ParameterRule {
    ItemKind kind;
    std::string_view key;
    ValueType type;
    bool required;
    std::string_view choices;  // "a|b|c" for a choice
    // Both ends are allowed values. Only Whole and Number read them; the other types leave them at
    // 0.
    double min = 0;
    double max = 0;
};

// A row is found by kind and key together, so one key can have different rules: speed= runs from
// 0.1 to 100 for a trapdoor and from 0 to 50 for an alarm light. A kind with two parameters has
// two rows.
constexpr std::array<ParameterRule, 13> Parameters{{
    {ItemKind::Trapdoor, "speed", ValueType::Number, false, {}, 0.1, 100},
    {ItemKind::Enemy, "model", ValueType::Identifier, false, {}},
    {ItemKind::EnemyZoom, "target", ValueType::Targets, true, {}},
    {ItemKind::Spawner, "target", ValueType::Targets, true, {}},
    {ItemKind::EnemyTarget, "target", ValueType::Targets, true, {}},
    {ItemKind::Spawner, "tremor", ValueType::YesNo, false, {}},
    {ItemKind::Tutorial, "hint", ValueType::Choice, true,
     "move|turn|attack|get_close|gold|congrats"},
    {ItemKind::Cutscene, "level", ValueType::Whole, true, {}, 1, 5},
    {ItemKind::Sound, "sound", ValueType::Choice, true,
     "bird|horror_gate|turn_around|dynamite_distance|siren|point"},
    {ItemKind::Sound, "clip", ValueType::Identifier, false, {}},
    {ItemKind::Prop, "style", ValueType::Choice, true, "wrench|guns|bob|safe"},
    {ItemKind::AlarmLight, "speed", ValueType::Number, false, {}, 0, 50},
    {ItemKind::Achievement, "place", ValueType::Choice, true,
     "love|mechanic|mines|gotTime|secret2"},
}};

const ParameterRule* rule_of(ItemKind kind, std::string_view key) {
    for (const ParameterRule& rule : Parameters) {
        if (rule.kind == kind && rule.key == key) return &rule;
    }
    // With no rule the parser refuses the key, so a misspelt parameter is reported and not
    // ignored.
    return nullptr;
}

std::string shown(std::string_view text) {
    return kvx::text_excerpt(text);
}

std::string quoted(std::string_view text) {
    return "'" + shown(text) + "'";
}
// Taken over std::quoted, which argument lookup also finds for a std::string.
std::string quoted(const std::string& text) { return quoted(std::string_view(text)); }

// Compares with plain ASCII ranges, so the answer does not depend on the locale and the bytes of
// an accented letter are refused. An empty text fails too, which turns away `name=` and the gap in
// `target=a,,b`.
bool is_identifier(std::string_view text) {
    if (text.empty() || text.size() > MaxNameLength) return false;
    for (char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// north, east, south, west, or degrees from 0 up to 360.
std::optional<float> parse_facing(std::string_view text) {
    if (text == "north") return 0.0f;
    if (text == "east") return 90.0f;
    if (text == "south") return 180.0f;
    if (text == "west") return 270.0f;
    const std::optional<double> degrees = parse_number(text);
    // 360 is refused because it is the same direction as 0.
    if (!degrees || *degrees < 0 || *degrees >= 360) return std::nullopt;
    return static_cast<float>(*degrees);
}

constexpr std::string_view FacingProblem =
    "facing must be north, east, south, west or degrees from 0 to below 360";

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
// valid_value relies on this to refuse stray commas; dropping the empties here would let them
// through. The parts are views, so the text has to outlive them.
std::vector<std::string_view> split_list(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line bring the loop here with nothing between start and i, and no
        // empty word may be added for them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// "place" is listed for grid_line's sake, to spot a grid left open; header_line deals with place
// lines before it asks here. "end" is missing because it only has a meaning inside the grid.
bool is_keyword(std::string_view word) {
    static constexpr std::array<std::string_view, 10> Keywords{"scene",
                                                               "theme",
                                                               "startPointsNumber",
                                                               "pointSlowerNumber",
                                                               "cell_size",
                                                               "wall_height",
                                                               "player",
                                                               "facing",
                                                               "grid",
                                                               "place"};
    for (std::string_view keyword : Keywords) {
        if (keyword == word) return true;
    }
    return false;
}

std::string where(int column, int row) {
    return "column " + std::to_string(column) + " row " + std::to_string(row);
}

// Reads one file once, as run moves the level and the error text out of the object. Line numbers
// are gathered on the way, so that a check made after the reading can still point to the line at
// fault. The text and the file name are held as views and must stay alive until run returns.
class Parser {
public:
    Parser(std::string_view text, std::string_view file_name) : text_(text), file_(file_name) {
        level_.file_name = std::string(file_name);
    }

    LevelFileResult run() {
        // The chain below stops at the first false, so one problem is reported and a check can
        // count on those before it. For example, check_items makes sure there is an exit before
        // check_player asks for it, and check_player settles the start cell before check_reach
        // walks from it.
        if (text_.size() > MaxFileBytes) {
            fail(0, "the file is larger than " + std::to_string(MaxFileBytes) + " bytes");
        } else if (read_lines() && check_header() && check_grid() && check_items() &&
                   check_player() && check_references() && check_reach()) {
            return {std::move(level_), {}, 0};
        }
        return {std::nullopt, std::move(error_), error_line_};
    }

private:
    // Line 0 is the file as a whole.
    bool fail(int line, const std::string& problem) {
        error_line_ = line;
        error_ = std::string(file_) + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem;
        return false;
    }

    // Reading, line by line ------------------------------------------------------------------

    bool read_lines() {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        int number = 0;
        size_t start = 0;
        while (start < text_.size()) {
            size_t end = text_.find('\n', start);
            // The last line may lack its newline. `start` then lands one past the size, which ends
            // the loop.
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(start, end - start);
            start = end + 1;
            ++number;
            // A Windows line ending leaves a '\r' that trimmed does not take off; in the grid it
            // would count as one more cell.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The comment goes before the trimming, so the blanks in front of it go as well and a
            // grid row keeps its width when a comment follows it.
            const size_t comment = line.find("//");
            if (comment != std::string_view::npos) line = line.substr(0, comment);
            line = trimmed(line);
            // Blank lines are skipped inside the grid too and do not count as rows.
            if (line.empty()) continue;
            if (!(in_grid_ ? grid_line(number, line) : header_line(number, line))) return false;
        }
        if (in_grid_) return fail(grid_line_, "grid not closed with 'end'");
        return true;
    }

    // Answers true after recording the failure, the reverse of fail, so the caller has to turn it
    // into false. try_emplace leaves an existing entry as it was, which keeps the first line's
    // number for the message.
    bool seen_before(int number, std::string_view key) {
        const auto [it, added] = header_.try_emplace(std::string(key), number);
        if (added) return false;
        fail(number,
             std::string(key) + " given twice (first on line " + std::to_string(it->second) + ")");
        return true;
    }

    bool header_line(int number, std::string_view line) {
        const std::vector<std::string_view> words = split_words(line);
        // There is a first word for certain: read_lines passes on no empty line, and trimmed
        // strips the same blanks that split_words parts at.
        const std::string_view key = words[0];
        const size_t values = words.size() - 1;
        // Place lines may repeat, so they have to leave before seen_before would record the
        // keyword.
        if (key == "place") return place_line(number, words);
        if (!is_keyword(key)) return fail(number, "unknown keyword " + quoted(key));
        if (seen_before(number, key)) return false;

        if (key == "grid") {
            if (values != 0) return fail(number, "grid takes no values; its rows follow it");
            // From the next line on read_lines sends the text to grid_line, until 'end' switches
            // back. Header lines may therefore stand before the grid or after it.
            in_grid_ = true;
            grid_line_ = number;
            return true;
        }
        if (key == "player") {
            if (values != 2) return fail(number, "player needs a column and a row");
            const std::optional<long long> column = parse_whole(words[1]);
            const std::optional<long long> row = parse_whole(words[2]);
            if (!column || !row || *column < 0 || *row < 0) {
                return fail(number, "player needs a column and a row (whole numbers from 0)");
            }
            // A second player line was already refused by seen_before, so this catches a 'P' in a
            // grid that came earlier. grid_line makes the same test for the opposite order.
            if (player_line_ != 0) return player_twice(number);
            // Cut down before the narrowing to int, so that a huge number cannot wrap round into
            // the grid: 4294967299 would commonly turn into 3. It becomes 200 instead, which
            // check_player reports as outside.
            set_player(number, static_cast<int>(std::min<long long>(*column, MaxGridSide)),
                       static_cast<int>(std::min<long long>(*row, MaxGridSide)));
            return true;
        }
        // The keywords that get this far take exactly one value.
        if (values != 1) return fail(number, std::string(key) + " needs one value");
        const std::string_view value = words[1];

        if (key == "scene") {
            const std::optional<int> id = progress::scene_id_from_name(value);
            if (!id || !progress::is_level_id(*id)) {
                return fail(number, "scene " + quoted(value) +
                                        " is not a level scene (level1_s01 to level8_s04)");
            }
            level_.scene_name = std::string(value);
            // The index, the season and the place in the season all come from the scene's name, so
            // the file has no second value that could contradict it.
            level_.build_index = *id;
            level_.season = progress::season_of(*id);
            level_.level_in_season = progress::level_in_season(*id);
        } else if (key == "theme") {
            bool found = false;
            for (LevelTheme theme : AllLevelThemes) {
                if (theme_name(theme) == value) {
                    level_.theme = theme;
                    found = true;
                }
            }
            if (!found) {
                return fail(number, "unknown theme " + quoted(value) +
                                        " (spring, summer, autumn, cemetery)");
            }
        } else if (key == "startPointsNumber" || key == "pointSlowerNumber") {
            const long long max = key == "startPointsNumber" ? MaxStartPoints : MaxPointSlower;
            const std::optional<long long> points = parse_whole(value);
            if (!points || *points <= 0) {
                return fail(number, std::string(key) + " must be a positive whole number");
            }
            // The upper limits also make the narrowing to int below lossless.
            if (*points > max) {
                return fail(number, std::string(key) + " must be at most " + std::to_string(max));
            }
            (key == "startPointsNumber" ? level_.startPointsNumber : level_.pointSlowerNumber) =
                static_cast<int>(*points);
        } else if (key == "cell_size" || key == "wall_height") {
            const double min = key == "cell_size" ? 1 : 0.5;
            const std::optional<double> metres = parse_number(value);
            if (!metres || *metres < min || *metres > 20) {
                return fail(number, std::string(key) + " must be a number of metres from " +
                                        number_text(min) + " to 20");
            }
            (key == "cell_size" ? level_.cell_size : level_.wall_height) =
                static_cast<float>(*metres);
        } else if (key == "facing") {
            const std::optional<float> yaw = parse_facing(value);
            if (!yaw) return fail(number, std::string(FacingProblem));
            level_.player_yaw = *yaw;
        }
        return true;
    }

    bool player_twice(int number) {
        return fail(number,
                    "second player start (first on line " + std::to_string(player_line_) + ")");
    }

    void set_player(int number, int column, int row) {
        // Doubles as the sign that a start has been given. Lines are counted from 1, so 0 means
        // none yet.
        player_line_ = number;
        level_.player_column = column;
        level_.player_row = row;
    }

    bool grid_line(int number, std::string_view line) {
        if (line == "end") {
            in_grid_ = false;
            return true;
        }
        // `rows` counts the finished rows, so it is also the index of the row being read. It goes
        // up only at the end, once the whole row has been accepted.
        const int row = level_.rows;
        // Tested before the width, so that a forgotten 'end' is reported as such and not as a row
        // of the wrong length. "place coin 3 4" is caught here; a line without blanks is taken for
        // a row.
        if (line.find_first_of(" \t") != std::string_view::npos &&
            is_keyword(split_words(line)[0])) {
            return fail(number, "grid not closed with 'end' before this line");
        }
        if (row >= MaxGridSide) {
            return fail(number, "the grid has more than " + std::to_string(MaxGridSide) + " rows");
        }
        const int width = static_cast<int>(line.size());
        // The first row sets the width and the later ones must equal it, so the limit needs
        // testing only here.
        if (row == 0) {
            if (width > MaxGridSide) {
                return fail(number,
                            "grid rows are longer than " + std::to_string(MaxGridSide) + " cells");
            }
            level_.columns = width;
        } else if (width != level_.columns) {
            return fail(number, "grid row " + std::to_string(row) + " has " +
                                    std::to_string(width) + " cells, expected " +
                                    std::to_string(level_.columns));
        }
        for (int column = 0; column < width; ++column) {
            const char c = line[static_cast<size_t>(column)];
            if (c == '#') {
                level_.cells.push_back(LevelCell::Wall);
                continue;
            }
            // Any character but '#' makes a floor cell, so an item given by its letter cannot end
            // up on a wall. Only place lines and the player line can do that.
            level_.cells.push_back(LevelCell::Floor);
            if (c == '.') continue;
            if (c == 'P') {
                if (player_line_ != 0) return player_twice(number);
                set_player(number, column, row);
                continue;
            }
            const KindInfo* kind = nullptr;
            for (const KindInfo& info : Kinds) {
                if (info.letter != 0 && info.letter == c) kind = &info;
            }
            if (kind == nullptr) {
                return fail(number, "unknown grid character " + quoted(std::string_view(&c, 1)) +
                                        " at " + where(column, row));
            }
            level_.items.push_back(PlacedItem{kind->kind, column, row, {}, {}, number});
        }
        // Blank and comment lines make rows and file lines drift apart, so each row's line is kept
        // for check_grid's message.
        row_lines_.push_back(number);
        ++level_.rows;
        return true;
    }

    bool place_line(int number, const std::vector<std::string_view>& words) {
        if (words.size() < 4) return fail(number, "place needs a kind, a column and a row");
        const std::optional<ItemKind> kind = item_kind_from_name(words[1]);
        if (!kind) return fail(number, "unknown item kind " + quoted(words[1]));
        const std::optional<long long> column = parse_whole(words[2]);
        const std::optional<long long> row = parse_whole(words[3]);
        if (!column || !row || *column < 0 || *row < 0) {
            return fail(number, "place needs a column and a row (whole numbers from 0)");
        }
        PlacedItem item;
        item.kind = *kind;
        // Anything beyond the largest grid is outside it: keep it so the bounds check says so.
        item.column = static_cast<int>(std::min<long long>(*column, MaxGridSide));
        item.row = static_cast<int>(std::min<long long>(*row, MaxGridSide));
        item.line = number;
        for (size_t i = 4; i < words.size(); ++i) {
            if (!parameter(number, words[i], item)) return false;
        }
        const std::string_view kind_name = item_kind_name(*kind);
        // Required keys can be looked for only now, because the pairs may come in any order. The
        // name needs a test of its own below, as it is not stored among the parameters.
        for (const ParameterRule& rule : Parameters) {
            if (rule.kind == *kind && rule.required && item.parameter(rule.key) == nullptr) {
                return fail(number,
                            std::string(kind_name) + " needs " + std::string(rule.key) + "=");
            }
        }
        if (info_of(*kind).needs_name && item.name.empty()) {
            return fail(number, std::string(kind_name) + " needs a name (name=...)");
        }
        level_.items.push_back(std::move(item));
        return true;
    }

    bool parameter(int number, std::string_view word, PlacedItem& item) {
        // Splits at the first '=', so a later one belongs to the value: "clip=a=b" has the value
        // "a=b", which then fails as an identifier. "=x" has no key and is refused.
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return fail(number, "expected key=value, found " + quoted(word));
        }
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        const std::string_view kind_name = item_kind_name(item.kind);
        // The name goes into a field of its own, so a repeat has to be looked for there;
        // item.parameter would not find it.
        if (key == "name") {
            if (!item.name.empty()) return fail(number, "name given twice");
            if (!is_identifier(value)) {
                return fail(number,
                            "name " + quoted(value) + " must be 1 to 64 letters, digits or '_'");
            }
            item.name = std::string(value);
            return true;
        }
        if (item.parameter(key) != nullptr) {
            return fail(number, std::string(shown(key)) + " given twice");
        }
        if (key == "facing") {
            // Only the test counts here. The text is stored as written, and PlacedItem::yaw parses
            // it again when asked.
            if (!parse_facing(value)) return fail(number, std::string(FacingProblem));
        } else {
            const ParameterRule* rule = rule_of(item.kind, key);
            if (rule == nullptr) {
                return fail(number,
                            "unknown parameter " + quoted(key) + " for " + std::string(kind_name));
            }
            if (!valid_value(number, *rule, value)) return false;
        }
        item.parameters.push_back({std::string(key), std::string(value)});
        return true;
    }

    bool valid_value(int number, const ParameterRule& rule, std::string_view value) {
        const std::string key(rule.key);
        switch (rule.type) {
            case ValueType::Choice:
                if (is_choice(rule.choices, value)) return true;
                return fail(number, "unknown " + key + " " + quoted(value) + " (" +
                                        choices_text(rule.choices) + ")");
            case ValueType::YesNo:
                if (value == "yes" || value == "no") return true;
                return fail(number, key + " must be yes or no");
            case ValueType::Whole: {
                const std::optional<long long> whole = parse_whole(value);
                // Both ends pass: a cutscene takes level=1 and level=5 and refuses level=6.
                if (whole && *whole >= rule.min && *whole <= rule.max) return true;
                return fail(number, key + " must be a whole number from " + number_text(rule.min) +
                                        " to " + number_text(rule.max));
            }
            case ValueType::Number: {
                const std::optional<double> real = parse_number(value);
                if (real && *real >= rule.min && *real <= rule.max) return true;
                return fail(number, key + " must be a number from " + number_text(rule.min) +
                                        " to " + number_text(rule.max));
            }
            case ValueType::Identifier:
                if (is_identifier(value)) return true;
                return fail(number,
                            key + " " + quoted(value) + " must be 1 to 64 letters, digits or '_'");
            case ValueType::Targets: {
                // Checks the form of the list only. Whether the names exist is left to
                // check_references, since a target may be placed further down the file. "a," is
                // refused for its empty second part.
                const std::vector<std::string_view> names = split_list(value);
                if (names.size() > MaxTargets) {
                    return fail(number,
                                key + " names more than " + std::to_string(MaxTargets) + " items");
                }
                for (std::string_view name : names) {
                    if (!is_identifier(name)) {
                        return fail(number, key + " must be item names separated by commas");
                    }
                }
                return true;
            }
        }
        return true;
    }

    // Checks once the whole file is read ----------------------------------------------------

    bool check_header() {
        for (std::string_view key : {"scene", "theme", "startPointsNumber", "pointSlowerNumber"}) {
            if (!header_.count(std::string(key))) return fail(1, std::string(key) + " missing");
        }
        if (!header_.count("grid")) return fail(1, "grid missing");
        return true;
    }

    bool check_grid() {
        // Three is the smallest side that leaves a cell inside the closed border.
        if (level_.rows < MinGridSide || level_.columns < MinGridSide) {
            return fail(grid_line_, "the grid must be at least " + std::to_string(MinGridSide) +
                                        " x " + std::to_string(MinGridSide) + " cells");
        }
        // A closed border: nothing walks off the edge of the maze.
        for (int row = 0; row < level_.rows; ++row) {
            for (int column = 0; column < level_.columns; ++column) {
                const bool edge = row == 0 || column == 0 || row == level_.rows - 1 ||
                                  column == level_.columns - 1;
                if (edge && level_.is_floor(column, row)) {
                    return fail(
                        row_lines_[static_cast<size_t>(row)],
                        "the grid's edge must be wall, but " + where(column, row) + " is floor");
                }
            }
        }
        return true;
    }

    bool check_items() {
        // The line of the first item of each kind. It lets a message name the earlier of two, and
        // after the loop it tells whether a start line and an exit were seen.
        std::map<ItemKind, int> first_line;
        for (size_t index = 0; index < level_.items.size(); ++index) {
            const PlacedItem& item = level_.items[index];
            const KindInfo& info = info_of(item.kind);
            const std::string what(info.name);
            // The bounds come before the wall test, because a cell outside the grid also reads as
            // wall and would get the wrong message. Only the upper ends are tested; negative
            // numbers were refused when the line was read.
            if (item.column >= level_.columns || item.row >= level_.rows) {
                return fail(item.line, what + " at " + where(item.column, item.row) +
                                           " is outside the grid (" +
                                           std::to_string(level_.columns) + " x " +
                                           std::to_string(level_.rows) + ")");
            }
            if (!level_.is_floor(item.column, item.row)) {
                return fail(item.line,
                            what + " at " + where(item.column, item.row) + " is on a wall cell");
            }
            const bool single =
                info.at_most_one || item.kind == ItemKind::StartLine || item.kind == ItemKind::Exit;
            const auto [kind_it, first_of_kind] = first_line.try_emplace(item.kind, item.line);
            if (single && !first_of_kind) {
                return fail(item.line, "second " + what + " (first on line " +
                                           std::to_string(kind_it->second) + ")");
            }
            // Any number of items may go unnamed. A given name must be unique across all kinds,
            // not just its own, because targets are looked up by name alone.
            if (!item.name.empty()) {
                const auto [name_it, added] = names_.try_emplace(item.name, index);
                if (!added) {
                    return fail(item.line,
                                "duplicate name " + quoted(item.name) + " (first on line " +
                                    std::to_string(level_.items[name_it->second].line) + ")");
                }
            }
        }
        // After these two tests start_line() and exit() have an item to return; without one their
        // at(0) would throw.
        if (!first_line.count(ItemKind::StartLine)) return fail(grid_line_, "start line missing");
        if (!first_line.count(ItemKind::Exit)) return fail(grid_line_, "exit missing");
        return true;
    }

    bool check_player() {
        if (player_line_ == 0) {
            return fail(grid_line_, "player start missing (a 'P' in the grid or a player line)");
        }
        const int column = level_.player_column;
        const int row = level_.player_row;
        if (column >= level_.columns || row >= level_.rows) {
            return fail(player_line_,
                        "player start at " + where(column, row) + " is outside the grid");
        }
        if (!level_.is_floor(column, row)) {
            return fail(player_line_,
                        "player start at " + where(column, row) + " is on a wall cell");
        }
        // Only the exit is kept off the start cell. The start line may share it.
        const PlacedItem& exit = level_.exit();
        if (exit.column == column && exit.row == row) {
            return fail(exit.line, "the exit is on the player start cell");
        }
        return true;
    }

    bool check_references() {
        // Runs once all the items are read, so an item may name a target that stands below it in
        // the file.
        for (const PlacedItem& item : level_.items) {
            if (item.kind != ItemKind::EnemyZoom && item.kind != ItemKind::Spawner &&
                item.kind != ItemKind::EnemyTarget)
                continue;
            const std::vector<std::string> targets = item.names("target");
            for (const std::string& target : targets) {
                const auto named = names_.find(target);
                if (named == names_.end()) {
                    return fail(item.line, "unknown target " + quoted(target));
                }
                const PlacedItem* found = &level_.items[named->second];
                // Both kinds of enemy will do for a zoom or a spawner; enemy_target is stricter
                // further down.
                const bool enemy =
                    found->kind == ItemKind::Enemy || found->kind == ItemKind::ShootEnemy;
                if (!enemy) return fail(item.line, "target " + quoted(target) + " is not an enemy");
            }
            if (item.kind == ItemKind::EnemyZoom && targets.size() != 1) {
                return fail(item.line, "enemy_zoom has one target");
            }
            if (item.kind == ItemKind::EnemyTarget) {
                if (targets.size() != 1) return fail(item.line, "enemy_target has one target");
                // The loop above has found each target in names_, so this lookup cannot miss. A
                // shoot_enemy got through that loop and is turned away here.
                const PlacedItem& walker = level_.items[names_.find(targets[0])->second];
                if (walker.kind != ItemKind::Enemy)
                    return fail(item.line, "enemy_target: " + quoted(targets[0]) +
                                               " is not an enemy that walks");
                // Asks whether there is a way at all, not how long it is: a distance of 0, the
                // walker's own cell, is accepted.
                if (!floor_distance(level_, walker.column, walker.row, item.column, item.row))
                    return fail(item.line, "enemy_target: " + quoted(targets[0]) +
                                               " cannot walk to " + where(item.column, item.row));
            }
            if (item.kind == ItemKind::Spawner) {
                // Two or three names are within valid_value's limit of four, so they have to be
                // stopped here.
                if (targets.size() != 1 && targets.size() != 4) {
                    return fail(item.line, "a spawner releases one enemy or four");
                }
                if (item.yes("tremor") && targets.size() != 1) {
                    return fail(item.line, "a spawner with tremor=yes releases one enemy");
                }
            }
        }
        return true;
    }

    bool check_reach() {
        const int column = level_.player_column;
        const int row = level_.player_row;
        // Walls alone block the way. An item's cell is floor, so a route through a mine or a
        // trapdoor counts as reaching the place.
        for (const PlacedItem* item : {&level_.start_line(), &level_.exit()}) {
            if (!floor_distance(level_, column, row, item->column, item->row)) {
                return fail(item->line, std::string(info_of(item->kind).name) + " at " +
                                            where(item->column, item->row) +
                                            " cannot be reached from the player start");
            }
        }
        return true;
    }

    std::string_view text_;
    std::string_view file_;
    LevelFile level_;
    std::map<std::string, int, std::less<>> header_;    // header keyword -> its line
    std::map<std::string, size_t, std::less<>> names_;  // item name -> its index
    std::vector<int> row_lines_;
    bool in_grid_ = false;
    // The line of the grid keyword. Messages about something missing from the level point to it,
    // as there is no better line to name.
    int grid_line_ = 0;
    int player_line_ = 0;
    std::string error_;
    int error_line_ = 0;
};

}  // namespace

std::string_view theme_name(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Spring:
            return "spring";
        case LevelTheme::Summer:
            return "summer";
        case LevelTheme::Autumn:
            return "autumn";
        case LevelTheme::Cemetery:
            return "cemetery";
    }
    // Reached only for a value outside the enumerators.
    return "spring";
}

std::string_view item_kind_name(ItemKind kind) {
    return info_of(kind).name;
}

std::optional<ItemKind> item_kind_from_name(std::string_view name) {
    for (const KindInfo& info : Kinds) {
        if (info.name == name) return info.kind;
    }
    return std::nullopt;
}

// Null means that the file did not give the key. The pointer leads into this item, so it is good
// only while the item lives and its parameters do not change. The item's name is not found here.
const std::string* PlacedItem::parameter(std::string_view key) const {
    for (const ItemParameter& p : parameters) {
        if (p.key == key) return &p.value;
    }
    return nullptr;
}

std::string PlacedItem::text(std::string_view key, std::string_view fallback) const {
    const std::string* value = parameter(key);
    return value != nullptr ? *value : std::string(fallback);
}

// The fallback serves both for a key that is absent and for text that is no whole number, so a
// caller cannot tell the two apart.
int PlacedItem::whole(std::string_view key, int fallback) const {
    const std::string* value = parameter(key);
    if (value == nullptr) return fallback;
    const std::optional<long long> whole = parse_whole(*value);
    return whole ? static_cast<int>(*whole) : fallback;
}

float PlacedItem::number(std::string_view key, float fallback) const {
    const std::string* value = parameter(key);
    if (value == nullptr) return fallback;
    const std::optional<double> real = parse_number(*value);
    return real ? static_cast<float>(*real) : fallback;
}

// An absent key and "no" give the same answer.
bool PlacedItem::yes(std::string_view key) const {
    const std::string* value = parameter(key);
    return value != nullptr && *value == "yes";
}

// "a,b" gives "a" and "b" as copies that do not depend on the item. An absent key gives an empty
// list.
std::vector<std::string> PlacedItem::names(std::string_view key) const {
    std::vector<std::string> out;
    const std::string* value = parameter(key);
    if (value == nullptr) return out;
    for (std::string_view name : split_list(*value)) out.emplace_back(name);
    return out;
}

// In degrees, from a word or a number: facing=east gives 90. The fallback stands in when the item
// has no facing.
float PlacedItem::yaw(float fallback) const {
    const std::string* value = parameter("facing");
    if (value == nullptr) return fallback;
    return parse_facing(*value).value_or(fallback);
}

LevelCell LevelFile::cell(int column, int row) const {
    // Outside the grid counts as wall, so a caller may ask about a neighbour without testing the
    // bounds. Inside, cells lie row by row: with 10 columns, column 3 of row 2 is cells[2 * 10 +
    // 3], number 23.
    if (column < 0 || row < 0 || column >= columns || row >= rows) return LevelCell::Wall;
    return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                 static_cast<size_t>(column)];
}

glm::vec3 LevelFile::cell_center(int column, int row) const {
    // x grows with the column, but z falls as the row grows, so the file's first row lies at the
    // largest z. With 10 rows of 4 m cells, row 0 has its centre at z = 9.5 * 4 = 38 and row 9 at
    // 0.5 * 4 = 2. The height is the floor, y = 0.
    return {(static_cast<float>(column) + 0.5f) * cell_size, 0.0f,
            (static_cast<float>(rows - row) - 0.5f) * cell_size};
}

// In the file's order. The pointers lead into `items`, so adding or removing items, or destroying
// the level, leaves them dangling.
std::vector<const PlacedItem*> LevelFile::items_of(ItemKind kind) const {
    std::vector<const PlacedItem*> out;
    for (const PlacedItem& item : items) {
        if (item.kind == kind) out.push_back(&item);
    }
    return out;
}

int LevelFile::count_of(ItemKind kind) const {
    int count = 0;
    for (const PlacedItem& item : items) count += item.kind == kind ? 1 : 0;
    return count;
}

const PlacedItem* LevelFile::find(std::string_view name) const {
    // Unnamed items hold an empty name, so without this test an empty query would match the first
    // of them.
    if (name.empty()) return nullptr;
    for (const PlacedItem& item : items) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

const PlacedItem& LevelFile::start_line() const {
    // at(0) throws when there is no start line. A level from the parser has exactly one, but a
    // LevelFile filled by hand must be given its own.
    return *items_of(ItemKind::StartLine).at(0);
}

const PlacedItem& LevelFile::exit() const {
    return *items_of(ItemKind::Exit).at(0);
}

std::optional<std::vector<std::pair<int, int>>> floor_route(const LevelFile& level, int from_column,
                                                            int from_row, int to_column,
                                                            int to_row) {
    // A breadth-first search in steps to the four side neighbours, so the route found is one of
    // the shortest. It holds both end cells: from (1, 1) to (3, 1) over open floor it is (1, 1),
    // (2, 1), (3, 1). When the two ends are the same cell, the route is that one cell.
    if (!level.is_floor(from_column, from_row) || !level.is_floor(to_column, to_row)) {
        return std::nullopt;
    }
    const auto index = [&](int column, int row) {
        return static_cast<size_t>(row) * static_cast<size_t>(level.columns) +
               static_cast<size_t>(column);
    };
    constexpr size_t None = static_cast<size_t>(-1);
    // For each cell, the index of the cell it was reached from. It also marks the cells already
    // seen, as None means not reached yet.
    std::vector<size_t> came_from(level.cells.size(), None);
    std::deque<std::pair<int, int>> queue{{from_column, from_row}};
    const size_t start = index(from_column, from_row);
    // The start points to itself, which keeps it from being entered again; the walk back stops
    // there.
    came_from[start] = start;
    constexpr std::array<std::pair<int, int>, 4> Neighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!queue.empty()) {
        const auto [column, row] = queue.front();
        queue.pop_front();
        if (column == to_column && row == to_row) {
            std::vector<std::pair<int, int>> route;
            // Follows the links from the goal back to the start and turns each index into its cell
            // again: with 10 columns, 23 is column 23 % 10 = 3 and row 23 / 10 = 2. The cells come
            // out goal first, hence the reverse.
            for (size_t at = index(column, row);; at = came_from[at]) {
                route.emplace_back(static_cast<int>(at % static_cast<size_t>(level.columns)),
                                   static_cast<int>(at / static_cast<size_t>(level.columns)));
                if (at == start) break;
            }
            std::reverse(route.begin(), route.end());
            return route;
        }
        for (const auto& [dc, dr] : Neighbours) {
            const int c = column + dc;
            const int r = row + dr;
            // The floor test has to come first, as a neighbour may lie outside the grid and
            // index() would then give a wrong or too large number.
            if (!level.is_floor(c, r) || came_from[index(c, r)] != None) continue;
            // Marked when it is queued, not when it is taken out, so that a cell next to two
            // queued ones enters the queue once and keeps its shortest link.
            came_from[index(c, r)] = index(column, row);
            queue.emplace_back(c, r);
        }
    }
    // The queue ran dry: each floor cell connected to the start has been visited, and the goal was
    // not among them.
    return std::nullopt;
}

std::optional<int> floor_distance(const LevelFile& level, int from_column, int from_row,
                                  int to_column, int to_row) {
    const auto route = floor_route(level, from_column, from_row, to_column, to_row);
    if (!route) return std::nullopt;
    // Steps, not cells: a route of three cells is a distance of 2, and a cell is 0 away from
    // itself. Callers must test for a value, because an empty answer, not 0, means no way through.
    return static_cast<int>(route->size()) - 1;
}

LevelFileResult parse_level_file(std::string_view text, std::string_view file_name) {
    // The result owns its strings, so the text need not outlive this call.
    return Parser(text, file_name).run();
}

LevelFileResult load_level_file(const std::string& path) {
    // A file past the limit keeps one byte too many: enough for the parser to refuse it.
    const kvx::FileBytes file = kvx::read_file_bytes(path, MaxFileBytes);
    switch (file.fault) {
        case kvx::FileFault::none:
        case kvx::FileFault::too_large:
            return parse_level_file(file.bytes, path);
        case kvx::FileFault::missing:
            return {std::nullopt, path + ": the level file cannot be opened", 0};
        case kvx::FileFault::directory:
            return {std::nullopt, path + ": the level file is a directory", 0};
        case kvx::FileFault::unreadable:
            // Leaves the switch for the last return, which adds the reason the read gave.
            break;
    }
    return {std::nullopt, path + ": the level file " + file.reason, 0};
}

}  // namespace content
