#pragma once

#include <QString>

#include <memory>

namespace kit {
class FluentIconBase;
class ToolButton;
}  // namespace kit

// The icon a card record names, in any letter case: the program's own set first, then the kit's;
// the kit's UP for a name neither knows.
std::shared_ptr<const kit::FluentIconBase> flow_icon(const QString &name);

// The least contrast of a tool's icon against its tile in the dark theme: its lines are thin, so
// more than a filled shape would need.
inline constexpr double kFlowIconContrast = 7.0;

// Shows the tool's icon on its tile `button` (object name "ToolButton"), drawn in `color`, with the
// tile tinted by it; an empty colour is the application colour.
void set_flow_icon_tile(kit::ToolButton *button, const QString &color, const QString &icon);
