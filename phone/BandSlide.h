// The slide-in of the dial pad and the settings screen: the centre band of the screen's image
// comes in from the right over the wallpaper, in widths growing by 60 pixels (by 20 from 720 on),
// 10 ms apart.
#pragma once

#include "afxwin.h"

// Draws the slide on the window; the image holds the band again at the end.
void SlideCentreBandIn(CDC& windowDc, CDC& imageDc);
