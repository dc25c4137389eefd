// libFuzzer target: configuration files, read from disk as the window imports them and as kx9ctl
// reads them. The input is the file's content. Properties: a file is refused exactly when it is
// empty or over 1 MiB; an imported text has only CR LF line breaks; a read either fails and
// leaves the configuration as it was, or gives one that, when the configuration check finds
// nothing wrong with it, is written and read back to the very same document.
#include "cli/config_file.h"
#include "document/document.h"
#include "document/fields.h"
#include "document/file_io.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

const fs::path& File()
{
    static const fs::path file = [] {
        const fs::path dir = fs::temp_directory_path() / ("kx9_import_fuzz_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        return dir / "config.txt";
    }();
    return file;
}

// The reader on text into a configuration as the window holds it before a read.
void ReadAndCheck(std::string_view text)
{
    Configuration config;
    ResetChannels(config);
    const Configuration before = config;
    try {
        ReadConfigDocument(text, config);
    } catch (const ReadError&) {
        if (!(config == before))
            std::abort();
        return;
    }
    if (!CheckConfiguration(config).empty())
        return;  // would not be written or exported
    const std::string written = ComposeWriteConfigCommand(config);
    Configuration again;
    ResetChannels(again);
    try {
        ReadConfigDocument(written, again);
    } catch (const ReadError&) {
        std::abort();  // a document the check let through does not read
    }
    if (ComposeWriteConfigCommand(again) != written)
        std::abort();  // ... or reads as something else
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(File(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));

    const ImportedFile file = ImportConfigFile(File());
    if (file.ok() != (size > 0 && size <= kMaxImportBytes))
        std::abort();
    if (file.ok()) {
        for (std::size_t i = 0; i < file.text.size(); ++i) {
            const bool cr = file.text[i] == '\r', lf = file.text[i] == '\n';
            if ((cr && (i + 1 == file.text.size() || file.text[i + 1] != '\n')) ||
                (lf && (i == 0 || file.text[i - 1] != '\r')))
                std::abort();
        }
        ReadAndCheck(file.text);
    }

    std::string error;
    const auto config = ReadConfigFile(File().string(), error);
    if (config.has_value() == !error.empty())
        std::abort();
    return 0;
}
