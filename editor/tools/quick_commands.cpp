/*
 * Keeps a list of ready-made commands, shows it, and sends the one the user picks. commands_ is
 * the master copy: a change is made there first, then Store writes it to the settings and ShowList
 * rebuilds the widget, whose rows have the same indexes. SendRow turns an entry into bytes and
 * hands them to the manual send. Adding and editing go through the dialog in EditCommand, while
 * import merges a JSON file into the list and export writes the list out.
 */
#include "editor/tools/quick_commands.h"

#include "editor/settings_store.h"

#include "document/file_io.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/memo.h"
#include "editor/session/device_session.h"
#include "editor/session/manual_send.h"
#include "editor/widgets/prompter.h"
#include "link/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The list is stored as one JSON text under its key, the click mode as a separate flag.
const QString kListKey = QStringLiteral("quickCommands/list");
const QString kSingleClickKey = QStringLiteral("quickCommands/singleClick");
const QString kFileFilter = QStringLiteral("快捷指令 (*.json)");

// The tooltip of a row, since the row itself shows only the name.
QString Description(const QuickCommand& c)
{
    return QStringLiteral("%1\n%2，行尾：%3")
        .arg(c.text, c.hex ? QStringLiteral("HEX") : QStringLiteral("文本"), LineEndCaption(c.lineEnd));
}

}  // namespace

QuickCommandPanel::QuickCommandPanel(WindowHost& host, DeviceSession& session, QWidget* parent)
    : QWidget(parent), host_(host), session_(session)
{
    setObjectName(QStringLiteral("QuickCommandPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    ListQuickCommands = new QListWidget(this);
    ListQuickCommands->setObjectName(QStringLiteral("ListQuickCommands"));
    layout->addWidget(ListQuickCommands, 1);
    CheckBoxQuickSingleClick = MakeCheck(this, "CheckBoxQuickSingleClick", QStringLiteral("单击发送"), false);
    CheckBoxQuickSingleClick->setToolTip(QStringLiteral("不选：双击一条指令发送它"));
    layout->addWidget(CheckBoxQuickSingleClick);

    auto* buttons = new QGridLayout;
    ButtonQuickSend = MakeButton(this, "ButtonQuickSend", QStringLiteral("发送"));
    ButtonQuickAdd = MakeButton(this, "ButtonQuickAdd", QStringLiteral("添加…"));
    ButtonQuickEdit = MakeButton(this, "ButtonQuickEdit", QStringLiteral("编辑…"));
    ButtonQuickDelete = MakeButton(this, "ButtonQuickDelete", QStringLiteral("删除"));
    ButtonQuickUp = MakeButton(this, "ButtonQuickUp", QStringLiteral("上移"));
    ButtonQuickDown = MakeButton(this, "ButtonQuickDown", QStringLiteral("下移"));
    ButtonQuickImport = MakeButton(this, "ButtonQuickImport", QStringLiteral("导入…"));
    ButtonQuickExport = MakeButton(this, "ButtonQuickExport", QStringLiteral("导出…"));
    QPushButton* const order[] = {ButtonQuickSend, ButtonQuickAdd,  ButtonQuickEdit,   ButtonQuickDelete,
                                  ButtonQuickUp,   ButtonQuickDown, ButtonQuickImport, ButtonQuickExport};
    // Fills two rows of four: index 5, ButtonQuickDown, lands in row 1, column 1.
    for (int i = 0; i < 8; ++i)
        buttons->addWidget(order[i], i / 4, i % 4);
    layout->addLayout(buttons);

    // Makes a slot that runs the given handler inside Guarded. The handler is captured by value
    // because this helper's parameter is gone by the time a button is clicked.
    const auto guarded = [this](void (QuickCommandPanel::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    connect(ButtonQuickSend, &QPushButton::clicked, this,
            [this] { Guarded([&] { SendRow(ListQuickCommands->currentRow()); }); });
    connect(ButtonQuickAdd, &QPushButton::clicked, this, guarded(&QuickCommandPanel::ButtonQuickAddClick));
    connect(ButtonQuickEdit, &QPushButton::clicked, this, guarded(&QuickCommandPanel::ButtonQuickEditClick));
    connect(ButtonQuickDelete, &QPushButton::clicked, this, guarded(&QuickCommandPanel::ButtonQuickDeleteClick));
    connect(ButtonQuickUp, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(ButtonQuickDown, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    connect(ButtonQuickImport, &QPushButton::clicked, this, guarded(&QuickCommandPanel::ButtonQuickImportClick));
    connect(ButtonQuickExport, &QPushButton::clicked, this, guarded(&QuickCommandPanel::ButtonQuickExportClick));
    // A double-click emits no second click, so a single-click list sends once either way.
    connect(ListQuickCommands, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (CheckBoxQuickSingleClick->isChecked())
            Guarded([&] { SendRow(ListQuickCommands->row(item)); });
    });
    connect(ListQuickCommands, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!CheckBoxQuickSingleClick->isChecked())
            Guarded([&] { SendRow(ListQuickCommands->row(item)); });
    });
    // What the settings hold; a list that cannot be read stays there untouched until the user
    // changes the list.
    if (QSettings* settings = SettingsStore()) {
        const QuickCommandsRead stored = QuickCommandsFromJson(settings->value(kListKey).toString().toUtf8());
        if (stored.ok())
            commands_ = stored.commands;
        // Set before toggled is connected below, so loading the flag does not write it straight
        // back.
        CheckBoxQuickSingleClick->setChecked(settings->value(kSingleClickKey, false).toBool());
    }
    connect(CheckBoxQuickSingleClick, &QCheckBox::toggled, this, [](bool single) {
        if (QSettings* settings = SettingsStore())
            settings->setValue(kSingleClickKey, single);
    });
    ShowList(0);
}

// Replaces the whole list. The current row is read before ShowList clears the widget, so the
// selection stays at the same index if the new list reaches that far.
void QuickCommandPanel::SetCommands(QList<QuickCommand> commands)
{
    commands_ = std::move(commands);
    Store();
    ShowList(ListQuickCommands->currentRow());
}

// True only if the manual send went through. The row is an index into commands_; with nothing
// selected it is -1 and the call does nothing.
bool QuickCommandPanel::SendRow(int row)
{
    if (row < 0 || row >= commands_.size())
        return false;
    // Runs before the bytes are built, so it is called even for a command that then turns out not
    // to convert.
    if (beforeSend)
        beforeSend();
    // A copy, so the command being sent stays the same even if the list changes while SendManually
    // runs.
    const QuickCommand command = commands_[row];
    // The bytes are supplied through a callback. When they cannot be built, the user has already
    // seen the error box and the empty result tells SendManually that there is nothing to send.
    return SendManually(session_,
                        [&]() -> std::optional<std::string> {
                            HexPairResult bytes = QuickCommandBytes(command);
                            if (!bytes.ok()) {
                                ErrorBox(FromUtf8(HexPairErrorMessage(*bytes.error)));
                                return std::nullopt;
                            }
                            return std::move(bytes.bytes);
                        })
        .has_value();
}

void QuickCommandPanel::ButtonQuickAddClick()
{
    // A full list takes no more entries, and the dialog does not open.
    if (commands_.size() >= kMaxQuickCommands)
        return;
    QuickCommand start;
    start.hex = host_.SendBoxHex();
    start.text = host_.SendBoxText();  // what the send box holds is the likely candidate
    if (const std::optional<QuickCommand> c = EditCommand(start, QStringLiteral("添加快捷指令"))) {
        commands_.append(*c);
        Store();
        // Selects the new entry, which is the last one.
        ShowList(int(commands_.size()) - 1);
    }
}

// The entry is replaced only when the dialog is accepted, so cancelling neither changes the list
// nor writes the settings.
void QuickCommandPanel::ButtonQuickEditClick()
{
    const int row = ListQuickCommands->currentRow();
    if (row < 0 || row >= commands_.size())
        return;
    if (const std::optional<QuickCommand> c = EditCommand(commands_[row], QStringLiteral("编辑快捷指令"))) {
        commands_[row] = *c;
        Store();
        ShowList(row);
    }
}

void QuickCommandPanel::ButtonQuickDeleteClick()
{
    const int row = ListQuickCommands->currentRow();
    if (row < 0 || row >= commands_.size())
        return;
    commands_.removeAt(row);
    Store();
    // Selects the entry that moved up into the gap, or the new last one: deleting row 2 of three
    // selects row 1. After the only entry is deleted this is -1 and nothing is selected.
    ShowList(std::min(row, int(commands_.size()) - 1));
}

// Moves by one place, up for -1 and down for 1. At either end nothing happens: row 0 moved up
// gives -1. The row is checked as well, because no selection, -1, moved down would give a valid 0.
void QuickCommandPanel::MoveCurrent(int by)
{
    const int row = ListQuickCommands->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= commands_.size())
        return;
    commands_.move(row, to);
    Store();
    ShowList(to);
}

void QuickCommandPanel::ButtonQuickImportClick()
{
    // Made at the first use and kept for later ones, as is the export dialog.
    if (!importDialog_)
        importDialog_ = MakeFileDialog(host_.Window(), "QuickImportDialog", QStringLiteral("导入快捷指令"), kFileFilter,
                                       QFileDialog::AcceptOpen);
    const QString fileName = RunFileDialog(*importDialog_);
    if (!fileName.isEmpty())
        ImportFile(fileName);
}

void QuickCommandPanel::ButtonQuickExportClick()
{
    if (!exportDialog_)
        exportDialog_ = MakeFileDialog(host_.Window(), "QuickExportDialog", QStringLiteral("导出快捷指令"), kFileFilter,
                                       QFileDialog::AcceptSave, QStringLiteral("json"));
    const QString fileName = RunFileDialog(*exportDialog_);
    if (!fileName.isEmpty())
        ExportFile(fileName);
}

// Adds to the list and replaces nothing in it. A file that cannot be opened or parsed leaves the
// list as it was.
bool QuickCommandPanel::ImportFile(const QString& fileName)
{
    QFile file(fileName);
    const QString name = QFileInfo(fileName).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("无法读取快捷指令文件 %1：%2").arg(name, file.errorString()));
        return false;
    }
    // Reads at most one byte past the limit: a huge file is not loaded whole, yet one over the
    // limit still arrives longer than allowed.
    const QuickCommandsRead read = QuickCommandsFromJson(file.read(kMaxQuickCommandFileBytes + 1));
    if (!read.ok()) {
        ErrorBox(QStringLiteral("无法导入快捷指令文件 %1：%2").arg(name, read.error));
        return false;
    }
    // Built on a copy, so commands_ keeps its old size for the count of added entries.
    QList<QuickCommand> merged = commands_;
    qsizetype known = 0, full = 0;
    for (const QuickCommand& c : read.commands) {
        // Looked up in the growing list, so a command that occurs twice in the file is added once
        // and counted as known. This test comes before the one for a full list, so a duplicate is
        // not reported as left out for lack of room.
        if (merged.contains(c))
            ++known;
        else if (merged.size() >= kMaxQuickCommands)
            ++full;
        else
            merged.append(c);
    }
    // Has to be taken before SetCommands moves merged away. With 5 entries and a file of 4, one of
    // them known and room for the rest, merged has 8 and added is 3.
    const qsizetype added = merged.size() - commands_.size();
    SetCommands(std::move(merged));
    QString text = QStringLiteral("已从 %1 导入 %2 条快捷指令。").arg(name).arg(added);
    if (known > 0)
        text += QStringLiteral("%1 条已在列表中，未重复添加。").arg(known);
    if (full > 0)
        text += QStringLiteral("列表已满 %1 条，%2 条未添加。").arg(kMaxQuickCommands).arg(full);
    Prompt().Show(QStringLiteral("提示"), text, Prompter::Information, false);
    return true;
}

// Writes the list as it stands in memory, in the same JSON form that Store puts into the settings
// and ImportFile reads.
bool QuickCommandPanel::ExportFile(const QString& fileName) const
{
    const QByteArray json = QuickCommandsToJson(commands_);
    return SaveChosenFile(fileName, BytesOf(json), "快捷命令");
}

// Rebuilds all rows in the order of commands_; the other methods rely on row and index being the
// same. Clearing drops the selection, so the caller passes the row to select, and one out of range
// selects nothing.
void QuickCommandPanel::ShowList(int current)
{
    ListQuickCommands->clear();
    for (const QuickCommand& c : commands_) {
        auto* item = new QListWidgetItem(c.name, ListQuickCommands);
        item->setToolTip(Description(c));
    }
    if (current >= 0 && current < ListQuickCommands->count())
        ListQuickCommands->setCurrentRow(current);
}

// Without a settings store nothing is written, and the list lasts only as long as the panel.
void QuickCommandPanel::Store() const
{
    if (QSettings* settings = SettingsStore())
        settings->setValue(kListKey, QString::fromUtf8(QuickCommandsToJson(commands_)));
}

// Runs a modal dialog on the values of start, which is not changed, and returns the new command,
// or nothing if the user cancels.
std::optional<QuickCommand> QuickCommandPanel::EditCommand(const QuickCommand& start, const QString& title)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("QuickCommandDialog"));
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(start.name, &dialog);
    name->setObjectName(QStringLiteral("EditQuickName"));
    auto* text = new QPlainTextEdit(start.text, &dialog);
    text->setObjectName(QStringLiteral("EditQuickText"));
    auto* hex = MakeCheck(&dialog, "CheckBoxQuickHex", QStringLiteral("HEX"), start.hex);
    auto* lineEnd = new QComboBox(&dialog);
    lineEnd->setObjectName(QStringLiteral("ComboBoxQuickLineEnd"));
    // Each item carries its LineEnd as data, so the choice is read back by value and does not
    // depend on the order of the items.
    for (LineEnd e : {LineEnd::None, LineEnd::Cr, LineEnd::Lf, LineEnd::CrLf})
        lineEnd->addItem(LineEndCaption(e), int(e));
    lineEnd->setCurrentIndex(lineEnd->findData(int(start.lineEnd)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(QStringLiteral("名称："), name);
    form->addRow(QStringLiteral("内容："), text);
    form->addRow(QString(), hex);
    form->addRow(QStringLiteral("行尾："), lineEnd);
    form->addRow(buttons);

    QuickCommand result;
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing the locals by reference works because exec() below returns before they go out of
    // scope. Each early return leaves the dialog open with the user's input in place.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        result.text = text->toPlainText();
        // A blank name is replaced by the first line of the text: "AT+CSQ" followed by further
        // lines is listed as "AT+CSQ".
        result.name = name->text().trimmed().isEmpty() ? result.text.section(QLatin1Char('\n'), 0, 0) : name->text();
        result.hex = hex->isChecked();
        result.lineEnd = static_cast<LineEnd>(lineEnd->currentData().toInt());
        if (result.text.isEmpty()) {
            ErrorBox(QStringLiteral("请填写要发送的内容。"));
            return;
        }
        // Tries the same conversion that SendRow uses, so text that cannot be turned into bytes is
        // refused here and not at the first send.
        const HexPairResult bytes = QuickCommandBytes(result);
        if (!bytes.ok()) {
            ErrorBox(FromUtf8(HexPairErrorMessage(*bytes.error)));
            return;
        }
        dialog.accept();
    });
    // A refused OK may already have filled result, so after a cancel it is dropped.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return result;
}
