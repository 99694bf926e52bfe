/*
 * Checks how ImageFile measures picture files and how ImageOperations, placed in a small test
 * window, uses that measuring and a file dialog. Size texts are checked as pure conversions from
 * pixels at a given resolution. Files are checked by content, with each failure giving a subject
 * and a reason. ImageOperations is checked as it fills the size boxes, shows a message box on
 * failure, and keeps one dialog per window that remembers the last chosen file. Every file is
 * written into the one temporary folder the test object owns, and ScreenDpiOverride pins the
 * resolution for the span of its scope.
 */
#include "snippets/imagefile.h"
#include "tests/support/controls.h"
#include "tests/support/pictures.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <sys/stat.h>

using namespace TestSupport;
using namespace TestSupport::Pictures;

// Each test slot builds its own windows, so no window state carries from one slot to the next.
class ImageFileTest : public EditorTestCase
{
    Q_OBJECT

    QTemporaryDir m_files;

    // Returns the full path of the written file inside the test's temporary folder, and callers
    // pass that path straight on to the measuring code.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        return Pictures::writeFile(m_files, name, bytes);
    }

    // A stand-in image window: a real window with a location box, the two
    // size boxes and its image operations.
    struct Window
    {
        // Owns the top window, so the boxes and the ImageOperations parented to it are destroyed
        // with it when a test slot ends.
        std::unique_ptr<QWidget> widget;
        QLineEdit *location;
        QLineEdit *width;
        QLineEdit *height;
        // Parented to the widget, so it shares the window's lifetime and finds its dialog and
        // holder under it.
        ImageOperations *images;
    };
    // The three boxes are created and laid out in the order location, width, height; holder
    // decides whether ImageOperations gets the window as the place for its hidden picture label.
    static Window makeWindow(const QString &caption, bool holder = true)
    {
        Window w;
        w.widget = std::make_unique<QWidget>();
        w.widget->setWindowTitle(caption);
        auto *layout = new QVBoxLayout(w.widget.get());
        // Pointers to the three members let one loop create, assign and lay out each box.
        for (QLineEdit **box : {&w.location, &w.width, &w.height}) {
            *box = new QLineEdit(w.widget.get());
            layout->addWidget(*box);
        }
        // With holder false the second argument is null, and eachWindowItsOwnDialog shows that no
        // "Image1" label then appears.
        w.images = new ImageOperations(w.widget.get(), holder ? w.widget.get() : nullptr);
        w.widget->show();
        return w;
    }

private slots:

    void sizeTexts_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("text");
        // The expected texts follow pixels × 96 / dpi. At 96 dpi the pixel count comes back
        // unchanged.
        QTest::newRow("96 dpi gives the pixels") << 100 << 96.0 << "100";
        QTest::newRow("96 dpi, odd") << 37 << 96.0 << "37";
        // 100 × 96 / 120 = 80, shown without a decimal point.
        QTest::newRow("120 dpi, whole") << 100 << 120.0 << "80";
        // 101 × 96 / 120 = 80.8, so one decimal stays.
        QTest::newRow("120 dpi, one decimal") << 101 << 120.0 << "80.8";
        QTest::newRow("120 dpi, one pixel") << 1 << 120.0 << "0.8";
        QTest::newRow("nothing") << 0 << 96.0 << "0";
        // 1 × 96 / 72 = 1.3333…, cut to six decimals.
        QTest::newRow("72 dpi, seven digits") << 1 << 72.0 << "1.333333";
        QTest::newRow("72 dpi, larger") << 7 << 72.0 << "9.333333";
        // 3 × 96 / 144 = 2.
        QTest::newRow("144 dpi") << 3 << 144.0 << "2";
        QTest::newRow("wide picture") << 12345 << 96.0 << "12345";
        // 12345 × 96 / 120 = 9876, with no grouping separators in the text.
        QTest::newRow("wide picture at 120 dpi") << 12345 << 120.0 << "9876";
    }
    void sizeTexts()
    {
        QFETCH(int, pixels);
        QFETCH(double, dpi);
        QFETCH(QString, text);
        QCOMPARE(ImageFile::sizeText(pixels, dpi), text);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // Every raster fixture is expected to be 100 × 50 pixels, which gives 80 × 40 at 120 dpi.
        for (const char *kind : {"gif", "png", "bmp", "ico", "cur", "jpeg"}) {
            QTest::addRow("%s at 96 dpi", kind) << kind << 96.0 << "100" << "50";
            QTest::addRow("%s at 120 dpi", kind) << kind << 120.0 << "80" << "40";
        }
        // A metafile has its size in inches: more pixels on a finer screen,
        // each pixel a smaller part of an inch.
        for (const char *kind : {"wmf", "emf"}) {
            QTest::addRow("%s at 96 dpi", kind) << kind << 96.0 << "100" << "50";
            // Unlike the raster rows, the width stays 100 at 120 dpi and only the height changes.
            QTest::addRow("%s at 120 dpi", kind) << kind << 120.0 << "100" << "50.4";
        }
    }
    // The file's name says nothing: the content decides.
    void pictures()
    {
        QFETCH(QString, kind);
        QFETCH(double, dpi);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // The name has no extension, so only the bytes can tell the measuring code the kind.
        const QString path = writeFile(QStringLiteral("picture-") + kind, fixture(kind));
        const ImageFile::Measurement m = ImageFile::measure(path, dpi);
        QVERIFY2(m.outcome.ok(), qPrintable(m.outcome.reason()));
        QCOMPARE(m.width, width);
        QCOMPARE(m.height, height);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name"); // empty: no name at all
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray none = "<none>";
        const QString damaged = QStringLiteral("The picture in it is damaged or incomplete.");
        const QString notPicture = QStringLiteral(
            "It is not a picture of a kind that can be measured (bitmap, icon, cursor, Windows metafile, GIF, "
            "JPEG or PNG).");
        // An empty name leaves the path empty, so measure gets an empty string.
        QTest::newRow("empty location") << "" << none << "No picture file is named.";
        QTest::newRow("missing file") << "missing.gif" << none << "The file does not exist.";
        QTest::newRow("folder") << "folder" << QByteArray("<folder>") << "It is a folder, not a file.";
        QTest::newRow("empty file") << "empty.gif" << QByteArray() << "The file is empty.";
        // Reading a named pipe with no writer would block, so this row also checks that measure
        // rejects it before reading.
        QTest::newRow("pipe, never waited on") << "pipe.gif" << QByteArray("<fifo>") << "It is not a regular file.";
        QTest::newRow("text") << "page.gif" << QByteArray("<html>hello</html>\r\n") << notPicture;
        // A real picture in a kind outside the list gets the same reason as plain text.
        QTest::newRow("picture of another kind") << "picture.tif" << encoded(100, 50, "tiff") << notPicture;
        // Cut pictures of a known kind count as damaged, not as "not a picture".
        QTest::newRow("truncated PNG") << "cut.png" << fixture("png").left(20) << damaged;
        QTest::newRow("truncated GIF") << "cut.gif" << fixture("gif").left(8) << damaged;
        QTest::newRow("truncated metafile") << "cut.wmf" << fixture("wmf").left(30) << damaged;
        // Zero height; the next row has a zero inch unit. Both are structurally complete but count
        // as damaged.
        QTest::newRow("metafile without size") << "flat.wmf" << placeableMetafile(100, 0, 96) << damaged;
        QTest::newRow("metafile without inch") << "noinch.wmf" << placeableMetafile(100, 50, 0) << damaged;
        QTest::newRow("truncated enhanced metafile") << "cut.emf" << fixture("emf").left(60) << damaged;
    }
    // Each failure names the file and says why.
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString path;
        // For an empty name the path stays empty, and the subject compared below is then empty
        // too.
        if (!name.isEmpty()) {
            path = m_files.filePath(name);
            if (bytes == "<folder>")
                QVERIFY(QDir(m_files.path()).mkdir(name));
            else if (bytes == "<fifo>")
                QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else if (bytes != "<none>")
                writeFile(name, bytes);
        }
        // The resolution is fixed at 96 because only the outcome matters here.
        const ImageFile::Measurement m = ImageFile::measure(path, 96);
        QVERIFY(!m.outcome.ok());
        // The subject is the path in native separators, not as passed in.
        QCOMPARE(m.outcome.subject(), QDir::toNativeSeparators(path));
        QCOMPARE(m.outcome.reason(), reason);
    }

    void unreadableFile()
    {
        // A process with effective uid 0 would read the file despite its permissions, and the test
        // would fail for no real reason.
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        const QString path = writeFile(QStringLiteral("locked.gif"), fixture("gif"));
        // Leaves only the owner's write bit, so opening for reading fails.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        const ImageFile::Measurement m = ImageFile::measure(path, 96);
        QVERIFY(!m.outcome.ok());
        // Only the subject is compared, because the reason text for a read error is not fixed
        // here.
        QCOMPARE(m.outcome.subject(), path);
    }

    // The windows measure at the screen's resolution, or at the one a test
    // sets for as long as it needs it.
    void screenResolution()
    {
        const double screen = ImageFile::screenDpi();
        QVERIFY(screen > 0);
        {
            // The override lasts until the end of its scope, and a nested one restores the outer
            // value when it ends, as the checks below show.
            ImageFile::ScreenDpiOverride at120(120);
            QCOMPARE(ImageFile::screenDpi(), 120.0);
            {
                ImageFile::ScreenDpiOverride at96(96);
                QCOMPARE(ImageFile::screenDpi(), 96.0);
            }
            QCOMPARE(ImageFile::screenDpi(), 120.0);
        }
        // After all overrides end, the real screen value read at the start comes back.
        QCOMPARE(ImageFile::screenDpi(), screen);
    }

    void measureIntoTheBoxes_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("96 dpi") << 96.0 << "100" << "50";
        QTest::newRow("120 dpi") << 120.0 << "80" << "40";
    }
    void measureIntoTheBoxes()
    {
        QFETCH(double, dpi);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // MeasureImage takes no resolution, so it reads the one set here.
        ImageFile::ScreenDpiOverride screen(dpi);
        Window w = makeWindow(QStringLiteral("Add Image"));
        // The width box's text is replaced by the measured value.
        w.width->setText(QStringLiteral("typed"));
        const QString path = writeFile(QStringLiteral("a.gif"), fixture("gif"));
        QVERIFY(w.images->MeasureImage(path, w.width, w.height));
        QCOMPARE(w.width->text(), width);
        QCOMPARE(w.height->text(), height);
        // The hidden holder label is sized to the picture's pixels, 100 × 50, whatever the
        // resolution.
        auto *holder = w.widget->findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(holder);
        QVERIFY(holder->isHidden());
        QCOMPARE(holder->size(), QSize(100, 50));
    }

    // A file that cannot be measured: a box names the file and the reason,
    // and the boxes keep what they hold.
    void measureFailureInABox()
    {
        Window w = makeWindow(QStringLiteral("Add Image Link"));
        w.width->setText(QStringLiteral("12"));
        w.height->setText(QStringLiteral("34"));
        const QString path = m_files.filePath(QStringLiteral("gone.png"));
        {
            // ModalAnswers presses OK on the message box that MeasureImage shows modally; the
            // box's title is the window's caption.
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            QVERIFY(!w.images->MeasureImage(path, w.width, w.height));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{"Add Image Link"});
            QCOMPARE(answers.texts(),
                     QStringList{"Could not measure the picture " + path + ".\nThe file does not exist."});
        }
        {
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            // With no path, the message drops the file name and the space before the period.
            QVERIFY(!w.images->MeasureImage(QString(), w.width, w.height));
            QCOMPARE(answers.texts(), QStringList{"Could not measure the picture.\nNo picture file is named."});
        }
        QCOMPARE(w.width->text(), QStringLiteral("12"));
        QCOMPARE(w.height->text(), QStringLiteral("34"));
        // A failure leaves the window open.
        QVERIFY(w.widget->isVisible());
    }

    // The window's own dialog remembers the file last chosen: a cancel
    // before any choice leaves the box alone, a cancel after one writes
    // that file into the box again.
    void findRemembersTheLastChoice()
    {
        Window w = makeWindow(QStringLiteral("Add Image"));
        const QString first = writeFile(QStringLiteral("first.gif"), fixture("gif"));
        const QString second = writeFile(QStringLiteral("second.png"), fixture("png"));
        w.location->setText(QStringLiteral("typed by hand"));
        QFileDialog *seen = nullptr;
        // Records the dialog it is handed, then cancels, so the dialog's settings can be checked
        // after it closes.
        auto look = [&seen](QWidget *modal) {
            seen = qobject_cast<QFileDialog *>(modal);
            pressCancel()(modal);
        };
        {
            ModalAnswers answers({look});
            w.images->FindImageLocation(w.location);
            QVERIFY(answers.allAnswered());
        }
        QVERIFY(seen);
        // The dialog is a named child of the window, uses Qt's own widget dialog, offers one
        // filter and opens files rather than saving them.
        QCOMPARE(seen->objectName(), QStringLiteral("CommonDialog1"));
        QCOMPARE(seen->parentWidget(), w.widget.get());
        QVERIFY(seen->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(seen->nameFilters(), QStringList{"All Files (*.*)"});
        QCOMPARE(seen->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(w.location->text(), QStringLiteral("typed by hand"));
        // Before any choice nothing is remembered, so the cancel left the hand-typed text alone.
        QCOMPARE(w.images->chosenFile(), QString());

        struct Step
        {
            ModalAnswers::Action answer;
            QString typedBefore;
            QString box;
        };
        // Trace: choosing first writes it; cancel writes first back over "changed"; choosing
        // second writes it; cancel writes second back into the emptied box.
        const Step steps[] = {
            {chooseFile(first), "typed by hand", first},
            {pressCancel(), "changed", first},
            {chooseFile(second), "", second},
            {pressCancel(), "", second},
        };
        for (const Step &step : steps) {
            w.location->setText(step.typedBefore);
            ModalAnswers answers({step.answer});
            w.images->FindImageLocation(w.location);
            QVERIFY(answers.allAnswered());
            QCOMPARE(w.location->text(), step.box);
            QCOMPARE(w.images->chosenFile(), step.box);
        }
        // One dialog per window, used again and again.
        QCOMPARE(w.widget->findChildren<QFileDialog *>().size(), 1);
    }

    // Another window has a dialog of its own, with nothing remembered.
    void eachWindowItsOwnDialog()
    {
        const QString file = writeFile(QStringLiteral("one.bmp"), fixture("bmp"));
        // Window a remembers its choice; window b, built next, must start with nothing.
        Window a = makeWindow(QStringLiteral("Add Image"));
        {
            ModalAnswers answers({chooseFile(file)});
            a.images->FindImageLocation(a.location);
        }
        QCOMPARE(a.location->text(), file);
        // A window that only picks files has no picture holder.
        Window b = makeWindow(QStringLiteral("Set Properties"), false);
        QVERIFY(!b.widget->findChild<QLabel *>(QStringLiteral("Image1")));
        b.location->setText(QStringLiteral("mine"));
        {
            ModalAnswers answers({pressCancel()});
            b.images->FindImageLocation(b.location);
            QVERIFY(answers.allAnswered());
        }
        // Cancel in b keeps its own text and shows that a's choice did not leak into b.
        QCOMPARE(b.location->text(), QStringLiteral("mine"));
        QCOMPARE(b.images->chosenFile(), QString());
    }
};

// TestSupport::initMain runs before QApplication is constructed.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ImageFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "imagefile_test.moc"
