/*
 * Simulates the device end of a serial line as a state machine driven by bytes and times from the
 * caller. Received bytes gather into a line or into a write document whose closing brace is found
 * on the fly; the finished command is recorded, acted on and answered by queuing output segments.
 * Segments are released byte by byte as they fall due, paced if a baud rate is set. Receive,
 * TakeOutput and ResetLine settle timed events first, so an expired write is closed before
 * anything else happens. An accepted write starts a restart, during which input is dropped.
 */
#include "sim/device_core.h"

#include "document/gbk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kx9sim {
namespace {

constexpr std::string_view kWritePrefix = "config,writeconfig,";
constexpr std::string_view kLineEnd = "\r\n";
// Bytes that follow a rejected write within this gap belong to the same burst (the rest of a
// document that closed too early, or of one that was too long) and are dropped with it.
constexpr Time kBurstGap = std::chrono::milliseconds(100);

std::string_view Trim(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// The text holds raw GBK bytes, so it is not valid UTF-8 and has to pass through
// IsAcceptableDocument's rewriting before a JSON parser can read it.
const std::string& BuiltInFactoryDocument()
{
    // Port 1 at 115200 and port 2 at 9600; a socket, an MQTT, an HTTP, an Alibaba and a OneNET
    // MODBUS channel; a task per port; templates, one with a GBK text ("上报").
    static const std::string document =
        "{\"fota\":0,\"uartReadTime\":50,\"flow\":\"2048\",\"param_ver\":\"1\",\"pwrmod\":\"normal\","
        "\"password\":\"\",\"netReadTime\":100,\"passon\":1,\"nolog\":\"0\",\"plate\":0,\"reg\":\"\","
        "\"convert\":0,"
        "\"uconf\":[[1,\"115200\",8,2,0,\"\"],[2,\"9600\",8,2,0,\"\"]],"
        "\"conf\":[[\"tcp\",\"0\",\"60\",\"dtu.example.net\",\"9000\",1,\"\",\"\",\"\",\"\"],"
        "[\"mqtt\",\"300\",\"1800\",\"mqtt.example.net\",\"1883\",\"kx9dev\",\"Kx9#2024\",0,"
        "\"kx9/861234567890123/down\",\"kx9/861234567890123/up\",1,0,1,\"kx9-861234567890123\","
        "\"\",\"tcp\",\"\"],"
        "[\"http\",2,\"post\",\"http://api.example.net/kx9/report\",\"30\",1,2,\"\","
        "\"Content-Type: application/json\",0,0,1],"
        "[\"aliyun\",\"auto\",\"300\",\"1800\",\"cn-shanghai\",\"a1Kx9DemoPk\",\"kx9AccessId\","
        "\"kx9AccessSecret0001\",\"basic\",0,1,2,\"/a1Kx9DemoPk/kx9/user/get\","
        "\"/a1Kx9DemoPk/kx9/user/update\"],"
        "[\"onenet\",\"MODBUS\",\"300\",\"Kx9ApiKeyDemo0123456789\",\"587654321\",1],"
        "[],[]],"
        "\"preset\":{\"number\":\"\",\"delay\":\"\",\"smsword\":\"\"},\"apn\":[\"\",\"\",\"\"],"
        "\"cmds\":[[\"60\",\"010300000002C40B\",\"010300100001840F\",\"010400000004F1C9\"],"
        "[\"30\",\"AA5501\",\"AA5502\"]],"
        "\"pins\":[],\"gps\":{\"pio\":[],\"fun\":[]},"
        "\"upprot\":[\"KX9\xC9\xCF\xB1\xA8:$DATA\",\"$IMEI,$DATA\",\"$IMEI,$DATA\",\"\",\"\",\"\",\"\"],"
        "\"dwprot\":[\"\",\"$DATA\",\"$DATA\",\"\",\"\",\"\",\"\"],"
        "\"warn\":{\"adc0\":[],\"adc1\":[],\"vbatt\":[],\"gpio\":[]}}";
    return document;
}

bool IsAcceptableDocument(std::string_view document)
{
    // Rewrite into UTF-8 JSON: each GBK character becomes one CJK character (its identity does not
    // matter for validity), and raw CR, LF, TAB inside strings become escapes.
    std::string json;
    json.reserve(document.size() + 16);
    bool inString = false;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const auto c = static_cast<unsigned char>(document[i]);
        if (c >= 0x80) {
            if (!IsGbkPair(document, i))
                return false;
            // Two bytes become three, C9 CF turning into E4 B8 80, so the rewritten text can
            // outgrow the document. It serves the check alone and is never stored.
            json += "\xE4\xB8\x80";  // U+4E00
            ++i;
            continue;
        }
        if (inString) {
            // The escaped byte is copied together with its backslash, so an escaped quote does not
            // end the string.
            if (c == '\\') {
                json += '\\';
                // An escaped ASCII byte passes as is; a GBK character after the backslash is left
                // to the loop and then fails as an unknown escape.
                if (i + 1 < document.size() && static_cast<unsigned char>(document[i + 1]) < 0x80)
                    json += document[++i];
                continue;
            }
            if (c == '"')
                inString = false;
            else if (c == '\r') {
                json += "\\r";
                continue;
            } else if (c == '\n') {
                json += "\\n";
                continue;
            } else if (c == '\t') {
                json += "\\t";
                continue;
            }
        } else if (c == '"') {
            inString = true;
        }
        json += static_cast<char>(c);
    }
    // With exceptions off, a syntax error comes back as a discarded value. The top level must be
    // an object: [] parses but is refused.
    const auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    return !parsed.is_discarded() && parsed.is_object();
}

// Returns the original GBK bytes, not the rewritten JSON. Trimming comes before the prefix test,
// so blank lines ahead of the write command do not hide it.
std::optional<std::string> DocumentFromFile(std::string_view content)
{
    content = Trim(content);
    if (content.substr(0, kWritePrefix.size()) == kWritePrefix)
        content.remove_prefix(kWritePrefix.size());
    if (!IsAcceptableDocument(content))
        return std::nullopt;
    return std::string(content);
}

// The initialisers rely on the declaration order in the class: options_ takes over the argument,
// factory_ reads options_, and document_ copies factory_. The first unsolicited line falls one
// full period after start.
DeviceCore::DeviceCore(DeviceOptions options, Time start)
    : options_(std::move(options)),
      factory_(options_.factoryDocument.empty() ? BuiltInFactoryDocument() : options_.factoryDocument),
      document_(factory_),
      lastReceived_(start),
      lineFree_(start),
      nextUnsolicited_(start + options_.unsolicitedEvery)
{
}

void DeviceCore::Receive(std::string_view bytes, Time now)
{
    // Must run before lastReceived_ moves: the write time-out counts from the previous bytes, and
    // updating first would revive a write that had already expired.
    RunTimedEvents(now);
    // Dropped bytes also move lastReceived_, so draining ends only after a quiet gap. After a
    // rejection at 0 ms, bytes at 60 ms and 120 ms are both dropped, being 60 ms apart; bytes at
    // 220 ms are read again.
    if (draining_ && now - lastReceived_ >= kBurstGap)
        draining_ = false;
    lastReceived_ = now;
    for (char c : bytes) {
        // Tested per byte because one chunk can hold a complete write and more; what follows the
        // closing brace then falls to the restart or the drain.
        if (Restarting(now) || draining_)
            return;
        Consume(static_cast<unsigned char>(c), now);
    }
}

std::string DeviceCore::TakeOutput(Time now)
{
    RunTimedEvents(now);
    std::string out;
    // Send never starts a segment before the previous one ends, so the first byte not yet due
    // holds back all the later ones. The sent count lets the next call resume inside a segment.
    while (!output_.empty()) {
        Segment& segment = output_.front();
        while (segment.sent < segment.bytes.size() && ByteDue(segment, segment.sent) <= now)
            out += segment.bytes[segment.sent++];
        if (segment.sent < segment.bytes.size())
            break;
        output_.pop_front();
    }
    return out;
}

std::optional<Time> DeviceCore::NextWakeup() const
{
    std::optional<Time> next;
    const auto consider = [&next](Time t) {
        if (!next || t < *next)
            next = t;
    };
    if (!output_.empty())
        consider(ByteDue(output_.front(), output_.front().sent));
    if (options_.unsolicitedEvery > Time{0})
        consider(nextUnsolicited_);
    if (inWrite_)
        consider(lastReceived_ + options_.writeIdleLimit);
    return next;
}

// Timed events run first so that unsolicited lines already due are queued and then discarded here,
// not delivered to whoever opens the port next. Resetting lineFree_ keeps the discarded output
// from delaying the next reply.
void DeviceCore::ResetLine(Time now)
{
    RunTimedEvents(now);
    line_.clear();
    inWrite_ = false;
    draining_ = false;
    output_.clear();
    lineFree_ = now;
}

void DeviceCore::RunTimedEvents(Time now)
{
    if (inWrite_ && now >= lastReceived_ + options_.writeIdleLimit) {
        // The document never closed: the command ends with the silence.
        const Time at = lastReceived_ + options_.writeIdleLimit;
        const std::string command = std::exchange(line_, {});
        inWrite_ = false;
        Record(command);
        if (!options_.silent)
            Send("ERROR\r\n", at);
    }
    // Catches up on missed periods, one line at a time. Lines due during a restart are lost, not
    // postponed: with a period of 10 s and a restart from 5 s to 35 s, the next line goes at 40 s.
    // A zero period would never leave the loop, hence the guard.
    if (options_.unsolicitedEvery > Time{0}) {
        while (nextUnsolicited_ <= now) {
            if (!Restarting(nextUnsolicited_))
                Send(options_.unsolicitedText + std::string(kLineEnd), nextUnsolicited_);
            nextUnsolicited_ += options_.unsolicitedEvery;
        }
    }
}

void DeviceCore::Consume(unsigned char c, Time now)
{
    if (!inWrite_) {
        if (c == '\n') {
            FinishLine(now);
            return;
        }
        if (c == '\r' && line_.empty())
            return;  // a stray CR between lines
        line_ += static_cast<char>(c);
        // Switches to document mode at the prefix's last comma, without waiting for a line end,
        // because the document may itself contain CR and LF.
        if (line_ == kWritePrefix) {
            inWrite_ = true;
            depth_ = 0;
            inString_ = escaped_ = gbkTrail_ = false;
        } else if (line_.size() > options_.commandSizeLimit) {
            RejectAndDrain(std::exchange(line_, {}), now);
        }
        return;
    }

    line_ += static_cast<char>(c);
    // From here line_ is longer than the prefix, so the comparison above cannot match again before
    // the line ends.
    if (line_.size() == kWritePrefix.size() + 1 && c != '{') {
        // No document follows the prefix: an ordinary (bad) line after all.
        inWrite_ = false;
        if (c == '\n') {
            line_.pop_back();
            FinishLine(now);
        }
        return;
    }
    // Find where the document closes: braces count outside strings only, and the second byte of a
    // GBK character (which may look like a quote, brace or backslash) is never a delimiter.
    if (gbkTrail_) {
        gbkTrail_ = false;
    } else if (IsGbkLead(c)) {
        gbkTrail_ = true;
    } else if (inString_) {
        if (escaped_)
            escaped_ = false;
        else if (c == '\\')
            escaped_ = true;
        else if (c == '"')
            inString_ = false;
    } else if (c == '"') {
        inString_ = true;
    } else if (c == '{') {
        // The first byte was a brace, so depth is at least 1 until the document closes. In
        // {"a":"}"} the brace inside the string is skipped and the last one brings depth to 0.
        ++depth_;
    } else if (c == '}' && --depth_ == 0) {
        FinishWrite(now);
        return;
    }
    if (inWrite_ && line_.size() > options_.commandSizeLimit) {
        // Cleared so that the idle time-out does not answer the same command a second time.
        inWrite_ = false;
        RejectAndDrain(std::exchange(line_, {}), now);
    }
}

void DeviceCore::FinishLine(Time now)
{
    std::string line = std::exchange(line_, {});
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Also swallows the CR LF sent after a write document when the restart time is zero.
    if (line.empty())
        return;
    Record(line);
    if (options_.silent)
        return;

    static constexpr std::pair<std::string_view, std::string DeviceFacts::*> kQueries[] = {
        {"rrpc,getimei", &DeviceFacts::imei},       {"rrpc,getcsq", &DeviceFacts::csq},
        {"rrpc,getver", &DeviceFacts::version},     {"rrpc,geticcid", &DeviceFacts::iccid},
        {"rrpc,getproject", &DeviceFacts::project}, {"rrpc,getlocation", &DeviceFacts::location},
        {"rrpc,getvbatt", &DeviceFacts::vbatt},
    };
    // Paired with kQueries by index, so both tables must keep the same order.
    static constexpr std::string_view kKeys[] = {"IMEI", "CSQ", "VER", "ICCID", "PROJECT", "LOCATION", "VBATT"};
    for (std::size_t i = 0; i < std::size(kQueries); ++i) {
        if (line == kQueries[i].first) {
            if (options_.queriesMuteAfterWrite && written_)
                return;
            // The walk moves before the reply is built, so the new value is the one reported.
            if (kQueries[i].second == &DeviceFacts::csq && options_.csqWanders)
                WanderCsq();
            if (!SendAnswer(line, now))
                Send("+" + std::string(kKeys[i]) + ": " + options_.facts.*kQueries[i].second + std::string(kLineEnd),
                     now);
            return;
        }
    }
    if (line == "config,readconfig") {
        if (!SendAnswer(line, now))
            SendConfigReply(now);
    } else if (line == "+++") {
        document_ = factory_;
        if (!SendAnswer(line, now))
            Send("OK\r\n", now);
    } else if (!SendAnswer(line, now)) {
        Send("ERROR\r\n", now);
    }
}

void DeviceCore::WanderCsq()
{
    // A fixed linear congruential walk: the same steps on every run.
    wander_ = wander_ * 1664525u + 1013904223u;
    // From the initial wander_ of 1 the next state is 1015568748; its top byte is 60, 60 % 5 is 0
    // and the step is -2, so "23,0" becomes "21,0". atoi stops at the comma.
    const int step = static_cast<int>((wander_ >> 24) % 5) - 2;  // -2 to +2
    const int csq = std::clamp(std::atoi(options_.facts.csq.c_str()) + step, 8, 31);
    options_.facts.csq = std::to_string(csq) + ",0";
}

void DeviceCore::FinishWrite(Time now)
{
    inWrite_ = false;
    std::string command = std::exchange(line_, {});
    Record(command);
    // A silent unit stops here: the command is recorded, but nothing is stored and no restart
    // begins.
    if (options_.silent)
        return;
    const std::string_view document = std::string_view(command).substr(kWritePrefix.size());
    if (!IsAcceptableDocument(document)) {
        // The command was recorded above, so an empty one is passed to avoid reporting it twice.
        RejectAndDrain({}, now);
        return;
    }
    if (!options_.storeOther)
        document_ = std::string(document);
    // The exchange empties swapImei, so the swap happens once and later writes are stored as
    // usual. It must follow the store above, which it overrides.
    if (!options_.swapImei.empty()) {
        // The unit written goes; the one put in its place has never been written.
        options_.facts.imei = std::exchange(options_.swapImei, {});
        document_ = factory_;
    }
    // The keys of answers carry no trailing comma, so it is cut off. The reply still goes out
    // during the restart, which blocks input but not queued output.
    if (!SendAnswer(kWritePrefix.substr(0, kWritePrefix.size() - 1), now))
        Send("OK\r\n", now);
    restartUntil_ = now + options_.restartTime;
    written_ = true;
}

void DeviceCore::RejectAndDrain(const std::string& command, Time now)
{
    if (!command.empty())
        Record(command);
    if (!options_.silent)
        Send("ERROR\r\n", now);
    draining_ = true;
}

void DeviceCore::SendConfigReply(Time now)
{
    std::string reply = document_ + std::string(kLineEnd);
    // The size includes the CR LF. A split at or past the end would leave an empty second piece.
    if (options_.splitAfter == 0 || options_.splitAfter >= reply.size()) {
        Send(std::move(reply), now);
        return;
    }
    Send(reply.substr(0, options_.splitAfter), now);
    // The first Send has moved lineFree_ to the end of its piece, so the pause counts from there.
    Send(reply.substr(options_.splitAfter), lineFree_ + options_.splitPause);
}

bool DeviceCore::SendAnswer(std::string_view command, Time now)
{
    const auto answer = options_.answers.find(command);
    if (answer == options_.answers.end() || answer->second.empty())
        return false;
    const std::vector<std::string>& pieces = answer->second;
    // With pieces A and B and answerRepeat 3, A goes first and BBB follows after the pause. A
    // repeat of 0 still sends the last piece once.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string bytes = pieces[i];
        if (i + 1 == pieces.size()) {
            bytes.reserve(pieces[i].size() * std::max<std::size_t>(options_.answerRepeat, 1));
            for (std::size_t n = 1; n < options_.answerRepeat; ++n)
                bytes += pieces[i];
        }
        Send(std::move(bytes), i == 0 ? now : lineFree_ + options_.answerPause);
    }
    return true;
}

// Output never overlaps: a reply asked for while earlier bytes are still going out starts when
// they end. The end is computed before the segment is moved into the queue.
void DeviceCore::Send(std::string bytes, Time now)
{
    Segment segment{std::max(now, lineFree_), std::move(bytes)};
    lineFree_ = SegmentEnd(segment);
    output_.push_back(std::move(segment));
}

void DeviceCore::Record(std::string_view command) const
{
    if (transcript_)
        transcript_(command);
}

Time DeviceCore::ByteDue(const Segment& segment, std::size_t index) const
{
    if (options_.paceBaud <= 0)
        return segment.start;
    // A byte is due when its last bit is out: 10 bits per byte, rounded up to whole microseconds.
    const long long bits = 10LL * static_cast<long long>(index + 1) * 1'000'000;
    return segment.start + Time{(bits + options_.paceBaud - 1) / options_.paceBaud};
}

Time DeviceCore::SegmentEnd(const Segment& segment) const
{
    // Without this, size() - 1 would wrap around to a huge index.
    if (segment.bytes.empty())
        return segment.start;
    return ByteDue(segment, segment.bytes.size() - 1);
}

}  // namespace kx9sim
