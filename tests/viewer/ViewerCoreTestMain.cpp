#include <QApplication>

#include <gtest/gtest.h>

// The warning box and the numeric entry's timer need an application object.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
