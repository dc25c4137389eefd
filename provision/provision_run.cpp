/*
 * Keeps a set of port runners going as one run: it counts those started and not yet done, hands
 * them scanned labels, and signals when the run is over. Start sets running_ and starts the
 * runners; each reports back through PortDone, which lowers the count and at zero emits finished,
 * in station mode only once the run is stopping. Labels and the runners wanting one wait in two
 * queues that HandOutLabels pairs off. Runners can call back in here from inside their own calls,
 * so counts and lists are brought up to date before a runner is called.
 */
#include "provision/provision_run.h"

#include "provision/port_runner.h"

#include <QMetaObject>

#include <algorithm>
// --- the run ----------------------------------------------------------------------------------

ProvisionRun::ProvisionRun(const ProvisionPlan& plan, RecordWriter& records, ProvisionCallbacks callbacks,
                           QObject* parent)
    : QObject(parent), plan_(plan), records_(records), callbacks_(std::move(callbacks))
{
    records_.WatchSpool(this, [this](std::size_t waiting) {
        spoolWaiting_ = waiting;
        emit spoolChanged(waiting);
    });
    // Watchers are told only of changes, so a backlog that is there already has to be read once
    // here.
    spoolWaiting_ = records_.Waiting();
}

ProvisionRun::ProvisionRun(const ProvisionPlan& plan, const std::vector<std::string>& ports, RecordWriter& records,
                           ProvisionCallbacks callbacks)
    : ProvisionRun(plan, records, std::move(callbacks))
{
    // A port named twice gets one runner: AddPort turns the second away.
    for (const std::string& port : ports)
        AddPort(port);
}

ProvisionRun::~ProvisionRun() = default;

bool ProvisionRun::AddPort(const std::string& port)
{
    const auto known = std::find_if(runners_.begin(), runners_.end(), [&](const auto& r) { return r->Port() == port; });
    if (known != runners_.end())
        return false;
    runners_.push_back(std::make_unique<PortRunner>(*this, port));
    if (started_ && !stopping_) {
        // Counted before it starts, since a runner that ends inside Start lowers the count through
        // PortDone.
        ++running_;
        runners_.back()->Start();
    }
    return true;
}

bool ProvisionRun::RemovePort(const std::string& port, const std::string& why)
{
    const auto it = std::find_if(runners_.begin(), runners_.end(), [&](const auto& r) { return r->Port() == port; });
    if (it == runners_.end())
        return false;
    PortRunner* runner = it->get();
    // Nothing is at work here, so there is no record to wait for and the runner can go at once.
    if (!started_ || runner->Done()) {
        runners_.erase(it);
        return true;
    }
    // Listed first: Interrupt may end the unit at once, and PortDone looks here to see whether the
    // runner is to be deleted.
    removing_.push_back(runner);
    runner->Interrupt(why);
    return true;
}

std::vector<std::string> ProvisionRun::Ports() const
{
    std::vector<std::string> ports;
    for (const auto& r : runners_)
        ports.push_back(r->Port());
    return ports;
}

PortState ProvisionRun::State(const std::string& port) const
{
    for (const auto& r : runners_)
        if (r->Port() == port)
            return r->State();
    return {};
}

void ProvisionRun::Start()
{
    if (started_)
        return;
    started_ = true;
    // The whole count is set before the first Start. With three ports, one that ends at once
    // leaves 2, so finished does not come while the others have yet to start.
    running_ = runners_.size();
    if (running_ == 0 && !plan_.station) {
        // Queued, so that Start has returned to its caller before finished comes.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
        return;
    }
    // A copy: a runner may finish (and a port be removed) while others start.
    std::vector<PortRunner*> starting;
    for (auto& runner : runners_)
        starting.push_back(runner.get());
    for (PortRunner* runner : starting)
        runner->Start();
}

void ProvisionRun::Interrupt(const std::string& why)
{
    const bool wasStopping = stopping_;
    // Set before the runners are interrupted, because PortDone ends a station's run only when it
    // sees this flag.
    stopping_ = true;
    // A station with nothing at work (no port, or all of them gone): finished comes all the
    // same, once. Elsewhere it came when the last port finished.
    if (running_ == 0) {
        if (started_ && !wasStopping && plan_.station)
            QMetaObject::invokeMethod(
                this, [this] { emit finished(); }, Qt::QueuedConnection);
        return;
    }
    std::vector<PortRunner*> at;
    for (auto& runner : runners_)
        at.push_back(runner.get());
    for (PortRunner* runner : at)
        runner->Interrupt(why);
}

void ProvisionRun::AddLabel(const std::string& imei)
{
    labels_.push_back(imei);
    HandOutLabels();
}

void ProvisionRun::EndLabels()
{
    labelsEnded_ = true;
    HandOutLabels();
}

void ProvisionRun::WantLabel(PortRunner* runner)
{
    wantLabel_.push_back(runner);
    HandOutLabels();
}

void ProvisionRun::DropLabelWish(PortRunner* runner)
{
    wantLabel_.erase(std::remove(wantLabel_.begin(), wantLabel_.end(), runner), wantLabel_.end());
}

void ProvisionRun::HandOutLabels()
{
    // With two labels and three runners waiting, two are served and the third stays queued; after
    // EndLabels it is called with no label, and fails.
    while (!wantLabel_.empty() && (!labels_.empty() || labelsEnded_)) {
        PortRunner* runner = wantLabel_.front();
        // Both queues are popped before Labelled is called, as that call may come back here
        // through WantLabel or DropLabelWish.
        wantLabel_.pop_front();
        std::optional<std::string> label;
        if (!labels_.empty()) {
            label = labels_.front();
            labels_.pop_front();
        }
        runner->Labelled(label);
    }
}

const PortRunner* ProvisionRun::HolderOf(const std::string& imei, const PortRunner* asking) const
{
    for (const auto& r : runners_)
        if (r.get() != asking && r->Holds(imei))
            return r.get();
    return nullptr;
}

void ProvisionRun::PortDone(PortRunner* runner)
{
    const auto removed = std::find(removing_.begin(), removing_.end(), runner);
    if (removed != removing_.end()) {
        removing_.erase(removed);
        // It goes once its own call has returned.
        const auto it =
            std::find_if(runners_.begin(), runners_.end(), [&](const auto& r) { return r.get() == runner; });
        if (it != runners_.end()) {
            // Released from its unique_ptr first, so that erasing the slot does not destroy the
            // runner whose call is still on the stack.
            it->release()->deleteLater();
            runners_.erase(it);
        }
    }
    if (running_ > 0 && --running_ == 0 && (stopping_ || !plan_.station))
        emit finished();
}
