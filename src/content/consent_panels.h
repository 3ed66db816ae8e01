#pragma once

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class GUI_Controller;

namespace content {

// The first-run consent panel and the privacy settings panel (check boxes, policy links), with
// the settings button that opens the latter. Needs the settings panel built first.
void build_consent_panels(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas);

// The analytics platform's starter; every load of its scene starts the platform again.
void build_analytics_starter(kvx::Engine& engine);

}  // namespace content
