#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx3 {

// Appends `s` as a JSON string: quotes, backslash and control characters escaped; UTF-8 passed
// through; a byte that is not part of valid UTF-8 becomes U+FFFD so the line stays valid JSON.
void append_json_string(std::string& out, std::string_view s);

// A float with up to six significant digits and no noise ("0.5", "59.5", "1"); -0 prints as 0 and
// values JSON cannot hold (NaN, infinities) as null.
std::string json_float(double v);
// Game time: rounded to the millisecond, trailing zeros dropped ("1.5", "0.017", "12").
std::string json_time(double seconds);

// Builds one JSON line: objects and arrays with their commas placed by the writer.
class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view k);  // the next value belongs to this key

    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int64_t n);
    JsonWriter& value(int n) { return value(static_cast<int64_t>(n)); }
    JsonWriter& value(uint64_t n);
    JsonWriter& number(double v);            // json_float
    JsonWriter& raw(std::string_view json);  // an already formatted value

    JsonWriter& strings(const std::vector<std::string>& list);

    const std::string& str() const { return out_; }

private:
    void before_value();
    std::string out_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool after_key_ = false;
};

}  // namespace kvx3
