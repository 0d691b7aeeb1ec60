// The stack over one simulated phone: its mode and local record, pairing, the profile links,
// the phone's calls and its phone book. The stack's functions answer the program (results at
// once, events through the pump); the phone's side acts on control verbs.
//
// Every member runs with the stack's lock held (Stack.h).
#pragma once

#include <blueman.h>
#include "EventPump.h"
#include "PhoneBookServer.h"
#include "Settings.h"
#include "sim/bt/common/Scenario.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

class PhoneSim {
public:
  PhoneSim(const Settings& settings, Scenario phone, EventPump& pump);

  // Device manager and service discovery.
  void GetMode(BtModeRecord& record) const;
  uint32_t SetMode(uint32_t mode);
  uint32_t SetPin(uint64_t address, std::string_view pin);
  uint32_t RevokePin(uint64_t address);
  void GetLocalInfo(BtLocalInfo& info) const { info = m_local; }
  void SetLocalInfo(const BtLocalInfo& info);
  uint32_t GetRemoteInfo(uint64_t address, BtLocalInfo& info) const;

  // Links asked for by the unit: hands-free and A2DP open; any but AVRCP closes.
  uint32_t Open(uint32_t profile, uint64_t address);
  uint32_t Close(uint32_t profile);
  uint32_t HspgAudio(bool on);
  uint32_t AvrcpConnect(uint64_t address);
  uint32_t AvrcpDisconnect(uint64_t address);
  uint32_t AvrcpCommand(uint64_t address, uint32_t operation);
  // What needs a link: OK when it is up, else BT_STATUS_NOT_CONNECTED.
  uint32_t Needs(uint32_t profile) const;

  // Calls asked for by the unit (PhoneCalls.cpp).
  uint32_t Dial(std::string_view number);
  uint32_t Redial();
  uint32_t Answer();
  uint32_t Reject();
  uint32_t Terminate();
  uint32_t ReleaseActiveAcceptOthers();
  uint32_t Dtmf(std::string_view digit);
  uint32_t CallAudio(bool toCar);
  void GetCalls(CallList& list) const;

  // The phone book (PhoneBookServer.h), behind the checks of link and support.
  uint32_t StartDownload(uint32_t mask, bool resume);
  PhoneBookServer& PhoneBook() { return m_phoneBook; }

  // The phone's side: empty when done, else why not.
  std::string Pair();
  std::string Connect(uint32_t profile);                      // 0: hands-free and music
  std::string Disconnect(uint32_t profile, uint32_t status);  // 0: every link
  std::string LinkLost();
  std::string Ring(const std::string& number);
  std::string CallerId(const std::string& number);  // empty: the ringing call's own
  std::string Waiting(const std::string& number);
  std::string RemoteAnswer();
  std::string RemoteHangup();
  std::string PhoneAudio(bool toCar);
  std::string HeadsetKey();
  std::string Stream(bool play);
  void Replace(Scenario phone);
  std::string State() const;

private:
  struct Call {
    uint32_t index;
    uint32_t direction;
    uint32_t status;
    std::string number;
    uint64_t serial;
    bool answered = false;
  };

  bool Up(uint32_t profile) const { return (m_links & profile) != 0; }
  bool Reachable() const;  // the unit may open a link to the phone
  void PostAddress(uint32_t code, uint32_t status, uint64_t address);
  void Raise(uint32_t profile);
  void Drop(uint32_t profile, uint32_t status);

  // PhoneCalls.cpp
  Call* Find(std::initializer_list<uint32_t> statuses);
  bool Has(std::initializer_list<uint32_t> statuses) { return Find(statuses) != nullptr; }
  Call& Add(uint32_t direction, uint32_t status, std::string number);
  void Activate(Call& call);
  void End(Call& call);
  void CallsChanged();
  void PostCallList(uint32_t code, const std::vector<const Call*>& calls);
  std::vector<const Call*> AllCalls() const;
  static void FillList(CallList& list, const std::vector<const Call*>& calls);
  void OutgoingProgress(uint64_t serial);
  void Remember(const Call& call);
  std::string NameOf(const std::string& number) const;

  const Settings& m_settings;
  Scenario m_phone;
  EventPump& m_pump;
  PhoneBookServer m_phoneBook;

  uint32_t m_mode = BT_MODE_OFF;
  uint32_t m_prevMode = BT_MODE_OFF;
  BtLocalInfo m_local{};
  bool m_paired = false;
  bool m_pairing = false;  // a link key went out; the unit's PIN decides
  uint32_t m_pairings = 0;
  bool m_inRange = true;
  uint32_t m_links = 0;  // Profile bits
  bool m_streaming = false;
  bool m_callAudio = false;
  bool m_headsetAudio = false;
  bool m_audioWanted = false;  // a call went active: the phone hands its audio to the car
  std::vector<Call> m_calls;
  uint64_t m_nextSerial = 1;
  std::string m_lastDialed;
};

}  // namespace btsim
