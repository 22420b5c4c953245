/*
 * Checks how a card record turns its fixed byte array into text, and the state a new device starts
 * in.
 */
#include "device/Bilhete.h"
#include "device/InnerObj.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TBilhete, CardTextStopsAtTheFirstZeroByteOrAfterSixteenCharacters) {
  TBilhete record;
  EXPECT_EQ(record.CardText(), "");
  // Five bytes are copied without a terminator, so the text ends at the zero that the new record
  // already held.
  std::memcpy(record.Card, "12345", 5);
  EXPECT_EQ(record.CardText(), "12345");
  std::memcpy(record.Card, "ABCDEFGHIJKLMNOP", 16);  // no terminator within the 16
  record.Card[16] = 'Z';                             // never read
  EXPECT_EQ(record.CardText(), "ABCDEFGHIJKLMNOP");
}

TEST(TInnerObj, ANewDeviceIsAllZero) {
  TInnerObj device;
  EXPECT_EQ(device.State, stConnect);
  EXPECT_EQ(device.Attempts, 0);
  EXPECT_EQ(device.LastActivity, 0);
  EXPECT_EQ(device.LastConnectAttempt, 0);
  EXPECT_EQ(device.MessageShownAt, 0);
  EXPECT_FALSE(device.OnlineData);
  EXPECT_TRUE(device.MasterCard.empty());
}
