/*
 * Builds the preview-width entries in the menu and applies the chosen width to the preview frame.
 * The three fixed entries are found in the menu by object name and tagged with their width.
 * Entries for the page's own widths are made from the media rules in the editor's style elements
 * each time the menu opens, dropped when the source stops asking for them, and slotted in by width
 * after Phone. Every entry sits in one exclusive action group and carries its width in a dynamic
 * property, by which entryFor finds it. The chosen width lives in the user settings: choose stores
 * it, rebuilds the entries, checks one and passes the width to the frame.
 */
#include "shell/preview/previewwidths.h"

#include "html/htmlscan.h"
#include "html/htmlvocabulary.h"
#include "shell/preview/previewframe.h"
#include "shell/editor/sourceeditor.h"
#include "shell/files/usersettings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
const QString kKey = QStringLiteral("Options/Preview Width");
// Dynamic property on each entry that holds its width; entryFor and offerPageWidths match entries
// on it.
const char kWidth[] = "pageWidth";

bool validWidth(int width)
{
    // 0 passes as the desktop width; 50 or 5000 are refused.
    return width == PreviewWidths::kDesktop
           || (width >= PreviewWidths::kNarrowest && width <= PreviewWidths::kWidest);
}

// Whether "@media" stands at p, in any case, as style sheets allow.
bool mediaRuleAt(QByteArrayView s, qsizetype p)
{
    static constexpr std::string_view kMedia = "@media";
    // Where "@media" cannot fit before the end, no byte past the end is read.
    if (p + qsizetype(kMedia.size()) > s.size())
        return false;
    for (size_t i = 0; i < kMedia.size(); ++i) {
        char c = s[p + qsizetype(i)];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kMedia[i])
            return false;
    }
    return true;
}

bool hasMediaRule(QByteArrayView s)
{
    for (qsizetype p = 0; p < s.size();) {
        // memchr jumps from one '@' to the next; an '@' that does not begin "@media", as in
        // @import, is stepped over by one byte.
        const void *hit = std::memchr(s.data() + p, '@', size_t(s.size() - p));
        if (!hit)
            return false;
        p = static_cast<const char *>(hit) - s.data();
        if (mediaRuleAt(s, p))
            return true;
        ++p;
    }
    return false;
}

// A style sheet's text without its comments: a rule written in one is none.
QByteArray withoutComments(QByteArrayView css)
{
    QByteArray kept;
    kept.reserve(css.size());
    qsizetype p = 0;
    while (p < css.size()) {
        const qsizetype open = css.indexOf("/*", p);
        if (open < 0) {
            kept += css.sliced(p);
            break;
        }
        kept += css.sliced(p, open - p);
        kept += ' ';
        const qsizetype close = css.indexOf("*/", open + 2);
        // An unclosed comment runs to the end of the sheet, so the rest of the sheet is dropped.
        if (close < 0)
            break;
        p = close + 2;
    }
    return kept;
}

void addMediaWidths(QByteArrayView css, QList<int> &widths)
{
    // Only px values match; em values and numbers without a unit are not taken.
    static const QRegularExpression kFeature(QStringLiteral("\\b(min|max)-width\\s*:\\s*(\\d*\\.?\\d+)px\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QByteArray sheet = withoutComments(css);
    for (qsizetype p = sheet.indexOf('@'); p >= 0; p = sheet.indexOf('@', p + 1)) {
        if (!mediaRuleAt(sheet, p))
            continue;
        // The media query runs up to the rule's block.
        qsizetype end = sheet.indexOf('{', p);
        // A rule with no block takes the rest of the sheet as its query.
        if (end < 0)
            end = sheet.size();
        const QString query = QString::fromLatin1(sheet.mid(p, end - p));
        for (const QRegularExpressionMatch &feature : kFeature.globalMatch(query)) {
            const double px = feature.captured(2).toDouble();
            // The width in whole pixels at which the rule still applies.
            const bool from = feature.captured(1).compare(QLatin1String("min"), Qt::CaseInsensitive) == 0;
            // For example, min-width: 600.5px first applies at 601, and max-width: 767.98px last
            // applies at 767.
            const double width = from ? std::ceil(px) : std::floor(px);
            if (width >= PreviewWidths::kNarrowest && width <= PreviewWidths::kWidest)
                widths << int(width);
        }
    }
}
} // namespace

PreviewWidths::PreviewWidths(QMenu *menu, PreviewFrame *frame, SourceEditor *editor)
    : QObject(menu), m_menu(menu), m_frame(frame), m_editor(editor), m_group(new QActionGroup(this))
{
    setObjectName(QStringLiteral("previewWidths"));
    m_group->setExclusive(true);
    const std::pair<const char *, int> fixed[] = {
        {"mnuwidthdesktop", kDesktop}, {"mnuwidthtablet", kTablet}, {"mnuwidthphone", kPhone}};
    for (const auto &[name, width] : fixed) {
        // A fixed entry missing from the menu is skipped, and is then never offered or checked.
        if (QAction *entry = menu->findChild<QAction *>(QLatin1String(name))) {
            entry->setCheckable(true);
            entry->setProperty(kWidth, width);
            m_group->addAction(entry);
        }
    }
    connect(menu, &QMenu::aboutToShow, this, &PreviewWidths::offerPageWidths);
    // Read before offerPageWidths, which keeps an entry for the remembered width even when the
    // source no longer asks for it.
    const int remembered = chosen();
    offerPageWidths();
    if (QAction *entry = entryFor(remembered))
        entry->setChecked(true);
    m_frame->setPageWidth(remembered);
}

int PreviewWidths::chosen() const
{
    bool number = false;
    const int width = UserSettings::store()->value(kKey, kDesktop).toInt(&number);
    // A stored value that is not a number, or is out of range, falls back to the desktop width.
    return number && validWidth(width) ? width : kDesktop;
}

void PreviewWidths::choose(int width)
{
    // An invalid width changes neither the settings nor the frame.
    if (!validWidth(width))
        return;
    UserSettings::store()->setValue(kKey, width);
    offerPageWidths();
    if (QAction *entry = entryFor(width))
        entry->setChecked(true);
    m_frame->setPageWidth(width);
}

QString PreviewWidths::entryName(int width)
{
    return QStringLiteral("mnuwidth%1").arg(width);
}

QAction *PreviewWidths::entryFor(int width) const
{
    for (QAction *entry : m_group->actions()) {
        if (entry->property(kWidth).toInt() == width)
            return entry;
    }
    return nullptr;
}

void PreviewWidths::offerPageWidths()
{
    QList<int> widths = mediaWidths(QByteArrayView(m_editor->sourceData(), m_editor->sourceSize()));
    const int kept = chosen();
    // The chosen width keeps its entry even when the source no longer mentions it; the desktop
    // width has its fixed entry.
    if (kept != kDesktop && !widths.contains(kept))
        widths << kept;
    // Tablet and Phone already have fixed entries and are not offered twice.
    widths.removeAll(kTablet);
    widths.removeAll(kPhone);
    std::sort(widths.begin(), widths.end());

    // The page's widths are the entries after the three fixed ones.
    for (QAction *entry : m_group->actions()) {
        const int width = entry->property(kWidth).toInt();
        // Only page entries are named in entryName's form; the fixed ones have other names, so
        // this loop never removes them. Deleting an action also takes it out of the menu.
        if (entry->objectName() == entryName(width) && !widths.contains(width)) {
            m_group->removeAction(entry);
            delete entry;
        }
    }
    for (const int width : widths) {
        if (entryFor(width))
            continue;
        auto *entry = new QAction(QStringLiteral("%1 px").arg(width), m_menu);
        entry->setObjectName(entryName(width));
        entry->setCheckable(true);
        entry->setProperty(kWidth, width);
        connect(entry, &QAction::triggered, this, [this, width] { choose(width); });
        // In order of width, after Phone and the page's narrower ones.
        QAction *after = entryFor(kPhone);
        int afterWidth = 0;
        for (QAction *other : m_group->actions()) {
            const int otherWidth = other->property(kWidth).toInt();
            if (other->objectName() == entryName(otherWidth) && otherWidth < width && otherWidth > afterWidth) {
                after = other;
                afterWidth = otherWidth;
            }
        }
        const QList<QAction *> shown = m_menu->actions();
        const qsizetype at = shown.indexOf(after);
        // When the anchor is the last entry or is not in the menu, before is null and insertAction
        // appends at the end.
        QAction *before = at >= 0 && at + 1 < shown.size() ? shown[at + 1] : nullptr;
        m_menu->insertAction(before, entry);
        m_group->addAction(entry);
    }
    if (QAction *entry = entryFor(kept))
        entry->setChecked(true);
}

QList<int> PreviewWidths::mediaWidths(QByteArrayView source)
{
    QList<int> widths;
    // Most pages have no media rule: they are not read through.
    if (!hasMediaRule(source))
        return widths;
    HtmlScan::Lexer lexer(source, 0);
    HtmlScan::Token token;
    bool inStyle = false;
    while (lexer.next(token)) {
        if (token.kind == HtmlScan::Kind::StartTag) {
            const QByteArrayView name = source.sliced(token.nameBegin, token.nameEnd - token.nameBegin);
            // A start tag named style opens style text; any other start tag closes it.
            inStyle = HtmlVocabulary::sameName(std::string_view(name.data(), size_t(name.size())), "style");
        } else if (token.kind == HtmlScan::Kind::Code && inStyle) {
            addMediaWidths(source.sliced(token.begin, token.end - token.begin), widths);
        } else {
            // Any token other than code directly after a style start tag ends the style text, so
            // code in other elements is never read.
            inStyle = false;
        }
    }
    std::sort(widths.begin(), widths.end());
    // Duplicates lie next to each other only after sorting, which is what std::unique needs.
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}
