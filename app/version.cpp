/*
 * Returns KVX3_VERSION through a function, so code including version.h needs no definition of it.
 */
#include "version.h"

namespace kvx3 {

const char* version_string() {
    return KVX3_VERSION;
}

}  // namespace kvx3
