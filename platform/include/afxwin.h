// The MFC subset that the device's programs are written against (see docs/mfc.md).
#pragma once

#include "afx/app.h"
#include "afx/coll.h"
#include "afx/dialog.h"
#include "afx/drawing_classes.h"
#include "afx/geometry.h"
#include "afx/msgmap.h"
#include "afx/string.h"
#include "afx/wnd.h"
#include "windows.h"
