#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kvx {

class Behaviour;

// Argument of an operation called by name: none, or one int, float, bool or string.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

// Converts an argument to the kind an operation takes (strings are parsed; none gives the default).
// False when it cannot be converted.
bool convert_arg(const OpArg& in, ArgKind kind, OpArg& out);
std::string arg_to_string(const OpArg& arg);

struct Operation {
    std::string_view name;
    ArgKind kind = ArgKind::None;
    void (*invoke)(Behaviour& target, const OpArg& arg) = nullptr;
};

namespace detail {
template <class T>
struct MemberFn;
template <class C>
struct MemberFn<void (C::*)()> {
    using Class = C;
    static constexpr ArgKind kind = ArgKind::None;
};
template <class C, class A>
struct MemberFn<void (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
    static constexpr ArgKind kind = std::is_same_v<Arg, int>     ? ArgKind::Int
                                    : std::is_same_v<Arg, float> ? ArgKind::Float
                                    : std::is_same_v<Arg, bool>  ? ArgKind::Bool
                                                                 : ArgKind::String;
};
}  // namespace detail

// Binds a member function (no argument, or one int/float/bool/string) as a named operation.
template <auto Method>
Operation op(std::string_view name) {
    using Info = detail::MemberFn<decltype(Method)>;
    using C = typename Info::Class;
    Operation o;
    o.name = name;
    o.kind = Info::kind;
    o.invoke = [](Behaviour& target, const OpArg& arg) {
        C& self = static_cast<C&>(target);
        if constexpr (Info::kind == ArgKind::None) {
            (void)arg;
            (self.*Method)();
        } else {
            OpArg converted;
            convert_arg(arg, Info::kind, converted);
            (self.*Method)(std::get<typename Info::Arg>(converted));
        }
    };
    return o;
}

// The table of one behaviour class: every operation that buttons, messages and the scenario runner
// can reach, in one place next to the class.
class OperationTable {
public:
    OperationTable(std::initializer_list<Operation> ops, const OperationTable* base = nullptr);
    const Operation* find(std::string_view name) const;
    const std::vector<Operation>& all() const { return ops_; }

private:
    std::vector<Operation> ops_;
    const OperationTable* base_;
};

#define KVX_OP(Class, Name) ::kvx::op<&Class::Name>(#Name)

}  // namespace kvx
