// The Telnet side of a serial server that speaks the COM-PORT-OPTION (RFC 2217): data bytes with
// 0xFF doubled, the option negotiation answered, the server's commands and notifications taken out
// of the data, and the line settings as the option's commands. Pure: no socket in sight.
#pragma once

#include "link/port_params.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

class TelnetCodec {
public:
    // What a client that sets the line asks for as it connects: binary both ways, no go-ahead,
    // and the COM-PORT-OPTION.
    QByteArray Greeting();

    struct Decoded {
        QByteArray data;               // the serial line's bytes
        QByteArray answer;             // to send back to the server (negotiation replies)
        bool comPortAccepted = false;  // the server agreed to the COM-PORT-OPTION just now
    };
    // Bytes from the server, in any chunking: a command split across chunks is kept for the next.
    Decoded Decode(QByteArrayView bytes);

    // Data for the serial line, 0xFF sent as IAC IAC.
    static QByteArray Escape(QByteArrayView data);
    // SET-BAUDRATE, SET-DATASIZE, SET-PARITY and SET-STOPSIZE for these settings.
    static QByteArray LineSettings(const PortSettings& settings);

    bool ComPortAccepted() const { return comPort_; }
    // The server said yes or no to the COM-PORT-OPTION.
    bool ComPortAnswered() const { return comPortAnswered_; }

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    void Negotiate(unsigned char verb, unsigned char option, Decoded& out);

    State state_ = State::Data;
    unsigned char verb_ = 0;
    std::array<bool, 256> will_{};   // options we do
    std::array<bool, 256> doing_{};  // options the server does
    std::array<bool, 256> asked_{};  // options we offered or asked for, not answered yet
    bool comPort_ = false;
    bool comPortAnswered_ = false;
};
