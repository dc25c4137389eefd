// One application object for all window tests: the program's own, so that its error box for
// exceptions that leave a handler is under test as well. KX9_TEST_LANG (zh, en) chooses the
// language of the windows, as --lang does.
#include "app/application.h"
#include "app/language.h"
#include "tests/common/test_screen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseTestScreen();
    TApplication app(argc, argv);
    if (const auto language = ParseLanguage(qEnvironmentVariable("KX9_TEST_LANG")))
        app.UseLanguage(*language);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
