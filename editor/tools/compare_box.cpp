/*
 * Reads the device's configuration and shows where it differs from the pages. A click passes the
 * send guard, diverts the session's next document to DeviceCompare and sends the read command; the
 * document, the silence check or a lost port then ends the wait. The document is parsed into a
 * copy of the model, and the differences are shown in a CompareBox, whose result tells Chosen
 * whether to load the document or request a write. waiting_ and box_ keep a second comparison from
 * starting meanwhile.
 */
#include "editor/tools/compare_box.h"

#include "document/document.h"
#include "editor/pages/field_labels.h"
#include "editor/session/device_session.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "link/reply_router.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "editor/session/write_texts.h"
#include "model/model.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each context names the class whose tr() looks the text up; with another one the translation
// would not be found.
const char* const kSilentText = QT_TRANSLATE_NOOP("DeviceCompare", "设备没有回送配置，无法对比。");
const char* const kUnreadableText = QT_TRANSLATE_NOOP("DeviceCompare", "设备的配置无法读取，无法对比：");
const char* const kSameText = QT_TRANSLATE_NOOP("CompareBox", "页面与设备的配置一致。");
constexpr std::chrono::seconds kPatience{30};

// A value as the box shows it; a value the document does not carry as "（无）".
QString CellText(const std::optional<std::string>& value)
{
    return value ? FromModelTextEscaped(*value) : QCoreApplication::translate("CompareBox", "（无）");
}

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The tooltip carries the whole text, since a column may be too narrow for it and the table
    // does not wrap.
    item->setToolTip(text);
    return item;
}

}  // namespace

CompareBox::CompareBox(const std::vector<FieldDifference>& differences, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareBox"));
    setWindowTitle(tr("对比设备"));
    auto* layout = new QVBoxLayout(this);

    LabelCompareSummary = MakeLabel(
        this, differences.empty() ? tr(kSameText) : tr("页面与设备的配置有 %1 处不同：").arg(differences.size()),
        "LabelCompareSummary");
    layout->addWidget(LabelCompareSummary);

    TableDifferences = new QTableWidget(static_cast<int>(differences.size()), 5, this);
    TableDifferences->setObjectName(QStringLiteral("TableDifferences"));
    TableDifferences->setHorizontalHeaderLabels({tr("页面"), tr("选项卡"), tr("参数"), tr("页面的值"), tr("设备的值")});
    TableDifferences->verticalHeader()->hide();
    TableDifferences->verticalHeader()->setDefaultSectionSize(TableDifferences->fontMetrics().height() + 8);
    TableDifferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableDifferences->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableDifferences->setWordWrap(false);
    for (int row = 0; row < static_cast<int>(differences.size()); ++row) {
        const FieldDifference& d = differences[static_cast<std::size_t>(row)];
        TableDifferences->setItem(row, 0, Cell(FieldText(d.location.page)));
        TableDifferences->setItem(row, 1, Cell(ShownTab(d.location)));
        TableDifferences->setItem(row, 2, Cell(FieldText(d.location.label)));
        // For a credential only the fact that it differs is shown, in one cell across both value
        // columns; d.a and d.b must stay out of the table.
        if (d.credential) {
            TableDifferences->setItem(
                row, 3, Cell(QCoreApplication::translate(kSessionTextContext, kCredentialDiffers.data())));
            TableDifferences->setSpan(row, 3, 1, 2);
        } else {
            TableDifferences->setItem(row, 3, Cell(CellText(d.a)));
            TableDifferences->setItem(row, 4, Cell(CellText(d.b)));
        }
    }
    TableDifferences->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The order counts: the columns take the width of their contents, then are capped at 220
    // pixels, and the last one stretches over the space left.
    TableDifferences->resizeColumnsToContents();
    for (int column = 0; column < 5; ++column)
        TableDifferences->setColumnWidth(column, std::min(TableDifferences->columnWidth(column), 220));
    TableDifferences->horizontalHeader()->setStretchLastSection(true);
    TableDifferences->setVisible(!differences.empty());
    layout->addWidget(TableDifferences, 1);

    auto* buttons = new QHBoxLayout;
    ButtonTakeDevice = MakeButton(this, "ButtonTakeDevice", tr("采用设备的值"));
    ButtonTakeDevice->setToolTip(tr("页面显示设备中的配置，如同读取配置"));
    ButtonWriteDevice = MakeButton(this, "ButtonWriteDevice", tr("写入设备"));
    ButtonWriteDevice->setToolTip(tr("把页面的配置写入设备，如同写入配置"));
    ButtonCloseCompare = MakeButton(this, "ButtonCloseCompare", tr("关闭"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonTakeDevice);
    buttons->addWidget(ButtonWriteDevice);
    buttons->addWidget(ButtonCloseCompare);
    layout->addLayout(buttons);
    // With no differences only the summary and the close button remain.
    ButtonTakeDevice->setVisible(!differences.empty());
    ButtonWriteDevice->setVisible(!differences.empty());
    ButtonCloseCompare->setDefault(true);

    connect(ButtonTakeDevice, &QPushButton::clicked, this, [this] { done(TakeDevice); });
    connect(ButtonWriteDevice, &QPushButton::clicked, this, [this] { done(WriteDevice); });
    connect(ButtonCloseCompare, &QPushButton::clicked, this, &QDialog::reject);

    // The read's countdown still runs when the box opens; a write is taken once it is over.
    idle_ = new QTimer(this);
    idle_->setInterval(100);
    const auto follow = [this] { ButtonWriteDevice->setEnabled(BusyCountdown == 0); };
    connect(idle_, &QTimer::timeout, this, follow);
    // Called once at once, so that the button is right before the first 100 ms have passed.
    follow();
    idle_->start();

    // Tall enough for a dozen rows; more scroll.
    const int rows = static_cast<int>(std::min<std::size_t>(differences.size(), 12));
    // With rows 24 pixels high, 3 differences give a height of 140 + 72 = 212, and 12 or more give
    // 428.
    resize(differences.empty() ? QSize(320, 120)
                               : QSize(760, 140 + rows * TableDifferences->verticalHeader()->defaultSectionSize()));
}

DeviceCompare::DeviceCompare(WindowHost& host, DeviceSession& session)
    : QObject(host.Window()), host_(host), session_(session)
{
    recheck_ = new QTimer(this);
    // Single shot, because Silence starts it again each time it decides to go on waiting.
    recheck_->setSingleShot(true);
    recheck_->setInterval(500);
    connect(recheck_, &QTimer::timeout, this, [this] { Guarded([&] { Silence(); }); });
    connect(&session_, &DeviceSession::SendCountdownEnded, this, [this] { Guarded([&] { Silence(); }); });
    // Connected once, to the port object the host returns now, so the host has to keep that same
    // object for losses to be noticed.
    connect(&host_.Port(), &TYbCommDevice::PortLost, this, [this] { Stop(); });
}

void DeviceCompare::ButtonCompareDeviceClick()
{
    if (waiting_ || box_)
        return;
    if (GuardSend(session_.GuardBoxes(true)) != SendGuardResult::Proceed)
        return;
    waiting_ = true;
    sent_ = TYbCommDevice::Clock::now();
    // Set up before the command goes out, so that the answer finds the diversion in place.
    session_.DivertNextDocument(
        [this](const std::optional<std::string>& document) { Guarded([&] { DocumentArrived(document); }); });
    session_.SendCommand("config,readconfig\r\n");
}

// The read's countdown ran out: a document that is still arriving is waited for (it completes or
// is given up), and so are bytes that came a moment ago (a package not closed yet); otherwise the
// device did not answer.
void DeviceCompare::Silence()
{
    if (!waiting_ || session_.HoldingDocument())
        return;
    // A unit that chatters all the time gets half a minute.
    const auto now = TYbCommDevice::Clock::now();
    // All three conditions must hold for another look in 500 ms. If bytes keep coming, a check at
    // 29.8 s still waits and the next one, at about 30.3 s, gives up; a closed port ends the wait
    // at the first check.
    if (now - host_.Port().LastDataTime() < ReplyRouter::kDocumentQuiet && now - sent_ < kPatience &&
        host_.Port().Active()) {
        recheck_->start();
        return;
    }
    Stop();
    ErrorBox(tr(kSilentText));
}

// Also runs when a port is lost with no comparison under way. A box already open stays, since its
// document has been read.
void DeviceCompare::Stop()
{
    waiting_ = false;
    recheck_->stop();
    session_.CancelDivert();
}

void DeviceCompare::DocumentArrived(const std::optional<std::string>& document)
{
    waiting_ = false;
    recheck_->stop();
    if (!document)
        return;            // the box of an incomplete document has said it
    host_.CapturePages();  // the pages as they are, in the model
    // Copied after CapturePages, which brings Model up to date. The document is then read into the
    // second copy, so Model keeps the pages' values even if the parse throws halfway.
    const Configuration pages = Model;
    Configuration device = Model;
    try {
        ReadConfigDocument(*document, device);
    } catch (const ReadError& error) {
        ErrorBox(tr(kUnreadableText) + QLatin1Char('\n') + ReadFailureText(error));
        return;
    }
    box_ = new CompareBox(DiffConfigurations(pages, device), host_.Window());
    box_->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda keeps its own copy of the document: open() returns at once, and the reference
    // passed in may be gone when the user chooses.
    connect(box_, &QDialog::finished, this, [this, doc = *document](int choice) {
        // The box deletes itself once closed, so the pointer is dropped here. Doing it before
        // Chosen lets a new comparison start even if Chosen throws.
        box_ = nullptr;
        Guarded([&] { Chosen(choice, doc); });
    });
    box_->open();
}

// Any other result, such as closing the box, changes nothing.
void DeviceCompare::Chosen(int choice, const std::string& document)
{
    if (choice == CompareBox::TakeDevice) {
        // As a read that ran to its end: into the model, then every page.
        ReadConfigDocument(document);
        host_.ShowDocument();
    } else if (choice == CompareBox::WriteDevice) {
        session_.RequestWrite();
    }
}
