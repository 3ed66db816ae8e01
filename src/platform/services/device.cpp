/*
 * Opens links, saves and shares pictures, and passes quit and quality requests to the engine. A
 * link goes through link_to_open(), which accepts, rewrites or refuses it, then to the launch
 * function in the options as an argument vector; when nothing starts, the address goes on a sheet
 * instead. A picture is saved under a free name in the data folder and then described on the same
 * sheet_ with a thumbnail. sheet_ holds one sheet at a time, and copy_sheet_link() and
 * open_shared_folder() act only on the kind that fits them.
 */
#include "platform/services/device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/text_excerpt.h"
#include "platform/render/picture_decode.h"
#include "platform/services/browser_device.h"

namespace kvx {

namespace {

// The picture just written, from its own bytes, shrunk (nearest pixel) for the share sheet.
std::shared_ptr<const GuiPicture> thumbnail_of(std::span<const uint8_t> png) {
    const std::string bytes(png.begin(), png.end());
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = decode_picture(bytes, w, h, n);
    if (!pixels) return nullptr;
    const int side = DeviceSheet::kThumbnailSide;
    // The scale is capped at 1, so a small picture is not enlarged. If the side were 100, a
    // 400x200 picture would get k 0.25 and become 100x50, and output column 99 would read source
    // column 396. The floor of 1 below keeps a very thin picture from shrinking to no rows or
    // columns.
    const double k = std::min(1.0, static_cast<double>(side) / std::max(w, h));
    auto out = std::make_shared<GuiPicture>();
    out->width = std::max(1, static_cast<int>(w * k));
    out->height = std::max(1, static_cast<int>(h * k));
    out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
    for (int y = 0; y < out->height; ++y) {
        // The clamp keeps rounding in y / k from reaching past the last source row; sx does the
        // same for columns.
        const int sy = std::min(h - 1, static_cast<int>(y / k));
        for (int x = 0; x < out->width; ++x) {
            const int sx = std::min(w - 1, static_cast<int>(x / k));
            std::memcpy(&out->rgba[(static_cast<size_t>(y) * out->width + x) * 4],
                        &pixels[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
    stbi_image_free(pixels);
    return out;
}

constexpr size_t kLinkMax = 2048;
constexpr int kNumberedNamesMax = 1000;

// RFC 3986: unreserved, reserved and the percent sign.
bool uri_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the NUL that ends its list, so without the second test a zero byte
    // inside the link would pass as allowed.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only `text` is folded to lower case, so `prefix` must be given in lower case. The folding covers
// ASCII letters and does not depend on the locale.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Store web addresses of the market link paths the game can meet.
struct MarketPath {
    std::string_view path;
    std::string_view web;
};
constexpr MarketPath kMarketPaths[] = {
    {"details", "https://play.google.com/store/apps/details"},
    {"search", "https://play.google.com/store/search"},
    {"dev", "https://play.google.com/store/apps/dev"},
};

std::string file_uri(const std::string& path) {
    return "file://" + path;
}

// Creates the file only if the name is free, so a picture never replaces another one.
int create_new(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

// write may take only part of the bytes or be interrupted by a signal, so the loop carries on from
// `done`; a result of zero counts as failure rather than looping forever.
bool write_all(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// --- Links -------------------------------------------------------------------------------------

std::optional<std::string> link_to_open(std::string_view url, std::string& why) {
    if (url.empty()) {
        why = "empty link";
        return std::nullopt;
    }
    if (url.size() > kLinkMax) {
        why = "link too long";
        return std::nullopt;
    }
    // The whole link is checked before its scheme, so the branches below work on plain ASCII
    // without spaces, quotes of the double kind or control characters.
    for (size_t i = 0; i < url.size(); ++i) {
        if (!uri_char(url[i])) {
            why = "character not allowed in a link";
            return std::nullopt;
        }
        // An escape needs two hex digits after the sign: "a%4" stops here because i is 1 and i + 2
        // equals the size 3.
        if (url[i] == '%' &&
            (i + 2 >= url.size() || !hex_digit(url[i + 1]) || !hex_digit(url[i + 2]))) {
            why = "bad percent escape";
            return std::nullopt;
        }
    }
    if (starts_with_nocase(url, "http://") || starts_with_nocase(url, "https://")) {
        const size_t host = url.find("://") + 3;
        if (host >= url.size() || url[host] == '/') {
            why = "no host";
            return std::nullopt;
        }
        return std::string(url);
    }
    if (starts_with_nocase(url, "market://")) {
        const std::string_view rest = url.substr(9);
        const size_t query = rest.find('?');
        const std::string_view path = rest.substr(0, query);
        for (const MarketPath& m : kMarketPaths) {
            // The path must match in full and in case: "details" is found, while "Details" and
            // "details/" end as unknown market links.
            if (path != m.path) continue;
            if (query == std::string_view::npos || query + 1 >= rest.size()) {
                why = "market link without a query";
                return std::nullopt;
            }
            return std::string(m.web) + std::string(rest.substr(query));
        }
        why = "unknown market link";
        return std::nullopt;
    }
    why = "scheme not allowed (http, https and market only)";
    return std::nullopt;
}

std::vector<std::string> opener_argv(const std::string& opener, const std::string& link) {
    return {opener, link};
}

// Starts a program that lives on apart from the game. The first child forks again and exits at
// once, so the caller has only that short-lived child to wait for and the program itself is left
// to the system to reap. True means the program was started, not that it did its work. argv[0]
// must be an absolute path, since execv does not search PATH.
bool launch_detached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    // These pointers lead into the strings of argv, which stay alive through the call; execv needs
    // the closing null pointer.
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    long open_max = sysconf(_SC_OPEN_MAX);
    // sysconf gives -1 when there is no fixed limit, and a huge limit would make the closing loop
    // below very long.
    if (open_max < 0 || open_max > 65536) open_max = 65536;

    // Reports exec failure: the write end closes on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;

    const pid_t child = fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = fork();
        // _exit skips the exit handlers and stdio buffers copied from the game, which would
        // otherwise run or be flushed a second time.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        // A session of its own keeps the program clear of signals sent to the game's terminal
        // group.
        setsid();
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);  // stdout is the scenario runner's channel
            if (null > STDERR_FILENO) ::close(null);
        }
        // Keeps the program from inheriting the game's open files and sockets. The report
        // descriptor stays open, because a failed exec still has to be written to it.
        for (int fd = STDERR_FILENO + 1; fd < open_max; ++fd)
            if (fd != report[1]) ::close(fd);
        execv(args[0], args.data());
        const int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    // Waits until exec closes the last write end or the error arrives. The parent's own copy had
    // to be closed first, or the end of the pipe would never come.
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // Both tests are needed: a failed second fork also leaves the pipe empty, but gives exit
    // status 1, while a failed exec gives status 0 and a non-empty read.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

// Returns the first match in PATH order, or an empty string. A name with a slash is refused, as it
// would lead out of the listed folders.
std::string find_program(std::string_view name, const char* path_env) {
    if (name.empty() || name.find('/') != std::string_view::npos || !path_env) return {};
    std::string_view rest(path_env);
    while (true) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Empty and relative entries, which stand for places under the current folder, are
        // skipped: "/usr/bin::bin:/opt" tries only /usr/bin and /opt. The result is therefore an
        // absolute path, as launch_detached() requires.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = std::string(dir) + "/" + std::string(name);
            struct stat st {};
            // The regular file test matters because a folder can pass the X_OK check too.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

// --- Pictures ----------------------------------------------------------------------------------

std::string screenshot_file_name(const std::tm& local) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 at 14:07:09 gives
    // "2024-03-05-140709.png".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::tm local_time(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

bool valid_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // The cast matters where char is signed: UTF-8 bytes of 0x80 and above would be negative and
    // fail the comparison with 0x20, though they are allowed.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// The number goes before the last extension: "a.png" with 2 becomes "a-2.png". A leading dot does
// not start an extension, so ".png" becomes ".png-2".
std::string numbered_file_name(std::string_view name, int n) {
    if (n <= 1) return std::string(name);
    const size_t dot = name.rfind('.');
    const bool has_ext = dot != std::string_view::npos && dot > 0;
    const std::string_view stem = has_ext ? name.substr(0, dot) : name;
    const std::string_view ext = has_ext ? name.substr(dot) : std::string_view();
    return std::string(stem) + "-" + std::to_string(n) + std::string(ext);
}

// --- The device ----------------------------------------------------------------------------

DeviceOptions DeviceOptions::with_system_opener(std::string data_dir) {
    DeviceOptions options;
    options.data_dir = std::move(data_dir);
#ifdef __EMSCRIPTEN__
    // This must not be empty, because open_link() and open_shared_folder() take an empty opener as
    // none; browser_open_link() reads only the last argument.
    options.opener = "new tab";
    options.launch = browser_open_link;
#else
    // Stays empty when the program is not found, and open_link() then falls back to the sheet.
    options.opener = find_program("xdg-open", std::getenv("PATH"));
#endif
    return options;
}

Device::Device(Engine& engine, Reachability& reachability, DeviceOptions options)
    : engine_(engine), reachability_(reachability), options_(std::move(options)) {}

// False means the link was refused. Once it is accepted the result is true, even if no program
// started, because the player then gets the address on a sheet.
bool Device::open_link(std::string_view url) {
    std::string why;
    const std::optional<std::string> link = link_to_open(url, why);
    if (!link) {
        engine_.log().warning("Open link refused: " + text_excerpt(url, 80) + " (" + why + ")");
        return false;
    }
    engine_.log().info("Open link: " + *link);
    bool opened = false;
    if (!options_.opener.empty() && options_.launch) {
        opened = options_.launch(opener_argv(options_.opener, *link));
        if (!opened) engine_.log().warning("Open link: could not start " + options_.opener);
    }
    // No browser to hand it to: the player sees the address and can copy it.
    if (!opened) {
        sheet_ = DeviceSheet();
        sheet_.kind = DeviceSheet::Kind::Link;
        sheet_.link = *link;
    }
    return true;
}

bool Device::copy_sheet_link() {
    if (sheet_.kind != DeviceSheet::Kind::Link) return false;
    // An unset copy_text and one that returns false are handled alike.
    if (!copy_text || !copy_text(sheet_.link)) {
        engine_.log().warning("Open link: no clipboard to copy the address to");
        return false;
    }
    engine_.log().info("Open link: address copied");
    return true;
}

bool Device::open_shared_folder() {
    // Needs a picture that was really saved, since a failed share also leaves a Share sheet but
    // with no path to open.
    if (sheet_.kind != DeviceSheet::Kind::Share || !sheet_.picture.saved) return false;
    const std::string folder = std::filesystem::path(sheet_.picture.path).parent_path().string();
    engine_.log().info("Share picture: open folder " + folder);
    if (options_.opener.empty() || !options_.launch) return false;
    if (options_.launch(opener_argv(options_.opener, folder))) return true;
    engine_.log().warning("Share picture: could not start " + options_.opener);
    return false;
}

SharedPicture Device::share_picture(std::span<const uint8_t> png, std::string_view name,
                                    const ShareText& share) {
    SharedPicture out;
    const bool has_folder = !options_.data_dir.empty() && options_.data_dir != ":memory:";
    if (!has_folder)
        out.error = "no data folder to save it in";
    else if (!valid_file_name(name))
        out.error = "not a plain file name: " + text_excerpt(name);
    if (out.error.empty()) {
        std::error_code ec;
        // The error code is not looked at here: if the folder cannot be made, create_new() fails
        // below and its reason is reported.
        std::filesystem::create_directories(options_.data_dir, ec);
        const std::filesystem::path dir(options_.data_dir);
        // Tries "shot.png", "shot-2.png" and so on to "shot-1000.png". The loop ends when a path
        // is set, on an error other than a taken name, or when the names run out.
        for (int n = 1; n <= kNumberedNamesMax && out.path.empty(); ++n) {
            const std::string path = (dir / numbered_file_name(name, n)).string();
            const int fd = create_new(path);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                out.error = "could not create " + path + ": " + std::strerror(errno);
                break;
            }
            const bool written = write_all(fd, png);
            // Closed even after a failed write, and its own result counts too, as some write
            // errors show up only then.
            const bool closed = ::close(fd) == 0;
            if (!written || !closed) {
                out.error = "could not write " + path + ": " + std::strerror(errno);
                ::unlink(path.c_str());
                break;
            }
            out.path = path;
        }
        if (out.path.empty() && out.error.empty()) out.error = "every numbered name is taken";
    }
    // Starts from a fresh sheet so that no link or thumbnail of an earlier one remains.
    sheet_ = DeviceSheet();
    sheet_.kind = DeviceSheet::Kind::Share;
    sheet_.title = share.chooser_title;
    // The sheet is still set on failure and carries the error in its picture.
    if (!out.error.empty()) {
        engine_.log().warning("Share picture: not saved (" + out.error + ")");
        sheet_.picture = out;
        return out;
    }
    out.saved = true;
    out.uri = file_uri(out.path);
    // This is null when the bytes cannot be decoded; the picture stays saved and is still shared.
    sheet_.thumbnail = thumbnail_of(png);
    std::string note;
    if (!share.chooser_title.empty())
        note += "chooser \"" + text_excerpt(share.chooser_title) + "\"";
    if (!share.subject.empty())
        note += (note.empty() ? "" : ", ") + std::string("subject \"") +
                text_excerpt(share.subject) + "\"";
    if (!share.text.empty())
        note +=
            (note.empty() ? "" : ", ") + std::string("text \"") + text_excerpt(share.text) + "\"";
    if (!share.mime_type.empty())
        note += (note.empty() ? "" : ", ") + std::string("type ") + text_excerpt(share.mime_type);
    engine_.log().info("Share picture: " + out.uri + (note.empty() ? "" : " (" + note + ")"));
    sheet_.picture = out;
#ifdef __EMSCRIPTEN__
    // The file lives in the page's memory: the player gets it through the browser.
    if (!options_.opener.empty())
        browser_share_png(png, std::filesystem::path(out.path).filename().string(),
                          share.subject, share.text);
#endif
    return out;
}

// A source that cannot be read returns before share_picture(), so unlike a failed save it leaves
// the current sheet as it was.
SharedPicture Device::share_picture_file(const std::string& source, std::string_view name,
                                         const ShareText& share) {
    const FileBytes file = read_file_bytes(source);
    if (!file.ok()) {
        SharedPicture out;
        out.error = "could not read " + source + " (" + file.reason + ")";
        engine_.log().warning("Share picture: not saved (" + out.error + ")");
        return out;
    }
    const std::vector<uint8_t> bytes(file.bytes.begin(), file.bytes.end());
    return share_picture(bytes, name, share);
}

void Device::quit() {
    engine_.request_quit();
}

int Device::quality_level() const {
    return engine_.quality_level;
}

bool Device::set_quality_level(int level) {
    // Only the two preset levels are accepted; any other value leaves the engine's level
    // unchanged.
    if (level != quality_low && level != quality_high) {
        engine_.log().warning("Quality level " + std::to_string(level) + " has no preset");
        return false;
    }
    engine_.quality_level = level;
    return true;
}

}  // namespace kvx
