#pragma once

namespace kvx {

// The device's busy spinner, shown over the game while a service is working. Headless it is
// only its state; the window draws it.
class ActivityIndicator {
public:
    enum class Style { Large, InvertedLarge, Small };

    void set_style(Style style) { style_ = style; }
    Style style() const { return style_; }
    void start() { spinning_ = true; }
    void stop() { spinning_ = false; }
    bool spinning() const { return spinning_; }

private:
    Style style_ = Style::Large;
    bool spinning_ = false;
};

}  // namespace kvx
