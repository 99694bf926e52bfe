#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Site Check: what stands between the pages of a folder and a site that
// works for every visitor once it is on a server. The site is a folder with
// its sub-folders; every page in it is read with the HTML core's scan, and
// what its tags point at is looked up among the site's files:
//
// - links between pages that lead nowhere: no such file, a file whose name
//   differs only in capital letters (this computer may find it, most
//   servers do not), a "#name" that no element of the target page has;
// - pictures, sounds and other files the pages use that lie outside the
//   folder (absolute paths, file: addresses, drive letters) or are missing;
// - file names that servers treat differently (blanks, signs, letters
//   beyond a to z);
// - pictures far larger than the page shows them;
// - what Page Check finds on each page, counted per page.
//
// Pure: no widgets and no shared state, so the check runs on a worker
// thread while the editor goes on. Files are read only through the reader
// the caller gives, which decides what may be read (never a link planted in
// the folder by someone else).
namespace SiteCheck {

// Reads a whole file; false when it may not or cannot be read.
using Reader = std::function<bool(const QString &path, QByteArray *bytes)>;

enum class Kind {
    DeadLink,     // a link to a page or file that is not there
    WrongCase,    // found only when capital letters are taken as small ones
    NoSuchPlace,  // "#name" that no element of the target page has
    FileOutside,  // a file the page uses lies outside the site's folder
    FileMissing,  // a file the page uses does not exist
    FileName,     // a file's name that servers treat differently
    LargePicture, // a picture much larger than the page needs
    PageProblems, // what Page Check finds on the page
    Unread,       // a page the reader would not or could not read
};

// The fix a finding offers.
enum class Fix {
    None,
    // The attribute's value becomes newValue.
    SetValue,
    // The file fromFile is copied into the site's images/ folder (unless it
    // lies in the site already) and the value becomes the path to it,
    // relative to the page.
    CopyIntoSite,
};

struct Finding
{
    Kind kind = Kind::DeadLink;
    QString page;  // relative to the site's folder, '/' between folders
    int line = 0;  // 1-based; 0 when the finding is about the file as a whole
    QString text;  // the plain words shown
    Fix fix = Fix::None;
    // The bytes of the attribute's value in the page, quotes not included.
    qsizetype valueOffset = -1;
    qsizetype valueLength = 0;
    QByteArray value;
    QByteArray newValue; // SetValue
    QString fromFile;    // CopyIntoSite: absolute path of the file used
    friend bool operator==(const Finding &, const Finding &) = default;
};

struct Options
{
    Reader read;
    // The page open in the editor (its absolute path) and its text there,
    // which is checked instead of the file on disk.
    QString openPage;
    QByteArray openSource;
};

struct Report
{
    int pages = 0;
    QList<Finding> findings; // by page, then by line
};

// Whether a file is a page of the site, by its name.
bool isPage(const QString &fileName);

// Checks every page of the folder and its sub-folders. Links to folders
// are not followed, and nothing outside the folder is read.
Report check(const QString &folder, const Options &options);

// Where a copy of the file with these bytes goes in the site: images/ and
// the file's own name, or name-2, name-3 … when a different file has that
// name already. *same is set when a file with the same bytes is there (no
// copy is needed then).
QString copyTarget(const QString &folder, const QString &fileName, const QByteArray &bytes, const Reader &read,
                   bool *same);

// The value that leads from the page to the file, relative to the page's
// folder and written as an address (a blank as %20).
QByteArray relativeValue(const QString &pageFile, const QString &targetFile);

} // namespace SiteCheck
