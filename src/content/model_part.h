#pragma once

#include "platform/render/shape.h"

namespace content {

// The characters and menu models are made of the renderer's simple solids; the names say what
// they are in the models (a leg hangs below its hip joint at `offset`).
using PartShape = kvx::ShapeKind;
using ModelPart = kvx::Shape;

}  // namespace content
