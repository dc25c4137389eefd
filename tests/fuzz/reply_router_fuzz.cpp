// libFuzzer target: the reply router and what the traffic log shows of the replies, on documents
// of any size and layout. A configuration with credential values is made from the input (every
// text valid JSON string content, as a device returns it; now and then long ones, up to past the
// 1 MiB the router holds) and composed; the document is laid out as the input says (the tool's
// one line, white space wherever JSON allows it, pretty-printed), goes out once (logged whole, as
// the send box sends it) and comes back cut into packages at any places and after any pauses, as
// a device answers a read, with commands sent and answered between the pieces. Property: no 4-byte piece of a
// credential value shows in any logged line, text or hexadecimal, unless the same 4 bytes also stand in what was sent
// outside the credentials (then they tell nothing).
#include "document/document.h"
#include "document/field_table.h"
#include "document/fields.h"
#include "link/reply_router.h"
#include "link/traffic_log.h"
#include "tests/common/layouts.h"
#include "tests/fuzz/fuzz_config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The checks below are the target's own bookkeeping, not code under test: not instrumented for
// coverage, so that the fuzzer's time goes to the router and the log.
#define KX9_NOT_FUZZED __attribute__((no_sanitize("coverage")))

// A set of 4-byte pieces of text, each as the little-endian number of its bytes (never 0: no text
// here holds a zero byte).
class GramSet {
public:
    KX9_NOT_FUZZED explicit GramSet(std::size_t most)
    {
        std::size_t size = 64;
        while (size < 2 * most)
            size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }
    KX9_NOT_FUZZED void Insert(std::uint32_t g)
    {
        std::uint32_t* slots = slots_.data();
        std::size_t i = Slot(g);
        while (slots[i] != 0 && slots[i] != g)
            i = (i + 1) & mask_;
        count_ += slots[i] == 0;
        slots[i] = g;
    }
    KX9_NOT_FUZZED bool Contains(std::uint32_t g) const
    {
        const std::uint32_t* slots = slots_.data();
        for (std::size_t i = Slot(g); slots[i] != 0; i = (i + 1) & mask_)
            if (slots[i] == g)
                return true;
        return false;
    }
    bool Empty() const { return count_ == 0; }

    // Every 4-byte piece of text (without a star, when asked).
    KX9_NOT_FUZZED void InsertAll(std::string_view text, bool starless)
    {
        std::uint32_t g = 0;
        std::size_t lastStar = std::string_view::npos;
        for (std::size_t i = 0; i < text.size(); ++i) {
            g = (g >> 8) | (std::uint32_t(static_cast<unsigned char>(text[i])) << 24);
            if (text[i] == '*')
                lastStar = i;
            if (i >= 3 && !(starless && lastStar != std::string_view::npos && lastStar + 4 > i))
                Insert(g);
        }
    }
    // The pieces of text that are in from as well.
    KX9_NOT_FUZZED void InsertCommon(std::string_view text, const GramSet& from)
    {
        std::uint32_t g = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            g = (g >> 8) | (std::uint32_t(static_cast<unsigned char>(text[i])) << 24);
            if (i >= 3 && from.Contains(g))
                Insert(g);
        }
    }
    // Where text holds a piece of this set that is not one of except; npos if nowhere.
    KX9_NOT_FUZZED std::size_t FirstIn(std::string_view text, const GramSet& except) const
    {
        std::uint32_t g = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            g = (g >> 8) | (std::uint32_t(static_cast<unsigned char>(text[i])) << 24);
            if (i >= 3 && Contains(g) && !except.Contains(g))
                return i - 3;
        }
        return std::string_view::npos;
    }

private:
    std::size_t Slot(std::uint32_t g) const { return (g * 2654435761u) & mask_; }
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

// The credential texts the document of c carries, as the field table marks them.
std::vector<Text*> CredentialTexts(Configuration& c)
{
    std::vector<Text*> texts;
    for (NETPAR& ch : c.NetPar) {
        if (!ch.Enable || !IsChannelKind(ch.Type))
            continue;
        ForEachRun(ch, ChannelKind(ch.Type), [&](auto& r, auto fields, std::string_view) {
            for (const auto& f : fields)
                if (f.credential && f.text && f.IsCarriedIn(r))
                    texts.push_back(&(r.*f.text));
        });
    }
    return texts;
}

// "4F 4B " back to "OK".
KX9_NOT_FUZZED std::string FromHexLine(std::string_view line)
{
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string bytes;
    bytes.reserve(line.size() / 3);
    for (std::size_t i = 0; i + 1 < line.size(); i += 3)
        bytes += char(digit(line[i]) * 16 + digit(line[i + 1]));
    return bytes;
}

// The document in the layout the input chose; the same choice for the same shape.
std::string Laid(const std::string& command, int layout, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    static constexpr std::string_view kBlanks[] = {"", " ", "\t", "\r\n", "\n  ", "  \t "};
    switch (layout) {
        case 1:
            return layouts::Relaid(command, [&](std::size_t) {
                return std::string(kBlanks[std::uniform_int_distribution<std::size_t>(0, std::size(kBlanks) - 1)(rng)]);
            });
        case 2:
            return layouts::Pretty(command, seed % 2 ? "\t" : "  ", seed % 3 ? "\n" : "\r\n");
        default:
            return command;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    // Now and then a document of up to 64 KiB, 256 KiB or past the 1 MiB the router holds, in a
    // few packages; most runs take a few KB in up to 16 packages, so that many run.
    static constexpr std::size_t kLongBytes[] = {0, 64 * 1024, 256 * 1024, ReplyRouter::kMaxHeldBytes + 64 * 1024};
    const std::size_t sizeClass = fdp.ConsumeIntegralInRange(0, 255) == 0 ? fdp.ConsumeIntegralInRange(1, 3) : 0;
    const Configuration config = fuzzcfg::MakeConfiguration(fdp, kLongBytes[sizeClass]);
    const int mostPackages = sizeClass ? 4 : 16;
    const int layout = fdp.ConsumeIntegralInRange(0, 2);
    const auto seed = fdp.ConsumeIntegral<std::uint32_t>();

    // The credential values, and the document with each of them replaced.
    std::vector<std::string> secrets;
    Configuration maskedConfig = config;
    for (Text* text : CredentialTexts(maskedConfig)) {
        secrets.push_back(std::exchange(*text, "******"));
    }
    const std::string command = Laid(ComposeWriteConfigCommand(config), layout, seed);
    // The device's answer: the bare document and a line end, or the command as it was sent; an
    // "OK" line before it or not.
    const bool bare = fdp.ConsumeBool(), ok = fdp.ConsumeBool();
    const auto answer = [&](const std::string& sent) {
        return (ok ? "OK\r\n" : "") + (bare ? sent.substr(kWriteCommandPrefix.size()) + "\r\n" : sent);
    };
    // Pieces that also stand in the document outside the credentials tell nothing, and neither
    // do those of the stars that replace a value.
    std::size_t most = 0;
    for (const std::string& secret : secrets)
        most += secret.size();
    GramSet pieces(most), outside(most);
    for (const std::string& secret : secrets)
        pieces.InsertAll(secret, true);
    // Commands sent while the document comes, and their answers: the target's own texts.
    static constexpr std::string_view kCommands[] = {"rrpc,getimei\r\n", "rrpc,getcsq\r\n", "+++\r\n"};
    static constexpr std::string_view kAnswers[] = {"", "+IMEI: 861234567890123\r\n", "+CSQ: 23,0\r\n", "OK\r\n",
                                                    "ERROR\r\n"};
    if (!pieces.Empty()) {
        for (const std::string_view text : kCommands)
            outside.InsertCommon(text, pieces);
        for (const std::string_view text : kAnswers)
            outside.InsertCommon(text, pieces);
        const std::string masked = Laid(ComposeWriteConfigCommand(maskedConfig), layout, seed);
        outside.InsertCommon(masked, pieces);  // as sent
        outside.InsertCommon(answer(masked), pieces);
    }

    const auto fail = [&](std::string_view shown, std::size_t at) {
        for (const std::string& secret : secrets)
            if (secret.find(shown.substr(at, 4)) != std::string::npos)
                std::fprintf(stderr, "a piece of credential \"%s\" is logged: %.*s\n", secret.c_str(),
                             int(shown.size()), shown.data());
        std::abort();
    };
    const auto checkLines = [&](const std::vector<LogLine>& lines) {
        for (const LogLine& line : lines) {
            const std::string shown = line.kind == LogLineKind::Hex ? FromHexLine(line.bytes) : line.bytes;
            if (const std::size_t at = pieces.FirstIn(shown, outside); at != std::string::npos)
                fail(shown, at);
        }
    };
    // In hexadecimal the log shows the same redacted bytes as in text, but for received text that
    // ends at a zero byte; only then are they looked at apart.
    const auto check = [&](LogDirection direction, std::string_view bytes, std::string_view context) {
        if (pieces.Empty())
            return;
        checkLines(FormatLogEntry(direction, bytes, false, std::nullopt, context));
        if (direction == LogDirection::Receive && bytes.find('\0') != std::string_view::npos)
            checkLines(FormatLogEntry(direction, bytes, true, std::nullopt, context));
    };
    check(LogDirection::Transmit, command, {});

    const std::string reply = answer(command);
    ReplyRouter router;
    ReplyRouter::TimePoint now{};
    const auto log = [&](const ReplyOutcome& out) {
        for (const ReplyAction& a : out.actions)
            if (a.kind == ReplyAction::Kind::Log)
                check(LogDirection::Receive, a.bytes, a.context);
    };
    std::size_t pos = 0;
    for (int packages = 0; pos < reply.size(); ++packages) {
        const bool last = fdp.remaining_bytes() == 0 || packages + 1 == mostPackages;
        const std::size_t n =
            last ? reply.size() - pos : fdp.ConsumeIntegralInRange<std::size_t>(1, reply.size() - pos);
        // A package takes its time to arrive: its first bytes may come long before it closes.
        // Now and then a pause long enough for a held document to be given up.
        const bool slow = fdp.ConsumeIntegralInRange(0, 7) == 0;
        const auto took = std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, slow ? 5000 : 500));
        now += std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, slow ? 2500 : 500));
        if (fdp.ConsumeBool()) {
            router.OnData(now);
            log(router.OnTimer(now));
        }
        now += took;
        router.OnData(now);
        log(router.OnPackage(std::string_view(reply).substr(pos, n), now));
        pos += n;
        // Now and then the user sends a command while the document comes, and its answer arrives
        // before the rest.
        if (pos < reply.size() && fdp.ConsumeIntegralInRange(0, 3) == 0) {
            check(LogDirection::Transmit, kCommands[fdp.ConsumeIntegralInRange<std::size_t>(0, 2)], {});
            const std::string_view answer = kAnswers[fdp.ConsumeIntegralInRange<std::size_t>(0, 4)];
            now += std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, 300));
            if (!answer.empty()) {
                router.OnData(now);
                log(router.OnPackage(answer, now));
            }
        }
    }
    // The rest waits for its time-out, or the port closes first.
    log(fdp.ConsumeBool() ? router.OnTimer(now + std::chrono::seconds(3)) : router.Reset());
    return 0;
}
