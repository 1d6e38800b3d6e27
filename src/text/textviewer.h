// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "system/timer.h"
#include "system/uitext.h"
#include "text/findwindow.h"
#include "text/textcontrol.h"
#include "text/textzoom.h"
#include "widgets/controls.h"
#include "widgets/windowcontrols.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace sys {
struct DroppedUrl;
}

namespace text {

inline constexpr sys::UiText TextViewerTitle = VESKARIN_UI_TEXT("text::TextViewer", "查看文件");
inline constexpr sys::UiText OpenCaption = VESKARIN_UI_TEXT("text::TextViewer", "打开文件");
inline constexpr sys::UiText CloseCaption = VESKARIN_UI_TEXT("text::TextViewer", "关闭文件");
inline constexpr sys::UiText SaveCaption = VESKARIN_UI_TEXT("text::TextViewer", "保存文件");
inline constexpr sys::UiText TimeSettingsCaption = VESKARIN_UI_TEXT("text::TextViewer", "时间设置");
inline constexpr sys::UiText StartReadingCaption = VESKARIN_UI_TEXT("text::TextViewer", "自动看书");
inline constexpr sys::UiText StopReadingCaption = VESKARIN_UI_TEXT("text::TextViewer", "停止看书");
inline constexpr sys::UiText TextAccessibleName = VESKARIN_UI_TEXT("text::TextViewer", "文本");
inline const QString InitialText = QStringLiteral("RichText");
inline constexpr sys::UiText SaveQuestion = VESKARIN_UI_TEXT("text::TextViewer", "是否保存");
inline constexpr sys::UiText CannotHandleFile = VESKARIN_UI_TEXT("text::TextViewer", "无法处理这个文件,只好放弃!");
inline constexpr sys::UiText ReadOnlySuffix = VESKARIN_UI_TEXT("text::TextViewer", "可能是只读文件");
inline constexpr sys::UiText SaveFailedOnClose = VESKARIN_UI_TEXT("text::TextViewer", "保存文件出错,磁盘是否写保护");
inline constexpr sys::UiText ChangedOnDiskQuestion =
    VESKARIN_UI_TEXT("text::TextViewer", "文件已被其他程序修改,是否覆盖?");
inline constexpr sys::UiText LeadsElsewhereQuestionFormat =
    VESKARIN_UI_TEXT("text::TextViewer", "文件已被其他程序换成链接,文字会保存到 %1,是否保存?");
inline constexpr sys::UiText ReplaceRichTextQuestion =
    VESKARIN_UI_TEXT("text::TextViewer", "这是RTF格式的文件,保存为纯文本会丢失格式和图片,是否保存?");
// After the URL dropped on the viewer, when it names no file on this machine.
inline constexpr sys::UiText NotLocalFileFormat = VESKARIN_UI_TEXT("text::TextViewer", "%1不是本机上的文件,无法打开!");

// Where layOutControls puts the text box and the row of buttons, in twips.
struct ViewerLayout {
    struct Place {
        float left;
        float top;
        bool operator==(const Place &) const = default;
    };
    Place text;
    float textWidth;
    float textHeight;
    Place command1, command4, command5, command6, command2;
};

struct ButtonWidths {
    float w1, w2, w4, w5, w6;
};

// The text box fills the window above a centred row of buttons; a window too
// short or too narrow keeps the text box's current height or width.
[[nodiscard]] ViewerLayout viewerLayout(float outerWidth, float outerHeight, float textWidth, float textHeight,
                                        const ButtonWidths &widths);

// The timer interval of auto-reading: line mode ticks every readingSeconds seconds,
// page mode every 2 seconds; an interval that is not set stops the timer.
[[nodiscard]] std::int32_t readingInterval(std::int32_t readingSeconds);

// The next value of the edit counter: it stops at 32767, since only "at most
// 1" and "2 or more" are ever read.
[[nodiscard]] int nextEditCount(int editCount);

// The text viewer's controls: the text box and the row of buttons under it,
// placed on the window as it is designed, and the timer it reads by.
struct TextViewerControls {
    explicit TextViewerControls(QWidget *window);

    TextControl textBox;
    widgets::Button openButton;
    widgets::Button closeButton;
    widgets::Button readingIntervalButton;
    widgets::Button autoReadingButton;
    widgets::Button saveButton;
    sys::Timer readingTimer;
};

// The text viewer: one text box over a row of five buttons. It loads the main
// window's file (loadClickedFile), opens, saves and closes files without losing unsaved
// edits, and reads by itself on its timer (auto-reading). Its controls are its own.
class TextViewer : public QWidget, private TextViewerControls {
    Q_OBJECT
public:
    explicit TextViewer(state::Context &context);
    ~TextViewer() override;

    // Loads the main window's clicked file as plain text; false when the
    // file could not be read (and the viewer said so).
    bool loadClickedFile();
    // Replaces the text with the file as plain text, as loadClickedFile does, without a
    // question: the caller has settled unsaved edits. False when it could not be read.
    bool loadPlainText(const QString &path);
    // The desktop session is ending: unsaved edits are settled as closing
    // settles them (question, save, message), but the window stays. False
    // when the user keeps the text: Cancel, or a save that failed.
    [[nodiscard]] bool settleEditsBeforeSessionEnds();

    void setUp();
    void onActivated();
    void onDeactivated();
    void layOutControls();
    // Before every close; false keeps the window open.
    [[nodiscard]] bool confirmClose();
    void openFile();
    // A file dropped on the window opens as openFile opens a chosen one,
    // with the same questions.
    void openDroppedFile(const QString &path);
    void closeFile();
    void setReadingInterval();
    void toggleAutoReading();
    void saveFile();
    void countEdit();
    void readOn();
    // Opens the find window over the viewer; F3 and Shift+F3 find on with it.
    void showFindWindow();
    void findNext();
    void findPrevious();
    // Null until the find window is first opened.
    [[nodiscard]] FindWindow *findWindow() const { return findWindow_.get(); }
    // The text box, as the program's ending and its recovery copies read it:
    // its file, its text, its encoding, and its change notification.
    [[nodiscard]] TextControl &textControl() { return textBox; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Controls = TextViewerControls;
    friend struct ::testing::WindowControls;
    void designControls();
    void connectHandlers();
    void connectKeys();
    void acceptDroppedFiles();
    // Takes the drag and drop events of URLs; false for any other event.
    bool takeDroppedUrls(QEvent *event);
    void openDropped(const sys::DroppedUrl &url);
    void placeAtTopOfScreen();
    void placeOnceFramed();
    [[nodiscard]] int askToSave();
    bool saveText(const QString &failureMessage);
    [[nodiscard]] bool mayWriteWhereThePathLeads();
    [[nodiscard]] bool confirmed(const QString &question);
    [[nodiscard]] bool settleEditsBeforeNewFile(const QString &saveFailureMessage);
    void loadChosenFile(const QString &path);
    // Auto-reading off: the flag, the timer and the switch's caption.
    void stopReading();
    void readOneLine();
    void countTowardsPage();
    void rearmTimer();

    // The text size for this run (Ctrl + the wheel, Ctrl+=, Ctrl+-, Ctrl+0), kept in the state.
    TextZoom textZoom;
    state::Context &context_;
    state::TextViewerState &state_;
    // Where the text box takes drops; a dropped URL is taken before it.
    QObject *textArea_ = nullptr;
    bool shownBefore_ = false;
    bool placedFramed_ = false;
    // Last, so that it goes before the text box it searches.
    std::unique_ptr<FindWindow> findWindow_;
};

} // namespace text
