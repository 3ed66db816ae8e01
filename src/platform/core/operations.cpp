/*
 * Looks up named operations and converts their argument to the kind the bound method takes. A
 * lookup tries the table's own entries, then its chain of base tables. The invoke function made by
 * op() passes the argument through convert_arg() and reads the result as the method's type, so out
 * must hold that type even when the conversion fails.
 */
#include "platform/core/operations.h"

#include <charconv>
#include <cstdlib>

namespace kvx {

OperationTable::OperationTable(std::initializer_list<Operation> ops, const OperationTable* base)
    : ops_(ops), base_(base) {}

// An entry here hides one of the same name in a base table. The base is not owned and must outlive
// this table.
const Operation* OperationTable::find(std::string_view name) const {
    for (const auto& o : ops_)
        if (o.name == name) return &o;
    return base_ ? base_->find(name) : nullptr;
}

namespace {

// The whole string must be one number in range: "12" passes, while "12a", " 12" and an overflowing
// value fail.
bool parse_int(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_float(const std::string& s, float& out) {
    // For an empty string strtof stops at the start, which is also the end, so the check below
    // would accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

// in and out must be different objects, because the default is written to out before the string in
// in is parsed.
bool convert_arg(const OpArg& in, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) return out = *i, true;
            // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
            if (auto* f = std::get_if<float>(&in)) return out = static_cast<int>(*f), true;
            if (auto* b = std::get_if<bool>(&in)) return out = *b ? 1 : 0, true;
            if (auto* s = std::get_if<std::string>(&in)) {
                int v = 0;
                out = 0;
                if (!parse_int(*s, v)) return false;
                return out = v, true;
            }
            out = 0;
            return true;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) return out = *f, true;
            if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
            if (auto* s = std::get_if<std::string>(&in)) {
                float v = 0;
                out = 0.0f;
                if (!parse_float(*s, v)) return false;
                return out = v, true;
            }
            out = 0.0f;
            return true;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
            if (auto* i = std::get_if<int>(&in)) return out = *i != 0, true;
            if (auto* s = std::get_if<std::string>(&in)) {
                out = false;
                if (*s == "true" || *s == "1") return out = true, true;
                return *s == "false" || *s == "0";
            }
            out = false;
            return true;
        case ArgKind::String:
            out = arg_to_string(in);
            return true;
    }
    return false;
}

std::string arg_to_string(const OpArg& arg) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    return "";
}

}  // namespace kvx
