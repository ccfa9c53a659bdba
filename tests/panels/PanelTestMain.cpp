#include <QApplication>

#include <gtest/gtest.h>

// The panels' windows need a Qt application (offscreen in the tests).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
