/*
 * Runs the site check for the folder that holds the editor's saved page on a worker thread, lists
 * what it finds, and applies the fix a finding offers. open() asks the registry to show the window
 * by its name, points it at the page's folder and starts a check. checkAgain allows one check at a
 * time and queues one more when asked during a run; the report comes back on the window's thread
 * and showReport fills the list, storing in each row the index of its finding. fixSelected passes
 * the current finding to applyFix, which edits the open page through the host or rewrites the file
 * on disk after a backup, then checks again.
 */
#include "sitecheck/sitecheckwindow.h"

#include "shell/files/textfile.h"
#include "shell/kit/outcome.h"
#include "shell/kit/pagehost.h"
#include "shell/kit/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

// Used both as the registry key in open() and as the object name passed to ToolWindow.
const QString SiteCheckWindow::name = QStringLiteral("frmSiteCheck");

namespace {
const QString kTitle = QStringLiteral("Check Site");

// The site's pages and pictures are read as the program reads its own
// files: a link, or a file of another user's, planted in the folder is not
// read through.
bool readOwn(const QString &path, QByteArray *bytes)
{
    // Only success reaches the check; the outcome's message is dropped, so the check reports such
    // a page as unread.
    return TextFile::readOwnBytes(path, bytes).ok();
}

// A file the page uses from elsewhere on this computer may be the user's
// own or one the system ships (a picture in /usr/share), never one that
// others may change or a link.
Outcome readToCopy(const QString &path, QByteArray *bytes)
{
    // The user's own files go through the same reader as the site; anything else is left to the
    // shipped-file reader to accept or refuse.
    if (TextFile::isOwnFile(path))
        return TextFile::readOwnBytes(path, bytes);
    return TextFile::readShippedBytes(path, bytes);
}

// The first name beside the page that is free for its backup copy:
// "page.html.bak", then "page.html.2.bak" and on.
QString backupName(const QString &page)
{
    // The loop has no upper bound and ends at the first free name: with page.html.bak and
    // page.html.2.bak present it returns page.html.3.bak.
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? page + QStringLiteral(".bak") : page + QStringLiteral(".%1.bak").arg(n);
        if (!TextFile::existsAsItIs(candidate))
            return candidate;
    }
}
} // namespace

QString SiteCheckWindow::unsavedMessage()
{
    return QStringLiteral("Save the page first: the site is the folder it is saved in.");
}

SiteCheckWindow *SiteCheckWindow::open(PageHost &host)
{
    const QString page = host.pageFile();
    // An unsaved page has no folder, so no window is opened and no check is started.
    if (page.isEmpty()) {
        ShowMessage(host.dialogParent(), unsavedMessage(), kTitle);
        return nullptr;
    }
    // Cleaned so that the comparison with m_folder below and the path built in applyFix match the
    // cleaned page path.
    const QString folder = QDir::cleanPath(QFileInfo(page).absolutePath());
    auto *window = WindowKit::Registry::instance().show<SiteCheckWindow>(
        name, [&] { return new SiteCheckWindow(host, folder); });
    // A window that already existed for another folder is pointed at the new one before its check
    // starts.
    if (window->m_folder != folder) {
        window->m_folder = folder;
        window->m_site->setText(QStringLiteral("Site: %1").arg(QDir::toNativeSeparators(folder)));
    }
    // Every call starts a check; if one is running, another is queued behind it.
    window->checkAgain();
    return window;
}

SiteCheckWindow::SiteCheckWindow(PageHost &host, const QString &folder)
    : ToolWindow(name, kTitle, 9600, 5400, host.dialogParent()), m_host(host), m_folder(folder)
{
    m_site = new QLabel(QStringLiteral("Site: %1").arg(QDir::toNativeSeparators(folder)), this);
    m_site->setObjectName(QStringLiteral("lblSite"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstFindings"));
    m_list->setAccessibleName(QStringLiteral("What the check found"));
    m_list->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Line"), QStringLiteral("What is wrong")});
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, WindowKit::twips(2000));
    m_list->setColumnWidth(1, WindowKit::twips(600));
    m_fix = new QPushButton(QStringLiteral("&Fix"), this);
    m_fix->setObjectName(QStringLiteral("cmdFix"));
    m_checkAgain = new QPushButton(QStringLiteral("Check &Again"), this);
    m_checkAgain->setObjectName(QStringLiteral("cmdCheckAgain"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_fix);
    buttons->addStretch();
    buttons->addWidget(m_checkAgain);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_site);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);

    // Keeps Fix enabled only while the selected finding offers a fix.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &SiteCheckWindow::updateButtons);
    connect(m_fix, &QPushButton::clicked, this, &SiteCheckWindow::fixSelected);
    connect(m_checkAgain, &QPushButton::clicked, this, &SiteCheckWindow::checkAgain);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    updateButtons();
}

void SiteCheckWindow::checkAgain()
{
    // m_again is a flag, not a count: any number of requests during one run lead to a single
    // further check.
    if (m_checking) {
        // One check at a time; the one running is followed by another, for
        // the folder may have changed since it began.
        m_again = true;
        return;
    }
    m_checking = true;
    m_summary->setText(QStringLiteral("Checking the site\u2026"));
    updateButtons();

    // The page open in the editor is checked as it stands there: a copy of
    // its text now, for the worker.
    checkOnWorker(m_folder, m_host.pageFile(), m_host.sourceBytes(), this, QStringLiteral("siteCheckWorker"),
                  [this](const SiteCheck::Report &report) {
                      // Cleared before showReport so that its updateButtons enables the buttons
                      // again.
                      m_checking = false;
                      m_report = report;
                      showReport();
                      // The flag is cleared before the next check starts; checked is emitted only
                      // after the last check of such a chain.
                      if (std::exchange(m_again, false))
                          checkAgain();
                      else
                          emit checked();
                  });
}

void SiteCheckWindow::checkOnWorker(const QString &folder, const QString &openPage, const QByteArray &openText,
                                    QObject *receiver, const QString &threadName,
                                    std::function<void(const SiteCheck::Report &)> done)
{
    // The lambda below captures folder and options by value, so the worker uses no state of the
    // window.
    const SiteCheck::Options options{readOwn, openPage, openText};
    // Shared so the report outlives both the worker's lambda and the connection; the worker writes
    // it and done reads it only after finished.
    auto result = std::make_shared<SiteCheck::Report>();
    QThread *worker = QThread::create([folder, options, result] { *result = SiteCheck::check(folder, options); });
    worker->setObjectName(threadName);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With receiver as context, done runs on the receiver's thread and is not called if the
    // receiver is destroyed first.
    connect(worker, &QThread::finished, receiver, [result, done = std::move(done)] { done(*result); });
    worker->start();
}

void SiteCheckWindow::showReport()
{
    m_list->clear();
    for (qsizetype i = 0; i < m_report.findings.size(); ++i) {
        const SiteCheck::Finding &finding = m_report.findings[i];
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, finding.page);
        item->setText(1, finding.line > 0 ? QString::number(finding.line) : QString());
        item->setText(2, finding.text);
        item->setToolTip(2, finding.text);
        // The row keeps the finding's index in m_report; the list is rebuilt from each report, so
        // rows and findings stay in step.
        item->setData(0, Qt::UserRole, int(i));
    }
    const QString pages = m_report.pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(m_report.pages);
    if (m_report.findings.isEmpty())
        m_summary->setText(QStringLiteral("%1 checked: nothing to mend.").arg(pages));
    else
        m_summary->setText(QStringLiteral("%1 checked: %2 to look at.")
                               .arg(pages,
                                    m_report.findings.size() == 1
                                        ? QStringLiteral("1 thing")
                                        : QStringLiteral("%1 things").arg(m_report.findings.size())));
    // Selecting the first row lets updateButtons judge whether it can be fixed.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    updateButtons();
}

void SiteCheckWindow::updateButtons()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    const bool fixable = index >= 0 && index < m_report.findings.size()
                         && m_report.findings[index].fix != SiteCheck::Fix::None;
    // Fix waits while a check runs, for the report it would act on is about to be replaced.
    m_fix->setEnabled(fixable && !m_checking);
    m_checkAgain->setEnabled(!m_checking);
}

void SiteCheckWindow::fixSelected()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item || m_checking)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // The stored index is checked against the current report before use.
    if (index < 0 || index >= m_report.findings.size())
        return;
    // Only a successful fix starts a new check; after a failure the list stays as it was.
    if (applyFix(m_report.findings[index]))
        checkAgain();
}

bool SiteCheckWindow::applyFix(const SiteCheck::Finding &finding)
{
    // finding.page is relative with '/' between folders, so joined to the cleaned folder it can be
    // compared with the cleaned path of the open page.
    const QString page = m_folder + QLatin1Char('/') + finding.page;
    const bool open = !m_host.pageFile().isEmpty() && QDir::cleanPath(m_host.pageFile()) == page;
    QByteArray bytes;
    if (open) {
        bytes = m_host.sourceBytes();
    } else if (const Outcome read = TextFile::readOwnBytes(page, &bytes); !read) {
        reportInBox(this, kTitle, QStringLiteral("Could not read the page %1."), read);
        return false;
    }
    // The check may be older than the page: the fix is made only where the
    // value still reads as it did.
    if (finding.valueOffset < 0 || bytes.mid(finding.valueOffset, finding.valueLength) != finding.value) {
        ShowMessage(this, QStringLiteral("The page has changed since the check. Check the site again."), kTitle);
        checkAgain();
        return false;
    }

    // SetValue uses newValue as it is; CopyIntoSite replaces it below with the path to the copy.
    QByteArray value = finding.newValue;
    if (finding.fix == SiteCheck::Fix::CopyIntoSite) {
        QByteArray file;
        if (const Outcome read = readToCopy(finding.fromFile, &file); !read) {
            reportInBox(this, kTitle, QStringLiteral("Could not copy the file %1 into the site."), read);
            return false;
        }
        bool same = false;
        // When *same comes back true a file with these bytes is already in the site, and nothing
        // is written.
        const QString target =
            SiteCheck::copyTarget(m_folder, QFileInfo(finding.fromFile).fileName(), file, readOwn, &same);
        if (!same) {
            // Makes images/ when the site has none; a failure shows up as a failed write just
            // after.
            QDir().mkpath(QFileInfo(target).absolutePath());
            // Made new: never written over anything that came to stand there.
            if (const Outcome written = TextFile::writeBinary(target, file, TextFile::Mode::New); !written) {
                reportInBox(this, kTitle, QStringLiteral("Could not copy the file into the site as %1."), written);
                return false;
            }
            // Visitors read it from the server: readable by everyone, as
            // the rest of a site.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        // For a page in about/ and a copy at images/my pic.png this gives ../images/my%20pic.png.
        value = SiteCheck::relativeValue(page, target);
    }

    if (open)
        return m_host.replaceSourceBytes(finding.valueOffset, finding.valueLength, value);

    // The backup is written before the page is touched, and in New mode, so an existing file is
    // never written over.
    const QString backup = backupName(page);
    if (const Outcome kept = TextFile::writeBinary(backup, bytes, TextFile::Mode::New); !kept) {
        reportInBox(this, kTitle, QStringLiteral("Could not keep a backup copy as %1; the page is unchanged."), kept);
        return false;
    }
    // The backup gets the same permissions as the page it keeps.
    QFile::setPermissions(backup, QFile::permissions(page));
    QByteArray changed = bytes;
    // The new value may be longer or shorter than the old one; the bytes after it move along.
    changed.replace(finding.valueOffset, finding.valueLength, value);
    // If this write fails, the backup written above stays beside the page.
    if (const Outcome written = TextFile::writeBinary(page, changed, TextFile::Mode::Atomic); !written) {
        reportInBox(this, kTitle, QStringLiteral("Could not write the page %1."), written);
        return false;
    }
    // Only the backup's file name is shown, for it lies in the page's own folder.
    m_host.showNotice(QStringLiteral("Mended %1; the page as it was is kept as %2.")
                          .arg(finding.page, QFileInfo(backup).fileName()));
    return true;
}
