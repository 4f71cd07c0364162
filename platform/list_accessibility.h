#pragma once

namespace fancfg::platform {

// Makes screen readers name the panel's lists by what they set and tell the chosen item as
// their value. Qt's own interface for a list on Linux speaks the current item as the list's
// name, so a labelled list lost its name the moment it showed a value. Idempotent; every
// ListWidget calls it.
void UseListAccessibility();

}  // namespace fancfg::platform
