#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "launch_checks.h"
#include "platform/core/asset_root.h"

namespace test_support {

// An asset tree of the test's own in `folder` (made if need be), as a level maker's copy is: the
// built-in text files (levels, strings, layouts, themes, looks, figures) copied, so the test may
// edit them; the folders of pictures, fonts and sounds linked to the built-in ones. False when it
// cannot be made.
inline bool make_asset_tree(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const kvx::AssetRoot built_in;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (std::string_view kind : kvx3::kAssetFolders) {
        const fs::path from = built_in.dir(kind);
        const fs::path to = folder / kind;
        if (kind == "levels" || kind == "strings" || kind == "ui" || kind == "themes" ||
            kind == "looks" || kind == "figures")
            fs::copy(from, to, fs::copy_options::recursive, ec);
        else
            fs::create_directory_symlink(from, to, ec);
        if (ec) return false;
    }
    return true;
}

// Makes `kind/name` of the tree a file of its own that a test may write over, leaving the built-in
// one alone: a linked folder becomes a folder of links to the built-in files, and that one link a
// copy. Its path; empty when it cannot be made.
inline std::filesystem::path own_file(const std::filesystem::path& tree, std::string_view kind,
                                      const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = tree / kind;
    std::error_code ec;
    if (fs::is_symlink(folder, ec)) {
        const fs::path from = fs::read_symlink(folder, ec);
        fs::remove(folder, ec);
        fs::create_directory(folder, ec);
        for (auto it = fs::recursive_directory_iterator(from, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path to = folder / fs::relative(it->path(), from, ec);
            if (it->is_directory())
                fs::create_directories(to, ec);
            else
                fs::create_symlink(it->path(), to, ec);
        }
        if (ec) return {};
    }
    const fs::path file = folder / name;
    if (fs::is_symlink(file, ec)) {
        const fs::path from = fs::read_symlink(file, ec);
        fs::remove(file, ec);
        fs::copy_file(from, file, ec);
    }
    return ec || !fs::is_regular_file(file) || fs::is_symlink(file) ? fs::path() : file;
}

// Replaces the first `from` in the file with `to`; false when the file does not hold it.
inline bool edit_file(const std::filesystem::path& path, std::string_view from,
                      std::string_view to) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// Level 1's first coin ("Coin_1", in the grid's top row) moved two cells west, where the maze
// has a floor cell: 6 m along -x at the level's 3 m cells.
inline bool move_level1_coin(const std::filesystem::path& tree) {
    return edit_file(tree / "levels" / "level1_s01.lvl", "\n#.......#.#c#\n", "\n#.......#c#.#\n");
}

}  // namespace test_support
