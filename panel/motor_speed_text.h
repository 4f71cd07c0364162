#pragma once
// The motor speed label is worded by the panel core.
#include "panel_core/motor_speed_text.h"
