// What the device's answers mean to a technician: the signal as CSQ, dBm and bars, the cell
// position as latitude and longitude, the supply voltage in volts; and the run that asks every
// fact in turn and settles each one by the reply that answers it. Standard library only; values
// are the answers' bytes as QueryAnswerValue gives them.
#pragma once

#include "link/device_query.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// ---- Signal ---------------------------------------------------------------------------------

inline constexpr int kCsqUnknown = 99;
inline constexpr int kMaxBars = 5;

// The CSQ of an answer "23,0" (signal, bit error rate) or "23": 0 to 31, or 99 for unknown.
// nullopt when the answer holds no such number.
std::optional<int> CsqOf(std::string_view value);
// -113 + 2 x CSQ for 0 to 31; nullopt for 99 (unknown).
std::optional<int> CsqToDbm(int csq);
// 0 to 5 bars: 0 for no signal (CSQ 0) and unknown, 1 below 10, 2 below 15, 3 below 20, 4 below
// 25, 5 from 25.
int SignalBars(int csq);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// The bars' colour: grey for unknown, red for 0 or 1 bar, orange for 2, amber for 3, green from 4.
Rgb SignalColour(int csq);

// ---- Position and voltage -------------------------------------------------------------------

struct CellPosition {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const CellPosition&) const = default;
};

// "121.473701,31.230416": the device answers longitude, then latitude. A value beyond +-90 can
// only be a longitude, wherever it stands. nullopt when the answer is not two such numbers, or is
// "0,0" (no position).
std::optional<CellPosition> ParseCellPosition(std::string_view value);

// "4012mV", "4.01V", "4012" (a number above 100 without unit is taken as mV) in volts.
std::optional<double> ParseVolts(std::string_view value);

// ---- Asking every fact ----------------------------------------------------------------------

// The seven queries asked one after another, in the order of kDeviceQueries. The caller sends the
// current query's command, hands over every reply, and tells when the device stayed silent; the
// run settles the current fact and moves on.
class FactRun {
public:
    enum class State { NotAsked, Asking, Answered, Refused, NoAnswer };
    struct Fact {
        DeviceQuery query;
        State state = State::NotAsked;
        std::string value;  // Answered: the answer's value (GBK bytes)
    };
    static constexpr std::size_t kCount = kDeviceQueries.size();

    // Every fact not asked; the first one is current.
    void Start();
    bool Running() const { return current_ < kCount; }
    // The query to send now; nullopt when the run is over.
    std::optional<DeviceQuery> Current() const;
    // How many facts were settled before the current one.
    std::size_t CurrentIndex() const { return current_; }

    // A reply the device sent (one package, one or more lines). True when it settled the current
    // fact: a line that answers it, or a line "ERROR". The run has moved on to the next.
    bool OnReply(std::string_view reply);
    // Nothing answered the current fact in time: it has no answer; the run moves on.
    void OnSilence();
    // The run ends here (the port went away): the facts not settled stay not asked.
    void Abort();

    const std::array<Fact, kCount>& Facts() const { return facts_; }
    const Fact& FactOf(DeviceQuery query) const;

private:
    void Settle(State state, std::string value);

    std::array<Fact, kCount> facts_ = MakeFacts();
    std::size_t current_ = kCount;

    static std::array<Fact, kCount> MakeFacts();
};
