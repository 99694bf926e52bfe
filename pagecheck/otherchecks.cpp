/*
 * Runs a set of page checks over the token list from the scanner and appends findings and covers
 * to vectors that the caller owns. A cover is a span, optionally narrowed to Tidy codes and one
 * attribute name, where a Tidy message is dropped as already reported. findOtherFaults builds one
 * OtherChecks holding references to the source, the tokens and both output vectors, and run calls
 * each check once. The call order matters: checkAttributes fills m_brokenTags, which checkLinks
 * then reads to skip links whose start tag was already reported broken.
 */
#include "pagecheck/otherchecks.h"

#include "pagecheck/colours.h"
#include "markup/pagemarkup.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace PageCheck {

namespace {

// Holds no state of its own beyond m_brokenTags. The referenced vectors must outlive the object,
// which findOtherFaults guarantees by using it as a temporary.
class OtherChecks
{
public:
    OtherChecks(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                std::vector<Cover> &covers)
        : m_s(source), m_t(tokens), m_findings(findings), m_covers(covers)
    {
    }

    void run()
    {
        // Must stay ahead of checkLinks, because it records the broken start tags that checkLinks
        // skips.
        checkAttributes();
        checkTitle();
        checkPictures();
        checkLinks();
        checkHeadings();
        checkContrast();
    }

private:
    // --- WCAG 2.4.2 Page Titled -----------------------------------------
    void checkTitle()
    {
        // The first head and html start tags are kept so that a missing title can be pointed at
        // the place where it belongs.
        const Token *head = nullptr;
        const Token *html = nullptr;
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            if (t.kind != Token::StartTag)
                continue;
            if (t.name == "title") {
                // Only the token right after the title tag is looked at, and it counts only if it
                // is text that visibleText leaves non-empty.
                const bool hasText = i + 1 < m_t.size() && m_t[i + 1].kind == Token::Text
                                     && !PageScan::visibleText(m_s.sliced(m_t[i + 1].offset, m_t[i + 1].length)).isEmpty();
                if (!hasText)
                    noTitle(t.offset, t.length, QStringLiteral("the <title> is empty"));
                // The first title tag decides the check; any later title tags are not examined.
                return;
            }
            if (t.name == "head" && !head)
                head = &t;
            if (t.name == "html" && !html)
                html = &t;
        }
        // A page without a word of text yet (a new page is "<html>") has
        // nothing to name: the title is missing once the page says something.
        if (!hasText()) {
            // Nothing is reported, but the whole-page cover still drops Tidy's own missing-title
            // message for this page.
            m_covers.push_back(Cover{0, m_s.size(), {"MISSING_TITLE_ELEMENT"}, {}});
            return;
        }
        // Prefers head, then html; with neither, the finding sits at offset 0 with length 0.
        const Token *at = head ? head : html;
        noTitle(at ? at->offset : 0, at ? at->length : 0, QStringLiteral("no <title>"));
    }

    // Whether a reader would see any text: text outside the tags, not the
    // inside of a script or style.
    bool hasText() const
    {
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            if (t.kind != Token::Text)
                continue;
            // Text directly after a script or style start tag is that element's content, not
            // something a reader sees.
            if (i > 0 && m_t[i - 1].kind == Token::StartTag && oneOf(m_t[i - 1].name, {"script", "style"}))
                continue;
            if (!PageScan::visibleText(m_s.sliced(t.offset, t.length)).isEmpty())
                return true;
        }
        return false;
    }

    void noTitle(qsizetype offset, qsizetype length, const QString &detail)
    {
        Finding f;
        f.offset = offset;
        f.length = length;
        f.code = "page-without-title";
        f.detail = detail;
        f.fix = FixKind::AddTitle;
        m_findings.push_back(f);
        // The whole-page cover keeps Tidy's MISSING_TITLE_ELEMENT message from repeating this
        // finding.
        m_covers.push_back(Cover{0, m_s.size(), {"MISSING_TITLE_ELEMENT"}, {}});
    }

    // --- WCAG 1.1.1 Non-text Content --------------------------------------
    void checkPictures()
    {
        for (const Token &t : m_t) {
            // Any alt attribute ends the check for the tag, including an empty alt="".
            if (t.kind != Token::StartTag || PageScan::findAttribute(t, "alt"))
                continue;
            QByteArray code;
            if (t.name == "img" || t.name == "image") {
                code = "picture-without-alt";
            } else if (t.name == "input") {
                const Attribute *type = PageScan::findAttribute(t, "type");
                // An input counts only when its type, trimmed and compared without case, is image:
                // type=" IMAGE " qualifies, while type="text" leaves code empty.
                if (type && PageScan::valueOf(m_s, *type).trimmed().compare("image", Qt::CaseInsensitive) == 0)
                    code = "image-button-without-alt";
            }
            if (code.isEmpty())
                continue;
            Finding f;
            f.offset = t.offset;
            f.length = t.length;
            f.code = code;
            f.detail = QStringLiteral("%1 has no alt attribute").arg(tagText(t.name));
            f.fix = FixKind::AddAltText;
            m_findings.push_back(f);
            // The cover is limited to this tag and to messages naming alt, so Tidy's other
            // messages about the tag still appear.
            m_covers.push_back(Cover{t.offset, t.end(), {"MISSING_ATTRIBUTE"}, "alt"});
        }
    }

    // --- WCAG 2.4.4 Link Purpose, 4.1.2 Name, Role, Value -----------------
    void checkLinks()
    {
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &a = m_t[i];
            if (a.kind != Token::StartTag || a.name != "a" || !PageScan::findAttribute(a, "href"))
                continue;
            // A tag that swallowed what follows it is reported as such.
            if (m_brokenTags.contains(a.offset))
                continue;
            QByteArray text;
            bool namedPicture = false;
            bool pictureWithoutAlt = false;
            qsizetype end = a.end();
            // Collects everything up to the next </a> or the next <a>. The finding spans to the
            // end of </a> only if one is found first; otherwise it covers only the start tag.
            for (size_t j = i + 1; j < m_t.size(); ++j) {
                const Token &t = m_t[j];
                if ((t.kind == Token::EndTag && t.name == "a") || (t.kind == Token::StartTag && t.name == "a")) {
                    if (t.kind == Token::EndTag)
                        end = t.end();
                    break;
                }
                if (t.kind == Token::Text) {
                    text += m_s.sliced(t.offset, t.length);
                    // The space keeps the words of separate text tokens apart when they are
                    // joined.
                    text += ' ';
                } else if (t.kind == Token::StartTag
                           && (t.name == "img" || t.name == "image" || t.name == "input")) {
                    const Attribute *alt = PageScan::findAttribute(t, "alt");
                    if (!alt)
                        pictureWithoutAlt = pictureWithoutAlt || t.name != "input";
                    else if (!PageScan::visibleText(PageScan::valueOf(m_s, *alt)).isEmpty())
                        namedPicture = true;
                }
            }
            const QByteArray visible = PageScan::visibleText(text);
            bool named = namedPicture;
            // A visible aria-label or title on the link names it, just as a picture with visible
            // alt text does.
            for (const char *attribute : {"aria-label", "title"}) {
                if (const Attribute *label = PageScan::findAttribute(a, attribute))
                    named = named || !PageScan::visibleText(PageScan::valueOf(m_s, *label)).isEmpty();
            }
            Finding f;
            f.offset = a.offset;
            f.length = end - a.offset;
            if (visible.isEmpty() && !named) {
                // A picture without alternative text is reported as such;
                // its alt text will name the link.
                if (pictureWithoutAlt)
                    continue;
                f.code = "empty-link";
                f.detail = QStringLiteral("the link has no text");
            } else {
                QByteArray words = visible.toLower();
                // Trailing punctuation is removed before the comparison, so visible text "Here."
                // compares as "here" and is reported.
                while (!words.isEmpty() && QByteArrayView(".,:;!?").contains(words.back()))
                    words.chop(1);
                // A link that has a name is never reported as unclear, whatever its visible words.
                if (named || (words != "here" && words != "click here"))
                    continue;
                f.code = "unclear-link-text";
                f.detail = QStringLiteral("the link says only \"%1\"").arg(QString::fromUtf8(visible));
            }
            m_findings.push_back(f);
        }
    }

    // --- WCAG 1.3.1 Info and Relationships ---------------------------------
    void checkHeadings()
    {
        // Zero means no heading has been seen yet, so the first heading is never reported,
        // whatever its level.
        int previous = 0;
        for (const Token &t : m_t) {
            if (t.kind != Token::StartTag || !isHeading(t.name))
                continue;
            // The level is read from the digit in the name, so h4 gives 4. After an h2, an h4 is
            // reported because 4 > 2 + 1. Going back up, such as an h2 after an h4, is never
            // reported.
            const int level = t.name[1] - '0';
            if (previous > 0 && level > previous + 1) {
                Finding f;
                f.offset = t.offset;
                f.length = t.length;
                f.code = "heading-skipped";
                f.detail = QStringLiteral("<h%1> follows <h%2>").arg(level).arg(previous);
                // Here programsOwn lowers the problem's level to OldStyle instead of suppressing
                // it.
                f.programsOwn = isWizardFinePrint(t);
                m_findings.push_back(f);
            }
            previous = level;
        }
    }

    // The Home Page Wizard writes its copyright line in fine print, as an
    // <h6> behind a spacer, after the page's <h1>: the same order on every
    // wizard page, which the user cannot change from the wizard. Its
    // template, split where the text goes, tells it.
    bool isWizardFinePrint(const Token &heading) const
    {
        static const std::pair<QByteArray, QByteArray> around = [] {
            const QByteArray marked = PageMarkup::copyright(QStringLiteral("\x01"))->toUtf8();
            const qsizetype at = marked.indexOf('\x01');
            return std::pair{marked.left(at), marked.mid(at + 1)};
        }();
        // Finds where the heading's tag sits inside the template prefix. The heading matches when
        // the source, read from that many bytes before the heading, starts with the whole prefix.
        // Only the prefix is compared; the part after the text is not.
        const qsizetype tagAt = around.first.indexOf("<" + heading.name);
        return heading.name == "h6" && tagAt >= 0 && heading.offset >= tagAt
               && m_s.sliced(heading.offset - tagAt).startsWith(around.first);
    }

    // --- WCAG 1.4.3 Contrast (Minimum) ------------------------------------
    void checkContrast()
    {
        std::optional<Rgb> background;
        for (const Token &t : m_t) {
            if (t.kind != Token::StartTag)
                continue;
            if (t.name == "body") {
                // The page properties window writes the body's colours;
                // the active link colour shows only while it is clicked.
                const Attribute *bg = PageScan::findAttribute(t, "bgcolor");
                // Each body tag resets the background. A missing or unparsable bgcolor clears it,
                // so later font colours are not checked until a body with a readable bgcolor
                // appears.
                background = bg ? parseColour(PageScan::valueOf(m_s, *bg)) : std::nullopt;
                if (!background)
                    continue;
                // The text, link and vlink colours are each compared with the body's bgcolor, and
                // that attribute's own wording is quoted in the detail.
                for (const char *name : {"text", "link", "vlink"}) {
                    if (const Attribute *a = PageScan::findAttribute(t, name))
                        contrast(*a, *background, *bg);
                }
            } else if (t.name == "font" && background) {
                // A text block's colour against the page's background.
                if (const Attribute *a = PageScan::findAttribute(t, "color"))
                    contrast(*a, *background, {});
            }
        }
    }

    void contrast(const Attribute &colour, Rgb background, const std::optional<Attribute> &backgroundAttribute)
    {
        const QByteArrayView value = PageScan::valueOf(m_s, colour);
        const std::optional<Rgb> fore = parseColour(value);
        if (!fore)
            return;
        const double ratio = contrastRatio(*fore, background);
        // Ratios of 4.5 and above pass; a colour that cannot be parsed is skipped before this
        // point.
        if (ratio >= 4.5)
            return;
        Finding f;
        // The finding marks the colour attribute from its name to its end, not the whole tag.
        f.offset = colour.nameOffset;
        f.length = colour.end - colour.nameOffset;
        f.code = "low-contrast";
        const QString bgText = backgroundAttribute
                                   ? QString::fromUtf8(PageScan::valueOf(m_s, *backgroundAttribute).trimmed())
                                   : QStringLiteral("the page's background");
        f.detail = QStringLiteral("%1 %2 on %3: contrast %4 to 1, 4.5 to 1 needed")
                       .arg(QString::fromUtf8(colour.name), QString::fromUtf8(value.trimmed()), bgText)
                       .arg(ratio, 0, 'f', 2);
        m_findings.push_back(f);
    }

    // --- Broken and misspelt attributes (they change what readers see) -----
    void checkAttributes()
    {
        // A counter rather than a flag, so nested svg or math elements are tracked. It is clamped
        // at zero so that a stray end tag cannot make it negative.
        int foreign = 0; // inside <svg> or <math>, whose attributes are their own
        for (const Token &t : m_t) {
            if (t.kind == Token::EndTag && oneOf(t.name, {"svg", "math"}))
                foreign = std::max(0, foreign - 1);
            if (t.kind != Token::StartTag)
                continue;
            // A self-closing svg or math tag has no content, so it does not raise the count.
            if (oneOf(t.name, {"svg", "math"}) && !t.selfClosing)
                ++foreign;
            // Marks the attributes that are leftover words of an unquoted value cut short by a
            // blank, so they are not also reported as misspelt.
            std::vector<bool> explained(t.attributes.size(), false);
            for (size_t k = 0; k < t.attributes.size(); ++k) {
                const Attribute &a = t.attributes[k];
                const QByteArrayView value = PageScan::valueOf(m_s, a);
                // A quoted value is treated as broken when its quote never closes or when it holds
                // "> ... <tag". The break stops the check of this tag, because its later
                // attributes are fragments.
                if (a.quote && (!a.quoteClosed || quoteSwallowsTags(value))) {
                    attributeFinding(t, a, "attribute-quote-not-closed",
                                     QStringLiteral("the value of %1 has no closing quote mark")
                                         .arg(QString::fromUtf8(a.name)),
                                     FixKind::QuoteAttribute, {});
                    break; // the rest of the tag is not what it seems
                }
                // "<" where an attribute should be: the tag's ">" is missing,
                // which Tidy reports as such.
                if (a.name.startsWith('<'))
                    break;
                // A quote or a leading "=" in a name means the tag was split in the wrong place;
                // the rest of the tag is not examined.
                const bool oddName = a.name.contains('\'') || a.name.contains('"') || a.name.startsWith('=');
                if (oddName) {
                    if (!explained[k])
                        attributeFinding(t, a, "attribute-value-broken",
                                         QStringLiteral("a stray quote mark or \"=\" in the tag"), FixKind::None,
                                         {});
                    break;
                }
                if (a.hasValue() && !a.quote) {
                    bool cutShort = false;
                    // For alt=big picture, the scanner gives alt with value big and then a bare
                    // picture. If picture has no value and is not a known name, it is marked
                    // explained and the value is called cut short. The scan stops at the first
                    // attribute that has a value or a known name.
                    for (size_t n = k + 1; n < t.attributes.size(); ++n) {
                        const Attribute &next = t.attributes[n];
                        if (next.hasValue() || PageScan::isKnownAttribute(next.name))
                            break;
                        explained[n] = true;
                        cutShort = true;
                    }
                    // These characters inside an unquoted value suggest that a quote or a tag
                    // boundary went astray.
                    const bool strayCharacter = std::any_of(value.begin(), value.end(), [](char c) {
                        return c == '\'' || c == '"' || c == '=' || c == '<' || c == '`';
                    });
                    if (cutShort || strayCharacter) {
                        attributeFinding(t, a, "attribute-value-broken",
                                         cutShort ? QStringLiteral("the value of %1 is cut short by a blank")
                                                        .arg(QString::fromUtf8(a.name))
                                                  : QStringLiteral("the value of %1 holds a stray character")
                                                        .arg(QString::fromUtf8(a.name)),
                                         FixKind::QuoteAttribute, {});
                        // Moves on to the next attribute rather than breaking, so the rest of the
                        // tag is still checked; the explained leftovers skip the misspelt check.
                        continue;
                    }
                }
                // Unknown names are reported only outside svg and math, whose own attributes would
                // otherwise all be flagged.
                if (!explained[k] && !foreign && !PageScan::isKnownAttribute(a.name)) {
                    attributeFinding(t, a, "misspelt-attribute",
                                     QStringLiteral("%1 has no attribute \"%2\"")
                                         .arg(tagText(t.name), QString::fromUtf8(a.name)),
                                     FixKind::None, a.name);
                }
            }
        }
    }

    // A quoted value that holds "> ... <tag": its closing quote mark was
    // forgotten and a later one closed it, far away.
    static bool quoteSwallowsTags(QByteArrayView value)
    {
        // Needs a ">" and, somewhere after it, a "<" followed by a letter or "/". For example,
        // x>text<p returns true, while a<b> returns false because no "<" follows its ">".
        const qsizetype gt = value.indexOf('>');
        if (gt < 0)
            return false;
        // The bound i + 1 < size guarantees that the character after "<" exists before it is read.
        for (qsizetype i = value.indexOf('<', gt); i >= 0 && i + 1 < value.size(); i = value.indexOf('<', i + 1)) {
            const char c = value[i + 1];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/')
                return true;
        }
        return false;
    }

    void attributeFinding(const Token &t, const Attribute &a, const char *code, const QString &detail, FixKind fix,
                          const QByteArray &attribute)
    {
        // An empty attribute argument means the whole tag is broken. The tag is recorded for
        // checkLinks, and a cover with no codes and no attribute is added, which drops every Tidy
        // message placed within the tag.
        if (attribute.isEmpty())
            m_brokenTags.insert(t.offset);
        Finding f;
        f.offset = a.nameOffset;
        f.length = a.end - a.nameOffset;
        f.code = code;
        f.detail = detail;
        f.fix = fix;
        // The quote fix is anchored at the attribute's name.
        if (fix == FixKind::QuoteAttribute)
            f.fixOffset = a.nameOffset;
        m_findings.push_back(f);
        if (attribute.isEmpty()) {
            // The tag does not read as it looks; what Tidy says inside it
            // follows from this.
            m_covers.push_back(Cover{t.offset, t.end(), {}, {}});
        } else {
            // A misspelt attribute drops only Tidy's attribute messages that name this same
            // attribute, leaving its other messages about the tag.
            m_covers.push_back(Cover{t.offset, t.end(), {"PROPRIETARY_ATTRIBUTE", "MISMATCHED_ATTRIBUTE_WARN",
                                                        "MISMATCHED_ATTRIBUTE_ERROR"},
                                   attribute});
        }
    }

    QByteArrayView m_s;
    const std::vector<Token> &m_t;
    std::vector<Finding> &m_findings;
    std::vector<Cover> &m_covers;
    // Keyed by start-tag offset; filled by attributeFinding and read by checkLinks.
    QSet<qsizetype> m_brokenTags; // start tags whose attributes do not read as they look
};

} // namespace

// The tokens must come from scanning this same source, because every offset and length is sliced
// from it.
void findOtherFaults(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                     std::vector<Cover> &covers)
{
    // Findings and covers are appended, so whatever the caller has already put in the vectors is
    // kept.
    OtherChecks(source, tokens, findings, covers).run();
}

} // namespace PageCheck
