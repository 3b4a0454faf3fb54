#pragma once
// The file choosers of the options window: Dialog (pictures) and Dialog1 (sounds). A drive list,
// a folder list and a file list with a pattern. A "drive" here is a mounted volume: the root
// folder, the home folder, every mounted file system on a device or the network, and the mount
// points named in /etc/fstab (a medium that is not inserted is such a place, mounted or not).

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kavalo {

struct Volume {
    QString root;  // folder without trailing '/', "/" for the root
    QString type;  // file system type, "" for the home folder
};

// The volumes, "/" first, then by root. The file names are parameters so tests can feed theirs.
std::vector<Volume> list_volumes(const QString& mounts = QStringLiteral("/proc/self/mounts"),
                                 const QString& fstab = QStringLiteral("/etc/fstab"),
                                 const QString& home = QString());

// The root of the volume holding `path` (the longest root that is a prefix of it); empty when
// the path is not absolute.
QString drive_name(const QString& path, const std::vector<Volume>& volumes);
// The folder part of `path` ("/a/b/c.jpg" gives "/a/b"); empty when there is none.
QString parent_folder_name(const QString& path);

class FileChooser : public QDialog {
    Q_OBJECT
  public:
    // `pattern` like "*.bmp;*.jpg". A click on a file stores its full path in `result` and
    // enables OK; OK puts `result` into `target` (firing its change) and closes.
    FileChooser(const QString& object_name, const QString& caption, const QString& pattern,
                QLineEdit* target, std::string& result, QWidget* parent = nullptr,
                std::vector<Volume> volumes = list_volumes());

    QComboBox* drive_combo() const { return drive_combo_; }
    QListWidget* folder_list() const { return folder_list_; }
    QListWidget* file_list() const { return file_list_; }
    QPushButton* ok_button() const { return ok_button_; }
    QPushButton* cancel_button() const { return cancel_button_; }
    QString folder() const { return folder_; }
    QString pattern() const { return pattern_; }
    const std::vector<Volume>& volumes() const { return volumes_; }

    // Dir1's path: the folder list and the file list follow. A place that cannot be read
    // leaves the lists as they were; `quiet` passes that over without a message.
    bool set_folder(const QString& path, bool quiet = false);
    // Choosing entry `index` of the drive list: the lists move to that volume's root.
    bool choose_drive(int index);

  private:
    void fill_files();
    void on_file_clicked(QListWidgetItem* item);
    void on_ok();

    QString pattern_;
    QLineEdit* target_;
    std::string& result_;
    std::vector<Volume> volumes_;
    QString folder_;
    int drive_index_ = -1;
    QComboBox* drive_combo_;
    QListWidget* folder_list_;
    QListWidget* file_list_;
    QPushButton* ok_button_;
    QPushButton* cancel_button_;
};

}  // namespace kavalo
