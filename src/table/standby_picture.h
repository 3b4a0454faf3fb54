#pragma once
// The built-in stand-by picture, shown wherever a picture file cannot be loaded.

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

}  // namespace kavalo
