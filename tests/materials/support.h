#pragma once
// Shared pieces of the materials tests: a program folder of our own, scripted answers to the
// message boxes and a raw view of the settings file.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/qt_test_support.h"  // wait_until
#include "model/program_data.h"
#include "settings/settings.h"

namespace kavalo::test {

// While it lives, the next `reads` reads of the settings file fail as if this user may not
// read it (EACCES, through the settings' read-fault hook); later reads go through.
class DeniedReads {
  public:
    explicit DeniedReads(int reads) {
        left_ = reads;
        set_read_fault_hook(deny);
    }
    ~DeniedReads() { set_read_fault_hook(nullptr); }
    DeniedReads(const DeniedReads&) = delete;
    DeniedReads& operator=(const DeniedReads&) = delete;

  private:
    static int deny(const std::string&) { return left_ > 0 && left_-- > 0 ? EACCES : 0; }
    static inline int left_ = 0;
};

// A program folder with help/, gazou/ and sound/, the default settings file and small real
// pictures for the four default sets.
class TempProgram {
  public:
    TempProgram() {
        const QDir d(dir_.path());
        for (const char* sub : {"help", "gazou", "sound"}) d.mkpath(sub);
        pd.program_dir = dir_.path().toStdString();
        for (int m = 1; m <= 4; ++m)
            for (int j = 1; j <= 4; ++j)
                picture(QStringLiteral("gazou/shojo%1_0%2.jpg").arg(m).arg(j),
                        QColor(40 * m, 50 * j, 90));
        load_settings(pd);
    }
    std::string path(const std::string& rel) const { return pd.program_dir + "/" + rel; }
    std::string ini() const { return settings_path(pd.program_dir); }

    // A small picture file under the program folder; answers its full path.
    std::string picture(const QString& rel, QColor color = Qt::darkCyan) const {
        QImage img(40, 60, QImage::Format_RGB32);
        img.fill(color);
        const QString full = dir_.path() + "/" + rel;
        QDir().mkpath(QFileInfo(full).path());
        img.save(full);
        return full.toStdString();
    }

    // Material sets 5..n added to the file (named "S5", ...; sex 2 for even sets), then read.
    void sets(int n) {
        std::vector<ProfileEntry> e{{"Mentu", "Ninzu", std::to_string(n)}};
        for (int m = 5; m <= n; ++m) {
            const std::string sec = "Sanka" + std::to_string(m);
            e.push_back({sec, "Name", "S" + std::to_string(m)});
            for (int j = 1; j <= 4; ++j)
                e.push_back({sec, "Gazo" + std::to_string(j),
                             picture(QStringLiteral("gazou/s%1_%2.jpg").arg(m).arg(j))});
            e.push_back({sec, "Sex", m % 2 == 0 ? "2" : "1"});
        }
        write_profile_strings(e, ini());
        pd.load_state = LoadState::MustRead;
        load_settings(pd);
    }

    std::string get(const std::string& section, const std::string& key) const {
        std::string v;
        get_profile_string(section, key, v, 4096, ini());
        return v;
    }

    ProgramData pd;

  private:
    QTemporaryDir dir_;
};

// Every "Section/Key" of the file with its raw value.
inline std::map<std::string, std::string> snapshot(const std::string& ini) {
    std::map<std::string, std::string> out;
    QFile f(QString::fromStdString(ini));
    if (!f.open(QIODevice::ReadOnly)) return out;
    std::string section;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1).toStdString();
        } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
            out[section + "/" + line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
        }
    }
    return out;
}

// Keys whose value differs between two snapshots (added and removed keys included).
inline std::set<std::string> changed_keys(const std::map<std::string, std::string>& a,
                                          const std::map<std::string, std::string>& b) {
    std::set<std::string> out;
    for (const auto& [k, v] : a)
        if (!b.count(k) || b.at(k) != v) out.insert(k);
    for (const auto& [k, v] : b)
        if (!a.count(k)) out.insert(k);
    return out;
}

// Answers the message boxes that come up, in order, and hands any other modal dialog to
// `dialog`. A box beyond the script is closed by its Cancel/No/OK button and still recorded.
class Answers : public QObject {
  public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit Answers(std::vector<QMessageBox::StandardButton> answers = {},
                     std::function<void(QDialog*)> dialog = {})
        : answers_(answers.begin(), answers.end()), dialog_(std::move(dialog)) {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &Answers::tick);
        timer_.start();
    }

    std::vector<Seen> seen;
    QStringList titles() const {
        QStringList t;
        for (const Seen& s : seen) t << s.title;
        return t;
    }
    int left() const { return static_cast<int>(answers_.size()); }

  private:
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen.push_back({box->windowTitle(), box->text(), box->icon()});
            QMessageBox::StandardButton b = QMessageBox::NoButton;
            if (!answers_.empty()) {
                b = answers_.front();
                answers_.pop_front();
            }
            if (!box->button(b)) {
                for (auto fallback : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
                    if (box->button(fallback)) {
                        b = fallback;
                        break;
                    }
            }
            box->button(b)->click();
            return;
        }
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || d->property("answered").toBool()) return;
        d->setProperty("answered", true);
        if (dialog_) {
            dialog_(d);
        } else {
            d->reject();
        }
    }

    std::deque<QMessageBox::StandardButton> answers_;
    std::function<void(QDialog*)> dialog_;
    QTimer timer_;
};

}  // namespace kavalo::test
