// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

inline const QString FindTitle = QStringLiteral("查找");
inline const QString FindWhatCaption = QStringLiteral("查找内容:");
inline const QString FindWhatName = QStringLiteral("查找内容");
inline const QString MatchCaseCaption = QStringLiteral("区分大小写");
inline const QString BackwardsCaption = QStringLiteral("向上查找");
inline const QString FindNextCaption = QStringLiteral("查找下一个");
inline const QString CloseFindCaption = QStringLiteral("关闭");
inline const QString FindResultName = QStringLiteral("查找结果");
inline const QString WrappedToStart = QStringLiteral("已到文件末尾,从头继续查找");
inline const QString WrappedToEnd = QStringLiteral("已到文件开头,从末尾继续查找");
inline const QString NotFound = QStringLiteral("找不到\"%1\"");
inline const QString StillArriving = QStringLiteral("文件还在读入,正在继续查找...");
inline const QString NoMemoryToFind = QStringLiteral("内存不足,无法查找");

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
