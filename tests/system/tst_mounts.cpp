// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mounts.h"
#include "system/error.h"
#include "system/filenames.h"
#include "system/mounttable.h"
#include "widgets/filelists.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sys::MountTable;
using testing::MountTableFile;

namespace {

// Copies the shown texts in row order, so one comparison checks both content and sorting. A text
// can differ from the drive it stands for, as aRootNamedInAnotherEncoding shows.
QStringList itemsOf(const widgets::DriveList &drives)
{
    QStringList items;
    for (int i = 0; i < drives.count(); ++i)
        items.append(drives.itemText(i));
    return items;
}

} // namespace

// Follows mounts from the text of the table, through parsing, choosing the drives and finding a
// path's volume, to the widgets that show them. The later tests use a MountTableFile as the table
// and StuckFolders to keep a FolderProbe from getting answers. Both are set up before the widgets,
// which may read or ask as soon as they are made or given a path.
class MountsTest : public QObject {
    Q_OBJECT
private slots:
    void mountInfoLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("type");
        // An empty root marks a line that must be rejected, so "read" is worked out from it rather
        // than given in the row.
        const auto row = [](const char *name, const QByteArray &line, const QByteArray &root, const QByteArray &type) {
            QTest::newRow(name) << line << !root.isEmpty() << root << type;
        };
        // The fourth field, /mnt1, is the root inside the mounted file system; the fifth,
        // /mnt/parent, is the mount point, and that is what must come out. The number of optional
        // fields varies, so the type can be found only from the "-" before it.
        row("one optional field", "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw", "/mnt/parent",
            "ext3");
        row("no optional field", "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", "/", "ext4");
        row("two optional fields", "51 28 0:45 / /media/u/STICK rw shared:5 master:2 - vfat /dev/sdb1 rw",
            "/media/u/STICK", "vfat");
        row("FUSE type", "52 28 0:46 / /home/u/nas rw,nosuid - fuse.sshfs u@nas:/ rw", "/home/u/nas", "fuse.sshfs");
        // \040 is octal for 32, a blank. The table escapes it because blanks separate the fields;
        // the doubled backslash here puts a single one in the line.
        row("a blank in the mount point", "53 28 0:47 / /media/u/My\\040Stick rw - vfat /dev/sdc1 rw",
            "/media/u/My Stick", "vfat");
        // Octal 011, 012 and 134 are 9, 10 and 92: tab, line feed and the backslash itself.
        row("tab, line feed and backslash", "54 28 0:48 / /mnt/a\\011b\\012c\\134d rw - ext4 /dev/sdd1 rw",
            "/mnt/a\tb\nc\\d", "ext4");
        // Neither "\y" nor a "\4" with no further digits is a full three-digit escape, so both
        // keep their backslash.
        row("a backslash that escapes nothing", "55 28 0:49 / /mnt/x\\y\\4 rw - ext4 /dev/sde1 rw", "/mnt/x\\y\\4",
            "ext4");
        // Octal 777 is 511, above the 255 a byte can hold.
        row("digits beyond a byte stay as they are", "56 28 0:50 / /mnt/\\777 rw - ext4 /dev/sdf1 rw", "/mnt/\\777",
            "ext4");
        row("bytes that are not UTF-8", "57 28 0:51 / /media/\xd6\xd0\xce\xc4 rw - vfat /dev/sdg1 rw",
            "/media/\xd6\xd0\xce\xc4", "vfat");
        // \377 is 255, the byte 0xFF. In the expected literal the "x" ends the hex escape; a hex
        // digit in its place would be taken into it.
        row("an escaped non-UTF-8 byte", "58 28 0:52 / /media/\\377x rw - vfat /dev/sdh1 rw", "/media/\xffx", "vfat");
        row("no separator", "59 28 0:53 / /mnt/lost rw shared:1 ext4 /dev/sdi1 rw", "", "");
        // The "-" is the sixth field, where the mount options belong, so it does not count as the
        // separator although a type follows it.
        row("a separator where the options stand", "60 28 0:54 / /mnt/early - ext4 /dev/sdj1", "", "");
        row("a relative mount point", "61 28 0:55 / mnt/rel rw - ext4 /dev/sdk1 rw", "", "");
        row("too short", "62 28 0:56", "", "");
        row("empty", "", "", "");
    }
    void mountInfoLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, read);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, type);
        const std::vector<sys::MountEntry> entries = sys::parseMountInfo(line + "\n");
        // A failed comparison returns from the test, and a rejected line returns just below, so
        // entries[0] is reached only when it exists.
        QCOMPARE(entries.size(), read ? 1u : 0u);
        if (!read)
            return;
        // Compared as bytes, so the root must survive decoding and encoding even when it is not
        // UTF-8.
        QCOMPARE(sys::encodeFileName(entries[0].root), root);
        QCOMPARE(entries[0].type, type);
    }

    void driveRootsLeaveOutTheKernelsOwnAndSort()
    {
        // Neither path nor type decides alone. The tmpfs on /run and /tmp is kept while those on
        // /dev/shm and /var/run/docker are dropped, and /srv/proc is dropped for its type in spite
        // of its ordinary path. /boot/efi is mounted twice, as autofs and as vfat, and must appear
        // once.
        const QByteArray table = "22 28 0:21 / /proc rw - proc proc rw\n"
                                 "23 28 0:22 / /sys rw - sysfs sysfs rw\n"
                                 "24 28 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
                                 "26 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
                                 "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                 "32 23 0:29 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
                                 "40 28 0:30 / /run rw,nosuid - tmpfs tmpfs rw\n"
                                 "41 40 0:31 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                                 "42 41 0:32 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
                                 "43 40 0:33 / /run/netns/x rw - nsfs nsfs rw\n"
                                 "44 28 0:34 / /var/run/docker rw - tmpfs tmpfs rw\n"
                                 "45 28 0:35 / /boot/efi rw - autofs systemd-1 rw\n"
                                 "46 28 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                                 "47 28 8:17 / /media/u/stick rw - vfat /dev/sdb1 rw\n"
                                 "48 28 8:33 / /Media/u/Card rw - exfat /dev/sdc1 rw\n"
                                 "49 28 0:36 / /home/u/nas rw - fuse.sshfs u@nas: rw\n"
                                 "50 28 0:37 / /mnt/big rw - nfs4 nas:/big rw\n"
                                 "51 28 0:38 / /tmp rw - tmpfs tmpfs rw\n"
                                 "52 28 0:21 / /srv/proc rw - proc proc rw\n"
                                 "53 28 0:39 / /mnt/rootfs rw - rootfs rootfs rw\n";
        // Sorted by the case-folded names: "/Media/u/Card" stands before "/media/u/stick" because
        // "c" precedes "s". By plain units it would come before "/boot/efi".
        const QStringList expected{"/",        "/boot/efi", "/home/u/nas",    "/Media/u/Card", "/media/u/stick",
                                   "/mnt/big", "/run",      "/run/user/1000", "/tmp"};
        QCOMPARE(sys::driveRoots(sys::parseMountInfo(table)), expected);
        // "/" is offered even when the table does not name it.
        QCOMPARE(sys::driveRoots({}), QStringList{"/"});
    }

    void volumeHoldingAPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("volume");
        QTest::newRow("below a mount") << "/mnt/a/b/c"
                                       << "/mnt/a";
        QTest::newRow("the mount point itself") << "/mnt/a"
                                                << "/mnt/a";
        // "/mnt/abc" starts with the text of both "/mnt/a" and "/mnt/ab", but a root holds a path
        // only if it ends where a path component ends.
        QTest::newRow("a name that merely begins alike") << "/mnt/abc"
                                                         << "/";
        // "/", "/mnt/a" and "/mnt/a/deep" all hold this path; the longest must win.
        QTest::newRow("the deeper of two mounts") << "/mnt/a/deep/x"
                                                  << "/mnt/a/deep";
        QTest::newRow("the root") << "/"
                                  << "/";
        QTest::newRow("outside every mount") << "/home/u"
                                             << "/";
    }
    void volumeHoldingAPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, volume);
        // Deliberately not in sorted order, with "/media" last, so the answer must not depend on
        // callers sorting the roots.
        const QStringList roots{"/", "/mnt/a", "/mnt/ab", "/mnt/a/deep", "/media"};
        QCOMPARE(sys::volumeHolding(path, roots), volume);
    }

    // Volumes come and go; the drive chosen stays, and no Change is raised
    // by the table, only by the user's choice.
    void driveListFollowsTheTableKeepingTheChoice()
    {
        MountTableFile table({"/mnt/data", "/media/u/STICK"});
        widgets::DriveList drives(nullptr);
        // Made after the table, the list shows its volumes at once and starts on "/".
        QCOMPARE(itemsOf(drives), (QStringList{"/", "/media/u/STICK", "/mnt/data"}));
        QCOMPARE(drives.drive(), QStringLiteral("/"));
        QSignalSpy changes(&drives, &widgets::DriveList::driveChanged);
        // Choosing by index counts as the user's choice and raises the one signal this test
        // expects.
        drives.setCurrentIndex(2);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(drives.drive(), QStringLiteral("/mnt/data"));

        // mount() gives the whole new set of volumes, not an addition. CARD lands above the chosen
        // row, so the index must move from 2 to 3 for the drive to stay the same.
        table.mount({"/mnt/data", "/media/u/CARD", "/media/u/STICK"});
        QCOMPARE(itemsOf(drives), (QStringList{"/", "/media/u/CARD", "/media/u/STICK", "/mnt/data"}));
        QCOMPARE(drives.drive(), QStringLiteral("/mnt/data"));
        QCOMPARE(drives.currentIndex(), 3);
        table.mount({"/mnt/data"});
        QCOMPARE(itemsOf(drives), (QStringList{"/", "/mnt/data"}));
        QCOMPARE(drives.drive(), QStringLiteral("/mnt/data"));

        // The chosen one goes: the volume that now holds its folder is shown.
        table.mount({"/mnt"});
        // "/mnt/data" now lies on "/mnt", which is a closer holder than "/", so the list must not
        // simply fall back to its first row.
        QCOMPARE(itemsOf(drives), (QStringList{"/", "/mnt"}));
        QCOMPARE(drives.drive(), QStringLiteral("/mnt"));
        table.mount({});
        QCOMPARE(itemsOf(drives), QStringList{"/"});
        QCOMPARE(drives.drive(), QStringLiteral("/"));
        // Still the one signal from setCurrentIndex, after four changes of the table, two of which
        // replaced the shown drive.
        QCOMPARE(changes.count(), 1);
    }

    void aChangeOfTheKernelsOwnMountsLeavesTheListAlone()
    {
        MountTableFile table({"/media/u/STICK"});
        widgets::DriveList drives(nullptr);
        drives.setCurrentIndex(1);
        // Watched only from here, so that setting up the table and choosing the drive are not
        // counted.
        QSignalSpy tableChanges(&MountTable::program(), &MountTable::changed);
        QSignalSpy rowsGone(drives.model(), &QAbstractItemModel::rowsRemoved);
        // Keeps the volumes already shown and adds two mounts that are not offered as drives.
        // Rebuilding the list would end with the same items, which is why removed rows are counted
        // as well as the table's signal.
        table.write(MountTableFile::line("/") + MountTableFile::line("/media/u/STICK") +
                    MountTableFile::line("/sys/fs/cgroup/x", "cgroup2") + MountTableFile::line("/run/netns/y", "nsfs"));
        QCOMPARE(tableChanges.count(), 0);
        QCOMPARE(rowsGone.count(), 0);
        QCOMPARE(drives.drive(), QStringLiteral("/media/u/STICK"));
    }

    // A mount point named in another encoding shows as its text; the drive
    // is its bytes.
    void aRootNamedInAnotherEncoding()
    {
        const QString gbk = sys::decodeFileName("/media/\xd6\xd0\xce\xc4"); // 中文 in GBK
        MountTableFile table({gbk});
        widgets::DriveList drives(nullptr);
        // The label is readable text while drive() keeps the name that encodes to the original
        // bytes. Code that opens the folder must take drive(), not the item's text.
        QCOMPARE(drives.itemText(1), QString::fromUtf8("/media/中文"));
        drives.setCurrentIndex(1);
        QCOMPARE(sys::encodeFileName(drives.drive()), QByteArray("/media/\xd6\xd0\xce\xc4"));
        QCOMPARE(drives.driveHolding(gbk + QStringLiteral("/photos")), gbk);
    }

    void whichVolumesMayHang_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("mayHang");
        QTest::newRow("the root file system") << "/" << QByteArray("ext4") << false;
        // The same type counts as able to hang under /mnt/nas below; on "/" the path outweighs it.
        QTest::newRow("a network root") << "/" << QByteArray("nfs4") << false;
        QTest::newRow("another disk") << "/home" << QByteArray("ext4") << false;
        QTest::newRow("another disk, btrfs") << "/data" << QByteArray("btrfs") << false;
        QTest::newRow("a stick") << "/media/u/stick" << QByteArray("vfat") << false;
        QTest::newRow("memory") << "/tmp" << QByteArray("tmpfs") << false;
        QTest::newRow("the kernel's processes") << "/proc" << QByteArray("proc") << false;
        // "fusectl" begins like the FUSE types but must not count as one, so matching on the bare
        // prefix "fuse" would be wrong.
        QTest::newRow("FUSE's own control") << "/sys/fs/fuse/connections" << QByteArray("fusectl") << false;
        QTest::newRow("a network share") << "/mnt/nas" << QByteArray("nfs4") << true;
        QTest::newRow("an older network share") << "/mnt/old" << QByteArray("nfs") << true;
        QTest::newRow("a Windows share") << "/mnt/win" << QByteArray("cifs") << true;
        QTest::newRow("an SMB3 share") << "/mnt/smb" << QByteArray("smb3") << true;
        QTest::newRow("a FUSE file system") << "/home/u/nas" << QByteArray("fuse.sshfs") << true;
        QTest::newRow("a disk through FUSE") << "/media/u/win" << QByteArray("fuseblk") << true;
        QTest::newRow("plain FUSE") << "/mnt/f" << QByteArray("fuse") << true;
        QTest::newRow("a virtual machine's share") << "/mnt/host" << QByteArray("9p") << true;
        QTest::newRow("a cluster") << "/mnt/ceph" << QByteArray("ceph") << true;
        QTest::newRow("WebDAV") << "/mnt/dav" << QByteArray("davfs") << true;
        QTest::newRow("an automounted folder") << "/net" << QByteArray("autofs") << true;
    }
    void whichVolumesMayHang()
    {
        QFETCH(QString, root);
        QFETCH(QByteArray, type);
        QFETCH(bool, mayHang);
        // Builds the mount entry in place, root first and then type, so no table is needed for
        // this check.
        QCOMPARE(sys::mayHang({root, type}), mayHang);
    }

    // A folder is asked before it is read only where its file system can
    // stop answering: one on a disk of its own, in memory or on "/" is read
    // at once, with no child process made to ask it.
    void onlyFoldersThatCanHangAreAsked_data()
    {
        QTest::addColumn<QByteArray>("type"); // empty: the folder is on "/"
        // The number of questions also tells the outcome: at 0 the folder is entered, at 1 setPath
        // must throw because no answer comes.
        QTest::addColumn<int>("asked");
        QTest::newRow("on the root file system") << QByteArray() << 0;
        QTest::newRow("a home on a disk of its own") << QByteArray("ext4") << 0;
        QTest::newRow("a stick") << QByteArray("vfat") << 0;
        QTest::newRow("in memory") << QByteArray("tmpfs") << 0;
        QTest::newRow("a FUSE file system") << QByteArray("fuse.sshfs") << 1;
        QTest::newRow("a network share") << QByteArray("nfs4") << 1;
    }
    void onlyFoldersThatCanHangAreAsked()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, asked);
        QTemporaryDir volume;
        QVERIFY(QDir(volume.path()).mkdir(QStringLiteral("inside")));
        const QString inside = volume.filePath(QStringLiteral("inside"));
        // Starts without volumes because the type differs by row; write() then sets the lines,
        // adding the temporary folder as a volume only when a type is given.
        MountTableFile table({});
        QByteArray lines = MountTableFile::line("/");
        if (!type.isEmpty())
            lines += MountTableFile::line(sys::encodeFileName(volume.path()), type);
        table.write(lines);
        // Were it asked, the question would not be answered.
        sys::FolderProbe probe;
        testing::StuckFolders folders(probe);
        // Sticking the volume's path also covers "inside" below it, the folder the list is told to
        // enter.
        folders.stick(volume.path());
        widgets::DirList dirs(nullptr, probe);
        // On a file system that cannot hang, the folder must be entered although the probe would
        // get no answer, which shows that reading did not wait for it.
        if (asked == 0) {
            dirs.setPath(inside);
            QCOMPARE(dirs.path(), inside);
        } else {
            QVERIFY_THROWS_EXCEPTION(sys::Error, dirs.setPath(inside));
        }
        // Checks the count too, since a folder could be entered or refused for some other reason.
        QCOMPARE(folders.asked(inside), asked);
    }

    // The directory list asks a folder before it reads it: one that does not
    // answer leaves the list as it was, and is not asked again while the
    // question is open.
    void aFolderThatDoesNotAnswerIsNotEntered()
    {
        QTemporaryDir stuck;
        QVERIFY(QDir(stuck.path()).mkdir(QStringLiteral("inside")));
        QTemporaryDir other;
        MountTableFile table({stuck.path()}, testing::MayHangType);
        sys::FolderProbe probe;
        testing::StuckFolders folders(probe);
        folders.stick(stuck.path());
        widgets::DirList dirs(nullptr, probe);
        // Gives the list a known folder before the spies are attached, so their counts start at
        // zero and the refusals below have a path to leave unchanged.
        dirs.setPath(other.path());
        QSignalSpy changes(&dirs, &widgets::DirList::pathChanged);
        QSignalSpy notAnswering(&dirs, &widgets::DirList::notAnswering);

        // A refusal shows twice: as the exception for the caller and as the notAnswering signal,
        // which carries the folder that was asked for.
        QVERIFY_THROWS_EXCEPTION(sys::Error, dirs.setPath(stuck.path()));
        QCOMPARE(notAnswering.count(), 1);
        QCOMPARE(notAnswering.at(0).at(0).toString(), stuck.path());
        QCOMPARE(dirs.path(), other.path());
        QCOMPARE(changes.count(), 0);
        // Another folder of the same volume waits for the same question.
        QVERIFY_THROWS_EXCEPTION(sys::Error, dirs.setPath(stuck.filePath(QStringLiteral("inside"))));
        // The second refusal is announced like the first, yet puts no new question: the one about
        // the volume's top folder is still open, so "inside" has been asked 0 times.
        QCOMPARE(notAnswering.count(), 2);
        QCOMPARE(folders.asked(stuck.path()), 1);
        QCOMPARE(folders.asked(stuck.filePath(QStringLiteral("inside"))), 0);
        QCOMPARE(folders.waiting(), 1);

        // Once the file system answers, the folder is entered.
        folders.release();
        // Runs the event loop until the answer has come in. Setting the path sooner could still
        // meet the open question and be refused.
        QTRY_COMPARE(folders.waiting(), 0);
        dirs.setPath(stuck.filePath(QStringLiteral("inside")));
        QCOMPARE(dirs.path(), stuck.filePath(QStringLiteral("inside")));
        // Only the entry that succeeded raises pathChanged; the two refusals before it left no
        // trace there.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(notAnswering.count(), 2);
    }

    // The file list reads its folder by itself for a new pattern, when it is
    // read again, and when the lists are read again while it shows another
    // folder than the directory list: each asks first, so that a folder that
    // stopped answering after it was listed is said not to answer, as the
    // directory list says it, and the list stays as it was.
    void aFileListAsksAFolderThatStoppedAnswering_data()
    {
        // Names the call that makes the file list read its folder; the test picks its branch by
        // this text.
        QTest::addColumn<QString>("road");
        QTest::newRow("a new pattern") << QStringLiteral("pattern");
        QTest::newRow("read again") << QStringLiteral("refresh");
        QTest::newRow("the lists read again") << QStringLiteral("reread");
    }
    void aFileListAsksAFolderThatStoppedAnswering()
    {
        QFETCH(QString, road);
        QTemporaryDir volume;
        const QString shown = volume.filePath(QStringLiteral("shown"));
        QVERIFY(QDir().mkdir(shown));
        // Two different endings, so that applying "*.txt" would leave one file and the final count
        // of 2 shows that it was not applied.
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.doc")}) {
            QFile file(shown + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QTemporaryDir other;
        MountTableFile table({volume.path()}, testing::MayHangType);
        sys::FolderProbe probe;
        testing::StuckFolders folders(probe);
        widgets::DirList dirs(nullptr, probe);
        widgets::FileList files(nullptr);
        // The file list is given no probe of its own. Through this link its unanswered folders are
        // announced by dirs, which is where the spy listens.
        files.readWith(dirs);
        // For "reread" the two lists must show different folders, so that the file list has to
        // read its own. The other folder lies outside the volume that gets stuck.
        dirs.setPath(road == QStringLiteral("reread") ? other.path() : shown);
        files.setPath(shown);
        QCOMPARE(files.count(), 2);
        QSignalSpy notAnswering(&dirs, &widgets::DirList::notAnswering);
        // Listing the folder may already have put a question, so the check below counts from here
        // instead of from zero.
        const int askedBefore = folders.asked(shown);

        // Only now, after both lists have read their folders; any earlier, and setPath above would
        // throw.
        folders.stick(volume.path());
        if (road == QStringLiteral("pattern"))
            QVERIFY_THROWS_EXCEPTION(sys::Error, files.setPattern(QStringLiteral("*.txt")));
        else if (road == QStringLiteral("refresh"))
            QVERIFY_THROWS_EXCEPTION(sys::Error, files.refresh());
        else
            QVERIFY_THROWS_EXCEPTION(sys::Error, widgets::rereadLists(dirs, files));
        QCOMPARE(notAnswering.count(), 1);
        QCOMPARE(notAnswering.at(0).at(0).toString(), shown);
        // Exactly one more question: the folder was asked afresh, not judged by its earlier
        // answer, and not asked twice.
        QCOMPARE(folders.asked(shown), askedBefore + 1);
        QCOMPARE(files.path(), shown);
        // No pattern was set before, so this is the one the list starts with. A refused setPattern
        // must not leave the new pattern standing over the old files.
        QCOMPARE(files.pattern(), QStringLiteral("*.*"));
        QCOMPARE(files.count(), 2);
    }
};

QTEST_MAIN(MountsTest)
#include "tst_mounts.moc"
