// The main of every test program.

#include <gmock/gmock.h>

#include "support/Isolation.h"

int main(int argc, char** argv) {
  Testing::isolate();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
