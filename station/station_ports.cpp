// The station's port list: every serial port present with a tick box, adapters that appear later
// joining by themselves ("自动加入新串口"), ports named by hand (demo: units among them).
#include "editor/widgets/prompter.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "provision/link_options.h"
#include "sim/demo_ports.h"
#include "station/station_texts.h"
#include "station/station_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int kPortRole = Qt::UserRole;         // the system name
constexpr int kTickedRole = Qt::UserRole + 1;   // the tick as last taken
constexpr int kPresentRole = Qt::UserRole + 2;  // present at the last scan
constexpr int kShownRole = Qt::UserRole + 3;    // the name and description
constexpr int kByHandRole = Qt::UserRole + 4;   // named by the user

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

QString Shown(const QString& port, const QString& description)
{
    return description.isEmpty() || description == port ? port : port + QStringLiteral("  ") + description;
}

void MarkPresent(QListWidgetItem* item, bool present)
{
    item->setData(kPresentRole, present);
    const QString shown = item->data(kShownRole).toString();
    item->setText(present ? shown : shown + Tr("（未连接）"));
    item->setForeground(present ? QBrush() : QBrush(Qt::gray));
}

}  // namespace

QListWidgetItem* StationWindow::PortItem(const QString& port) const
{
    for (int i = 0; i < ListPorts->count(); ++i)
        if (ListPorts->item(i)->data(kPortRole).toString() == port)
            return ListPorts->item(i);
    return nullptr;
}

std::vector<std::string> StationWindow::TickedPorts() const
{
    std::vector<std::string> ports;
    for (int i = 0; i < ListPorts->count(); ++i)
        if (ListPorts->item(i)->checkState() == Qt::Checked)
            ports.push_back(ToUtf8(ListPorts->item(i)->data(kPortRole).toString()));
    return ports;
}

QListWidgetItem* StationWindow::AddPortItem(const QString& port, const QString& description, bool ticked, bool byHand)
{
    scanning_ = true;
    auto* item = new QListWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(kPortRole, port);
    item->setData(kShownRole, Shown(port, description));
    item->setData(kTickedRole, false);
    item->setData(kByHandRole, byHand);
    item->setCheckState(Qt::Unchecked);
    MarkPresent(item, true);
    ListPorts->addItem(item);
    scanning_ = false;
    if (ticked)
        item->setCheckState(Qt::Checked);  // as a tick of the user's: checked, and joins a running station
    return item;
}

void StationWindow::ScanPorts()
{
    QSet<QString> present;
    for (const PortInfo& p : TYbCommDevice::EnumeratePorts()) {
        present.insert(p.systemName);
        if (QListWidgetItem* item = PortItem(p.systemName)) {
            if (!item->data(kPresentRole).toBool()) {
                scanning_ = true;
                MarkPresent(item, true);
                scanning_ = false;
            }
            continue;
        }
        // Ports there at the window's opening are offered; an adapter plugged in later joins.
        const bool fresh = scannedOnce_ && !seenPorts_.contains(p.systemName);
        AddPortItem(p.systemName, p.displayName, fresh && CheckBoxAutoAdd->isChecked());
        seenPorts_.insert(p.systemName);
    }
    // A port that went keeps its place while it is ticked: the station opens it again when it is
    // back.
    scanning_ = true;
    for (int i = ListPorts->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = ListPorts->item(i);
        // A port named by hand may be none the system lists: its tile tells whether it opens.
        if (present.contains(item->data(kPortRole).toString()) || item->data(kByHandRole).toBool())
            continue;
        if (item->checkState() == Qt::Checked) {
            if (item->data(kPresentRole).toBool())
                MarkPresent(item, false);
        } else {
            delete ListPorts->takeItem(i);
        }
    }
    scanning_ = false;
    scannedOnce_ = true;
}

void StationWindow::PortItemChanged(QListWidgetItem* item)
{
    if (scanning_)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    if (item->data(kTickedRole).toBool() == ticked)
        return;  // another change of the item (its text)
    const std::string port = ToUtf8(item->data(kPortRole).toString());
    if (ticked) {
        // One device under two names (a link to it) would get two exchanges at once.
        const std::vector<std::string> ports = TickedPorts();
        std::vector<std::string_view> names(ports.begin(), ports.end());
        if (const auto problem = CheckPortNames(names)) {
            scanning_ = true;
            item->setCheckState(Qt::Unchecked);
            scanning_ = false;
            ErrorBox(ChineseText(*problem));
            return;
        }
    }
    item->setData(kTickedRole, ticked);
    if (ticked)
        session_.AddPort(port);
    else
        session_.RemovePort(port);
}

void StationWindow::ButtonAddPortClick()
{
    const QString port = EditAddPort->text().trimmed();
    const std::string name = ToUtf8(port);
    if (const auto problem = CheckPortName(name))
        return ErrorBox(port.isEmpty() ? Tr("请填写串口名，例如 COM12、/dev/ttyUSB3 或 demo:861234567890001")
                                       : ChineseText(*problem));
    std::string error;
    if (!RegisterDemoPort(name, error))
        return ErrorBox(ChineseText(error));
    EditAddPort->clear();
    // Listed by the scan as a port present (the system's name for it), or as named when it is not
    // there (yet): the station opens it once it is.
    seenPorts_.insert(port);
    ScanPorts();
    if (QListWidgetItem* item = PortItem(port))
        item->setCheckState(Qt::Checked);
    else
        AddPortItem(port, QString(), true, true);
}
