/*
 * Carries edits made in the preview page into the source editor's text. A script put into the
 * page, in a script world of its own, takes each beforeinput event, makes the change by hand in
 * one text node (or splits, joins or fills a block), and reports it over a web channel to
 * PreviewEditBridge, which passes it to PreviewEdit. PreviewEdit finds the text's place through a
 * SourceMap that is built when first needed and dropped on every change of the text. It checks
 * that the page still matches the source and writes the bytes; when it cannot, it shows a notice
 * and, where the page no longer matches, shows the page anew. Formatting and block-kind changes
 * first ask the page for its selection and try the new source on a fresh SourceMap, then reload
 * the page after writing; m_inStep records whether the page is known to match the source, set by a
 * load and cleared by any change of the text not written here.
 */
#include "shell/preview/previewedit.h"

#include "html/htmlscan.h"
#include "html/htmlvocabulary.h"
#include "markup/linkmarkup.h"
#include "markup/textblock.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/prompts.h"
#include "shell/preview/livepreview.h"
#include "shell/preview/preview.h"
#include "shell/window/statusnotices.h"

#include <Qsci/qsciscintillabase.h>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

namespace {

// The editing script, in the program's world of the page. Every change the
// user asks for (a beforeinput event) is made here by hand, in one text
// node, or not at all: the browser's own editing would split and join
// elements at will. The change is then told to the program, which writes
// it into the source, or refuses it and shows the page anew.
constexpr char kEditingScript[] = R"JS((function () {
  if (window.__tagsmithEditing)
    return;
  var state = window.__tagsmithEditing = {on: false, bridge: null};
  var fields = 'input, textarea, select, option, optgroup, button, datalist, output';
  function lower(el) { return el.localName.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); }); }
  function pathOf(el) {
    var steps = [];
    for (; el && el !== document.documentElement; el = el.parentElement) {
      if (!el.parentElement)
        return null;
      steps.push([Array.prototype.indexOf.call(el.parentElement.children, el), lower(el)]);
    }
    return el ? steps.reverse() : null;
  }
  // Among the element's texts, as the source map counts them: empty ones
  // are not in the source.
  function indexOf(text) {
    var index = 0;
    for (var n = text.parentNode.firstChild; n !== text; n = n.nextSibling) {
      if (n.nodeType === 3 && n.data.length)
        ++index;
    }
    return index;
  }
  function setOn(on) {
    state.on = on;
    document.designMode = on ? 'on' : 'off';
  }
  function unit(type) {
    if (type.indexOf('Word') >= 0)
      return 'word';
    if (type.indexOf('Line') >= 0)
      return 'lineboundary';
    return 'character';
  }
  // Enter: the paragraph, heading or list item is split at the caret into
  // two of its kind, when the caret is in its own text.
  function split(sel) {
    var range = sel.getRangeAt(0);
    var node = range.startContainer;
    var block = node.parentElement;
    if (!range.collapsed || node.nodeType !== 3 || !block || !/^(p|h[1-6]|li)$/.test(block.localName)
        || block.closest(fields))
      return state.bridge.refuse('block');
    var path = pathOf(block);
    if (!path)
      return state.bridge.refuse('script');
    var before = node.data, index = indexOf(node), at = range.startOffset;
    var copy = block.cloneNode(false);
    for (var moved = node.splitText(at); moved; ) {
      var next = moved.nextSibling;
      copy.appendChild(moved);
      moved = next;
    }
    block.parentNode.insertBefore(copy, block.nextSibling);
    holdLine(block);
    if (holdLine(copy))
      sel.setBaseAndExtent(copy, 0, copy, 0);
    else
      sel.setBaseAndExtent(copy.firstChild, 0, copy.firstChild, 0);
    state.bridge.split(path, index, before, at);
  }
  // A block left empty has no line the caret could stand on: a line break
  // holds one, in the page only, until text is typed there. True when it
  // was put in.
  function holdLine(el) {
    if (el.textContent.length || el.firstElementChild)
      return false;
    while (el.firstChild)
      el.removeChild(el.firstChild);
    var br = document.createElement('br');
    br.setAttribute('data-tagsmith-empty', '');
    el.appendChild(br);
    return true;
  }
  // The block held empty that the caret is in, if any.
  function heldEmpty(range) {
    var el = range.startContainer;
    if (el.nodeType === 3)
      el = el.data.length ? null : el.parentElement;
    if (el && el.nodeType === 1 && el.hasAttribute('data-tagsmith-empty'))
      el = el.parentElement;
    var br = el && el.lastChild;
    return br && br.nodeType === 1 && br.hasAttribute('data-tagsmith-empty') && !el.textContent.length ? el : null;
  }
  // Backspace at the start of a paragraph, heading or list item joins it
  // to the one of its kind just before it, when only blanks lie between.
  function join(sel) {
    var range = sel.getRangeAt(0);
    var node = range.startContainer;
    var block = node.parentElement;
    if (!range.collapsed || range.startOffset !== 0 || node.nodeType !== 3 || !block
        || !/^(p|h[1-6]|li)$/.test(block.localName) || block.firstChild !== node)
      return false;
    var previous = block.previousElementSibling;
    if (!previous || previous.localName !== block.localName)
      return false;
    for (var n = previous.nextSibling; n !== block; n = n.nextSibling) {
      if (n.nodeType !== 3 || /\S/.test(n.data))
        return false;
    }
    var path = pathOf(block);
    if (!path)
      return false;
    var first = node.data;
    var at = previous.lastChild, offset = at && at.nodeType === 3 ? at.data.length : -1;
    while (previous.nextSibling !== block)
      previous.parentNode.removeChild(previous.nextSibling);
    while (block.firstChild)
      previous.appendChild(block.firstChild);
    block.parentNode.removeChild(block);
    // As the browser reads the joined source: one text where two meet.
    previous.normalize();
    if (offset >= 0)
      sel.setBaseAndExtent(at, offset, at, offset);
    state.bridge.join(path, first);
    return true;
  }
  document.addEventListener('beforeinput', function (e) {
    if (!state.on || !e.isTrusted || !state.bridge)
      return;
    var bridge = state.bridge;
    var type = e.inputType;
    e.preventDefault();
    if (type === 'historyUndo')
      return bridge.undo();
    if (type === 'historyRedo')
      return bridge.redo();
    var target = e.target;
    if (target && target.nodeType === 1 && target.closest(fields))
      return bridge.refuse('field');
    var sel = window.getSelection();
    if (!sel.rangeCount)
      return;
    var kept = sel.getRangeAt(0).cloneRange();
    var insert;
    if (type === 'insertText' || type === 'insertReplacementText' || type === 'insertFromPaste'
        || type === 'insertFromYank') {
      insert = typeof e.data === 'string' ? e.data : (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
    } else if (type === 'insertParagraph') {
      return split(sel);
    } else if (type === 'insertLineBreak') {
      return bridge.refuse('block');
    } else if (type.indexOf('delete') === 0 && type !== 'deleteByDrag') {
      if (type === 'deleteContentBackward' && join(sel))
        return;
      insert = '';
      if (sel.isCollapsed)
        sel.modify('extend', type.indexOf('Backward') >= 0 ? 'backward' : 'forward', unit(type));
    } else {
      return bridge.refuse('boundary');
    }
    var range = sel.getRangeAt(0);
    var node = range.startContainer;
    // Text typed into a block held empty is its first text.
    var held = insert && range.collapsed ? heldEmpty(range) : null;
    if (held) {
      var heldPath = pathOf(held);
      if (!heldPath)
        return bridge.refuse('script');
      while (held.firstChild)
        held.removeChild(held.firstChild);
      var first = document.createTextNode(insert);
      held.appendChild(first);
      sel.setBaseAndExtent(first, insert.length, first, insert.length);
      return bridge.fill(heldPath, insert);
    }
    var refuse = function (why) {
      sel.removeAllRanges();
      sel.addRange(kept);
      bridge.refuse(why);
    };
    if (node !== range.endContainer)
      return refuse('boundary');
    if (node.nodeType !== 3)
      return refuse(range.collapsed && insert === '' ? 'boundary' : 'notext');
    if (!node.parentElement || node.parentElement.closest(fields))
      return refuse('field');
    var from = range.startOffset, to = range.endOffset;
    if (from === to && !insert)
      return refuse('boundary');
    var path = pathOf(node.parentElement);
    if (!path)
      return refuse('script');
    var before = node.data;
    var index = indexOf(node);
    var after = before.slice(0, from) + insert + before.slice(to);
    node.data = after;
    sel.setBaseAndExtent(node, from + insert.length, node, from + insert.length);
    bridge.edit(path, index, before, after);
  }, true);
  // One end of a selection as the format bar needs it: [the path of its
  // text's element, the text's index, the text, the offset in it]. An end
  // between two nodes is taken into the text beside it.
  var blocks = 'p, h1, h2, h3, h4, h5, h6';
  function boundary(node, offset) {
    if (node.nodeType !== 3) {
      var after = node.childNodes[offset], before = offset > 0 ? node.childNodes[offset - 1] : null;
      if (after && after.nodeType === 3)
        node = after, offset = 0;
      else if (before && before.nodeType === 3)
        node = before, offset = before.data.length;
      else
        return null;
    }
    if (!node.data.length || !node.parentElement)
      return null;
    var path = pathOf(node.parentElement);
    return path ? [path, indexOf(node), node.data, offset] : null;
  }
  function elementAt(node) { return node.nodeType === 3 ? node.parentElement : node; }
  // The selection for the format bar, or a word saying why there is none
  // to format.
  state.selection = function () {
    var sel = window.getSelection();
    if (!state.on || !sel.rangeCount)
      return 'noselection';
    var range = sel.getRangeAt(0);
    var from = elementAt(range.startContainer), to = elementAt(range.endContainer);
    if (!from || !to)
      return 'noselection';
    if (from.closest(fields) || to.closest(fields))
      return 'field';
    var block = from.closest(blocks);
    if (block && !block.contains(to))
      block = null;
    return {start: boundary(range.startContainer, range.startOffset), end: boundary(range.endContainer, range.endOffset),
            collapsed: range.collapsed, block: block ? pathOf(block) : null,
            inLink: !!(from.closest('a[href]') || to.closest('a[href]'))};
  };
  // The format bar shows the kind of the paragraph or heading the caret
  // is in.
  document.addEventListener('selectionchange', function () {
    if (!state.on || !state.bridge)
      return;
    var sel = window.getSelection(), kind = '';
    if (sel.rangeCount) {
      var el = elementAt(sel.getRangeAt(0).startContainer);
      var block = el && el.closest(blocks);
      kind = block ? block.localName : '';
    }
    if (kind !== state.kind)
      state.bridge.caretIn(state.kind = kind);
  });
  // What could not be stopped (the input of an input method) changed the
  // page behind the program's back: it is shown anew.
  document.addEventListener('input', function (e) {
    if (state.on && e.isTrusted && state.bridge && !(e.target && e.target.closest && e.target.closest(fields)))
      state.bridge.refuse('other');
  }, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.tagsmithEdit;
    state.bridge = bridge;
    setOn(bridge.editing);
    bridge.editingChanged.connect(function () { setOn(bridge.editing); });
  });
})();
)JS";

// Reads Qt's web channel client library from its resource, or gives an empty string when the
// resource cannot be opened; the editing script then fails at `new QWebChannel`, its bridge stays
// null and the page is never put into design mode.
QString webChannelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Elements whose content the page does not show as its text.
bool holdsNoText(const QString &name)
{
    // Matched against the parent's name as the source map gives it; a text inside any of these is
    // refused as NotText before anything is written.
    static const QStringList names{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("title"),
                                   QStringLiteral("xmp"), QStringLiteral("iframe"), QStringLiteral("noembed"),
                                   QStringLiteral("noframes"), QStringLiteral("noscript"), QStringLiteral("plaintext")};
    return names.contains(name);
}

// input is a void element, so no text has it for a parent; the script's own field list, which does
// include it, stops edits in it before they reach the program.
bool isFormField(const QString &name)
{
    static const QStringList names{QStringLiteral("textarea"), QStringLiteral("select"), QStringLiteral("option"),
                                   QStringLiteral("optgroup"), QStringLiteral("button"), QStringLiteral("datalist"),
                                   QStringLiteral("output")};
    return names.contains(name);
}

} // namespace

// Parented to the PreviewEdit, so it lives exactly as long; it is the object the page's script
// reaches as tagsmithEdit.
PreviewEditBridge::PreviewEditBridge(PreviewEdit *edit) : QObject(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("previewEditBridge"));
}

// Read by the script when the channel connects and again after each editingChanged, to switch the
// document's design mode on or off.
bool PreviewEditBridge::editing() const
{
    return m_edit->isEnabled();
}

// edit, split, join and fill pass straight on; the check that editing is on happens in
// PreviewEdit, through changeableText and fill.
void PreviewEditBridge::edit(const QVariantList &path, int index, const QString &before, const QString &after)
{
    m_edit->edit(path, index, before, after);
}

void PreviewEditBridge::split(const QVariantList &path, int index, const QString &before, int offset)
{
    m_edit->split(path, index, before, offset);
}

void PreviewEditBridge::join(const QVariantList &path, const QString &first)
{
    m_edit->join(path, first);
}

void PreviewEditBridge::fill(const QVariantList &path, const QString &text)
{
    m_edit->fill(path, text);
}

// For every word but 'other' the script has already cancelled the change, so the page still
// matches the source and only a notice is shown. 'other' comes from an input event the script
// could not prevent, which changed the page, so that page is shown anew. A refusal while editing
// is off is dropped.
void PreviewEditBridge::refuse(const QString &why)
{
    if (!m_edit->isEnabled())
        return;
    const PreviewEdit::Refusal refusal = PreviewEdit::refusalOf(why);
    // What the script could not stop changed the page: it is put back.
    m_edit->refuse(refusal, refusal == PreviewEdit::Refusal::Other);
}

// The script cancels the browser's own undo and redo and asks for the editor's instead; the
// SCN_MODIFIED watch set up in the constructor then has the preview shown anew, since the page
// does not show the undone change.
void PreviewEditBridge::undo()
{
    if (m_edit->isEnabled())
        m_edit->m_editor->undo();
}

void PreviewEditBridge::redo()
{
    if (m_edit->isEnabled())
        m_edit->m_editor->redo();
}

// blockName is the local name of the p or h1 to h6 element holding the caret, or empty outside
// one; the script sends it only when it differs from the last one sent.
void PreviewEditBridge::caretIn(const QString &blockName)
{
    if (m_edit->isEnabled())
        emit m_edit->caretBlockChanged(blockName);
}

// The PreviewEdit is the preview's child. A page that already exists is set up at once; each page
// made later, such as one LazyBrowser makes to replace a held page, gets the channel and scripts
// through pageMade.
PreviewEdit::PreviewEdit(SourceEditor *editor, Preview *preview, LivePreview *livePreview, StatusNotices *notices)
    : QObject(preview),
      m_editor(editor),
      m_preview(preview),
      m_livePreview(livePreview),
      m_notices(notices),
      m_bridge(new PreviewEditBridge(this))
{
    setObjectName(QStringLiteral("previewEdit"));
    if (preview->hasPage())
        setUpPage(preview->page());
    connect(preview, &LazyBrowser::pageMade, this, &PreviewEdit::setUpPage);
    // The preview copy holds the editor's text at every moment: a load of
    // it shows the text as it is.
    connect(preview, &Preview::refreshed, this, [this] { m_inStep = true; });
    // Loads of pages other than the preview copy set it too; edits there are stopped earlier by
    // the showsPreviewCopy check.
    connect(preview, &QWebEngineView::loadStarted, this, [this] { m_inStep = true; });
    connect(editor, &SourceEditor::contentChanged, this, &PreviewEdit::textChanged);
    // The editor's picture is held back for at most kEditorWaitMs when the preview's paint never
    // comes.
    m_editorWait.setSingleShot(true);
    m_editorWait.setInterval(kEditorWaitMs);
    connect(&m_editorWait, &QTimer::timeout, this, &PreviewEdit::releaseEditorPicture);
    // Marks a change made by the editor's own undo or redo; textChanged reads the mark and clears
    // it.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type, const char *, int) {
        if (type & (QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO))
            m_history = true;
    });
}

// Setting the current state again does nothing, so neither the script nor listeners see a change
// that is none; otherwise editingChanged makes the script switch design mode.
void PreviewEdit::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit m_bridge->editingChanged();
    emit enabledChanged(on);
}

// Runs a browser action only while editing is on, a page exists and the keyboard is in the
// preview's focus proxy, or in the preview itself when it has none; false tells the caller the
// action was not taken here.
bool PreviewEdit::handle(QWebEnginePage::WebAction action)
{
    QWidget *keys = m_preview->focusProxy() ? m_preview->focusProxy() : m_preview;
    if (!m_enabled || !m_preview->hasPage() || !keys->hasFocus())
        return false;
    m_preview->page()->triggerAction(action);
    return true;
}

void PreviewEdit::setUpPage(QWebEnginePage *page)
{
    // The channel is the page's child and goes with it, so each page set up gets a channel of its
    // own.
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("tagsmithEdit"), m_bridge);
    // The channel is set up in the program's world only: the page's own
    // scripts find no `qt` and no bridge.
    page->setWebChannel(channel, kWorld);

    // The library runs at document creation so QWebChannel is defined before the editing script
    // runs at document ready; neither runs in frames inside the page, so only the main frame talks
    // to the bridge.
    QWebEngineScript library;
    library.setName(QStringLiteral("tagsmith-webchannel"));
    library.setSourceCode(webChannelScript());
    library.setWorldId(kWorld);
    library.setInjectionPoint(QWebEngineScript::DocumentCreation);
    library.setRunsOnSubFrames(false);
    QWebEngineScript editing;
    editing.setName(QStringLiteral("tagsmith-editing"));
    editing.setSourceCode(QString::fromLatin1(kEditingScript));
    editing.setWorldId(kWorld);
    editing.setInjectionPoint(QWebEngineScript::DocumentReady);
    editing.setRunsOnSubFrames(false);
    page->scripts().insert({library, editing});
}

void PreviewEdit::textChanged()
{
    // Every change of the text, this object's own writes included, makes the cached map stale; it
    // is rebuilt when next needed.
    m_map.reset();
    // A change written here is already on the page, which therefore stays in step.
    if (m_writing)
        return;
    // Any other change leaves the page behind the source until it loads again; edits meanwhile are
    // refused as Behind.
    m_inStep = false;
    // Undone in the editor, the change leaves the preview: it is shown
    // anew, where it stood.
    if (std::exchange(m_history, false) && m_enabled && m_preview->showsPreviewCopy()
        && !(m_livePreview && m_livePreview->isEnabled()))
        m_preview->refreshForTyping();
}

// Checks in this order: editing on, the preview copy shown, the page in step, a path made of
// source elements, a text at that path and index equal to the page's text before the change, a
// text shown as text, not inside a form field, and with one place in the source. Only a page other
// than the preview copy is refused without reloading; every other refusal reloads, because the
// script has already changed the page.
std::optional<SourceMap::Text> PreviewEdit::changeableText(const QVariantList &path, int index,
                                                           const QString &before, SourceMap::Path *steps)
{
    if (!m_enabled)
        return std::nullopt;
    if (!m_preview->showsPreviewCopy()) {
        refuse(Refusal::OtherPage, false);
        return std::nullopt;
    }
    const auto refused = [this](Refusal why) -> std::optional<SourceMap::Text> {
        refuse(why, true);
        return std::nullopt;
    };
    if (!m_inStep)
        return refused(Refusal::Behind);
    // The script's path is a list of [index among element siblings, lower-case name] pairs from
    // below html down; a p that is the third element child of body, body being html's second
    // child, gives [[1,'body'],[2,'p']].
    if (!SourceMap::pathFromScript(path, steps))
        return refused(Refusal::MadeByScript);
    // Built from the source as it stands now and kept until the text changes.
    if (!m_map)
        m_map.emplace(QByteArrayView(m_editor->sourceData(), m_editor->sourceSize()));
    const std::optional<SourceMap::Text> text = m_map->textAt(*steps, index);
    // A text that differs from what the page held before the change is not what the source writes
    // at that place; the index counts only non-empty texts, as the script's indexOf does.
    if (!text || text->text != before)
        return refused(Refusal::MadeByScript);
    if (holdsNoText(text->parentName))
        return refused(Refusal::NotText);
    if (isFormField(text->parentName))
        return refused(Refusal::FormField);
    if (!text->source.isValid())
        return refused(Refusal::NoSinglePlace);
    return text;
}

// Writes as typing does, with the editor's picture held; the page already shows the change, so no
// reload follows. m_writing makes textChanged leave m_inStep set, and the live preview is told the
// change is shown only for the time of the write.
void PreviewEdit::write(qsizetype from, qsizetype length, const QByteArray &bytes)
{
    m_writing = true;
    if (m_livePreview)
        m_livePreview->setShownAlready(true);
    holdEditorPicture();
    m_editor->replaceBytesTyped(from, length, bytes);
    if (m_livePreview)
        m_livePreview->setShownAlready(false);
    m_writing = false;
}

// The window is drawn anew, as a whole, for every change of its picture:
// with the browser engine in it, that takes a good part of a frame where
// the screen is drawn without a graphics card. Drawn for the editor first,
// it would hold back the preview's picture of the key, which the user
// looks at; so the editor waits for it, and both are drawn one after the
// other.
void PreviewEdit::holdEditorPicture()
{
    // Holds only while the preview's frame is on screen. When the editor's updates are off and no
    // hold of this object is running, something else turned them off and they are left alone; a
    // hold already running is started again for the new key.
    QWidget *frame = m_preview->focusProxy();
    QWidget *picture = m_editor->viewport();
    if (!frame || !frame->isVisible() || (!m_editorWait.isActive() && !picture->updatesEnabled()))
        return;
    // Installing the filter again while a hold runs does not make it called twice; Qt keeps one
    // entry per filter object.
    frame->installEventFilter(this);
    picture->setUpdatesEnabled(false);
    m_editorWait.start();
}

// Reached from the timer or after the preview's paint, whichever comes first; the other then stops
// a stopped timer and turns on updates that are already on.
void PreviewEdit::releaseEditorPicture()
{
    m_editorWait.stop();
    if (QWidget *frame = m_preview->focusProxy())
        frame->removeEventFilter(this);
    m_editor->viewport()->setUpdatesEnabled(true);
}

// The zero-timeout single shot lets this paint finish before the editor's updates come back; the
// event itself is always passed on.
bool PreviewEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The preview's new picture is on its way to the screen with this
    // paint; the editor's follows it.
    if (event->type() == QEvent::Paint && m_editorWait.isActive() && watched == m_preview->focusProxy())
        QTimer::singleShot(0, this, &PreviewEdit::releaseEditorPicture);
    return QObject::eventFilter(watched, event);
}

// The script has already put `after` into the text node; here changeText works out the same change
// for the bytes of that text in the source. When it finds no single place for it, the change is
// refused and the page shown anew.
void PreviewEdit::edit(const QVariantList &path, int index, const QString &before, const QString &after)
{
    SourceMap::Path steps;
    const std::optional<SourceMap::Text> text = changeableText(path, index, before, &steps);
    if (!text)
        return;
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    const std::optional<SourceMap::Change> change = SourceMap::changeText(source, text->source, before, after);
    if (!change)
        return refuse(Refusal::NoSinglePlace, true);
    write(change->range.start, change->range.length(), change->bytes);
}

// Example: the text "Hello" in <p class=x>Hello</p> at offset 2: the piece ending after "He" gives
// at, and "</p><p class=x>" goes in there, making <p class=x>He</p><p class=x>llo</p>, as the
// script made two p elements with the same attributes.
void PreviewEdit::split(const QVariantList &path, int index, const QString &before, int offset)
{
    SourceMap::Path steps;
    const std::optional<SourceMap::Text> text = changeableText(path, index, before, &steps);
    if (!text)
        return;
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    // The element needs a start tag of its own in the source, since its bytes are copied whole,
    // attributes included, to start the new element.
    const SourceMap::Range tag = m_map->ownStartTagOf(steps);
    if (!tag.isValid())
        return refuse(Refusal::NoSinglePlace, true);
    // Where the caret stands in the source: between two pieces of the text.
    qsizetype at = offset == 0 ? text->source.start : -1;
    // Offset 0 is the text's start. Otherwise the last piece that ends at the offset gives the
    // byte after it; an offset inside a piece has no byte to stand on, and at stays -1.
    for (const SourceMap::Piece &piece : SourceMap::readText(source, text->source, before)) {
        if (piece.to == offset)
            at = piece.source.end;
    }
    // Refused as Other: the general notice, and a reload of the page the script has already split.
    if (at < 0)
        return refuse(Refusal::Other, true);
    // The element ends there, and one begins with a copy of its start tag.
    const QByteArray bytes = "</" + text->parentName.toUtf8() + '>' + source.sliced(tag.start, tag.length()).toByteArray();
    write(at, 0, bytes);
}

// Joins the element at steps, whose first text is first, to the element before it by deleting the
// earlier end tag, the blanks and this start tag. Example: <p>ab</p>, a newline, <p>cd</p>: the
// tag is [10,13), from walks back over the newline to 9, "</p>" is found at 5, and bytes 5 to 13
// go, leaving <p>abcd</p>.
void PreviewEdit::join(const QVariantList &path, const QString &first)
{
    SourceMap::Path steps;
    const std::optional<SourceMap::Text> text = changeableText(path, 0, first, &steps);
    if (!text)
        return;
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    const SourceMap::Range tag = m_map->ownStartTagOf(steps);
    // The path of the sibling just before: the same steps with the last index one less; -1 means
    // there is none.
    SourceMap::Path before = steps;
    if (!before.isEmpty())
        --before.last().index;
    // The text begins the element; the one before, of the same kind, has
    // its own start and end tag, and only blanks lie between the two.
    if (steps.isEmpty() || before.last().index < 0 || !tag.isValid() || text->source.start != tag.end
        || !m_map->ownStartTagOf(before).isValid())
        return refuse(Refusal::Boundary, true);
    qsizetype from = tag.start;
    // Only blank bytes are walked over; anything else before the start tag leaves no end tag just
    // before it, and the join is refused.
    while (from > 0 && QByteArrayView(" \t\r\n\f").contains(source[from - 1]))
        --from;
    const QByteArray endTag = "</" + text->parentName.toUtf8() + '>';
    // The end tag must be written as "</name>" with nothing inside; the source bytes are lowered
    // before they are compared.
    if (from < endTag.size() || source.sliced(from - endTag.size(), endTag.size()).toByteArray().toLower() != endTag)
        return refuse(Refusal::Boundary, true);
    from -= endTag.size();
    write(from, tag.end - from, QByteArray());
}

// The selection comes back asynchronously from the script in the program's world; then runs later,
// and only if this object still exists and editing is still on. A plain word back, such as 'field'
// or 'noselection', becomes a refusal without a reload, since nothing on the page was changed.
void PreviewEdit::askSelection(std::function<void(const QVariantMap &)> then)
{
    if (!m_enabled || !m_preview->hasPage())
        return;
    if (!m_preview->showsPreviewCopy())
        return refuse(Refusal::OtherPage, false);
    QPointer<PreviewEdit> self(this);
    m_preview->page()->runJavaScript(
        QStringLiteral("window.__tagsmithEditing ? window.__tagsmithEditing.selection() : 'noselection'"), kWorld,
        [self, then = std::move(then)](const QVariant &value) {
            if (!self || !self->m_enabled)
                return;
            if (value.typeId() != QMetaType::QVariantMap)
                return self->refuse(refusalOf(value.toString()), false);
            then(value.toMap());
        });
}

// value is one end as the script's boundary gives it, [path, text index, text, offset], or null
// where the end is not beside a non-empty text; null reads as an empty list and gives NoSelection.
// The text goes through changeableText, so a mismatch reloads the page; at is found as in split.
std::optional<PreviewEdit::Bound> PreviewEdit::boundOf(const QVariant &value)
{
    const QVariantList end = value.toList();
    if (end.size() != 4) {
        refuse(Refusal::NoSelection, false);
        return std::nullopt;
    }
    Bound bound;
    const std::optional<SourceMap::Text> text = changeableText(end[0].toList(), end[1].toInt(), end[2].toString(),
                                                               &bound.path);
    if (!text)
        return std::nullopt;
    bound.text = *text;
    // Where the end stands between two pieces of the text in the source.
    const int offset = end[3].toInt();
    if (offset == 0)
        bound.at = text->source.start;
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    for (const SourceMap::Piece &piece : SourceMap::readText(source, text->source, text->text)) {
        if (piece.to == offset)
            bound.at = piece.source.end;
    }
    // When no piece set it, at keeps the value Bound starts with; a negative one means the end has
    // no place between source bytes.
    if (bound.at < 0) {
        refuse(Refusal::NotNested, false);
        return std::nullopt;
    }
    return bound;
}

namespace {

// Whether the bytes are text with whole elements in it, each closed by its
// own end tag, and none a block (a paragraph, a list, a table); with
// `links` set, no link either.
bool holdsWholeInlineElements(QByteArrayView bytes, bool *links)
{
    // A stack of open names, so each end tag must close the last element opened. Void elements are
    // not pushed; unknown names are, so they need their own end tag; tokens that are not start or
    // end tags pass. Example: "x <b>y</b>" holds; "x</b><b>y" fails at an end tag with nothing
    // open, and "<b>x" fails with b still open.
    QList<QByteArrayView> open;
    HtmlScan::Lexer lexer(bytes, 0);
    HtmlScan::Token token;
    *links = false;
    while (lexer.next(token)) {
        // A token the lexer reports not closed fails the check.
        if (!token.closed)
            return false;
        const QByteArrayView name = bytes.sliced(token.nameBegin, token.nameEnd - token.nameBegin);
        const std::string_view element(name.data(), size_t(name.size()));
        if (token.kind == HtmlScan::Kind::StartTag) {
            const HtmlVocabulary::Element *known = HtmlVocabulary::element(element);
            if (known && known->is(HtmlVocabulary::Trait::Block))
                return false;
            if (HtmlVocabulary::sameName(element, "a"))
                *links = true;
            if (!known || known->endTag != HtmlVocabulary::EndTag::Void)
                open.append(name);
        } else if (token.kind == HtmlScan::Kind::EndTag) {
            if (open.isEmpty()
                || !HtmlVocabulary::sameName(element, std::string_view(open.last().data(), size_t(open.last().size()))))
                return false;
            open.removeLast();
        }
    }
    return open.isEmpty();
}

} // namespace

// Does nothing at once: the selection is asked for, and wrap runs when it comes back, if it does.
void PreviewEdit::format(Format format)
{
    askSelection([this, format](const QVariantMap &selection) { wrap(format, selection); });
}

// Wraps the selected bytes between open and close. Both ends must lie in texts of one element,
// start before end, and only text with whole inline elements may lie between.
void PreviewEdit::wrap(Format format, const QVariantMap &selection)
{
    if (selection.value(QStringLiteral("collapsed")).toBool())
        return refuse(Refusal::NoSelection, false);
    const std::optional<Bound> start = boundOf(selection.value(QStringLiteral("start")));
    if (!start)
        return;
    const std::optional<Bound> end = boundOf(selection.value(QStringLiteral("end")));
    if (!end)
        return;
    // Both ends in texts of one element: what lies between is its content.
    if (start->path != end->path || start->at >= end->at)
        return refuse(Refusal::NotNested, false);
    // Not const: the link prompt lets the text change meanwhile, and the view is taken again after
    // it.
    QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    bool links = false;
    if (!holdsWholeInlineElements(source.sliced(start->at, end->at - start->at), &links))
        return refuse(Refusal::NotNested, false);
    QByteArray open;
    QByteArray close;
    switch (format) {
    case Format::Bold:
    case Format::Italic: {
        const QByteArray tag(format == Format::Bold ? TextBlock::kBoldTag : TextBlock::kItalicTag);
        open = '<' + tag + '>';
        close = "</" + tag + '>';
        break;
    }
    case Format::Link: {
        // A link inside the selection, or around either end of it, would put a link in a link.
        if (links || selection.value(QStringLiteral("inLink")).toBool())
            return refuse(Refusal::LinkInLink, false);
        // A copy of the source from before the prompt, which waits for the user while the editor
        // or the page may change.
        const QByteArray before = source.toByteArray();
        const QString address = PromptText(m_preview->window(), linkQuestion(), linkTitle());
        // An empty answer writes nothing.
        if (address.isEmpty())
            return;
        // The page may have changed meanwhile; the selection is then gone.
        if (!m_enabled || m_editor->sourceBytes() != before || !m_map)
            return;
        source = QByteArrayView(m_editor->sourceData(), m_editor->sourceSize());
        open = LinkMarkup::anchorStart(address).toUtf8();
        close = LinkMarkup::anchorEnd().toUtf8();
        break;
    }
    }
    // The new element must be what the browser reads there: one more
    // element, its own tags where they were written.
    const QByteArray changed = source.first(start->at).toByteArray() + open
        + source.sliced(start->at, end->at - start->at).toByteArray() + close + source.sliced(end->at).toByteArray();
    // Example: in <p>one two</p> with "two" selected, start->at is 7 and end->at 10; with an open
    // of 3 bytes and a close of 4, the new element's start tag must be [7,10), its span must end
    // at 17, and the whole must hold exactly one element more than before.
    const SourceMap after(changed);
    const SourceMap::Path made = after.pathAt(start->at);
    if (after.elementCount() != m_map->elementCount() + 1
        || after.ownStartTagOf(made) != SourceMap::Range{start->at, start->at + open.size()}
        || after.ownSpanOf(made).end != end->at + open.size() + close.size())
        return refuse(Refusal::NotNested, false);
    // rewrite, not write: the page holds no such element yet, so it is shown anew.
    rewrite(start->at, end->at - start->at, open + source.sliced(start->at, end->at - start->at).toByteArray() + close);
}

void PreviewEdit::setBlockKind(const QString &name)
{
    askSelection([this, name](const QVariantMap &selection) { changeKind(name, selection); });
}

// Renames the paragraph or heading that holds the caret: the names in both of its tags are
// replaced, and all between them is kept.
void PreviewEdit::changeKind(const QString &name, const QVariantMap &selection)
{
    SourceMap::Path path;
    if (!SourceMap::pathFromScript(selection.value(QStringLiteral("block")), &path) || path.isEmpty())
        return refuse(Refusal::NoBlock, false);
    if (path.last().name == name)
        return;
    // Nothing was changed on the page, but a page behind the source may point at the wrong
    // element; it is shown anew.
    if (!m_inStep)
        return refuse(Refusal::Behind, true);
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    if (!m_map)
        m_map.emplace(source);
    int matched = 0;
    // matched counts how many steps of the path were found in the source; fewer than all means the
    // page's element was made by a script.
    m_map->startTagOf(path, &matched);
    if (matched < int(path.size()))
        return refuse(Refusal::MadeByScript, true);
    const SourceMap::Range tag = m_map->ownStartTagOf(path);
    const SourceMap::Range span = m_map->ownSpanOf(path);
    if (!tag.isValid())
        return refuse(Refusal::NoSinglePlace, false);
    // The element ends with its own end tag: the last tag of its span.
    const qsizetype lessThan = source.sliced(tag.end, span.end - tag.end).lastIndexOf("</");
    if (lessThan < 0)
        return refuse(Refusal::NoEndTag, false);
    // The reader steps over every attribute of the tag found before isEndTag, closed and end are
    // asked.
    HtmlScan::TagReader endTag(source, tag.end + lessThan);
    for (HtmlScan::Attribute attribute; endTag.next(attribute);) {
    }
    const QByteArray oldName = path.last().name.toUtf8();
    // The tag must be a closed end tag that ends exactly where the element's span ends and bears
    // the element's old name, as sameName compares them.
    if (!endTag.isEndTag() || !endTag.closed() || endTag.end() != span.end
        || !HtmlVocabulary::sameName(std::string_view(endTag.name().data(), size_t(endTag.name().size())),
                                     oldName.toStdString()))
        return refuse(Refusal::NoEndTag, false);
    // Example: <h2 id=a>Hi</h2> to h3: from is 1, just after "<"; the middle " id=a>Hi</" is kept,
    // and bytes 1 to 15 become "h3 id=a>Hi</h3", giving <h3 id=a>Hi</h3>.
    HtmlScan::TagReader startTag(source, tag.start);
    const QByteArray newName = name.toUtf8();
    const QByteArray bytes = newName
        + source.sliced(startTag.nameEnd(), endTag.nameBegin() - startTag.nameEnd()).toByteArray() + newName;
    const qsizetype from = startTag.nameBegin();
    const qsizetype length = endTag.nameEnd() - from;
    // The browser must read the same elements, this one by its new name.
    const QByteArray changed = source.first(from).toByteArray() + bytes + source.sliced(from + length).toByteArray();
    const SourceMap after(changed);
    SourceMap::Path renamed = path;
    renamed.last().name = name;
    // The same number of elements, and the renamed element's start tag where the old one began;
    // any other reading of the new source is refused.
    if (after.elementCount() != m_map->elementCount() || after.ownStartTagOf(renamed).start != tag.start)
        return refuse(Refusal::NotNested, false);
    rewrite(from, length, bytes);
}

// Unlike write: no picture hold, the editor's plain replace, and the page shown anew afterwards.
// textChanged left m_inStep alone while m_writing was set, so it is cleared here; edits wait for
// the reload to set it again.
void PreviewEdit::rewrite(qsizetype from, qsizetype length, const QByteArray &bytes)
{
    m_writing = true;
    if (m_livePreview)
        m_livePreview->setShownAlready(true);
    m_editor->replaceBytes(from, length, bytes);
    if (m_livePreview)
        m_livePreview->setShownAlready(false);
    m_writing = false;
    // The page has other elements now: it is shown anew, whatever "Update
    // Preview As You Type" says, and changes wait for it.
    m_inStep = false;
    m_preview->refreshForTyping();
}

// Question and title of the prompt for a link's address.
QString PreviewEdit::linkQuestion()
{
    return QStringLiteral("Please enter in the URL that this hyperlink shall link to.");
}

QString PreviewEdit::linkTitle()
{
    return QStringLiteral("Link Creator");
}

// A block the script shows as empty, holding only its placeholder line break, gets its first text.
// Example: <p></p> takes the text right after <p>, giving <p> with the text as writeText writes
// it, then </p>.
void PreviewEdit::fill(const QVariantList &path, const QString &text)
{
    if (!m_enabled)
        return;
    if (!m_preview->showsPreviewCopy())
        return refuse(Refusal::OtherPage, false);
    if (!m_inStep)
        return refuse(Refusal::Behind, true);
    SourceMap::Path steps;
    if (!SourceMap::pathFromScript(path, &steps) || steps.isEmpty())
        return refuse(Refusal::MadeByScript, true);
    const QByteArrayView source(m_editor->sourceData(), m_editor->sourceSize());
    if (!m_map)
        m_map.emplace(source);
    const SourceMap::Range tag = m_map->ownStartTagOf(steps);
    // A text already there in the source means the page and the source disagree about this block.
    if (!tag.isValid() || m_map->textAt(steps, 0))
        return refuse(Refusal::NoText, true);
    // Nothing stands between its start tag and its end (its end tag, or
    // the next tag that closes it): the text goes right after the start tag.
    const QByteArrayView rest = source.sliced(tag.end, m_map->ownSpanOf(steps).end - tag.end);
    const QByteArray endTag = "</" + steps.last().name.toUtf8() + '>';
    if (!rest.isEmpty() && rest.toByteArray().toLower() != endTag)
        return refuse(Refusal::NoText, true);
    write(tag.end, 0, SourceMap::writeText(text));
}

// Every refusal shows its notice; putBack reloads only the preview copy, never another page the
// user went to.
void PreviewEdit::refuse(Refusal why, bool putBack)
{
    m_notices->show(notice(why));
    if (putBack && m_preview->showsPreviewCopy())
        m_preview->refreshForTyping();
}

// Turns the script's words into refusals; any other word, 'other' among them, gives Other, the one
// refusal after which the bridge reloads the page.
PreviewEdit::Refusal PreviewEdit::refusalOf(const QString &word)
{
    static const QHash<QString, Refusal> words{
        {QStringLiteral("field"), Refusal::FormField},   {QStringLiteral("boundary"), Refusal::Boundary},
        {QStringLiteral("notext"), Refusal::NoText},     {QStringLiteral("block"), Refusal::NewBlock},
        {QStringLiteral("script"), Refusal::MadeByScript},
        {QStringLiteral("noselection"), Refusal::NoSelection},
    };
    return words.value(word, Refusal::Other);
}

// Status text for each refusal; Other falls through to the general notice at the end.
QString PreviewEdit::notice(Refusal why)
{
    switch (why) {
    case Refusal::MadeByScript:
        return QStringLiteral("This text is made by the page's script and is not in the code, so it cannot be "
                              "changed in the preview.");
    case Refusal::NotText:
        return QStringLiteral("This text belongs to a script, a style or the title: change it in the code.");
    case Refusal::FormField:
        return QStringLiteral("Form fields cannot be changed in the preview: change them in the code.");
    case Refusal::NoSinglePlace:
        return QStringLiteral("The browser placed this text on its own (its tags are not well nested), so it has "
                              "no one place in the code: change it in the code.");
    case Refusal::Boundary:
        return QStringLiteral("Only one piece of text at a time can be changed in the preview: this change reaches "
                              "beyond it.");
    case Refusal::NoText:
        return QStringLiteral("There is no text here to type into: add it in the code.");
    case Refusal::NewBlock:
        return QStringLiteral("A new paragraph is made with Enter only in the own text of a paragraph, heading or "
                              "list item (not in bold text, a link and the like): add it in the code.");
    case Refusal::Behind:
        return QStringLiteral("The preview was behind the code and has been brought up to date: please type again.");
    case Refusal::OtherPage:
        return QStringLiteral("Only your own page can be changed in the preview.");
    case Refusal::NoSelection:
        return QStringLiteral("Select the text to format in the preview first.");
    case Refusal::NotNested:
        return QStringLiteral("The selection does not cover whole tags in the code (it begins and ends in different "
                              "elements), so it cannot be formatted in the preview: select within one element, or "
                              "format it in the code.");
    case Refusal::LinkInLink:
        return QStringLiteral("A link cannot hold another link: change it in the code.");
    case Refusal::NoBlock:
        return QStringLiteral("Put the caret in a paragraph or a heading to change its kind.");
    case Refusal::NoEndTag:
        return QStringLiteral("This paragraph or heading has no end tag of its own in the code, so its kind cannot "
                              "be changed in the preview: change it in the code.");
    case Refusal::Other:
        break;
    }
    return QStringLiteral("This change cannot be made in the preview: the preview shows the code again.");
}
