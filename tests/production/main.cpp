#include <QCoreApplication>
#include <gtest/gtest.h>

// The conveyor links live on this thread: the tests turn its event loop while they wait.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
