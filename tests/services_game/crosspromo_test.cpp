// The earn-coins panel's sibling games (store pages, install coins, claimed buttons) and the
// share button's screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/device.h"
#include "platform/services/wall_clock.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/ShareImage.h"
#include "services/checkApksCoins.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"

namespace {

// Runs the whole game without a player and checks its install rewards, store links and saved
// screenshots. Tests send named operations to the hub object, run a frame, then read the score,
// the store, the object tree, the sent events, the played samples and the log. start() and
// open_earn_coins() end with forget(), so exact comparisons see just what a test did itself. The
// encoder's output is taken apart by separate CRC, chunk and zlib readers, so it is not checked
// against itself. The small screen set here returns as the picture size in the share tests.
kvx3::AppOptions options(std::string data_dir) {
    kvx3::AppOptions o;
    o.data_dir = std::move(data_dir);
    o.screen_width = 64;
    o.screen_height = 36;
    return o;
}

class CrossPromoTest : public ::testing::Test {
protected:
    kvx3::GameApp app{options(":memory:")};

    // The body runs after app is built but before a test calls start(). It raises the static guard
    // by hand, because events logged while it is down are dropped and these tests do not wait for
    // the starter to raise it.
    CrossPromoTest() { skyvane_init_bfr::isSkyvaneInit = true; }

    kvx::Engine& engine() { return app.engine(); }
    kvx::Store& store() { return app.store(); }
    void start() {
        app.start();
        forget();
    }
    // The results are thrown away on purpose: each take call hands over what has gathered since
    // the last one and so empties its list.
    void forget() {
        app.analytics().take_new();
        app.take_sample_plays();
        engine().log().take_new();
    }
    // The ASSERT leaves just this helper, not the calling test, so a missing hub is reported but
    // the test goes on.
    void call_hub(std::string_view op) {
        GUI_Controller* hub = GUI_Controller::Instance.get();
        ASSERT_NE(hub, nullptr);
        EXPECT_TRUE(engine().send_message(hub->object(), op, {})) << op;
    }
    // The characters panel is opened before the earn-coins panel, and the frame lets the opening
    // take effect before a test looks for buttons.
    void open_earn_coins() {
        call_hub("Open_Characters_GUI");
        call_hub("Open_EarnCoins_GUI");
        app.frame();
        forget();
    }
    // Hidden objects count as existing, since find_object returns inactive ones too; false means
    // the object has gone from the tree.
    bool exists(std::string_view name) { return engine().find_object(name) != nullptr; }
    bool logged(std::string_view line) { return engine().log().contains(line); }
};

// --- Install rewards ----------------------------------------------------------------------------

struct SiblingGame {
    const char* name;
    const char* claim_op;
    // A bare store key, which the tests fill by hand. The claimed field is a Flag instead: a key
    // together with the code expected under it.
    std::string_view installed;
    keys::Flag claimed;
    const char* event;
    const char* store_button;
    const char* claim_button;
    const char* other_button;  // the other game's, which the claim leaves alone
};

// Each row names the other row's store button as other_button, so a claim that touches the wrong
// game is noticed. The name also becomes part of the test name, so it must be unique and made of
// letters and digits.
const SiblingGame kSiblings[] = {
    {"KVX1", "UpdateScoreForAppInstalled", keys::Kivex1_installed, keys::Kivex1_installed_Claimed,
     "game_updateScoreInstallkvx1", "Button_KVX1", "Button_KVX1_Get", "Button_KVX2"},
    {"KVX2", "UpdateScoreForAppInstalled2", keys::Kivex2_installed, keys::Kivex2_installed_Claimed,
     "game_updateScoreInstallkvx2", "Button_KVX2", "Button_KVX2_Get", "Button_KVX1"},
};

class InstallRewardTest : public CrossPromoTest,
                          public ::testing::WithParamInterface<SiblingGame> {};

// A claim adds 100 to the live score and to the stored total: 40 + 100 + 100 = 240. With no
// installed mark the claimed key is not written, so the second claim pays as well and both buttons
// stay.
TEST_P(InstallRewardTest, WithoutTheInstalledMarkEveryClaimCreditsAndNothingIsClaimed) {
    const SiblingGame& g = GetParam();
    store().set_int(keys::SaveTotalScore, 40);
    start();
    open_earn_coins();
    const int32_t before = GUI_Controller::score;
    call_hub(g.claim_op);
    call_hub(g.claim_op);
    app.frame();
    EXPECT_EQ(GUI_Controller::score, before + 200);
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 240);
    EXPECT_EQ(GUI_Controller::displayRedGemPoints, std::to_string(before + 200));
    EXPECT_FALSE(store().has_key(g.claimed.key));
    EXPECT_TRUE(exists(g.store_button));
    EXPECT_TRUE(exists(g.claim_button));
    EXPECT_EQ(app.analytics().take_new(), (std::vector<std::string>{g.event, g.event}));
    EXPECT_EQ(app.take_sample_plays(),
              (std::vector<std::string>{"unlocked_character.ogg", "unlocked_character.ogg"}));
}

// With the mark stored, one claim pays 100, writes the flag's code under its key and takes away
// this game's two buttons by the next frame.
TEST_P(InstallRewardTest, WithTheInstalledMarkTheClaimIsStoredAndItsButtonsGo) {
    const SiblingGame& g = GetParam();
    store().set_string(g.installed, "yes");
    start();
    open_earn_coins();
    const int32_t before = GUI_Controller::score;
    call_hub(g.claim_op);
    app.frame();
    EXPECT_EQ(GUI_Controller::score, before + 100);
    EXPECT_EQ(store().get_string(g.claimed.key), g.claimed.code);
    EXPECT_FALSE(exists(g.store_button));
    EXPECT_FALSE(exists(g.claim_button));
    EXPECT_TRUE(exists(g.other_button));
}

TEST_P(InstallRewardTest, AClaimedGamesButtonsGoWhenThePanelOpens) {
    const SiblingGame& g = GetParam();
    progress::set_flag(store(), g.claimed);
    start();
    // The stored claim alone does not remove the button at launch; that happens when the panel
    // opens, so this check has to come before open_earn_coins().
    EXPECT_TRUE(exists(g.store_button));
    open_earn_coins();
    EXPECT_FALSE(exists(g.store_button));
    EXPECT_FALSE(exists(g.claim_button));
    EXPECT_TRUE(exists(g.other_button));
}

INSTANTIATE_TEST_SUITE_P(Siblings, InstallRewardTest, ::testing::ValuesIn(kSiblings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, TheButtonsStartHiddenAndTheHubKnowsTheirHolder) {
    start();
    GUI_Controller* hub = GUI_Controller::Instance.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->_checkApksCoins.get(), nullptr);
    EXPECT_NE(hub->_checkApksCoins->get<checkApksCoins>(), nullptr);
    open_earn_coins();
    // Being in the tree and being shown are checked apart: with the panel open and no installed
    // mark stored, all four objects exist but are inactive.
    for (const char* name : {"Button_KVX1", "Button_KVX1_Get", "Button_KVX2", "Button_KVX2_Get"}) {
        kvx::Object* o = engine().find_object(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_FALSE(o->active_self()) << name;
    }
}

// --- Store pages --------------------------------------------------------------------------------

TEST_F(CrossPromoTest, StorePagesOpenWithTheCampaignOnlyOnTheSecondGame) {
    start();
    call_hub("Open_KVX1_GP");
    call_hub("Open_KVX2_GP");
    EXPECT_TRUE(
        logged("Open link: https://play.google.com/store/apps/details?id=com.tarvik.Kivex"));
    // The campaign text is percent-encoded (%3D for =, %26 for &), so the store receives it whole
    // as the value of one referrer parameter.
    EXPECT_TRUE(
        logged("Open link: https://play.google.com/store/apps/details?id=com.tarvik.Kivex2"
               "&referrer=utm_source%3DKVX1%26utm_medium%3DCrosspromo%26anid%3Dpelgo"));
    EXPECT_EQ(app.analytics().take_new(),
              (std::vector<std::string>{"url_crosspromokvx1", "url_crosspromokvx2"}));
    EXPECT_EQ(app.take_sample_plays(), (std::vector<std::string>{"plop.wav", "plop.wav"}));
}

// --- Screenshots --------------------------------------------------------------------------------

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    // Reads a big-endian number, so 0, 0, 0, 200 gives 200. Each byte is widened first, because a
    // byte of 128 or more shifted left by 24 would not fit a signed int. The caller must make sure
    // that four bytes are there.
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           uint32_t{b[at + 3]};
}

// Bit by bit, as the format describes it.
uint32_t reference_crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The term 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in just for set bits, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into its chunks, checking each one's CRC; empty on any fault.
std::vector<Chunk> chunks(const std::vector<uint8_t>& png) {
    const std::vector<uint8_t> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first because std::equal reads eight bytes from png whatever its length.
    if (png.size() < 8 || !std::equal(sig.begin(), sig.end(), png.begin())) return {};
    std::vector<Chunk> out;
    size_t at = 8;
    // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each, with no data,
    // as in IEND.
    while (at + 12 <= png.size()) {
        const size_t len = be32(png, at);
        if (at + 12 + len > png.size()) return {};
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the len + 4 bytes. The bounds test above must come first.
        if (reference_crc(&png[at + 4], len + 4) != be32(png, at + 8 + len)) return {};
        out.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                       std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + len)});
        at += 12 + len;
    }
    // Bytes left over after the last whole chunk also count as a fault.
    return at == png.size() ? out : std::vector<Chunk>{};
}

// The pixels behind a zlib stream of stored blocks, its Adler-32 checked; empty on any fault.
std::vector<uint8_t> stored_inflate(const std::vector<uint8_t>& z) {
    std::vector<uint8_t> out;
    // Six bytes are the two of the header and the four of the checksum. The header read as one
    // number must divide by 31, and a low nibble of 8 means deflate.
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return {};
    size_t at = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block and bits 1 and 2 give its type, which must be 0 for stored.
        // Stored blocks begin on whole bytes, so five header bytes can be read directly.
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) return {};
        last = z[at] & 1;
        const size_t len = z[at + 1] | (z[at + 2] << 8);
        const size_t nlen = z[at + 3] | (z[at + 4] << 8);
        // The length is followed by its own complement: 5 is 0x0005, then 0xFFFA.
        if ((len ^ 0xFFFF) != nlen || at + 5 + len > z.size()) return {};
        out.insert(out.end(), z.begin() + at + 5, z.begin() + at + 5 + len);
        at += 5 + len;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : out) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // The checksum must sit right after the last block and end the stream; b is its high half.
    if (at + 4 != z.size() || be32(z, at) != ((b << 16) | a)) return {};
    return out;
}

// The rows take (200 * 3 + 1) * 120 = 72120 bytes, more than the 65535 that one stored block can
// hold.
TEST(ShareImagePng, EncodesRgbRowsAsAValidStoredPng) {
    // Large enough for two deflate blocks.
    const int w = 200, h = 120;
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    // As 7 is odd, the pattern runs through all 256 byte values before repeating, so shifted bytes
    // show up.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    const std::vector<Chunk> c = chunks(ShareImage::EncodePng(w, h, rgb));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].type, "IHDR");
    // Width and height are followed by 8 bits per sample, colour type 2 (RGB) and zeros for
    // compression, filter and interlace.
    EXPECT_EQ(c[0].data, (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 0, 120, 8, 2, 0, 0, 0}));
    EXPECT_EQ(c[1].type, "IDAT");
    EXPECT_EQ(c[2].type, "IEND");
    const std::vector<uint8_t> raw = stored_inflate(c[1].data);
    ASSERT_EQ(raw.size(), static_cast<size_t>((w * 3 + 1) * h));
    for (int y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(y * (w * 3 + 1));
        // Filter 0 leaves a row's bytes as they are, which is what lets them be compared with the
        // input directly.
        ASSERT_EQ(raw[row], 0) << "filter byte of row " << y;
        ASSERT_TRUE(std::equal(raw.begin() + row + 1, raw.begin() + row + 1 + w * 3,
                               rgb.begin() + y * w * 3))
            << "row " << y;
    }
}

TEST(ShareImagePng, RefusesSizesThatDoNotMatch) {
    EXPECT_TRUE(ShareImage::EncodePng(0, 4, {}).empty());
    // A 2 by 2 picture needs 2 * 2 * 3 = 12 bytes; this one is a byte short.
    EXPECT_TRUE(ShareImage::EncodePng(2, 2, std::vector<uint8_t>(11)).empty());
}

class ShareTest : public ::testing::Test {
protected:
    // Test name and process id keep tests that run at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kvx3_share_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    // A clock that stands still, so both shots fall in one second.
    std::chrono::system_clock::time_point moment =
        std::chrono::system_clock::time_point{} + std::chrono::seconds(1'790'000'000);
    kvx::WallClock still{[this] { return moment; }};

    ~ShareTest() override {
        std::error_code ec;
        // The error_code form does not throw, so a folder that was never made cannot end the test
        // run from the destructor.
        std::filesystem::remove_all(dir, ec);
    }

    // The share button sits in the earn-coins panel.
    static kvx::Object* share_button(kvx3::GameApp& app) {
        kvx::Engine& e = app.engine();
        GUI_Controller* hub = GUI_Controller::Instance.get();
        if (!hub) return nullptr;
        e.send_message(hub->object(), "Open_Characters_GUI", {});
        e.send_message(hub->object(), "Open_EarnCoins_GUI", {});
        app.frame();
        return e.find_object("Button_Share");
    }

    static std::vector<uint8_t> read(const std::filesystem::path& p) {
        // An unreadable file gives no bytes, which chunks() turns into an empty list and the
        // caller's size check reports.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ShareTest, TwoScreenshotsInOneSecondAreBothKept) {
    kvx3::GameApp app{options(dir.string())};
    // Set before the start, as a plain pointer to a member of the fixture, which outlives the
    // local app.
    app.engine().services().wall_clock = &still;
    app.start();
    kvx::Object* share = share_button(app);
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->get<ShareImage>(), nullptr);
    EXPECT_TRUE(app.engine().send_message(*share, "ShareScreenshot", {}));
    EXPECT_TRUE(app.engine().send_message(*share, "ShareScreenshot", {}));

    const std::string name = kvx::screenshot_file_name(kvx::local_time(moment));
    // Cuts off the four characters of ".png", so the second shot's suffix can go before the
    // extension.
    const std::string stem = name.substr(0, name.size() - 4);
    for (const std::string& file : {name, stem + "-2.png"}) {
        const std::vector<Chunk> c = chunks(read(dir / file));
        ASSERT_EQ(c.size(), 3u) << file;
        EXPECT_EQ(be32(c[0].data, 0), 64u) << file;  // the screen's size
        EXPECT_EQ(be32(c[0].data, 4), 36u) << file;
        EXPECT_TRUE(app.engine().log().contains(
            "Share picture: file://" + (dir / file).string() +
            " (chooser \"Share Via\", subject \"TITLE\", text \"text message\", type image/jpeg)"))
            << file;
    }
    app.engine().services().wall_clock = &app.wall_clock();
}

TEST_F(ShareTest, WithoutADataFolderNothingIsSavedAndTheGameGoesOn) {
    kvx3::GameApp app{options(":memory:")};
    app.start();
    kvx::Object* share = share_button(app);
    ASSERT_NE(share, nullptr);
    // The message is still accepted; the refusal shows in the log alone.
    EXPECT_TRUE(app.engine().send_message(*share, "ShareScreenshot", {}));
    EXPECT_TRUE(
        app.engine().log().contains("Share picture: not saved (no data folder to save it in)"));
    app.frame();
    EXPECT_NE(GUI_Controller::Instance.get(), nullptr);
}

TEST_F(CrossPromoTest, ThePurchasePlaceholderDoesNothing) {
    start();
    open_earn_coins();
    kvx::Object* buy = engine().find_object("Button_Shop_10_gold");
    ASSERT_NE(buy, nullptr);
    // Comparing the keys shows that the message neither adds nor removes a store entry.
    const auto keys_before = store().keys();
    EXPECT_TRUE(engine().send_message(*buy, "Purchase_10_gold", {}));
    EXPECT_EQ(store().keys(), keys_before);
}

}  // namespace
