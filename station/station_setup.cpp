#include "station/station_setup.h"

#include "document/document.h"
#include "document/file_io.h"
#include "editor/widgets/file_dialogs.h"
#include "link/text_codec.h"
#include "provision/values_file.h"
#include "station/station_texts.h"

#include <tuple>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace {

using Refusals = std::vector<SetupRefusal>;

// "模板文件“unit.txt”：".
QString Named(const QString& field, const QString& path)
{
    return QCoreApplication::translate("Station", "%1“%2”：").arg(field, QFileInfo(path).fileName());
}

// The file's bytes, or the refusal: what field, which file and why.
std::optional<std::string> ReadSetupFile(const QString& field, const QString& path, std::size_t limit,
                                         Refusals& refusals)
{
    const std::optional<std::string> bytes = ReadRegularFile(ToFilePath(path), limit + 1);
    const QString named = Named(field, path);
    if (!bytes)
        refusals.push_back(
            {named, ToUtf8(QCoreApplication::translate("Station", "无法读取（不存在，或不是普通文件）"))});
    else if (bytes->size() > limit)
        refusals.push_back(
            {named, ToUtf8(QCoreApplication::translate("Station", "超过%1MB").arg(limit / (1024 * 1024)))});
    else if (bytes->empty())
        refusals.push_back({named, ToUtf8(QCoreApplication::translate("Station", "是空文件"))});
    else
        return bytes;
    return std::nullopt;
}

bool CheckChoice(const QString& value, std::initializer_list<const char*> allowed)
{
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == QLatin1String(a); });
}

void TakeLinkSettings(const StationSetup& s, LinkOptions& link, Refusals& refusals)
{
    bool ok = false;
    const QString baud = s.baud.trimmed();
    const long value = baud.toLong(&ok);
    const bool digits = std::all_of(baud.begin(), baud.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digits || value < 50 || value > 4000000)
        refusals.push_back(
            {QCoreApplication::translate("Station", "波特率："),
             ToUtf8(QCoreApplication::translate("Station", "请填写 50 到 4000000 之间的整数，不是“%1”").arg(s.baud))});
    else
        link.baud = std::to_string(value);
    if (!CheckChoice(s.data, {"5", "6", "7", "8"}))
        refusals.push_back({QCoreApplication::translate("Station", "数据位："),
                            ToUtf8(QCoreApplication::translate("Station", "请选择 5、6、7 或 8"))});
    else
        link.data = ToUtf8(s.data);
    if (!CheckChoice(s.parity, {"NONE", "ODD", "EVEN"}))
        refusals.push_back({QCoreApplication::translate("Station", "校验位："),
                            ToUtf8(QCoreApplication::translate("Station", "请选择 NONE、ODD 或 EVEN"))});
    else
        link.parity = ToUtf8(s.parity);
    if (!CheckChoice(s.stop, {"1", "1.5", "2"}))
        refusals.push_back({QCoreApplication::translate("Station", "停止位："),
                            ToUtf8(QCoreApplication::translate("Station", "请选择 1、1.5 或 2"))});
    else
        link.stop = ToUtf8(s.stop);
    link.timeout = s.timeout;
}

}  // namespace

QString SetupRefusal::Text() const { return field + ChineseText(said); }

bool SharedByAllUsers(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Windows: the public documents and the program data of all users.
    for (const char* variable : {"PUBLIC", "ALLUSERSPROFILE", "ProgramData"}) {
        const QString shared = QDir::cleanPath(qEnvironmentVariable(variable));
        if (!shared.isEmpty() && QDir::isAbsolutePath(shared) &&
            (path.compare(shared, Qt::CaseInsensitive) == 0 ||
             path.startsWith(shared + QLatin1Char('/'), Qt::CaseInsensitive)))
            return true;
    }
#ifdef Q_OS_WIN
    // Qt tells Windows permissions from the read-only attribute alone: every writable folder
    // would look shared.
    return false;
#else
    // Elsewhere: a folder every user may write to (/tmp).
    return QFileInfo(path).permissions().testFlag(QFileDevice::WriteOther);
#endif
}

QString DefaultRecordsFile()
{
    const QString name = FromUtf8(kDefaultRecordsFile);
    QTemporaryFile probe(QDir::current().filePath(QStringLiteral("kx9-probe-XXXXXX")));
    if (!SharedByAllUsers(QDir::currentPath()) && probe.open())
        return QDir::current().absoluteFilePath(name);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents.isEmpty() ? QDir::homePath() : documents).absoluteFilePath(name);
}

PreparedStation PrepareStation(const StationSetup& s)
{
    PreparedStation out;
    auto plan = std::make_unique<ProvisionPlan>();
    Refusals& refusals = out.refusals;

    // The template: read as every configuration file is read.
    const QString templateField = QCoreApplication::translate("Station", "模板文件");
    bool templateRead = false;
    if (s.templateFile.trimmed().isEmpty()) {
        refusals.push_back(
            {templateField + QCoreApplication::translate("Station", "："),
             ToUtf8(QCoreApplication::translate("Station", "请选择模板文件（导出的配置文件，可含占位符）"))});
    } else if (const auto bytes = ReadSetupFile(templateField, s.templateFile, kMaxImportBytes, refusals)) {
        try {
            SetPlanTemplate(*plan, *bytes);
            templateRead = true;
        } catch (const ReadError& e) {
            refusals.push_back({Named(templateField, s.templateFile), ToUtf8(ReadFailureText(e))});
        }
    }

    // The values: the whole file checked now, so that a fault shows before the first unit.
    const QString valuesField = QCoreApplication::translate("Station", "数值文件");
    bool valuesRead = true;
    if (!s.valuesFile.trimmed().isEmpty()) {
        plan->valuesName = ToUtf8(QFileInfo(s.valuesFile).fileName());
        valuesRead = false;
        if (const auto bytes = ReadSetupFile(valuesField, s.valuesFile, kMaxValuesFileBytes, refusals)) {
            ValuesParse parse = ParseValues(*bytes);
            if (parse.table) {
                plan->values = std::move(parse.table);
                valuesRead = true;
            } else {
                refusals.push_back({Named(valuesField, s.valuesFile), parse.error});
            }
        }
    }

    std::string error;
    const QString records = s.records.trimmed().isEmpty() ? DefaultRecordsFile() : s.records.trimmed();
    if (const auto where = ParseRecordsLocation(ToUtf8(records), error)) {
        out.records = *where;
        if (out.records.postgres && out.records.password.empty())
            out.records.password = s.recordsPassword;
    } else
        refusals.push_back({QCoreApplication::translate("Station", "记录："), error});
    if (!s.handOver.trimmed().isEmpty()) {
        if (const auto target = ParseHandOverTarget(ToUtf8(s.handOver), error))
            out.handOver = *target;
        else
            refusals.push_back({QCoreApplication::translate("Station", "交接："), error});
    }

    for (const auto& [field, text, target] :
         {std::tuple{QCoreApplication::translate("Station", "工单"), s.workOrder, &plan->workOrder},
          {QCoreApplication::translate("Station", "操作员"), s.operatorName, &plan->operatorName}}) {
        const std::string utf8 = ToUtf8(text.trimmed());
        if (IsStationText(utf8))
            *target = utf8;
        else
            refusals.push_back(
                {field + QCoreApplication::translate("Station", "："),
                 ToUtf8(QCoreApplication::translate("Station", "最多 %1 字节的一行文字").arg(kMaxStationTextBytes))});
    }

    TakeLinkSettings(s, plan->link, refusals);

    if (s.ports.empty() && !s.autoAdd)
        refusals.push_back(
            {QCoreApplication::translate("Station", "串口："),
             ToUtf8(QCoreApplication::translate("Station", "请至少勾选一个串口（或选“自动加入新串口”）"))});
    std::vector<std::string_view> ports(s.ports.begin(), s.ports.end());
    if (const auto problem = CheckPortNames(ports))
        refusals.push_back({QCoreApplication::translate("Station", "串口："), *problem});

    plan->verify = s.verify;
    plan->skipDone = s.skipDone;
    plan->labelGate = s.labelGate;
    plan->station = true;
    plan->policy = s.policy;
    plan->stationName = ToUtf8(QSysInfo::machineHostName());

    // Everything that does not depend on a unit: placeholders, and fields refused for all units.
    if (templateRead && valuesRead)
        for (const std::string& r : CheckPlan(*plan))
            refusals.push_back({Named(templateField, s.templateFile), r});

    if (refusals.empty())
        out.plan = std::move(plan);
    return out;
}
