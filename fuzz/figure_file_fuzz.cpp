// Any text read as a figure file: never crashes, a refusal is one line naming the file and leaves
// the plain block, and what is read keeps its bounds (a clip's keys inside its length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/figure_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& input : {text, "clip length=2\n" + text}) {
        const content::FigureRead read = content::parse_figure(input, "fuzz.figure");
        const content::FigureFile& f = read.figure;
        if (!read.error.empty()) {
            if (read.error.rfind("fuzz.figure", 0) != 0) std::abort();
            if (read.error.find('\n') != std::string::npos) std::abort();
            if (f.pieces.size() != 1 || f.clip || f.origin || !f.mounts.empty()) std::abort();
            continue;
        }
        if (f.clip)
            for (const content::FigureClip::Key& k : f.clip->keys)
                if (k.time < 0.0f || k.time > f.clip->length) std::abort();
        for (const content::FigurePiece& p : f.pieces) {
            if (p.kind != content::FigurePiece::Kind::Particles) continue;
            if (p.particles.burst && (*p.particles.burst < 0 ||
                                      *p.particles.burst > kvx::ParticleEmitter::kMaxParticles))
                std::abort();
        }
    }
    return 0;
}
