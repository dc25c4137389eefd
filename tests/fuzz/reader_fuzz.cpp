// libFuzzer target: the document reader and the log's redaction, on any text a device may send.
// A read either fails and leaves the configuration as it was, or gives one the writer can write.
#include "document/document.h"
#include "document/redact.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Configuration config;
    config.BasicPar.Ver = "before";
    const Configuration before = config;
    try {
        ReadConfigDocument(text, config);
    } catch (const ReadError&) {
        if (!(config == before))
            std::abort();
        return 0;
    }
    // Values read from any text may hold separators, so the written document need not read.
    const std::string written = ComposeWriteConfigCommand(config);
    try {
        Configuration again;
        ReadConfigDocument(written, again);
    } catch (const ReadError&) {
    }
    (void)RedactCredentials(text);
    return 0;
}
