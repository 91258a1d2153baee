// What the development runner's folder watcher counts as a change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/TempDir.h"
#include "dev/FolderWatcher.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(FolderWatcherTest, ScriptChangesCountAndTheirNeighboursDoNot) {
    testing_support::TempDir dir;
    const fs::path root = dir / "scripts";
    Write(root / "Logic/Game.lua", "Game = {}");
    Write(root / "Logic/Panel.lua", "return {}");
    // The constructor already records the folder, so the files written above are not reported by
    // the first Poll(). The data folder lies inside the watched one, so its files stay silent only
    // because it is named here.
    dev::FolderWatcher watcher(root.string(), (root / "data").string());
    EXPECT_FALSE(watcher.Poll());

    struct Case {
        const char* what;
        std::function<void()> change;
        bool counts;
    };
    // The cases run in order on one folder and build on each other: the removed file is the one
    // the case before it added.
    const Case cases[] = {
        {"an edit", [&] { Write(root / "Logic/Game.lua", "Game = {} -- edited"); }, true},
        {"nothing", [] {}, false},
        {"the same size, a later time",
         [&] {
             const auto t = fs::last_write_time(root / "Logic/Panel.lua");
             // Size and text stay the same, so only the time can give the change away. Two seconds
             // also show on file systems that store coarse times.
             fs::last_write_time(root / "Logic/Panel.lua", t + std::chrono::seconds(2));
         },
         true},
        {"a new file", [&] { Write(root / "proto/game.pb", "x"); }, true},
        {"a removed file", [&] { fs::remove(root / "proto/game.pb"); }, true},
        {"an editor's swap file", [&] { Write(root / "Logic/.Game.lua.swp", "swap"); }, false},
        {"a backup", [&] { Write(root / "Logic/Game.lua~", "old"); }, false},
        {"a hidden folder", [&] { Write(root / ".git/index", "x"); }, false},
        {"the run's data folder", [&] { Write(root / "data/log.txt", "a line"); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(watcher.Poll(), c.counts) << c.what;
        // A change is reported once. The second poll also shows that the next case starts from a
        // settled state.
        EXPECT_FALSE(watcher.Poll()) << c.what << ", polled again";
    }
}

}  // namespace
