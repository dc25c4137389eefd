#include "station/station_rules.h"

#include "link/text_codec.h"
#include "provision/verified_write.h"
#include "station/station_texts.h"

#include <QDateTime>
#include <QRegularExpression>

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

QString ShortReason(std::string_view english)
{
    constexpr qsizetype kLongest = 33;  // characters: three lines of a tile
    static const QRegularExpression differences(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d+) fields? differs? from the configuration written: (.+?)(?: and \\d+ more)?")));
    const QRegularExpressionMatch m = differences.match(FromUtf8(english));
    if (m.hasMatch()) {
        // Each field by its own name, the page and tab it is on left to the records.
        const int count = m.captured(1).toInt();
        QStringList fields = m.captured(2).split(QStringLiteral(", ")).mid(0, 2);
        for (QString& f : fields)
            f = f.section(QStringLiteral(" / "), -1);
        return QStringLiteral("%1项与写入的不同：%2%3，详见记录")
            .arg(count)
            .arg(fields.join(QStringLiteral("、")), count > 2 ? Tr(" 等") : QString());
    }
    const QString text = ChineseText(english);
    return text.size() <= kLongest ? text : text.left(kLongest - 6) + Tr("…，详见记录");
}

QString SwappedOutStrip(const UnitReport& report)
{
    static const QRegularExpression other(
        QRegularExpression::anchoredPattern(QStringLiteral("a different unit answered \\(IMEI \\d+\\)")));
    if (report.record.result != "failed" || !other.match(FromUtf8(report.record.reason)).hasMatch())
        return {};
    return QStringLiteral("上一台 IMEI %1 失败：回读后应答的是另一台设备，请找出并重做")
        .arg(FromUtf8(report.record.imei));
}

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
        if (s.awaitingLabel) {
            v.state = Tr("请扫码");
            v.detail = Tr("请扫描这台设备标签上的 IMEI 条码");
        }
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
    } else {
        v.look = s.result == "skipped"       ? TileLook::Done
                 : s.result == "interrupted" ? TileLook::Interrupted
                                             : TileLook::Failed;
        v.state = ResultText(s.result);
        v.detail = ShortReason(s.reason);
        v.reason = ChineseText(s.reason);
        if (s.result == "interrupted")
            v.next = Tr("请取下设备，稍后重新配置");
        if (s.result == "failed" && !s.stage.empty())
            v.stage = QStringLiteral("失败阶段：") + StageText(s.stage);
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
