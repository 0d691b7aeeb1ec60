/*
 * Defines the volume record's shared slot, null until one is built.
 */
#include "volume_skin.h"

CVolumeSkin* g_pVolumeSkin = nullptr;
