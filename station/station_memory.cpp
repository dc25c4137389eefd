// The station's set-up that stays: kept per user for the next start (the program's settings
// store), and written to and read from a station file a line engineer hands to every station
// ("保存工位配置…", "打开工位配置…", kx9config --station FILE). Never a password.
#include "document/file_io.h"
#include "editor/settings_store.h"
#include "editor/widgets/edit_list.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/widgets/prompter.h"
#include "link/text_codec.h"
#include "provision/records_location.h"
#include "sim/demo_ports.h"
#include "station/station_file.h"
#include "station/station_window.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>

#include <cmath>

namespace {

// One settings entry holds the whole set-up, as the same JSON text a station file has.
constexpr const char* kSetupKey = "station/setup";

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Puts a set-up into the window's fields. An empty records location leaves that box as it is,
// while an empty template or values path clears its box.
void StationWindow::ApplySetup(const StationSetup& s)
{
    EditTemplate->setText(QDir::toNativeSeparators(s.templateFile));
    EditValues->setText(QDir::toNativeSeparators(s.valuesFile));
    if (!s.records.isEmpty())
        EditRecords->setText(
            s.records.startsWith(QLatin1String("postgresql://")) ? s.records : QDir::toNativeSeparators(s.records));
    EditWorkOrder->setText(s.workOrder);
    EditOperator->setText(s.operatorName);
    CheckBoxVerify->setChecked(s.verify);
    CheckBoxSkipDone->setChecked(s.skipDone);
    CheckBoxScanGate->setChecked(s.labelGate);
    ComboBoxBaud->SetText(s.baud);
    ComboBoxData->SetText(s.data);
    ComboBoxParity->SetText(s.parity);
    ComboBoxStop->SetText(s.stop);
    SpinTimeout->setValue(double(s.timeout.count()) / 1000.0);
    SpinRestartWait->setValue(double(s.policy.restartWait.count()) / 1000.0);
    CheckBoxAutoAdd->setChecked(s.autoAdd);
    // The ports named: ticked where listed, added by name where not (yet) present.
    for (int i = 0; i < ListPorts->count(); ++i)
        ListPorts->item(i)->setCheckState(Qt::Unchecked);
    // The ticks are set without raising scanning_, so PortItemChanged takes them as the user's
    // own, with its check for one device under two names. A port not in the list is added as named
    // by hand, which keeps ScanPorts from removing it or marking it as gone.
    for (const std::string& port : s.ports) {
        std::string error;
        if (!RegisterDemoPort(port, error))
            continue;  // no port name: the file was edited by hand
        const QString name = FromUtf8(port);
        if (QListWidgetItem* item = PortItem(name))
            item->setCheckState(Qt::Checked);
        else
            AddPortItem(name, QString(), true, true);
    }
}

StationSetup StationWindow::KeptSetup() const
{
    // The restart wait of its box, whatever read-back policy this run was given.
    StationSetup s = Setup();
    // Box seconds to whole milliseconds, the inverse of ApplySetup: 2.5 becomes 2500.
    s.policy.restartWait = std::chrono::milliseconds(std::llround(SpinRestartWait->value() * 1000));
    return s;
}

// Stores the text StationFileText makes, so what holds for a station file holds here. Without a
// settings store nothing is kept and nothing is reported.
void StationWindow::RememberSetup() const
{
    if (QSettings* store = SettingsStore())
        store->setValue(QLatin1String(kSetupKey), QString::fromUtf8(StationFileText(KeptSetup())));
}

// Counterpart of RememberSetup. Stored text that ReadStationFile refuses is passed over silently
// and the fields stay as they are. Relative paths are taken from the current directory, as the
// text has no file of its own; entries it lacks keep the value Setup() gives.
void StationWindow::RecallSetup()
{
    QSettings* store = SettingsStore();
    if (!store || !store->contains(QLatin1String(kSetupKey)))
        return;
    QString error;
    if (const auto setup = ReadStationFile(store->value(QLatin1String(kSetupKey)).toString().toUtf8(),
                                           QDir::currentPath(), Setup(), error))
        ApplySetup(*setup);
}

// Reads the whole file before touching a field, so a refused file leaves the window unchanged. The
// message set beforehand stands when the file can't be read; ReadStationFile replaces it when the
// content is refused.
bool StationWindow::OpenStationFile(const QString& path)
{
    const auto bytes = ReadRegularFile(ToFilePath(path), std::size_t(kMaxStationFileBytes) + 1);
    QString error = Tr("无法读取（不存在，或不是普通文件）");
    std::optional<StationSetup> setup;
    if (bytes)
        setup = ReadStationFile(QByteArray::fromStdString(*bytes), QFileInfo(path).absolutePath(), Setup(), error);
    if (!setup) {
        ErrorBox(Tr("工位配置文件“") + QDir::toNativeSeparators(path) + Tr("”：") + error);
        return false;
    }
    ApplySetup(*setup);
    return true;
}

void StationWindow::ButtonOpenStationClick()
{
    // Opening would change the fields and ports under a busy session, so it is ignored then;
    // saving only reads them and has no such check.
    if (session_.Busy())
        return;
    ChooseStationFile(false);
}

void StationWindow::ButtonSaveStationClick() { ChooseStationFile(true); }

void StationWindow::ChooseStationFile(bool save)
{
    if (!StationDialog) {
        StationDialog = new QFileDialog(this);
        StationDialog->setObjectName(QStringLiteral("StationDialog"));
        StationDialog->setNameFilter(Tr("工位配置 (*.kx9station);;所有文件 (*)"));
    }
    // The one dialog serves both opening and saving, so everything that differs is set again on
    // each use. The suffix is emptied for opening, or a name typed without one would get
    // .kx9station appended.
    StationDialog->setWindowTitle(save ? Tr("保存工位配置") : Tr("打开工位配置"));
    StationDialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    StationDialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    StationDialog->setDefaultSuffix(save ? QStringLiteral("kx9station") : QString());
    const QString file = RunFileDialog(*StationDialog);
    if (file.isEmpty())
        return;
    if (!save) {
        OpenStationFile(file);
        return;
    }
    if (!SaveChosenFile(file, StationFileText(KeptSetup()).toStdString(), "工位配置"))
        return;
    Prompt().Show(Tr("提示"),
                  Tr("工位配置已保存到“") + QDir::toNativeSeparators(file) +
                      Tr("”。\n其中没有数据库密码：每个工位用 PGPASSWORD 或 pgpass 文件提供。"),
                  Prompter::Information, false);
}

// Moves a password typed into the records box to memory and shows the location without it.
// Display() is kept beside it, to tell which location the password belongs to. Once the box is
// rewritten, another call finds no password and returns early, leaving the remembered one in
// place.
void StationWindow::TakeRecordsPassword()
{
    std::string error;
    const auto where = ParseRecordsLocation(ToUtf8(EditRecords->text().trimmed()), error);
    if (!where || !where->postgres || where->password.empty())
        return;
    recordsPassword_ = where->password;
    recordsPasswordFor_ = where->Display();
    EditRecords->setText(FromUtf8(recordsPasswordFor_));
    EditRecords->setToolTip(Tr("数据库密码已记下（只在本次运行中使用，不显示、不保存）"));
}
