// Any text read as a figure, or as one of its lengths: never crashes, a refusal is one line
// naming the file, and a read figure's measures and lengths work out at any place.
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
    for (const std::string& input : {text, "measure half value=0.5cell-0.25 min=0.1\n" + text,
                                     "light colour=1,1,1 range=2cell at=0,half,0\n" + text}) {
        const content::FigureRead read = content::parse_figure(input, "fuzz.figure");
        if (!read.error.empty()) {
            if (read.error.rfind("fuzz.figure", 0) != 0) std::abort();
            if (read.error.find('\n') != std::string::npos) std::abort();
            if (read.figure.pieces.size() != 1 || !read.figure.measures.empty()) std::abort();
            continue;
        }
        // Each measure works out from those before it, at any cell.
        std::vector<float> u{3.0f, 2.5f};
        for (const content::FigureMeasure& m : read.figure.measures)
            u.push_back(m.value_at(u, static_cast<uint32_t>(size) * 2654435761u));
        for (const content::FigurePiece& p : read.figure.pieces) {
            if (p.lengths.size) (void)content::figure_value(*p.lengths.size, u);
            if (p.lengths.at) (void)content::figure_value(*p.lengths.at, u);
        }
    }
    return 0;
}
