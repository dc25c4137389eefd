// The station's records table: newest first, filtered by IMEI, work order and result, and the
// CSV export (UTF-8 with its byte order mark, written in one piece as every export).
#include "document/file_io.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "link/text_codec.h"
#include "provision/values_file.h"
#include "station/station_rules.h"
#include "station/station_texts.h"
#include "station/station_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The most rows the table asks for; the export uses a limit of 0 instead.
constexpr std::size_t kShownRecords = 500;

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

// Null for any other result, which leaves the cell in its normal text colour.
const char* ResultColour(const std::string& result)
{
    if (result == "done")
        return "#2e7d32";
    if (result == "failed")
        return "#c62828";
    if (result == "interrupted")
        return "#e65100";
    return nullptr;
}

}  // namespace

// Creates the filter row, the table and the timer behind them. A changed filter does not list at
// once: it starts recordsDue_, and RefreshRecords runs when that fires.
QWidget* StationWindow::BuildRecords()
{
    auto* box = new QGroupBox(Tr("记录"), this);
    box->setObjectName(QStringLiteral("GroupRecords"));
    box->setMinimumHeight(140);  // a few rows, however many tiles
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);

    auto* filters = new QHBoxLayout;
    EditFilterImei = MakeEdit(box, "EditFilterImei");
    EditFilterImei->setMaxLength(15);
    EditFilterImei->setPlaceholderText(Tr("15位IMEI"));
    EditFilterWorkOrder = MakeEdit(box, "EditFilterWorkOrder");
    ComboBoxFilterResult = new QComboBox(box);
    ComboBoxFilterResult->setObjectName(QStringLiteral("ComboBoxFilterResult"));
    // The shown word goes with the value stored in a record. "全部" carries an empty one, which
    // Filter takes as no condition on the result.
    const std::pair<const char*, const char*> results[] = {
        {"全部", ""}, {"完成", "done"}, {"失败", "failed"}, {"中断", "interrupted"}};
    for (const auto& [text, result] : results)
        ComboBoxFilterResult->addItem(Tr(text), QString::fromLatin1(result));
    ButtonExport = MakeButton(box, "ButtonExport", Tr("导出CSV…"));
    LabelRecords = MakeLabel(box, {}, "LabelRecords");
    filters->addWidget(MakeLabel(box, Tr("IMEI")));
    filters->addWidget(EditFilterImei);
    filters->addWidget(MakeLabel(box, Tr("工单")));
    filters->addWidget(EditFilterWorkOrder);
    filters->addWidget(MakeLabel(box, Tr("结果")));
    filters->addWidget(ComboBoxFilterResult);
    filters->addSpacing(10);
    filters->addWidget(LabelRecords, 1);
    filters->addWidget(ButtonExport);
    layout->addLayout(filters);

    TableRecords = new QTableWidget(box);
    TableRecords->setObjectName(QStringLiteral("TableRecords"));
    const QStringList headers = RecordHeaders();
    TableRecords->setColumnCount(int(headers.size()));
    TableRecords->setHorizontalHeaderLabels(headers);
    TableRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableRecords->setAlternatingRowColors(true);
    TableRecords->verticalHeader()->hide();
    TableRecords->horizontalHeader()->setStretchLastSection(true);
    // Fixed widths: measuring every cell of every refresh would cost the window its time.
    const int widths[] = {150, 170, 150, 56, 72, 330, 70, 160, 70, 180, 120, 90};
    // Bounded by both counts, so a header added without a width keeps Qt's default instead of
    // reading past the array.
    for (int c = 0; c < TableRecords->columnCount() && c < int(std::size(widths)); ++c)
        TableRecords->setColumnWidth(c, widths[c]);
    layout->addWidget(TableRecords, 1);

    // Each start() begins the 300 ms anew, so an IMEI typed with shorter pauses between its digits
    // causes one listing, not fifteen.
    recordsDue_.setSingleShot(true);
    recordsDue_.setInterval(300);
    connect(&recordsDue_, &QTimer::timeout, this, [this] { Guarded([this] { RefreshRecords(); }); });
    for (QLineEdit* e : {EditFilterImei, EditFilterWorkOrder})
        connect(e, &QLineEdit::textChanged, this, [this] { recordsDue_.start(); });
    connect(ComboBoxFilterResult, &QComboBox::currentIndexChanged, this, [this] { recordsDue_.start(); });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonExportClick(); }); });
    return box;
}

// Builds the query from the filter fields, for the table and the export alike. A blank field
// leaves its condition unset, rather than asking for records whose value is empty.
RecordFilter StationWindow::Filter(std::size_t limit) const
{
    RecordFilter f;
    f.newestFirst = true;
    f.limit = limit;
    if (const QString imei = EditFilterImei->text().trimmed(); !imei.isEmpty())
        f.imei = ToUtf8(imei);
    if (const QString order = EditFilterWorkOrder->text().trimmed(); !order.isEmpty())
        f.workOrder = ToUtf8(order);
    f.workOrderPart = true;
    if (const QString result = ComboBoxFilterResult->currentData().toString(); !result.isEmpty())
        f.result = ToUtf8(result);
    return f;
}

// Asks for the records matching the filter and shows them when the answer comes. Each call takes a
// number, and an answer counts only while its number is still the latest: if listing 7 answers
// after 8 was asked, it is dropped.
void StationWindow::RefreshRecords()
{
    // Counted before the early returns, so an answer still under way can't replace the message
    // they put in the label.
    const unsigned asked = ++recordsAsked_;
    if (!session_.HasRecords()) {
        LabelRecords->setText(Tr("开始后在这里显示记录"));
        return;
    }
    const RecordFilter filter = Filter(kShownRecords);
    // While an IMEI is only partly typed nothing is asked, and the rows already shown stay.
    if (filter.imei && !IsImei(*filter.imei)) {
        LabelRecords->setText(Tr("IMEI 请填写完整的15位数字"));
        return;
    }
    session_.ListRecords(filter, this,
                         [this, asked](std::optional<std::vector<UnitRecord>> records, const std::string& error) {
                             if (asked != recordsAsked_)
                                 return;  // a newer listing is on its way
                             if (!records) {
                                 LabelRecords->setText(Tr("记录读不出：") + ChineseText(error));
                                 return;
                             }
                             ShowRecords(*records);
                         });
}

// Replaces all rows with the given records, in their order. Painting is off while the cells are
// filled and must be turned on again at the end, or the table would stay frozen.
void StationWindow::ShowRecords(const std::vector<UnitRecord>& records)
{
    TableRecords->setUpdatesEnabled(false);
    TableRecords->clearContents();
    TableRecords->setRowCount(int(records.size()));
    for (int row = 0; row < int(records.size()); ++row) {
        const UnitRecord& r = records[std::size_t(row)];
        // The row a unit at work has already (it says "interrupted" should the station die).
        const PortState port = session_.PortStateOf(r.port);
        // The IMEI must match too: a port may already be working on its next unit while an older
        // record of the same port was left without an end. That older one is not shown as at work.
        const bool atWork = Unended(r) && port.phase == PortPhase::Working && port.imei == r.imei;
        const QStringList cells = RecordCells(r, atWork);
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 3 holds the result. Blue for a unit at work takes precedence over the stored
            // result's colour. Columns are counted by position here, as in the widths, so a change
            // to the order of RecordCells has to be followed in both.
            if (c == 3)
                if (const char* colour = atWork ? "#1565c0" : ResultColour(r.result))
                    item->setForeground(QColor(QLatin1String(colour)));
            if (c == 5 || c == 7)  // the reason and the work order, whole
                item->setToolTip(cells[c]);
            TableRecords->setItem(row, c, item);
        }
    }
    TableRecords->setUpdatesEnabled(true);
    // Reaching the limit means older records may exist, so the label then speaks of the newest
    // ones: 500 rows read "最新的 500 条", 499 read "499 条".
    if (session_.HasRecords())
        LabelRecords->setText(records.size() >= kShownRecords
                                  ? QStringLiteral("最新的 %1 条（最新在前）").arg(records.size())
                                  : QStringLiteral("%1 条（最新在前）").arg(records.size()));
}

// Exports what the filter selects, without the table's limit of 500 rows. What can be refused
// early is refused before the dialog opens; the file is written only when the records have
// arrived.
void StationWindow::ButtonExportClick()
{
    if (!session_.HasRecords())
        return ErrorBox(Tr("记录在配置站开始后打开，请先开始。"));
    const RecordFilter filter = Filter(0);
    if (filter.imei && !IsImei(*filter.imei))
        return ErrorBox(Tr("IMEI 请填写完整的15位数字，或清空。"));
    // Made once and kept, so the suggested file name is set only the first time and does not
    // override a later choice.
    if (!ExportDialog) {
        ExportDialog = new QFileDialog(this, Tr("导出记录"));
        ExportDialog->setObjectName(QStringLiteral("ExportDialog"));
        ExportDialog->setAcceptMode(QFileDialog::AcceptSave);
        ExportDialog->setFileMode(QFileDialog::AnyFile);
        ExportDialog->setNameFilter(Tr("CSV 文件 (*.csv)"));
        ExportDialog->setDefaultSuffix(QStringLiteral("csv"));
        ExportDialog->selectFile(QStringLiteral("kx9-records.csv"));
    }
    const QString file = RunFileDialog(*ExportDialog);
    if (file.isEmpty())
        return;
    // The target is checked before the listing, so that an unusable one is reported without
    // reading all the records first.
    const std::filesystem::path path = ToFilePath(file);
    // A read-only file is asked about once the records are in.
    if (const std::string problem = ExportTargetProblem(path, {"记录", true}); !problem.empty())
        return ErrorBox(FromUtf8(problem));
    // The file name is captured by value because the answer may come after this method has
    // returned. For the same reason the callback has a Guarded of its own; the one around the
    // click no longer covers it then. Unlike RefreshRecords, no number is compared here, so a
    // newer listing does not cancel an export.
    session_.ListRecords(
        filter, this, [file](std::optional<std::vector<UnitRecord>> records, const std::string& error) {
            Guarded([&] {
                // A failed listing ends here with nothing written, so an existing file keeps its
                // content.
                if (!records)
                    return ErrorBox(Tr("记录读不出，未导出：") + ChineseText(error));
                // Spreadsheets on a Chinese Windows read UTF-8 only after its mark.
                if (!SaveChosenFile(file, std::string(kUtf8ByteOrderMark) + RecordsCsv(*records), "记录"))
                    return;
                // The path is filled in last: a "%1" within a folder name would otherwise be taken
                // for the place of the count.
                Prompt().Show(
                    Tr("提示"),
                    QStringLiteral("已导出 %1 条记录到“%2”。").arg(records->size()).arg(QDir::toNativeSeparators(file)),
                    Prompter::Information, false);
            });
        });
}
