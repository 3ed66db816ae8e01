/*
 * Runs the page's browser calls for links, pictures and online state under Emscripten, and is
 * empty in other builds. The EM_JS bodies are JavaScript that reads strings and bytes out of the
 * module's memory; the C++ functions below them turn away empty input and pass raw pointers in.
 */
#ifdef __EMSCRIPTEN__
#include "platform/services/browser_device.h"

#include <emscripten.h>

namespace kvx {

namespace {

EM_JS(void, kvx3_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// HEAPU8.slice copies the bytes out of the module's memory, so the File stays whole after the C++
// call returns, while a share or download is still running.
EM_JS(void, kvx3_share_png, (const uint8_t* bytes, int size, const char* name, const char* title,
                             const char* text), {
    const file = new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name),
                          {type: "image/png"});
    const data = {files: [file], title: UTF8ToString(title), text: UTF8ToString(text)};
    const download = () => {
        const a = document.createElement("a");
        a.href = URL.createObjectURL(file);
        a.download = file.name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    };
    if (navigator.canShare && navigator.canShare(data)) {
        // AbortError means the player closed the share sheet, so that case gets no download.
        navigator.share(data).catch((e) => { if (e && e.name !== "AbortError") download(); });
    } else {
        download();
    }
});

EM_JS(int, kvx3_online, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

bool browser_open_link(const std::vector<std::string>& argv) {
    // The opener's argument vector: the link is its last element.
    if (argv.empty()) return false;
    kvx3_open_tab(argv.back().c_str());
    return true;
}

void browser_share_png(std::span<const uint8_t> png, const std::string& name,
                       const std::string& title, const std::string& text) {
    if (png.empty()) return;
    kvx3_share_png(png.data(), static_cast<int>(png.size()), name.c_str(), title.c_str(),
                   text.c_str());
}

bool browser_online() { return kvx3_online() != 0; }

}  // namespace kvx
#endif
