// The Wayland target fixture by the name the desktop backends' tests still include it by.
#pragma once

#include "WaylandTargetApp.h"

using WaylandZiel = WaylandTargetApp;
