#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/immediate_gui.h"
#include "platform/services/reachability.h"

#ifndef KVX3_VERSION
#define KVX3_VERSION "0.0.0"
#endif

namespace kvx {

class Engine;

// --- Links -------------------------------------------------------------------------------------

// The address a link opens: http and https links as they are, a market link as its store web
// address (market://details?id=X -> https://play.google.com/store/apps/details?id=X). Any other
// scheme, or a character that has no place in a link (blanks, quotes, control characters, a bad
// percent escape), gives nullopt with a one-line reason.
std::optional<std::string> link_to_open(std::string_view url, std::string& why);

// Starts a program from an argument vector, without a shell. False when it could not be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;
// The opener's argument vector: the link is one element, whatever characters it holds.
std::vector<std::string> opener_argv(const std::string& opener, const std::string& link);
// fork/exec detached from the game (the child is reaped at once, its output goes to /dev/null,
// it inherits no file of the game). False when the program could not be executed.
bool launch_detached(const std::vector<std::string>& argv);
// The absolute path of a program in the PATH folders (relative PATH entries are skipped), or "".
std::string find_program(std::string_view name, const char* path_env);

// --- Pictures ----------------------------------------------------------------------------------

// "yyyy-MM-dd-HHmmss.png" for a local date and time.
std::string screenshot_file_name(const std::tm& local);
std::tm local_time(std::chrono::system_clock::time_point t);
// A plain file name: not empty, no folder separator, not "." or "..", no control character.
bool valid_file_name(std::string_view name);
// The n-th name tried for a file: n = 1 is the name itself, then "stem-2.ext", "stem-3.ext", ...
std::string numbered_file_name(std::string_view name, int n);

// What the share sheet is handed besides the picture.
struct ShareText {
    std::string subject;
    std::string text;
    std::string mime_type;
    std::string chooser_title;
};

struct SharedPicture {
    bool saved = false;
    std::string path;   // the file written
    std::string uri;    // "file://" + path
    std::string error;  // why nothing was saved
};

// --- The device ----------------------------------------------------------------------------

// What the device puts over the game until the player closes it: a link that no browser could
// open (its address, to copy), or the share chooser of a picture just saved.
struct DeviceSheet {
    enum class Kind { None, Link, Share };
    Kind kind = Kind::None;
    std::string link;       // Link: the address
    SharedPicture picture;  // Share: where it went, or why it did not
    std::string title;      // Share: the chooser's title
    // Share: the saved picture itself, decoded from the bytes written and shrunk to at most
    // kThumbnailSide pixels a side; null when nothing was saved or the bytes are no picture.
    std::shared_ptr<const GuiPicture> thumbnail;
    static constexpr int kThumbnailSide = 512;
};

struct DeviceOptions {
    std::string data_dir;  // pictures are saved here; ":memory:" or empty saves none
    std::string version = KVX3_VERSION;
    // The program that opens links (an absolute path; "" logs links only) and how it is started.
    std::string opener;
    ProgramLauncher launch = launch_detached;

    // The system's opener (xdg-open from PATH) when there is one.
    static DeviceOptions with_system_opener(std::string data_dir);
};

// The device services of the game: reachability, links, sharing, the version, screen sleep,
// quitting and the quality level. Main thread only.
class Device {
public:
    static constexpr int quality_low = 2;
    static constexpr int quality_high = 3;

    Device(Engine& engine, Reachability& reachability, DeviceOptions options);

    Reachability& reachability() { return reachability_; }
    const Reachability& reachability() const { return reachability_; }

    // Opens the link with the system opener, else only writes "Open link: URL" (the line is
    // written in both cases). False when the link is refused.
    bool open_link(std::string_view url);

    // Saves the picture in the data folder under `name` (a name already taken gets "-2", "-3",
    // ...: two pictures in one second are both kept) and reports where in the log.
    SharedPicture share_picture(std::span<const uint8_t> png, std::string_view name,
                                const ShareText& share = {});
    SharedPicture share_picture_file(const std::string& source, std::string_view name,
                                     const ShareText& share = {});

    // The sheet on show (Kind::None when there is none) and the player's answers to it.
    const DeviceSheet& sheet() const { return sheet_; }
    void close_sheet() { sheet_ = DeviceSheet(); }
    // Link sheet: the address to the clipboard; false without one.
    bool copy_sheet_link();
    // Share sheet: the folder of the saved picture in the system's file manager (the opener).
    bool open_shared_folder();
    // The window's clipboard; unset headless.
    std::function<bool(const std::string&)> copy_text;

    const std::string& version_string() const { return options_.version; }

    // The last frame on screen as a PNG, from whoever draws the frames (the window); empty
    // when nothing is drawn (headless runs).
    std::function<std::vector<uint8_t>()> capture_screen_png;

    // The window keeps the screen from sleeping while this is set.
    void keep_screen_on(bool on) { keep_screen_on_ = on; }
    bool screen_kept_on() const { return keep_screen_on_; }

    void quit();

    int quality_level() const;
    // Presets 2 (low) and 3 (high); any other level is refused with a warning.
    bool set_quality_level(int level);

private:
    Engine& engine_;
    Reachability& reachability_;
    DeviceOptions options_;
    bool keep_screen_on_ = false;
    DeviceSheet sheet_;
};

}  // namespace kvx
