#pragma once
// Every DECLARE setting with its default.

struct DeclareSettings {
  int XTAL = 4;
};
