/*
 * Mirrors the page's local storage in memory: opening copies the prefixed entries into a
 * MemoryStore, reads are answered from that copy, and a change goes to the copy first and then to
 * the browser. The first refusal, on reading or on writing, switches the store to memory only for
 * the rest of its life, and later changes skip the browser.
 */
#ifdef __EMSCRIPTEN__
#include "platform/store/browser_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace kvx {

namespace {

// Every stored entry as "key\0value\0..." (its length in bytes in `size`), or null when the
// storage cannot be read.
EM_JS(char*, kvx3_storage_read_all, (int* size), {
    try {
        const s = window.localStorage;
        const end = String.fromCharCode(0);
        let all = "";
        for (let i = 0; i < s.length; ++i) {
            const k = s.key(i);
            // Entries without the prefix belong to something else on the same origin and are left
            // out. substring(5) cuts the five characters of "kvx3:", so "kvx3:coins" arrives as
            // "coins".
            if (k && k.startsWith("kvx3:")) all += k.substring(5) + end + s.getItem(k) + end;
        }
        const n = lengthBytesUTF8(all) + 1;
        const p = _malloc(n);
        stringToUTF8(all, p, n);
        // The reported size leaves out the terminator that stringToUTF8 adds. Storage without
        // entries therefore gives size 0 with a valid pointer, which open can tell from the null
        // of a failed read.
        HEAP32[size >> 2] = n - 1;
        return p;
    } catch (e) {
        return 0;
    }
});

// 0 when the browser holds the value; else an error.
EM_JS(int, kvx3_storage_write, (const char* key, const char* value), {
    try {
        const k = "kvx3:" + UTF8ToString(key);
        // A null pointer arrives here as 0 and means removal. An empty C string has a non-zero
        // address, so it would be stored and not removed.
        if (value) window.localStorage.setItem(k, UTF8ToString(value));
        else window.localStorage.removeItem(k);
        return 0;
    } catch (e) {
        return 1;
    }
});

EM_JS(void, kvx3_page_notice, (const char* text), {
    if (typeof window.kvx3Notice === "function") window.kvx3Notice(UTF8ToString(text));
});

}  // namespace

std::unique_ptr<BrowserStore> BrowserStore::open(Log& log) {
    std::unique_ptr<BrowserStore> store(new BrowserStore(log));
    int size = 0;
    char* all = kvx3_storage_read_all(&size);
    if (!all) {
        store->refused("the browser gives no local storage");
        return store;
    }
    // Keys and values alternate, each ended by a NUL; the values carry their kind first.
    const std::string text(all, all + size);
    // The block was allocated with _malloc on the script side and is owned here; text already
    // holds its own copy.
    std::free(all);
    size_t at = 0;
    while (at < text.size()) {
        const size_t key_end = text.find('\0', at);
        if (key_end == std::string::npos) break;
        const size_t value_end = text.find('\0', key_end + 1);
        if (value_end == std::string::npos) break;
        const std::string key = text.substr(at, key_end - at);
        const std::string value = text.substr(key_end + 1, value_end - key_end - 1);
        at = value_end + 1;
        if (!value.empty() && value[0] == 's') {
            store->memory_.set_string(key, value.substr(1));
        } else if (!value.empty() && value[0] == 'i') {
            char* end = nullptr;
            const long n = std::strtol(value.c_str() + 1, &end, 10);
            // strtol leaves end at the first character it cannot use, so "i12x" fails the
            // terminator test. A lone "i" would pass that test with n = 0, which is why the size
            // is checked too.
            if (end && *end == '\0' && value.size() > 1)
                store->memory_.set_int(key, static_cast<int32_t>(n));
            else
                log.warning("Store: unreadable value of " + key + " skipped");
        } else {
            log.warning("Store: unreadable value of " + key + " skipped");
        }
    }
    return store;
}

void BrowserStore::set_int(std::string_view key, int32_t value) {
    memory_.set_int(key, value);
    write(key, "i" + std::to_string(value));
}

void BrowserStore::set_string(std::string_view key, std::string_view value) {
    memory_.set_string(key, value);
    write(key, "s" + std::string(value));
}

void BrowserStore::delete_key(std::string_view key) {
    // The copy changes before the browser is asked, so a refusal still leaves the game reading the
    // new state.
    memory_.delete_key(key);
    if (in_memory_only_) return;
    if (kvx3_storage_write(std::string(key).c_str(), nullptr) != 0)
        refused("the browser refused a write");
}

void BrowserStore::write(std::string_view key, const std::string& encoded) {
    if (in_memory_only_) return;
    if (kvx3_storage_write(std::string(key).c_str(), encoded.c_str()) != 0)
        refused("the browser refused a write (storage full?)");
}

// Both callers that write test in_memory_only_ first, and open calls this only when the initial
// read failed, so it runs at most once per store and the page gets a single notice.
void BrowserStore::refused(const std::string& why) {
    in_memory_only_ = true;
    log_.error(std::string("Store: ") + why + "; working in memory, progress will not be saved");
    kvx3_page_notice(kBrowserStoreRefused);
}

}  // namespace kvx
#endif
