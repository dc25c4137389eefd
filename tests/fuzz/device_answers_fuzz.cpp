// libFuzzer target: what the bench makes of a device's replies, on any bytes a unit may send.
// The input is cut into packages at each 0xFF byte and handed to a run of every fact, as the
// status panel does; each package is also read as a signal, position and voltage answer.
// Properties: a run settles at most one fact per package and never goes back; an answer kept is
// one printable line; a CSQ is 0 to 31 or 99, a position lies on the globe, a voltage is a finite
// number of zero or more.
#include "link/device_facts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    FactRun run;
    run.Start();
    while (!input.empty()) {
        const std::size_t cut = input.find('\xFF');
        const std::string_view package = input.substr(0, cut);
        input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);

        const std::size_t before = run.CurrentIndex();
        const bool settled = run.OnReply(package);
        if (run.CurrentIndex() != before + (settled ? 1 : 0))
            std::abort();
        if (run.Running() && (package.size() % 7) == 0)
            run.OnSilence();

        if (const auto csq = CsqOf(package); csq && !((*csq >= 0 && *csq <= 31) || *csq == kCsqUnknown))
            std::abort();
        if (const auto p = ParseCellPosition(package);
            p && (std::fabs(p->latitude) > 90 || std::fabs(p->longitude) > 180 || !std::isfinite(p->latitude)))
            std::abort();
        if (const auto v = ParseVolts(package); v && (!std::isfinite(*v) || *v < 0))
            std::abort();
    }
    for (const FactRun::Fact& fact : run.Facts())
        if (fact.state == FactRun::State::Answered && !IsPrintableAnswer(fact.value))
            std::abort();
    return 0;
}
