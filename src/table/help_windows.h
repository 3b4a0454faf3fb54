#pragma once
// The ﾍﾙﾌﾟ menu's windows: the rules window frmTip and the version window frmAbout. Both are
// modal, fixed, centred on the screen; Enter and Esc close them.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kavalo {

// The rules summary: 34 lines joined by CR LF, no line break at the end.
QString rules_text();

class frmTip : public QDialog {
    Q_OBJECT
  public:
    explicit frmTip(QWidget* parent = nullptr);
    QLabel* label1() const { return label1_; }
    QPushButton* cmdOK() const { return cmdOK_; }

  private:
    QLabel* label1_;
    QPushButton* cmdOK_;
};

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);
    QPushButton* cmdOK() const { return cmdOK_; }

  private:
    QPushButton* cmdOK_;
};

}  // namespace kavalo
