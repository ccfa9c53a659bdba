#include <QCoreApplication>

#include <gtest/gtest.h>

// The numeric entry's timer needs an application object; the layers under
// test use no widgets (the warning box is the model with a fake presenter).
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
