#pragma once
// frmOptions "ｵﾌﾟｼｮﾝの設定": the material sets (add, delete, change), the female and male
// dialogue lines and the seven sound files, written to the settings file by "適用".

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

class frmspl5;

// State of the options window that outlives it, for the whole run.
struct OptionsMemory {
    int options_tab = 0;    // tab shown when the window last closed or applied
    int option_member = 0;  // set chosen in Combo1 (list position + 1), 0 before any choice
    int chooser_field = 0;  // field of the open file chooser, 1-based
    Arr<std::string, 4> chosen_picture;
    Arr<std::string, 7> chosen_sound;
};
OptionsMemory& options_memory();

class frmOptions : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Add, Delete, Change };

    // menu: the start menu whose pictures follow the material sets (may be null).
    frmOptions(ProgramData& pd, frmspl5* menu, QWidget* parent = nullptr);

    QTabWidget* SSTab1() const { return SSTab1_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QRadioButton* Option(int n) const { return option_[static_cast<size_t>(n)]; }  // 1-5
    QGroupBox* Frame(int n) const { return frame_[static_cast<size_t>(n)]; }       // 1-4
    QGroupBox* fraSample1() const { return fraSample1_; }
    QComboBox* Combo1() const { return Combo1_; }
    QLabel* Label1() const { return Label1_; }
    QLineEdit* Text1(int i) const { return Text1_[static_cast<size_t>(i)]; }  // 0-3
    QPushButton* Command1(int i) const { return Command1_[static_cast<size_t>(i)]; }
    QLineEdit* Text5() const { return Text5_; }
    QLineEdit* Text11(int i) const { return Text11_[static_cast<size_t>(i)]; }  // 0-8
    QLineEdit* Text12(int i) const { return Text12_[static_cast<size_t>(i)]; }  // 0-8
    QLineEdit* Text20(int i) const { return Text20_[static_cast<size_t>(i)]; }  // 0-6
    QPushButton* Command5(int i) const { return Command5_[static_cast<size_t>(i)]; }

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

    void on_option1();
    void on_option2();
    void on_option3();
    void on_combo(int index);
    void on_text1_changed(const QString& text);
    void on_text5_changed(const QString& text);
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
    void check_sounds();
    void apply_sounds();
    void check_lines(const std::array<QLineEdit*, 9>& fields);
    void input_message(const char* text, QWidget* focus);
    void mark_pictures_changed();
    int chosen_set() const;

    ProgramData& pd_;
    frmspl5* menu_;
    OptionsMemory& mem_;

    QTabWidget* SSTab1_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    std::array<QRadioButton*, 6> option_{};
    std::array<QGroupBox*, 5> frame_{};
    QGroupBox* fraSample1_ = nullptr;
    QComboBox* Combo1_ = nullptr;
    QLabel* Label1_ = nullptr;
    std::array<QLineEdit*, 4> Text1_{};
    std::array<QPushButton*, 4> Command1_{};
    QLineEdit* Text5_ = nullptr;
    std::array<QLineEdit*, 9> Text11_{};
    std::array<QLineEdit*, 9> Text12_{};
    std::array<QLineEdit*, 7> Text20_{};
    std::array<QPushButton*, 7> Command5_{};

    bool input_error_ = false;
    bool pictures_dirty_ = false;
    bool female_lines_dirty_ = false;
    bool male_lines_dirty_ = false;
    bool sounds_dirty_ = false;
};

}  // namespace kavalo
