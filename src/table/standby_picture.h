#pragma once
// The built-in stand-by picture, shown wherever a picture file cannot be loaded.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kavalo {

// White, with the words "Not File" in the middle.
QPixmap standby_picture(QSize size);

// The picture in `path`, or the stand-by picture of `standby_size` when the file is missing,
// unreadable, not a picture, damaged or too large to decode. *ok tells which one came back.
// A valid `decode_size` smaller than the picture: the picture comes back at that size.
QPixmap load_picture_or_standby(const QString& path, QSize standby_size, bool* ok = nullptr,
                                QSize decode_size = QSize());

// The same in two steps: decode_picture reads and decodes the file (a null image when
// load_picture_or_standby would give the stand-by picture) and may run on any thread;
// picture_or_standby makes the pixmap on the interface thread.
QImage decode_picture(const QString& path, QSize decode_size = QSize());
QPixmap picture_or_standby(const QImage& decoded, QSize standby_size, bool* ok = nullptr);

}  // namespace kavalo
