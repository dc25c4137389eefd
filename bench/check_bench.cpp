// The configuration check (CheckConfiguration) of a configuration it refuses, against the number
// of fields the document carries: a refused configuration is tried text by text to name the texts
// that break the read-back. Configurations grow from the basic page and one port to every
// channel, task command and template in use; one text holds a separator in each, and the others
// are plain, all hold harmless separator bytes (each of them is tried), or are 4 KiB long.
//
//   kx9_bench_check [runs]      (default 5; the best of the runs is printed)
#include "document/fields.h"
#include "model/model.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::size_t g_sink;  // keeps the calls from being optimised away

// The basic page and port 1, then `channels` MQTT channels, `commands` task commands and
// `templates` templates in use.
Configuration Sized(int channels, int commands, int templates)
{
    Configuration c;
    ResetChannels(c);
    c.BasicPar.Mode = 1;
    c.BasicPar.ComTimeout = "80";
    c.BasicPar.NetTimeout = "0";
    c.ComPar[0].Enable = 1;
    c.ComPar[0].Port = "9600";
    c.ComPar[0].Data = "8";
    for (int n = 0; n < channels; ++n) {
        c.NetPar[n].Enable = 1;
        c.NetPar[n].Type = ToByte(ChannelKind::Mqtt);
    }
    for (int k = 0; k < 2 && commands > 0; ++k) {
        AUTOTASK& t = c.AutoTask[k];
        t.Enable = 1;
        t.CmdCount = Byte(std::min(commands, kMaxTaskCmds));
        commands -= t.CmdCount;
    }
    for (int n = 0; n < templates; ++n) {
        c.DataFlow[n % kChannelCount].Enable = 1;
        (n < kChannelCount ? c.DataFlow[n].Up : c.DataFlow[n - kChannelCount].Down) = "t";
    }
    return c;
}

enum class Texts { Plain, SeparatorBytes, Long };

// Every quoted text set as asked, then one that breaks the read-back.
Configuration Filled(Configuration c, Texts texts)
{
    int i = 0;
    for (const CarriedField& f : CarriedFields(c)) {
        if (!f.text || f.form != FieldForm::QuotedText)
            continue;
        Text& text = *const_cast<Text*>(f.text);  // the field list points into c
        switch (texts) {
            case Texts::Plain:
                text = "value" + std::to_string(i++);
                break;
            case Texts::SeparatorBytes:
                text = "a:b[" + std::to_string(i++) + "]";
                break;
            case Texts::Long:
                text = std::string(4096, char('a' + i++ % 26));
                break;
        }
    }
    c.ComPar[0].Com485D = "p\\\"q";  // valid JSON, but the reader cuts it at the quote
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const struct {
        int channels, commands, templates;
    } sizes[] = {{0, 0, 0}, {1, 0, 0}, {2, 4, 2}, {4, 12, 4}, {7, 24, 7}, {7, 48, 14}};
    std::printf("CheckConfiguration of a refused configuration, best of %d runs, milliseconds\n", runs);
    std::printf("%8s %12s %12s %16s %14s\n", "fields", "plain", "all tried", "4 KiB texts", "document KiB");
    for (const auto& s : sizes) {
        const Configuration base = Sized(s.channels, s.commands, s.templates);
        std::printf("%8zu", CarriedFields(base).size());
        std::size_t documentBytes = 0;
        for (Texts texts : {Texts::Plain, Texts::SeparatorBytes, Texts::Long}) {
            const Configuration c = Filled(base, texts);
            double best = 1e300;
            for (int r = 0; r < runs; ++r) {
                const auto start = Clock::now();
                g_sink = CheckConfiguration(c).size();
                best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::printf(" %*.2f", texts == Texts::Long ? 16 : 12, best);
            if (texts == Texts::Long)
                for (const CarriedField& f : CarriedFields(c))
                    documentBytes += f.value.size();
        }
        std::printf(" %14.1f\n", double(documentBytes) / 1024);
        std::fflush(stdout);
    }
    return 0;
}
