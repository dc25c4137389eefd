// The configuration document: the writer that composes the write command from a configuration
// and the reader that fills a configuration from a document. Standard library only; all texts
// are GBK bytes.
#pragma once

#include "model/model.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::string_view kWriteCommandPrefix = "config,writeconfig,";

// "config,writeconfig," followed by the one-line document; nothing after the closing brace.
std::string ComposeWriteConfigCommand(const Configuration& config);
std::string ComposeWriteConfigCommand();  // from the process-wide model

// A read that did not complete. what() is the message in UTF-8 (the raw value bytes of a bad
// number are inserted as they are); value() holds those raw bytes for callers that re-encode.
class ReadError : public std::runtime_error {
public:
    enum class Kind { BadInteger, Incomplete };
    ReadError(Kind kind, std::string message, std::string value = {})
        : std::runtime_error(std::move(message)), kind_(kind), value_(std::move(value)) {}
    Kind kind() const { return kind_; }
    const std::string& value() const { return value_; }

private:
    Kind kind_;
    std::string value_;
};

// Reads a document (with or without the command prefix; text ends at the first zero byte) into
// config. All or nothing: on ReadError, config is left exactly as it was.
void ReadConfigDocument(std::string_view text, Configuration& config);
void ReadConfigDocument(std::string_view text);  // into the process-wide model

// The reader's integer conversion: leading spaces, an optional sign, decimal digits to the end;
// without a sign a leading "$", "x", "X", "0x" or "0X" starts hexadecimal digits. Signed 32-bit.
// Anything else throws ReadError(BadInteger, "'<text>' is not a valid integer value").
std::int32_t ToInteger(std::string_view text);
