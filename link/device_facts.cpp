#include "link/device_facts.h"

#include "document/text_rules.h"
#include "link/reply_router.h"

#include <charconv>
#include <cmath>

namespace {

// A decimal number at the start of text (after blanks), and where it ends.
std::optional<double> NumberAt(std::string_view& text)
{
    text = Trim(text);
    double value = 0;
    const char* first = text.data();
    if (!text.empty() && text.front() == '+')
        ++first;  // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool IsLatitude(double v) { return std::fabs(v) <= 90; }
bool IsLongitude(double v) { return std::fabs(v) <= 180; }

}  // namespace

std::optional<int> CsqOf(std::string_view value)
{
    value = Trim(value);
    int csq = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), csq);
    if (error != std::errc() || end == value.data())
        return std::nullopt;
    const std::string_view rest =
        Trim(std::string_view(end, static_cast<std::size_t>(value.data() + value.size() - end)));
    if (!rest.empty() && rest.front() != ',')
        return std::nullopt;
    if ((csq < 0 || csq > 31) && csq != kCsqUnknown)
        return std::nullopt;
    return csq;
}

std::optional<int> CsqToDbm(int csq)
{
    if (csq < 0 || csq > 31)
        return std::nullopt;
    return -113 + 2 * csq;
}

int SignalBars(int csq)
{
    if (csq <= 0 || csq > 31)
        return 0;
    if (csq < 10)
        return 1;
    if (csq < 15)
        return 2;
    if (csq < 20)
        return 3;
    if (csq < 25)
        return 4;
    return 5;
}

Rgb SignalColour(int csq)
{
    if (!CsqToDbm(csq))
        return {150, 150, 150};
    switch (SignalBars(csq)) {
        case 0:
        case 1:
            return {200, 30, 30};
        case 2:
            return {230, 120, 0};
        case 3:
            return {190, 160, 0};
        default:
            return {0, 150, 60};
    }
}

std::optional<CellPosition> ParseCellPosition(std::string_view value)
{
    const std::optional<double> first = NumberAt(value);
    value = Trim(value);
    if (!first || value.empty() || value.front() != ',')
        return std::nullopt;
    value.remove_prefix(1);
    const std::optional<double> second = NumberAt(value);
    if (!second || !Trim(value).empty())
        return std::nullopt;
    if (*first == 0 && *second == 0)
        return std::nullopt;
    // Longitude first, unless only the other order makes sense.
    if (IsLongitude(*first) && IsLatitude(*second))
        return CellPosition{*second, *first};
    if (IsLatitude(*first) && IsLongitude(*second))
        return CellPosition{*first, *second};
    return std::nullopt;
}

std::optional<double> ParseVolts(std::string_view value)
{
    std::optional<double> number = NumberAt(value);
    if (!number || *number < 0)
        return std::nullopt;
    const std::string_view unit = Trim(value);
    if (EqualsNoCase(unit, "mV"))
        return *number / 1000;
    if (EqualsNoCase(unit, "V"))
        return *number;
    if (!unit.empty())
        return std::nullopt;
    return *number > 100 ? *number / 1000 : *number;
}

// ---- FactRun --------------------------------------------------------------------------------

std::array<FactRun::Fact, FactRun::kCount> FactRun::MakeFacts()
{
    std::array<Fact, kCount> facts{};
    for (std::size_t i = 0; i < kCount; ++i)
        facts[i].query = kDeviceQueries[i].query;
    return facts;
}

void FactRun::Start()
{
    facts_ = MakeFacts();
    current_ = 0;
    facts_[0].state = State::Asking;
}

std::optional<DeviceQuery> FactRun::Current() const
{
    if (!Running())
        return std::nullopt;
    return facts_[current_].query;
}

bool FactRun::OnReply(std::string_view reply)
{
    if (!Running())
        return false;
    const DeviceQuery query = facts_[current_].query;
    while (!reply.empty()) {
        const std::size_t end = reply.find_first_of("\r\n");
        const std::string_view line = reply.substr(0, end);
        reply.remove_prefix(end == std::string_view::npos ? reply.size() : end + 1);
        if (const auto value = QueryAnswerValue(query, line); value && IsPrintableAnswer(*value)) {
            Settle(State::Answered, std::string(*value));
            return true;
        }
        if (IsErrorLine(line)) {
            Settle(State::Refused, {});
            return true;
        }
    }
    return false;
}

void FactRun::OnSilence()
{
    if (Running())
        Settle(State::NoAnswer, {});
}

void FactRun::Abort()
{
    if (Running())
        facts_[current_].state = State::NotAsked;
    current_ = kCount;
}

const FactRun::Fact& FactRun::FactOf(DeviceQuery query) const
{
    for (const Fact& fact : facts_)
        if (fact.query == query)
            return fact;
    return facts_[0];
}

void FactRun::Settle(State state, std::string value)
{
    facts_[current_].state = state;
    facts_[current_].value = std::move(value);
    if (++current_ < kCount)
        facts_[current_].state = State::Asking;
}
