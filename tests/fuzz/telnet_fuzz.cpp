// libFuzzer target: what a network serial server sends (Telnet with the COM-PORT-OPTION), and
// the network port names typed by a user. Properties: the data taken out of any bytes is the
// same however the bytes are cut in two, never longer than they are; every answer is whole
// three-byte negotiation commands; escaped data reads back as itself; a name that parses gives
// back its address when written again as its kind and Shown().
#include "link/network_address.h"
#include "link/telnet_codec.h"

#include <cstdint>
#include <cstdlib>

namespace {

TelnetCodec::Decoded DecodeInTwo(QByteArrayView bytes, qsizetype cut)
{
    TelnetCodec codec;
    codec.Greeting();
    TelnetCodec::Decoded first = codec.Decode(bytes.first(cut));
    const TelnetCodec::Decoded second = codec.Decode(bytes.sliced(cut));
    first.data += second.data;
    first.answer += second.answer;
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TelnetCodec::Decoded whole = DecodeInTwo(bytes, 0);
    const TelnetCodec::Decoded cut = DecodeInTwo(bytes, bytes.size() / 2);
    if (whole.data != cut.data || whole.answer != cut.answer || whole.data.size() > bytes.size())
        std::abort();
    if (whole.answer.size() % 3 != 0)
        std::abort();
    for (qsizetype i = 0; i < whole.answer.size(); i += 3) {
        const auto verb = static_cast<unsigned char>(whole.answer[i + 1]);
        if (static_cast<unsigned char>(whole.answer[i]) != 255 || verb < 251 || verb > 254)
            std::abort();
    }
    TelnetCodec plain;
    if (plain.Decode(TelnetCodec::Escape(bytes)).data != bytes)
        std::abort();

    const QString name = QString::fromUtf8(bytes);
    if (const auto address = ParseNetworkPortName(name)) {
        const QString again =
            (address->kind == NetworkAddress::Kind::Rfc2217 ? QStringLiteral("rfc2217://") : QStringLiteral("tcp://")) +
            address->Shown();
        if (ParseNetworkPortName(again) != address)
            std::abort();
    }
    return 0;
}
