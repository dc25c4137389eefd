// The one read-back policy of every write that verifies (kx9ctl provision, kx9ctl write --verify
// and the window's verified write): after the unit's "OK" it restarts and ignores its line, so
// the first read command goes restartWait after the "OK"; it goes again whenever retryAfter has
// passed without a byte from the unit (a document arriving in pieces is waited for); no read
// command goes later than readFor after the first, and an answer then still on its way is taken.
// A unit whose configuration comes back up to restartWait + readFor (95 s) after its "OK" passes.
// Pure rules, no clock of their own.
#pragma once

#include "document/document.h"
#include "document/field_diff.h"
#include "model/model.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

struct ReadBackPolicy {
    using Duration = std::chrono::milliseconds;
    Duration restartWait{35000};
    Duration retryAfter{1000};
    Duration readFor{60000};
};

// What reading back does next.
enum class ReadBackStep { Wait, SendRead, GiveUp };

// The read-back of one write: Start when the "OK" came, then Tick every so often.
class ReadBackSchedule {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    explicit ReadBackSchedule(ReadBackPolicy policy = {}) : policy_(policy) {}

    const ReadBackPolicy& Policy() const { return policy_; }
    void SetPolicy(ReadBackPolicy policy) { policy_ = policy; }

    // The unit answered "OK" at okAt.
    void Start(TimePoint okAt);
    // The restart was waited for elsewhere: the first read command went at firstSent.
    void StartReading(TimePoint firstSent);
    // lastData: when the last byte came from the unit; holding: a document is arriving in pieces.
    // SendRead means the read command goes now (it is counted as sent).
    ReadBackStep Tick(TimePoint now, TimePoint lastData, bool holding);
    // Before the first read command: how long until it goes.
    Clock::duration RestartLeft(TimePoint now) const;
    // After it: how long reading back may still ask.
    Clock::duration ReadingLeft(TimePoint now) const;
    bool FirstReadSent() const { return firstSent_.has_value(); }
    // The whole window has passed (restartWait + readFor after the "OK").
    bool Over(TimePoint now) const { return now - okAt_ >= policy_.restartWait + policy_.readFor; }

private:
    ReadBackPolicy policy_;
    TimePoint okAt_{};
    std::optional<TimePoint> firstSent_;
    TimePoint lastSent_{};
};

// What a document read back says of the write: read from the channels' start-up state (the unit
// sends every channel), every carried field compared with what was written.
struct ReadBackComparison {
    std::optional<ReadError> readError;        // the document does not read
    std::vector<FieldDifference> differences;  // else the fields read back otherwise, in page order
};
ReadBackComparison CompareReadBack(const Configuration& written, std::string_view document);
