// Any text read as a figure file, or as one of its lengths: never crashes, a refusal is one line
// naming the file and leaves the plain block, what is read keeps its bounds (a clip's keys inside
// its length), and a read figure's measures and lengths work out at any place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/figure_file.h"
#include "content/figure_length.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names{"cell", "wall", "half"};
    const std::vector<float> units{3.0f, 2.5f, 1.25f};
    if (const auto length = content::parse_figure_length(text, names)) {
        if (length->terms.empty()) std::abort();
        (void)length->value(units);
    }
    for (const std::string& input :
         {text, "measure half value=0.5cell-0.25 min=0.1\n" + text,
          "light colour=1,1,1 range=2cell at=0,half,0\n" + text, "clip length=2\n" + text}) {
        const content::FigureRead read = content::parse_figure(input, "fuzz.figure");
        const content::FigureFile& f = read.figure;
        if (!read.error.empty()) {
            if (read.error.rfind("fuzz.figure", 0) != 0) std::abort();
            if (read.error.find('\n') != std::string::npos) std::abort();
            if (f.pieces.size() != 1 || !f.measures.empty() || f.clip || f.origin ||
                !f.mounts.empty())
                std::abort();
            continue;
        }
        if (f.clip)
            for (const content::FigureClip::Key& k : f.clip->keys)
                if (k.time < 0.0f || k.time > f.clip->length) std::abort();
        // Each measure works out from those before it, at any cell.
        std::vector<float> u{3.0f, 2.5f, 30.0f, 21.0f};
        for (const content::FigureMeasure& m : f.measures)
            u.push_back(m.value_at(u, static_cast<uint32_t>(size) * 2654435761u));
        if (f.origin) (void)content::figure_value(*f.origin, u);
        for (const content::FigurePiece& p : f.pieces) {
            if (p.lengths.size) (void)content::figure_value(*p.lengths.size, u);
            if (p.lengths.at) (void)content::figure_value(*p.lengths.at, u);
            if (p.kind == content::FigurePiece::Kind::Particles && p.particles.burst &&
                (*p.particles.burst < 0 ||
                 *p.particles.burst > kvx::ParticleEmitter::kMaxParticles))
                std::abort();
        }
    }
    return 0;
}
