#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"

// The share button: saves a picture of the screen under a time-stamped name and hands it to the
// device's share dialog. The game is not told what the user does with it.
class ShareImage : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ShareImage)

    const kvx::OperationTable* operations() const override;

    void ShareScreenshot();

    // An 8-bit RGB PNG of `rgb` (width * height * 3 bytes, rows top to bottom), written with
    // uncompressed deflate blocks. Empty when the sizes do not match or are not positive.
    static std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
    // The picture of the screen. There is no renderer to read back yet, so it is the screen's
    // size in one plain colour.
    std::vector<uint8_t> CaptureScreen() const;
};
