/*
 * Finds a picture file's natural size and turns it into the text of the size boxes. naturalSize
 * reads the whole file and parses the two Windows metafile headers by hand. Everything else goes
 * to QImageReader, limited to a fixed list of formats. screenDpi supplies the resolution, which a
 * ScreenDpiOverride replaces for its lifetime through one shared global. ImageOperations joins
 * these to a window: a lazily made file dialog fills the location box, and MeasureImage fills the
 * width and height boxes or reports the failure.
 */
#include "snippets/imagefile.h"

#include "shell/kit/filedialog.h"
#include "shell/files/textfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

namespace ImageFile {

namespace {
const char kKinds[] = "bitmap, icon, cursor, Windows metafile, GIF, JPEG or PNG";

// What QImageReader reads for the kinds above, by the names it gives them.
bool isReadKind(const QByteArray &format)
{
    // Formats are matched by exact name, so any other format QImageReader recognises is refused as
    // not measurable.
    static const QByteArray kinds[] = {"bmp", "ico", "cur", "gif", "jpeg", "jpg", "png"};
    for (const QByteArray &kind : kinds)
        if (format == kind)
            return true;
    return false;
}

quint32 u32At(const QByteArray &bytes, qsizetype offset)
{
    // There is no bounds check here: each caller first makes sure the bytes reach offset plus the
    // value's size.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 u16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
qint16 s16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}
qint32 s32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

PixelSize failure(const QString &path, const QString &why)
{
    return {Outcome::failed(QDir::toNativeSeparators(path), why), QSize()};
}

PixelSize damaged(const QString &path)
{
    return failure(path, QStringLiteral("The picture in it is damaged or incomplete."));
}

// A length in inches as whole pixels of the screen.
int inchesToPixels(double inches, double dpi)
{
    // lround rounds halves away from zero, so 1.5 inches at 97 dpi, which is 145.5, gives 146.
    return static_cast<int>(std::lround(inches * dpi));
}

// The placeable Windows metafile: a 22-byte header in front of the
// metafile, with the picture's frame in logical units and the number of
// those units per inch; the metafile's own 18-byte header follows.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeader = 22;
constexpr qsizetype kMetafileHeader = 18;

bool isPlaceableMetafile(const QByteArray &bytes)
{
    return bytes.size() >= 4 && u32At(bytes, 0) == kPlaceableKey;
}

PixelSize placeableMetafileSize(const QString &path, const QByteArray &bytes, double dpi)
{
    // Both headers, 40 bytes in all, must be present before any field of either is read.
    if (bytes.size() < kPlaceableHeader + kMetafileHeader)
        return damaged(path);
    // The frame is four signed 16-bit values at offsets 6, 8, 10 and 12. Taking absolute
    // differences means a frame given right to left still measures.
    const int width = std::abs(s16At(bytes, 10) - s16At(bytes, 6));
    const int height = std::abs(s16At(bytes, 12) - s16At(bytes, 8));
    const int unitsPerInch = u16At(bytes, 14);
    const quint16 type = u16At(bytes, kPlaceableHeader);
    const quint16 headerWords = u16At(bytes, kPlaceableHeader + 2);
    // A zero unit count would divide by zero, and an empty frame has no size. The metafile after
    // the 22 bytes must give type 1 or 2 and a header of 9 words, its 18 bytes.
    if (unitsPerInch == 0 || width == 0 || height == 0 || (type != 1 && type != 2) || headerWords != 9)
        return damaged(path);
    // For example, a frame 1440 units wide at 1440 units per inch is one inch, which is 96 pixels
    // at 96 dpi.
    return {Outcome::done(), QSize(inchesToPixels(double(width) / unitsPerInch, dpi),
                                   inchesToPixels(double(height) / unitsPerInch, dpi))};
}

// The enhanced metafile: its header record gives the picture's frame in
// hundredths of a millimetre.
constexpr qsizetype kEnhancedHeader = 88;
constexpr quint32 kEnhancedSignature = 0x464D4520; // " EMF"

bool isEnhancedMetafile(const QByteArray &bytes)
{
    return bytes.size() >= 44 && u32At(bytes, 0) == 1 && u32At(bytes, 40) == kEnhancedSignature;
}

PixelSize enhancedMetafileSize(const QString &path, const QByteArray &bytes, double dpi)
{
    // The header's own size, at offset 4, must be at least 88 bytes and no more than the file.
    if (bytes.size() < kEnhancedHeader || u32At(bytes, 4) < kEnhancedHeader || u32At(bytes, 4) > bytes.size())
        return damaged(path);
    // The subtraction is done in 64 bits, since the difference of two 32-bit values can leave the
    // 32-bit range.
    const qint64 width = std::llabs(qint64(s32At(bytes, 32)) - s32At(bytes, 24));
    const qint64 height = std::llabs(qint64(s32At(bytes, 36)) - s32At(bytes, 28));
    if (width == 0 || height == 0)
        return damaged(path);
    constexpr double hundredthsOfMmPerInch = 2540.0;
    // A frame 2540 hundredths wide is one inch, so it is 96 pixels at 96 dpi.
    return {Outcome::done(), QSize(inchesToPixels(width / hundredthsOfMmPerInch, dpi),
                                   inchesToPixels(height / hundredthsOfMmPerInch, dpi))};
}

PixelSize rasterSize(const QString &path, QByteArray bytes)
{
    // The bytes are taken by value so that QBuffer, which needs a modifiable array, can read them;
    // naturalSize moves its array in.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !isReadKind(reader.format()))
        return failure(path, QStringLiteral("It is not a picture of a kind that can be measured (%1).")
                                 .arg(QLatin1String(kKinds)));
    // The size stands in the picture's header; reading the whole picture
    // would only cost time and memory for a large photograph.
    QSize size = reader.size();
    // The whole picture is read only when the format cannot give a size without decoding. A failed
    // read gives an empty image and so the damaged message.
    if (!size.isValid()) {
        const QImage image = reader.read();
        size = image.size();
    }
    if (size.isEmpty())
        return damaged(path);
    return {Outcome::done(), size};
}

double g_dpiOverride = 0;
} // namespace

PixelSize naturalSize(const QString &path, double dpi)
{
    if (path.isEmpty())
        return failure(path, QStringLiteral("No picture file is named."));
    QByteArray bytes;
    const Outcome read = TextFile::readBytes(path, &bytes);
    if (!read.ok())
        return {read, QSize()};
    if (bytes.isEmpty())
        return failure(path, QStringLiteral("The file is empty."));
    // The placeable key is tested before the enhanced header, and anything neither matches goes to
    // the raster reader.
    if (isPlaceableMetafile(bytes))
        return placeableMetafileSize(path, bytes, dpi);
    if (isEnhancedMetafile(bytes))
        return enhancedMetafileSize(path, bytes, dpi);
    return rasterSize(path, std::move(bytes));
}

QString sizeText(int pixels, double dpi)
{
    // Example: 1 pixel at 144 dpi is 10 twips; divided by 15 this gives 0.6666667 after the float
    // rounding, and that is the text.
    const double twipsPerPixel = 1440.0 / dpi;
    const float quotient = static_cast<float>(pixels * twipsPerPixel / 15.0);
    // Seven significant digits are what a single-precision number holds;
    // the 'g' format drops the trailing zeros and a point left bare.
    return QString::number(static_cast<double>(quotient), 'g', 7);
}

Measurement measure(const QString &path, double dpi)
{
    const PixelSize size = naturalSize(path, dpi);
    if (!size.outcome.ok())
        return {size.outcome, QString(), QString()};
    return {Outcome::done(), sizeText(size.pixels.width(), dpi), sizeText(size.pixels.height(), dpi)};
}

double screenDpi()
{
    if (g_dpiOverride > 0)
        return g_dpiOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

// The previous override is saved, so nested overrides unwind in reverse order as each one is
// destroyed.
ScreenDpiOverride::ScreenDpiOverride(double dpi) : m_previous(g_dpiOverride)
{
    g_dpiOverride = dpi;
}

ScreenDpiOverride::~ScreenDpiOverride()
{
    g_dpiOverride = m_previous;
}

} // namespace ImageFile

ImageOperations::ImageOperations(QWidget *window, QWidget *holderParent) : QObject(window), m_window(window)
{
    if (holderParent) {
        // Takes the picture's natural size, but is never shown.
        m_holder = new QLabel(holderParent);
        m_holder->setObjectName(QStringLiteral("Image1"));
        m_holder->hide();
    }
}

void ImageOperations::FindImageLocation(QLineEdit *locationBox)
{
    // The dialog is made on first use and kept, so later calls reuse the same one.
    if (!m_dialog)
        m_dialog = FileDialog::create(m_window, QStringLiteral("CommonDialog1"));
    const QString chosen =
        FileDialog::run(m_dialog, FileDialog::allFilesFilter(), 1, FileDialog::Kind::Open);
    if (!chosen.isEmpty())
        m_chosen = chosen;
    // After an earlier choice, a cancel writes that choice back, replacing any text typed into the
    // box since.
    if (!m_chosen.isEmpty())
        locationBox->setText(m_chosen);
}

bool ImageOperations::MeasureImage(const QString &path, QLineEdit *widthBox, QLineEdit *heightBox)
{
    // The dpi is read once, so the measured pixels and both texts use the same resolution.
    const double dpi = ImageFile::screenDpi();
    const ImageFile::PixelSize size = ImageFile::naturalSize(path, dpi);
    if (!size.outcome.ok()) {
        reportInBox(m_window, m_window->windowTitle(),
                    size.outcome.subject().isEmpty() ? QStringLiteral("Could not measure the picture.")
                                                     : QStringLiteral("Could not measure the picture %1."),
                    size.outcome);
        return false;
    }
    if (m_holder)
        m_holder->setFixedSize(size.pixels);
    widthBox->setText(ImageFile::sizeText(size.pixels.width(), dpi));
    heightBox->setText(ImageFile::sizeText(size.pixels.height(), dpi));
    return true;
}
