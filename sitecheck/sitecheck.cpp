/*
 * Checks a folder of web pages as a site. It walks every entry beneath the folder, flagging names
 * with characters other than a–z, A–Z, digits, '.', '-' and '_'. It then reads and scans each
 * page, on up to eight threads, for ids, anchor names, file references and Page Check problems. A
 * second, single-threaded pass resolves each reference against the folder and turns it into
 * findings, some carrying a fix value. The findings cover dead links, missing or outside files,
 * case that matches only on a case-blind disk, oversized pictures and unknown fragments.
 * copyTarget and relativeValue serve the fixes.
 */
#include "sitecheck/sitecheck.h"

#include "html/htmlscan.h"
#include "pagecheck/pagecheck.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace SiteCheck {

namespace {

// What the page asks of a picture beyond this many times its own size in
// either direction is waste; twice allows for screens of double density.
constexpr int kPixelFactor = 2;
// A picture without a size in the page is large above this.
constexpr qint64 kLargePictureBytes = 1024 * 1024;

// Use picks the noun a finding's message uses. Only Link references get their '#fragment' checked
// against the target page.
enum class Use { Link, Picture, Sound, File };

// The attributes that name another page or a file, by element.
Use useOf(const QByteArray &tag, const QByteArray &attribute, bool *isReference)
{
    *isReference = true;
    // tag and attribute arrive lower-cased from readPage. A pair not listed here clears
    // *isReference, and the File returned with it is ignored; for example, href on <base> is not a
    // reference.
    if (attribute == "href") {
        if (tag == "a" || tag == "area")
            return Use::Link;
        if (tag == "link")
            return Use::File;
    } else if (attribute == "src") {
        if (tag == "iframe" || tag == "frame")
            return Use::Link;
        // An input's src counts as a picture whatever the input's type.
        if (tag == "img" || tag == "input")
            return Use::Picture;
        if (tag == "audio" || tag == "bgsound")
            return Use::Sound;
        if (tag == "script" || tag == "embed" || tag == "source" || tag == "video" || tag == "track")
            return Use::File;
    } else if (attribute == "background") {
        if (tag == "body" || tag == "table" || tag == "td" || tag == "th" || tag == "tr")
            return Use::Picture;
    } else if (attribute == "poster" && tag == "video") {
        return Use::Picture;
    } else if (attribute == "data" && tag == "object") {
        return Use::File;
    }
    *isReference = false;
    return Use::File;
}

// Gives the noun that fills "The %1 %2 …" messages. The File case falls through to the return
// after the switch, so every value yields a word.
QString useWord(Use use)
{
    switch (use) {
    case Use::Link:
        return QStringLiteral("link to");
    case Use::Picture:
        return QStringLiteral("picture");
    case Use::Sound:
        return QStringLiteral("sound");
    case Use::File:
        break;
    }
    return QStringLiteral("file");
}

// One attribute value that names a file. Its byte span in the page lets a fix replace exactly
// those bytes, and width and height are copied from the same tag.
struct Reference
{
    Use use = Use::File;
    bool isImg = false;
    // Byte offset of the value inside Page::bytes, not counting its quotes.
    qsizetype valueOffset = 0;
    qsizetype valueLength = 0;
    QByteArray value;
    int width = 0; // as the page gives it; 0 when it does not
    int height = 0;
};

// relative and absolute are set before the threads start; one worker fills the rest through
// readPage. When read is false, every later field stays empty.
struct Page
{
    QString relative;
    QString absolute;
    QByteArray bytes;
    bool read = false;
    std::vector<qsizetype> lineStarts;
    QSet<QString> names; // ids, and names of <a>
    std::vector<Reference> references;
    int problems = 0;
    int firstProblemLine = 0;

    int lineOf(qsizetype offset) const
    {
        return int(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    }
};

QByteArray lower(QByteArrayView bytes)
{
    return bytes.toByteArray().toLower();
}

// A size the page gives in pixels ("200", "200px"); 0 for a share of the
// room ("50%") or anything else.
int pixelsOf(const QByteArray &value)
{
    // " 200PX " gives 200, while "50%" fails toInt and gives 0. "0" and "-5" also give 0, since
    // only a positive count is a size.
    QByteArray v = value.trimmed().toLower();
    if (v.endsWith("px"))
        v.chop(2);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The value as the browser reads it: blanks around it dropped and the one
// character reference that addresses commonly hold decoded.
QByteArray addressOf(const QByteArray &value)
{
    QByteArray v = value.trimmed();
    // Only &amp; is decoded; any other character reference stays as written.
    v.replace("&amp;", "&");
    return v;
}

void readPage(Page &page)
{
    const QByteArray &source = page.bytes;
    // A "\n", a lone "\r", and a "\r\n" (counted once, at its "\n") each end a line. For "a\r\nb",
    // the '\r' is skipped and the '\n' at 2 pushes 3.
    page.lineStarts.push_back(0);
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == '\n' || (source[i] == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n')))
            page.lineStarts.push_back(i + 1);
    }

    // Only start tags matter here: end tags, text and comments are passed over.
    HtmlScan::Lexer lexer(source, 0);
    HtmlScan::Token token;
    while (lexer.next(token)) {
        if (token.kind != HtmlScan::Kind::StartTag)
            continue;
        HtmlScan::TagReader tag(source, token.begin);
        const QByteArray name = lower(tag.name());
        struct Value
        {
            QByteArray name;
            HtmlScan::Attribute at;
        };
        std::vector<Value> values;
        HtmlScan::Attribute attribute;
        while (tag.next(attribute)) {
            // An attribute with no name start is skipped.
            if (attribute.nameBegin < 0)
                continue;
            // Names are lower-cased for matching; values are kept as written.
            values.push_back({lower(QByteArrayView(source).sliced(attribute.nameBegin,
                                                                   attribute.nameEnd - attribute.nameBegin)),
                              attribute});
        }
        auto valueOf = [&](const HtmlScan::Attribute &a) {
            return a.valueBegin < 0 ? QByteArray() : source.mid(a.valueBegin, a.valueEnd - a.valueBegin);
        };
        // width and height are gathered in a first pass, so they apply to every reference of the
        // tag whatever the attribute order. A repeated attribute keeps its last value.
        int width = 0;
        int height = 0;
        // An id on any element, and a name only on <a>, make the places a '#fragment' may point
        // to.
        for (const Value &v : values) {
            if (v.name == "width")
                width = pixelsOf(valueOf(v.at));
            else if (v.name == "height")
                height = pixelsOf(valueOf(v.at));
            else if (v.name == "id" || (v.name == "name" && name == "a"))
                page.names.insert(QString::fromUtf8(addressOf(valueOf(v.at))));
        }
        for (const Value &v : values) {
            bool isReference = false;
            const Use use = useOf(name, v.name, &isReference);
            // A valueless attribute, as in <img src>, gives no reference.
            if (!isReference || v.at.valueBegin < 0)
                continue;
            Reference reference;
            reference.use = use;
            reference.isImg = name == "img";
            reference.valueOffset = v.at.valueBegin;
            reference.valueLength = v.at.valueEnd - v.at.valueBegin;
            reference.value = valueOf(v.at);
            reference.width = width;
            reference.height = height;
            page.references.push_back(std::move(reference));
        }
    }

    // Page Check runs on the same bytes. Only Level::Problem entries are counted, and the line
    // kept is that of the first one in the result's order.
    const PageCheck::Result result = PageCheck::check(source);
    for (const PageCheck::Problem &problem : result.problems) {
        if (problem.level != PageCheck::Level::Problem)
            continue;
        // The post-increment makes only the first counted problem set the line.
        if (page.problems++ == 0)
            page.firstProblemLine = problem.line;
    }
}

// Where a value leads.
struct Target
{
    enum Where {
        None,       // another site, an e-mail address, a script: not the site's business
        SamePage,   // "#name" or "?query" alone
        Inside,     // a path in the site, relative to its folder
        InsideAsIs, // a file in the site named by its place on this computer
        Outside,    // a file on this computer outside the site
        Elsewhere,  // a place outside the site that this computer does not have
    };
    Where where = None;
    QString path;     // Inside: relative to the folder; InsideAsIs, Outside: absolute
    QString fragment; // after '#', decoded
    bool hasFragment = false;
    bool fromRoot = false; // Inside: written from the site's root ("/img/a.png")
    QByteArray suffix;     // "?query#fragment" as written
};

// The added '/' keeps a sibling such as /site2 from counting as inside /site. The folder itself is
// not within itself.
bool isWithin(const QString &folder, const QString &path)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

Target resolve(const QByteArray &raw, const QString &folder, const QString &pageFolder)
{
    Target target;
    QByteArray value = addressOf(raw);
    if (value.isEmpty())
        return target;
    // The path ends at whichever of '#' and '?' comes first. For "a.html?x=1#top", '?' is at 6 and
    // '#' at 10, so end is 6, the path is "a.html" and the suffix is "?x=1#top".
    const qsizetype end = value.indexOf('#') >= 0 && (value.indexOf('?') < 0 || value.indexOf('#') < value.indexOf('?'))
                              ? value.indexOf('#')
                              : value.indexOf('?');
    QByteArray path = end >= 0 ? value.left(end) : value;
    target.suffix = end >= 0 ? value.mid(end) : QByteArray();
    // The fragment starts after the first '#', is percent-decoded, and runs to the end of the
    // value: "b.html#sec" gives "sec".
    const qsizetype hash = value.indexOf('#');
    if (hash >= 0) {
        target.hasFragment = true;
        target.fragment = QUrl::fromPercentEncoding(value.mid(hash + 1));
    }

    // A drive path such as "C:\x" or "/C:/x", or a share starting "\\", is Elsewhere without a
    // look at the disk. Because this test runs first, "C:" is never taken for a scheme.
    static const QRegularExpression drive(QStringLiteral("^/?[A-Za-z]:[\\\\/]"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QString local = QUrl::fromPercentEncoding(path);
    if (drive.match(local).hasMatch() || local.startsWith(QLatin1String("\\\\"))) {
        target.where = Target::Elsewhere;
        return target;
    }
    // Any scheme but file: (http:, mailto:, javascript:) leaves the target as None.
    if (scheme.match(local).hasMatch()) {
        if (!local.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            return target;
        // A file: URL becomes a local path. An empty result or a drive path is Elsewhere;
        // otherwise the path is judged as inside, outside but present, or absent.
        local = QUrl(QString::fromUtf8(path)).toLocalFile();
        if (local.isEmpty() || drive.match(local).hasMatch()) {
            target.where = Target::Elsewhere;
            return target;
        }
        local = QDir::cleanPath(local);
        const QFileInfo info(local);
        if (isWithin(folder, local)) {
            target.where = Target::InsideAsIs;
            target.path = local;
        } else {
            target.where = info.exists() ? Target::Outside : Target::Elsewhere;
            target.path = local;
        }
        return target;
    }
    // "//host/…" names another site, so the target is None.
    if (local.startsWith(QLatin1String("//")))
        return target;
    // Nothing before the '#' or '?', as in "#top" or "?x=1", points at the page itself.
    if (local.isEmpty()) {
        target.where = Target::SamePage;
        return target;
    }
    // An absolute path is tried as a file inside the folder first, then as any existing file, and
    // last as a path from the site's root. With folder /home/u/site, "/home/u/site/a.png" is
    // InsideAsIs. "/img/a.png", with no /img on the disk, becomes Inside "img/a.png" with fromRoot
    // set.
    if (local.startsWith(QLatin1Char('/'))) {
        const QString absolute = QDir::cleanPath(local);
        if (isWithin(folder, absolute)) {
            target.where = Target::InsideAsIs;
            target.path = absolute;
            return target;
        }
        if (QFileInfo::exists(absolute)) {
            target.where = Target::Outside;
            target.path = absolute;
            return target;
        }
        // On a server a path from "/" starts at the site's own folder.
        target.where = Target::Inside;
        target.fromRoot = true;
        target.path = QDir::cleanPath(local.mid(1));
        return target;
    }
    // A relative value is joined to the page's folder and cleaned. From page folder "blog",
    // "../img/a.png" gives "img/a.png". "../../x.png" gives "../x.png", which climbs out of the
    // site and is looked for on the disk.
    const QString relative = QDir::cleanPath(pageFolder.isEmpty() ? local : pageFolder + QLatin1Char('/') + local);
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))) {
        const QString absolute = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        target.where = QFileInfo::exists(absolute) ? Target::Outside : Target::Elsewhere;
        target.path = absolute;
        return target;
    }
    target.where = Target::Inside;
    // "." is the site folder itself (say "../" from "blog/"); it becomes the empty path.
    target.path = relative == QLatin1String(".") ? QString() : relative;
    return target;
}

// The first character of a name that servers treat differently, or an
// empty string.
QString oddCharacter(const QString &name)
{
    // Each UTF-16 unit is tested, so any non-ASCII letter counts as odd; the first odd one is
    // returned.
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                           || u == '-' || u == '_';
        if (!plain)
            return QString(c);
    }
    return QString();
}

QString sizeText(qint64 bytes)
{
    // 1,572,864 bytes give "1.5 MB"; 1,025 bytes round up to "2 KB"; 0 gives "0 KB".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

// known is true only when the file was read and its pixel size could be found.
struct Picture
{
    bool known = false;
    qint64 bytes = 0;
    QSize pixels;
};

QString quoted(const QByteArray &value)
{
    // Wraps the value in curly double quotes for the messages.
    return QStringLiteral("\u201c%1\u201d").arg(QString::fromUtf8(value));
}

} // namespace

// The suffix is compared case-blind, so "index.HTM" counts and "a.html.bak" does not.
bool isPage(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("tsp")
           || suffix == QLatin1String("xhtml") || suffix == QLatin1String("shtml");
}

Report check(const QString &folderGiven, const Options &options)
{
    // The folder is made absolute and cleaned so that every path the iterator gives starts with
    // folder + '/'. The mid(size + 1) below then yields the relative name.
    const QString folder = QDir::cleanPath(QFileInfo(folderGiven).absoluteFilePath());
    Report report;
    QSet<QString> entries;             // every file and folder, relative
    QHash<QString, QString> byLowerCase; // the same in small letters, to the name as it is
    std::vector<Page> pages;
    QList<Finding> findings;

    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString absolute = it.next();
        const QString relative = absolute.mid(folder.size() + 1);
        entries.insert(relative);
        // When two names differ only in case, the one seen later wins here.
        byLowerCase.insert(relative.toLower(), relative);
        const QFileInfo info = it.fileInfo();
        // Only the last part of each path is tested; a folder's own name is tested when the
        // iterator reaches the folder.
        const QString odd = oddCharacter(info.fileName());
        if (!odd.isEmpty()) {
            Finding finding;
            finding.kind = Kind::FileName;
            finding.page = relative;
            finding.text = odd == QLatin1String(" ")
                               ? QStringLiteral("The name \u201c%1\u201d has a blank in it, which servers and "
                                                "addresses treat differently; use - or _ instead.")
                                     .arg(info.fileName())
                               : QStringLiteral("The name \u201c%1\u201d has the sign \u201c%2\u201d in it, which "
                                                "servers treat differently; use only letters a to z, digits, "
                                                "- and _.")
                                     .arg(info.fileName(), odd);
            findings.append(finding);
        }
        // A symbolic link to a page is not scanned, though it still counts as an entry.
        if (!info.isSymLink() && info.isFile() && isPage(relative))
            pages.push_back({relative, absolute});
    }

    // Reading and scanning the pages is most of the work: spread over the
    // processor's cores. Each page is one job; nothing is shared but the
    // counter.
    const QString openPage = options.openPage.isEmpty() ? QString() : QDir::cleanPath(options.openPage);
    // Each thread takes the next free index atomically, so every page is done once. A thread stops
    // when the index passes the end.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < pages.size(); i = next++) {
            Page &page = pages[i];
            if (page.absolute == openPage) {
                // The page open in the editor is checked from its unsaved source, matched by
                // cleaned absolute path.
                page.bytes = options.openSource;
                page.read = true;
            } else {
                page.read = options.read(page.absolute, &page.bytes);
            }
            if (page.read)
                readPage(page);
        }
    };
    // The calling thread is one of the workers. With 12 cores the count is clamped to 8, so 7
    // threads start; with 3 pages only 2 start.
    const int workers = std::clamp(QThread::idealThreadCount(), 1, 8);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers && size_t(i) < pages.size(); ++i)
        threads.emplace_back(work);
    // All threads are joined before anything reads the pages.
    work();
    for (std::thread &t : threads)
        t.join();
    report.pages = int(pages.size());

    // The pointers stay valid because pages is not resized after this point.
    QHash<QString, const Page *> pageAt;
    for (const Page &page : pages)
        pageAt.insert(page.relative, &page);
    QHash<QString, Picture> pictures;
    // Each picture file is read at most once, and a failed read is cached too, with known false.
    auto pictureAt = [&](const QString &relative) -> const Picture & {
        auto found = pictures.find(relative);
        if (found != pictures.end())
            return *found;
        Picture picture;
        QByteArray bytes;
        if (options.read(folder + QLatin1Char('/') + relative, &bytes)) {
            picture.bytes = bytes.size();
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            picture.pixels = reader.size();
            picture.known = picture.pixels.isValid();
        }
        return *pictures.insert(relative, picture);
    };

    for (const Page &page : pages) {
        if (!page.read) {
            Finding finding;
            finding.kind = Kind::Unread;
            finding.page = page.relative;
            finding.text = QStringLiteral("This page could not be read (it may belong to another user), so it "
                                          "was not checked.");
            findings.append(finding);
            continue;
        }
        // A top-level page gets an empty folder, so resolve does not prefix "./".
        const QString pageFolder = QFileInfo(page.relative).path() == QLatin1String(".")
                                       ? QString()
                                       : QFileInfo(page.relative).path();
        for (const Reference &reference : page.references) {
            const Target target = resolve(reference.value, folder, pageFolder);
            Finding finding;
            finding.page = page.relative;
            // The line is taken from the value's offset, so it points at the value, not at the
            // tag's start.
            finding.line = page.lineOf(reference.valueOffset);
            finding.valueOffset = reference.valueOffset;
            finding.valueLength = reference.valueLength;
            finding.value = reference.value;
            const QString what = useWord(reference.use);
            const QString written = quoted(reference.value);
            const bool link = reference.use == Use::Link;

            // Only links with a non-empty fragment other than "top" (any case) are checked, and
            // only against a read page. The names compare case-sensitively. A target that is not a
            // page, or was not read, is not judged.
            auto checkPlace = [&](const Page *targetPage) {
                if (!link || !target.hasFragment || target.fragment.isEmpty()
                    || target.fragment.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
                    return;
                if (!targetPage || !targetPage->read || targetPage->names.contains(target.fragment))
                    return;
                finding.kind = Kind::NoSuchPlace;
                finding.text = targetPage == &page
                                   ? QStringLiteral("The link to %1 leads to a place this page does not have: no "
                                                    "element has the id or name \u201c%2\u201d.")
                                         .arg(written, target.fragment)
                                   : QStringLiteral("The link to %1 leads to a place that %2 does not have: no "
                                                    "element there has the id or name \u201c%3\u201d.")
                                         .arg(written, quoted(targetPage->relative.toUtf8()), target.fragment);
                findings.append(finding);
            };

            switch (target.where) {
            case Target::None:
                break;
            case Target::SamePage:
                checkPlace(&page);
                break;
            case Target::Inside: {
                const QString path = target.path;
                // An empty path stands for the site folder and always counts as found.
                if (path.isEmpty() || entries.contains(path)) {
                    if (reference.isImg && !path.isEmpty()) {
                        const Picture &picture = pictureAt(path);
                        // A page width of 100 flags a picture 250 pixels wide (250 > 200) but not
                        // one 200 wide. A size the page does not give (0) never counts.
                        const bool wider = reference.width > 0 && picture.pixels.width() > kPixelFactor * reference.width;
                        const bool taller =
                            reference.height > 0 && picture.pixels.height() > kPixelFactor * reference.height;
                        if (picture.known && (wider || taller)) {
                            finding.kind = Kind::LargePicture;
                            finding.text = QStringLiteral("The picture %1 is %2 \u00d7 %3 pixels (%4), but the "
                                                          "page shows it at %5 \u00d7 %6: a smaller copy would "
                                                          "load faster.")
                                               .arg(written)
                                               .arg(picture.pixels.width())
                                               .arg(picture.pixels.height())
                                               .arg(sizeText(picture.bytes))
                                               .arg(reference.width > 0 ? QString::number(reference.width)
                                                                        : QStringLiteral("its own"))
                                               .arg(reference.height > 0 ? QString::number(reference.height)
                                                                         : QStringLiteral("its own"));
                            findings.append(finding);
                        } else if (picture.known && reference.width == 0 && reference.height == 0
                                   && picture.bytes > kLargePictureBytes) {
                            finding.kind = Kind::LargePicture;
                            finding.text = QStringLiteral("The picture %1 is %2 (%3 \u00d7 %4 pixels): it loads "
                                                          "slowly; a smaller copy would do.")
                                               .arg(written, sizeText(picture.bytes))
                                               .arg(picture.pixels.width())
                                               .arg(picture.pixels.height());
                            findings.append(finding);
                        }
                    }
                    // An empty path looks for the fragment on the current page; a target that is
                    // no page gives null, and nothing is said.
                    checkPlace(pageAt.value(path.isEmpty() ? page.relative : path));
                    break;
                }
                // A path that matches only case-blind is WrongCase. If "Img/A.png" is written and
                // the file is "img/a.png", the fix writes the way from the page to "img/a.png".
                // When the value was written from the root it writes "/img/a.png" instead; either
                // way the ?query#fragment is kept.
                const QString actual = byLowerCase.value(path.toLower());
                if (!actual.isEmpty()) {
                    finding.kind = Kind::WrongCase;
                    finding.text = QStringLiteral("The %1 %2 is found here only because this computer takes "
                                                  "capital letters as small ones: the file is \u201c%3\u201d, and "
                                                  "most servers tell them apart.")
                                       .arg(what, written, actual);
                    finding.fix = Fix::SetValue;
                    finding.newValue = (target.fromRoot ? QByteArray("/") + QUrl::toPercentEncoding(actual, "/")
                                                        : relativeValue(page.absolute, folder + QLatin1Char('/') + actual))
                                       + target.suffix;
                    findings.append(finding);
                    break;
                }
                // With no case-blind match either, the file is missing; a link gets DeadLink.
                finding.kind = link ? Kind::DeadLink : Kind::FileMissing;
                finding.text = link ? QStringLiteral("The link to %1 leads nowhere: the site has no file "
                                                     "\u201c%2\u201d.")
                                          .arg(written, path)
                                    : QStringLiteral("The %1 %2 does not exist: the site has no file "
                                                     "\u201c%3\u201d.")
                                          .arg(what, written, path);
                findings.append(finding);
                break;
            }
            case Target::InsideAsIs:
                // A link gets DeadLink, anything else FileOutside. A fix to the relative way is
                // offered only when the file exists, and otherwise the text is replaced.
                finding.kind = link ? Kind::DeadLink : Kind::FileOutside;
                finding.text = QStringLiteral("The %1 %2 is written as a place on this computer, which visitors "
                                              "do not have; the file is in the site, and Fix writes the way to it "
                                              "from the page.")
                                   .arg(what, written);
                if (QFileInfo::exists(target.path)) {
                    finding.fix = Fix::SetValue;
                    finding.newValue = relativeValue(page.absolute, target.path) + target.suffix;
                } else {
                    finding.text = link ? QStringLiteral("The link to %1 leads nowhere: the file is not there.")
                                              .arg(written)
                                        : QStringLiteral("The %1 %2 does not exist.").arg(what, written);
                }
                findings.append(finding);
                break;
            // A link outside the site gets no fix. A file gets the copy fix only when its path is
            // a regular file.
            case Target::Outside:
                if (link) {
                    finding.kind = Kind::DeadLink;
                    finding.text = QStringLiteral("The link to %1 leads outside the site's folder: visitors "
                                                  "will not find it once the site is on a server.")
                                       .arg(written);
                } else {
                    finding.kind = Kind::FileOutside;
                    finding.text = QStringLiteral("The %1 %2 lies outside the site's folder: visitors will not "
                                                  "see it once the site is on a server. Fix copies it into "
                                                  "the site.")
                                       .arg(what, written);
                    if (QFileInfo(target.path).isFile()) {
                        finding.fix = Fix::CopyIntoSite;
                        finding.fromFile = target.path;
                    }
                }
                findings.append(finding);
                break;
            // Elsewhere has nothing to copy or point to, so no fix is set.
            case Target::Elsewhere:
                finding.kind = link ? Kind::DeadLink : Kind::FileMissing;
                finding.text = QStringLiteral("The %1 %2 names a place outside the site that is not on this "
                                              "computer either: visitors will not find it.")
                                   .arg(what, written);
                findings.append(finding);
                break;
            }
        }
        // The page's Page Check count comes after its reference findings; the sort below places it
        // by line.
        if (page.problems > 0) {
            Finding finding;
            finding.kind = Kind::PageProblems;
            finding.page = page.relative;
            finding.line = page.firstProblemLine;
            finding.text = page.problems == 1
                               ? QStringLiteral("Page Check finds 1 problem on this page.")
                               : QStringLiteral("Page Check finds %1 problems on this page.").arg(page.problems);
            findings.append(finding);
        }
    }

    // The sort is stable, so findings with the same page and line keep the order they were made
    // in. Pages compare as case-sensitive strings.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        if (a.page != b.page)
            return a.page < b.page;
        return a.line < b.line;
    });
    report.findings = findings;
    return report;
}

// Tries images/name, then images/base-2.suffix, -3 and so on. It returns the first free name, or a
// name whose file already holds the same bytes, in which case *same is set. For "photo.jpg", if
// images/photo.jpg holds other bytes, the result is images/photo-2.jpg. For "a.tar.gz" the second
// try is "a.tar-2.gz".
QString copyTarget(const QString &folder, const QString &fileName, const QByteArray &bytes, const Reader &read,
                   bool *same)
{
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    const QString images = QDir::cleanPath(folder) + QStringLiteral("/images/");
    *same = false;
    for (int n = 1;; ++n) {
        const QString candidate =
            images + (n == 1 ? name.fileName() : base + QLatin1Char('-') + QString::number(n) + suffix);
        const QFileInfo info(candidate);
        // A dangling symbolic link does not exist but is a link, so its name is skipped and never
        // chosen.
        if (!info.exists() && !info.isSymLink())
            return candidate;
        QByteArray there;
        // Links and folders never count as the same file; a regular file must match byte for byte.
        if (!info.isSymLink() && info.isFile() && read(candidate, &there) && there == bytes) {
            *same = true;
            return candidate;
        }
    }
}

QByteArray relativeValue(const QString &pageFile, const QString &targetFile)
{
    // The way runs from the page's folder. For page /s/blog/p.html and target /s/img/a b.png, the
    // result is "../img/a%20b.png".
    const QString relative = QDir(QFileInfo(pageFile).absolutePath()).relativeFilePath(targetFile);
    // A quote mark of either kind is written as %27 or %22, so the value
    // fits whichever quotes the attribute has.
    return QUrl::toPercentEncoding(relative, "/-._~!$&()*+,;=:@");
}

} // namespace SiteCheck
