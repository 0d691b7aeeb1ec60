// The phone program's side of the skinned screens: what a shell screen sends the MCU, a phone
// screen sends the shell as a BT_TO_HOME record, and the shell turns it into the MCU's frames
// under its own key-beep setting. The phone program's texts, fonts and traces take its own form.
#pragma once

// Installs the phone program's host for every skinned screen of the program; its start-up calls
// it before the first screen exists.
void InstallPhoneSkinHost();
