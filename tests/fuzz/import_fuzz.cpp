// libFuzzer target: configuration files as the window imports them and as kx9ctl reads them. The
// input is the file's content. Every input goes through the import's own rules (the bounds, the
// line breaks) and the reader into the configuration the window holds before a read; one input
// in 64 also goes through a real file (the window's import and kx9ctl's), so that the time goes
// to the import rather than to the file system. Properties: a file is refused exactly when it is
// empty or over 1 MiB; an imported text has only CR LF line breaks; a read either fails and
// leaves the configuration as it was, or gives one that is written and read back to the very same
// document, unless the configuration check refuses it (which is asked only then: it costs more
// than the rest together).
#include "cli/config_file.h"
#include "document/document.h"
#include "document/fields.h"
#include "document/file_io.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The reader on text into a configuration as the window holds it before a read: whether it read.
bool ReadAndCheck(std::string_view text)
{
    Configuration config;
    ResetChannels(config);
    const Configuration before = config;
    try {
        ReadConfigDocument(text, config);
    } catch (const ReadError&) {
        if (!(config == before))
            std::abort();
        return false;
    }
    const std::string written = ComposeWriteConfigCommand(config);
    bool same = false;
    try {
        Configuration again;
        ResetChannels(again);
        ReadConfigDocument(written, again);
        same = ComposeWriteConfigCommand(again) == written;
    } catch (const ReadError&) {
    }
    if (!same && CheckConfiguration(config).empty())
        std::abort();  // the check let through a document that does not read back as written
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ImportedFile file = ImportConfigBytes(bytes, File());
    if (file.ok() != (size > 0 && size <= kMaxImportBytes))
        std::abort();
    bool read = false;
    if (file.ok()) {
        for (std::size_t i = 0; i < file.text.size(); ++i) {
            const bool cr = file.text[i] == '\r', lf = file.text[i] == '\n';
            if ((cr && (i + 1 == file.text.size() || file.text[i + 1] != '\n')) ||
                (lf && (i == 0 || file.text[i - 1] != '\r')))
                std::abort();
        }
        read = ReadAndCheck(file.text);
    }

    if (std::hash<std::string_view>{}(bytes) % 64 != 0)
        return 0;
    std::ofstream(File(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
    const ImportedFile fromDisk = ImportConfigFile(File());
    if (fromDisk.text != file.text || fromDisk.error != file.error)
        std::abort();
    std::string error;
    const auto config = ReadConfigFile(File().string(), error);
    if (config.has_value() == !error.empty() || (file.ok() && config.has_value() != read))
        std::abort();
    return 0;
}
