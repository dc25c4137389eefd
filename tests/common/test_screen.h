// Window tests run on an offscreen screen of a known size: 1920 x 1080, or the size that
// KX9_TEST_SCREEN gives ("1024x768"); QT_SCALE_FACTOR scales it as a scaled desktop does. Call
// before the application object is made; another platform (real windows) is left as it is.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <process.h>
#define KX9_GETPID _getpid
#else
#include <unistd.h>
#define KX9_GETPID getpid
#endif

inline void UseTestScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    int width = 1920, height = 1080;
    const QByteArray size = qgetenv("KX9_TEST_SCREEN");
    if (!size.isEmpty() && std::sscanf(size.constData(), "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "KX9_TEST_SCREEN: expected WIDTHxHEIGHT, got %s\n", size.constData());
        std::exit(2);
    }
    // The platform's argument ends at a colon, so the file goes where its name needs no drive.
#ifdef _WIN32
    static const std::string file = "kx9-test-screen-" + std::to_string(KX9_GETPID()) + ".json";
#else
    static const std::string file =
        std::string(qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR").constData() : "/tmp") +
        "/kx9-test-screen-" + std::to_string(KX9_GETPID()) + ".json";
#endif
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    std::fprintf(out,
                 "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d, "
                 "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                 width, height);
    std::fclose(out);
    std::atexit([] { std::remove(file.c_str()); });
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.c_str());
}
