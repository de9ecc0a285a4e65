#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/app/application.h"

// One application object for the whole test program, on the offscreen platform unless the
// caller chose another.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
