/*
 * Turns the current screen into PNG bytes and hands them to the device's share dialog under a
 * time-stamped name. ShareScreenshot is the bound entry point; it asks CaptureScreen for the
 * bytes, which takes the device's own capture when there is one and otherwise has EncodePng build
 * a plain picture. The helpers above EncodePng write the PNG format by hand: StoredZlib wraps the
 * pixel rows and PutChunk frames each section with its length and checksum. An empty byte vector
 * means "no picture" all along this path.
 */
#include "services/ShareImage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/services/device.h"
#include "platform/services/wall_clock.h"

namespace {

// Holds the CRC remainder of each byte value, so Crc32 can work a byte at a time. It is built on
// the first call and reused afterwards. For n = 128, seven plain shifts bring the bit down to 1,
// and the eighth step yields 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running register without the final inversion, which PutChunk applies. Passing a
// previous result as `crc` therefore continues the sum over further bytes.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    const auto& table = CrcTable();
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // Marked after the length has been written, because the checksum covers the type and the data
    // but not the length. The type has to be four characters long.
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    constexpr size_t kBlock = 65535;
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still gets the final block that ends the stream.
    // 70000 bytes give a block of 65535 with flag 0, then one of 4465 with flag 1.
    do {
        const size_t n = std::min(kBlock, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The block length goes low byte first, followed by its bitwise complement, which decoders
        // compare. For 4465 (0x1171) the four bytes are 71 11 8E EE.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;  // Adler-32
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    // The checksum is big-endian, unlike the block lengths above.
    PutBe32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::vector<uint8_t> ShareImage::EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0) return {};
    // Widened before multiplying, so a large width cannot overflow int.
    const size_t row = static_cast<size_t>(width) * 3;
    if (rgb.size() != row * static_cast<size_t>(height)) return {};

    std::vector<uint8_t> raw;  // each row behind its filter byte (0: none)
    // One extra byte per row for the filter: a 2 by 2 picture has rows of 6 bytes and 14 bytes in
    // all.
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
                   rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(width));
    PutBe32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> ShareImage::CaptureScreen() const {
    if (kvx::Device* device = engine().services().device; device && device->capture_screen_png) {
        std::vector<uint8_t> png = device->capture_screen_png();
        // An empty capture falls through to the plain picture instead of being returned.
        if (!png.empty()) return png;
    }
    // Nothing drawn (headless): a plain picture of the screen's size in the menu's sky blue.
    const int w = engine().screen_width;
    const int h = engine().screen_height;
    if (w <= 0 || h <= 0) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (size_t p = 0; p < rgb.size(); p += 3) {  // the menu's sky blue
        rgb[p] = 0x5A;
        rgb[p + 1] = 0xA9;
        rgb[p + 2] = 0xE6;
    }
    return EncodePng(w, h, rgb);
}

void ShareImage::ShareScreenshot() {
    kvx::Device* device = engine().services().device;
    if (!device) return;
    const std::vector<uint8_t> png = CaptureScreen();
    if (png.empty()) {
        log().warning("ShareImage: the screen has no size to capture");
        return;
    }
    const kvx::WallClock* clock = engine().services().wall_clock;
    const auto now = clock ? clock->now() : std::chrono::system_clock::now();
    const std::string name = kvx::screenshot_file_name(kvx::local_time(now));
    // The type says jpeg although the file is a PNG, as the share sheet has always been told.
    device->share_picture(png, name, {"TITLE", "text message", "image/jpeg", "Share Via"});
}

const kvx::OperationTable* ShareImage::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(ShareImage, ShareScreenshot),
    };
    return &table;
}
