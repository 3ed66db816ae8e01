#pragma once

#include "platform/core/required_refs.h"

// Inside GUI_Controller operations: show or hide the object a field references, naming the field
// in the developer log when the scene left it unset.
#define HUB_SHOW(field) KVX_SET_ACTIVE(refs_, field, true)
#define HUB_HIDE(field) KVX_SET_ACTIVE(refs_, field, false)
