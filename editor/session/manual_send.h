// The steps of a manual send, shared by the send button and the sends beside it (timed send,
// quick commands, a file): the guard of a manual send (busy, then the port; no warning box), the
// data it takes, and what a send does once it goes: written, counted in TX, logged.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

class DeviceSession;
class WindowHost;

// The send box's content as a manual send takes it: its lines joined by CR LF, or the bytes of
// its hexadecimal pairs. nullopt after the error box of a bad pair.
std::optional<std::string> SendBoxBytes(const WindowHost& host);

// The guard of a manual send, with prepare making the data once the device is free and the port
// open (nullopt: refused after its own box, no countdown). On success the send countdown runs and
// the data has gone out; the data is returned.
std::optional<QByteArray> SendManually(DeviceSession& session,
                                       const std::function<std::optional<std::string>()>& prepare);

// The data goes out as a manual send does: written (when there is any), counted, logged.
void TransmitManual(DeviceSession& session, const QByteArray& data);
