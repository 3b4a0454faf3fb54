// The file choosers: the volumes standing in for drives, the folder they open in, the file
// pattern per field, the OK button, and places that cannot be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "materials/file_chooser.h"
#include "materials/options_window.h"
#include "support.h"

namespace kavalo {
namespace {

using test::Answers;
using test::TempProgram;

// Checks the file choosers from the mount tables up to the dialog. The volume test feeds
// hand-written mount and fstab texts to list_volumes, then resolves paths against the result. The
// Choosers tests share a folder of sample files and an options window; most click a browse button
// and act on the dialog inside the Answers callback, which must be set up before the click. What
// the callback saw is copied into locals and checked once the click returns. The last test builds
// a FileChooser directly, with its own list of volumes.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text().trimmed();
    return out;
}

// A failed ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling
// test goes on.
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(Volumes, RealFileSystemsAndFstabPlacesButNoKernelOnes) {
    QTemporaryDir tmp;
    const QString usb = tmp.path() + "/media/my disk", net = tmp.path() + "/net";
    QDir().mkpath(usb);
    QDir().mkpath(net);
    // A mount point that is a file, not a folder; its ext4 line below must still give no volume.
    touch(tmp.path() + "/hosts");
    const QString mounts = tmp.path() + "/mounts", fstab = tmp.path() + "/fstab";
    // The table writes a space in a path as the octal escape \040, so the entry my\040disk has to
    // come back as "my disk". The overlay on / and the vfat and nfs4 places are kept, while proc,
    // tmpfs and the squashfs loop mount are dropped.
    write(mounts, ("overlay / overlay rw 0 0\n"
                   "proc /proc proc rw 0 0\n"
                   "tmpfs /run tmpfs rw 0 0\n"
                   "/dev/sdb1 " +
                   tmp.path() +
                   "/media/my\\040disk vfat rw 0 0\n"
                   "server:/x " +
                   net +
                   " nfs4 rw 0 0\n"
                   "/dev/sda1 " +
                   tmp.path() +
                   "/hosts ext4 rw 0 0\n"
                   "/dev/loop3 /snap/core/1 squashfs ro 0 0\n")
                      .toUtf8());
    // The cdrom folder is not mounted and does not even exist here, yet its fstab line is enough
    // to list it. The swap line names no folder and gives nothing.
    write(fstab, ("# cdrom\n/dev/sr0 " + tmp.path() +
                  "/cdrom udf,iso9660 user,noauto 0 0\n"
                  "/dev/sda3 none swap sw 0 0\n")
                     .toUtf8());
    const auto v = list_volumes(mounts, fstab, tmp.path() + "/home");
    QStringList roots;
    for (const Volume& x : v) roots << x.root;
    QStringList expected = {"/", tmp.path() + "/cdrom", tmp.path() + "/home", usb, net};
    // The root stays in front; only the places after it are compared in sorted order.
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(roots, expected);

    struct Case {
        QString path, drive, parent;
    };
    // A volume matches only at a folder boundary: /homework/x.jpg begins with the same letters as
    // the volume /home, but belongs to "/". A bare file name has neither drive nor parent, and a
    // volume's own root still has the folder above it as its parent.
    for (const Case& c :
         {Case{usb + "/a/b.jpg", usb, usb + "/a"},
          Case{tmp.path() + "/homework/x.jpg", "/", tmp.path() + "/homework"},
          Case{"/x.jpg", "/", "/"}, Case{"x.jpg", "", ""}, Case{usb, usb, tmp.path() + "/media"}}) {
        EXPECT_EQ(drive_name(c.path, v), c.drive) << c.path.toStdString();
        EXPECT_EQ(parent_folder_name(c.path), c.parent) << c.path.toStdString();
    }
}

class Choosers : public ::testing::Test {
  protected:
    void SetUp() override {
        // This memory outlives a single window, so it is reset to keep one test's choices out of
        // the next.
        options_memory() = OptionsMemory{};
        sound = QString::fromStdString(t.path("sound"));
        // The upper-case endings check that patterns ignore case, and d.txt must turn up in none
        // of the lists.
        for (const char* f : {"a.mid", "b.MID", "c.wav", "d.txt", "e.jpg", "f.GIF", "g.bmp"})
            touch(sound + "/" + f);
        QDir().mkpath(sound + "/sub");
        w = std::make_unique<OptionsWindow>(t.pd, nullptr);
    }
    // Declared before w, so that it is destroyed after the window built on t.pd.
    TempProgram t;
    QString sound;
    std::unique_ptr<OptionsWindow> w;
};

TEST_F(Choosers, EachFieldListsItsKindInTheFolderOfItsPath) {
    struct Case {
        QLineEdit* field;
        QPushButton* button;
        const char* dialog;
        QStringList files;
    };
    const Case cases[] = {
        {w->sound_field(0), w->sound_browse(0), "Dialog1", {"a.mid", "b.MID"}},
        {w->sound_field(4), w->sound_browse(4), "Dialog1", {"a.mid", "b.MID"}},
        {w->sound_field(5), w->sound_browse(5), "Dialog1", {"c.wav"}},
        {w->picture_field(2), w->picture_browse(2), "Dialog", {"e.jpg", "f.GIF", "g.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Only the folder of this path matters, so a MIDI name serves for the wave and picture
        // fields too.
        c.field->setText(sound + "/a.mid");
        QString name, folder;
        QStringList files, dirs;
        bool ok_before = true;
        Answers a({}, [&](QDialog* d) {
            auto* ch = qobject_cast<FileChooser*>(d);
            name = d->objectName();
            folder = ch->folder();
            files = items(ch->file_list());
            dirs = items(ch->folder_list());
            // Read before a file is picked, since OK must be disabled until then.
            ok_before = ch->ok_button()->isEnabled();
            ch->file_list()->setCurrentRow(files.size() - 1);
            // Selecting a row from code does not emit itemClicked, so the signal a real click
            // would send is emitted by hand.
            emit ch->file_list()->itemClicked(ch->file_list()->currentItem());
            ch->ok_button()->click();
        });
        c.button->click();
        EXPECT_EQ(name, c.dialog);
        EXPECT_EQ(folder, sound);
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(dirs.last(), "sub");
        EXPECT_FALSE(ok_before);
        EXPECT_EQ(c.field->text(), sound + "/" + c.files.last());
    }
    EXPECT_TRUE(w->sounds_dirty());
    EXPECT_TRUE(w->pictures_dirty());
    EXPECT_TRUE(w->apply_button()->isEnabled());
    // The fields count from 0 but the memory from 1: sound_field(5) is sound 6, and
    // picture_field(2), the last one browsed, leaves 3 in chooser_field.
    EXPECT_EQ(options_memory().chosen_sound(6), (sound + "/c.wav").toStdString());
    EXPECT_EQ(options_memory().chooser_field, 3);
}

TEST_F(Choosers, CancelLeavesTheFieldAndAnEmptyFieldOpensTheCurrentFolder) {
    // With no path in the field the chooser falls back on the working directory, set here to a
    // folder it would not otherwise open in.
    QDir::setCurrent(sound + "/sub");
    w->picture_field(0)->clear();
    QString folder;
    Answers a({}, [&](QDialog* d) {
        auto* ch = qobject_cast<FileChooser*>(d);
        folder = ch->folder();
        ch->file_list()->clear();
        ch->cancel_button()->click();
    });
    w->picture_browse(0)->click();
    EXPECT_EQ(folder, sound + "/sub");
    EXPECT_TRUE(w->picture_field(0)->text().isEmpty());
    EXPECT_FALSE(w->apply_button()->isEnabled());
}

TEST_F(Choosers, APlaceThatCannotBeReadKeepsTheListsAndTheProgram) {
    // Index 1 is the sample folder and index 2 a place that does not exist, so choosing it must
    // fail.
    const std::vector<Volume> volumes = {{"/", ""}, {sound, "ext4"}, {sound + "/gone", "udf"}};
    QLineEdit target(sound + "/a.mid");
    std::string result;
    // A path whose folder is gone: the chooser opens on the drive and passes the folder over.
    target.setText(sound + "/nothing/here.mid");
    FileChooser ch("Dialog1", "x", "*.mid", &target, result, nullptr, volumes);
    EXPECT_EQ(ch.folder(), sound);
    // Both "/" and the sample folder contain the target path; the deeper one is the drive
    // selected.
    EXPECT_EQ(ch.drive_combo()->currentIndex(), 1);

    // One answer for each of the two refused moves below; each shows one message and leaves drive,
    // folder and lists as they were.
    Answers a({QMessageBox::Ok, QMessageBox::Ok});
    EXPECT_FALSE(ch.choose_drive(2));  // a medium that is not there
    EXPECT_EQ(ch.drive_combo()->currentIndex(), 1);
    EXPECT_FALSE(ch.set_folder(sound + "/a.mid"));  // not a folder
    EXPECT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(ch.folder(), sound);
    EXPECT_EQ(items(ch.file_list()), QStringList({"a.mid", "b.MID"}));

    if (::geteuid() != 0) {  // permissions do not hold back the superuser
        QDir().mkpath(sound + "/locked");
        // An empty permission set takes away even the owner's right to list the folder.
        QFile::setPermissions(sound + "/locked", QFileDevice::Permissions());
        EXPECT_FALSE(ch.set_folder(sound + "/locked"));
        // The owner's rights are given back so that the folder can be entered again afterwards.
        QFile::setPermissions(sound + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
    }
    // After the refusals the chooser must still be able to move to a place that can be read.
    EXPECT_TRUE(ch.choose_drive(0));
    EXPECT_EQ(ch.folder(), "/");
}

}  // namespace
}  // namespace kavalo
