// A platform header that reaches up into the windows: the layer check must refuse it.
#pragma once
#include "app/Main.h"
