// The phone program's form of the main skin record, built in code: the phone screens' two text
// sizes and colours and their one title button, the home button.
#pragma once

// Builds it into g_pMainSkin unless it is there.
void CreatePhoneMainSkin();
