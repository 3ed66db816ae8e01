#pragma once

#include <string>
#include <string_view>

#include "platform/core/asset_root.h"
#include "platform/core/component.h"

namespace kvx {
class Engine;
}
class GUI_Controller;

// What a scene's buttons do, read from assets/ui/<scene>.buttons (assets/ui/README.md has the
// format): each click runs a hub operation, another object's operation, shows or hides an
// object, turns a page or flips a switch, in the order the file lists them; a press or a release
// reaches an operation.
namespace content {

// Put on every button a list names, so the button is reached by name like any operation
// (`call @Button_Menu_Play click`): `click` taps it, running all it is wired to.
class ListedButton : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ListedButton)

    void click();
    const kvx::OperationTable* operations() const override;
};

// The one place a scene's button list is found: "<assets>/ui/<name>.buttons".
std::string ui_buttons_path(const kvx::AssetRoot& assets, std::string_view name);
// The list's read error ("FILE:LINE: problem"), empty when it reads; what a scene checks when it
// wires the list (its buttons, the operations named) is not looked at.
std::string read_buttons_problem(const kvx::AssetRoot& assets, std::string_view name);

// Wires the buttons the scene has made. A list that cannot be read is left out whole with its
// one-line error in the developer log (the scene's buttons then do nothing); a line for a button
// the scene does not make is skipped, as a layout skips it.
void bind_scene_buttons(kvx::Engine& engine, GUI_Controller& hub, std::string_view name);
// The same from a list's text; returns the error ("menu.buttons:12: problem"), empty when wired.
std::string bind_buttons(kvx::Engine& engine, GUI_Controller& hub, std::string_view text,
                         std::string_view file_name);

}  // namespace content
