// libFuzzer target: the reply router and the traffic log's redaction, on the documents the tool
// sends. A configuration with credential values is made from the input and composed; the text
// goes out once (logged whole, as a write is) and comes back cut into packages at any places and
// after any pauses, as a device answers a read. Property: no 4-byte piece of a credential value
// shows in any logged line, text or hexadecimal, unless the same 4 bytes also stand in the
// document outside the credentials (then they tell nothing).
#include "document/document.h"
#include "document/fields.h"
#include "link/reply_router.h"
#include "link/traffic_log.h"
#include "tests/fuzz/fuzz_config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::uint32_t Gram(std::string_view text, std::size_t i)
{
    std::uint32_t g = 0;
    for (std::size_t k = 0; k < 4; ++k)
        g |= std::uint32_t(static_cast<unsigned char>(text[i + k])) << (8 * k);
    return g;
}

// The 4-byte pieces of the secrets, sorted, each with the secret it comes from.
struct Pieces {
    std::vector<std::pair<std::uint32_t, std::size_t>> grams;

    // Where text holds one of the pieces: its entry, or null.
    const std::pair<std::uint32_t, std::size_t>* FindIn(std::string_view text) const
    {
        for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
            const auto it = std::lower_bound(grams.begin(), grams.end(), std::pair(Gram(text, i), std::size_t(0)));
            if (it != grams.end() && it->first == Gram(text, i))
                return &*it;
        }
        return nullptr;
    }
};

// "4F 4B " back to "OK".
std::string FromHexLine(std::string_view line)
{
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < line.size(); i += 3)
        bytes += char(digit(line[i]) * 16 + digit(line[i + 1]));
    return bytes;
}

// Every line the log would show for data, in both display modes.
void AddLogged(LogDirection direction, std::string_view data, std::vector<std::string>& logged,
               std::string_view context = {})
{
    for (bool hex : {false, true})
        for (const LogLine& line : FormatLogEntry(direction, data, hex, std::nullopt, context))
            logged.push_back(line.kind == LogLineKind::Hex ? FromHexLine(line.bytes) : line.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const Configuration config = fuzzcfg::MakeConfiguration(fdp);
    if (!CheckConfiguration(config).empty())
        return 0;  // the tool would not send it

    // The credential values, and the document with each of them replaced.
    std::vector<std::string> secrets;
    Configuration maskedConfig = config;
    for (const CarriedField& field : CarriedFields(maskedConfig)) {
        if (!field.credential)
            continue;
        secrets.push_back(field.value);
        const_cast<Text&>(*field.text) = "******";
    }
    const std::string command = ComposeWriteConfigCommand(config);
    // Pieces that also stand in the document outside the credentials tell nothing, and neither
    // do those of the stars that replace a value.
    Pieces pieces;
    for (std::size_t k = 0; k < secrets.size(); ++k)
        for (std::size_t i = 0; i + 4 <= secrets[k].size(); ++i)
            if (secrets[k].find('*', i) >= i + 4)
                pieces.grams.emplace_back(Gram(secrets[k], i), k);
    std::sort(pieces.grams.begin(), pieces.grams.end());
    const std::string masked = ComposeWriteConfigCommand(maskedConfig);
    while (const auto* hit = pieces.FindIn(masked)) {
        const std::uint32_t g = hit->first;
        std::erase_if(pieces.grams, [g](const auto& e) { return e.first == g; });
    }

    std::vector<std::string> logged;
    AddLogged(LogDirection::Transmit, command, logged);

    // The device's answer: the bare document and a line end, or the command as it was sent.
    std::string reply = fdp.ConsumeBool() ? command.substr(kWriteCommandPrefix.size()) + "\r\n" : command;
    if (fdp.ConsumeBool())
        reply.insert(0, "OK\r\n");
    ReplyRouter router;
    ReplyRouter::TimePoint now{};
    const auto log = [&](const ReplyOutcome& out) {
        for (const ReplyAction& a : out.actions)
            if (a.kind == ReplyAction::Kind::Log)
                AddLogged(LogDirection::Receive, a.bytes, logged, a.context);
    };
    std::size_t pos = 0;
    while (pos < reply.size()) {
        const std::size_t n = fdp.remaining_bytes() > 0 ? fdp.ConsumeIntegralInRange<std::size_t>(1, reply.size() - pos)
                                                        : reply.size() - pos;
        // A package takes its time to arrive: its first bytes may come long before it closes.
        const auto took = std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, 5000));
        now += std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, 2500));
        if (fdp.ConsumeBool()) {
            router.OnData(now);
            log(router.OnTimer(now));
        }
        now += took;
        router.OnData(now);
        log(router.OnPackage(std::string_view(reply).substr(pos, n), now));
        pos += n;
    }
    // The rest waits for its time-out, or the port closes first.
    log(fdp.ConsumeBool() ? router.OnTimer(now + std::chrono::seconds(3)) : router.Reset());

    for (const std::string& line : logged) {
        if (const auto* hit = pieces.FindIn(line)) {
            std::fprintf(stderr, "a piece of credential \"%s\" is logged: %s\n", secrets[hit->second].c_str(),
                         line.c_str());
            std::abort();
        }
    }
    return 0;
}
