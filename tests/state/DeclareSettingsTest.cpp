/*
 * Takes one settings object through compile defaults and pass defaults in turn, to show which
 * values a new pass resets, which it keeps and which follow the core number.
 */
#include <gtest/gtest.h>

#include "state/DeclareSettings.h"

TEST(DeclSettings, PassDefaultsFollowCoreAndKeepXtal) {
  DeclareSettings s;
  s.SetCompileDefaults();
  s.XTAL = 20;
  s.ICD_REQ = 1;
  s.SERIAL_BAUD = 19200;
  s.declared.SERIAL_BAUD = true;
  s.RSOUT_PIN = {"PORTC", 7};
  s.SetPassDefaults(12);
  EXPECT_EQ(s.XTAL, 20);
  EXPECT_EQ(s.ICD_REQ, 1);
  EXPECT_EQ(s.SERIAL_BAUD, 9600u);
  EXPECT_FALSE(s.declared.SERIAL_BAUD);
  EXPECT_EQ(s.RSOUT_PIN.port, "PORTB");
  EXPECT_EQ(s.RSOUT_PIN.bit, 0);
  EXPECT_EQ(s.SDA_PIN.port, "PORTB");
  EXPECT_EQ(s.SCL_PIN.bit, 1);
  EXPECT_EQ(s.QUIRN_COMPATIBLE_SIN, 0);
  EXPECT_EQ(s.HBUS_BITRATE, 49u); // 20 MHz: 20000 / 400 - 1

  s.SetPassDefaults(14);
  EXPECT_EQ(s.SDA_PIN.port, "PORTA");
  EXPECT_EQ(s.QUIRN_COMPATIBLE_COS, 1);

  // A pass keeps XTAL, so the compile defaults must run to bring back 4 MHz: 4000 / 400 - 1 = 9.
  s.SetCompileDefaults();
  s.SetPassDefaults(18);
  EXPECT_EQ(s.XTAL, 4);
  EXPECT_EQ(s.HBUS_BITRATE, 9u);
  EXPECT_EQ(s.QUIRN_COMPATIBLE_SQR, 0);
}
