// libFuzzer target: the simulated device's input, command lines and write documents in any bytes
// and any pieces, and the document check behind a write and behind kx9sim --config.
// Properties: the device's document is always one it accepts; every reply is one of its own
// lines, OK, ERROR or its document; what a configuration file gives is an acceptable document.
#include "sim/device_core.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Takes every whole reply off the front of out; false when something else is there. A
// configuration reply is one of the documents the device held.
bool OnlyReplies(std::string out, const std::vector<std::string>& documents)
{
    static const kx9sim::DeviceFacts facts;
    std::vector<std::string> known = {"OK\r\n",
                                      "ERROR\r\n",
                                      "+IMEI: " + facts.imei + "\r\n",
                                      "+CSQ: " + facts.csq + "\r\n",
                                      "+VER: " + facts.version + "\r\n",
                                      "+ICCID: " + facts.iccid + "\r\n",
                                      "+PROJECT: " + facts.project + "\r\n",
                                      "+LOCATION: " + facts.location + "\r\n",
                                      "+VBATT: " + facts.vbatt + "\r\n"};
    for (const std::string& d : documents)
        known.push_back(d + "\r\n");
    std::string_view rest = out;
    while (!rest.empty()) {
        bool taken = false;
        for (const std::string& k : known) {
            if (rest.starts_with(k)) {
                rest.remove_prefix(k.size());
                taken = true;
                break;
            }
        }
        if (!taken)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    kx9sim::DeviceOptions options;
    // At least 1 ms: input in the same piece after an accepted write is ignored, so each piece
    // changes the document at most once.
    options.restartTime = std::chrono::milliseconds(fdp.ConsumeIntegralInRange(1, 50));
    options.commandSizeLimit = fdp.ConsumeIntegralInRange<std::size_t>(32, 64 * 1024);
    options.splitAfter = fdp.ConsumeIntegralInRange<std::size_t>(0, 600);
    options.splitPause = std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, 300));
    options.paceBaud = fdp.ConsumeBool() ? 0 : 115200;
    kx9sim::DeviceCore device(options);

    std::vector<std::string> documents = {device.Document()};
    kx9sim::Time now{0};
    std::string out;
    while (fdp.remaining_bytes() > 0) {
        const std::string piece = fdp.ConsumeRandomLengthString(4096);
        now += std::chrono::milliseconds(fdp.ConsumeIntegralInRange(0, 4000));
        device.Receive(piece, now);
        out += device.TakeOutput(now);
        if (device.Document() != documents.back()) {
            if (!kx9sim::IsAcceptableDocument(device.Document()))
                std::abort();
            documents.push_back(device.Document());
        }
    }
    now += 24h;  // everything due by then, paced or not
    device.Receive({}, now);
    out += device.TakeOutput(now);
    if (!OnlyReplies(out, documents))
        std::abort();

    // The same bytes as a configuration file for kx9sim --config.
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (const auto document = kx9sim::DocumentFromFile(file); document && !kx9sim::IsAcceptableDocument(*document))
        std::abort();
    return 0;
}
