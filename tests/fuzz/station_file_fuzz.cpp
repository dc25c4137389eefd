// libFuzzer target: the station file a line engineer hands to every station (JSON). The input is
// the file. Properties: a file is either a set-up or a refusal with its reason; a set-up written
// again reads back the same; no set-up holds a password from the file's records URL.
#include "station/station_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto setup = ReadStationFile(bytes, QStringLiteral("/line"), StationSetup{}, error);
    if (!setup) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    std::string parseError;
    if (const auto where = ParseRecordsLocation(setup->records.toStdString(), parseError);
        where && !where->password.empty())
        std::abort();
    const QByteArray again = StationFileText(*setup);
    const auto back = ReadStationFile(again, QStringLiteral("/line"), StationSetup{}, error);
    if (!back || StationFileText(*back) != again)
        std::abort();
    return 0;
}
