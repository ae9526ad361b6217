// A view of the editor's tree framework that reaches up into a record kind's row: the layer check must
// refuse it.
#pragma once
#include "editor/rows/Row.h"
