// The state of one device in the controller's state machine: one byte, values 0 to 33.
// 18, 21 and 25 have no step; they keep their numbers so that the others stay as listed.
#pragma once

#include <cstdint>

enum TDeviceState : uint8_t {
  stConnect = 0,
  stCollectTickets = 1,
  stSetOnlineEntries = 2,
  stPollOnline = 3,
  stRelease = 4,
  stWaitTurn = 5,
  stMonitorUrn = 6,
  stPing = 7,
  stReconnect = 8,
  stHoldMessage = 9,
  stAskDirection = 10,
  stWaitDirectionKey = 11,
  stSetAutoSwitch = 12,
  stUrnMessage = 13,
  stAccessDenied = 14,
  stSendOfflineMessages = 15,
  stSetCollectorMode = 16,
  stShowDefaultMessage = 17,
  stReserved18 = 18,
  stSendAccessLists = 19,
  stStartCollection = 20,
  stReserved21 = 21,
  stConfigureOnline = 22,
  stSendClock = 23,
  stValidateAccess = 24,
  stReserved25 = 25,
  stConfigureOffline = 26,
  stRelayOff = 27,
  stReserved28 = 28,
  stBiometricHold = 29,
  stReadTicketCount = 30,
  stReadFirmware = 31,
  stCollectorRelease = 32,
  stCollectorRelease2 = 33,
};
