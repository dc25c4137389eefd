#include "station/station_rules.h"

#include "link/text_codec.h"
#include "provision/verified_write.h"
#include "station/station_texts.h"

#include <QDateTime>

#include <cmath>

namespace {

QDateTime FromIsoUtc(std::string_view iso)
{
    QDateTime t = QDateTime::fromString(FromUtf8(iso), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(FromUtf8(iso), Qt::ISODate);
    return t;
}

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QString LocalClockTime(std::string_view isoUtc)
{
    const QDateTime t = FromIsoUtc(isoUtc);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString DurationText(std::int64_t ms)
{
    return QStringLiteral("%1 秒").arg(QString::number(double(ms) / 1000.0, 'f', ms < 100000 ? 1 : 0));
}

TileView TileFor(const PortState& s)
{
    TileView v;
    if (!s.imei.empty())
        v.imei = QStringLiteral("IMEI ") + FromUtf8(s.imei);
    if (!s.portProblem.empty() && s.phase != PortPhase::Working) {
        v.look = TileLook::PortProblem;
        v.state = Tr("串口打不开");
        v.detail = ChineseText(s.portProblem);
        v.next = Tr("请检查串口和连接线");
        return v;
    }
    if (s.phase == PortPhase::Working) {
        v.look = TileLook::Working;
        v.state = StageText(s.stage);
        v.progress = int(std::lround(std::clamp(s.progress, 0.0, 1.0) * 100));
        if (s.stage == kStageRestart && s.restartSecondsLeft > 0) {
            v.countdown = QStringLiteral("%1 秒").arg(s.restartSecondsLeft);
            v.detail = Tr("设备正在重启");
        } else if (s.stage == kStageRestart && s.restartSecondsLeft == 0) {
            v.detail = Tr("正在读回配置");
        }
        v.next = Tr("请勿取下设备");
        return v;
    }
    if (s.result.empty()) {
        v.look = TileLook::Waiting;
        v.state = s.phase == PortPhase::Waiting ? Tr("等待设备")
                  : s.phase == PortPhase::Idle  ? Tr("准备中")
                                                : Tr("已停止");
        if (s.phase == PortPhase::Waiting)
            v.next = Tr("请放入设备");
        return v;
    }
    // The last unit's result stays until another unit answers.
    v.next = Tr("请更换设备");
    if (s.result == "done") {
        v.look = TileLook::Done;
        v.state = ResultText(s.result);
        v.detail = QStringLiteral("完成于 %1，用时 %2").arg(LocalClockTime(s.ended), DurationText(s.durationMs));
    } else if (s.result == "skipped") {
        v.look = TileLook::Done;
        v.state = ResultText(s.result);
        v.detail = ChineseText(s.reason);
    } else if (s.result == "interrupted") {
        v.look = TileLook::Interrupted;
        v.state = ResultText(s.result);
        v.detail = ChineseText(s.reason);
        v.next = Tr("请取下设备，稍后重新配置");
    } else {
        v.look = TileLook::Failed;
        v.state = ResultText(s.result);
        v.detail = ChineseText(s.reason);
        if (!s.stage.empty())
            v.detail += QStringLiteral("\n失败阶段：") + StageText(s.stage);
    }
    if (s.recorded && s.record == RecordOutcome::Spooled)
        v.recordNote = Tr("记录暂存在本机，数据库恢复后自动补传");
    else if (s.recorded && s.record == RecordOutcome::Refused)
        v.recordNote = Tr("数据库拒绝写入记录，暂存在本机，修好之前不会自动补传");
    return v;
}

void SessionCounters::Started(Clock::time_point at)
{
    if (!since_)
        since_ = at;
}

void SessionCounters::Stopped(Clock::time_point at)
{
    if (!since_)
        return;
    ran_ += at - *since_;
    since_.reset();
}

void SessionCounters::Count(std::string_view result)
{
    if (result == "done")
        ++done_;
    else if (result == "skipped")
        ++skipped_;
    else if (result == "interrupted")
        ++interrupted_;
    else
        ++failed_;
}

std::optional<int> SessionCounters::UnitsPerHour(Clock::time_point now) const
{
    const int units = done_ + failed_ + skipped_;
    const Clock::duration ran = ran_ + (since_ ? now - *since_ : Clock::duration{});
    const double hours = std::chrono::duration<double, std::ratio<3600>>(ran).count();
    if (units == 0 || ran < kRateAfter)
        return std::nullopt;
    return int(std::lround(units / hours));
}

QStringList RecordHeaders()
{
    return {Tr("开始时间"), Tr("端口"), Tr("IMEI"),   Tr("结果"),  Tr("阶段"),     Tr("原因"),
            Tr("用时"),     Tr("工单"), Tr("操作员"), Tr("ICCID"), Tr("固件版本"), Tr("配置站")};
}

bool Unended(const UnitRecord& r) { return r.result == "interrupted" && r.ended.empty(); }

QStringList RecordCells(const UnitRecord& r, bool atWork)
{
    const QDateTime started = FromIsoUtc(r.started);
    return {
        started.isValid() ? started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : FromUtf8(r.started),
        FromUtf8(r.port),
        FromUtf8(r.imei),
        atWork ? Tr("进行中") : ResultText(r.result),
        r.stage.empty() ? QString() : StageText(r.stage),
        atWork ? Tr("正在配置") : ChineseText(r.reason),
        DurationText(r.durationMs),
        FromUtf8(r.workOrder),
        FromUtf8(r.operatorName),
        FromUtf8(r.iccid),
        FromUtf8(r.firmware),
        FromUtf8(r.station)};
}
