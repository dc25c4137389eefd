// Credential redaction of the traffic log on large texts: how long one RedactCredentials call
// takes for ordinary documents and for texts built to make a naive search slow. A held reply is
// redacted in one call on the UI thread, and the reply router holds up to 1 MiB.
//
//   kx9_bench_redact [runs]      (default 5; the best of the runs is printed)
//
// Times are processor time of this process (std::clock), which a loaded machine disturbs less
// than the time on the wall; the wall time of the same call is printed beside it.
#include "document/redact.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::size_t g_sink;  // keeps the calls from being optimised away

// A device's document with a credential in every channel kind that has one.
const std::string kDocument =
    R"({"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal","password":"","netReadTime":0,)"
    R"("passon":1,"nolog":"0","plate":0,"reg":"","convert":0,"uconf":[[1,"9600",8,2,0,""],[2,"9600",8,2,0,""]],)"
    R"("conf":[["tcp","0","60","dtu.example.net","9000",1,"","","",""],)"
    R"(["mqtt","300","1800","mqtt.example.net","1883","kx9dev","Kx9#2024",0,"down","up",1,0,1,"id","","tcp",""],)"
    R"(["http",2,"post","http://api.example.net/report","30",1,2,"user:pass","Content-Type: text/plain",0,0,1],)"
    R"(["aliyun","auto","300","1800","cn-shanghai","a1Pk","kx9AccessId","kx9AccessSecret","basic",0,1,2,"/g","/u"],)"
    R"(["onenet","MODBUS","300","Kx9ApiKeyDemo","587654321",1],[],[]],)"
    R"("preset":{"number":"","delay":"","smsword":""},"apn":["","",""],"cmds":[["60","0103"],["30","AA55"]],)"
    R"("pins":[],"gps":{"pio":[],"fun":[]},"upprot":["$DATA","","","","","",""],"dwprot":["","","","","","",""],)"
    R"("warn":{"adc0":[],"adc1":[],"vbatt":[],"gpio":[]}})";

std::string Repeated(const std::string& unit, std::size_t size, const std::string& tail = {})
{
    std::string text;
    text.reserve(size + unit.size() + tail.size());
    while (text.size() + tail.size() < size)
        text += unit;
    return text + tail;
}

// One member or element a line, as another writer of JSON lays the document out (no string of
// kDocument holds a quote, a brace or a bracket).
std::string Pretty(const std::string& doc)
{
    std::string out;
    bool inString = false;
    for (const char c : doc) {
        out += c;
        if (c == '"')
            inString = !inString;
        else if (!inString && (c == '{' || c == '[' || c == ','))
            out += "\n    ";
        else if (!inString && c == ':')
            out += ' ';
    }
    return out;
}

struct Input {
    const char* name;
    std::function<std::string(std::size_t)> make;
};

const Input kInputs[] = {
    {"plain: one document, long template",
     [](std::size_t n) {
         std::string doc = kDocument;
         const std::string key = R"("upprot":[")";
         doc.insert(doc.find(key) + key.size(), std::string(n > doc.size() ? n - doc.size() : 0, 'x'));
         return doc;
     }},
    {"plain: documents back to back", [](std::size_t n) { return Repeated(kDocument, n); }},
    {"other layout: pretty, long template",
     [](std::size_t n) {
         std::string doc = Pretty(kDocument);
         const std::string key = "\"upprot\": [\n    \"";
         doc.insert(doc.find(key) + key.size(), std::string(n > doc.size() ? n - doc.size() : 0, 'x'));
         return doc;
     }},
    {"other layout: pretty, back to back", [](std::size_t n) { return Repeated(Pretty(kDocument), n); }},
    {"hostile: OneNET MODBUS entries", [](std::size_t n) { return Repeated(R"(["onenet","MODBUS","")", n); }},
    {"hostile: MQTT entries", [](std::size_t n) { return Repeated(R"(["mqtt",",)", n); }},
    {"hostile: HTTP entries", [](std::size_t n) { return Repeated(R"(["http",1,)", n); }},
    {"hostile: Alibaba entries, one end",
     [](std::size_t n) { return Repeated(R"(["aliyun",,,,,x)", n, R"(","basic",0,0,0,"a","b"])"); }},
    {"hostile: separators only", [](std::size_t n) { return Repeated(R"(",1,")", n); }},
    {"hostile: MQTT entries with blanks", [](std::size_t n) { return Repeated("[ \"mqtt\" ,\n\"", n); }},
    {"hostile: quoted values after conf", [](std::size_t n) { return "\"conf\":[" + Repeated(R"("a\"" , ")", n); }},
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::size_t sizes[] = {64 * 1024, 256 * 1024, 1024 * 1024};
    std::printf("RedactCredentials, best of %d runs, milliseconds of processor time per call (wall)\n", runs);
    std::printf("%-40s %16s %16s %16s\n", "input", "64 KiB", "256 KiB", "1 MiB");
    for (const Input& input : kInputs) {
        std::printf("%-40s", input.name);
        for (std::size_t size : sizes) {
            const std::string text = input.make(size);
            double bestCpu = 1e300, bestWall = 1e300;
            for (int r = 0; r < runs; ++r) {
                const std::clock_t cpu = std::clock();
                const auto wall = Clock::now();
                g_sink = RedactCredentials(text).size();
                bestWall = std::min(bestWall, std::chrono::duration<double, std::milli>(Clock::now() - wall).count());
                bestCpu = std::min(bestCpu, 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC);
            }
            std::printf(" %7.2f (%6.2f)", bestCpu, bestWall);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
