/*
 * Gathers the places where a person's files can be, from two mount tables plus "/" and the home
 * folder, and runs a dialog that browses them for a file. The volume list drives the dialog: its
 * order is the order of the drive box, and the longest root that holds a path decides which drive
 * that path belongs to. Moves between folders go through set_folder, which checks the folder first
 * and then refills the folder and file lists together. A click on a file stores its full path and
 * enables OK; OK copies that path into the target field and closes the dialog.
 */
#include "materials/file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <algorithm>

#include "table/message_box.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

// Kernel and helper file systems that hold no files of a person.
const QSet<QString> kVirtual = {
    "autofs", "binfmt_misc", "bpf",      "cgroup",     "cgroup2",    "configfs",  "debugfs",
    "devpts", "devtmpfs",    "efivarfs", "fusectl",    "hugetlbfs",  "mqueue",    "nsfs",
    "proc",   "pstore",      "ramfs",    "rpc_pipefs", "securityfs", "selinuxfs", "squashfs",
    "swap",   "sysfs",       "tmpfs",    "tracefs",    "none",       "ignore",    "overlay"};
// Their device is often not a path (an NFS source reads host:/folder), so read_table accepts these
// by type.
const QSet<QString> kNetwork = {"nfs",   "nfs4",       "cifs", "smb3",
                                "smbfs", "fuse.sshfs", "9p",   "virtiofs"};

// Mount tables write blanks and a few other bytes as \ooo.
QString unescape(const QByteArray& field) {
    QByteArray out;
    // An escape is a backslash and three octal digits: \040 is octal 40, byte 32, a blank. The
    // index moves on by 3 here and by 1 in the loop, past all four characters.
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '7') {
            out += static_cast<char>(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    // Decoded only after every byte is restored, so that a multi-byte character written as several
    // escapes comes out whole.
    return QString::fromLocal8Bit(out);
}

// Gives paths one spelling, so that roots can be compared as plain text. "/" keeps its slash.
QString clean(const QString& path) {
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    return p;
}

// The slash added to root keeps /mnt/usb2 from counting as inside /mnt/usb.
bool under(const QString& path, const QString& root) {
    return root == "/" ? path.startsWith('/') : path == root || path.startsWith(root + '/');
}

// Appends to out and leaves duplicates to list_volumes. A table that cannot be opened adds
// nothing.
void read_table(const QString& file, bool fstab, std::vector<Volume>& out) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Split before unescaping: a blank inside a mount point is still \040 here and cannot
        // break the field apart.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3) continue;
        const QString device = unescape(fields[0]);
        const QString root = clean(unescape(fields[1]));
        const QString type = QString::fromLatin1(fields[2]);
        if (!root.startsWith('/') || kVirtual.contains(type)) continue;
        if (root == "/proc" || root.startsWith("/proc/") || root.startsWith("/sys") ||
            root == "/dev" || root.startsWith("/dev/"))
            continue;
        // An fstab line may name its device by label or UUID instead of a path, so any non-empty
        // device will do there.
        const bool real = device.startsWith('/') || kNetwork.contains(type) ||
                          type.startsWith("fuse") || (fstab && !device.isEmpty());
        if (!real) continue;
        // Containers bind single files (/etc/hosts); only folders are places to look in.
        const QFileInfo info(root);
        if (!fstab && !info.isDir()) continue;
        // An fstab folder that does not exist yet stays in the list; only one that exists as
        // something other than a folder is dropped.
        if (fstab && info.exists() && !info.isDir()) continue;
        out.push_back({root, type});
    }
}

}  // namespace

// The order of gathering matters, because the first entry of a root wins: "/" and the home folder
// keep their empty type, and a mounted volume's type goes before the one fstab gives.
std::vector<Volume> list_volumes(const QString& mounts, const QString& fstab, const QString& home) {
    std::vector<Volume> found;
    found.push_back({"/", {}});
    const QString home_dir = clean(home.isEmpty() ? QDir::homePath() : home);
    if (home_dir != "/") found.push_back({home_dir, {}});
    read_table(mounts, false, found);
    read_table(fstab, true, found);
    std::vector<Volume> out;
    for (const Volume& v : found) {
        const bool dup =
            std::any_of(out.begin(), out.end(), [&](const Volume& w) { return w.root == v.root; });
        if (!dup) out.push_back(v);
    }
    // Sorting starts at the second entry so that "/" stays first. It was pushed before all others,
    // so out is never empty and begin() + 1 is valid.
    std::sort(out.begin() + 1, out.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return out;
}

// The longest matching root wins: with "/" and "/home/a" listed, "/home/a/x" gives "/home/a". A
// relative path gives an empty string.
QString drive_name(const QString& path, const std::vector<Volume>& volumes) {
    if (!path.startsWith('/')) return {};
    const QString p = clean(path);
    QString best;
    for (const Volume& v : volumes) {
        if (under(p, v.root) && v.root.size() > best.size()) best = v.root;
    }
    return best;
}

// "/a/b" gives "/a" and "/a" gives "/". "/" itself and a name without a slash give an empty
// string, which ends the upward walk in set_folder.
QString parent_folder_name(const QString& path) {
    const QString p = clean(path);
    const qsizetype slash = p.lastIndexOf('/');
    if (slash < 0 || p == "/") return {};
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

FileChooser::FileChooser(const QString& object_name, const QString& caption, const QString& pattern,
                         QLineEdit* target, std::string& result, QWidget* parent,
                         std::vector<Volume> volumes)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      pattern_(pattern),
      target_(target),
      result_(result),
      volumes_(std::move(volumes)) {
    setObjectName(object_name);
    setWindowTitle(caption);
    setFont(japanese_font(kPGothic, 9));
    setFixedSize(396, 192);

    drive_combo_ = new QComboBox(this);
    drive_combo_->setObjectName(QStringLiteral("Drive1"));
    drive_combo_->setGeometry(8, 8, 180, 22);
    // Items go in one for each volume, in the same order, so an index of the box is also an index
    // into volumes_.
    for (const Volume& v : volumes_) {
        drive_combo_->addItem(
            style()->standardIcon(QStyle::SP_DriveHDIcon),
            v.type.isEmpty() || v.root == "/" ? v.root : v.root + "  [" + v.type + "]");
    }
    folder_list_ = new QListWidget(this);
    folder_list_->setObjectName(QStringLiteral("Dir1"));
    folder_list_->setGeometry(8, 36, 180, 148);
    file_list_ = new QListWidget(this);
    file_list_->setObjectName(QStringLiteral("File1"));
    file_list_->setGeometry(196, 8, 192, 140);
    ok_button_ = new QPushButton(QStringLiteral("OK"), this);
    ok_button_->setObjectName(QStringLiteral("OKButton"));
    ok_button_->setGeometry(196, 156, 92, 28);
    ok_button_->setEnabled(false);
    cancel_button_ = new QPushButton(QCoreApplication::translate("FileChooser", "ｷｬﾝｾﾙ"), this);
    cancel_button_->setObjectName(QStringLiteral("CancelButton"));
    cancel_button_->setGeometry(296, 156, 92, 28);

    // activated comes only from the user's choice, so the setCurrentIndex calls in set_folder and
    // choose_drive do not lead back here.
    connect(drive_combo_, &QComboBox::activated, this, &FileChooser::choose_drive);
    // The path is taken from the item's data, since its text is indented and mostly holds just the
    // last part. toString makes a string of its own, which outlasts the item that set_folder
    // deletes on clearing the list.
    connect(folder_list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { set_folder(item->data(Qt::UserRole).toString()); });
    connect(file_list_, &QListWidget::itemClicked, this, &FileChooser::on_file_clicked);
    connect(file_list_, &QListWidget::itemActivated, this, &FileChooser::on_file_clicked);
    connect(ok_button_, &QPushButton::clicked, this, &FileChooser::on_ok);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);

    // The lists open on the current folder, or on the drive and folder of the field's path;
    // each step that fails is passed over.
    set_folder(QDir::currentPath(), true);
    const QString path = target_ ? target_->text() : QString();
    if (!path.isEmpty()) {
        const QString drive = drive_name(path, volumes_);
        // The drive is shown before the folder, so if the folder has gone, the lists stay at its
        // drive's root.
        if (!drive.isEmpty() && QDir::setCurrent(drive)) set_folder(drive, true);
        const QString folder = parent_folder_name(path);
        if (!folder.isEmpty() && QDir::setCurrent(folder)) set_folder(folder, true);
    }
    center_on_screen(this);
}

// All checks come before the first change, so a false return leaves the lists, folder_ and
// drive_index_ as they were. quiet only suppresses the message.
bool FileChooser::set_folder(const QString& path, bool quiet) {
    const QString p = clean(path);
    const QFileInfo info(p);
    const QDir dir(p);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable() || !dir.exists() ||
        !QDir(p).isReadable()) {
        if (!quiet) {
            show_message_box(
                this, QCoreApplication::translate("FileChooser", "「%1」を読み取れません。").arg(p),
                windowTitle(), Buttons::Ok, Icon::Exclamation);
        }
        return false;
    }
    const QString drive = drive_name(p, volumes_);
    for (int i = 0; i < static_cast<int>(volumes_.size()); ++i) {
        if (volumes_[static_cast<size_t>(i)].root == drive) {
            // Remembered so that choose_drive can put the box back after a failed choice.
            drive_index_ = i;
            drive_combo_->setCurrentIndex(i);
        }
    }
    folder_ = p;

    // The open folders from the volume's root down to this one, then its sub-folders.
    folder_list_->clear();
    QStringList chain;
    // Walks upward and prepends: for /home/a/x/y on drive /home/a the chain is /home/a, /home/a/x,
    // /home/a/x/y. These are indented by 0, 2 and 4 blanks, the sub-folders by 6.
    for (QString f = p; !f.isEmpty(); f = parent_folder_name(f)) {
        chain.prepend(f);
        if (f == drive || f == "/") break;
    }
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& f : chain) {
        const QString name = depth == 0 ? f : QFileInfo(f).fileName();
        auto* item = new QListWidgetItem(open_icon, QString(depth * 2, ' ') + name, folder_list_);
        item->setData(Qt::UserRole, f);
        ++depth;
    }
    // Must run before the sub-folders are added, while the last row is still the open folder
    // itself.
    folder_list_->setCurrentRow(folder_list_->count() - 1);
    const QStringList subs =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closed_icon, QString(depth * 2, ' ') + s, folder_list_);
        item->setData(Qt::UserRole, p == "/" ? "/" + s : p + "/" + s);
    }
    fill_files();
    return true;
}

bool FileChooser::choose_drive(int index) {
    if (index < 0 || index >= static_cast<int>(volumes_.size())) return false;
    if (set_folder(volumes_[static_cast<size_t>(index)].root)) return true;
    // The box already shows the refused drive, so it is set back to the one whose folder is still
    // listed.
    drive_combo_->setCurrentIndex(drive_index_);
    return false;
}

void FileChooser::fill_files() {
    file_list_->clear();
    QDir dir(folder_);
    // The pattern may hold several filters: "*.a;*.b" lists files that match either one.
    dir.setNameFilters(pattern_.split(';', Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    file_list_->addItems(dir.entryList());
}

void FileChooser::on_file_clicked(QListWidgetItem* item) {
    if (!item) return;
    const QString path = folder_ == "/" ? "/" + item->text() : folder_ + "/" + item->text();
    result_ = path.toStdString();
    ok_button_->setEnabled(true);
}

void FileChooser::on_ok() {
    // Without a target field, the path is handed over through result_ alone.
    if (target_) target_->setText(QString::fromStdString(result_));
    accept();
}

}  // namespace kavalo
