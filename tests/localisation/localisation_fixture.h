/*
 * Gives the localisation tests a common starting point: cleared statics, a small table written to
 * a temporary folder, and an engine that shares its store with the tests. A test may rewrite the
 * table or set flags first, then either calls load() directly or creates objects and activates
 * them, and reads the outcome through translation() and logged().
 */
#pragma once

// The localisation state on its own: fresh statics, a folder of string tables written by the
// test, an engine with a store in memory for the behaviours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "localisation/LocalizationSpriteLibrary.h"
#include "localisation/LocalizationSupport.h"
#include "platform/core/engine.h"
#include "platform/store/memory_store.h"

namespace localisation_test {

// English, Polish and Spanish; no Portuguese.
inline constexpr const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<strings>
  <English>
    <string id="menu_play">Play</string>
    <string id="menu_quit">Quit</string>
    <image id="Logo">logo_en</image>
    <image id="Banner">banner_en</image>
  </English>
  <Polish>
    <string id="menu_play">Graj</string>
    <string id="menu_quit">Wyjdź</string>
    <image id="Logo">logo_pl</image>
  </Polish>
  <Spanish>
    <string id="menu_play">Jugar</string>
    <string id="menu_quit">Salir</string>
  </Spanish>
</strings>
)";

class LocalisationTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("kvx3_l10n_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    kvx::Engine engine;
    kvx::MemoryStore store;

    LocalisationTest() {
        LocalizationSupport::reset_statics();
        LocalizationSpriteLibrary::reset_statics();
        // Makes parent folders as well, since the name of a parameterised test contains a slash.
        std::filesystem::create_directories(dir);
        LocalizationSupport::resourcesDir = dir.string();
        engine.services().store = &store;
        write("Strings", kTable);
    }
    ~LocalisationTest() override {
        // Must come first: the engine holds a pointer to the store, and the store, declared after
        // the engine, is destroyed before it.
        engine.shutdown();
        LocalizationSupport::reset_statics();
        LocalizationSpriteLibrary::reset_statics();
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(dir / (name + ".xml"), std::ios::binary) << text;
    }
    // Calls the loader without a hook around it, so a LocalizationError reaches the test.
    void load() { LocalizationSupport::LoadStrings(engine.log(), &store); }
    std::string translation(const std::string& id) {
        const auto& s = LocalizationSupport::strings;
        // Two different markers tell a table that was not loaded from an id that is not in it.
        if (!s) return "<no strings>";
        const auto it = s->find(id);
        return it == s->end() ? "<absent>" : it->second;
    }
    bool logged(const std::string& line) { return engine.log().contains(line); }

    // A sprite library object with these entries, created at once.
    void library(std::vector<LocalizationSpriteLibrary::SpriteEntry> sprites) {
        // The entries are set before activation, because the library is built from them at that
        // moment.
        engine.create_object("LocalizationSpriteLibrary").add<LocalizationSpriteLibrary>().sprites =
            std::move(sprites);
        engine.activate_pending();
    }
};

}  // namespace localisation_test
