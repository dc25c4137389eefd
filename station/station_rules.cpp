#include "station/station_rules.h"

#include "link/text_codec.h"
#include "provision/verified_write.h"
#include "station/station_texts.h"

#include <QCoreApplication>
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

QString Tr(const char* utf8) { return QCoreApplication::translate("Station", utf8); }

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
        return QCoreApplication::translate("Station", "%1项与写入的不同：%2%3，详见记录")
            .arg(count)
            .arg(fields.join(QCoreApplication::translate("Station", "、")),
                 count > 2 ? QCoreApplication::translate("Station", " 等") : QString());
    }
    const QString text = ChineseText(english);
    return text.size() <= kLongest ? text
                                   : text.left(kLongest - 6) + QCoreApplication::translate("Station", "…，详见记录");
}

QString SwappedOutStrip(const UnitReport& report)
{
    static const QRegularExpression other(
        QRegularExpression::anchoredPattern(QStringLiteral("a different unit answered \\(IMEI \\d+\\)")));
    if (report.record.result != "failed" || !other.match(FromUtf8(report.record.reason)).hasMatch())
        return {};
    return QCoreApplication::translate("Station", "上一台 IMEI %1 失败：回读后应答的是另一台设备，请找出并重做")
        .arg(FromUtf8(report.record.imei));
}

QString LocalClockTime(std::string_view isoUtc)
{
    const QDateTime t = FromIsoUtc(isoUtc);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString DurationText(std::int64_t ms)
{
    return QCoreApplication::translate("Station", "%1 秒")
        .arg(QString::number(double(ms) / 1000.0, 'f', ms < 100000 ? 1 : 0));
}

TileView TileFor(const PortState& s)
{
    TileView v;
    if (!s.imei.empty())
        v.imei = QStringLiteral("IMEI ") + FromUtf8(s.imei);
    if (!s.portProblem.empty() && s.phase != PortPhase::Working) {
        v.look = TileLook::PortProblem;
        v.state = QCoreApplication::translate("Station", "串口打不开");
        v.detail = ChineseText(s.portProblem);
        v.next = QCoreApplication::translate("Station", "请检查串口和连接线");
        return v;
    }
    if (s.phase == PortPhase::Working) {
        v.look = TileLook::Working;
        v.state = StageText(s.stage);
        v.progress = int(std::lround(std::clamp(s.progress, 0.0, 1.0) * 100));
        if (s.stage == kStageRestart && s.restartSecondsLeft > 0) {
            v.countdown = QCoreApplication::translate("Station", "%1 秒").arg(s.restartSecondsLeft);
            v.detail = QCoreApplication::translate("Station", "设备正在重启");
        } else if (s.stage == kStageRestart && s.restartSecondsLeft == 0) {
            v.detail = QCoreApplication::translate("Station", "正在读回配置");
        }
        v.next = QCoreApplication::translate("Station", "请勿取下设备");
        if (s.awaitingLabel) {
            v.state = QCoreApplication::translate("Station", "请扫码");
            v.detail = QCoreApplication::translate("Station", "请扫描这台设备标签上的 IMEI 条码");
        }
        return v;
    }
    if (s.result.empty()) {
        v.look = TileLook::Waiting;
        v.state = s.phase == PortPhase::Waiting ? QCoreApplication::translate("Station", "等待设备")
                  : s.phase == PortPhase::Idle  ? QCoreApplication::translate("Station", "准备中")
                                                : QCoreApplication::translate("Station", "已停止");
        if (s.phase == PortPhase::Waiting)
            v.next = QCoreApplication::translate("Station", "请放入设备");
        return v;
    }
    // The last unit's result stays until another unit answers.
    v.next = QCoreApplication::translate("Station", "请更换设备");
    if (s.result == "done") {
        v.look = TileLook::Done;
        v.state = ResultText(s.result);
        v.detail = QCoreApplication::translate("Station", "完成于 %1，用时 %2")
                       .arg(LocalClockTime(s.ended), DurationText(s.durationMs));
    } else {
        v.look = s.result == "skipped"       ? TileLook::Done
                 : s.result == "interrupted" ? TileLook::Interrupted
                                             : TileLook::Failed;
        v.state = ResultText(s.result);
        v.detail = ShortReason(s.reason);
        v.reason = ChineseText(s.reason);
        if (s.result == "interrupted")
            v.next = QCoreApplication::translate("Station", "请取下设备，稍后重新配置");
        if (s.result == "failed" && !s.stage.empty())
            v.stage = QCoreApplication::translate("Station", "失败阶段：") + StageText(s.stage);
    }
    if (s.recorded && s.record == RecordOutcome::Spooled)
        v.recordNote = QCoreApplication::translate("Station", "记录暂存在本机，数据库恢复后自动补传");
    else if (s.recorded && s.record == RecordOutcome::Refused)
        v.recordNote = QCoreApplication::translate("Station", "数据库拒绝写入记录，暂存在本机，修好之前不会自动补传");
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
    return {QCoreApplication::translate("Station", "开始时间"),
            QCoreApplication::translate("Station", "端口"),
            Tr("IMEI"),
            QCoreApplication::translate("Station", "结果"),
            QCoreApplication::translate("Station", "阶段"),
            QCoreApplication::translate("Station", "原因"),
            QCoreApplication::translate("Station", "用时"),
            QCoreApplication::translate("Station", "工单"),
            QCoreApplication::translate("Station", "操作员"),
            Tr("ICCID"),
            QCoreApplication::translate("Station", "固件版本"),
            QCoreApplication::translate("Station", "配置站")};
}

bool Unended(const UnitRecord& r) { return r.result == "interrupted" && r.ended.empty(); }

QStringList RecordCells(const UnitRecord& r, bool atWork)
{
    const QDateTime started = FromIsoUtc(r.started);
    return {
        started.isValid() ? started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : FromUtf8(r.started),
        FromUtf8(r.port),
        FromUtf8(r.imei),
        atWork ? QCoreApplication::translate("Station", "进行中") : ResultText(r.result),
        r.stage.empty() ? QString() : StageText(r.stage),
        atWork ? QCoreApplication::translate("Station", "正在配置") : ChineseText(r.reason),
        DurationText(r.durationMs),
        FromUtf8(r.workOrder),
        FromUtf8(r.operatorName),
        FromUtf8(r.iccid),
        FromUtf8(r.firmware),
        FromUtf8(r.station)};
}
