// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/uitext.h"
#include "text/textsearch.h"
#include "widgets/windowcontrols.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace text {

class TextControl;

inline constexpr sys::UiText FindTitle = VESKARIN_UI_TEXT("text::FindWindow", "查找");
inline constexpr sys::UiText FindWhatCaption = VESKARIN_UI_TEXT("text::FindWindow", "查找内容:");
inline constexpr sys::UiText FindWhatName = VESKARIN_UI_TEXT("text::FindWindow", "查找内容");
inline constexpr sys::UiText MatchCaseCaption = VESKARIN_UI_TEXT("text::FindWindow", "区分大小写");
inline constexpr sys::UiText BackwardsCaption = VESKARIN_UI_TEXT("text::FindWindow", "向上查找");
inline constexpr sys::UiText FindNextCaption = VESKARIN_UI_TEXT("text::FindWindow", "查找下一个");
inline constexpr sys::UiText CloseFindCaption = VESKARIN_UI_TEXT("text::FindWindow", "关闭");
inline constexpr sys::UiText FindResultName = VESKARIN_UI_TEXT("text::FindWindow", "查找结果");
inline constexpr sys::UiText WrappedToStart = VESKARIN_UI_TEXT("text::FindWindow", "已到文件末尾,从头继续查找");
inline constexpr sys::UiText WrappedToEnd = VESKARIN_UI_TEXT("text::FindWindow", "已到文件开头,从末尾继续查找");
inline constexpr sys::UiText NotFound = VESKARIN_UI_TEXT("text::FindWindow", "找不到\"%1\"");
inline constexpr sys::UiText StillArriving = VESKARIN_UI_TEXT("text::FindWindow", "文件还在读入,正在继续查找...");
inline constexpr sys::UiText NoMemoryToFind = VESKARIN_UI_TEXT("text::FindWindow", "内存不足,无法查找");

// The find window's controls: the text to find, the two options, the two
// buttons and the line that tells the result.
struct FindWindowControls {
    explicit FindWindowControls(QWidget *window);

    QLineEdit queryField;
    QCheckBox matchCaseBox;
    QCheckBox backwardsBox;
    QPushButton findNextButton;
    QPushButton closeButton;
    QLabel resultLabel;
};

// The text viewer's find window: modeless, over the viewer. Enter and F3
// find the next match the way the options say, Shift+F3 the other way; the
// match is selected in the text box and scrolled into view. A text still
// coming in is searched as far as it has come, and then on as it comes.
// Nothing here changes the text.
class FindWindow : public QDialog, private FindWindowControls {
    Q_OBJECT
public:
    FindWindow(TextControl &textBox, QWidget *viewer);

    // Shows the window with the text box's selection to find, if it is a
    // short piece of one line, else with what was last looked for.
    void showOverViewer();
    void findNext();
    void findPrevious();
    // What is to be found, as the field holds it.
    [[nodiscard]] QString query() const { return queryField.text(); }
    // Nothing found yet in the text that has come in; more is on its way.
    [[nodiscard]] bool waitingForText() const { return arrivalTimer_.isActive(); }

private:
    using Controls = FindWindowControls;
    friend struct ::testing::WindowControls;
    void designControls();
    void find(bool backwards);
    void waitForText(const SearchRequest &request, int from);
    void searchArrivedText();
    void endWaiting();
    void showMatch(const TextMatch &match, bool backwards);
    void tell(const QString &result);
    void stopWaiting();

    TextControl &textBox_;
    TextSearch search_;
    // The search that waits for the rest of the text, and where it goes on.
    SearchRequest waiting_;
    int waitingFrom_ = 0;
    // Backwards, the last match in the text that has come since the search began.
    std::optional<TextMatch> lastFound_;
    QTimer arrivalTimer_;
};

} // namespace text
