// winctl touchpanel ...: the touch panel's scripted samples and installed calibration.
#pragma once

// argv holds what follows "touchpanel"; the exit status of winctl.
int TouchPanelVerb(int argc, char** argv);
