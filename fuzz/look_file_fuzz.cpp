// Any text read as a theme, a backdrop or a look file: never crashes, and a refusal is one line
// naming the file; a look that reads names only parents made before its parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "content/look_file.h"
#include "content/menu_backdrop.h"
#include "content/theme_file.h"

namespace {

void check_error(const std::string& error, std::string_view file) {
    if (error.rfind(file, 0) != 0) std::abort();
    if (error.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const content::ThemeLookRead theme = content::parse_theme_look(text, "fuzz.theme");
    if (!theme.error.empty()) check_error(theme.error, "fuzz.theme");
    const content::MenuBackdropRead backdrop = content::parse_menu_backdrop(text, "fuzz.backdrop");
    if (!backdrop.error.empty()) check_error(backdrop.error, "fuzz.backdrop");
    for (const std::string& input : {text, "plan biped\n" + text, "plan bird\n" + text}) {
        const content::looks::LookRead read = content::looks::parse_look(input, "fuzz.look");
        if (!read) {
            check_error(read.error, "fuzz.look");
            continue;
        }
        if (read.look->plan != content::looks::Plan::Bird) continue;
        // A bird makes no parts of its own: every parent is root or an earlier line's.
        using Kind = content::looks::LookPart::Kind;
        std::set<std::string> made{"root"};
        for (const content::looks::LookPart& p : read.look->parts) {
            if (!made.count(p.parent)) std::abort();
            if (p.kind == Kind::Pair)
                made.insert({p.name + "L", p.name + "R"});
            else if (p.kind == Kind::Eyes)
                made.insert({"EyeL", "EyeR", "EyeLPupil", "EyeRPupil"});
            else
                made.insert(p.name);
        }
    }
    return 0;
}
