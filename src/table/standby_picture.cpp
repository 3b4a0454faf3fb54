#include "table/standby_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "common/regular_file.h"

namespace kavalo {

namespace {
// Character pictures are a few hundred pixels a side and well under a megabyte; anything far
// beyond is refused before a single pixel is decoded.
constexpr int kMaxSide = 8192;
constexpr int kAllocationLimitMb = 128;
constexpr qint64 kMaxFileBytes = qint64{50} << 20;

// The decoders fill in what a cut-off file lacks (grey rows, a made-up end marker) and report
// success. Watching their reads tells a cut-off file: a decoder that asks for bytes once all
// were handed out has run off its end, and the BMP decoder reads exact row sizes, so a short
// read there means missing rows. (Not a QBuffer: the JPEG decoder reads those directly.)
class WatchedBytes : public QIODevice {
  public:
    explicit WatchedBytes(const QByteArray& bytes) : bytes_(bytes) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool ran_off_end() const { return ranOffEnd_; }
    bool short_read() const { return shortRead_; }

  protected:
    qint64 readData(char* data, qint64 len) override {
        const qint64 n = std::max<qint64>(0, std::min(len, size() - pos()));
        if (len > 0 && n == 0) ranOffEnd_ = true;
        if (n < len) shortRead_ = true;
        if (n > 0) memcpy(data, bytes_.constData() + pos(), static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    const QByteArray& bytes_;
    bool ranOffEnd_ = false;
    bool shortRead_ = false;
};

QImage read_picture(const QString& path, QSize decode_size) {
    // Only a regular file within the limit is opened: a FIFO would block for good, a device
    // never end. One byte past the limit tells a file that has grown since.
    const int fd = open_regular_file(QFile::encodeName(path).constData(), kMaxFileBytes);
    if (fd < 0) return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) return {};

    // The content decides the format, not the name. Probing the size may scan the whole
    // file, so the decoding gets a fresh reader.
    QBuffer probeDev(&bytes);
    probeDev.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&probeDev);
    if (format.isEmpty()) return {};
    probeDev.seek(0);
    QImageReader probe(&probeDev, format);
    const QSize s = probe.size();
    if (!s.isValid() || s.width() > kMaxSide || s.height() > kMaxSide) return {};
    // A picture shown small is decoded small (JPEG scales while decoding, at a fraction of the
    // cost); what the full size could not allocate is refused all the same.
    const bool smaller = decode_size.isValid() && decode_size.width() <= s.width() &&
                         decode_size.height() <= s.height() && decode_size != s;
    if (smaller && qint64(s.width()) * s.height() * 4 > qint64(kAllocationLimitMb) << 20) {
        return {};
    }

    WatchedBytes dev(bytes);
    dev.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&dev, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (smaller) reader.setScaledSize(decode_size);
    const QImage img = reader.read();
    const bool cutOff = dev.ran_off_end() || (format == "bmp" && dev.short_read());
    return cutOff ? QImage() : img;
}
}  // namespace

QPixmap standby_picture(QSize size) {
    if (size.isEmpty()) return {};
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f("DejaVu Sans");
    f.setPixelSize(std::max(8, size.width() / 10));
    p.setFont(f);
    p.setPen(Qt::black);
    // Above the middle, clear of the cut-in screens' band at 300-399 of 600.
    const QRect upper(0, 0, size.width(), size.height() * 4 / 5);
    p.drawText(upper, Qt::AlignCenter, QStringLiteral("Not File"));
    p.end();
    return QPixmap::fromImage(img);
}

QImage decode_picture(const QString& path, QSize decode_size) {
    return path.isEmpty() ? QImage() : read_picture(path, decode_size);
}

QPixmap picture_or_standby(const QImage& decoded, QSize standby_size, bool* ok) {
    if (ok) *ok = !decoded.isNull();
    if (decoded.isNull()) return standby_picture(standby_size);
    return QPixmap::fromImage(decoded);
}

QPixmap load_picture_or_standby(const QString& path, QSize standby_size, bool* ok,
                                QSize decode_size) {
    return picture_or_standby(decode_picture(path, decode_size), standby_size, ok);
}

}  // namespace kavalo
