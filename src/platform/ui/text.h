#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// A text element of the interface.
class Text : public Component {
public:
    std::string text;
    float font_size = 32.0f;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    enum class Align { Left, Center, Right } align = Align::Center;
    bool bold = false;
    // Wraps at spaces to the rect's width; off: each line runs on past the rect.
    bool wrap = true;
};

// An image element: a sprite tinted by a colour.
class Image : public Component {
public:
    std::string sprite;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Keeps the sprite's proportions, fitted and centred in the rect (else stretched to fill it).
    bool preserve_aspect = false;
};

// Opacity of a panel and everything under it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
};

}  // namespace kvx
