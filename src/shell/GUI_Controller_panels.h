#pragma once

// Inside GUI_Controller operations: show or hide the object a field references, naming the field
// in the developer log when the scene left it unset.
#define HUB_SHOW(field) SetActive(field, true, #field)
#define HUB_HIDE(field) SetActive(field, false, #field)
