#include "app/mainwindow.h"
#include "dialogs/settingsdialog.h"
#include "runtime/convert.h"
#include "runtime/twips.h"
#include "support/fakes.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString Refused = QStringLiteral("输入的文件格式无效,保持原来的格式!");

// The main window with its file list in a directory of known files.
struct Program {
    testing::TestContext t;
    app::AppState &state = t.context.state;
    app::Form1 *form1 = t.context.registry.ensureAs<app::Form1>(app::WindowId::Form1);
    QTemporaryDir dir;

    Program()
    {
        for (const char *name : {"a.txt", "B.TXT", "notes.txt.bak", "photo.png", "README"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        form1->File1.setPath(dir.path());
    }

    [[nodiscard]] QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < form1->File1.ListCount(); ++i)
            names.append(form1->File1.List(i));
        return names;
    }

    [[nodiscard]] dialogs::Form2 *dialog() const
    {
        return qobject_cast<dialogs::Form2 *>(t.context.registry.existing(app::WindowId::Form2));
    }

    // Presses a main-window button that shows the dialog modally and runs
    // `inside` once the dialog is up; returns when the dialog has closed.
    void whileOpen(void (app::Form1::*button)(), const std::function<void(dialogs::Form2 &)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            const QPointer<dialogs::Form2> shown = dialog();
            QVERIFY(shown);
            ran = true;
            QVERIFY(shown->isVisible());
            inside(*shown);
            // A check that failed inside must not leave the dialog waiting.
            if (shown && shown->isVisible())
                shown->reject();
        });
        (form1->*button)();
        QVERIFY(ran);
        QTRY_VERIFY(!dialog());
    }
    void pictureSettings(const std::function<void(dialogs::Form2 &)> &inside)
    {
        whileOpen(&app::Form1::Command5_Click, inside);
    }
    void patternSettings(const std::function<void(dialogs::Form2 &)> &inside)
    {
        whileOpen(&app::Form1::Command3_Click, inside);
    }
};

template <class C> QRectF twipsOf(const C &c)
{
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

} // namespace

class Form2Test : public QObject {
    Q_OBJECT
private slots:
    void patternFromEntryDropsOnlySpaces_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("as typed") << QStringLiteral("*.txt") << QStringLiteral("*.txt");
        QTest::newRow("spaces around") << QStringLiteral("   *.txt  ") << QStringLiteral("*.txt");
        QTest::newRow("spaces inside kept") << QStringLiteral(" a b.* ") << QStringLiteral("a b.*");
        QTest::newRow("spaces only") << QStringLiteral("    ") << QStringLiteral("");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("tab is no space") << QStringLiteral("\t*.txt ") << QStringLiteral("\t*.txt");
        QTest::newRow("full-width space is no space") << QStringLiteral("\u3000*.txt") << QStringLiteral("\u3000*.txt");
    }
    void patternFromEntryDropsOnlySpaces()
    {
        QFETCH(QString, entry);
        QFETCH(QString, pattern);
        QCOMPARE(dialogs::patternFromEntry(entry), pattern);
    }

    void windowAsDesigned()
    {
        Program p;
        auto *f = p.t.context.registry.ensureAs<dialogs::Form2>(app::WindowId::Form2);
        // 5700 x 1032 twips at the offscreen screen's 15 twips a pixel.
        QCOMPARE(f->minimumSize(), QSize(380, 69));
        QCOMPARE(f->maximumSize(), f->minimumSize());
        const Qt::WindowFlags flags = f->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        QCOMPARE(twipsOf(f->Text1), QRectF(120, 600, 5292, 372));
        QCOMPARE(f->Text1.accessibleName(), QStringLiteral("文件格式"));
        QCOMPARE(f->Label1.text(), QStringLiteral("输入文件格式"));
        QCOMPARE(f->Label1.Left(), 120.f);
        QCOMPARE(f->Label1.Top(), 120.f);
        QCOMPARE(f->Label1.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(f->Label1.font().families().first(), QStringLiteral("宋体"));
        QCOMPARE(f->Label1.font().pointSizeF(), 12.0);
        // Sized to its caption, not to the designed 1440 x 240.
        const QFontMetrics metrics(f->Label1.font());
        QVERIFY(runtime::twipsToPixelsX(f->Label1.Width()) >= metrics.horizontalAdvance(f->Label1.text()));

        QCOMPARE(twipsOf(f->Command1), QRectF(3840, 120, 1092, 372));
        QCOMPARE(f->Command1.text(), QStringLiteral("确定"));
        QCOMPARE(f->Command1.accessibleName(), QStringLiteral("确定"));
        QCOMPARE(twipsOf(f->Option1), QRectF(1680, 360, 2052, 252));
        QCOMPARE(f->Option1.text(), QStringLiteral("自动调整图片大小"));
        QCOMPARE(f->Option1.accessibleName(), QStringLiteral("自动调整图片大小"));
        QCOMPARE(twipsOf(f->Option2), QRectF(1680, 120, 1932, 252));
        QCOMPARE(f->Option2.text(), QStringLiteral("不自动调整图片大小"));
        QCOMPARE(f->Option2.accessibleName(), QStringLiteral("不自动调整图片大小"));

        // The two options are one group: choosing one clears the other.
        f->Option1.setChecked(true);
        f->Option2.setChecked(true);
        QVERIFY(!f->Option1.isChecked());
    }

    void firstPictureSettingsSelectNoFittingAndTheNextWhatWasChosen()
    {
        Program p;
        p.pictureSettings([&](dialogs::Form2 &d) {
            QCOMPARE(p.state.form1.yy, runtime::True);
            QCOMPARE(d.windowTitle(), QStringLiteral("图片设置"));
            QVERIFY(d.Option2.isChecked());
            QVERIFY(!d.Option1.isChecked());
            QTest::mouseClick(&d.Option1, Qt::LeftButton);
            QVERIFY(!d.Option2.isChecked());
            QTest::mouseClick(&d.Command1, Qt::LeftButton);
        });
        QCOMPARE(p.state.module1.autofit, runtime::True);
        QCOMPARE(p.state.form1.yy, runtime::False);

        p.pictureSettings([&](dialogs::Form2 &d) {
            QVERIFY(d.Option1.isChecked());
            QVERIFY(!d.Option2.isChecked());
            QTest::mouseClick(&d.Option2, Qt::LeftButton);
            QTest::mouseClick(&d.Command1, Qt::LeftButton);
        });
        QCOMPARE(p.state.module1.autofit, runtime::False);

        p.pictureSettings([&](dialogs::Form2 &d) {
            QVERIFY(d.Option2.isChecked());
            d.Command1.click();
        });
        QCOMPARE(p.state.module1.autofit, runtime::False);
    }

    void pictureModeHidesTheEntryButKeepsOkUsable()
    {
        Program p;
        p.pictureSettings([&](dialogs::Form2 &d) {
            QVERIFY(!d.Text1.isVisible());
            QVERIFY(!d.Label1.isVisible());
            QVERIFY(d.Option1.isVisible());
            QVERIFY(d.Option2.isVisible());
            QVERIFY(d.Command1.isVisible());
            QVERIFY(d.Command1.isEnabled());
            QTest::mouseClick(&d.Command1, Qt::LeftButton);
        });
        // The pattern is not touched in picture mode.
        QCOMPARE(p.form1->File1.Pattern(), QStringLiteral("*.*"));
    }

    void pictureSettingsOnlySwitchStretching_data()
    {
        QTest::addColumn<bool>("fitBefore");
        QTest::addColumn<bool>("chooseFitting");
        QTest::newRow("fitting switched on") << false << true;
        QTest::newRow("fitting switched off") << true << false;
        QTest::newRow("left off") << false << false;
    }
    void pictureSettingsOnlySwitchStretching()
    {
        QFETCH(bool, fitBefore);
        QFETCH(bool, chooseFitting);
        Program p;
        app::Form1 &f = *p.form1;
        f.Picture1.setWidth(6000);
        f.Picture1.setHeight(4500);
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = p.dir.filePath(QStringLiteral("large.png"));
        QVERIFY(image.save(path));
        p.state.module1.autofit = runtime::boolean(fitBefore);
        f.pane().showPictureFile(path);
        f.HScroll1.setValue(0);
        const QRectF image1 = twipsOf(f.Image1);
        const bool hVisible = !f.HScroll1.isHidden();
        const bool vVisible = !f.VScroll1.isHidden();
        const int hMax = f.HScroll1.Max();

        p.pictureSettings([&](dialogs::Form2 &d) {
            (chooseFitting ? d.Option1 : d.Option2).click();
            d.Command1.click();
        });

        QCOMPARE(p.state.module1.autofit, runtime::boolean(chooseFitting));
        QCOMPARE(f.Image1.Stretch(), chooseFitting);
        QCOMPARE(twipsOf(f.Image1), image1);
        QCOMPARE(f.Image1.Picture(), image);
        QVERIFY(!f.Image1.isHidden());
        QCOMPARE(!f.HScroll1.isHidden(), hVisible);
        QCOMPARE(!f.VScroll1.isHidden(), vVisible);
        QCOMPARE(f.HScroll1.Max(), hMax);
    }

    void patternSettingsShowTheCurrentPattern()
    {
        Program p;
        p.form1->File1.setPattern(QStringLiteral("*.png;*.bak"));
        p.patternSettings([&](dialogs::Form2 &d) {
            QCOMPARE(p.state.form1.yy, runtime::False);
            QCOMPARE(d.windowTitle(), QStringLiteral("文件格式"));
            QCOMPARE(d.Text1.text(), QStringLiteral("*.png;*.bak"));
            QVERIFY(d.Text1.isVisible());
            QVERIFY(d.Label1.isVisible());
            QVERIFY(d.Command1.isVisible());
            QVERIFY(!d.Option1.isVisible());
            QVERIFY(!d.Option2.isVisible());
            d.Command1.click();
        });
        QCOMPARE(p.form1->File1.Pattern(), QStringLiteral("*.png;*.bak"));
        QCOMPARE(p.listed(), QStringList({"notes.txt.bak", "photo.png"}));
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    void patternTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("as typed") << QStringLiteral("*.txt") << QStringLiteral("*.txt")
                                  << QStringList{"a.txt", "B.TXT"};
        QTest::newRow("spaces around") << QStringLiteral("  *.txt   ") << QStringLiteral("*.txt")
                                       << QStringList{"a.txt", "B.TXT"};
        QTest::newRow("spaces only: every file")
            << QStringLiteral("   ") << QStringLiteral("")
            << QStringList{"a.txt", "B.TXT", "notes.txt.bak", "photo.png", "README"};
        QTest::newRow("no extension") << QStringLiteral(" *. ") << QStringLiteral("*.") << QStringList{"README"};
        QTest::newRow("nothing matches") << QStringLiteral("*.gif") << QStringLiteral("*.gif") << QStringList{};
    }
    void patternTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QStringList, listed);
        Program p;
        p.patternSettings([&](dialogs::Form2 &d) {
            d.Text1.clear();
            QTest::keyClicks(&d.Text1, typed);
            QTest::mouseClick(&d.Command1, Qt::LeftButton);
        });
        QCOMPARE(p.form1->File1.Pattern(), pattern);
        QCOMPARE(p.listed(), listed);
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    void refusedPatternKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("path separator") << QStringLiteral("a/b");
        QTest::newRow("directory and wildcard") << QStringLiteral(" ../*.txt ");
        QTest::newRow("NUL") << QStringLiteral("*.t") + QChar(0) + QStringLiteral("xt");
    }
    void refusedPatternKeepsTheOldOne()
    {
        QFETCH(QString, typed);
        Program p;
        p.form1->File1.setPattern(QStringLiteral("*.png"));
        p.patternSettings([&](dialogs::Form2 &d) {
            d.Text1.setText(typed);
            d.Command1.click();
        });
        QCOMPARE(p.t.boxes.prompts(), QStringList{Refused});
        QCOMPARE(p.t.boxes.shown.front().buttons, runtime::mb::OkOnly);
        QCOMPARE(p.t.boxes.shown.front().title, QStringLiteral("Veskarin"));
        QCOMPARE(p.form1->File1.Pattern(), QStringLiteral("*.png"));
        QCOMPARE(p.listed(), QStringList{"photo.png"});
    }

    void closeBoxChangesNothing()
    {
        Program p;
        p.form1->File1.setPattern(QStringLiteral("*.txt"));
        p.patternSettings([&](dialogs::Form2 &d) {
            d.Text1.setText(QStringLiteral("*.png"));
            d.close();
        });
        QCOMPARE(p.form1->File1.Pattern(), QStringLiteral("*.txt"));
        QCOMPARE(p.listed(), QStringList({"a.txt", "B.TXT"}));

        p.form1->Image1.setStretch(false);
        p.pictureSettings([&](dialogs::Form2 &d) {
            d.Option1.click();
            d.close();
        });
        QCOMPARE(p.state.module1.autofit, runtime::False);
        QCOMPARE(p.state.form1.yy, runtime::False);
        QVERIFY(!p.form1->Image1.Stretch());
        QVERIFY(p.t.boxes.shown.isEmpty());
    }

    void escapeClosesNothing()
    {
        Program p;
        p.patternSettings([&](dialogs::Form2 &d) {
            QTest::keyClick(&d.Text1, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            QTest::keyClick(&d.Text1, Qt::Key_Return);
            QVERIFY(d.isVisible());
            d.Command1.click();
        });
    }
};

QTEST_MAIN(Form2Test)
#include "tst_settingsdialog.moc"
