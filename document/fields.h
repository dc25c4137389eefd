// The fields a configuration document carries, each with the page, tab and label under which the
// window shows it, and the check that refuses a configuration whose document would be corrupt.
// Standard library only; texts (labels, messages) are UTF-8, values are the model's GBK bytes.
#pragma once

#include "model/model.h"

#include <string>
#include <string_view>
#include <vector>

enum class FieldForm {
    Flag,        // a check box or radio state, or a member written by comparison ("ssl")
    Number,      // a byte written in decimal (plus one where the document says so)
    Table,       // a byte written as the text of its table entry ("" past the table)
    QuotedText,  // a text between quotes
    BareText,    // a text without quotes: uartReadTime, netReadTime, a port's data bits
};

struct FieldLocation {
    std::string page;   // "网络通道参数"
    std::string tab;    // "通道3"; empty on the basic page
    std::string label;  // "发布消息主题："
    // "网络通道参数 / 通道3 / 发布消息主题：", or "基本参数 / 串口分帧超时：".
    std::string Text() const;
};

struct CarriedField {
    std::string id;  // the model field, e.g. "NetPar[2].Mqtt.SendTheme"; stable across configurations
    FieldLocation location;
    FieldForm form = FieldForm::QuotedText;
    bool credential = false;     // never show value
    bool required = false;       // an empty value is refused
    std::string value;           // as the document carries it, without quotes
    const Text* text = nullptr;  // the model text behind a text field; null for bytes
};

// The fields that config's document carries, in page order: disabled ports, channels, tasks and
// templates carry only their enable state, a channel only the members of its kind (and protocol),
// a socket the SSL member only for "tcp", Alibaba the AccessKey ID unless "otok", a task its
// first CmdCount commands.
std::vector<CarriedField> CarriedFields(const Configuration& config);

struct Problem {
    FieldLocation location;
    std::string id;    // CarriedField::id; empty for a problem of the document as a whole
    std::string what;  // short message; never holds a value
    // Location and message on one line: "串口参数 / 串口1 / 数据位：不是有效的十进制数字！".
    std::string Text() const;
};

// Everything that would make config's document corrupt, in page order, at most one problem per
// field: an enabled port's empty baud rate or data bits, quoted texts that are not valid JSON
// string content (raw CR, LF and TAB allowed; GBK aware), bare texts that are not decimal numbers, table values with no
// valid entry in an enabled channel of that kind, and texts that the composed document does not give back when read.
std::vector<Problem> CheckConfiguration(const Configuration& config);
