// The base of the Bluetooth layer's application objects: each takes the window messages that the
// main window routes to it, and the phone and call applications translate stack events.
#pragma once

#include "win/types.h"

#include <cstdint>

#define GAPP_REPAINT 0u
#define GAPP_PHONE 1u
#define GAPP_CALL 2u

// The message that asks an application to take the main window's pending paint as done.
#define GAPP_MSG_VALIDATE 10u

class GApp {
public:
  explicit GApp(uint32_t u4AppCode) : m_u4AppCode(u4AppCode) {}
  virtual ~GApp() = default;
  GApp(const GApp&) = delete;
  GApp& operator=(const GApp&) = delete;

  virtual int Init() { return 1; }
  virtual void Save() {}
  // One routed message; a heap block in lParam is freed before it returns.
  virtual void HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Translation of the stack's events into posted messages (stack thread).
  virtual void OnConfirm(uint32_t u4Event, uint32_t u4Param, void* pData) {}
  virtual void OnIndication(uint32_t u4Event, uint32_t u4Param, void* pData) {}

  uint32_t GetAppCode() const { return m_u4AppCode; }

private:
  uint32_t m_u4AppCode;
};

// The repaint object of the core: it only validates the main window, for GAPP_MSG_VALIDATE.
class BtRepaintApp : public GApp {
public:
  BtRepaintApp() : GApp(GAPP_REPAINT) {}
  void HandleEvent(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// What GAPP_MSG_VALIDATE asks for.
void ValidateMainWindow();
