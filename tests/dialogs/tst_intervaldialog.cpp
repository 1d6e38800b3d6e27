// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"
#include "dialogs/intervaldialog.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "system/convert.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Compared character by character with the prompt that the box shows, so the break has to stay a
// line feed followed by a carriage return.
const QString SlideshowRefusal = QStringLiteral("设置不符合条件,请重新设置!\n\r大于0,小于65");
// The limit named here is itself accepted: okChecksAndStores stores 2147483 and gets this refusal
// for 2147484.
const QString ReadingRefusal = QStringLiteral("设置不符合条件,请重新设置!\n\r不大于2147483");

// A program with the interval dialog loaded for the given target.
constexpr auto Slideshow = state::IntervalTarget::Slideshow;
constexpr auto Reading = state::IntervalTarget::Reading;

// The setting for one test: a fresh context with its own state and recorded message boxes, and the
// dialog once open() has loaded it. Nothing is shared between tests, so a test may leave settings,
// target and windows in any condition.
struct Dialog {
    testing::TestContext t;
    // Refers into t and so must be declared after it: members are initialised in the order of
    // their declaration.
    state::ProgramState &state = t.context.state;
    // Null until open() runs. It is not reset when the dialog goes away, so after a close ask
    // closed() instead of following this pointer.
    dialogs::IntervalDialog *form = nullptr;

    // Loads the dialog for a target with given stored seconds, 0 meaning not set. It does not show
    // the window: tests that need focus, visibility or real key handling call show() themselves.
    dialogs::IntervalDialog &open(state::IntervalTarget target, std::int32_t slideshowSeconds = 0,
                                  std::int32_t readingSeconds = 0)
    {
        // Target and settings have to be in place before the registry loads the dialog, because
        // the text box is already filled from them when ensureAs returns.
        state.textViewer.intervalTarget = target;
        state.settings.slideshowSeconds = slideshowSeconds;
        state.settings.readingSeconds = readingSeconds;
        form = t.context.registry.ensureAs<dialogs::IntervalDialog>(state::WindowId::IntervalDialog);
        return *form;
    }
    [[nodiscard]] bool closed() const
    {
        // Asks the registry, not the window's visibility, so a dialog that is merely hidden does
        // not count as closed. Before open() it is true as well.
        return t.context.registry.existing(state::WindowId::IntervalDialog) == nullptr;
    }
};

} // namespace

// Checks the interval dialog from the inside out: first the two free functions that turn a key
// into a character code and filter that code, then the designed look, the loading of the box, what
// OK stores or refuses, the keyboard, and the ways out. Each slot ending in _data supplies the
// rows for the slot of the same name, which runs once a row with its own Dialog.
class IntervalDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The filter hands a code on unchanged or answers 0 for a character to be dropped, so each row
    // gives either the code again or 0.
    void keyFilterKeepsDigitsAndBackspace_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("handedOn");
        QTest::newRow("0") << int('0') << int('0');
        QTest::newRow("9") << int('9') << int('9');
        QTest::newRow("backspace") << 8 << 8;
        QTest::newRow("letter") << int('a') << 0;
        QTest::newRow("minus") << int('-') << 0;
        QTest::newRow("point") << int('.') << 0;
        QTest::newRow("blank") << int(' ') << 0;
        // Enter and Esc do count as typed characters, with codes 13 and 27 in the next test; it is
        // this filter that drops them.
        QTest::newRow("enter") << 13 << 0;
        QTest::newRow("esc") << 27 << 0;
        // The characters next to the range: '/' is 47, just below '0' at 48, and ':' is 58, just
        // above '9' at 57. An off-by-one in either comparison shows here.
        QTest::newRow("below the digits") << int('/') << 0;
        QTest::newRow("above the digits") << int(':') << 0;
        // U+FF11 is a digit to Unicode, and QChar::isDigit would accept it. The filter has to
        // compare with the ASCII range instead.
        QTest::newRow("full-width digit") << 0xFF11 << 0;
    }
    void keyFilterKeepsDigitsAndBackspace()
    {
        QFETCH(int, code);
        QFETCH(int, handedOn);
        QCOMPARE(dialogs::filterIntervalCharacter(code), handedOn);
    }

    // A key without a character gives -1, which keeps it apart from the 0 that the filter uses for
    // a dropped character. Plain string literals in the rows become QStrings read as UTF-8.
    void keysAndTheCodesTheyType_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << int('7');
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << int('a');
        // With an empty text the code must come from the key itself: 8 for Backspace here, 13 and
        // 27 for Return and Esc.
        QTest::newRow("backspace without text") << int(Qt::Key_Backspace) << "" << 8;
        QTest::newRow("return without text") << int(Qt::Key_Return) << "" << 13;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << 13;
        QTest::newRow("esc without text") << int(Qt::Key_Escape) << "" << 27;
        // Arrows and Delete must not be taken for characters, or the filter would drop them and
        // the box could not be edited with them.
        QTest::newRow("arrow types nothing") << int(Qt::Key_Left) << "" << -1;
        QTest::newRow("delete types nothing") << int(Qt::Key_Delete) << "" << -1;
        // As the X keyboard layer delivers them: a control character as the text.
        QTest::newRow("delete under X") << int(Qt::Key_Delete) << "\x7f" << -1;
        QTest::newRow("backspace under X") << int(Qt::Key_Backspace) << "\b" << 8;
        QTest::newRow("return under X") << int(Qt::Key_Return) << "\r" << 13;
        QTest::newRow("esc under X") << int(Qt::Key_Escape) << "\x1b" << 27;
        // U+0085 is code 133, above the ASCII range. A test for control characters that looked at
        // codes below 32 and at 127 alone would let it through as typed text.
        QTest::newRow("a C1 control character") << int(Qt::Key_unknown) << "\u0085" << -1;
    }
    void keysAndTheCodesTheyType()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(dialogs::typedCharacterCode(key, text), code);
    }

    void windowAsDesigned()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        QCOMPARE(f.windowTitle(), QStringLiteral("自动看图设置"));
        QCOMPARE(f.palette().color(QPalette::Window), QColor(255, 192, 128));
        // 4248 x 2820 twips at the offscreen screen's 15 twips a pixel.
        QCOMPARE(f.minimumSize(), QSize(283, 188));
        // Equal minimum and maximum make the size fixed. The designed width is not a whole number
        // of pixels: 4248 / 15 is 283.2, and the window gets 283.
        QCOMPARE(f.maximumSize(), f.minimumSize());
        // The flags are tested one by one because windowFlags() also carries the window type and
        // other bits, so comparing the whole value would tie the test to those.
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        QCOMPARE(testing::controls(f).intervalBox.leftTwips(), 120.0f);
        QCOMPARE(testing::controls(f).intervalBox.topTwips(), 720.0f);
        // 1332 twips are 88.8 pixels. The control must give back the designed figure, not one
        // worked out from its whole pixels: 89 pixels would read as 1335, and 88 as 1320.
        QCOMPARE(testing::controls(f).intervalBox.widthTwips(), 1332.0f);
        QCOMPARE(testing::controls(f).intervalBox.heightTwips(), 372.0f);
        QCOMPARE(testing::controls(f).intervalBox.accessibleName(), QStringLiteral("间隔时间"));

        QCOMPARE(testing::controls(f).intervalLabel.text(), QStringLiteral("间隔时间(秒)"));
        QCOMPARE(testing::controls(f).intervalLabel.accessibleName(), QStringLiteral("间隔时间(秒)"));
        QCOMPARE(testing::controls(f).intervalLabel.leftTwips(), 120.0f);
        QCOMPARE(testing::controls(f).intervalLabel.topTwips(), 240.0f);
        QCOMPARE(testing::controls(f).intervalLabel.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // 10.8 has no exact binary form; QCOMPARE allows doubles a small relative difference.
        QCOMPARE(testing::controls(f).intervalLabel.font().pointSizeF(), 10.8);
        // Without a fill of its own the label lets the dialog's background colour show through.
        QVERIFY(!testing::controls(f).intervalLabel.autoFillBackground());

        struct Expected {
            widgets::Button *button;
            QString caption;
            float left;
        };
        // Listed in tab order, not from left to right: 退出 at 1200 stands between 确定 at 120 and 帮助
        // at 3120.
        const Expected buttons[] = {
            {&testing::controls(f).okButton, QStringLiteral("确定"), 120},
            {&testing::controls(f).helpButton, QStringLiteral("帮助"), 3120},
            {&testing::controls(f).exitButton, QStringLiteral("退出"), 1200},
        };
        for (const Expected &e : buttons) {
            QCOMPARE(e.button->text(), e.caption);
            QCOMPARE(e.button->accessibleName(), e.caption);
            QCOMPARE(e.button->leftTwips(), e.left);
            QCOMPARE(e.button->topTwips(), 2160.0f);
            QCOMPARE(e.button->widthTwips(), 972.0f);
            QCOMPARE(e.button->heightTwips(), 372.0f);
            // QDialog presses its default button on Enter. With none set, Enter in the text box
            // has nothing to press, which enterAndEscInTheTextBoxDoNothing relies on.
            QVERIFY(!e.button->isDefault());
        }
        QCOMPARE(testing::controls(f).okButton.palette().color(QPalette::Button), QColor(255, 128, 0));
    }

    // Finds the first focus in the text box, then follows Qt's focus chain from there and expects
    // OK, help, exit and the box again.
    void tabOrderStartsInTheTextBox()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        // Focus is settled once the window is active, so the test waits for that and then polls
        // for the focused widget.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(f.focusWidget(), static_cast<QWidget *>(&testing::controls(f).intervalBox));
        // The box comes last because the focus chain is a ring: after the exit button, Tab leads
        // back to where it started.
        const QList<QWidget *> expected{&testing::controls(f).okButton, &testing::controls(f).helpButton,
                                        &testing::controls(f).exitButton, &testing::controls(f).intervalBox};
        QWidget *w = &testing::controls(f).intervalBox;
        for (QWidget *next : expected) {
            // Steps at least once, then goes on past widgets that do not take Tab, such as the
            // label. It stops at the expected widget or at the first other one that takes Tab, and
            // in the latter case the comparison fails.
            do {
                w = w->nextInFocusChain();
            } while (w != next && !(w->focusPolicy() & Qt::TabFocus));
            QCOMPARE(w, next);
        }
    }

    // Values above 0 count as set. Otherwise the box gets the default of its target, 4 for the
    // slideshow and 2 for reading. Where both settings are given they differ, so a box filled from
    // the wrong one is noticed.
    void loadFillsTheStoredOrDefaultValue_data()
    {
        QTest::addColumn<state::IntervalTarget>("target");
        QTest::addColumn<int>("slideshowSeconds");
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("slideshow, nothing set") << Slideshow << 0 << 0 << "4";
        QTest::newRow("slideshow, 15 set") << Slideshow << 15 << 30 << "15";
        // -5 is treated like 0 and gives the default 4, so a check for zero alone would not be
        // enough.
        QTest::newRow("slideshow, negative is not set") << Slideshow << -5 << 30 << "4";
        QTest::newRow("slideshow, set") << Slideshow << 9 << 30 << "9";
        QTest::newRow("reading, nothing set") << Reading << 15 << 0 << "2";
        QTest::newRow("reading, 100 set") << Reading << 15 << 100 << "100";
        QTest::newRow("reading, set") << Reading << 15 << 41 << "41";
    }
    void loadFillsTheStoredOrDefaultValue()
    {
        QFETCH(state::IntervalTarget, target);
        QFETCH(int, slideshowSeconds);
        QFETCH(int, readingSeconds);
        QFETCH(QString, text);
        Dialog d;
        // The text is read without showing the dialog: filling the box belongs to loading, not to
        // the show event.
        QCOMPARE(testing::controls(d.open(target, slideshowSeconds, readingSeconds)).intervalBox.text(), text);
    }

    // Both settings are stated in every row, so that a value written to the wrong one is caught,
    // and a refused row expects 9 and 8 unchanged. A value that is taken sets the target back to
    // Slideshow; a refusal leaves the target as it was.
    void okChecksAndStores_data()
    {
        QTest::addColumn<state::IntervalTarget>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slideshowSeconds");
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<state::IntervalTarget>("targetAfter");
        // Before each OK slideshowSeconds is 9 and readingSeconds 8.
        QTest::newRow("1 stored") << Slideshow << "1" << 1 << 8 << "" << Slideshow;
        // The upper end of the slideshow's range: 65 is stored and 66 refused, just as 1 is stored
        // and 0 refused at the lower end.
        QTest::newRow("65 stored") << Slideshow << "65" << 65 << 8 << "" << Slideshow;
        QTest::newRow("0 refused") << Slideshow << "0" << 9 << 8 << SlideshowRefusal << Slideshow;
        QTest::newRow("66 refused") << Slideshow << "66" << 9 << 8 << SlideshowRefusal << Slideshow;
        QTest::newRow("empty refused") << Slideshow << "" << 9 << 8 << SlideshowRefusal << Slideshow;
        QTest::newRow("leading zeros dropped") << Slideshow << "007" << 7 << 8 << "" << Slideshow;
        // The test puts text in with setText, which bypasses the key filter just as a paste would,
        // so OK has to cope with more than digits. Here 12 is read and the rest ignored.
        QTest::newRow("pasted text reads its leading number") << Slideshow << "12秒" << 12 << 8 << "" << Slideshow;
        QTest::newRow("pasted text without a number refused")
            << Slideshow << "abc" << 9 << 8 << SlideshowRefusal << Slideshow;
        // 2.5 lies midway between 2 and 3 and goes to the even one, 2. Rounding halves up would
        // store 3.
        QTest::newRow("pasted half rounds to even") << Slideshow << "2.5" << 2 << 8 << "" << Slideshow;
        QTest::newRow("reading 100 stored") << Reading << "100" << 9 << 100 << "" << Slideshow;
        // For reading, 0 is a valid entry and puts the setting back to not set, which the dialog
        // shows as 2 at its next loading. The slideshow refuses the same entry.
        QTest::newRow("reading 0 stores not set") << Reading << "0" << 9 << 0 << "" << Slideshow;
        QTest::newRow("reading empty stores not set") << Reading << "" << 9 << 0 << "" << Slideshow;
        QTest::newRow("reading at its limit") << Reading << "2147483" << 9 << 2147483 << "" << Slideshow;
        // A refusal also keeps the target at Reading, unlike the stored rows.
        QTest::newRow("reading above its limit refused") << Reading << "2147484" << 9 << 8 << ReadingRefusal << Reading;
        QTest::newRow("reading beyond 32 bits refused")
            << Reading << "99999999999" << 9 << 8 << ReadingRefusal << Reading;
        // The range has to be checked before the number is narrowed. Wrapped to 32 bits,
        // -99999999999 would become -1215752191, and a negative number passes, as the -5 row
        // shows, so it would be stored without a message.
        QTest::newRow("reading pasted far below 32 bits refused")
            << Reading << "-99999999999" << 9 << 8 << ReadingRefusal << Reading;
        // The negative number is stored as it is, not turned into 0.
        QTest::newRow("reading pasted negative stores not set") << Reading << "-5" << 9 << -5 << "" << Slideshow;
    }
    // Starts from 9 and 8, presses OK once on the given text, and compares both settings, the
    // target, the message box and the dialog itself.
    void okChecksAndStores()
    {
        QFETCH(state::IntervalTarget, target);
        QFETCH(QString, text);
        QFETCH(int, slideshowSeconds);
        QFETCH(int, readingSeconds);
        QFETCH(QString, message);
        QFETCH(state::IntervalTarget, targetAfter);
        Dialog d;
        dialogs::IntervalDialog &f = d.open(target, 9, 8);
        f.show();
        testing::controls(f).intervalBox.setText(text);
        testing::controls(f).okButton.click();
        QCOMPARE(d.state.settings.slideshowSeconds, slideshowSeconds);
        QCOMPARE(d.state.settings.readingSeconds, readingSeconds);
        QCOMPARE(d.state.textViewer.intervalTarget, targetAfter);
        if (message.isEmpty()) {
            QVERIFY(d.t.boxes.shown.isEmpty());
        } else {
            // The count comes first: on a mismatch QCOMPARE leaves the test, so shown[0] is not
            // read from an empty list.
            QCOMPARE(d.t.boxes.shown.size(), 1);
            QCOMPARE(d.t.boxes.shown[0].prompt, message);
            QCOMPARE(d.t.boxes.shown[0].buttons, widgets::mb::OkOnly);
            QCOMPARE(d.t.boxes.shown[0].title, widgets::ApplicationTitle);
        }
        // OK never closes the dialog; the text stays as typed.
        QVERIFY(!d.closed());
        QVERIFY(f.isVisible());
        QCOMPARE(testing::controls(f).intervalBox.text(), text);
    }

    // OK resets the intervalTarget, yet every OK of one opening stores the interval it
    // was opened for: a second OK from the viewer leaves the slideshow alone.
    void everyOkStoresTheIntervalTheDialogWasOpenedFor_data()
    {
        QTest::addColumn<state::IntervalTarget>("target");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("slideshowSeconds");
        QTest::addColumn<int>("readingSeconds");
        QTest::addColumn<QStringList>("prompts");
        // Opened with slideshowSeconds 9 and readingSeconds 8; the first OK stores 30.
        QTest::newRow("reading, then a reading value beyond the slideshow's range")
            << Reading << "100" << 9 << 100 << QStringList{};
        // 12 is valid for both intervals, so a second OK that followed the reset target would
        // store it for the slideshow without a refusal. Only the expected 9 reveals that.
        QTest::newRow("reading, then a value both would take") << Reading << "12" << 9 << 12 << QStringList{};
        // The first OK has stored 30, so the refused 100 leaves 30, not the 9 from the opening.
        QTest::newRow("slideshow, then a value out of its range")
            << Slideshow << "100" << 30 << 8 << QStringList{SlideshowRefusal};
        QTest::newRow("slideshow, then a value in its range") << Slideshow << "12" << 12 << 8 << QStringList{};
    }
    void everyOkStoresTheIntervalTheDialogWasOpenedFor()
    {
        QFETCH(state::IntervalTarget, target);
        QFETCH(QString, secondText);
        QFETCH(int, slideshowSeconds);
        QFETCH(int, readingSeconds);
        QFETCH(QStringList, prompts);
        Dialog d;
        dialogs::IntervalDialog &f = d.open(target, 9, 8);
        testing::controls(f).intervalBox.setText(QStringLiteral("30"));
        // Stores directly, without a click; the dialog is not even shown.
        f.storeInterval();
        // From here on the shared state says Slideshow even when the dialog was opened for
        // reading, so the second store has to go by what the dialog remembered at its opening.
        QCOMPARE(d.state.textViewer.intervalTarget, state::IntervalTarget::Slideshow);
        testing::controls(f).intervalBox.setText(secondText);
        f.storeInterval();
        QCOMPARE(d.state.settings.slideshowSeconds, slideshowSeconds);
        QCOMPARE(d.state.settings.readingSeconds, readingSeconds);
        // Compares the complete list of prompts, so the first OK must have been silent too.
        QCOMPARE(d.t.boxes.prompts(), prompts);
        QCOMPARE(d.state.textViewer.intervalTarget, state::IntervalTarget::Slideshow);
    }

    void onlyDigitsAndBackspaceCanBeTyped()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        // Removes the default 4 that loading put there.
        testing::controls(f).intervalBox.clear();
        // Of these ten characters the filter lets 1, 2 and 3 through.
        QTest::keyClicks(&testing::controls(f).intervalBox, QStringLiteral("1a-2.x 3Z+"));
        QCOMPARE(testing::controls(f).intervalBox.text(), QStringLiteral("123"));
        QTest::keyClick(&testing::controls(f).intervalBox, Qt::Key_Backspace);
        QCOMPARE(testing::controls(f).intervalBox.text(), QStringLiteral("12"));
        // The arrow must still reach the box: it puts the cursor between 1 and 2, so the 5 gives
        // 152. Had it been swallowed, the result would be 125.
        QTest::keyClick(&testing::controls(f).intervalBox, Qt::Key_Left);
        QTest::keyClicks(&testing::controls(f).intervalBox, QStringLiteral("5"));
        QCOMPARE(testing::controls(f).intervalBox.text(), QStringLiteral("152"));
    }

    // Key events as the X keyboard layer delivers them, with the cursor after
    // the first digit of "123".
    void keysEditTheBoxAsXDeliversThem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Delete takes the 2 behind the cursor and leaves 13, although its text is a control
        // character that the box must not treat as typed.
        QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "\x7f"
                                << "13";
        QTest::newRow("keypad delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << "\x7f"
                                       << "13";
        // Backspace takes the 1 before the cursor and leaves 23, while 7 goes in after the 1 and
        // gives 1723.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "\b"
                                   << "23";
        QTest::newRow("a digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "7"
                                 << "1723";
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a"
                                  << "123";
    }
    void keysEditTheBoxAsXDeliversThem()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, result);
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        testing::controls(f).intervalBox.setText(QStringLiteral("123"));
        // Must follow setText, which moves the cursor to the end.
        testing::controls(f).intervalBox.setCursorPosition(1);
        // Built by hand so that the text the event carries can be chosen freely, apart from its
        // key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack and the result can be read right after.
        QApplication::sendEvent(&testing::controls(f).intervalBox, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&testing::controls(f).intervalBox, &release);
        QCOMPARE(testing::controls(f).intervalBox.text(), result);
    }

    void enterAndEscInTheTextBoxDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // QDialog reacts to plain Return and to Enter with the keypad modifier alike, hence a row
        // for each.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("ctrl enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void enterAndEscInTheTextBoxDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        // An out-of-range value: a press of OK would show the refusal.
        testing::controls(f).intervalBox.setText(QStringLiteral("0"));
        QTest::keyClick(&testing::controls(f).intervalBox, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(d.t.boxes.shown.isEmpty());
        QCOMPARE(testing::controls(f).intervalBox.text(), QStringLiteral("0"));
        QVERIFY(f.isVisible());
        QVERIFY(!d.closed());
    }

    // Sends Esc to a button, from which an unhandled key travels up to the dialog, and then to the
    // dialog directly. QDialog would by itself reject on Esc.
    void escOnAButtonDoesNotCloseEither()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        QTest::keyClick(&testing::controls(f).exitButton, Qt::Key_Escape);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QVERIFY(!d.closed());
    }

    void enterPressesOnlyTheFocusedButton()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Slideshow);
        f.show();
        // A widget has the keyboard focus only in an active window, so without this wait the focus
        // check below could fail.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        testing::controls(f).intervalBox.setText(QStringLiteral("12"));
        testing::controls(f).okButton.setFocus();
        QTRY_VERIFY(testing::controls(f).okButton.hasFocus());
        // The same key that does nothing in the text box works here, because the focused button
        // takes it itself.
        QTest::keyClick(&testing::controls(f).okButton, Qt::Key_Return);
        QCOMPARE(d.state.settings.slideshowSeconds, 12);
        QVERIFY(!d.closed());
    }

    // 帮助 shows the program's help, and leaves the settings as they were.
    void helpShowsTheHelpAndStoresNothing()
    {
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Reading, 9, 8);
        f.show();
        // Differs from both stored values, so that an accidental store would show.
        testing::controls(f).intervalBox.setText(QStringLiteral("30"));
        QTest::mouseClick(&testing::controls(f).helpButton, Qt::LeftButton);
        // Looks the window up without creating it; a help window found here was opened by the
        // button.
        const QWidget *help = d.t.context.registry.existing(state::WindowId::HelpWindow);
        QVERIFY(help && help->isVisible());
        QCOMPARE(d.state.settings.slideshowSeconds, 9);
        QCOMPARE(d.state.settings.readingSeconds, 8);
        QCOMPARE(d.state.textViewer.intervalTarget, state::IntervalTarget::Reading);
        QVERIFY(d.t.boxes.shown.isEmpty());
        QVERIFY(f.isVisible());
    }

    void exitAndTheCloseBoxStoreNothing_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("退出") << false;
        QTest::newRow("close box") << true;
    }
    void exitAndTheCloseBoxStoreNothing()
    {
        QFETCH(bool, byCloseBox);
        Dialog d;
        dialogs::IntervalDialog &f = d.open(Reading, 9, 8);
        f.show();
        testing::controls(f).intervalBox.setText(QStringLiteral("30"));
        if (byCloseBox)
            f.close();
        else
            QTest::mouseClick(&testing::controls(f).exitButton, Qt::LeftButton);
        // Polled, because the registry may let go of the dialog only after the event loop has run.
        QTRY_VERIFY(d.closed());
        QCOMPARE(d.state.settings.slideshowSeconds, 9);
        QCOMPARE(d.state.settings.readingSeconds, 8);
        // Leaving without OK does not reset the target, in contrast to a successful store.
        QCOMPARE(d.state.textViewer.intervalTarget, state::IntervalTarget::Reading);
        QVERIFY(d.t.boxes.shown.isEmpty());
    }

    void reopenedDialogShowsTheValueStoredBefore()
    {
        Dialog d;
        dialogs::IntervalDialog &first = d.open(Slideshow);
        testing::controls(first).intervalBox.setText(QStringLiteral("15"));
        first.storeInterval();
        first.closeDialog();
        // The first dialog has to be gone. Otherwise the registry could hand it out again, and its
        // box would show the typed 15 without anything having been loaded.
        QTRY_VERIFY(d.closed());
        // Goes to the registry directly because open() would write its default 0 over the stored
        // 15.
        auto *again = d.t.context.registry.ensureAs<dialogs::IntervalDialog>(state::WindowId::IntervalDialog);
        QCOMPARE(testing::controls(again).intervalBox.text(), QStringLiteral("15"));
    }

    void mainWindowButtonOpensItModallyInSlideshowMode()
    {
        testing::TestContext t;
        auto *mainWindow = t.mainWindow();
        t.context.state.settings.slideshowSeconds = 0;
        QString shownText;
        bool modal = false;
        // Queued before the call that opens the dialog, which does not return until the dialog
        // closes; the lambda runs in the event loop inside that call. A failed check in it leaves
        // only the lambda, so what it saw is kept in modal and shownText and checked afterwards.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = t.context.registry.existingAs<dialogs::IntervalDialog>(state::WindowId::IntervalDialog);
            QVERIFY(dialog);
            modal = dialog->isModal() && dialog->isVisible();
            shownText = testing::controls(dialog).intervalBox.text();
            testing::controls(dialog).intervalBox.setText(QStringLiteral("3"));
            dialog->storeInterval();
            // Ends the modal wait; without it setSlideshowInterval would not return.
            dialog->closeDialog();
        });
        mainWindow->setSlideshowInterval();
        QVERIFY(modal);
        QCOMPARE(shownText, QStringLiteral("4"));
        QCOMPARE(t.context.state.settings.slideshowSeconds, 3);
        // Not polled: the dialog must be gone from the registry by the time the button's method
        // returns.
        QVERIFY(!t.context.registry.existing(state::WindowId::IntervalDialog));
        // Reading the target did not create the text viewer.
        QVERIFY(!t.context.registry.existing(state::WindowId::TextViewer));
    }
};

// Creates the application object and runs the slots in the order of their declaration. The moc
// output is included below because the class is declared in this source file.
QTEST_MAIN(IntervalDialogTest)
#include "tst_intervaldialog.moc"
