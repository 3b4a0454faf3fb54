#pragma once
// The options window "ｵﾌﾟｼｮﾝの設定" (objectName frmOptions): the material sets (add, delete,
// change), the female and male dialogue lines and the seven sound files, written to the settings
// file by "適用".

#include <QDialog>
#include <array>
#include <string>

#include "model/one_based.h"
#include "model/program_data.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kavalo {

class StartMenu;

// State of the options window that outlives it, for the whole run.
struct OptionsMemory {
    int options_tab = 0;    // tab shown when the window last closed or applied
    int option_member = 0;  // set chosen in set_combo (list position + 1), 0 before any choice
    int chooser_field = 0;  // field of the open file chooser, 1-based
    Arr<std::string, 4> chosen_picture;
    Arr<std::string, 7> chosen_sound;
};
OptionsMemory& options_memory();

class OptionsWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Add, Delete, Change };

    // menu: the start menu whose pictures follow the material sets (may be null).
    OptionsWindow(ProgramData& pd, StartMenu* menu, QWidget* parent = nullptr);

    // Each control's objectName is its name in the layout (SSTab1, cmdOK, Option1 ...), by which
    // the tests find it.
    QTabWidget* tabs() const { return tabs_; }                   // SSTab1
    QPushButton* apply_button() const { return apply_button_; }  // cmdOK "適用"
    QPushButton* close_button() const { return close_button_; }  // cmdCancel "終了"
    // 1-3: 追加, 削除, 変更 (Option1-3); 4-5: 女性, 男性 (Option4-5)
    QRadioButton* radio(int n) const { return radios_[static_cast<size_t>(n)]; }
    // 1-4: 区分, 画像№, 性別, 名前 (Frame1-4)
    QGroupBox* group_box(int n) const { return group_boxes_[static_cast<size_t>(n)]; }
    QGroupBox* picture_group() const { return picture_group_; }  // fraSample1
    QComboBox* set_combo() const { return set_combo_; }          // Combo1
    QLabel* prompt_label() const { return prompt_label_; }       // Label1
    // Text1(0-3) and their "..." buttons Command1(0-3)
    QLineEdit* picture_field(int i) const { return picture_fields_[static_cast<size_t>(i)]; }
    QPushButton* picture_browse(int i) const { return picture_browse_[static_cast<size_t>(i)]; }
    QLineEdit* name_field() const { return name_field_; }  // Text5
    // Text11(0-8), Text12(0-8)
    QLineEdit* female_line_field(int i) const {
        return female_line_fields_[static_cast<size_t>(i)];
    }
    QLineEdit* male_line_field(int i) const { return male_line_fields_[static_cast<size_t>(i)]; }
    // Text20(0-6) and their "..." buttons Command5(0-6)
    QLineEdit* sound_field(int i) const { return sound_fields_[static_cast<size_t>(i)]; }
    QPushButton* sound_browse(int i) const { return sound_browse_[static_cast<size_t>(i)]; }

    Mode mode() const;
    bool pictures_dirty() const { return pictures_dirty_; }
    bool female_lines_dirty() const { return female_lines_dirty_; }
    bool male_lines_dirty() const { return male_lines_dirty_; }
    bool sounds_dirty() const { return sounds_dirty_; }
    bool input_error() const { return input_error_; }

  protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build_picture_tab(QWidget* page);
    void build_lines_tab(QWidget* page, std::array<QLineEdit*, 9>& fields, const char* name);
    void build_sound_tab(QWidget* page);
    QLineEdit* field(QWidget* parent, const QString& name, int x, int y, int w);

    // The slots of the 追加/削除/変更 option buttons, the set list and the fields.
    void on_add_chosen();                         // Option1: 追加 chosen
    void on_remove_chosen();                      // Option2: 削除 chosen
    void on_change_chosen();                      // Option3: 変更 chosen
    void on_combo(int index);                     // a set chosen in set_combo
    void on_picture_edited(const QString& text);  // Text1: any picture field edited
    void on_name_edited(const QString& text);     // Text5: the name edited
    void open_picture_chooser(int i);
    void open_sound_chooser(int i);
    void rebuild_combo();
    void select_combo(int position);
    void closing_steps();

    void on_apply();
    void check_pictures();
    void apply_pictures();
    void check_female_lines();
    void apply_female_lines();
    void check_male_lines();
    void apply_male_lines();
    void apply_lines(bool male);
    void check_sounds();
    void apply_sounds();
    void check_lines(const std::array<QLineEdit*, 9>& fields);
    void input_message(const char* text, QWidget* focus);
    // Notes a save given up after its failure (save_failed_); answers `ok`.
    bool saved(bool ok);
    void mark_pictures_changed();
    int chosen_set() const;

    ProgramData& pd_;
    StartMenu* menu_;
    OptionsMemory& mem_;

    QTabWidget* tabs_ = nullptr;
    QPushButton* apply_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
    std::array<QRadioButton*, 6> radios_{};
    std::array<QGroupBox*, 5> group_boxes_{};
    QGroupBox* picture_group_ = nullptr;
    QComboBox* set_combo_ = nullptr;
    QLabel* prompt_label_ = nullptr;
    std::array<QLineEdit*, 4> picture_fields_{};
    std::array<QPushButton*, 4> picture_browse_{};
    QLineEdit* name_field_ = nullptr;
    std::array<QLineEdit*, 9> female_line_fields_{};
    std::array<QLineEdit*, 9> male_line_fields_{};
    std::array<QLineEdit*, 7> sound_fields_{};
    std::array<QPushButton*, 7> sound_browse_{};

    bool input_error_ = false;
    bool save_failed_ = false;  // a save of the last 適用 failed and was given up
    bool pictures_dirty_ = false;
    bool female_lines_dirty_ = false;
    bool male_lines_dirty_ = false;
    bool sounds_dirty_ = false;
};

}  // namespace kavalo
