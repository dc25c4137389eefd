// The configuration document: the writer that composes the write command from a configuration
// and the reader that fills a configuration from a document. Standard library only; all texts
// are GBK bytes.
#pragma once

#include "model/model.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kWriteCommandPrefix = "config,writeconfig,";

// "config,writeconfig," followed by the one-line document; nothing after the closing brace.
std::string ComposeWriteConfigCommand(const Configuration& config);
std::string ComposeWriteConfigCommand();  // from the process-wide model

// A read that did not complete. Messages never carry a byte that may belong to a credential: a
// number that did not convert is quoted ("'x1' is not a valid integer value") only when it stands
// before the channel entries, where no credential is; else the message names where the read
// stopped ("网络通道参数 / 通道2 / 会话类型：不是有效的整数，未读取任何参数！").
class ReadError : public std::runtime_error {
public:
    enum class Kind { BadInteger, Incomplete };
    // what(): the message in UTF-8, with the raw bytes of a quoted number inserted as they are;
    // value(): those raw bytes, for callers that re-encode them (empty when not quoted).
    ReadError(Kind kind, std::string message, std::string value = {}, bool quotesValue = false)
        : std::runtime_error(std::move(message)), kind_(kind), value_(std::move(value)), quotesValue_(quotesValue)
    {
    }
    Kind kind() const { return kind_; }
    const std::string& value() const { return value_; }
    bool QuotesValue() const { return quotesValue_; }

private:
    Kind kind_;
    std::string value_;
    bool quotesValue_;
};

// The conversion message of a number text: "'<text>' is not a valid integer value".
std::string NotAnIntegerMessage(std::string_view text);

// Reads a document (with or without the command prefix; text ends at the first zero byte) into
// config. All or nothing: on ReadError, config is left exactly as it was.
void ReadConfigDocument(std::string_view text, Configuration& config);
void ReadConfigDocument(std::string_view text);  // into the process-wide model

// Bytes [start, end) of a text.
struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextSpan&) const = default;
};
// A channel entry whose kind name the reader does not know ("MQTT", "\u006dqtt", a word of its
// own): it reads as enabled and nothing else of it is taken, so nothing in it is known to be no
// credential.
struct UnreadEntry {
    int channel = 0;   // 0 for the first entry
    TextSpan entry;    // from its opening quote to its end mark
    std::string kind;  // its first member without the quotes, as it stands
    bool operator==(const UnreadEntry&) const = default;
};
struct DocumentPlaces {
    std::vector<TextSpan> credentials;  // where the credential values are taken from, in order
    std::vector<UnreadEntry> unread;
};
// Where the reader takes the credential values of a document from, and the entries it could not
// read (read as into a configuration right after start-up); nullopt when text does not read as a
// document.
std::optional<DocumentPlaces> ReadDocumentPlaces(std::string_view text);

// The reader's integer conversion: leading spaces, an optional sign, decimal digits to the end;
// without a sign a leading "$", "x", "X", "0x" or "0X" starts hexadecimal digits. Signed 32-bit.
// Anything else throws ReadError(BadInteger, NotAnIntegerMessage(text), text, true).
std::int32_t ToInteger(std::string_view text);
