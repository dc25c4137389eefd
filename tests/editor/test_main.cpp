// One application object for all window tests: the program's own, so that its error box for
// exceptions that leave a handler is under test as well.
#include "app/application.h"
#include "tests/common/test_screen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseTestScreen();
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
