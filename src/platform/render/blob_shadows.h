#pragma once

#include "platform/render/batching.h"
#include "platform/render/render_math.h"

namespace kvx {

class Engine;

// The picture of a blob shadow, mipmapped: needs a current GL context.
unsigned make_blob_texture();

// A flat disc on the ground under each enabled BlobShadow in the view, as one batch of
// see-through planes drawn with the blob picture.
void collect_blobs(Engine& engine, const Frustum& frustum, Batch* out);

}  // namespace kvx
