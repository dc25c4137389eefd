// The window frame: banner, contact box, busy label, PC port bar, the page control with the
// basic and device-port pages, the command and traffic groups, the menu, timers and About.
#include "editor/main_window.h"

#include "editor/widgets/contact_link.h"
#include "editor/widgets/edit_list.h"
#include "editor/widgets/menu_keys.h"
#include "editor/pages/field_labels.h"
#include "editor/pages/layout_kit.h"
#include "editor/pages/page_focus.h"
#include "editor/pages/page_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/session/status_bar.h"
#include "editor/widgets/tab_control.h"
#include "link/link_state.h"
#include "link/port_params.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function of its own, so it has to be expanded outside any namespace.
// That is why this helper stands at file level, ahead of the unnamed namespace.
static void InitEditorResources() { Q_INIT_RESOURCE(editor); }

// Set early in the constructor and cleared by the destructor, so it is null before the first
// window exists and after the last owner is gone.
TMainForm* MainForm = nullptr;

namespace {

// Both baud lists start on 9600.
constexpr int kInitialBaud = 3;

// The client area, 1068 x 635, where the screen has room: the pages 597 wide, the right column
// (port bar, command group, terminal) 457, the narrowest it can be.
constexpr QSize kClientSize(1068, 635);
// The two widths account for the whole client width: 597 + 6 spacing + 457 + 4 + 4 outer margins =
// 1068. They also serve as the stretch factors of the bottom row, so a change to one moves the
// split as well.
constexpr int kPagesWidth = 597;
constexpr int kRightColumnWidth = 457;
// Below this the client area scrolls as a whole.
constexpr QSize kPagesMinimum(300, 240);

// The macro only marks the text for translation and leaves it untranslated here. The lookup
// happens in tr() when the box is filled, and it finds the entry because the context named here is
// the window's class.
const char* const kContactText = QT_TRANSLATE_NOOP("TMainForm",
                                                   "Qelvar 技术支持\n"
                                                   "电话：400-000-0000\n"
                                                   "https://www.example.com\n"
                                                   "www.example.com/kx9\n"
                                                   "support@example.com");

const char* const kOwnershipNotice =
    QT_TRANSLATE_NOOP("TMainForm", "本软件版权归 Qelvar 科技所有，未经许可不得复制或传播。");

QLabel* MakeBannerPicture(QWidget* parent, const char* name, const QString& resource)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(QPixmap(resource));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Narrower windows cut the picture at the right instead of growing the window.
    picture->setMinimumSize(1, 117);
    // The same 878 limits the banner widget that holds both pictures, so change the two together.
    picture->setMaximumSize(878, 117);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return picture;
}

// Edits take Ctrl+A for "select all" before shortcuts get it. Keeping that request from the
// focused widget of the window lets the shortcut reach MenuAbout.
class AboutShortcutKeeper : public QObject {
public:
    // Being a child of the window, the keeper is deleted with it, and Qt then drops the filter
    // from the application. window_ is therefore not used after the window has gone.
    explicit AboutShortcutKeeper(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees events of all widgets, so other types
        // leave at once. The cast to QKeyEvent below is valid only behind this test.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Returning true ends delivery before the edit can accept the request; an accepted
        // ShortcutOverride would make Ctrl+A ordinary input to the edit. The comparison is exact,
        // so Ctrl+Shift+A passes through. A dialog is a window of its own, so Ctrl+A still selects
        // all in its edits.
        return key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_A) && widget &&
               widget->window() == window_;
    }

private:
    QWidget* window_;
};

}  // namespace

// The order matters: the controls first, then the port device and its session, then the timers,
// and only then the wiring that needs them all. State is filled in last, when whatever displays it
// exists.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    // Has to come before BuildFrame, which loads the banner pictures from ":/editor/". An
    // unregistered resource would give empty pixmaps.
    InitEditorResources();
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MainWindowCaption());
    setFont(ControlFont());
    urlOpener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    // Creates the controls that the rest of the constructor uses. YbCommDevice1 and the three
    // timers are still null while it runs, so page builders must not touch them.
    BuildFrame();
    new PageFocusKeeper(pgc1);
    EnableMenuKeys(*this);
    // Ctrl+A is the About shortcut everywhere in the window, edits included.
    qApp->installEventFilter(new AboutShortcutKeeper(this));

    YbCommDevice1 = new TYbCommDevice(this);
    YbCommDevice1->setObjectName(QStringLiteral("YbCommDevice1"));
    YbCommDevice1->SetPortParams(QStringLiteral("COM2,115200,N,8,1"));
    BuildDeviceSession();

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(100);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);

    // The timers and YbCommDevice1 have to exist by now, as their signals are connected here
    // together with those of the frame's controls.
    ConnectHandlers();
    BuildTechnicianTools();

    // The contact text goes in after link drawing is set up, as the addresses become links.
    new ContactLinkHighlighter(RichEdit1->document());
    RichEdit1->setPlainText(tr(kContactText));

    // Timeouts are delivered by the event loop, so starting the timers here does not run a handler
    // in the middle of the remaining setup.
    tmr1->start();
    Timer1->start();
    Timer2->start();

    FormCreate();
    RestorePortChoice();
    // Fills the status bar at once instead of leaving it until the first tick of tmr1.
    statusLine_->Refresh(*YbCommDevice1, *deviceSession);
    FitToScreen();
}

TMainForm::~TMainForm()
{
    // If another window has been created since, the global already points to that one and must
    // stay. The status line, a member, is destroyed before the base class deletes the child
    // widgets, so its labels still exist at that moment.
    if (MainForm == this)
        MainForm = nullptr;
}

// An empty opener is allowed: a click on an address then opens nothing.
void TMainForm::SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

void TMainForm::SetStationOpener(std::function<void()> opener) { stationOpener_ = std::move(opener); }

// The window's own size where the screen has room for it and its frame, else the screen's
// available area; placed wholly on it.
void TMainForm::FitToScreen()
{
    // Without any screen there is nothing to fit to, and the window keeps the size it has.
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on)
        return;
    const QRect available = on->availableGeometry();
    // Before the window is shown the system has not said how wide its frame is.
    const QMargins frame =
        isVisible()
            ? QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom())
            : QMargins(8, 32, 8, 8);
    // resize() counts the menu bar and the status bar but not the frame, so their heights are
    // added to the client area. With bars of 22 and 24 the wanted size is 1068 x 681.
    const QSize wanted(kClientSize.width(),
                       kClientSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // An available area of 1366 x 728 with the assumed margins 8, 32, 8, 8 leaves room for 1350 x
    // 688, so a wanted 1068 x 681 fits unchanged.
    const QSize room = available.size().shrunkBy(frame);
    // The smallest size the layout asks for is itself cut to the room, so a large minimum cannot
    // push the window past the screen.
    QSize size = wanted.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room));
    resize(size);
    // Shown, the bars take what the layout gives them: the client area gets its own size.
    if (isVisible()) {
        // Adds what the central widget lacks after the first resize, or takes off what it has too
        // much. If it got 1068 x 630, the window grows by 5 in height, still limited to the room.
        size = (size + kClientSize - centralWidget()->size()).boundedTo(room);
        resize(size);
    }
    // From here on the rectangle includes the frame, because it is the whole window that has to
    // lie on the screen. A position that already fits is left alone.
    QRect placed(frameGeometry().topLeft(), size.grownBy(frame));
    if (!available.contains(placed)) {
        placed.moveCenter(available.center());
        // Centring alone could put a window that is too large above or left of the area, so the
        // top left corner is held inside and the title bar stays in reach. In the example, 1084 x
        // 721 with its frame is centred at (141, 3) and needs no correction.
        placed.moveTopLeft(QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top())));
        // move() places the frame's corner, not the client area's, which matches the framed
        // rectangle.
        move(placed.topLeft());
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once shown, the frame and the bars are known: fitted again with what they really take.
    if (!fitted_) {
        // Set before the fit is queued, so hiding and showing the window again does not undo a
        // size the user has chosen.
        fitted_ = true;
        // Runs from the event loop after the show has been handled. With the window as context the
        // call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!isMaximized() && !isFullScreen())
                FitToScreen();
        });
    }
}

void TMainForm::FormCreate() { ResetChannels(); }

void TMainForm::BuildFrame()
{
    MenuAbout = new QAction(tr("关于"), this);
    MenuAbout->setObjectName(QStringLiteral("MenuAbout"));
    MenuAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Active while the window has the focus in any of its controls, provided AboutShortcutKeeper
    // withholds the key from the edits.
    MenuAbout->setShortcutContext(Qt::WindowShortcut);
    menuBar()->addAction(MenuAbout);
    MenuProduction = menuBar()->addMenu(tr("生产"));
    MenuProduction->setObjectName(QStringLiteral("MenuProduction"));
    MenuStation = MenuProduction->addAction(tr("批量配置站…"));
    MenuStation->setObjectName(QStringLiteral("MenuStation"));

    // The client area scrolls as a whole only on a screen too small for even the pages' and the
    // terminal's smallest sizes; before that the pages scroll, each on its own.
    auto* client = new QScrollArea(this);
    client->setObjectName(QStringLiteral("ClientScroll"));
    client->setFrameShape(QFrame::NoFrame);
    // The content then follows the size of the scroll area and stops at its own minimum, where
    // scroll bars appear. Without this it would not grow with the window.
    client->setWidgetResizable(true);
    client->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget() takes ownership of it.
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("ClientArea"));
    client->setWidget(central);
    // centralWidget() is therefore the scroll area. FitToScreen compares its size with
    // kClientSize, and having no frame it gives its full size to the content.
    setCentralWidget(client);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);

    // Top strip: banner at the left, contact box and busy label at the right.
    auto* top = new QHBoxLayout;
    top->setSpacing(5);
    auto* banner = new QWidget(central);
    banner->setObjectName(QStringLiteral("Banner"));
    auto* bannerLayout = new QGridLayout(banner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    Image1 = MakeBannerPicture(banner, "Image1", QStringLiteral(":/editor/banner1.png"));
    Image2 = MakeBannerPicture(banner, "Image2", QStringLiteral(":/editor/banner2.png"));
    bannerLayout->addWidget(Image1, 0, 0);  // both in the same place
    bannerLayout->addWidget(Image2, 0, 0);
    // The two pictures must start in opposite states: Timer1Timer flips each on its own, and only
    // this difference keeps exactly one of them showing.
    Image2->hide();
    banner->setMaximumWidth(878);
    banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(banner, 1);

    auto* contactColumn = new QVBoxLayout;
    contactColumn->setSpacing(0);
    RichEdit1 = new QTextEdit(central);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFixedSize(177, 92);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same font can be listed under its English or its Chinese family name depending on the
    // system, so the name that is really present is looked up first.
    const QString songti = QFontDatabase::families().contains(QStringLiteral("SimSun")) ? QStringLiteral("SimSun")
                                                                                        : QStringLiteral("宋体");
    RichEdit1->setFont(LayoutFont(songti, 9));
    // A text edit receives its mouse events on the viewport, so a filter on RichEdit1 itself would
    // miss the clicks.
    RichEdit1->viewport()->installEventFilter(this);
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear on mere hovering.
    RichEdit1->viewport()->setMouseTracking(true);
    contactColumn->addWidget(RichEdit1);

    LabelReaet = new QLabel(central);
    LabelReaet->setObjectName(QStringLiteral("LabelReaet"));
    LabelReaet->setFixedSize(169, 25);
    QFont busyFont = LayoutFont(font().family(), 12);
    busyFont.setBold(true);
    LabelReaet->setFont(busyFont);
    QPalette busyPalette = LabelReaet->palette();
    busyPalette.setColor(QPalette::WindowText, Qt::red);
    LabelReaet->setPalette(busyPalette);
    // Keeps its place when hidden, so the port bar does not jump while the countdown runs.
    QSizePolicy keep = LabelReaet->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    LabelReaet->setSizePolicy(keep);
    LabelReaet->hide();
    contactColumn->addWidget(LabelReaet);
    top->addLayout(contactColumn);
    outer->addLayout(top);

    // Below: the pages at the left, the right column beside them.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    pgc1 = new QTabWidget(central);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    // 597 x 513 at the window's own size; less on a small screen, where the pages scroll.
    pgc1->setMinimumSize(kPagesMinimum);
    // With both directions ignored, the size hints of the pages do not count. The stretch factors
    // set the width, and a page with large contents cannot widen the window.
    pgc1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ts1 = MakePanel(pgc1, "ts1");
    ts2 = MakePanel(pgc1, "ts2");
    ts3 = MakePanel(pgc1, "ts3");
    ts4 = MakePanel(pgc1, "ts4");
    TabSheet1 = MakePanel(pgc1, "TabSheet1");
    pgc1->addTab(ts1, PageCaptionOf(Page::Basic));
    pgc1->addTab(ts2, PageCaptionOf(Page::Ports));
    pgc1->addTab(ts3, PageCaptionOf(Page::Channels));
    pgc1->addTab(ts4, PageCaptionOf(Page::Flows));
    pgc1->addTab(TabSheet1, PageCaptionOf(Page::Tasks));
    auto* basicFill = new QVBoxLayout(ts1);
    basicFill->setContentsMargins(0, 0, 0, 0);
    QWidget* basic = ScrollingContent(ts1);
    // ScrollingContent hands back the inner widget. Its parent is the viewport and the next parent
    // the scroll area, which is what the page's layout has to hold.
    basicFill->addWidget(basic->parentWidget()->parentWidget());
    BuildBasicPage(basic);
    BuildPortPage(ts2);
    BuildChannelPage(ts3);
    BuildFlowPage(ts4);
    BuildTaskPage(TabSheet1);
    pgc1->setCurrentWidget(ts2);
    // Shared in the proportion of the window's own size, 597 to 457.
    bottom->addWidget(pgc1, kPagesWidth);
    // Both sides ignore their width hints, so they share the row 597 to 457. A client width of 968
    // leaves 954 after margins and spacing; the column keeps its minimum of 457 and the pages get
    // 497.
    bottom->addWidget(BuildRightColumn(), kRightColumnWidth);
    outer->addLayout(bottom, 1);

    statusLine_ = std::make_unique<TStatusLine>(statusBar());
    // These three pointers are borrowed from the status line and are usable only while statusLine_
    // lives.
    StatusPort = statusLine_->Port();
    StatusTraffic = statusLine_->Traffic();
    StatusReadBack = statusLine_->ReadBack();
}

QWidget* TMainForm::BuildRightColumn()
{
    // Takes the parent of pgc1, the client area, so the page control has to be created before this
    // is called.
    auto* column = new QWidget(pgc1->parentWidget());
    column->setObjectName(QStringLiteral("RightColumn"));
    column->setMinimumWidth(kRightColumnWidth);
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // PC port bar, two rows; the open button spans both.
    auto* portBar = new QWidget(column);
    portBar->setObjectName(QStringLiteral("PortBar"));
    auto* bar = new QGridLayout(portBar);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setHorizontalSpacing(3);
    bar->setVerticalSpacing(3);
    // Starts with no entries and no selection; the ports are filled in later by the port bar code.
    ComboBoxPort = MakeList(portBar, "ComboBoxPort", {}, -1);
    ButtonOpen = MakeButton(portBar, "ButtonOpen", tr("打开串口"));
    // A push button normally keeps a fixed height. Expanding lets it fill both rows of the bar
    // that it spans.
    ButtonOpen->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ButtonOpen->setMinimumWidth(64);
    // The last argument is an index into the rate list and not a rate, so reordering the list
    // changes the initial choice. The lists below work likewise: index 1 of "7", "8" selects 8.
    ComboBoxBaud = MakeList(portBar, "ComboBoxBaud", ItemsOf(kBaudRates), kInitialBaud);
    ComboBoxData = MakeList(portBar, "ComboBoxData", {"7", "8"}, 1);
    ComboBoxCheck = MakeList(portBar, "ComboBoxCheck", ItemsOf(kPcParityNames), 0);
    ComboBoxStop = MakeList(portBar, "ComboBoxStop", {"1", "2"}, 0);
    // Narrow lists, so that the second row fits the column at the default size.
    for (auto [list, width] :
         {std::pair{ComboBoxBaud, 66}, {ComboBoxData, 36}, {ComboBoxCheck, 58}, {ComboBoxStop, 36}}) {
        list->setMinimumWidth(width);
        list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        list->setMinimumContentsLength(1);
    }
    bar->addWidget(new QLabel(tr("PC端串口设置："), portBar), 0, 0, 1, 2);
    bar->addWidget(ComboBoxPort, 0, 2, 1, 4);
    bar->addWidget(ButtonOpen, 0, 6, 2, 1);
    bar->addWidget(new QLabel(tr("波特率"), portBar), 1, 0);
    bar->addWidget(ComboBoxBaud, 1, 1);
    bar->addWidget(new QLabel(tr("数据位|校验位|停止位"), portBar), 1, 2);
    bar->addWidget(ComboBoxData, 1, 3);
    bar->addWidget(ComboBoxCheck, 1, 4);
    bar->addWidget(ComboBoxStop, 1, 5);
    layout->addWidget(portBar);

    // Command group: three rows of four equal buttons.
    grp1 = new QGroupBox(column);
    grp1->setObjectName(QStringLiteral("grp1"));
    auto* commands = new QGridLayout(grp1);
    commands->setContentsMargins(8, 6, 8, 6);
    commands->setSpacing(6);
    struct CommandButton {
        // A pointer to member lets one loop create the button and store it in the window's
        // matching field. A new command needs one row in the table, its field and its own
        // connection in ConnectHandlers.
        QPushButton* TMainForm::*member;
        const char* name;
        const char* caption;
    };
    static constexpr CommandButton kCommands[] = {
        {&TMainForm::ButtonAqImei, "ButtonAqImei", QT_TR_NOOP("查询IMEI号")},
        {&TMainForm::ButtonWriteConfig, "ButtonWriteConfig", QT_TR_NOOP("写入配置")},
        {&TMainForm::ButtonReadConfig, "ButtonReadConfig", QT_TR_NOOP("读取配置")},
        {&TMainForm::ButtonReset, "ButtonReset", QT_TR_NOOP("恢复出厂设置")},
        {&TMainForm::ButtonReadStrong, "ButtonReadStrong", QT_TR_NOOP("查询信号强度")},
        {&TMainForm::ButtonReadVer, "ButtonReadVer", QT_TR_NOOP("查询固件版本")},
        {&TMainForm::ButtonReadICCID, "ButtonReadICCID", QT_TR_NOOP("查询ICCID号")},
        {&TMainForm::ButtonReadProjname, "ButtonReadProjname", QT_TR_NOOP("查询项目名称")},
        {&TMainForm::ButtonReadPosition, "ButtonReadPosition", QT_TR_NOOP("查询基站定位")},
        {&TMainForm::ButtonReadVoltage, "ButtonReadVoltage", QT_TR_NOOP("查询VBATT电压")},
        {&TMainForm::ButtonExport, "ButtonExport", QT_TR_NOOP("导出配置参数")},
        {&TMainForm::ButtonImport, "ButtonImport", QT_TR_NOOP("导入配置参数")},
    };
    int i = 0;
    for (const CommandButton& c : kCommands) {
        // The captions in the table are only marked for translation; this is where they are
        // translated.
        QPushButton* button = MakeButton(grp1, c.name, tr(c.caption));
        button->setFixedSize(105, 25);
        this->*c.member = button;
        // Table order decides the place, four to a row: ButtonReadICCID has index 6 and goes to
        // row 1, column 2. Twelve entries fill rows 0 to 2, and a thirteenth would land in row 3,
        // which the check box below occupies across all four columns.
        commands->addWidget(button, i / 4, i % 4);
        ++i;
    }
    CheckBoxVerifyWrite = MakeCheck(grp1, "CheckBoxVerifyWrite", tr("写入后回读校验"), true);
    CheckBoxVerifyWrite->setToolTip(tr("写入配置并收到“OK”后，待模块重启完毕自动读取配置，逐项核对是否与写入的一致"));
    commands->addWidget(CheckBoxVerifyWrite, 3, 0, 1, 4, Qt::AlignLeft);
    layout->addWidget(grp1);

    // Traffic group: log above, send box below.
    grp2 = new QGroupBox(column);
    grp2->setObjectName(QStringLiteral("grp2"));
    auto* traffic = new QVBoxLayout(grp2);
    traffic->setContentsMargins(8, 6, 8, 6);
    traffic->setSpacing(4);

    auto* rxRow = new QHBoxLayout;
    CheckBoxTimeStep = MakeCheck(grp2, "CheckBoxTimeStep", tr("时间戳"), false);
    CheckBoxRxHex = MakeCheck(grp2, "CheckBoxRxHex", QStringLiteral("HEX"), false);
    lblRxcount = MakeLabel(grp2, tr("RX："), "lblRxcount");
    lblRxcount->setMinimumWidth(90);
    ButtonClear = MakeButton(grp2, "ButtonClear", tr("清除接收"));
    ButtonResetCounter = MakeButton(grp2, "ButtonResetCounter", tr("复位计数"));
    rxRow->addWidget(CheckBoxTimeStep);
    rxRow->addWidget(CheckBoxRxHex);
    rxRow->addSpacing(12);
    rxRow->addWidget(lblRxcount);
    rxRow->addStretch(1);
    rxRow->addWidget(ButtonClear);
    rxRow->addWidget(ButtonResetCounter);
    traffic->addLayout(rxRow);

    const QFont logFont = LayoutFont(QStringLiteral("MS Sans Serif"), 10);
    redt1 = MakeMemo(grp2, "redt1");
    redt1->setReadOnly(true);
    // Keeps the growing log from collecting an undo history as well.
    redt1->setUndoRedoEnabled(false);
    redt1->setFont(logFont);
    redt1->setMinimumHeight(64);
    // Turns a right click into the customContextMenuRequested signal, which redt1ContextMenu
    // answers with the window's own menu.
    redt1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Owned by the log and not by a menu, so it outlives each context menu it is shown in.
    ActionSaveLog = new QAction(tr("保存日志…"), redt1);
    ActionSaveLog->setObjectName(QStringLiteral("ActionSaveLog"));
    traffic->addWidget(redt1, 177);
    redt2 = MakeMemo(grp2, "redt2");
    redt2->setFont(logFont);
    redt2->setMinimumHeight(48);
    // Log and send box share the spare height 177 to 97, so the log gets about 65 percent of it.
    traffic->addWidget(redt2, 97);

    auto* txRow = new QHBoxLayout;
    CheckBoxTxHex = MakeCheck(grp2, "CheckBoxTxHex", QStringLiteral("HEX"), false);
    lblTxcount = MakeLabel(grp2, tr("TX："), "lblTxcount");
    lblTxcount->setMinimumWidth(90);
    Button2 = MakeButton(grp2, "Button2", tr("清除发送"));
    ButtonSend = MakeButton(grp2, "ButtonSend", tr("发送"));
    txRow->addWidget(CheckBoxTxHex);
    txRow->addSpacing(12);
    txRow->addWidget(lblTxcount);
    txRow->addStretch(1);
    txRow->addWidget(Button2);
    txRow->addWidget(ButtonSend);
    traffic->addLayout(txRow);
    // Only this group has a stretch factor, so extra height goes to the traffic log and send box
    // while the port bar and the buttons stay compact.
    layout->addWidget(grp2, 1);

    return column;
}

void TMainForm::ConnectHandlers()
{
    // The pages connect their own handlers as they are built; these are the frame's.
    ConnectHandler(MenuAbout, &QAction::triggered, this, &TMainForm::MenuAboutClick);
    ConnectHandler(MenuStation, &QAction::triggered, this, &TMainForm::MenuStationClick);
    ConnectHandler(tmr1, &QTimer::timeout, this, &TMainForm::tmr1Timer);
    ConnectHandler(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    ConnectHandler(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);

    // PC port bar
    ConnectHandler(ComboBoxPort, &TEditList::UserChanged, this, &TMainForm::ComboBoxPortChange);
    ConnectHandler(ComboBoxPort, &TEditList::DropDown, this, &TMainForm::ComboBoxPortDropDown);
    ConnectHandler(ComboBoxBaud, &TEditList::UserChanged, this, &TMainForm::ComboBoxBaudChange);
    ConnectHandler(ComboBoxData, &TEditList::UserChanged, this, &TMainForm::ComboBoxDataChange);
    ConnectHandler(ComboBoxCheck, &TEditList::UserChanged, this, &TMainForm::ComboBoxCheckChange);
    ConnectHandler(ComboBoxStop, &TEditList::UserChanged, this, &TMainForm::ComboBoxStopChange);
    ConnectHandler(ButtonOpen, &QPushButton::clicked, this, &TMainForm::ButtonOpenClick);

    // Command group
    ConnectHandler(ButtonAqImei, &QPushButton::clicked, this, &TMainForm::ButtonAqImeiClick);
    ConnectHandler(ButtonWriteConfig, &QPushButton::clicked, this, &TMainForm::ButtonWriteConfigClick);
    ConnectHandler(ButtonReadConfig, &QPushButton::clicked, this, &TMainForm::ButtonReadConfigClick);
    ConnectHandler(ButtonReset, &QPushButton::clicked, this, &TMainForm::ButtonResetClick);
    ConnectHandler(ButtonReadStrong, &QPushButton::clicked, this, &TMainForm::ButtonReadStrongClick);
    ConnectHandler(ButtonReadVer, &QPushButton::clicked, this, &TMainForm::ButtonReadVerClick);
    ConnectHandler(ButtonReadICCID, &QPushButton::clicked, this, &TMainForm::ButtonReadICCIDClick);
    ConnectHandler(ButtonReadProjname, &QPushButton::clicked, this, &TMainForm::ButtonReadProjnameClick);
    ConnectHandler(ButtonReadPosition, &QPushButton::clicked, this, &TMainForm::ButtonReadPositionClick);
    ConnectHandler(ButtonReadVoltage, &QPushButton::clicked, this, &TMainForm::ButtonReadVoltageClick);
    ConnectHandler(ButtonExport, &QPushButton::clicked, this, &TMainForm::ButtonExportClick);
    ConnectHandler(ButtonImport, &QPushButton::clicked, this, &TMainForm::ButtonImportClick);

    // Traffic group
    ConnectHandler(ButtonClear, &QPushButton::clicked, this, &TMainForm::ButtonClearClick);
    ConnectHandler(ButtonResetCounter, &QPushButton::clicked, this, &TMainForm::ButtonResetCounterClick);
    ConnectHandler(ButtonSend, &QPushButton::clicked, this, &TMainForm::ButtonSendClick);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    // toggled also fires when code changes the box, not just on a click as the slot's name
    // suggests. The same goes for CheckBoxVerifyWrite.
    ConnectHandler(CheckBoxTxHex, &QCheckBox::toggled, this, &TMainForm::CheckBoxTxHexClick);
    ConnectHandler(CheckBoxVerifyWrite, &QCheckBox::toggled, this, &TMainForm::CheckBoxVerifyWriteClick);
    ConnectHandler(ActionSaveLog, &QAction::triggered, this, &TMainForm::ActionSaveLogClick);
    ConnectHandler(redt1, &QWidget::customContextMenuRequested, this, &TMainForm::redt1ContextMenu);

    ConnectHandler(YbCommDevice1, &TYbCommDevice::OnPackage, this, &TMainForm::YbCommDevice1Package);
}

// ---- Timers -------------------------------------------------------------------------------------

void TMainForm::tmr1Timer()
{
    // The caption and counters are polled and not pushed: whatever opens or closes the port or
    // changes the counts only has to change the state, and the display follows within about 100
    // ms.
    ButtonOpen->setText(YbCommDevice1->Active() ? tr("关闭串口") : tr("打开串口"));
    lblTxcount->setText(QStringLiteral("TX:%1").arg(TxByteCount));
    lblRxcount->setText(QStringLiteral("RX:%1").arg(RxByteCount));
    statusLine_->Refresh(*YbCommDevice1, *deviceSession);
}

void TMainForm::Timer1Timer()
{
    // isHidden() tells whether the picture itself was hidden, whatever its parents do. isVisible()
    // would be false for both pictures while the window is hidden, and the alternation would be
    // lost.
    Image1->setVisible(Image1->isHidden());
    Image2->setVisible(Image2->isHidden());
}

// ---- About and the contact box ------------------------------------------------------------------

void TMainForm::MenuAboutClick() { Prompt().Show(ApplicationTitle(), tr(kOwnershipNotice), Prompter::None, false); }

void TMainForm::MenuStationClick()
{
    if (stationOpener_)
        stationOpener_();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer is tested first, since the filter can be called for other objects at a time when
    // the box does not exist.
    if (RichEdit1 && watched == RichEdit1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                OpenContactAddressAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Uses the same lookup as a click, so the hand shows where an address would be found.
            const bool onLink = !ContactAddressAt(mouse->position().toPoint()).isEmpty();
            RichEdit1->viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
    }
    // The box handles the click as usual afterwards (caret, selection).
    return QMainWindow::eventFilter(watched, event);
}

QString TMainForm::ContactAddressAt(const QPoint& viewportPos) const
{
    // Mouse positions count from the visible corner, the document layout from the start of the
    // text. With the box scrolled down by 40, a click at y = 10 is looked up at 50.
    const QPointF docPos =
        viewportPos + QPointF(RichEdit1->horizontalScrollBar()->value(), RichEdit1->verticalScrollBar()->value());
    // ExactHit gives -1 for a point beside the text, so blank space after a line does not count as
    // its last address.
    const int hit = RichEdit1->document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (hit < 0)
        return {};
    // hitTest names the nearest caret position; the character under the pointer is the one
    // before it when the pointer is left of that caret.
    QTextCursor cursor(RichEdit1->document());
    cursor.setPosition(hit);
    int charPos = hit;
    // cursorRect() is in viewport coordinates, so it is compared with viewportPos and not docPos.
    // With caret 5 hit and the pointer left of it, character 4 is meant. At the start of a line
    // there is no step back, as that would lead into the line before.
    if (viewportPos.x() < RichEdit1->cursorRect(cursor).x() && hit > cursor.block().position())
        --charPos;
    const QTextBlock block = RichEdit1->document()->findBlock(charPos);
    // Positions run through the whole document, but AddressAt wants an index within the line. In
    // the initial text the third line starts at 28, so character 30 becomes index 2.
    return AddressAt(block.text(), charPos - block.position());
}

bool TMainForm::OpenContactAddressAt(const QPoint& viewportPos)
{
    // A click beside any address arrives here as an empty text, and the validity test below ends
    // it.
    const QUrl url = UrlForAddress(ContactAddressAt(viewportPos));
    if (!url.isValid())
        return false;
    if (urlOpener_)
        urlOpener_(url);  // a failed request is ignored
    // True means that a valid address was under the pointer, not that the system opened it.
    return true;
}
