/*
 * Runs SiteCheck::check on small site folders built in temporary directories and compares each
 * Report, with its findings written as "page|line|text" and its page count, against expected
 * values. The engine gets its file reader through the options. plainRead refuses symbolic links;
 * other slots swap in a reader that refuses one page, or pass an editor path with unsaved bytes.
 * m_outside is filled once in initTestCase and holds outside.png for the findings about files
 * outside the site. Further slots check the fix data a finding carries, the name copyTarget picks,
 * and the percent-encoding done by relativeValue.
 */
#include "sitecheck/sitecheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Site Check's engine on small site folders made here: every kind of
// finding, with its page, line and words, and a clean site with nothing to
// say.
namespace {

// A page Page Check has nothing to say about, with the body's lines from
// line 3 on.
QByteArray page(const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>A page</title></head><body>\n"
           + body + "\n</body></html>\n";
}

// Pixel values come from the coordinates alone, so the bytes are the same on every run and
// expected sizes computed from them match what the engine reads.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Noise, so the file is as large as a photograph of that size.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 251, (x ^ y) % 241));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture that does not compress, as large as a photograph.
QByteArray noise(int width, int height)
{
    // The fixed seed 7 makes the picture the same on every run; the OR sets the alpha byte to
    // opaque. Random pixels leave PNG little to compress, so 800 × 600 gives a file of well over a
    // megabyte.
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves as the engine's reader. It returns false, leaving bytes as they were, for a symbolic link
// or a file that cannot be opened; otherwise it reads the whole file. The link test comes first,
// so a link is refused even when its target would open.
bool plainRead(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// Files of a site: path (relative) and content. "$OUT" in a content stands
// for a folder outside the site, which holds outside.png.
using Files = QList<QPair<QString, QByteArray>>;

} // namespace

class SiteEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // m_outside lives as long as the test object, so outside.png, a 4 × 4 picture, exists for
    // every row and slot that refers to $OUT; the QFile closes when this slot ends.
    void initTestCase()
    {
        QVERIFY(m_outside.isValid());
        QFile picture(m_outside.filePath(QStringLiteral("outside.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(png(4, 4));
    }

    void findings_data()
    {
        QTest::addColumn<Files>("files");
        // "page|line|text", in order.
        QTest::addColumn<QStringList>("expected");

        // Every link here resolves: an id on the same page, a page with a fragment, the folder
        // link sub/, a query with &amp;, the root path /index.html from sub/, and https and mailto
        // addresses. The picture's width and height match its 4 × 4 pixels. None of them gives a
        // finding.
        QTest::newRow("clean site")
            << Files{{"index.html", page("<p><a href=\"about.html\">About us</a> and <a href=\"#end\">the end</a>\n"
                                         "<img src=\"pics/cat.png\" alt=\"Cat\" width=\"4\" height=\"4\">\n"
                                         "<a href=\"https://example.com/\">Elsewhere</a> "
                                         "<a href=\"mailto:ann@example.com\">Mail</a></p>\n<p id=\"end\">End</p>")},
                     {"about.html", page("<p><a href=\"index.html#end\">Home</a>, <a href=\"./#top\">top</a>, "
                                         "<a href=\"sub/\">more</a></p>")},
                     {"sub/index.html", page("<p><a href=\"../about.html?x=1&amp;y=2\">About us</a> "
                                             "<a href=\"/index.html\">Home</a></p>")},
                     {"pics/cat.png", png(4, 4)}}
            << QStringList{};

        QTest::newRow("link to a missing page")
            << Files{{"index.html", page("<p>Read\n<a href=\"gone.html\">this</a></p>")}}
            << QStringList{"index.html|4|The link to \u201cgone.html\u201d leads nowhere: the site has no file "
                           "\u201cgone.html\u201d."};

        // about.html has the id team, so only the letter case is reported, and the text quotes the
        // whole value, fragment included.
        QTest::newRow("wrong letter case")
            << Files{{"index.html", page("<p><a href=\"About.html#team\">About us</a></p>")},
                     {"about.html", page("<p id=\"team\">We</p>")}}
            << QStringList{"index.html|3|The link to \u201cAbout.html#team\u201d is found here only because this "
                           "computer takes capital letters as small ones: the file is \u201cabout.html\u201d, and "
                           "most servers tell them apart."};

        QTest::newRow("place no element has")
            << Files{{"index.html", page("<p><a href=\"about.html#staff\">Staff</a>\n<a href=\"#end\">End</a>\n"
                                         "<a href=\"#start\">Start</a> <a name=\"start\"></a></p>")},
                     {"about.html", page("<p id=\"team\">We</p>")}}
            << QStringList{"index.html|3|The link to \u201cabout.html#staff\u201d leads to a place that "
                           "\u201cabout.html\u201d does not have: no element there has the id or name "
                           "\u201cstaff\u201d.",
                           "index.html|4|The link to \u201c#end\u201d leads to a place this page does not have: no "
                           "element has the id or name \u201cend\u201d."};

        QTest::newRow("picture outside the site")
            << Files{{"index.html", page("<p><img src=\"$OUT/outside.png\" alt=\"A\">\n"
                                         "<img src=\"file://$OUT/outside.png\" alt=\"B\"></p>")}}
            << QStringList{"index.html|3|The picture \u201c$OUT/outside.png\u201d lies outside the site's folder: "
                           "visitors will not see it once the site is on a server. Fix copies it into the site.",
                           "index.html|4|The picture \u201cfile://$OUT/outside.png\u201d lies outside the site's "
                           "folder: visitors will not see it once the site is on a server. Fix copies it into "
                           "the site."};

        // A picture and an embed that name missing files get different wording: the picture is
        // called a picture, the embed a file.
        QTest::newRow("drive letter and missing files")
            << Files{{"index.html", page("<p><img src=\"C:\\My Pictures\\dog.jpg\" alt=\"Dog\">\n"
                                         "<img src=\"pics/none.png\" alt=\"None\">\n"
                                         "<embed src=\"tune.mid\"></p>")}}
            << QStringList{"index.html|3|The picture \u201cC:\\My Pictures\\dog.jpg\u201d names a place outside "
                           "the site that is not on this computer either: visitors will not find it.",
                           "index.html|4|The picture \u201cpics/none.png\u201d does not exist: the site has no file "
                           "\u201cpics/none.png\u201d.",
                           "index.html|5|The file \u201ctune.mid\u201d does not exist: the site has no file "
                           "\u201ctune.mid\u201d."};

        QTest::newRow("file names")
            << Files{{"index.html", page("<p><a href=\"my%20page.html\">Mine</a></p>")},
                     {"my page.html", page("<p>Mine</p>")},
                     {"caf\u00e9.png", png(2, 2)}}
            << QStringList{"caf\u00e9.png|0|The name \u201ccaf\u00e9.png\u201d has the sign \u201c\u00e9\u201d in "
                           "it, which servers treat differently; use only letters a to z, digits, - and _.",
                           "my page.html|0|The name \u201cmy page.html\u201d has a blank in it, which servers and "
                           "addresses treat differently; use - or _ instead."};

        // Only the first image is reported: 400 × 300 shown at 100 × 75 is, while 200 × 150 is
        // not. The KB figure rounds up, so a 1025-byte file would read 2 KB.
        const QByteArray large = png(400, 300);
        QTest::newRow("picture larger than the page needs")
            << Files{{"index.html", page("<p><img src=\"big.png\" alt=\"Big\" width=\"100\" height=\"75\">\n"
                                         "<img src=\"big.png\" alt=\"Big\" width=\"200\" height=\"150\"></p>")},
                     {"big.png", large}}
            << QStringList{QStringLiteral("index.html|3|The picture \u201cbig.png\u201d is 400 \u00d7 300 pixels "
                                          "(%1 KB), but the page shows it at 100 \u00d7 75: a smaller copy would "
                                          "load faster.")
                               .arg((large.size() + 1023) / 1024)};

        // The MB figure is the byte count over 1048576, with one decimal; no width or height is
        // given, so only the weight is reported.
        const QByteArray heavy = noise(800, 600);
        QTest::newRow("heavy picture without a size")
            << Files{{"index.html", page("<p><img src=\"photo.png\" alt=\"Photo\"></p>")}, {"photo.png", heavy}}
            << QStringList{QStringLiteral("index.html|3|The picture \u201cphoto.png\u201d is %1 MB (800 \u00d7 600 "
                                          "pixels): it loads slowly; a smaller copy would do.")
                               .arg(double(heavy.size()) / (1024 * 1024), 0, 'f', 1)};

        QTest::newRow("page check counted per page")
            << Files{{"index.html", page("<p><a href=\"two.html\">Two</a></p>")},
                     {"two.html", page("<p>One\n<img src=\"a.png\">\n<img src=\"a.png\"></p>")},
                     {"a.png", png(2, 2)}}
            << QStringList{"two.html|4|Page Check finds 2 problems on this page."};
    }
    // Each file is written under the site, with any subfolder such as sub/ made first and $OUT
    // replaced by the outside folder; QByteArray(content) copies because content is const. The
    // page count must equal the number of files isPage accepts: three in the clean site, where
    // cat.png is not counted.
    void findings()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, expected);
        QTemporaryDir site;
        QVERIFY(site.isValid());
        const QString out = m_outside.path();
        for (const auto &[path, content] : files) {
            const QString file = site.filePath(path);
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(content).replace("$OUT", out.toUtf8()));
        }
        // The options hold the reader, then an editor page path and its bytes; both are empty
        // here, so every page is read from disk.
        const SiteCheck::Report report = SiteCheck::check(site.path(), {plainRead, {}, {}});
        QStringList found;
        for (const SiteCheck::Finding &finding : report.findings)
            found << QStringLiteral("%1|%2|%3").arg(finding.page).arg(finding.line).arg(finding.text);
        for (QString &line : expected)
            line.replace(QLatin1String("$OUT"), out);
        QCOMPARE(found, expected);
        int pages = 0;
        for (const auto &file : files)
            pages += SiteCheck::isPage(file.first) ? 1 : 0;
        QCOMPARE(report.pages, pages);
    }

    // The fixes the findings offer: the value to write, or the file to copy.
    void fixesOffered()
    {
        // index.html sits in pages/, so every relative value starts with ../. Its three links give
        // a letter-case fix that keeps the query, a copy of the outside picture, and an absolute
        // path inside the site rewritten as ../pics/cat.png.
        QTemporaryDir site;
        const QString out = m_outside.path();
        QDir().mkpath(site.filePath(QStringLiteral("pages")));
        QFile index(site.filePath(QStringLiteral("pages/index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        const QByteArray body = page("<p><a href=\"../Pics/Cat.PNG?v=2\">Cat</a>\n<img src=\"" + out.toUtf8()
                                     + "/outside.png\" alt=\"Out\">\n<img src=\"" + site.path().toUtf8()
                                     + "/pics/cat.png\" alt=\"In\"></p>");
        index.write(body);
        index.close();
        QDir().mkpath(site.filePath(QStringLiteral("pics")));
        QFile cat(site.filePath(QStringLiteral("pics/cat.png")));
        QVERIFY(cat.open(QIODevice::WriteOnly));
        cat.write(png(2, 2));
        cat.close();

        const QList<SiteCheck::Finding> findings = SiteCheck::check(site.path(), {plainRead, {}, {}}).findings;
        QCOMPARE(findings.size(), 3);
        QCOMPARE(findings[0].kind, SiteCheck::Kind::WrongCase);
        QCOMPARE(findings[0].fix, SiteCheck::Fix::SetValue);
        QCOMPARE(findings[0].newValue, QByteArray("../pics/cat.png?v=2"));
        // valueOffset and valueLength index the page's bytes and cover the attribute value as
        // written, without its quotes.
        QCOMPARE(body.mid(findings[0].valueOffset, findings[0].valueLength), QByteArray("../Pics/Cat.PNG?v=2"));
        QCOMPARE(findings[1].kind, SiteCheck::Kind::FileOutside);
        QCOMPARE(findings[1].fix, SiteCheck::Fix::CopyIntoSite);
        QCOMPARE(findings[1].fromFile, out + QStringLiteral("/outside.png"));
        QCOMPARE(body.mid(findings[1].valueOffset, findings[1].valueLength), out.toUtf8() + "/outside.png");
        QCOMPARE(findings[2].kind, SiteCheck::Kind::FileOutside);
        QCOMPARE(findings[2].fix, SiteCheck::Fix::SetValue);
        QCOMPARE(findings[2].newValue, QByteArray("../pics/cat.png"));
    }

    // The copy's name in images/: the file's own, the same file found
    // there, or a free name beside a different file.
    void copyTarget()
    {
        // With no images folder yet, the target is the file's own name and same is false. Once
        // images/cat.png holds A, the content A reuses it with same true, and B gets cat-2.png
        // instead.
        QTemporaryDir site;
        bool same = true;
        QCOMPARE(SiteCheck::copyTarget(site.path(), "cat.png", "A", plainRead, &same), site.filePath("images/cat.png"));
        QVERIFY(!same);
        QDir().mkpath(site.filePath(QStringLiteral("images")));
        QFile there(site.filePath(QStringLiteral("images/cat.png")));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("A");
        there.close();
        QCOMPARE(SiteCheck::copyTarget(site.path(), "cat.png", "A", plainRead, &same), site.filePath("images/cat.png"));
        QVERIFY(same);
        QCOMPARE(SiteCheck::copyTarget(site.path(), "cat.png", "B", plainRead, &same),
                 site.filePath("images/cat-2.png"));
        QVERIFY(!same);
        // From a/b/page.html the path climbs two levels; a blank becomes %20, an apostrophe %27
        // and a double quote %22.
        QCOMPARE(SiteCheck::relativeValue(site.filePath("a/b/page.html"), site.filePath("images/my cat.png")),
                 QByteArray("../../images/my%20cat.png"));
        QCOMPARE(SiteCheck::relativeValue(site.filePath("page.html"), site.filePath("images/Ann's \"cat\".png")),
                 QByteArray("images/Ann%27s%20%22cat%22.png"));
    }

    // The page open in the editor is checked as it stands there, not as
    // its file reads.
    void openPageAsInEditor()
    {
        // The file on disk has no link, while the editor bytes in the options link to x.html; the
        // single dead-link finding shows the editor's bytes were checked for that path.
        QTemporaryDir site;
        QFile index(site.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(page("<p>Nothing</p>"));
        index.close();
        const SiteCheck::Report report = SiteCheck::check(
            site.path(), {plainRead, site.filePath(QStringLiteral("index.html")), page("<p><a href=\"x.html\">X</a></p>")});
        QCOMPARE(report.findings.size(), 1);
        QCOMPARE(report.findings[0].kind, SiteCheck::Kind::DeadLink);
    }

    // A page the reader refuses is named, not checked; links to it still
    // count as leading somewhere.
    void unreadPage()
    {
        QTemporaryDir site;
        for (const char *name : {"index.html", "locked.html"}) {
            QFile file(site.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(page("<p><a href=\"locked.html\">Locked</a> <a href=\"gone.html\">Gone</a></p>"));
        }
        const auto refuseLocked = [](const QString &path, QByteArray *bytes) {
            // Matching with the slash means only a file named exactly locked.html is refused.
            return !path.endsWith(QLatin1String("/locked.html")) && plainRead(path, bytes);
        };
        const SiteCheck::Report report = SiteCheck::check(site.path(), {refuseLocked, {}, {}});
        QCOMPARE(report.pages, 2);
        QStringList found;
        for (const SiteCheck::Finding &finding : report.findings)
            found << QStringLiteral("%1|%2|%3").arg(finding.page).arg(finding.line).arg(finding.text);
        QCOMPARE(found, (QStringList{"index.html|3|The link to \u201cgone.html\u201d leads nowhere: the site has "
                                     "no file \u201cgone.html\u201d.",
                                     "locked.html|0|This page could not be read (it may belong to another user), so "
                                     "it was not checked."}));
    }

    // A folder linked into the site is not followed, and a page that is a
    // link is not read.
    void linksNotFollowed()
    {
        // The site holds only a link to a folder and a link to a page. With 0 pages and no
        // findings, neither was entered or read; otherwise other.html's dead link would be
        // reported.
        QTemporaryDir site;
        QTemporaryDir elsewhere;
        QFile other(elsewhere.filePath(QStringLiteral("other.html")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(page("<p><a href=\"gone.html\">Gone</a></p>"));
        other.close();
        QVERIFY(QFile::link(elsewhere.path(), site.filePath(QStringLiteral("linked"))));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("other.html")), site.filePath(QStringLiteral("a.html"))));
        const SiteCheck::Report report = SiteCheck::check(site.path(), {plainRead, {}, {}});
        QCOMPARE(report.pages, 0);
        QVERIFY(report.findings.isEmpty());
    }

private:
    // Shared by all slots and outliving each row, unlike the per-row site folders.
    QTemporaryDir m_outside;
};

// Builds main on a core application object; the engine is tested with no window.
QTEST_GUILESS_MAIN(SiteEngineTest)
#include "siteengine_test.moc"
