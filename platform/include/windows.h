// The Win32 subset that the device's programs call, served by our own platform layer.
#pragma once

#include "win/types.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/ids.h"
#include "win/strings.h"
#include "win/time.h"
#include "win/debug.h"
#include "win/files.h"
#include "win/device_io.h"
#include "win/comm.h"
#include "win/registry.h"
#include "win/crypt.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/user.h"
#include "win/gdi.h"
