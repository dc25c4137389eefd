// Handlers of the PC port bar: the port list, opening and closing, the settings that close the
// port, and the port and settings remembered between runs.
#include "editor/main_window.h"

#include "editor/session/device_session.h"
#include "editor/widgets/edit_list.h"
#include "editor/port_memory.h"
#include "editor/widgets/prompter.h"
#include "editor/titles.h"
#include "link/link_state.h"
#include "link/port_holder.h"
#include "link/port_order.h"
#include "link/port_params.h"
#include "link/serial_component.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QSettings>

#include <algorithm>

namespace {

const char* const kChoosePortText = QT_TRANSLATE_NOOP("TMainForm", "请先选择串口！");
const char* const kCommaInPortText = QT_TRANSLATE_NOOP("TMainForm", "串口名称不能含有逗号！");

// Whether a listed port is the one opened by this name ("ttyUSB0" and "/dev/ttyUSB0" are one).
bool IsPort(const PortInfo& port, const QString& name)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif
    return port.systemName.compare(name, kNames) == 0 ||
           (!port.location.isEmpty() && port.location.compare(name, kNames) == 0);
}

}  // namespace

void TMainForm::ComboBoxPortDropDown()
{
    const int remembered = ComboBoxPort->Position();
    const QString typed = ComboBoxPort->Text();
    const QList<PortInfo> ports = TYbCommDevice::EnumeratePorts();
    const bool open = YbCommDevice1->Active();
    const QString openName = open ? YbCommDevice1->PortName() : QString();
    QStringList hardware;
    for (const PortInfo& port : ports) {
        if (!port.isVirtual)
            hardware << port.systemName;
    }
    const QHash<QString, PortHolder> holders = FindPortHolders(hardware);

    ComboBoxPort->clear();
    PortNameTable.clear();
    const auto add = [&](const PortInfo& port, const PortUse& use) {
        ComboBoxPort->addItem(PortListEntry(port, use));
        ComboBoxPort->setItemData(ComboBoxPort->count() - 1, PortDetails(port, use), Qt::ToolTipRole);
        PortNameTable.push_back(port.systemName.toStdString());
    };
    bool openListed = false;
    for (const PortInfo& port : ports) {
        PortUse use;
        use.openHere = open && IsPort(port, openName);
        if (const auto holder = holders.constFind(port.systemName); !use.openHere && holder != holders.constEnd()) {
            use.taken = true;
            use.holder = holder->program;
        }
        openListed = openListed || use.openHere;
        add(port, use);
    }
    // A port opened by a name the system does not list (a pseudo-terminal): the list shows it too.
    if (open && !openListed) {
        PortInfo typedPort;
        typedPort.systemName = openName;
        add(typedPort, PortUse{true, false, {}});
    }
    // By position, not by name; selecting here is no user change and closes nothing. A typed name
    // stays as it was typed.
    if (remembered < 0)
        ComboBoxPort->SetText(typed);
    else
        ComboBoxPort->SetPosition(remembered < ComboBoxPort->count() ? remembered : -1);

    // The entries are longer than the box: the list is as wide as they are.
    int widest = ComboBoxPort->width();
    const QFontMetrics metrics(ComboBoxPort->view()->font());
    for (int i = 0; i < ComboBoxPort->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(ComboBoxPort->itemText(i)) + 32);
    ComboBoxPort->view()->setMinimumWidth(widest);
}

void TMainForm::ButtonOpenClick()
{
    DeviceSession& session = *deviceSession;
    const int check = ComboBoxCheck->Position();
    const QString parity =
        check >= 0 && check < int(kPcParityLetters.size()) ? QString(QLatin1Char(kPcParityLetters[check])) : QString();

    if (YbCommDevice1->Active()) {
        YbCommDevice1->SetActive(false);
        session.Forget();
        session.UserTookThePort();
        return;
    }
    // Opened by hand: no more watching for a lost port. A pending read-back goes on.
    session.StopWatchingForLostPort();

    QString port;
    const int position = ComboBoxPort->Position();
    if (position >= 0 && static_cast<std::size_t>(position) < PortNameTable.size()) {
        port = QString::fromStdString(PortNameTable[static_cast<std::size_t>(position)]);
    } else {
        // Nothing picked: a typed name is the port's system name (COM12, /dev/ttyUSB0).
        port = ComboBoxPort->Text().trimmed();
        if (port.isEmpty()) {
            ErrorBox(tr(kChoosePortText));
            return;
        }
        if (port.contains(QLatin1Char(','))) {
            ErrorBox(tr(kCommaInPortText));
            return;
        }
    }
    YbCommDevice1->SetPortParams(
        QStringLiteral("%1,%2,%3,%4,%5")
            .arg(port, ComboBoxBaud->Text(), parity, ComboBoxData->Text(), ComboBoxStop->Text()));
    session.Forget();
    try {
        YbCommDevice1->SetActive(true);
    } catch (const PortError& error) {
        Prompt().Show(ApplicationTitle(), QString::fromUtf8(error.what()), Prompter::None, false);
        return;
    }
    session.UserOpenedThePort();
    RememberPortChoice(port);
}

// Any change of a setting closes the port, so an open port always runs with what is shown.
void TMainForm::ComboBoxPortChange()
{
    YbCommDevice1->SetActive(false);
    deviceSession->Forget();
    deviceSession->UserTookThePort();
}
void TMainForm::ComboBoxBaudChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxDataChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxCheckChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxStopChange() { ComboBoxPortChange(); }

// ---- Remembered between runs ----------------------------------------------------------------------

void TMainForm::RestorePortChoice()
{
    QSettings* store = SettingsStore();
    const std::optional<PortChoice> choice = store ? LoadPortChoice(*store) : std::nullopt;
    if (!choice)
        return;
    // The port list is built when it drops down: the port goes in as typed.
    ComboBoxPort->SetText(choice->port);
    for (auto [list, text] :
         {std::pair{ComboBoxBaud, choice->baud}, {ComboBoxData, choice->data}, {ComboBoxStop, choice->stop}}) {
        if (!text.isEmpty() && !list->SelectText(text))
            list->SetText(text);
    }
    if (choice->parity >= 0 && choice->parity < ComboBoxCheck->count())
        ComboBoxCheck->SetPosition(choice->parity);
    else if (!choice->parityText.isEmpty())
        ComboBoxCheck->SetText(choice->parityText);
}

void TMainForm::RememberPortChoice(const QString& port)
{
    QSettings* store = SettingsStore();
    if (!store)
        return;
    SavePortChoice(*store, {port, ComboBoxBaud->Text(), ComboBoxData->Text(), ComboBoxCheck->Position(),
                            ComboBoxCheck->Position() < 0 ? ComboBoxCheck->Text() : QString(), ComboBoxStop->Text()});
}
