#pragma once
// The start menu (objectName frmspl5): one picture per material set; the person picks their own
// picture and then three for the computer players. Its buttons open the ranking and the options
// window, reset the materials, or close the program.

#include <QDialog>
#include <QFrame>
#include <QPixmap>
#include <functional>
#include <vector>

#include "model/one_based.h"
#include "model/program_data.h"

class QLabel;
class QPushButton;

namespace kavalo {

// One picture control picture(k) of the grid: the picture stretched to the control; a selected
// picture shows a sunken single-line border.
class StartPicture : public QFrame {
    Q_OBJECT
  public:
    StartPicture(int k, const ProgramData& pd, QWidget* parent);
    int index() const { return k_; }
    // Loads `path`; the stand-by picture takes its place when it cannot be loaded.
    void set_picture(const std::string& path);
    // The same with `path` already decoded (decode_picture, table/standby_picture.h) at
    // shown_size(), the size it is shown at in device pixels.
    void set_picture(const std::string& path, const QImage& decoded);
    QSize shown_size() const;
    void clear_picture();
    const std::string& source() const { return source_; }
    bool standby() const { return standby_; }
    bool selected() const { return selected_; }
    void set_selected(bool on);
    bool clickable() const { return clickable_; }
    void set_clickable(bool on) { clickable_ = on; }
    // Whose the pick is: the person's own picture is marked apart from the computers'.
    enum class Role { None, Person, Computer };
    Role role() const { return role_; }
    void set_role(Role r);

  signals:
    void clicked(int k);
    // An arrow key: move the keyboard focus by (dx, dy) places of the grid.
    void step(int k, int dx, int dy);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int k_;
    const ProgramData& pd_;
    QPixmap picture_;
    std::string source_;
    bool standby_ = false;
    bool selected_ = false;
    bool clickable_ = true;
    bool pressed_ = false;
    Role role_ = Role::None;
};

class StartMenu : public QDialog {
    Q_OBJECT
  public:
    // pd must outlive the window. end_program ends the program at once (閉じる, the
    // settings-file error, a failed materials reset); it is not expected to return, and the
    // window does nothing more when it does. Confirming the four members calls accept().
    StartMenu(ProgramData& pd, std::function<void()> end_program, QWidget* parent = nullptr);

    StartPicture* picture(int k) const { return pictures_[static_cast<size_t>(k)]; }
    // The name shown under picture(k).
    QLabel* name_label(int k) const { return names_[static_cast<size_t>(k)]; }
    int picture_count() const { return static_cast<int>(pictures_.size()); }
    QPushButton* close_button() const { return close_button_; }
    QPushButton* ranking_button() const { return ranking_button_; }
    QPushButton* options_button() const { return options_button_; }
    QPushButton* reset_button() const { return reset_button_; }
    int pick_step() const { return pick_step_; }
    int pick_count() const { return pick_count_; }
    int picks(int i) const { return picks_(i); }

    // The activation: makes the program folder current, reads the settings when they are
    // stale and asks for the person's picture once after each read. Runs when the window has
    // been shown and drawn, and when a modal window opened from it closes.
    void activation();
    // malloc_trim once the menu's first question is on the screen and the program waits.
    void give_back_freed_heap_once_waiting();

    // Used by the options window while it is open: picture(k) created at its grid place with the
    // first picture of set k + 1 (k is the next place of the grid), repainted from it, or the
    // last picture removed.
    void add_picture(int k);
    void add_picture(int k, const QImage& decoded);
    QSize shown_picture_size() const;  // of every picture, in device pixels
    // The first pictures of sets 1 to set_count, decoded side by side.
    std::vector<QImage> decode_first_pictures() const;
    void repaint_picture(int k);
    void remove_last_picture();

    // Grid place of picture(k) in pixels.
    static QPoint grid_place(int k);

  protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    // Reads the settings when they must be read, then lays out a picture per material set and
    // the buttons below them (Form_Load).
    void build_menu();
    void on_picture_clicked(int k);
    void on_picture_step(int k, int dx, int dy);
    void update_name(int k);
    void on_ranking();
    void on_options();
    void on_reset();
    void end_program();
    bool read_settings();
    void show_settings_notice();

    ProgramData& pd_;
    std::function<void()> end_program_;
    bool ended_ = false;
    bool activate_when_painted_ = false;
    QString settings_notice_;  // a repair of the settings file, told before the first question
    std::vector<StartPicture*> pictures_;
    std::vector<QLabel*> names_;
    QLabel* standby_image_ = nullptr;
    QPushButton* close_button_ = nullptr;
    QPushButton* ranking_button_ = nullptr;
    QPushButton* options_button_ = nullptr;
    QPushButton* reset_button_ = nullptr;
    int pick_step_ = 1;
    int pick_count_ = 0;
    Arr<int, 3> picks_;
};

}  // namespace kavalo
