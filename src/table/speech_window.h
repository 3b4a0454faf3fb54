#pragma once
// frmSplash: the small speech window shown beside the speaker's seat (show_speech). Created once
// by the table window and reused for every speech; the caller pauses and then hides it.

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace kavalo {

class SpeechWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 231;  // 3465 twips; never changes
    static constexpr int kFrame = 3;    // the fixed dialog frame drawn round the client area

    explicit SpeechWindow(QWidget* parent = nullptr);

    // Places the window by seat speaker (1-4; any other value: caption alone, centred) against
    // the table window's frame `tableFrame`, shows `text` (lines split by CR LF) and the
    // picture (the stand-by picture when it cannot be loaded), shows and paints at once.
    void present(const QRect& tableFrame, int speaker, const QString& text,
                 const QString& picturePath);

    // The same at a given screen geometry, the contents scaled by `scale` (a table window
    // shown larger or smaller than its normal size).
    void present_scaled(const QRect& geometry, double scale, int speaker, const QString& text,
                        const QString& picturePath);

    // Window geometry for a speech of seat speaker beside a table window with frame f.
    static QRect placement(const QRect& f, int speaker);

    QLabel* picture_label() const { return picture_label_; }
    QLabel* text_label() const { return text_label_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QLabel* picture_label_;
    QLabel* text_label_;
    QFont base_font_;
};

}  // namespace kavalo
