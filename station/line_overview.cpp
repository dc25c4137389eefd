/*
 * Shows a production line's figures in one window and keeps them current. Requests go through
 * RefreshNow, whether a timer, an edited field or a station's notice asks; Query turns the fields
 * into a time span, the source computes on its thread, and Answer shows the result or marks the
 * old figures as stale. One request is under way at a time, and again_ stands for those refused
 * meanwhile. Build has to run before SetRecords, which fills its widgets and saves their values.
 * ShowFigures keeps what it shows in shown_, and an export is written from that copy without
 * asking the records again.
 */
#include "station/line_overview.h"

#include "document/file_io.h"
#include "editor/settings_store.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/widgets/prompter.h"
#include "link/text_codec.h"
#include "provision/records.h"
#include "station/line_charts.h"
#include "station/line_figures_source.h"
#include "station/line_report.h"
#include "station/station_setup.h"
#include "station/station_texts.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr auto kRefresh = std::chrono::seconds(5);
const char* const kShiftsKey = "line/shifts";
const char* const kRecordsKey = "line/records";
const char* const kPeriodKey = "line/period";

// Idle leaves the switch and shares the grey at the end, which also serves a value outside the
// enum.
const char* TileColour(StationState state)
{
    switch (state) {
        case StationState::Working:
            return "#2e7d32";
        case StationState::Failing:
            return "#c62828";
        case StationState::Idle:
            break;
    }
    return "#757575";
}

// Rich text is set explicitly because ShowFigures puts a small caption and a large coloured number
// into the one label.
QLabel* Figure(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    return label;
}

}  // namespace

LineOverview::LineOverview(const RecordsLocation& where, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LineOverview"));
    setWindowTitle(Tr("生产看板"));
    Build();
    // This relies on Build: it writes to EditRecords, empties the tile grid and, through Remember,
    // saves the shifts and period that Build has just restored.
    SetRecords(where);
    connect(&timer_, &QTimer::timeout, this, &LineOverview::RefreshNow);
    soon_.setSingleShot(true);
    // The first notice starts this delay and later ones do not extend it: notices at 0, 100 and
    // 200 ms give one refresh at 250 ms, and a steady stream cannot put the refresh off for ever.
    soon_.setInterval(250);
    connect(&soon_, &QTimer::timeout, this, &LineOverview::RefreshNow);
    timer_.start(kRefresh);
    RefreshNow();
}

LineOverview::~LineOverview()
{
    timer_.stop();
    soon_.stop();
    // A field that loses its focus while the window goes asks nothing more.
    for (QWidget* w : std::initializer_list<QWidget*>{EditRecords, EditWorkOrder, EditShifts, EditFrom, EditUntil})
        w->disconnect(this);
    // An answer it still posts is queued for this window and is dropped with it, so Answer does
    // not run on a window half gone.
    source_.reset();  // waits for a refresh at hand
}

// Creates the widgets, restores the saved shifts and period, lays everything out and only then
// connects the signals, so that restoring the period does not count as a change by the user.
void LineOverview::Build()
{
    auto* top = new QHBoxLayout;
    EditRecords = new QLineEdit(this);
    EditRecords->setObjectName(QStringLiteral("EditRecords"));
    EditRecords->setToolTip(
        Tr("SQLite 记录文件，或 postgresql://用户@主机:端口/库（密码由 PGPASSWORD 或 .pgpass 给出）"));
    ComboPeriod = new QComboBox(this);
    ComboPeriod->setObjectName(QStringLiteral("ComboPeriod"));
    // The order has to match LinePeriod, because Query casts the index to it. The index is also
    // what the settings keep, so moving an entry changes the meaning of a saved period.
    ComboPeriod->addItems({Tr("本班次"), Tr("今天"), Tr("近7天"), Tr("自定义")});
    EditFrom = new QDateTimeEdit(QDateTime::currentDateTime().addDays(-1), this);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditUntil = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    EditUntil->setObjectName(QStringLiteral("EditUntil"));
    for (QDateTimeEdit* e : {EditFrom, EditUntil}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        e->setCalendarPopup(true);
    }
    EditWorkOrder = new QLineEdit(this);
    EditWorkOrder->setObjectName(QStringLiteral("EditWorkOrder"));
    EditWorkOrder->setPlaceholderText(Tr("全部工单"));
    EditShifts = new QLineEdit(this);
    EditShifts->setObjectName(QStringLiteral("EditShifts"));
    EditShifts->setToolTip(Tr("每班开始的时刻，例如 08:00,20:00 或 06:00,14:00,22:00"));
    ButtonExport = new QPushButton(Tr("导出报告…"), this);
    ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    top->addWidget(new QLabel(Tr("记录"), this));
    top->addWidget(EditRecords, 3);
    top->addWidget(new QLabel(Tr("时段"), this));
    top->addWidget(ComboPeriod);
    top->addWidget(EditFrom);
    top->addWidget(new QLabel(Tr("至"), this));
    top->addWidget(EditUntil);
    top->addWidget(new QLabel(Tr("工单"), this));
    top->addWidget(EditWorkOrder, 1);
    top->addWidget(new QLabel(Tr("班次"), this));
    top->addWidget(EditShifts, 1);
    top->addWidget(ButtonExport);

    QSettings* settings = SettingsStore();
    const QString shifts = settings ? settings->value(QLatin1String(kShiftsKey)).toString() : QString();
    // Saved text that ParseShifts refuses gives way to the default, so the window starts with
    // shifts it can use.
    EditShifts->setText(ParseShifts(ToUtf8(shifts)) ? shifts : FromUtf8(kDefaultShifts));
    const int period = settings ? settings->value(QLatin1String(kPeriodKey), 0).toInt() : 0;
    // The saved number may not fit the list: with four entries 0 to 3 are taken, and a 7 or a
    // negative number becomes 0.
    ComboPeriod->setCurrentIndex(period >= 0 && period < ComboPeriod->count() ? period : 0);

    auto* figures = new QHBoxLayout;
    LabelDone = Figure(this, "LabelDone");
    LabelFailed = Figure(this, "LabelFailed");
    LabelPerHour = Figure(this, "LabelPerHour");
    LabelYield = Figure(this, "LabelYield");
    for (QLabel* l : {LabelDone, LabelFailed, LabelPerHour, LabelYield}) {
        figures->addWidget(l, 1);
        // Widgets in scaled_ get their font from ScaleFonts; the input fields are left out and
        // keep their size in full screen.
        scaled_.push_back(l);
    }

    tileArea_ = new QWidget;
    tileArea_->setObjectName(QStringLiteral("StationTiles"));
    tileGrid_ = new QGridLayout(tileArea_);
    auto* tileScroll = new QScrollArea(this);
    tileScroll->setWidgetResizable(true);
    tileScroll->setFrameShape(QFrame::NoFrame);
    tileScroll->setWidget(tileArea_);

    const auto group = [this](const QString& title, QWidget* inside) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        l->addWidget(inside);
        return box;
    };
    ChartHourly = new BarChart(ChartKind::Columns, QColor(0x2e, 0x7d, 0x32), this);
    ChartHourly->setObjectName(QStringLiteral("ChartHourly"));
    ChartStages = new BarChart(ChartKind::Rows, QColor(0xc6, 0x28, 0x28), this);
    ChartStages->setObjectName(QStringLiteral("ChartStages"));
    ChartReasons = new BarChart(ChartKind::Rows, QColor(0xe6, 0x51, 0x00), this);
    ChartReasons->setObjectName(QStringLiteral("ChartReasons"));
    scaled_.insert(scaled_.end(), {ChartHourly, ChartStages, ChartReasons});
    auto* failures = new QHBoxLayout;
    failures->addWidget(group(Tr("失败按工序"), ChartStages), 1);
    failures->addWidget(group(Tr("失败原因（前十）"), ChartReasons), 2);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(figures);
    layout->addWidget(group(Tr("各工位"), tileScroll), 2);
    layout->addWidget(group(Tr("每小时完成（近24小时）"), ChartHourly), 2);
    layout->addLayout(failures, 2);
    layout->addWidget(LabelStatus);

    // The two date fields can be edited only while the custom period is chosen. It is called once
    // by hand below, since the index was restored before the signal was connected.
    const auto custom = [this] {
        const bool own = ComboPeriod->currentIndex() == int(LinePeriod::Custom);
        EditFrom->setEnabled(own);
        EditUntil->setEnabled(own);
    };
    custom();
    connect(ComboPeriod, &QComboBox::currentIndexChanged, this, [this, custom] {
        custom();
        Remember();
        RefreshNow();
    });
    for (QDateTimeEdit* e : {EditFrom, EditUntil})
        connect(e, &QDateTimeEdit::editingFinished, this, &LineOverview::RefreshNow);
    connect(EditWorkOrder, &QLineEdit::editingFinished, this, &LineOverview::RefreshNow);
    connect(EditShifts, &QLineEdit::editingFinished, this, [this] {
        // Refused text stays in the field for correction and is not saved. Until it is corrected,
        // Shifts falls back on the default, so refreshes by the timer go on.
        if (!ParseShifts(ToUtf8(EditShifts->text())))
            return ErrorBox(Tr("班次请写每班开始的时刻，例如 08:00,20:00。"));
        // The text is written back from the parsed shifts, so the field shows what was understood
        // and matches what Remember saves.
        EditShifts->setText(FromUtf8(ShiftsText(Shifts())));
        Remember();
        RefreshNow();
    });
    connect(EditRecords, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses its focus. Without this test,
        // tabbing through it would end the source and build another from the shown text, which has
        // no password in it.
        if (EditRecords->text().trimmed() == shownRecords_)
            return;
        std::string error;
        const auto where = ParseRecordsLocation(ToUtf8(EditRecords->text().trimmed()), error);
        if (!where)
            return ErrorBox(ChineseText(error));
        // Reached only with a location that parsed; after an error the old source goes on and the
        // typed text stays in the field.
        SetRecords(*where);
        RefreshNow();
    });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { Guarded([this] { Export(); }); });

    auto* fullScreen = new QAction(Tr("全屏"), this);
    fullScreen->setObjectName(QStringLiteral("ActionFullScreen"));
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    fullScreen->setShortcutContext(Qt::WindowShortcut);
    // The action sits in no menu or toolbar; adding it to the window is what makes its shortcut
    // work.
    addAction(fullScreen);
    connect(fullScreen, &QAction::triggered, this, [this] { isFullScreen() ? showNormal() : showFullScreen(); });
    ScaleFonts();
    // On a screen smaller than 1200 by 800 the window starts no larger than the space available.
    resize(QSize(1200, 800).boundedTo(screen()->availableSize()));
}

// Replaces the source and clears what belongs to the old records' stations. It does not ask for
// figures itself, so callers follow it with RefreshNow.
void LineOverview::SetRecords(const RecordsLocation& where)
{
    // Ended before the new one is made, so that two workers do not run side by side. The call
    // blocks until a refresh in progress is through.
    source_.reset();
    source_ = std::make_unique<LineFiguresSource>(where);
    // A station's NOTIFY brings the figures at once (a burst of them, once).
    source_->WatchChanges(this, [this] {
        if (!soon_.isActive())
            soon_.start();
    });
    // Never the password: a URL is shown and remembered without it.
    shownRecords_ = where.postgres ? FromUtf8(where.Display()) : QDir::toNativeSeparators(FromUtf8(where.path));
    EditRecords->setText(shownRecords_);
    // The tiles leave scaled_ before they are deleted below; otherwise the next ScaleFonts would
    // set a font on a deleted label.
    for (const auto& [name, tile] : tiles_)
        scaled_.erase(std::remove(scaled_.begin(), scaled_.end(), tile), scaled_.end());
    tiles_.clear();
    // takeAt hands over the layout item but leaves its widget alive, so both are deleted here.
    // Taking index 0 each time empties the grid, as the rest move up.
    while (QLayoutItem* item = tileGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Remember();
}

void LineOverview::SetRefreshInterval(std::chrono::milliseconds interval) { timer_.start(interval); }

// Saves the shifts, the period and the records' location together. The work order and the custom
// dates are not kept. Without a source there is no location to save, so nothing is written.
void LineOverview::Remember() const
{
    QSettings* settings = SettingsStore();
    if (!settings || !source_)
        return;
    settings->setValue(QLatin1String(kShiftsKey), FromUtf8(ShiftsText(Shifts())));
    settings->setValue(QLatin1String(kPeriodKey), ComboPeriod->currentIndex());
    const RecordsLocation& where = source_->Where();
    // A file is saved with its absolute path, so that a later start from another working directory
    // finds the same one.
    settings->setValue(QLatin1String(kRecordsKey),
                       where.postgres ? FromUtf8(where.Display()) : QFileInfo(FromUtf8(where.path)).absoluteFilePath());
}

ShiftStarts LineOverview::Shifts() const
{
    // value_or takes its argument ready made, so the default is parsed on every call, even when
    // the field is good. kDefaultShifts must therefore stay text that ParseShifts accepts.
    return ParseShifts(ToUtf8(EditShifts->text())).value_or(*ParseShifts(kDefaultShifts));
}

FiguresQuery LineOverview::Query() const
{
    // The clock is read once, so the end of the span and q.now cannot fall on different sides of
    // an hour or a shift change.
    const QDateTime now = QDateTime::currentDateTime();
    const auto [from, until] =
        PeriodSpan(LinePeriod(ComboPeriod->currentIndex()), Shifts(), now, EditFrom->dateTime(), EditUntil->dateTime());
    FiguresQuery q;
    q.since = RecordTime(from);
    q.until = RecordTime(until);
    q.now = RecordTime(now);
    const QString order = EditWorkOrder->text().trimmed();
    // A blank field leaves workOrder unset, which stands for all work orders; SpanText reads it
    // the same way.
    if (!order.isEmpty())
        q.workOrder = ToUtf8(order);
    return q;
}

// Asks the source for figures with the fields as they are now. If it is still busy, again_ is set
// instead; several refused calls set the same flag, so they lead to one more refresh, which reads
// the fields afresh.
void LineOverview::RefreshNow()
{
    if (!source_)
        return;
    FiguresQuery q = Query();
    // The fields may change while the worker computes, so a copy of the query travels with the
    // request and is stored in asked_ when its answer comes.
    const FiguresQuery asked = q;
    if (!source_->Refresh(std::move(q), this,
                          [this, asked](std::optional<LineFigures> figures, const std::string& error) {
                              asked_ = asked;
                              Answer(figures, error);
                          }))
        again_ = true;
}

// Runs on the window's thread for each answer, good or bad. Only a good one replaces shown_; after
// a failure the timer goes on as before and serves as the retry.
void LineOverview::Answer(const std::optional<LineFigures>& figures, const std::string& error)
{
    ++answered_;
    failing_ = !figures;
    if (figures) {
        ShowFigures(*figures);
        LabelStatus->setStyleSheet(QString());
        LabelStatus->setText(Tr("记录：%1　更新于 %2")
                                 .arg(FromUtf8(source_->Where().Display()),
                                      QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
    } else {
        // The figures shown stay, marked as old, until the records answer again.
        LabelStatus->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold"));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timer_.intervalAsDuration()).count();
        // An empty hourlyFrom in shown_ is taken to mean that nothing has been read yet, and the
        // remark about old figures is then left out.
        LabelStatus->setText(Tr("记录读不出，每 %1 秒再试%2：%3")
                                 .arg(seconds)
                                 .arg(shown_.hourlyFrom.empty() ? QString() : Tr("（显示的是上次读到的数字）"))
                                 .arg(ChineseText(error)));
    }
    if (again_) {
        // Reset before the call, because RefreshNow may set it again.
        again_ = false;
        RefreshNow();
    }
}

void LineOverview::ShowFigures(const LineFigures& f)
{
    shown_ = f;
    const auto big = [](const QString& caption, const QString& value, const char* colour) {
        // arg with three strings fills all the places in one pass, by number and not by position,
        // which is why %3 may stand before %2.
        return QStringLiteral(
                   "<div style='font-size:small'>%1</div><div style='color:%3; font-weight:bold; "
                   "font-size:xx-large'>%2</div>")
            .arg(caption, value, QLatin1String(colour));
    };
    LabelDone->setText(big(Tr("完成"), QString::number(f.done), "#2e7d32"));
    LabelFailed->setText(big(Tr("失败"), QString::number(f.failed), "#c62828"));
    LabelPerHour->setText(big(Tr("近一小时（台）"), QString::number(f.lastHour), "#1565c0"));
    LabelYield->setText(big(Tr("直通率"), YieldText(f), "#1565c0"));
    LabelYield->setToolTip(
        Tr("首次尝试即完成的设备 %1 台 / 本时段首次尝试的设备 %2 台").arg(f.firstPassDone).arg(f.firstUnits));
    ChartHourly->SetBars(HourlyBars(f));
    ChartStages->SetBars(FailureBars(f.byStage, true));
    ChartReasons->SetBars(FailureBars(f.byReason, false));
    ShowTiles(f.stations);
}

// Updates one tile per station and makes those that are new. Tiles are removed only in SetRecords,
// so a station keeps its place from one refresh to the next.
void LineOverview::ShowTiles(const std::vector<StationFigures>& stations)
{
    for (const StationFigures& s : stations) {
        // A reference into the map: an unknown station gets a null entry here, and assigning the
        // new label below fills that entry.
        QLabel*& tile = tiles_[s.station];
        if (!tile) {
            tile = new QLabel(tileArea_);
            tile->setObjectName(QStringLiteral("StationTile"));
            tile->setProperty("station", FromUtf8(s.station));
            tile->setTextFormat(Qt::RichText);
            tile->setAlignment(Qt::AlignCenter);
            tile->setMinimumWidth(180);
            // The map already counts the new entry, hence the minus one. Tiles fill rows of five
            // in order of arrival: for the seventh i is 6, which is row 1, column 1.
            const int i = int(tiles_.size()) - 1;
            tileGrid_->addWidget(tile, i / 5, i % 5);
            scaled_.push_back(tile);
        }
        tile->setProperty("state", QLatin1String(StationStateName(s.state)));
        tile->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 6px; padding: 6px }")
                                .arg(QLatin1String(TileColour(s.state))));
        // The label reads HTML, so names and numbers from the records are escaped. Each arg call
        // fills the lowest places left: %1 and %2, then %3, then %4 and %5, so the calls must keep
        // this order.
        tile->setText(QStringLiteral("<b style='font-size:large'>%1</b><br>%2　%3 台<br>%4 %5")
                          .arg(FromUtf8(s.station).toHtmlEscaped(), StationStateText(s.state))
                          .arg(s.units)
                          .arg(FromUtf8(s.lastImei).toHtmlEscaped(),
                               LocalRecordTime(s.lastAt, QStringLiteral("HH:mm:ss"), Tr("—"))));
    }
    // Tiles made above still have the ordinary font; in full screen they need the larger one too.
    ScaleFonts();
}

void LineOverview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Catches every way in or out of full screen, the window manager's as well as F11.
    if (event->type() == QEvent::WindowStateChange)
        ScaleFonts();
}

void LineOverview::ScaleFonts()
{
    // Full screen on the line: read from three metres.
    const qreal factor = isFullScreen() ? 2.0 : 1.0;
    // Starts from the window's own font, which is never scaled itself, so repeated calls do not
    // add up: 9 points become 18 in full screen and 9 again afterwards.
    QFont base = font();
    base.setPointSizeF(base.pointSizeF() * factor);
    for (QWidget* w : scaled_)
        w->setFont(base);
}

QString LineOverview::SpanText() const
{
    // The query holds its times in UTC, as the records do; the heading gives them in local time.
    const auto local = [](const std::string& utc) { return LocalRecordTime(utc); };
    QString text = Tr("时间：%1 至 %2（%3）").arg(local(asked_.since), local(asked_.until), ComboPeriod->currentText());
    text += Tr("　工单：") + (asked_.workOrder ? FromUtf8(*asked_.workOrder) : Tr("全部"));
    return text;
}

LineReport LineOverview::Report() const
{
    LineReport report;
    report.title = Tr("生产看板报告");
    report.heading << Tr("记录：") + FromUtf8(source_ ? source_->Where().Display() : std::string()) << SpanText()
                   << Tr("生成于 ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    report.figures = shown_;
    return report;
}

// Writes the figures last shown as PDF or CSV. The dialog is made on first use and kept, so a
// later export opens the same one.
void LineOverview::Export()
{
    if (!ExportDialog) {
        ExportDialog = MakeFileDialog(this, "ExportDialog", Tr("导出报告"), Tr("PDF 报告 (*.pdf);;CSV 文件 (*.csv)"),
                                      QFileDialog::AcceptSave, QStringLiteral("pdf"));
        ExportDialog->selectFile(QStringLiteral("kx9-line-report.pdf"));
    }
    const QString file = RunFileDialog(*ExportDialog);
    if (file.isEmpty())
        return;
    const std::filesystem::path path = ToFilePath(file);
    // The file's ending decides the format, not the filter chosen in the dialog: "a.CSV" gives a
    // CSV, anything else a PDF.
    const bool csv = file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    // A read-only file is asked about when the CSV is saved.
    if (const std::string problem = ExportTargetProblem(path, {"报告", csv}); !problem.empty())
        return ErrorBox(FromUtf8(problem));
    // Taken after the file is chosen, so figures that arrived in the meantime are included.
    const LineReport report = Report();
    if (csv) {
        // The byte order mark lets spreadsheet programs recognise the Chinese text as UTF-8.
        if (!SaveChosenFile(file, std::string(kUtf8ByteOrderMark) + LineReportCsv(report), "报告"))
            return;
    } else {
        QString error;
        if (!WriteLineReportPdf(report, file, error))
            return ErrorBox(Tr("报告未导出：") + error);
    }
    Prompt().Show(Tr("提示"), Tr("报告已导出到“%1”。").arg(QDir::toNativeSeparators(file)), Prompter::Information,
                  false);
}

// Saved text that is missing or no longer parses leads to the default file, and the parse error is
// dropped, so the overview can open in either case.
RecordsLocation RememberedLineRecords()
{
    QSettings* settings = SettingsStore();
    const QString text = settings ? settings->value(QLatin1String(kRecordsKey)).toString() : QString();
    std::string error;
    if (!text.isEmpty())
        if (const auto where = ParseRecordsLocation(ToUtf8(text), error))
            return *where;
    RecordsLocation where;
    where.path = ToUtf8(DefaultRecordsFile());
    return where;
}

LineOverview* ShowLineOverview(const std::optional<RecordsLocation>& where)
{
    // The window deletes itself on closing and QPointer then turns null, so the next call builds a
    // new one. An open window keeps its records unless where names others.
    static QPointer<LineOverview> window;
    if (!window) {
        window = new LineOverview(where ? *where : RememberedLineRecords());
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else if (where) {
        window->SetRecords(*where);
        window->RefreshNow();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
