// The window against the simulated device with its countdowns in a tenth of their time, and the
// technician's tools at hand.
#pragma once

#include "device_fixture.h"

#include "editor/tools/tool_wiring.h"
#include "editor/session/device_session.h"
#include "link/text_codec.h"

#include <QFile>

#include <chrono>
#include <string>
#include <string_view>

class BenchFixture : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        QuickTimings();
    }

    TechnicianTools& Bench() const { return *form->tools; }

    // The log with the lines that wait for its next repaint.
    QString ShownLog() const
    {
        form->deviceSession->View().Flush();
        return Log();
    }

    static QString U(std::string_view text) { return FromUtf8(text); }

    // How often the device received this command line.
    int Received(const std::string& line) const
    {
        int n = 0;
        std::size_t from = 0;
        const std::string transcript = "\n" + Transcript();
        while ((from = transcript.find("\n" + line + "\n", from)) != std::string::npos) {
            ++n;
            from += line.size() + 1;
        }
        return n;
    }

    // A file in the test's folder with these bytes; returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    // Every file dialog picks this file.
    void PickFile(const QString& path)
    {
        SetFileDialogRunner([path](QFileDialog&) { return path; });
    }
};
