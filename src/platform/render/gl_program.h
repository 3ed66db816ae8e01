#pragma once

#include <string>

namespace kvx {

// A linked GLSL ES 3.00 program; 0 with the compiler's reason in `error` when it does not build.
unsigned build_program(const char* vertex_source, const char* fragment_source, std::string* error);

}  // namespace kvx
