#include "app/mainwindow.h"

#include "picture/slideshow.h"
#include "runtime/error.h"
#include "runtime/filenames.h"
#include "runtime/fonts.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace app {

Form1::Form1(Context &context)
    : Picture1(this), Image1(&Picture1), HScroll1(Qt::Horizontal, this), VScroll1(Qt::Vertical, this),
      helpc(QStringLiteral("帮助"), this), Command4(QStringLiteral("自动看图设置"), this),
      Label1(QStringLiteral("自动看图"), this), Command5(QStringLiteral("看图设置"), this),
      Command1(QStringLiteral("查看剪贴板"), this), Command3(QStringLiteral("选择文件格式"), this), Drive1(this),
      Dir1(this), File1(this), Label2(QString(), this), Timer1(this), context_(context),
      pane_(context, Picture1, Image1, HScroll1, VScroll1)
{
    designControls();
    giveMouseActionsKeys();
    slideshow_ = std::make_unique<picture::Slideshow>(
        context_, picture::Slideshow::Controls{Label1, Label2, Timer1, Dir1, Image1, pane_});
    connectHandlers();
    startInCurrentDirectory();
    Form_Load();
}

// The window's screen may change while the window goes, after the controls have gone.
Form1::~Form1()
{
    disconnect(paneFollowsScreen_);
}

void Form1::designControls()
{
    setWindowTitle(Form1Caption);
    setAccessibleName(Form1Caption);
    setWindowIcon(runtime::programIcon());
    setFont(runtime::uiFont());
    resize(runtime::twipsToPixelsX(5664), runtime::twipsToPixelsY(4176));

    Picture1.setTwips(120, 120, 7452, 5892);
    Picture1.setBackColor(runtime::bgrColor(0x00808080));
    Picture1.setAccessibleName(QStringLiteral("图片框"));
    Picture1.setFocusPolicy(Qt::StrongFocus);
    Image1.setTwips(720, 720, 3252, 1452);
    Image1.setAccessibleName(QStringLiteral("图片"));

    HScroll1.setTwips(120, 6120, 6732, 252);
    HScroll1.setSingleStep(80);
    HScroll1.setPageStep(400);
    HScroll1.setAccessibleName(QStringLiteral("水平滚动条"));
    VScroll1.setTwips(7560, 600, 252, 5652);
    VScroll1.setMax(100);
    VScroll1.setSingleStep(80);
    VScroll1.setPageStep(400);
    VScroll1.setAccessibleName(QStringLiteral("垂直滚动条"));

    helpc.setTwips(8040, 0, 1212, 372);
    Command4.setTwips(8040, 360, 1212, 372);
    Label1.setTwips(8160, 840, 1008, 288);
    Label1.setFont(runtime::heiti(12));
    Label1.setForeColor(runtime::bgrColor(0x00FF00FF));
    Label1.setFixedBorder(true);
    Label1.setAutoSize(true);
    Label1.setCursor(Qt::PointingHandCursor);
    Command5.setTwips(8160, 1200, 1092, 372);
    Command1.setTwips(8040, 1680, 1332, 372);
    Command3.setTwips(8040, 2160, 1332, 372);
    Drive1.setTwips(7800, 2640, 1692, 276);
    Drive1.setAccessibleName(QStringLiteral("驱动器"));
    Dir1.setTwips(7800, 2880, 1692, 1500);
    Dir1.setAccessibleName(QStringLiteral("目录"));
    File1.setTwips(7800, 4440, 1572, 2052);
    File1.setAccessibleName(QStringLiteral("文件"));
    Label2.setWordWrap(true);
    Label2.setTwips(1920, 6240, 5652, 180);
    Label2.setForeColor(runtime::bgrColor(0x000000C0));
    Label2.setAutoSize(true);

    // The pane is sized from the whole window and reaches under the column of
    // controls on a large screen: the controls stay on top and usable.
    // (Picture1 is created first, so every other control lies above it.)

    setTabOrder(&Picture1, &Drive1);
    setTabOrder(&Drive1, &Dir1);
    setTabOrder(&Dir1, &File1);
    setTabOrder(&File1, &HScroll1);
    setTabOrder(&HScroll1, &VScroll1);
    setTabOrder(&VScroll1, &Command1);
    setTabOrder(&Command1, &helpc);
    setTabOrder(&helpc, &Command3);
    setTabOrder(&Command3, &Command4);
    setTabOrder(&Command4, &Command5);

    Timer1.setInterval(100);
}

void Form1::connectHandlers()
{
    connect(&Drive1, &runtime::DriveList::Change, this, &Form1::Drive1_Change);
    connect(&Dir1, &runtime::DirList::Change, this, &Form1::Dir1_Change);
    connect(&File1, &runtime::FileList::Click, this, &Form1::File1_Click);
    connect(&helpc, &QPushButton::clicked, this, &Form1::helpc_Click);
    connect(&Label1, &runtime::Label::Click, this, &Form1::Label1_Click);
    connect(&Timer1, &runtime::Timer::Tick, this, &Form1::Timer1_Timer);
    connect(&Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(&Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(&Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(&Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(&Image1, &runtime::ImageControl::MouseDown, this, &Form1::image1_MouseDown);
}

void Form1::startInCurrentDirectory()
{
    // The lists begin where the program was started, named by its own bytes.
    const QString start = runtime::currentFolder();
    {
        const QSignalBlocker blockDrive(&Drive1);
        Drive1.setDrive(Drive1.driveHolding(start));
    }
    // A start folder that does not answer is left for the home folder, without a message.
    try {
        Dir1.setPath(start);
    } catch (const runtime::Error &) {
        try {
            Dir1.setPath(QDir::homePath());
        } catch (const runtime::Error &) {
        }
    }
    if (File1.Path().isEmpty())
        Dir1_Change();
    connect(&Dir1, &runtime::DirList::NotAnswering, this, &Form1::folderNotAnswering);
}

void Form1::folderNotAnswering(const QString &folder)
{
    context_.boxes.show(runtime::displayPath(folder) + NotAnsweringSuffix, runtime::mb::OkOnly);
}

void Form1::Form_Load()
{
    showMaximized();
    Picture1.setTop(5);
    Picture1.setLeft(5);
    fSIZE();
    fSCROLL();
    sizePaneForTheScreenItOpensOn();
}

// The window system may place the window on another screen than the one it
// was made on, and says so only once the window is up: until the user first
// uses the window, the pane is sized again for the screen the window is on.
// After that the pane stays as it is, whatever becomes of the window.
void Form1::sizePaneForTheScreenItOpensOn()
{
    QWindow *window = windowHandle();
    if (!window)
        return;
    window->installEventFilter(this);
    paneFollowsScreen_ = connect(window, &QWindow::screenChanged, this, [this] {
        fSIZE();
        try {
            fSCROLL();
        } catch (const runtime::Error &) {
            // A pane too large for the bars to span keeps them as they were.
        }
    });
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &Picture1 && event->type() == QEvent::KeyPress && paneKeyPressed(*static_cast<QKeyEvent *>(event)))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        if (watched == windowHandle()) {
            disconnect(paneFollowsScreen_);
            watched->removeEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::fSIZE()
{
    // A maximised window takes the screen's available area; its frame may not
    // be known yet when this runs, so the screen tells the outer size.
    QSize outer = frameGeometry().size();
    if (isMaximized() || windowState() & Qt::WindowMaximized) {
        if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
            outer = s->availableGeometry().size();
    }
    const float width = runtime::pixelsToTwipsX(outer.width());
    const float height = runtime::pixelsToTwipsY(outer.height());
    Picture1.setWidth(width - 2200.0f);
    Picture1.setHeight(height - 1000.0f);
}

void Form1::Drive1_Change()
{
    try {
        Dir1.setPath(Drive1.Drive());
    } catch (const runtime::Error &) {
    }
}

void Form1::Dir1_Change()
{
    try {
        File1.setFileName(Dir1.Path());
    } catch (const runtime::Error &) {
    }
}

void Form1::Label1_Click()
{
    slideshow_->Label1_Click();
}

void Form1::Timer1_Timer()
{
    slideshow_->Timer1_Timer();
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (context_.boxes.show(QuitQuestion, runtime::mb::YesNoCancel, runtime::ApplicationTitle) != runtime::mb::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace app
