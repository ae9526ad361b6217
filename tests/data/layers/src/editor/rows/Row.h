// A record kind's row may use the framework beneath it.
#pragma once
#include "editor/Framework.h"
