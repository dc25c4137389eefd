/*
 * Decode takes the server's stream apart byte by byte, passing data through and handing each
 * completed option command to Negotiate, which adds any reply to the same Decoded. The parser
 * state and the option tables live in the object, so one codec serves one connection and sees its
 * bytes in order. Greeting notes its offers in asked_, which Negotiate consults to tell an answer
 * from a fresh request. Escape and LineSettings use none of that state and only build bytes to
 * send.
 */
#include "link/telnet_codec.h"

namespace {

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
constexpr unsigned char kSetBaud = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4;

// The options this end agrees to perform; what the server may perform is narrower and is checked
// under kWill.
bool Wanted(unsigned char option) { return option == kBinary || option == kSuppressGoAhead || option == kComPort; }

void Command(QByteArray& out, unsigned char verb, unsigned char option)
{
    out.append(char(kIac)).append(char(verb)).append(char(option));
}

// The value is escaped but the framing is not: a 0xFF inside a baud rate would otherwise read as
// the start of a command.
void SubCommand(QByteArray& out, unsigned char command, QByteArrayView value)
{
    out.append(char(kIac)).append(char(kSb)).append(char(kComPort)).append(char(command));
    out.append(TelnetCodec::Escape(value));
    out.append(char(kIac)).append(char(kSe));
}

}  // namespace

QByteArray TelnetCodec::Greeting()
{
    QByteArray out;
    for (const unsigned char option : {kBinary, kSuppressGoAhead, kComPort}) {
        Command(out, kWill, option);
        // Marks the offer as open, so that the server's DO is not answered with a second WILL.
        asked_[option] = true;
    }
    // The COM-PORT-OPTION is not requested here, since this end performs it; Negotiate refuses a
    // server's WILL for it.
    for (const unsigned char option : {kBinary, kSuppressGoAhead})
        Command(out, kDo, option);
    return out;
}

// Answers only what changes a state, so that two ends never answer each other for ever.
void TelnetCodec::Negotiate(unsigned char verb, unsigned char option, Decoded& out)
{
    // Noted before any state is looked at, because a refusal counts too: a DONT straight after the
    // greeting changes no option and gets no reply, yet it is an answer.
    if (option == kComPort && (verb == kDo || verb == kDont))
        comPortAnswered_ = true;
    switch (verb) {
        case kDo:
            if (!Wanted(option)) {
                Command(out.answer, kWont, option);
            } else if (!will_[option]) {
                will_[option] = true;
                // After the greeting, DO 44 finds the offer open and sends nothing back; unasked,
                // the same DO gets a WILL. A repeated DO finds will_ set and does neither.
                if (!asked_[option])
                    Command(out.answer, kWill, option);
                if (option == kComPort) {
                    comPort_ = true;
                    out.comPortAccepted = true;
                }
            }
            // The offer is settled, so a DO that follows a later DONT counts as a new request and
            // is answered.
            asked_[option] = false;
            break;
        case kDont:
            if (will_[option]) {
                will_[option] = false;
                Command(out.answer, kWont, option);
            }
            if (option == kComPort)
                comPort_ = false;
            asked_[option] = false;
            break;
        case kWill:
            if (option != kBinary && option != kSuppressGoAhead)
                Command(out.answer, kDont, option);
            else if (!doing_[option]) {
                doing_[option] = true;
                Command(out.answer, kDo, option);
            }
            break;
        case kWont:
            if (doing_[option]) {
                doing_[option] = false;
                Command(out.answer, kDont, option);
            }
            break;
        default:
            break;
    }
}

TelnetCodec::Decoded TelnetCodec::Decode(QByteArrayView bytes)
{
    Decoded out;
    out.data.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (state_) {
            case State::Data:
                if (c == kIac)
                    state_ = State::Iac;
                else
                    out.data.append(ch);
                break;
            case State::Iac:
                if (c == kIac) {
                    out.data.append(ch);  // an escaped 0xFF
                    state_ = State::Data;
                } else if (c == kDo || c == kDont || c == kWill || c == kWont) {
                    // Kept in the object because the option byte may come only with the next
                    // chunk.
                    verb_ = c;
                    state_ = State::Option;
                } else if (c == kSb) {
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;  // NOP, GA, a break and the like carry no data
                }
                break;
            case State::Option:
                Negotiate(verb_, c, out);
                state_ = State::Data;
                break;
            case State::Sub:
                // The server's notifications (line and modem state, settings confirmed): passed over.
                if (c == kIac)
                    state_ = State::SubIac;
                break;
            case State::SubIac:
                // Only IAC SE ends the block; a doubled 0xFF inside it returns to Sub, so the rest
                // of the block does not leak into the data.
                state_ = c == kSe ? State::Data : State::Sub;
                break;
        }
    }
    return out;
}

QByteArray TelnetCodec::Escape(QByteArrayView data)
{
    QByteArray out;
    // An estimate that append may outgrow: 64 bytes reserve 69, but 64 bytes of 0xFF need 128.
    out.reserve(data.size() + data.size() / 64 + 4);
    for (const char ch : data) {
        out.append(ch);
        if (static_cast<unsigned char>(ch) == kIac)
            out.append(ch);
    }
    return out;
}

QByteArray TelnetCodec::LineSettings(const PortSettings& settings)
{
    QByteArray out;
    const auto baud = quint32(settings.baudRate);
    // Most significant byte first, whatever the host's order: 115200 is 0x0001C200 and goes out as
    // 00 01 C2 00.
    const char value[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    SubCommand(out, kSetBaud, QByteArrayView(value, 4));
    const char dataSize = char(settings.dataBits);
    SubCommand(out, kSetDataSize, QByteArrayView(&dataSize, 1));
    char parity = 1;  // none
    switch (settings.parity) {
        case QSerialPort::OddParity:
            parity = 2;
            break;
        case QSerialPort::EvenParity:
            parity = 3;
            break;
        case QSerialPort::MarkParity:
            parity = 4;
            break;
        case QSerialPort::SpaceParity:
            parity = 5;
            break;
        default:
            break;
    }
    SubCommand(out, kSetParity, QByteArrayView(&parity, 1));
    // One and a half stop bits are 3 and two are 2, so the codes do not follow the length.
    char stop = 1;
    if (settings.stopBits == QSerialPort::TwoStop)
        stop = 2;
    else if (settings.stopBits == QSerialPort::OneAndHalfStop)
        stop = 3;
    SubCommand(out, kSetStopSize, QByteArrayView(&stop, 1));
    return out;
}
