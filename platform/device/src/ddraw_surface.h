// The surfaces of the DirectDraw stand-in: the primary surface (the screen as the windows make
// it) and the overlay surface (the screen's overlay plane).
#pragma once

#include <ddraw.h>

#include <atomic>

namespace hu::ddraw {

// Counts the live objects of the stand-in (hu/ddraw_device.h).
class LiveObject {
protected:
  LiveObject();
  ~LiveObject();
  LiveObject(const LiveObject&) = delete;
  LiveObject& operator=(const LiveObject&) = delete;
};

class Surface final : public IDirectDrawSurface4, private LiveObject {
public:
  enum class Kind { Primary, Overlay };
  explicit Surface(Kind kind) : m_kind(kind) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override;

  HRESULT Flip(IDirectDrawSurface4* targetOverride, DWORD flags) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT SetOverlayPosition(LONG x, LONG y) override;
  HRESULT UpdateOverlay(LPRECT sourceRect, IDirectDrawSurface4* destination, LPRECT destinationRect, DWORD flags,
                        DDOVERLAYFX* effects) override;

  bool IsPrimary() const { return m_kind == Kind::Primary; }

private:
  ~Surface();

  const Kind m_kind;
  std::atomic<ULONG> m_references{1};
  HDC m_dc = nullptr;  // the overlay's DC between GetDC and ReleaseDC
};

}  // namespace hu::ddraw
