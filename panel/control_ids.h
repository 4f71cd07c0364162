#pragma once
// The control ids live with the panel core, which addresses every control by them.
#include "panel_core/control_ids.h"
