#pragma once
// A jobs header that reaches up into the window.
#include "core/errors.h"
#include "window/form1.h"
