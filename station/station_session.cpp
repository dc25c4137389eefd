#include "station/station_session.h"

#include "provision/slow_work.h"
#include "station/station_texts.h"

#include "link/text_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QPointer>
#include <QThreadPool>

namespace {

// What the preparation hands back to the window's thread.
struct Outcome {
    std::unique_ptr<ProvisionPlan> plan;
    RecordsLocation where;
    std::vector<SetupRefusal> refusals;
    std::unique_ptr<RecordWriter> writer;
    std::string unreachable;  // the records' database does not answer, nothing else refused
    std::unique_ptr<HandOver> handOver;
};

}  // namespace

StationSession::StationSession(QObject* parent) : QObject(parent)
{
    // Every finished attempt also goes to the site's own systems, when the set-up names them.
    connect(this, &StationSession::unitFinished, this, [this](const UnitReport& report) {
        if (handOver_ && report.record.result != "skipped")
            handOver_->Give(report.record);
    });
}

StationSession::~StationSession() = default;

void StationSession::Start(const StationSetup& setup, bool spoolIfUnreachable)
{
    if (phase_ != Phase::Idle)
        return;
    phase_ = Phase::Preparing;
    const unsigned generation = ++generation_;
    // The last run is through (its ports are done). Its records writer may make a last delivery
    // to a database that does not answer: it goes away from this thread, before the new one
    // opens (the records' worker takes the two in that order).
    run_.reset();
    auto retired = std::make_shared<std::pair<std::unique_ptr<RecordWriter>, std::unique_ptr<ProvisionPlan>>>(
        std::move(writer_), std::move(plan_));
    QPointer<StationSession> self(this);
    SlowWork().start([self, setup, generation, retired, spoolIfUnreachable]() mutable {
        retired->first.reset();
        retired.reset();
        auto outcome = std::make_shared<Outcome>();
        PreparedStation prepared = PrepareStation(setup);
        outcome->refusals = std::move(prepared.refusals);
        outcome->where = prepared.records;
        if (prepared.plan && prepared.handOver) {
            std::string error;
            outcome->handOver = HandOver::Open(*prepared.handOver, SpoolPathFor(prepared.records), error);
            if (!outcome->handOver)
                outcome->refusals.push_back({QString::fromUtf8("交接："), error});
        }
        // The records are tried whatever else is refused, so that every refusal is told at once;
        // a start refused makes no records file, its folder is only tried.
        const QString file = QString::fromStdString(prepared.records.path);
        if (!outcome->refusals.empty() && !prepared.records.postgres && !file.isEmpty() && !QFileInfo::exists(file)) {
            QTemporaryFile probe(QFileInfo(file).absoluteDir().filePath(QStringLiteral("kx9-probe-XXXXXX")));
            if (!probe.open())
                outcome->refusals.push_back({QString::fromUtf8("记录“") + file + QString::fromUtf8("”无法使用："),
                                             "the database refuses [SQLite 14]: " + ToUtf8(probe.errorString())});
        } else if (prepared.records.postgres || !file.isEmpty()) {
            std::string error;
            bool away = false;
            outcome->writer = RecordWriter::Open(prepared.records, error, spoolIfUnreachable, &away);
            if (!outcome->writer && away && outcome->refusals.empty())
                outcome->unreachable = error;
            else if (!outcome->writer)
                outcome->refusals.push_back({QString::fromUtf8("记录“") +
                                                 QString::fromStdString(prepared.records.Display()) +
                                                 QString::fromUtf8("”无法使用："),
                                             error});
        }
        outcome->plan = std::move(prepared.plan);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, outcome, ports = setup.ports] {
                if (!self || generation != self->generation_)
                    return;  // stopped, or gone, meanwhile: the writer closes with the outcome
                if (!outcome->refusals.empty() || !outcome->unreachable.empty()) {
                    self->phase_ = Phase::Idle;
                    // The records opened for a start refused close away from the window's thread.
                    if (outcome->writer)
                        SlowWork().start([writer = std::shared_ptr<RecordWriter>(std::move(outcome->writer))] {});
                    if (!outcome->unreachable.empty())
                        return emit self->unreachable(ChineseText(outcome->unreachable));
                    QStringList texts;
                    for (const SetupRefusal& r : outcome->refusals)
                        texts << r.Text();
                    emit self->prepared(texts);
                    return;
                }
                self->handOver_ = std::move(outcome->handOver);
                self->Opened(std::move(outcome->plan), outcome->where, std::move(outcome->writer), ports);
            },
            Qt::QueuedConnection);
    });
}

void StationSession::Opened(std::unique_ptr<ProvisionPlan> plan, RecordsLocation where,
                            std::unique_ptr<RecordWriter> writer, const std::vector<std::string>& ports)
{
    plan_ = std::move(plan);
    where_ = std::move(where);
    writer_ = std::move(writer);
    writer_->SetRetryInterval(spoolRetry_);
    run_ = std::make_unique<ProvisionRun>(*plan_, *writer_);
    connect(run_.get(), &ProvisionRun::portChanged, this, &StationSession::portChanged);
    connect(run_.get(), &ProvisionRun::unitFinished, this, &StationSession::unitFinished);
    connect(run_.get(), &ProvisionRun::spoolChanged, this, &StationSession::spoolChanged);
    connect(run_.get(), &ProvisionRun::finished, this, [this] {
        phase_ = Phase::Idle;
        emit stopped();
    });
    for (const std::string& port : ports)
        run_->AddPort(port);
    phase_ = Phase::Running;
    emit prepared({});
    emit started();
    emit spoolChanged(writer_->Waiting());
    run_->Start();
}

void StationSession::Stop(const std::string& why)
{
    if (phase_ == Phase::Preparing) {
        ++generation_;
        phase_ = Phase::Idle;
        emit stopped();
    } else if (phase_ == Phase::Running) {
        phase_ = Phase::Stopping;
        run_->Interrupt(why);
    }
}

bool StationSession::AddPort(const std::string& port) { return phase_ == Phase::Running && run_->AddPort(port); }

bool StationSession::RemovePort(const std::string& port)
{
    return phase_ == Phase::Running && run_->RemovePort(port, "the port was taken off the station");
}

void StationSession::AddLabel(const std::string& imei)
{
    if (phase_ == Phase::Running)
        run_->AddLabel(imei);
}

std::vector<std::string> StationSession::Ports() const { return run_ ? run_->Ports() : std::vector<std::string>{}; }

PortState StationSession::PortStateOf(const std::string& port) const { return run_ ? run_->State(port) : PortState{}; }

int StationSession::Working() const
{
    int n = 0;
    for (const std::string& port : Ports())
        n += run_->State(port).phase == PortPhase::Working;
    return n;
}

std::size_t StationSession::SpoolWaiting() const { return writer_ ? writer_->Waiting() : 0; }

std::string StationSession::SpoolRefusal() const { return writer_ ? writer_->Refusal() : std::string(); }

const std::string& StationSession::SpoolPath() const
{
    static const std::string none;
    return writer_ ? writer_->SpoolPath() : none;
}

void StationSession::ListRecords(const RecordFilter& filter, QObject* context, RecordWriter::Listed done)
{
    if (!writer_)
        return done(std::vector<UnitRecord>{}, {});
    writer_->List(filter, context, std::move(done));
}
