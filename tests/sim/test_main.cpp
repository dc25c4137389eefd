#include <QCoreApplication>

#include <gtest/gtest.h>

// The in-program device runs on the event loop of the test program.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
