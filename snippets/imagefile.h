#pragma once

#include "shell/kit/outcome.h"

#include <QObject>
#include <QSize>
#include <QString>

class QFileDialog;
class QLabel;
class QLineEdit;
class QWidget;

// The two picture operations that every image window shares: picking the
// picture file, and measuring the picture's natural size for the width and
// height boxes.
namespace ImageFile {

// The natural size of the picture in a file, in pixels of a screen of dpi
// dots per inch. Bitmaps, icons, cursors, GIF, JPEG and PNG pictures have
// their size in pixels; Windows metafiles (placeable WMF, EMF) have theirs
// in inches and take as many pixels as the screen gives those inches. The
// failure names the file and says why: missing, a folder, unreadable,
// empty, of a kind that is not read, or damaged.
struct PixelSize
{
    Outcome outcome;
    QSize pixels;
};
PixelSize naturalSize(const QString &path, double dpi);

// A length of that many pixels as the size boxes receive it: the pixels
// times the screen's twips per pixel (1440 / dpi), divided by 15, written as
// the shortest text of the single-precision quotient (at most seven
// significant digits, no trailing zeros, no point for a whole number). So
// "100" for 100 pixels at 96 dpi, "80.8" for 101 pixels at 120 dpi.
QString sizeText(int pixels, double dpi);

// The width and height texts of the picture in a file.
struct Measurement
{
    Outcome outcome;
    QString width;
    QString height;
};
Measurement measure(const QString &path, double dpi);

// The resolution the windows measure at: the primary screen's logical dots
// per inch, or the one of a ScreenDpiOverride while it lives.
double screenDpi();

// Measuring as on a screen of another resolution, for as long as the object
// lives (a test that runs at 120 dpi on a 96-dpi screen).
class ScreenDpiOverride
{
public:
    explicit ScreenDpiOverride(double dpi);
    ~ScreenDpiOverride();
    ScreenDpiOverride(const ScreenDpiOverride &) = delete;
    ScreenDpiOverride &operator=(const ScreenDpiOverride &) = delete;

private:
    double m_previous;
};

} // namespace ImageFile

// The picture operations of one image window, with the window's own file
// dialog `CommonDialog1` and its hidden picture holder `Image1`. Both belong
// to the window: the dialog keeps the file last chosen for as long as the
// window is open, and goes with it.
class ImageOperations : public QObject
{
    Q_OBJECT
public:
    // holderParent: where the hidden picture holder sits; a window that
    // only picks files (and measures nothing) gives none and has no holder.
    explicit ImageOperations(QWidget *window, QWidget *holderParent = nullptr);

    // The file dialog with the single filter "All Files (*.*)". The file
    // last chosen (this time, or an earlier time when the dialog is
    // cancelled) goes into the box; before any choice a cancel leaves the
    // box alone.
    void FindImageLocation(QLineEdit *locationBox);

    // The natural size of the picture in the file at path into the two
    // boxes. When it cannot be measured a message box names the file and the
    // reason, and the boxes keep their text. Returns whether it measured.
    bool MeasureImage(const QString &path, QLineEdit *widthBox, QLineEdit *heightBox);

    // The file last chosen with FindImageLocation; empty before any choice.
    QString chosenFile() const { return m_chosen; }

private:
    QWidget *m_window;
    QFileDialog *m_dialog = nullptr;
    QLabel *m_holder = nullptr;
    QString m_chosen;
};
