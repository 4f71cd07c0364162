#pragma once
// The reply watch is the panel core's.
#include "panel_core/reply_watch.h"
