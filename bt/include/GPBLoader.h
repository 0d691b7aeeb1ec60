// The base of the two phone-book loaders: the boot loader downloads a list from the phone, the
// local loader reads it back from the local files. Each fills one list at a time, or the three
// call lists one after the other for the combined history.
#pragma once

#include "PBTypes.h"
#include "win/types.h"

#include <cstdint>

enum : uint32_t {
  PB_LOADER_KIND_BOOT = 1,
  PB_LOADER_KIND_LOCAL = 2,
};

class GPBLoader {
public:
  explicit GPBLoader(uint32_t u4Kind) : m_u4Kind(u4Kind) {}
  GPBLoader(const GPBLoader&) = delete;
  GPBLoader& operator=(const GPBLoader&) = delete;

  // Each returns 0 or 1, which no caller needs: the outcome shows in the managers and messages.
  virtual uint32_t LoadContact() = 0;
  virtual uint32_t LoadReceived() = 0;
  virtual uint32_t LoadDialed() = 0;
  virtual uint32_t LoadMissed() = 0;
  virtual uint32_t LoadAllHistory() = 0;
  // The slot of a list; nothing for a value that names none.
  uint32_t Load(E_PB_TYPE eList);

  void SetType(E_PB_TYPE eType) { m_eType = eType; }
  E_PB_TYPE GetType() const { return m_eType; }
  void SetSubType(E_PB_TYPE eList) { m_eListType = eList; }
  // The list being filled: one of the three of the combined history while that loads.
  E_PB_TYPE GetListType() const { return m_eType == E_PB_ALL_HISTORY ? m_eListType : m_eType; }
  // Sets the state of the load's manager; a loaded or failed state is also posted to the main
  // window as `message` (wParam 1 failed, else 0; lParam the load's type) when one is given.
  void ReportLoad(uint32_t u4State, UINT message);

protected:
  ~GPBLoader() = default;  // each loader is destroyed as its own class

private:
  E_PB_TYPE m_eListType = E_PB_NONE;
  E_PB_TYPE m_eType = E_PB_NONE;
  uint32_t m_u4Kind;
};
