// What the device session and the technician's tools need of the window, and nothing more: the
// traffic log, the PC port, the verify choice, the pages (captured into the model, or showing it),
// the send box, and a widget to parent their dialogs. The main window implements it; a test gives
// a small fake of its own, so that a tool is built and driven without the whole window.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

class QWidget;
class TYbCommDevice;

class WindowHost {
public:
    // The traffic log: what went out, what came in (context: what came before data of the same
    // document, shown before; continues: the data goes on from the package before it without a
    // pause), and a note of the tool's own (UTF-8).
    virtual void LogTransmit(const QByteArray& data) = 0;
    virtual void LogReceive(const QByteArray& data, std::string_view context = {}, bool continues = false) = 0;
    virtual void LogNote(const QString& text) = 0;

    // The PC port the window opened (or not).
    virtual TYbCommDevice& Port() = 0;
    // The verify box: a write is read back once the device restarted.
    virtual bool VerifyWrite() const = 0;

    // The pages into the model (the configuration as the user sees it), and the model onto the
    // pages (a document that was read).
    virtual void CapturePages() = 0;
    virtual void ShowDocument() = 0;

    // The send box: its text, and whether it holds hexadecimal pairs.
    virtual QString SendBoxText() const = 0;
    virtual bool SendBoxHex() const = 0;

    // The parent of the tools' dialogs and boxes.
    virtual QWidget* Window() = 0;

protected:
    ~WindowHost() = default;
};
