#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Where the elements the browser shows come from in the page's source, and
// back: the source is parsed as the browser parses it (the HTML5 tree
// construction, with the positions of the tags), so that an element the
// browser made is found in the source without searching for text.
//
// Positions are byte offsets into the source as UTF-8, the editor's own
// positions (SCI_GETCURRENTPOS, SCI_SETSEL), not the character counts of
// SourceEditor::caretPosition(). The preview copy is the same bytes plus
// CR LF, so its tags lie at the same offsets; a browser that reads the copy
// in another charset shows other text, never other elements, for every tag
// is ASCII.
//
// An element is named by its path in the browser's DOM: from the document
// element down, for each step the element's index among its parent's
// element children and its local name. The scripts below compute such a
// path in the page and show the element at a path.
//
// Where the parser's tree would part from the browser's, the source is read
// as the browser reads it, or the tree mended as the browser would have
// built it (see sourcemap.cpp): <noscript> with scripts on, <isindex>,
// <menuitem>, <command> and <dialog>, end tags of unknown elements (most of
// those in <svg> among them), a byte order mark, and the browser's limit on
// the depth of its tree.
class SourceMap
{
public:
    // Bytes [start, end) of the source; start < 0 when there is none.
    struct Range
    {
        qsizetype start = -1;
        qsizetype end = -1;
        bool isValid() const { return start >= 0; }
        qsizetype length() const { return end - start; }
        friend bool operator==(const Range &, const Range &) = default;
    };

    // One step down from an element: the index of the child among the
    // element's element children, and the child's local name in lower case
    // (an empty name is not compared).
    struct Step
    {
        int index = 0;
        QString name;
        friend bool operator==(const Step &, const Step &) = default;
    };
    // Empty: the document element itself.
    using Path = QList<Step>;

    SourceMap() = default;
    // Parses the source; the bytes are not kept.
    explicit SourceMap(QByteArrayView utf8);

    // The start tag of the element the path leads to, or of its nearest
    // ancestor that has a start tag in the source when the parser made the
    // element on its own (implied html, head, body and tbody, formatting
    // elements reopened after misnested tags, a "</p>" or "</br>" without its
    // opening). When the path leaves the parsed tree, or a step names another
    // element (a script changed the page), the way stops at the last element
    // that agrees. An invalid range when no element on the way has a start
    // tag. matchedSteps, when given, receives how many steps agreed.
    Range startTagOf(const Path &path, int *matchedSteps = nullptr) const;

    // The path of the innermost element whose span in the source holds the
    // byte at offset: from its start tag through its end tag, or to the
    // place where the parser closed it. Elements the parser made on its own
    // take part only when they were implied (html, head, body, tbody, tr):
    // a reopened formatting element has no place in the source. Empty (the
    // document element) when no element holds the offset.
    Path pathAt(qsizetype offset) const;

    // The elements of the parsed tree, the document element included.
    qsizetype elementCount() const { return qsizetype(m_elements.size()); }

    // A script whose value is the path of the element the JavaScript
    // expression gives (a text node stands for its parent element), or null
    // when there is none or it lies outside the document's tree (inside a
    // template, another frame or a shadow tree). pathFromScript() reads the
    // value.
    static QString pathScript(const QString &elementExpression);
    // The same for the element under a point of the page's viewport, in CSS
    // pixels (a view's pixels divided by its zoom factor).
    static QString pathScriptAt(QPointF viewportPoint);
    // The path from a path script's value; false when the value is no path.
    static bool pathFromScript(const QVariant &value, Path *path);

    // A script that scrolls the element at the path (or, where the page
    // differs, the deepest element that agrees with it) into view unless it
    // is in view already, and outlines it for a moment. The outline takes no
    // room, so nothing moves; it is taken off after kOutlineMs, or when the
    // next one is shown, and the element's style attribute is as before. An
    // element that takes no room on screen is shown by the nearest element
    // around it that does; nothing in the head is shown. What moves in a
    // marquee is brought into view with its marquee. Its value is the number
    // of steps that agreed with the page, or null when nothing was shown.
    // The outlined element is window.__tagsmithOutline.element meanwhile.
    static QString revealScript(const Path &path);
    static constexpr int kOutlineMs = 1500;

    // A text of the page as the browser holds it: one text node.
    struct Text
    {
        // The bytes its text is read from; invalid when no single range of
        // the source holds it: the parser moved it (text fostered out of a
        // table, text in an element closed early or past the browser's
        // depth) or put it in an element it made of its own (a formatting
        // element reopened after misnested tags).
        Range source;
        // The text, character references decoded and line ends read as LF.
        QString text;
        // The local name of the element it stands in, in lower case.
        QString parentName;
    };
    // The text at `index` among the texts of the element the path leads to
    // (empty texts not counted: the browser keeps none from the source);
    // nothing when a step of the path leaves the parse or names another
    // element, or the element has fewer texts.
    std::optional<Text> textAt(const Path &path, int index) const;
    qsizetype textCount() const { return qsizetype(m_texts.size()); }
    // The start tag of the element the path leads to, every step agreeing;
    // invalid when there is none or the parser made the element.
    Range ownStartTagOf(const Path &path) const;
    // The bytes of that element from its start tag through its end tag, or
    // to where the parser closed it; invalid as ownStartTagOf() is.
    Range ownSpanOf(const Path &path) const;

    // One piece of a text as written in the source: the bytes `source` stand
    // for the UTF-16 units [from, to) of the text. A piece is a character, a
    // line end (CR LF or CR stand for one LF) or a character reference.
    struct Piece
    {
        Range source;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // How the bytes of the range read as the text, piece by piece; empty
    // when they read as something else (or hold markup).
    static QList<Piece> readText(QByteArrayView utf8, Range range, const QString &text);
    // The text as the source must hold it to read back as itself in an
    // element's content: '&' and '<' as references, and a non-breaking
    // space as "&nbsp;", which shows what it is.
    static QByteArray writeText(QStringView text);

    // A change of the bytes of the source: [range) becomes bytes.
    struct Change
    {
        Range range;
        QByteArray bytes;
        friend bool operator==(const Change &, const Change &) = default;
    };
    // What turns the text the range holds, `before`, into `after` while
    // keeping every byte that holds an unchanged part as it is written
    // (references and line ends included): only the pieces between the
    // common start and the common end of the two texts are written anew.
    // Nothing when the range does not read as `before`.
    static std::optional<Change> changeText(QByteArrayView utf8, Range range, const QString &before,
                                            const QString &after);

private:
    struct Element
    {
        int parent = -1;
        int firstChild = 0; // into m_children
        int childCount = 0;
        int indexInParent = 0;
        int depth = 0;
        int name = 0;          // into m_names
        Range startTag;        // invalid when the parser made the element
        Range span;            // start tag through end tag
    };
    void build(const char *base, qsizetype shift, const void *root);
    // The texts of the parsed tree, after build(); source: the page as
    // given, where base may be a copy the parser was given instead.
    void mapTexts(const char *base, const char *source, const void *root);
    // The element the path leads to, every step agreeing; -1 when none.
    int elementOf(const Path &path) const;
    int nameId(const QString &name);
    int nearestWithTag(int element) const;

    // The browser's limit on the depth of its stack of open elements.
    static constexpr int kBrowserMaxDepth = 512;

    std::vector<Element> m_elements; // in source order: [0] is the document element
    std::vector<int> m_children;
    QList<QString> m_names;
    qsizetype m_size = 0;

    struct TextNode
    {
        int element = 0;
        int index = 0; // among the element's texts
        Text text;
    };
    std::vector<TextNode> m_texts; // by element, then index
};
